#include "Shared/Settings/ProfileFile.h"

#include "Platform/IniFile.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr char kProfileFileName[] = "Profile.cfg";
// Remembered texts are whatever the user typed, not settings of a bounded size.
constexpr std::size_t kProfileReadBufferSize = 65536;

// The file's path, or the empty text when the application-data folder cannot be had; no file
// has that path, so reads give the defaults and writes fail.
std::string PathOrEmpty()
{
    try {
        return GetProfileFilePath();
    } catch (const CVeskException&) {
        return {};
    }
}

}  // namespace

std::string GetProfileFilePath()
{
    return JoinPath(GetAppDataFolder(), kProfileFileName);
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue)
{
    // A marker no escaped value can hold tells a missing key from a stored one.
    constexpr std::string_view kMissing("\n");
    const std::string stored =
        ReadIniString(PathOrEmpty(), section, key, kMissing, kProfileReadBufferSize);
    if (stored == kMissing)
        return std::string(defaultValue);
    return UnescapeConfigValue(stored);
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue)
{
    return ReadIniInt(PathOrEmpty(), section, key, defaultValue);
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string path = PathOrEmpty();
    return !path.empty() && WriteIniString(path, section, key, EscapeConfigValue(value));
}

bool WriteProfileInt(std::string_view section, std::string_view key, int value)
{
    return WriteProfileString(section, key, FormatString("%i", value));
}
