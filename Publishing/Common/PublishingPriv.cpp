/*
 * Reads integers out of text and keeps target paths inside a folder. The path check has two
 * stages: SplitRelativeTarget works on the text alone and yields plain parts, then
 * StaysInsideFolder joins them to the folder one at a time and looks for symbolic links on disk.
 * The second stage relies on the first, since it does not look for ".." itself.
 */
#include "Publishing/Common/PublishingPriv.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "Shared/Base/DirUtils.h"

namespace {

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::optional<std::string> RealPath(const std::string& path)
{
    // With a null buffer realpath allocates the result, so it is copied and then freed here.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    std::string result(resolved);
    free(resolved);
    return result;
}

}  // namespace

// A slash must follow the folder's length, so "/out2/a" is not inside "/out"; the root "/" already
// ends in one.
bool IsInsideFolder(const std::string& path, const std::string& folder)
{
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              (folder.back() == '/' || path[folder.size()] == '/'));
}

int ReadDecimalInt(std::string_view text)
{
    size_t position = 0;
    while (position < text.size() && IsWhiteSpace(text[position]))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    long long value = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        value = value * 10 + (text[position] - '0');
        // Clamping each round at INT_MAX + 1 prevents overflow on long digit runs and still lets
        // "-2147483648" through exactly.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// "a/./b/../c" gives a and c, while "a/../../b" is refused at the second "..", when no part is
// left to drop. An empty target is refused, but "." gives an empty list, the folder itself.
std::optional<std::vector<std::string>> SplitRelativeTarget(std::string_view text)
{
    const std::string target = ConvertToForwardSlashes(text);
    if (target.empty() || target[0] == '/' || target.find("://") != std::string::npos)
        return std::nullopt;
    const bool drive = target.size() >= 2 && target[1] == ':' &&
                       ((target[0] >= 'A' && target[0] <= 'Z') || (target[0] >= 'a' && target[0] <= 'z'));
    if (drive)
        return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= target.size()) {
        size_t end = target.find('/', start);
        if (end == std::string::npos)
            end = target.size();
        const std::string part = target.substr(start, end - start);
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

bool StaysInsideFolder(const std::string& folder, const std::vector<std::string>& parts)
{
    const std::optional<std::string> realFolder = ResolveRealFolder(folder);
    if (!realFolder)
        return false;
    std::string path = folder;
    for (const std::string& part : parts) {
        path = JoinPath(path, part);
        bool exists = false;
        if (!IsPathInsideRealFolder(path, *realFolder, &exists))
            return false;
        if (!exists)
            return true;  // what does not exist yet is created as a plain folder or file
    }
    return true;
}

std::optional<std::string> ResolveRealFolder(const std::string& folder)
{
    return RealPath(folder);
}

bool IsPathInsideRealFolder(const std::string& path, const std::string& realFolder, bool* exists)
{
    // lstat describes the link itself. With stat, a link that leads nowhere would look like a
    // missing path and be accepted.
    struct stat status {};
    *exists = lstat(path.c_str(), &status) == 0;
    if (!*exists || !S_ISLNK(status.st_mode))
        return true;
    const std::optional<std::string> real = RealPath(path);
    return real && IsInsideFolder(*real, realFolder);
}
