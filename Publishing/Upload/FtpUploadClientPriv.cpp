/*
 * Works out remote names and paths as plain text, without touching the server. A target is cut at
 * its last slash or backslash, resolved against the log-in folder, or broken into folders to enter
 * one by one. The functions share no state.
 */
#include "Publishing/Upload/FtpUploadClientPriv.h"

#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/Utils.h"

namespace {

constexpr std::string_view kSeparators = "/\\";

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

}  // namespace

std::string MakeTemporaryName(int processNumber, int position)
{
    return FormatString("kx%d%d.tmp", processNumber, position);
}

std::string GetRemoteFolderPart(std::string_view target)
{
    const size_t last = target.find_last_of(kSeparators);
    if (last == std::string_view::npos)
        return {};
    // Cutting "/x.htm" at position 0 would give "", the same answer as for a target without a
    // folder.
    if (last == 0)
        return "/";
    return std::string(target.substr(0, last));
}

std::string GetRemoteFileNamePart(std::string_view target)
{
    return GetFileNamePart(target);
}

std::string ResolveRemotePath(std::string_view path, std::string_view loginFolder)
{
    if (IsHomePath(path))
        return JoinUrlPath(loginFolder, path.substr(1));
    if (IsAbsoluteUrl(path))
        return std::string(path);
    return JoinUrlPath(loginFolder, path);
}

std::vector<std::string> GetRemoteFolderWalk(std::string_view target, std::string_view resolvedFolder)
{
    std::string walked(resolvedFolder);
    if (IsHomePath(target)) {
        // The folder part below the log-in folder: without "~" and the separator after it.
        walked = GetRemoteFolderPart(target);
        walked.erase(0, walked.empty() ? 0 : 1);
        // For "~/a/b.htm" the folder part "~/a" has become "/a" here and ends as "a".
        if (!walked.empty() && IsSeparator(walked.front()))
            walked.erase(0, 1);
    }
    // A lone separator is both the start and the end: no part.
    if (walked.size() == 1 && IsSeparator(walked.front()))
        return {};
    return SplitAtDelimiters(walked, kSeparators);
}

bool HasUnsafeRemoteText(std::string_view text)
{
    // The length 3 is given because a view built from the bare literal would end at its NUL and
    // never look for one.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}
