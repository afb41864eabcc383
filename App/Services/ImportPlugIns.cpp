/*
 * Reads the import plug-ins from the settings and finds the one for a file extension.
 * LoadImportPlugIns splits the list of names, looks up each name's filter, path and extensions,
 * and keeps the complete entries. FindImportPlugIn then searches that result, so the index it
 * returns is valid only for the list it was given.
 */
#include "App/Services/ImportPlugIns.h"

#include <algorithm>

#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Shared/Base/TextTrimPriv.h"

namespace {

// The plug-in delivered with the program, known without its entry in the settings, as an
// installation would have written it.
constexpr const char* kDeliveredPlugIn = "Trevalin";
constexpr ConfigKey kPlugInsWithDefault{kConfigImportPlugInsPlugins.section,
                                        kConfigImportPlugInsPlugins.key, kDeliveredPlugIn, 0};
// The section is empty in these three keys because LoadImportPlugIns passes the plug-in's name
// along with them.
constexpr ConfigKey kDeliveredFilter{"", kConfigImportPlugInFilter.key,
                                     "HTML Files (*.htm;*.html)|*.htm;*.html", 0};
constexpr ConfigKey kDeliveredPath{"", kConfigImportPlugInPath.key, "libtrevalin.so", 0};
constexpr ConfigKey kDeliveredExtensions{"", kConfigImportPlugInExtensions.key, "htm;html", 0};

} // namespace

// For " htm; ;html" the output is "htm" and "html". The text must not point into the strings of
// the output list, which is emptied before the text is read.
void SplitSemicolonList(std::string_view text, std::vector<std::string>* items)
{
    items->clear();
    while (true) {
        const size_t end = text.find(';');
        // Without a further ";" the end is npos and substr takes the whole rest, so the last item
        // is stored before the loop returns.
        std::string item = TrimWhiteSpace(text.substr(0, end));
        if (!item.empty()) {
            items->push_back(std::move(item));
        }
        if (end == std::string_view::npos) {
            return;
        }
        text.remove_prefix(end + 1);
    }
}

void LoadImportPlugIns(std::vector<ImportPlugInEntry>* list)
{
    list->clear();
    std::vector<std::string> names;
    SplitSemicolonList(GetConfigString(kPlugInsWithDefault), &names);
    for (const std::string& name : names) {
        // Decided by the name alone, so the built-in defaults also serve when the settings list
        // names this plug-in without giving its details.
        const bool delivered = name == kDeliveredPlugIn;
        ImportPlugInEntry entry;
        entry.filter =
            GetConfigString(delivered ? kDeliveredFilter : kConfigImportPlugInFilter, name);
        entry.path = GetConfigString(delivered ? kDeliveredPath : kConfigImportPlugInPath, name);
        SplitSemicolonList(GetConfigString(delivered ? kDeliveredExtensions
                                                     : kConfigImportPlugInExtensions,
                                           name),
                           &entry.extensions);
        // This check must stay ahead of the path test below, because front() needs a path that is
        // not empty.
        if (entry.filter.empty() || entry.path.empty() || entry.extensions.empty()) {
            continue;
        }
        // Libraries are loaded by absolute path only, never searched for by the loader.
        if (entry.path.front() != '/') {
            entry.path = FindPlugInFile(entry.path);
        }
        list->push_back(std::move(entry));
    }
}

int FindImportPlugIn(const std::vector<ImportPlugInEntry>& list, std::string_view extension)
{
    // Where two plug-ins list the same extension, the one named earlier in the settings wins. The
    // stored extensions keep their case, so "HTM" does not match "htm".
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& extensions = list[i].extensions;
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
