/*
 * Keeps the last FTP error of each thread and turns error codes into English texts. A failing call
 * stores its code with SetFtpLastError, and the caller reads it back on the same thread and may
 * ask for its text. Nothing here resets the code, so it tells something only straight after a call
 * that failed.
 */
#include "Platform/FtpErrors.h"

namespace {

// One value per thread, so a failure on one thread does not overwrite the code that another is
// about to read.
thread_local int t_lastError = kFtpErrorNone;

struct ErrorDescription {
    int code;
    const char* text;
};

constexpr ErrorDescription kDescriptions[] = {
    {kFtpErrorInvalidArgument, "Invalid argument passed to the FTP client."},
    {kFtpErrorUnsafeText, "A name, path or log-in text holds a line break or a zero character."},
    {kFtpErrorNotConnected, "No connection to the FTP server is open."},
    {kFtpErrorHostNotFound, "The host name could not be resolved."},
    {kFtpErrorConnectFailed, "Could not connect to the server."},
    {kFtpErrorTimeout, "The server did not answer in time."},
    {kFtpErrorConnectionClosed, "The server closed the connection."},
    {kFtpErrorNetwork, "The network connection to the server failed."},
    {kFtpErrorBadReply, "The server's reply could not be understood."},
    {kFtpErrorSourceUnreadable, "The local source file could not be read."},
    {kFtpErrorLoginRefused, "The server refused the log-in."},
    {kFtpErrorProxyRefused, "The proxy refused the log-in or the connection to the server."},
    {kFtpErrorCommandRefused, "The server refused the command."},
    {kFtpErrorDataConnection, "Could not open the data connection."},
    {kFtpErrorTransferOpen, "A file transfer is still open on this connection."},
    {kFtpErrorNoTransferOpen, "No remote file is open."},
    {kFtpErrorNoListingOpen, "No folder listing is open."},
    {kFtpErrorNameTooLong, "The remote folder name is too long."},
    {kFtpErrorNoSuchFile, "The remote file does not exist."},
    {kFtpErrorEndOfListing, "No more entries in the folder listing."},
};

}  // namespace

int GetFtpLastError()
{
    return t_lastError;
}

void SetFtpLastError(int code)
{
    t_lastError = code;
}

std::string GetFtpErrorDescription(int code)
{
    // A code without a row in the table, such as 0 or a newly added one, falls through to the
    // empty text. The cut keeps the promised limit of 127 characters.
    for (const ErrorDescription& entry : kDescriptions) {
        if (entry.code == code)
            return std::string(entry.text).substr(0, kFtpErrorDescriptionMaxLength);
    }
    return {};
}
