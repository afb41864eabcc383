/*
 * Creates the folder, or accepts an existing one, and then runs the same checks on either; the
 * first check that fails decides the status.
 */
#include "Platform/PrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

PrivateFolderResult EnsurePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {PrivateFolderStatus::CreateFailed, errno};

    struct stat info {};
    // lstat looks at a symbolic link itself, so a link to a folder gives NotAFolder.
    if (lstat(path.c_str(), &info) != 0)
        return {PrivateFolderStatus::CreateFailed, errno};
    if (!S_ISDIR(info.st_mode))
        return {PrivateFolderStatus::NotAFolder, 0};
    if (info.st_uid != geteuid())
        return {PrivateFolderStatus::OtherOwner, 0};
    // Mode 0755 leaves 055 under the mask and is narrowed.
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
        return {PrivateFolderStatus::CreateFailed, errno};
    return {};
}
