// One built file offered for publishing, and the callbacks through which an upload reports,
// asks whether to stop and asks the user for a log-in.
//
// The callbacks are plain functions called on the uploading thread with the context pointer
// given beside them.
#pragma once

#include <cstdint>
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

// How far an upload is: the files that have arrived of the files to send, the bytes sent of
// their total, the file being sent (its target) and the seconds since the first file began.
struct UploadProgress {
    int filesSent = 0;
    int fileCount = 0;
    std::uint64_t bytesSent = 0;
    std::uint64_t byteCount = 0;
    std::string currentTarget;
    double seconds = 0;
};
// Told when a file begins, as its bytes go and when it has arrived.
using UploadProgressCallback = void (*)(const UploadProgress& progress, void* context);
