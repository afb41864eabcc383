/*
 * Tests whether the components listed in a table are present on this machine and turns the result
 * into a URL query. ComponentTable builds the rows, RunComponentChecks picks a test by the kind of
 * each row and collects missing names and found versions, and ComponentReportQuery writes them as
 * encoded pairs. The file field changes its meaning with the kind: a library, a data file's path
 * or a font family. A failed test only adds a name to the report, so the remaining rows are still
 * checked.
 */
#include "Pelorin/ComponentChecks.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"

namespace {

// Owns one dlopen handle, so each early return in CheckLibrary closes the library too. Copying is
// disabled because two owners would close the same handle twice.
struct Library {
    void* handle = nullptr;
    explicit Library(const std::string& path)
        : handle(dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL))
    {
    }
    ~Library()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// Opens the library and looks its exports up; nothing of it is called. The version variable,
// when there is one, is read.
bool CheckLibrary(const std::string& path, const Component& component, std::string* version)
{
    const Library library(path);
    if (library.handle == nullptr)
        return false;
    // One missing export is enough to count the whole component as missing.
    for (const std::string& symbol : component.exports)
        if (dlsym(library.handle, symbol.c_str()) == nullptr)
            return false;
    if (!component.versionVariable.empty()) {
        // dlsym gives the address of the variable, which is itself a pointer to the text, hence
        // the double pointer.
        const auto* variable = static_cast<const char* const*>(
            dlsym(library.handle, component.versionVariable.c_str()));
        if (variable == nullptr)
            return false;
        // The text is copied while the library is open, as the pointer may be invalid once the
        // handle is closed. A null variable leaves the version empty, but the component still
        // counts as present.
        if (*variable != nullptr)
            *version = *variable;
    }
    return true;
}

// stat follows symbolic links, so a link to a regular file passes, while a directory fails even
// when it is readable.
bool IsReadableFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), R_OK) == 0;
}

bool FontFamilyListed(const std::string& family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // Listing returns only fonts that match the family. Fontconfig's matching call would offer a
    // substitute for a font that is not installed.
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts != nullptr && fonts->nfont > 0;
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

void AppendEncoded(std::string& out, const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // Plain char may be signed, and a negative value would break the table index below. Byte
        // 0xC3 gives indexes 12 and 3 and is written as %C3.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
}

}  // namespace

std::vector<Component> ComponentTable(const std::string& programFolder,
                                      const std::string& plugInFolder,
                                      const std::string& browserEngineVersion)
{
    const auto dataFile = [&](const char* name) {
        return Component{name, ComponentKind::DataFile, JoinPath(programFolder, name), {}, {}, {}};
    };
    // A library name without a slash, such as libxml2.so.2, makes dlopen search the system's
    // library paths.
    return {
        {"libxml2", ComponentKind::SystemLibrary, "libxml2.so.2", {"xmlReadMemory"},
         "xmlParserVersion", {}},
        {"libxslt", ComponentKind::SystemLibrary, "libxslt.so.1", {"xsltApplyStylesheet"},
         "xsltEngineVersion", {}},
        {"webengine", ComponentKind::Fixed, {}, {}, {}, browserEngineVersion},
        // The data files without which the main program can neither build nor edit a site.
        dataFile("skin.xml"),
        dataFile("raw.xsl"),
        dataFile("layoutscript.js"),
        dataFile("templates.xml"),
        dataFile("layoutobjects.xml"),
        {"libmornick.so", ComponentKind::PlugIn,
         FindPlugInFile("libmornick.so", plugInFolder, programFolder),
         {"InitPlugIn", "RunPlugIn", "CleanUpPlugIn"}, {}, {}},
        {"libtrevalin.so", ComponentKind::PlugIn,
         FindPlugInFile("libtrevalin.so", plugInFolder, programFolder),
         {"Import", "Convert", "Test"}, {}, {}},
        {"Liberation Sans", ComponentKind::Font, "Liberation Sans", {}, {}, {}},
        {"DejaVu Sans", ComponentKind::Font, "DejaVu Sans", {}, {}, {}},
    };
}

ComponentReport RunComponentChecks(const std::vector<Component>& table)
{
    ComponentReport report;
    for (const Component& component : table) {
        // Declared inside the loop so that one component's version cannot carry over to the next.
        std::string version;
        bool present = false;
        switch (component.kind) {
        case ComponentKind::SystemLibrary:
        case ComponentKind::PlugIn:
            present = CheckLibrary(component.file, component, &version);
            break;
        case ComponentKind::DataFile:
            present = IsReadableFile(component.file);
            break;
        case ComponentKind::Font:
            present = FontFamilyListed(component.file);
            break;
        case ComponentKind::Fixed:
            present = true;
            version = component.version;
            break;
        }
        // A component that is present but has no version, such as a data file or a font, appears
        // in neither list.
        if (!present)
            report.missing.push_back(component.name);
        else if (!version.empty())
            report.versions.emplace_back(component.name, version);
    }
    return report;
}

// Missing names come first, then versions, each in table order, and a key is repeated for each
// value. A missing DejaVu Sans and a libxml2 of version 2 give
// missing=DejaVu%20Sans&version=libxml2%3A2, and an empty report gives an empty string.
std::string ComponentReportQuery(const ComponentReport& report)
{
    std::string query;
    const auto add = [&](const char* key, const std::string& value) {
        if (!query.empty())
            query += '&';
        query += key;
        query += '=';
        AppendEncoded(query, value);
    };
    for (const std::string& name : report.missing)
        add("missing", name);
    for (const auto& [name, version] : report.versions)
        add("version", name + ":" + version);
    return query;
}
