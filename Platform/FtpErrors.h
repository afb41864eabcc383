// Error codes of the FTP client, the last error of the calling thread and their descriptions.
//
// Every failing FTP call leaves its code here; a successful call leaves the code as it was.
// Three codes carry meaning for callers beyond a failure: the end of a folder listing, a
// remote file that is confirmed not to exist, and a local source that could not be read
// (set by the uploader itself).
#pragma once

#include <string>

inline constexpr int kFtpErrorNone = 0;
inline constexpr int kFtpErrorInvalidArgument = 25729;
inline constexpr int kFtpErrorUnsafeText = 25730;
inline constexpr int kFtpErrorNotConnected = 25731;
inline constexpr int kFtpErrorHostNotFound = 25732;
inline constexpr int kFtpErrorConnectFailed = 25733;
inline constexpr int kFtpErrorTimeout = 25734;
inline constexpr int kFtpErrorConnectionClosed = 25735;
inline constexpr int kFtpErrorNetwork = 25736;
inline constexpr int kFtpErrorBadReply = 25737;
inline constexpr int kFtpErrorSourceUnreadable = 25738;
inline constexpr int kFtpErrorLoginRefused = 25739;
inline constexpr int kFtpErrorProxyRefused = 25740;
inline constexpr int kFtpErrorCommandRefused = 25741;
inline constexpr int kFtpErrorDataConnection = 25742;
inline constexpr int kFtpErrorTransferOpen = 25743;
inline constexpr int kFtpErrorNoTransferOpen = 25744;
inline constexpr int kFtpErrorNoListingOpen = 25745;
inline constexpr int kFtpErrorNameTooLong = 25746;
inline constexpr int kFtpErrorNoSuchFile = 25751;
inline constexpr int kFtpErrorEndOfListing = 25759;

// Descriptions never exceed this many characters.
inline constexpr size_t kFtpErrorDescriptionMaxLength = 127;

int GetFtpLastError();
void SetFtpLastError(int code);

// The description of a code of the list above; empty for any other code (0 included).
std::string GetFtpErrorDescription(int code);
