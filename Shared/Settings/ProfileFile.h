// The program's own remembered values (the editor's last searches, recent files): the file
// Profile.cfg beside the settings file Kestrune.cfg.
//
// Values are kept as they were written: text is stored with the settings file's escapes,
// so line ends and quotes come back unchanged. Every call reads or writes the file at once;
// a missing or unreadable file reads as the defaults. Any thread may call them.
#pragma once

#include <string>
#include <string_view>

// The stored text, or `defaultValue` when the section or key is missing.
std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue = {});
// The stored number (its leading decimal digits, 0 when it has none), or `defaultValue` when
// the key is missing or empty.
int GetProfileInt(std::string_view section, std::string_view key, int defaultValue);
// False when the file cannot be written; the old value then stays.
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
// Writes the number as decimal text.
bool WriteProfileInt(std::string_view section, std::string_view key, int value);

// <application-data folder>/Profile.cfg
std::string GetProfileFilePath();
