// The settings file Kestrune.cfg in the user's application-data folder, and its accessors.
//
// Every setting is described by a `ConfigKey` (the table is in ConfigKeys.h). An accessor
// addresses the section `section` + section suffix and the key `key` + key suffix, so one
// record serves a numbered or per-item family ("AutoComplete" + 3 / "String" + 12). Every
// call reads or writes the file at once; nothing is kept in memory. A missing or unreadable
// file reads as the defaults and a failed write is ignored. Any thread may call them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct ConfigKey {
    const char* section;
    const char* key;
    const char* defaultText;  // returned by text reads of a missing key; null reads as ""
    int defaultNumber;        // returned by number reads of a missing key
};

// The size of the buffer a text setting is read into: longer values are cut to one less.
constexpr std::size_t kConfigReadBufferSize = 1024;

// The stored value unescaped; the default text when the key is missing; "" when the key
// holds the empty value.
std::string GetConfigString(const ConfigKey& key, std::string_view sectionSuffix = {},
                            std::string_view keySuffix = {});
void SetConfigString(std::string_view value, const ConfigKey& key,
                     std::string_view sectionSuffix = {}, std::string_view keySuffix = {});
// The stored value's leading decimal number (0 when it has none); the default number when
// the key is missing or empty.
int GetConfigInt(const ConfigKey& key, std::string_view sectionSuffix = {},
                 std::string_view keySuffix = {});
// Writes "%i" of the value through SetConfigString.
void SetConfigInt(int value, const ConfigKey& key, std::string_view sectionSuffix = {},
                  std::string_view keySuffix = {});

// <application-data folder>/Kestrune.cfg
std::string GetConfigFilePath();

// Backslash, line feed, carriage return, double and single quote, each written with a
// backslash before it ("\\", "\n", "\r", "\"", "\'"), so a value stays on its one line.
std::string EscapeConfigValue(std::string_view value);
// The reverse: a backslash before any other character stays with it, and a lone backslash
// at the end is dropped.
std::string UnescapeConfigValue(std::string_view stored);
