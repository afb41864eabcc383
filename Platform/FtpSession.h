// One FTP session: a control connection to a server, directly or through an FTP proxy, with
// passive data connections for uploads and folder listings. A data connection always goes to
// the address that the control connection reached, whatever address a PASV reply names.
//
// Every failing call returns false and leaves its code as the thread's last FTP error
// (Platform/FtpErrors.h); GetLastReply keeps the server's last reply for messages. Texts that
// go to the server are refused, before anything is sent, when they hold CR, LF or NUL.
// Passwords are sent to the server and kept nowhere else.
//
// A session is used on one thread at a time. While an upload is open, only WriteUpload,
// CloseUpload and Quit may be called.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// How the session reaches the server through a proxy: each style names the server to the
// proxy in its own way.
enum class FtpProxyStyle {
    None = 0,
    User = 1,   // USER user@host[:port] to the proxy
    Login = 2,  // proxy USER/PASS, then USER user@host[:port]
    Open = 3,   // proxy USER/PASS, then OPEN host[ port]
    Site = 4,   // proxy USER/PASS, then SITE host[ port]
};

struct FtpConnectSettings {
    FtpProxyStyle proxyStyle = FtpProxyStyle::None;
    std::string proxyHost;
    int proxyPort = 21;
    std::string proxyUser;
    std::string proxyPassword;
    std::string host;
    int port = 21;
    // Longest wait for the server at any step, in seconds; 0 or less waits 15 seconds.
    int timeoutSeconds = 15;
};

enum class FtpTransferType { Ascii, Image };

class CFtpSession {
public:
    CFtpSession();
    ~CFtpSession();
    CFtpSession(const CFtpSession&) = delete;
    CFtpSession& operator=(const CFtpSession&) = delete;

    // Opens the control connection (to the proxy when there is one), reads the greeting and
    // does the proxy's own log-in steps. Fails while a connection is open.
    [[nodiscard]] bool Connect(const FtpConnectSettings& settings);
    // Logs in to the server; the account is sent only when the server asks for one.
    [[nodiscard]] bool Login(std::string_view user, std::string_view password,
                             std::string_view account = {});
    // Ends an open upload, sends QUIT and closes the connection. False when the connection
    // had already failed or the server did not answer QUIT; the connection is closed anyway.
    bool Quit();
    bool IsConnected() const;

    [[nodiscard]] bool GetCurrentFolder(std::string* folder);
    [[nodiscard]] bool ChangeFolder(std::string_view folder);
    [[nodiscard]] bool MakeFolder(std::string_view folder);
    [[nodiscard]] bool SetTransferType(FtpTransferType type);

    // Stores a remote file from the chunks given to WriteUpload; in ASCII type the data's
    // line ends go to the server as CR LF.
    [[nodiscard]] bool OpenUpload(std::string_view remotePath);
    [[nodiscard]] bool WriteUpload(const void* data, size_t length);
    // Ends the data and waits for the server to confirm the stored file.
    [[nodiscard]] bool CloseUpload();
    bool IsUploadOpen() const;

    // A refused delete or rename of a file that a listing of its folder confirms absent fails
    // with kFtpErrorNoSuchFile; any other refusal with kFtpErrorCommandRefused. The last reply
    // stays the server's answer to the refused command.
    [[nodiscard]] bool DeleteFile(std::string_view remotePath);
    [[nodiscard]] bool Rename(std::string_view oldPath, std::string_view newPath);

    // The bare names of a folder's entries (MLSD where the server offers it, else NLST); an
    // empty folder text lists the current folder.
    [[nodiscard]] bool ListFolder(std::string_view folder, std::vector<std::string>* names);

    // Every line of the server's last reply, joined by "\n"; empty before the first reply.
    const std::string& GetLastReply() const;
    int GetLastReplyCode() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
