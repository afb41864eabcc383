/*
 * Asks the environment, the user database, /proc, the os-release files and uname afresh on each
 * call. Folder lookups go through AbsoluteEnv, so a relative value counts as unset and the next
 * fallback is tried. Apart from the temporary folder, which ends at "/tmp", a text that cannot be
 * found comes back empty.
 */
#include "Platform/SystemInfo.h"

#include <fstream>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace {

std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

std::string HomeFolder()
{
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty())
        return home;
    // getpwuid_r puts the entry's strings into this buffer, so it must live until pw_dir has been
    // copied into the result.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user is a return of 0 with `found` left null, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// The value of a KEY=value line of an os-release file, with its quotes removed.
std::string ReadOsReleaseValue(const char* path, const std::string& key)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The "=" is part of the comparison, so a longer key that begins with this one does not
        // match.
        if (line.compare(0, key.size() + 1, key + "=") != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        // Without the size test a lone quote would count as its own pair.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

std::string GetSystemTempPath()
{
    std::string tmp = AbsoluteEnv("TMPDIR");
    return tmp.empty() ? std::string("/tmp") : tmp;
}

std::string GetUserConfigHome()
{
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (!config.empty())
        return config;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string GetExecutablePath()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no NUL and cuts silently, so a full buffer may hold a cut path and is refused.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return {};
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string GetOsPrettyName()
{
    std::string name = ReadOsReleaseValue("/etc/os-release", "PRETTY_NAME");
    if (name.empty())
        name = ReadOsReleaseValue("/usr/lib/os-release", "PRETTY_NAME");
    return name;
}

std::string GetKernelRelease()
{
    utsname info{};
    if (uname(&info) != 0)
        return {};
    return info.release;
}

unsigned GetCurrentUserId()
{
    return static_cast<unsigned>(getuid());
}
