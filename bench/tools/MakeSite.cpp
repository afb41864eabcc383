// Writes the generated project of benchmarks and end-to-end runs (see GeneratedProject.h) with
// N items into a project file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/tools/GeneratedProject.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/VeskException.h"

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long count = argc == 3 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 3 || end == argv[1] || *end != '\0' || count < 1 || count > 10000000) {
        std::fprintf(stderr, "usage: %s N OUT.ksp   (N: number of item pages, at least 1)\n", argv[0]);
        return 2;
    }
    try {
        WriteTextFile(MakeGeneratedProjectText(static_cast<int>(count)), argv[2]);
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "%s\n", FormatExceptionMessage("%s", &exception).c_str());
        return 1;
    }
    return 0;
}
