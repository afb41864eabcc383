// One built file offered for publishing, and the callbacks through which an upload reports,
// asks whether to stop and asks the user for a log-in.
//
// The callbacks are plain functions called on the uploading thread with the context pointer
// given beside them.
#pragma once

#include <string>

struct UploadFileEntry {
    std::string source;  // local path of the file
    // The remote path: "~/x" and other relative paths lie in the log-in folder; a path that
    // begins with "/" or holds "://" is used as it stands. "/" and "\" both separate folders.
    std::string target;
    // Binary data or text, as kept in the record of uploaded files; the upload sends every
    // file as binary data, so that it arrives byte for byte.
    bool binary = false;
};

// Message kinds of an upload.
inline constexpr int kUploadMessageError = 0;
inline constexpr int kUploadMessageInfo = 1;
inline constexpr int kUploadMessageWarning = 2;

using UploadMessageCallback = void (*)(int kind, const std::string& text, void* context);
// Non-zero once the user has asked to stop.
using UploadCancelCallback = int (*)(void* context);
// Asks the user for a log-in: writes the answer into the two texts and returns non-zero, or
// returns 0 when the user declines.
using UploadLoginCallback = int (*)(std::string* user, std::string* password, void* context);
