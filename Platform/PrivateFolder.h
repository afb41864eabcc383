// A folder that only the current user may use, for the per-user temporary files.
#pragma once

#include <string>

enum class PrivateFolderStatus {
    Ready,          // exists (or was created) as a real folder owned by the user, mode 0700
    CreateFailed,   // could not be created; `error` holds errno
    NotAFolder,     // something else (a file, a symbolic link) stands at the path
    OtherOwner,     // the folder belongs to another user
};

struct PrivateFolderResult {
    PrivateFolderStatus status = PrivateFolderStatus::Ready;
    int error = 0;
};

// Creates the folder with mode 0700 when missing; an existing one must be a real folder
// owned by the calling user, and is narrowed to 0700 when it is wider.
PrivateFolderResult EnsurePrivateFolder(const std::string& path);
