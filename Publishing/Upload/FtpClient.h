// The FTP connection of an upload: one member per step of an FTP session, over the project's
// own FTP client (Platform/FtpSession.h).
//
// Members return -1 on failure (ReadFirstEntry and ReadNextEntry: 0) and leave the reason as
// the thread's last FTP error, which GetLibraryError reads and GetErrorDescription explains;
// GetServerReply keeps the server's last reply. Three error codes matter to the upload:
// kFtpErrorEndOfListing when a listing has no entry left, kFtpErrorNoSuchFile when a refused
// delete or rename concerns a file that a listing confirms absent, and
// kFtpErrorSourceUnreadable, which the upload sets itself (Platform/FtpErrors.h).
//
// A client is used on one thread. Disconnect ends the session; Connect opens a new one on the
// same object. Destroying a client closes its connection without a word to the server.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CFtpSession;

// One entry of a folder listing.
struct FtpDirEntry {
    std::string name;
};

inline constexpr int kFtpCallFailed = -1;
// The transfer types of SetTransferType.
inline constexpr int kFtpTransferText = 0;
inline constexpr int kFtpTransferBinary = 2;
// The open mode of OpenRemoteFile: writing.
inline constexpr int kFtpOpenForWriting = 1;
// Longest texts that the client hands out; longer ones are cut (replies) or refused (folders).
inline constexpr size_t kFtpServerReplyMaxLength = 2047;
inline constexpr size_t kFtpRemoteFolderMaxLength = 511;

class CFtpClient {
public:
    CFtpClient();
    virtual ~CFtpClient();
    CFtpClient(const CFtpClient&) = delete;
    CFtpClient& operator=(const CFtpClient&) = delete;

    // The client needs no start-up, so it is always ready.
    bool IsReady() const { return true; }

    // Opens a session to host:port, through a proxy for the proxy codes 1 "User", 2 "Login",
    // 3 "Open" and 4 "Site" (0: none). The time-out is in seconds. True when it is open.
    [[nodiscard]] bool Connect(int proxyCode, const std::string& proxyHost, int proxyPort,
                               const std::string& proxyUser, const std::string& proxyPassword,
                               const std::string& host, int port, int timeout);
    // The third text is an account, sent only when the server asks for one.
    [[nodiscard]] int Login(std::string_view user, std::string_view password, std::string_view third = {});
    int Disconnect();
    // Accepted for any value on an open session; it changes nothing.
    [[nodiscard]] int SetOption(int value);
    [[nodiscard]] int GetRemoteFolder(std::string& folder);
    [[nodiscard]] int ChangeFolder(std::string_view folder);
    [[nodiscard]] int MakeFolder(std::string_view folder);

    [[nodiscard]] int OpenRemoteFile(std::string_view remoteName, int mode);
    [[nodiscard]] int WriteRemoteFile(const void* data, int length);
    [[nodiscard]] int CloseRemoteFile();
    [[nodiscard]] int DeleteRemoteFile(std::string_view remoteName);
    [[nodiscard]] int RenameRemoteFile(std::string_view oldName, std::string_view newName);
    [[nodiscard]] int SetTransferType(int type);

    [[nodiscard]] int OpenFolderList(std::string_view folder);
    // Non-zero when an entry was read into the record; 0 with kFtpErrorEndOfListing at the end.
    [[nodiscard]] int ReadFirstEntry(FtpDirEntry* entry);
    [[nodiscard]] int ReadNextEntry(FtpDirEntry* entry);
    [[nodiscard]] int CloseFolderList();

    // The server's last reply, cut to kFtpServerReplyMaxLength bytes; returns its length.
    int GetServerReply(std::string& text) const;

    static int GetLibraryError();
    static void SetLibraryError(int code);
    // The description of a code (at most 127 characters); its length, 0 for an unknown code.
    static int GetErrorDescription(int code, std::string& text);

private:
    // The session, when ready for a command; otherwise sets the error and gives null.
    CFtpSession* ReadySession();
    int ReadEntry(size_t index, FtpDirEntry* entry);

    std::unique_ptr<CFtpSession> m_session;
    bool m_listingOpen = false;
    std::vector<std::string> m_listing;
    size_t m_nextEntry = 0;
};
