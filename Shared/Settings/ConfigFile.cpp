/*
 * Reads and writes settings as escaped text in an INI file, working out the file's path again on
 * each call. Section and key names are joined from the key record and the caller's suffixes. Text
 * passes through EscapeConfigValue when written and UnescapeConfigValue when read. Numbers are
 * written along the text path but read directly, which works because digits and a minus sign are
 * never escaped.
 */
#include "Shared/Settings/ConfigFile.h"

#include "Platform/IniFile.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr char kConfigFileName[] = "Kestrune.cfg";

std::string Join(const char* name, std::string_view suffix)
{
    // A std::string must not be built from a null pointer, so a null name counts as empty.
    std::string joined = name != nullptr ? name : "";
    joined += suffix;
    return joined;
}

// The settings file's path, or the empty text when the application-data folder cannot be
// had; no file has that path, so reads give the defaults, and writes are dropped.
std::string PathOrEmpty()
{
    try {
        return GetConfigFilePath();
    } catch (const CVeskException&) {
        return {};
    }
}

}  // namespace

std::string GetConfigFilePath()
{
    return JoinPath(GetAppDataFolder(), kConfigFileName);
}

std::string GetConfigString(const ConfigKey& key, std::string_view sectionSuffix,
                            std::string_view keySuffix)
{
    // The default goes through the unescaping below as well, so a backslash in it has to be
    // doubled. The buffer limit applies to the escaped form: a value made only of quotes is cut
    // after 511 of them.
    const std::string stored =
        ReadIniString(PathOrEmpty(), Join(key.section, sectionSuffix), Join(key.key, keySuffix),
                      key.defaultText != nullptr ? key.defaultText : "", kConfigReadBufferSize);
    return stored.empty() ? std::string() : UnescapeConfigValue(stored);
}

void SetConfigString(std::string_view value, const ConfigKey& key, std::string_view sectionSuffix,
                     std::string_view keySuffix)
{
    // A failed write leaves the old value, which the next read returns.
    const std::string path = PathOrEmpty();
    if (!path.empty())
        static_cast<void>(WriteIniString(path, Join(key.section, sectionSuffix),
                                         Join(key.key, keySuffix), EscapeConfigValue(value)));
}

int GetConfigInt(const ConfigKey& key, std::string_view sectionSuffix, std::string_view keySuffix)
{
    return ReadIniInt(PathOrEmpty(), Join(key.section, sectionSuffix), Join(key.key, keySuffix),
                      key.defaultNumber);
}

void SetConfigInt(int value, const ConfigKey& key, std::string_view sectionSuffix,
                  std::string_view keySuffix)
{
    SetConfigString(FormatString("%i", value), key, sectionSuffix, keySuffix);
}

std::string EscapeConfigValue(std::string_view value)
{
    std::string stored;
    stored.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '\\': stored += "\\\\"; break;
        case '\n': stored += "\\n"; break;
        case '\r': stored += "\\r"; break;
        case '"': stored += "\\\""; break;
        case '\'': stored += "\\'"; break;
        default: stored += c; break;
        }
    }
    return stored;
}

std::string UnescapeConfigValue(std::string_view stored)
{
    std::string value;
    value.reserve(stored.size());
    bool afterBackslash = false;
    for (const char c : stored) {
        if (!afterBackslash) {
            if (c == '\\')
                afterBackslash = true;
            else
                value += c;
            continue;
        }
        // The flag ends with the pair, so two stored backslashes and an n give a backslash and an
        // n, not a line feed.
        afterBackslash = false;
        switch (c) {
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case '\\':
        case '"':
        case '\'': value += c; break;
        default:
            // An unknown pair stays whole: a hand-written C:\Temp reads unchanged, while C:\new
            // gets a line feed.
            value += '\\';
            value += c;
            break;
        }
    }
    return value;
}
