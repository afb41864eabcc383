// The components the program needs, each with its check, and the report the check pages read.
//
// A page script cannot see the system's libraries, so the checker runs these checks itself and
// hands the report to the pages in the query of their URLs.
#pragma once

#include <string>
#include <vector>

enum class ComponentKind {
    SystemLibrary, // opened by its soname; `file` names it
    PlugIn,        // opened by its path in the program folder, never called
    DataFile,      // a readable regular file in the program folder
    Font,          // a font family that fontconfig lists; `file` names the family
    Fixed,         // present whenever the checker runs; only its version is reported
};

struct Component {
    std::string name; // the short name the pages know it by
    ComponentKind kind = ComponentKind::DataFile;
    std::string file;
    // Symbols that must be exported (libraries and plug-ins).
    std::vector<std::string> exports;
    // An exported `const char*` variable that holds the library's version; optional.
    std::string versionVariable;
    // The version of a fixed component.
    std::string version;
};

struct ComponentReport {
    std::vector<std::string> missing; // short names, in the order of the table
    // (short name, version) of components found with a version.
    std::vector<std::pair<std::string, std::string>> versions;
};

// Every component the main program needs: data files checked in the given program folder,
// plug-ins in the installed plug-in folder first, then in the program folder (empty
// `plugInFolder`: the program folder only); `browserEngineVersion` is the version of the
// browser engine the checker runs on.
std::vector<Component> ComponentTable(const std::string& programFolder,
                                      const std::string& plugInFolder,
                                      const std::string& browserEngineVersion);

ComponentReport RunComponentChecks(const std::vector<Component>& table);

// "missing=<name>&...&version=<name>:<version>&...", each value percent-encoded.
std::string ComponentReportQuery(const ComponentReport& report);
