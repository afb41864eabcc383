// The values that the property lists offer per property name, shared by every list of the
// process and kept in the settings file between runs (sections "AutoComplete" + set number).
// User-interface thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

struct AutoCompleteSet {
    std::vector<std::string> strings;  // in the order they were added
    bool addStrings = true;            // false keeps the set fixed
};

// By property name, compared case-sensitively; saving numbers the sets in this order.
using AutoCompleteMap = std::map<std::string, AutoCompleteSet>;

AutoCompleteMap& GetAutoCompleteLists();

// Appends the text to the name's set, creating the set when there is none. False when nothing
// was appended: the set is fixed or already holds the text (case-sensitive).
bool AddAutoCompleteString(const std::string& propertyName, const std::string& text);

// Replaces the lists by the sets of the settings file: sets 0, 1, ... up to the first one
// without StringCount; empty strings are skipped, and a name that occurs again replaces the
// earlier set.
void LoadAutoCompleteLists();
// Writes every set, numbered from 0 in the map's order, with its fixed flag.
void SaveAutoCompleteLists();
