// A small element plug-in host for tests: loads a plug-in library per element, as the build
// does, runs its three exports and keeps what it reported and returned.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct PlugInMessage {
    int kind = 0;
    std::string text;
};

struct PlugInRun {
    int result = 0;
    std::vector<PlugInMessage> messages;
    std::string html;
    bool headIsNull = true;
    int resourceCount = 0;
    std::string file;  // of the first resource
    std::string outputPath;
    std::string id;
    int used = 0;
    bool outputZeroedAfterCleanUp = false;
};

using AttributeList = std::vector<std::pair<std::string, std::string>>;

// Loads `library`, runs it for one element with the attributes and work folder, and unloads
// it again. Fails the current test when the library or an export is missing.
PlugInRun RunPlugInElement(const std::string& library, const AttributeList& attributes,
                           const std::string& workDir);
