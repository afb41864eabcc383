#include "Publishing/Upload/FtpUploadClient.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "Platform/FtpErrors.h"
#include "Publishing/Upload/FtpUploadClientPriv.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr int kNoErrorCode = -1;
constexpr size_t kChunkSize = 1024;
// Progress is told at most once per this many bytes of a file (and at its ends).
constexpr std::uint64_t kProgressStep = 64 * 1024;

// Drawn once per process, at the first upload, after the caller has seeded the generator.
int GetProcessTemporaryNumber()
{
    static const int number = std::rand() % 99;
    return number;
}

// A local file open for reading, closed when it goes.
class SourceFile {
public:
    explicit SourceFile(const std::string& path)
    {
        // A path with a NUL would open a shorter one.
        if (path.find('\0') == std::string::npos)
            m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    ~SourceFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The number of bytes read, 0 at the end, -1 on failure.
    long Read(char* buffer, size_t size)
    {
        for (;;) {
            const ssize_t count = read(m_fd, buffer, size);
            if (count >= 0 || errno != EINTR)
                return static_cast<long>(count);
        }
    }

private:
    int m_fd = -1;
};

}  // namespace

CFtpUploadClient::CFtpUploadClient(const std::string& host, int port, std::string& user,
                                   std::string& password, int proxyType, const std::string& proxyHost,
                                   int proxyPort, std::string& proxyUser, std::string& proxyPassword,
                                   int retryCount, int timeout)
    : m_proxyType(proxyType),
      m_proxyHost(proxyHost),
      m_proxyPort(proxyPort),
      m_proxyUser(proxyUser),
      m_proxyPassword(proxyPassword),
      m_host(host),
      m_port(port),
      m_user(user),
      m_password(password),
      m_retryCount(retryCount),
      m_timeout(timeout)
{
}

CFtpUploadClient::~CFtpUploadClient() = default;

void CFtpUploadClient::SetMessageCallback(UploadMessageCallback callback, void* context)
{
    m_messageCallback = callback;
    m_messageContext = context;
}

void CFtpUploadClient::SetCancelCallback(UploadCancelCallback callback, void* context)
{
    m_cancelCallback = callback;
    m_cancelContext = context;
}

void CFtpUploadClient::SetProxyLoginCallback(UploadLoginCallback callback, void* context)
{
    m_proxyLogin = {callback, context};
}

void CFtpUploadClient::SetFtpLoginCallback(UploadLoginCallback callback, void* context)
{
    m_ftpLogin = {callback, context};
}

void CFtpUploadClient::SetProgressCallback(UploadProgressCallback callback, void* context)
{
    m_progressCallback = callback;
    m_progressContext = context;
}

void CFtpUploadClient::ReportProgress()
{
    if (m_progressCallback == nullptr)
        return;
    m_progress.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    m_progressCallback(m_progress, m_progressContext);
}

bool CFtpUploadClient::Run(const std::vector<UploadFileEntry>& files, PendingTempFiles& pending)
{
    std::vector<UploadFileEntry> sorted = files;
    bool connected = false;
    bool succeeded = CheckTargets(sorted) && EnsureCredentials();
    if (succeeded) {
        try {
            // Files of one folder come together; equal targets keep their order.
            std::stable_sort(sorted.begin(), sorted.end(), [](const UploadFileEntry& a, const UploadFileEntry& b) {
                return a.target < b.target;
            });
        } catch (...) {
            succeeded = false;
        }
    }
    if (succeeded) {
        succeeded = Connect();
        connected = succeeded;
    }
    // A leftover that cannot be deleted does not stop the upload; a cancel does.
    if (succeeded && !RemoveOldTempFiles(pending) && !IsNotCancelled())
        succeeded = false;
    if (succeeded) {
        std::vector<RenamePair> renames;
        succeeded = UploadAll(sorted, renames, pending) && RenameAll(renames, pending);
    }
    if (!succeeded) {
        if (!IsNotCancelled()) {
            Report(kUploadMessageError, "Transfer cancelled by user.");
            // What the user finds on the server: files are replaced only at the end.
            if (m_replaced == 0)
                Report(kUploadMessageInfo, kUploadStoppedBeforeReplacingMessage);
            else
                Report(kUploadMessageInfo,
                       FormatString(kUploadStoppedWhileReplacingMessage, m_replaced, m_toReplace));
        }
        (void)RemoveTempFiles(pending);
    }
    if (connected) {
        Report(kUploadMessageInfo, "Disconnecting.");
        if (Disconnect() == kFtpCallFailed)
            Report(kUploadMessageError,
                   FormatServerError("Error disconnecting. Server response: %s", GetLibraryError()));
    }
    return succeeded;
}

bool CFtpUploadClient::CheckTargets(const std::vector<UploadFileEntry>& files)
{
    // Such a character would end the command line and let the rest of the path be read as
    // another command.
    for (const UploadFileEntry& file : files) {
        if (HasUnsafeRemoteText(file.target)) {
            Report(kUploadMessageError,
                   FormatString("The target path of file %s holds a line break or a null character.",
                                file.source.c_str()));
            return false;
        }
    }
    return true;
}

bool CFtpUploadClient::EnsureCredentials()
{
    if ((m_user.empty() || m_password.empty()) && !AskForLogin(m_ftpLogin, m_user, m_password))
        return false;
    // Proxy credentials matter only when the proxy is in use.
    if (UsesProxy() && (m_proxyUser.empty() || m_proxyPassword.empty()) &&
        !AskForLogin(m_proxyLogin, m_proxyUser, m_proxyPassword))
        return false;
    return true;
}

bool CFtpUploadClient::UsesProxy() const
{
    return m_proxyType != 0 && !m_proxyHost.empty();
}

bool CFtpUploadClient::AskForLogin(const LoginRequest& request, std::string& user, std::string& password)
{
    if (request.callback == nullptr || request.callback(&user, &password, request.context) == 0) {
        m_aborted = true;
        return false;
    }
    return true;
}

bool CFtpUploadClient::Connect()
{
    Report(kUploadMessageInfo, "Making connection.");
    bool connected = OpenSession(false);
    for (int attempt = 1; !connected && !m_aborted && IsNotCancelled() && attempt <= m_retryCount; ++attempt) {
        Report(kUploadMessageInfo, FormatString("Retrying... Attempt #%d.", attempt));
        connected = OpenSession(true);
    }
    return connected;
}

bool CFtpUploadClient::OpenSession(bool reconnect)
{
    if (reconnect)
        (void)Disconnect();
    if (!CFtpClient::Connect(m_proxyType, m_proxyHost, m_proxyPort, m_proxyUser, m_proxyPassword, m_host, m_port,
                             m_timeout)) {
        Report(kUploadMessageError,
               FormatServerError("Failed to make connection. Server response: %s", GetLibraryError()));
        // The answer is used by the caller's next attempt. Without a proxy there is nothing to
        // ask, and an unattended publish must not wait for an answer.
        if (UsesProxy())
            (void)AskForLogin(m_proxyLogin, m_proxyUser, m_proxyPassword);
        return false;
    }
    Report(kUploadMessageInfo, "Logging in.");
    if (Login(m_user, m_password) == kFtpCallFailed) {
        Report(kUploadMessageError, FormatServerError("Failed to login. Server response: %s", GetLibraryError()));
        (void)AskForLogin(m_ftpLogin, m_user, m_password);
        return false;
    }
    Report(kUploadMessageInfo, "Setting up upload parameters.");
    if (SetOption(0) == kFtpCallFailed || GetRemoteFolder(m_loginFolder) == kFtpCallFailed) {
        Report(kUploadMessageError,
               FormatServerError("Remote FTP operation error. Server response: %s", GetLibraryError()));
        return false;
    }
    m_transferTypeSet = false;
    return true;
}

bool CFtpUploadClient::UploadAll(const std::vector<UploadFileEntry>& files, std::vector<RenamePair>& renames,
                                 PendingTempFiles& pending)
{
    m_progress = UploadProgress();
    m_progress.fileCount = static_cast<int>(files.size());
    for (const UploadFileEntry& file : files)
        m_progress.byteCount += GetFileSizeOrZero(file.source);
    m_bytesOfFilesSent = 0;
    m_started = std::chrono::steady_clock::now();
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string temporaryName = MakeTemporaryName(GetProcessTemporaryNumber(), static_cast<int>(i));
        m_progress.currentTarget = files[i].target;
        m_progress.bytesSent = m_bytesOfFilesSent;
        ReportProgress();
        if (!IsNotCancelled() || !UploadFileWithRetries(files[i], temporaryName, pending))
            return false;
        renames.push_back({temporaryName, files[i].target});
        m_bytesOfFilesSent = m_progress.bytesSent;
        ++m_progress.filesSent;
        ReportProgress();
    }
    return true;
}

template <typename Step, typename MayRetry>
bool CFtpUploadClient::RunWithRetries(const std::string& stepLine, Step step, MayRetry mayRetry)
{
    Report(kUploadMessageInfo, stepLine);
    bool succeeded = step();
    // Every reconnection counts, so a server that stays away ends the loop; so does a log-in
    // that the user declines.
    for (int attempt = 1; !succeeded && attempt <= m_retryCount && mayRetry() && IsNotCancelled(); ++attempt) {
        if (!OpenSession(true)) {
            if (m_aborted)
                break;
            continue;
        }
        Report(kUploadMessageInfo, FormatString("Retrying... Attempt #%d.", attempt));
        Report(kUploadMessageInfo, stepLine);
        succeeded = step();
    }
    return succeeded;
}

bool CFtpUploadClient::UploadFileWithRetries(const UploadFileEntry& file, const std::string& temporaryName,
                                             PendingTempFiles& pending)
{
    const bool uploaded = RunWithRetries(
        FormatString("Uploading file %s under temporary name.", file.target.c_str()),
        [&] { return UploadToTemporaryName(file, temporaryName, pending); },
        // An unreadable source stays unreadable.
        [] { return GetLibraryError() != kFtpErrorSourceUnreadable; });
    // A stop is no failure of the file: the cancel says so once.
    if (!uploaded && IsNotCancelled())
        Report(kUploadMessageError, "Unable to upload file.");
    return uploaded;
}

bool CFtpUploadClient::UploadToTemporaryName(const UploadFileEntry& file, const std::string& temporaryName,
                                             PendingTempFiles& pending)
{
    const bool prepared = EnsureRemoteFolder(file.target) && SetBinaryTransferType();
    const std::string folder = ResolveRemotePath(GetRemoteFolderPart(file.target));
    if (!prepared || folder.empty() || temporaryName.empty()) {
        if (IsNotCancelled())
            Report(kUploadMessageWarning,
                   FormatServerError("Problem when uploading file. Server response: %s", GetLibraryError()));
        return false;
    }
    const std::string remotePath = JoinUrlPath(folder, temporaryName);
    // Tracked before the transfer starts, so that a transfer broken half way leaves no
    // partial file that nobody deletes.
    pending.insert(remotePath);
    return TransferFile(file.source, remotePath);
}

std::string CFtpUploadClient::ResolveRemotePath(const std::string& path) const
{
    return ::ResolveRemotePath(path, m_loginFolder);
}

bool CFtpUploadClient::EnsureRemoteFolder(const std::string& target)
{
    const std::string folder = ResolveRemotePath(GetRemoteFolderPart(target));
    if (folder.empty())
        return false;
    if (folder == m_currentFolder)
        return true;
    if (ChangeFolder(folder) != kFtpCallFailed) {
        m_currentFolder = folder;
        return true;
    }
    // The folder is missing: walk to it from the start, making each missing part.
    const bool fromLoginFolder = IsHomePath(target);
    if (fromLoginFolder && m_loginFolder.empty())
        return false;
    if (ChangeFolder(fromLoginFolder ? m_loginFolder : std::string("/")) == kFtpCallFailed)
        return false;
    for (const std::string& part : GetRemoteFolderWalk(target, folder)) {
        if (!IsNotCancelled() || part.empty())
            return false;
        if (ChangeFolder(part) == kFtpCallFailed &&
            (MakeFolder(part) == kFtpCallFailed || ChangeFolder(part) == kFtpCallFailed))
            return false;
    }
    m_currentFolder = folder;
    return true;
}

bool CFtpUploadClient::SetBinaryTransferType()
{
    // Every file goes as binary data, text too: the local files already have the line ends
    // that the site wants, and a text transfer would send CR LF, which a server that does not
    // convert stores as it came. So each published file is byte for byte the local one.
    if (m_transferTypeSet)
        return true;
    if (CFtpClient::SetTransferType(kFtpTransferBinary) == kFtpCallFailed)
        return false;
    m_transferTypeSet = true;
    return true;
}

bool CFtpUploadClient::TransferFile(const std::string& source, const std::string& remotePath)
{
    if (source.empty() || remotePath.empty())
        return false;
    bool succeeded = false;
    int failedCode = kNoErrorCode;
    try {
        SourceFile file(source);
        bool sourceFailed = !file.IsOpen();
        if (!sourceFailed && OpenRemoteFile(remotePath, kFtpOpenForWriting) == kFtpCallFailed) {
            failedCode = GetLibraryError();
        } else if (!sourceFailed) {
            char buffer[kChunkSize];
            // A retried file starts its count anew.
            std::uint64_t sent = 0;
            std::uint64_t told = 0;
            m_progress.bytesSent = m_bytesOfFilesSent;
            for (;;) {
                const long count = file.Read(buffer, sizeof(buffer));
                if (count < 0) {
                    sourceFailed = true;
                    break;
                }
                if (count == 0) {
                    succeeded = true;
                    break;
                }
                if (!IsNotCancelled())
                    break;
                if (WriteRemoteFile(buffer, static_cast<int>(count)) == kFtpCallFailed) {
                    failedCode = GetLibraryError();
                    break;
                }
                sent += static_cast<std::uint64_t>(count);
                m_progress.bytesSent = m_bytesOfFilesSent + sent;
                if (sent - told >= kProgressStep) {
                    told = sent;
                    ReportProgress();
                }
            }
            if (CloseRemoteFile() == kFtpCallFailed) {
                if (failedCode == kNoErrorCode)
                    failedCode = GetLibraryError();
                succeeded = false;
            }
        }
        if (sourceFailed) {
            succeeded = false;
            Report(kUploadMessageWarning, FormatString("Problem when opening source file %s.", source.c_str()));
            // The failure report carries the description of this code, and no retry follows.
            SetLibraryError(kFtpErrorSourceUnreadable);
            if (failedCode == kNoErrorCode)
                failedCode = kFtpErrorSourceUnreadable;
        }
    } catch (...) {
        succeeded = false;
        // A transfer left open would refuse every later command of the session.
        (void)CloseRemoteFile();
        Report(kUploadMessageWarning,
               std::string("Problem when transfering the file: Unknown exception. Please contact us at ") +
                   GetSupportEmailAddress());
    }
    // A transfer the user stopped ends with the server's ordinary reply to the closing of the
    // file, which is no problem to report.
    if (!succeeded && IsNotCancelled())
        Report(kUploadMessageWarning,
               FormatServerError("Problem when uploading file. Server response: %s", failedCode));
    return succeeded;
}

bool CFtpUploadClient::RenameAll(const std::vector<RenamePair>& renames, PendingTempFiles& pending)
{
    m_toReplace = static_cast<int>(renames.size());
    for (const RenamePair& pair : renames) {
        std::string temporaryPath;
        if (!IsNotCancelled() || !RenameWithRetries(pair, &temporaryPath))
            return false;
        pending.erase(temporaryPath);
        ++m_replaced;
    }
    return true;
}

bool CFtpUploadClient::RenameWithRetries(const RenamePair& pair, std::string* temporaryPath)
{
    bool noRetry = false;
    const bool renamed =
        RunWithRetries(FormatString("Renaming file %s.", pair.target.c_str()),
                       [&] { return RenameToTarget(pair, temporaryPath, &noRetry); }, [&] { return !noRetry; });
    if (!renamed && IsNotCancelled())
        Report(kUploadMessageError, "Unable to rename file.");
    return renamed;
}

bool CFtpUploadClient::RenameToTarget(const RenamePair& pair, std::string* temporaryPath, bool* noRetry)
{
    *noRetry = false;
    const std::string folder = ResolveRemotePath(GetRemoteFolderPart(pair.target));
    if (folder.empty())
        return false;
    const std::string name = GetRemoteFileNamePart(pair.target);
    if (name.empty() || pair.temporaryName.empty()) {
        Report(kUploadMessageError, "No target file name.");
        *noRetry = true;
        return false;
    }
    *temporaryPath = JoinUrlPath(folder, pair.temporaryName);
    const std::string targetPath = JoinUrlPath(folder, name);
    // A rename over the old file replaces it in one step where the server allows it, so the
    // page is never missing. Only a server that refuses gets the old file deleted first.
    if (RenameRemoteFile(*temporaryPath, targetPath) != kFtpCallFailed)
        return true;
    int code = GetLibraryError();
    // The listing below replaces the server's reply, so the refusal is put into words now.
    std::string problem = FormatServerError("Problem when renaming file. Server response: %s", code);
    bool exists = false;
    if (code != kFtpErrorNoSuchFile && FindRemoteFile(folder, name, &exists) && exists) {
        if (DeleteRemoteFile(targetPath) == kFtpCallFailed) {
            Report(kUploadMessageWarning,
                   FormatServerError("Problem when removing old file. Server response: %s", GetLibraryError()));
            return false;
        }
        if (RenameRemoteFile(*temporaryPath, targetPath) != kFtpCallFailed)
            return true;
        code = GetLibraryError();
        problem = FormatServerError("Problem when renaming file. Server response: %s", code);
    }
    if (code == kFtpErrorNoSuchFile)
        Report(kUploadMessageWarning,
               "Problem when accessing a temporary file. The file was probably removed from server.");
    else
        Report(kUploadMessageWarning, problem);
    return false;
}

bool CFtpUploadClient::FindRemoteFile(const std::string& folder, const std::string& name, bool* found)
{
    *found = false;
    if (OpenFolderList(folder) == kFtpCallFailed)
        return false;
    bool listed = false;
    FtpDirEntry entry;
    for (int read = ReadFirstEntry(&entry);; read = ReadNextEntry(&entry)) {
        if (read == 0) {
            listed = GetLibraryError() == kFtpErrorEndOfListing;
            break;
        }
        if (entry.name == name) {
            *found = true;
            listed = true;
            break;
        }
        if (!IsNotCancelled())
            break;
    }
    if (CloseFolderList() == kFtpCallFailed) {
        Report(kUploadMessageWarning,
               FormatServerError("Problem when uploading file. Server response: %s", GetLibraryError()));
        return false;
    }
    return listed;
}

bool CFtpUploadClient::RemoveOldTempFiles(PendingTempFiles& pending)
{
    if (m_host.empty()) {
        SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
        return false;
    }
    AnnounceRemoval("%d old temporary file(s) to be removed from server.", pending);
    const PendingTempFiles paths = pending;
    for (const std::string& path : paths) {
        if (!IsNotCancelled())
            return false;
        // What cannot be deleted now stays listed; it does not stop the upload.
        if (!DeleteRemoteTempFile(path))
            return IsNotCancelled();
        pending.erase(path);
    }
    return true;
}

bool CFtpUploadClient::RemoveTempFiles(PendingTempFiles& pending)
{
    AnnounceRemoval("%d temporary file(s) to be removed from server.", pending);
    // No cancel check: this clean-up runs after a cancel too.
    const PendingTempFiles paths = pending;
    for (const std::string& path : paths) {
        if (!DeleteRemoteTempFile(path)) {
            Report(kUploadMessageInfo, "Unable to remove all temporary files.");
            return false;
        }
        pending.erase(path);
    }
    Report(kUploadMessageInfo, "Removing temporary files completed.");
    return true;
}

void CFtpUploadClient::AnnounceRemoval(const char* format, const PendingTempFiles& pending)
{
    if (pending.empty())
        return;
    Report(kUploadMessageInfo, FormatString(format, static_cast<int>(pending.size())));
    Report(kUploadMessageInfo, "Removing temporary files...");
}

bool CFtpUploadClient::DeleteRemoteTempFile(const std::string& path)
{
    if (path.empty()) {
        SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
        return false;
    }
    // A file that is no longer there counts as deleted.
    return DeleteRemoteFile(path) != kFtpCallFailed || GetLibraryError() == kFtpErrorNoSuchFile;
}

void CFtpUploadClient::Report(int kind, const std::string& text)
{
    if (m_messageCallback != nullptr)
        m_messageCallback(kind, text, m_messageContext);
}

std::string CFtpUploadClient::FormatServerError(const char* format, int code)
{
    std::string reply;
    (void)GetServerReply(reply);
    std::string text = FormatString(format, reply.c_str());
    if (code != kNoErrorCode && IsNotCancelled()) {
        std::string description;
        if (GetErrorDescription(code, description) > 0)
            text += "Additional error info: " + description;
    }
    return text;
}

bool CFtpUploadClient::IsNotCancelled()
{
    // Once the user has stopped the upload it stays stopped, whatever the callback says later.
    if (!m_cancelled && m_cancelCallback != nullptr && m_cancelCallback(m_cancelContext) != 0)
        m_cancelled = true;
    return !m_cancelled;
}
