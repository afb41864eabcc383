/*
 * Turns each step of an FTP upload into a guarded call on an owned session object, giving 0 or -1
 * where the session gives true or false. Most commands first pass through one readiness check,
 * which sets the thread's error when no connection is up. A folder listing is fetched whole into
 * memory, then read entry by entry through a cursor without further use of the session. Connect
 * must come first; it replaces the session and drops any listing, while Disconnect keeps the
 * session object so that its reply can still be read.
 */
#include "Publishing/Upload/FtpClient.h"

#include "Platform/FtpErrors.h"
#include "Platform/FtpSession.h"

namespace {

// Sets no error code itself: the reason for a failure is whatever the session call left for the
// thread.
int Result(bool succeeded)
{
    return succeeded ? 0 : kFtpCallFailed;
}

int FailWith(int code)
{
    SetFtpLastError(code);
    return kFtpCallFailed;
}

// The longest prefix of at most `limit` bytes that does not end inside a UTF-8 character.
size_t Utf8PrefixLength(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    // text[limit] exists here because the text is longer than the limit. With limit 2047, if byte
    // 2047 continues a character that starts at 2046, the loop steps back once and 2046 bytes are
    // kept.
    size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

}  // namespace

// Defined here, as the destructor is, because the header only declares CFtpSession and unique_ptr
// needs the full type to delete it.
CFtpClient::CFtpClient() = default;

CFtpClient::~CFtpClient() = default;

// The pointer stays owned by the client and is valid only until the next Connect replaces the
// session.
CFtpSession* CFtpClient::ReadySession()
{
    if (!m_session || !m_session->IsConnected()) {
        SetFtpLastError(kFtpErrorNotConnected);
        return nullptr;
    }
    return m_session.get();
}

bool CFtpClient::Connect(int proxyCode, const std::string& proxyHost, int proxyPort,
                         const std::string& proxyUser, const std::string& proxyPassword,
                         const std::string& host, int port, int timeout)
{
    m_listingOpen = false;
    m_listing.clear();
    // Replaced before the proxy code is checked, so even a refused code ends the old session and
    // its last reply.
    m_session = std::make_unique<CFtpSession>();
    if (proxyCode < 0 || proxyCode > 4) {
        SetFtpLastError(kFtpErrorInvalidArgument);
        return false;
    }
    FtpConnectSettings settings;
    settings.proxyStyle = static_cast<FtpProxyStyle>(proxyCode);
    settings.proxyHost = proxyHost;
    settings.proxyPort = proxyPort;
    settings.proxyUser = proxyUser;
    settings.proxyPassword = proxyPassword;
    settings.host = host;
    settings.port = port;
    settings.timeoutSeconds = timeout;
    return m_session->Connect(settings);
}

int CFtpClient::Login(std::string_view user, std::string_view password, std::string_view third)
{
    CFtpSession* session = ReadySession();
    return session != nullptr ? Result(session->Login(user, password, third)) : kFtpCallFailed;
}

int CFtpClient::Disconnect()
{
    m_listingOpen = false;
    m_listing.clear();
    if (!m_session)
        return FailWith(kFtpErrorNotConnected);
    // The session stays, so that its last reply can still be reported.
    return Result(m_session->Quit());
}

int CFtpClient::SetOption(int /*value*/)
{
    return ReadySession() != nullptr ? 0 : kFtpCallFailed;
}

int CFtpClient::GetRemoteFolder(std::string& folder)
{
    CFtpSession* session = ReadySession();
    std::string current;
    if (session == nullptr || !session->GetCurrentFolder(&current))
        return kFtpCallFailed;
    // A cut folder would send the files somewhere else, so a folder that does not fit fails.
    if (current.size() > kFtpRemoteFolderMaxLength)
        return FailWith(kFtpErrorNameTooLong);
    // Assigned only on success, so a failed call leaves the caller's text as it was.
    folder = current;
    return 0;
}

int CFtpClient::ChangeFolder(std::string_view folder)
{
    CFtpSession* session = ReadySession();
    return session != nullptr ? Result(session->ChangeFolder(folder)) : kFtpCallFailed;
}

int CFtpClient::MakeFolder(std::string_view folder)
{
    CFtpSession* session = ReadySession();
    return session != nullptr ? Result(session->MakeFolder(folder)) : kFtpCallFailed;
}

int CFtpClient::OpenRemoteFile(std::string_view remoteName, int mode)
{
    CFtpSession* session = ReadySession();
    if (session == nullptr)
        return kFtpCallFailed;
    if (mode != kFtpOpenForWriting)
        return FailWith(kFtpErrorInvalidArgument);
    return Result(session->OpenUpload(remoteName));
}

int CFtpClient::WriteRemoteFile(const void* data, int length)
{
    // Only a client that never called Connect is refused here; a lost connection is left for the
    // session to report.
    if (!m_session)
        return FailWith(kFtpErrorNoTransferOpen);
    // A negative length would become a huge size_t in the cast below.
    if (length < 0)
        return FailWith(kFtpErrorInvalidArgument);
    return Result(m_session->WriteUpload(data, static_cast<size_t>(length)));
}

int CFtpClient::CloseRemoteFile()
{
    if (!m_session)
        return FailWith(kFtpErrorNoTransferOpen);
    return Result(m_session->CloseUpload());
}

int CFtpClient::DeleteRemoteFile(std::string_view remoteName)
{
    CFtpSession* session = ReadySession();
    return session != nullptr ? Result(session->DeleteFile(remoteName)) : kFtpCallFailed;
}

int CFtpClient::RenameRemoteFile(std::string_view oldName, std::string_view newName)
{
    CFtpSession* session = ReadySession();
    return session != nullptr ? Result(session->Rename(oldName, newName)) : kFtpCallFailed;
}

int CFtpClient::SetTransferType(int type)
{
    CFtpSession* session = ReadySession();
    if (session == nullptr)
        return kFtpCallFailed;
    if (type != kFtpTransferText && type != kFtpTransferBinary)
        return FailWith(kFtpErrorInvalidArgument);
    return Result(session->SetTransferType(type == kFtpTransferBinary ? FtpTransferType::Image
                                                                      : FtpTransferType::Ascii));
}

int CFtpClient::OpenFolderList(std::string_view folder)
{
    // The old listing goes first, so after a failure reads report that no listing is open instead
    // of returning stale entries.
    m_listingOpen = false;
    m_listing.clear();
    CFtpSession* session = ReadySession();
    if (session == nullptr || !session->ListFolder(folder, &m_listing))
        return kFtpCallFailed;
    // Kept apart from the vector because an empty folder is an open listing whose first read
    // reports the end.
    m_listingOpen = true;
    m_nextEntry = 0;
    return 0;
}

int CFtpClient::ReadEntry(size_t index, FtpDirEntry* entry)
{
    if (entry == nullptr) {
        SetFtpLastError(kFtpErrorInvalidArgument);
        return 0;
    }
    if (!m_listingOpen) {
        SetFtpLastError(kFtpErrorNoListingOpen);
        return 0;
    }
    if (index >= m_listing.size()) {
        SetFtpLastError(kFtpErrorEndOfListing);
        return 0;
    }
    entry->name = m_listing[index];
    // Moves only after a successful read, so reading again at the end reports the end again, and
    // reading entry 0 restarts the walk.
    m_nextEntry = index + 1;
    return 1;
}

int CFtpClient::ReadFirstEntry(FtpDirEntry* entry)
{
    return ReadEntry(0, entry);
}

int CFtpClient::ReadNextEntry(FtpDirEntry* entry)
{
    return ReadEntry(m_nextEntry, entry);
}

int CFtpClient::CloseFolderList()
{
    if (!m_listingOpen)
        return FailWith(kFtpErrorNoListingOpen);
    m_listingOpen = false;
    m_listing.clear();
    return 0;
}

int CFtpClient::GetServerReply(std::string& text) const
{
    if (!m_session) {
        text.clear();
        return 0;
    }
    const std::string& reply = m_session->GetLastReply();
    text = reply.substr(0, Utf8PrefixLength(reply, kFtpServerReplyMaxLength));
    return static_cast<int>(text.size());
}

// The code belongs to the thread, not to this client, so read it before another FTP call can
// overwrite it.
int CFtpClient::GetLibraryError()
{
    return GetFtpLastError();
}

void CFtpClient::SetLibraryError(int code)
{
    SetFtpLastError(code);
}

int CFtpClient::GetErrorDescription(int code, std::string& text)
{
    text = GetFtpErrorDescription(code);
    return static_cast<int>(text.size());
}
