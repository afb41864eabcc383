/*
 * Edits path text and touches the disk in one place only, the check whether a path exists. Both
 * joins run through one helper that settles the separator at the seam, while the splitting
 * functions cut at the last slash or backslash. Separators elsewhere in the text stay as they are.
 */
#include "Shared/Paths/PathParts.h"

#include <sys/stat.h>

namespace {

constexpr char kSeparator = '/';

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string Join(std::string_view a, std::string_view b, char separator)
{
    if (a.empty())
        return std::string(b);
    if (b.empty())
        return std::string(a);
    const bool aEnds = a.back() == separator;
    const bool bBegins = b.front() == separator;
    std::string result(a);
    // "a/" and "/b" both bring a separator, so the second loses its own and the result is "a/b".
    if (aEnds && bBegins)
        result.append(b.substr(1));
    else if (aEnds || bBegins)
        result.append(b);
    else
        result.append(1, separator).append(b);
    return result;
}

std::string WithoutTrailingSeparator(std::string_view path)
{
    // The size test keeps the root "/" from becoming an empty path.
    if (path.size() > 1 && IsSeparator(path.back()))
        path.remove_suffix(1);
    return std::string(path);
}

}  // namespace

std::string JoinPath(std::string_view a, std::string_view b)
{
    return Join(a, b, kSeparator);
}

std::string JoinUrlPath(std::string_view a, std::string_view b)
{
    return Join(a, b, '/');
}

std::string GetFileNamePart(std::string_view path)
{
    const size_t last = path.find_last_of("/\\");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string GetFolderPart(std::string_view path)
{
    const size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last));
}

std::string ConvertToBackslashes(std::string_view path)
{
    std::string result(path);
    for (char& c : result)
        if (c == '/')
            c = '\\';
    return result;
}

std::string ConvertToForwardSlashes(std::string_view path)
{
    std::string result(path);
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

bool PathExists(std::string_view path)
{
    if (path.empty())
        return false;
    struct stat info {};
    // stat needs a terminated string, which a string_view does not promise, hence the copy.
    // Folders count as well as files.
    return stat(WithoutTrailingSeparator(path).c_str(), &info) == 0;
}
