// The import plug-ins the settings file lists, and which of them takes a file extension.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ImportPlugInEntry {
    std::string path;                     // the library, absolute
    std::string filter;                   // "description|pattern" for the open dialog
    std::vector<std::string> extensions;  // without the dot
};

// Empties the list, then appends every listed plug-in with a filter, a path and at least one
// extension, in the listed order; the others are skipped without a message. Without a list
// in the settings the delivered plug-in stands in (a list of its own, even an empty one,
// replaces it). A relative path is taken from the installed plug-in folder when the file is
// there, else from the program folder.
void LoadImportPlugIns(std::vector<ImportPlugInEntry>* list);

// The index of the first entry that lists the extension (exact, case-sensitive); -1 for none.
int FindImportPlugIn(const std::vector<ImportPlugInEntry>& list, std::string_view extension);

// Empties the output, then appends the text's ";"-separated items, trimmed, blank ones dropped.
void SplitSemicolonList(std::string_view text, std::vector<std::string>* items);
