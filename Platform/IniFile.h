// INI files read and written the way the Windows private-profile functions do it.
//
// A file holds "[section]" lines, each followed by "key=value" lines. Section and key names
// compare without regard to ASCII case; the first matching section and key count. Key names
// are trimmed of blanks and tabs, values are taken exactly as they stand after the first "=".
// Files are read with "\n" or "\r\n" line ends and written with "\n".
//
// Names are stored encoded (EncodeIniName), so a name taken from outside data cannot begin
// another section or key. A missing or unreadable file (or an empty path) reads as empty.
//
// Threads and processes: a write reads the file, changes it in memory and replaces it by a
// temporary file renamed over it, under a lock of the process and an flock on the lock file
// "<path>.lock", so concurrent writers of different keys lose nothing. Reads take no lock;
// they see the file before or after a write, never half of one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The stored form of a section or key name: "%", "[", "]", "=", control characters (NUL, CR
// and LF among them), DEL and a blank at either end are written "%XX" (two upper-case hex
// digits); every other byte stays, so ordinary names are stored unchanged.
std::string EncodeIniName(std::string_view name);
// The reverse of EncodeIniName; a "%" not followed by two hex digits stays as it is.
std::string DecodeIniName(std::string_view stored);

// The value of the key, or `defaultValue` when the file, the section or the key is missing.
// The result is cut to bufferSize - 1 bytes, as a read into a buffer of that size would be,
// without splitting a UTF-8 character.
std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize);

// The value read as a decimal number: leading blanks and tabs, an optional sign, then the
// decimal digits up to the first other character (none gives 0; too many wrap around as in
// 32-bit arithmetic). A missing key, or one with an empty value, gives `defaultValue`.
int ReadIniInt(const std::string& path, std::string_view section, std::string_view key,
               int defaultValue);

// Sets the key to the value, creating the file, the section and the key as needed. The folder
// must exist. False, with the file left as it was, for an empty path, when the value holds a
// CR, LF or NUL, when the file exists but cannot be read, or when it cannot be written.
[[nodiscard]] bool WriteIniString(const std::string& path, std::string_view section,
                                  std::string_view key, std::string_view value);
