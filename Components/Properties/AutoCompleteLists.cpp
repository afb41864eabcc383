/*
 * Keeps one process-wide map from property name to offered values and moves it to and from
 * numbered settings sections. Adding, loading and saving reach the map through
 * GetAutoCompleteLists, so a load changes what later lookups find. A load replaces the whole map,
 * so strings added before it and not saved are lost.
 */
#include "Components/Properties/AutoCompleteLists.h"

#include "Shared/Settings/ConfigKeys.h"

AutoCompleteMap& GetAutoCompleteLists()
{
    // Built on the first call and then kept, so the returned reference stays valid; a load changes
    // the contents, not the object.
    static AutoCompleteMap lists;
    return lists;
}

bool AddAutoCompleteString(const std::string& propertyName, const std::string& text)
{
    AutoCompleteMap& lists = GetAutoCompleteLists();
    auto found = lists.find(propertyName);
    if (found == lists.end()) {
        // A name seen for the first time gets an open set, so later texts can join it.
        lists.emplace(propertyName, AutoCompleteSet{{text}, true});
        return true;
    }
    AutoCompleteSet& set = found->second;
    if (!set.addStrings) {
        return false;
    }
    for (const std::string& string : set.strings) {
        if (string == text) {
            return false;
        }
    }
    set.strings.push_back(text);
    return true;
}

void LoadAutoCompleteLists()
{
    AutoCompleteMap lists;
    // Counts up until a section answers -1 for its count; with sections 0, 1 and 3 stored, only 0
    // and 1 load.
    for (int n = 0;; ++n) {
        const std::string section = std::to_string(n);
        const int count = GetConfigInt(kConfigAutoCompleteStringCount, section);
        if (count == -1) {
            break;
        }
        AutoCompleteSet set;
        set.addStrings = GetConfigInt(kConfigAutoCompleteAddString, section) != 0;
        for (int i = 0; i < count; ++i) {
            std::string string = GetConfigString(kConfigAutoCompleteString, section, std::to_string(i));
            if (!string.empty()) {
                set.strings.push_back(std::move(string));
            }
        }
        lists[GetConfigString(kConfigAutoCompleteProperty, section)] = std::move(set);
    }
    GetAutoCompleteLists() = std::move(lists);
}

void SaveAutoCompleteLists()
{
    int n = 0;
    for (const auto& [name, set] : GetAutoCompleteLists()) {
        const std::string section = std::to_string(n++);
        SetConfigInt(static_cast<int>(set.strings.size()), kConfigAutoCompleteStringCount, section);
        SetConfigString(name, kConfigAutoCompleteProperty, section);
        // Written for every set: the numbering shifts when a new name sorts earlier, and a
        // fixed flag left under its old number would apply to another set.
        SetConfigInt(set.addStrings ? 1 : 0, kConfigAutoCompleteAddString, section);
        for (std::size_t i = 0; i < set.strings.size(); ++i) {
            SetConfigString(set.strings[i], kConfigAutoCompleteString, section, std::to_string(i));
        }
    }
}
