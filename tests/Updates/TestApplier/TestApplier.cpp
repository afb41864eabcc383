// Stands in for the update applier in tests: writes its argument list, one per line, to
// "<its own path>.ran", replaced in one step so that a test never reads half of it.
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const std::string path = std::string(argv[0]) + ".ran";
    {
        std::ofstream out(path + ".new", std::ios::binary);
        for (int i = 0; i < argc; ++i)
            out << argv[i] << '\n';
        if (!out)
            return 1;
    }
    return std::rename((path + ".new").c_str(), path.c_str()) == 0 ? 0 : 1;
}
