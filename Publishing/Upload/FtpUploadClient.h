// One FTP upload session: publishes a list of files so that no file on the server is ever
// replaced by a partly transferred one.
//
// Every file goes to a temporary name in its target's folder first; only when all have
// arrived is each renamed to its target, over the old file (a server that refuses that gets
// the old file deleted first). Every file is sent as binary data, unchanged. The
// temporary files on the server are tracked in the caller's PendingTempFiles: a failed or
// cancelled upload deletes them, and what cannot be deleted stays in the list for the next
// upload to the host, which deletes it right after connecting.
//
// The user, password, proxy user and proxy password are the caller's texts: what a log-in
// callback enters replaces them. A client serves one Run on the thread that made it; every
// callback is called on that thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Publishing/Upload/FtpClient.h"
#include "Publishing/Upload/PendingTempFiles.h"
#include "Publishing/Upload/UploadFileEntry.h"

// What a stop by the user left on the server, said after "Transfer cancelled by user.": no
// file replaced yet, or the count replaced (%d of %d) before the stop. A stop is no failure of
// the file being sent: no warning or error of that file is reported for it.
inline constexpr const char* kUploadStoppedBeforeReplacingMessage =
    "No file on the server was replaced: the site there is as it was before this upload.";
inline constexpr const char* kUploadStoppedWhileReplacingMessage =
    "%d of %d files on the server were replaced before the stop; the others there are as they "
    "were before this upload.";

class CFtpUploadClient : public CFtpClient {
public:
    // proxyType: 0 no proxy, 1 "User", 2 "Login", 3 "Open", 4 "Site". The time-out is in
    // seconds; retryCount bounds the reconnections of each step.
    CFtpUploadClient(const std::string& host, int port, std::string& user, std::string& password,
                     int proxyType, const std::string& proxyHost, int proxyPort, std::string& proxyUser,
                     std::string& proxyPassword, int retryCount, int timeout);
    ~CFtpUploadClient() override;

    void SetMessageCallback(UploadMessageCallback callback, void* context);
    void SetCancelCallback(UploadCancelCallback callback, void* context);
    void SetProxyLoginCallback(UploadLoginCallback callback, void* context);
    void SetFtpLoginCallback(UploadLoginCallback callback, void* context);
    void SetProgressCallback(UploadProgressCallback callback, void* context);

    // Connects, deletes the pending files of earlier uploads, uploads and renames every file,
    // and disconnects; true when every file reached its target.
    [[nodiscard]] bool Run(const std::vector<UploadFileEntry>& files, PendingTempFiles& pending);

private:
    struct RenamePair {
        std::string temporaryName;
        std::string target;
    };
    struct LoginRequest {
        UploadLoginCallback callback = nullptr;
        void* context = nullptr;
    };

    bool CheckTargets(const std::vector<UploadFileEntry>& files);
    bool EnsureCredentials();
    bool UsesProxy() const;
    bool AskForLogin(const LoginRequest& request, std::string& user, std::string& password);
    bool Connect();
    bool OpenSession(bool reconnect);

    bool UploadAll(const std::vector<UploadFileEntry>& files, std::vector<RenamePair>& renames,
                   PendingTempFiles& pending);
    bool UploadFileWithRetries(const UploadFileEntry& file, const std::string& temporaryName,
                               PendingTempFiles& pending);
    bool UploadToTemporaryName(const UploadFileEntry& file, const std::string& temporaryName,
                               PendingTempFiles& pending);
    // Runs the step; while it fails and `mayRetry` allows, reconnects and runs it again, at
    // most retry-count times, reporting `stepLine` before each run.
    template <typename Step, typename MayRetry>
    bool RunWithRetries(const std::string& stepLine, Step step, MayRetry mayRetry);
    bool EnsureRemoteFolder(const std::string& target);
    std::string ResolveRemotePath(const std::string& path) const;
    bool SetBinaryTransferType();
    bool TransferFile(const std::string& source, const std::string& remotePath);

    bool RenameAll(const std::vector<RenamePair>& renames, PendingTempFiles& pending);
    bool RenameWithRetries(const RenamePair& pair, std::string* temporaryPath);
    bool RenameToTarget(const RenamePair& pair, std::string* temporaryPath, bool* noRetry);
    bool FindRemoteFile(const std::string& folder, const std::string& name, bool* found);

    bool RemoveOldTempFiles(PendingTempFiles& pending);
    bool RemoveTempFiles(PendingTempFiles& pending);
    bool DeleteRemoteTempFile(const std::string& path);
    // The format (one "%d") with the number of files, then "Removing temporary files...";
    // nothing for an empty list.
    void AnnounceRemoval(const char* format, const PendingTempFiles& pending);

    void Report(int kind, const std::string& text);
    // The format (one "%s") filled with the server's last reply, followed by the description
    // of the code unless it is -1 or the user has cancelled.
    std::string FormatServerError(const char* format, int code);
    bool IsNotCancelled();
    void ReportProgress();

    int m_proxyType;
    std::string m_proxyHost;
    int m_proxyPort;
    std::string& m_proxyUser;
    std::string& m_proxyPassword;
    std::string m_host;
    int m_port;
    std::string& m_user;
    std::string& m_password;
    int m_retryCount;
    int m_timeout;

    std::string m_loginFolder;
    bool m_transferTypeSet = false;
    std::string m_currentFolder;
    bool m_aborted = false;
    bool m_cancelled = false;
    int m_replaced = 0;    // files renamed over their targets
    int m_toReplace = 0;   // files to rename, once all have arrived

    UploadMessageCallback m_messageCallback = nullptr;
    void* m_messageContext = nullptr;
    UploadCancelCallback m_cancelCallback = nullptr;
    void* m_cancelContext = nullptr;
    LoginRequest m_proxyLogin;
    LoginRequest m_ftpLogin;
    UploadProgressCallback m_progressCallback = nullptr;
    void* m_progressContext = nullptr;
    UploadProgress m_progress;
    std::uint64_t m_bytesOfFilesSent = 0;  // of the files that have arrived
    std::chrono::steady_clock::time_point m_started;
};
