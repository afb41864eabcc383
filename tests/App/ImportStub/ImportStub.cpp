// An import plug-in for tests: it refuses files whose name holds "refused" and turns every
// other file into a one-paragraph page.
#include <cstring>
#include <libxml/parser.h>

extern "C" __attribute__((visibility("default"))) int Import(const char* path, xmlDoc** document)
{
    *document = nullptr;
    if (std::strstr(path, "refused") != nullptr) {
        return 0;
    }
    static const char kPage[] = "<html><body><p>stub page</p></body></html>";
    *document = xmlReadMemory(kPage, sizeof kPage - 1, "stub.xml", "UTF-8", XML_PARSE_NONET);
    return *document != nullptr ? 1 : 0;
}
