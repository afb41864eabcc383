/*
 * Speaks the client side of FTP over one control connection, with a fresh passive data connection
 * for each upload or listing. Public methods check the session's state and their texts, then send
 * a command through Send and read its answer with ReadReply or ReadFinalReply, which leave it in
 * lastReply and lastReplyCode for the caller to judge. The calls run in order: Connect, Login,
 * then folder and file commands, then Quit. Each command's replies must be read in full before the
 * next command goes out; where that can't be kept up, Break closes both connections, and a new
 * Connect has to follow.
 */
#include "Platform/FtpSession.h"

#include <algorithm>
#include <arpa/inet.h>
#include <climits>
#include <netinet/in.h>

#include "Platform/FtpErrors.h"
#include "Platform/FtpSessionPriv.h"
#include "Platform/FtpSocket.h"

namespace {

constexpr int kDefaultTimeoutSeconds = 15;
// A reply longer than this is not an FTP server talking; the connection is given up.
constexpr size_t kMaxReplyLength = 64 * 1024;
constexpr size_t kReceiveChunk = 16 * 1024;

// Returns false in every case, so that a check can be written as "condition || Fail(code)" and
// leave its code on the way out.
bool Fail(int code)
{
    SetFtpLastError(code);
    return false;
}

bool IsValidPort(int port)
{
    return port > 0 && port <= 65535;
}

int ReplyClass(int code)
{
    // Integer division leaves the first digit: 150 gives 1 (a further reply follows), 226 gives 2
    // (done), 331 gives 3 (the next step is awaited), 550 gives 5 (refused for good).
    return code / 100;
}

bool HasUnsafeText(std::initializer_list<std::string_view> texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [](std::string_view text) { return HasUnsafeFtpText(text); });
}

void SetAddressPort(sockaddr_storage* address, int port)
{
    // The port lies in a different structure for each address family and is stored in network byte
    // order; any family but IPv6 is treated as IPv4.
    if (address->ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(address)->sin6_port = htons(static_cast<uint16_t>(port));
    else
        reinterpret_cast<sockaddr_in*>(address)->sin_port = htons(static_cast<uint16_t>(port));
}

}  // namespace

// The state of one session and the steps shared by the public methods. Connect resets it, so one
// object can serve several connections in turn.
struct CFtpSession::Impl {
    CFtpSocket control;
    CFtpSocket data;
    // The limit for a single wait on a socket, not for a whole command or transfer.
    int timeoutMs = kDefaultTimeoutSeconds * 1000;
    FtpProxyStyle proxyStyle = FtpProxyStyle::None;
    // The server's own name and port, kept even when the connection goes to a proxy, because Login
    // needs them for the user@host form.
    std::string host;
    int port = 21;

    // Set when the control connection can no longer be trusted to be in step with the server.
    bool broken = false;
    // Bytes read from the control connection but not yet taken as lines; one read may bring
    // several lines or part of one.
    std::string received;
    std::string lastReply;
    int lastReplyCode = 0;

    // True from the server's go-ahead for STOR until the upload is ended; meanwhile the server
    // still owes a final reply, so CheckReady refuses other commands.
    bool uploadOpen = false;
    // Mirrors the type in force on the server. FTP starts every connection in ASCII, so this does
    // too.
    FtpTransferType transferType = FtpTransferType::Ascii;
    bool lastByteWasCr = false;

    // Set after a 5xx answer to EPSV, so that later data connections go straight to PASV.
    bool epsvRefused = false;
    int mlstOffered = -1;  // -1 until FEAT was asked

    bool Usable() const { return control.IsOpen() && !broken; }
    void Break();
    bool CheckReady();
    bool CheckPathCommand(std::string_view path);

    bool ReadLine(std::string* line);
    bool ReadReply();
    bool ReadFinalReply();
    bool Send(std::string_view line);
    bool Command(std::string_view line);
    bool Expect(std::string_view line, int replyClass, int failureCode);

    bool ProxyLogin(const FtpConnectSettings& settings);
    bool OpenDataConnection();
    bool OpenEpsvConnection(bool* refused);
    bool OpenPasvConnection();
    bool ConnectDataToServer(int dataPort);
    bool AskFeatures();
    bool List(std::string_view folder, std::vector<std::string>* names);
    bool FailRefusedFileCommand(std::string_view path);
    bool ConfirmAbsent(std::string_view path);
};

// Gives the session up: with the control connection closed, Usable is false until the next
// Connect. The last reply is kept for messages, and the last error is left to the caller.
void CFtpSession::Impl::Break()
{
    broken = true;
    uploadOpen = false;
    data.Close();
    control.Close();
}

bool CFtpSession::Impl::CheckReady()
{
    if (!Usable())
        return Fail(kFtpErrorNotConnected);
    if (uploadOpen)
        return Fail(kFtpErrorTransferOpen);
    return true;
}

// A command on a path: the session must be ready and the path neither empty nor unsafe.
bool CFtpSession::Impl::CheckPathCommand(std::string_view path)
{
    if (!CheckReady())
        return false;
    if (path.empty())
        return Fail(kFtpErrorInvalidArgument);
    return !HasUnsafeFtpText(path) || Fail(kFtpErrorUnsafeText);
}

bool CFtpSession::Impl::ReadLine(std::string* line)
{
    for (;;) {
        const size_t end = received.find('\n');
        if (end != std::string::npos) {
            // Takes one line out of the buffer and leaves the rest for the next call. The line end
            // may be CR LF or a bare LF.
            line->assign(received, 0, end);
            received.erase(0, end + 1);
            if (!line->empty() && line->back() == '\r')
                line->pop_back();
            return true;
        }
        // Tested only while no line end is in sight. At 65536 bytes one more read is still
        // allowed, so the buffer stops growing at 65536 + 4096 = 69632 bytes.
        if (received.size() > kMaxReplyLength) {
            Break();
            return Fail(kFtpErrorBadReply);
        }
        char chunk[4096];
        const long count = control.Receive(chunk, sizeof(chunk), timeoutMs);
        if (count <= 0) {
            // A count of 0 means that the server closed the connection. For a negative count no
            // code is set here, so the current one stands.
            if (count == 0)
                SetFtpLastError(kFtpErrorConnectionClosed);
            Break();
            return false;
        }
        received.append(chunk, static_cast<size_t>(count));
    }
}

bool CFtpSession::Impl::ReadReply()
{
    CFtpReplyParser parser;
    std::string line;
    for (;;) {
        if (!ReadLine(&line))
            return false;
        const CFtpReplyParser::Status status = parser.AddLine(line);
        // The limit on the joined text also stops a multi-line reply that never ends, although
        // each of its lines is short.
        if (status == CFtpReplyParser::Status::Malformed || parser.GetText().size() > kMaxReplyLength) {
            Break();
            return Fail(kFtpErrorBadReply);
        }
        if (status == CFtpReplyParser::Status::Complete)
            break;
    }
    // Stored only once the reply is complete, so a failed read leaves the reply before it in
    // place. After a 421 the result is still true: the caller sees the code as a refusal, and the
    // next command fails as not connected.
    lastReply = parser.GetText();
    lastReplyCode = parser.GetCode();
    // 421: the server is closing the control connection.
    if (lastReplyCode == 421)
        Break();
    return true;
}

bool CFtpSession::Impl::ReadFinalReply()
{
    // Skips preliminary replies: a greeting of 120 followed by 220 ends with 220.
    do {
        if (!ReadReply())
            return false;
    } while (ReplyClass(lastReplyCode) == 1);
    return true;
}

bool CFtpSession::Impl::Send(std::string_view line)
{
    if (!Usable())
        return Fail(kFtpErrorNotConnected);
    // A line break inside the text would reach the server as a second command, whose extra reply
    // would be taken for the answer to a later one. Nothing has been sent yet, so the session
    // stays usable.
    if (HasUnsafeFtpText(line))
        return Fail(kFtpErrorUnsafeText);
    std::string text(line);
    text += "\r\n";
    if (!control.SendAll(text.data(), text.size(), timeoutMs)) {
        // Part of the line may have gone out already, so the command can't be repeated on this
        // connection.
        Break();
        return false;
    }
    return true;
}

// True means that a final reply arrived, not that the server agreed; callers look at
// lastReplyCode.
bool CFtpSession::Impl::Command(std::string_view line)
{
    return Send(line) && ReadFinalReply();
}

bool CFtpSession::Impl::Expect(std::string_view line, int replyClass, int failureCode)
{
    if (!Command(line))
        return false;
    return ReplyClass(lastReplyCode) == replyClass || Fail(failureCode);
}

bool CFtpSession::Impl::ProxyLogin(const FtpConnectSettings& settings)
{
    if (!Command("USER " + settings.proxyUser))
        return false;
    // A proxy that answers USER with 230 wants no password, and PASS is skipped.
    if (lastReplyCode == 331 && !Command("PASS " + settings.proxyPassword))
        return false;
    if (ReplyClass(lastReplyCode) != 2)
        return Fail(kFtpErrorProxyRefused);
    // The Login style ends here: its server is named later, in the USER command that
    // CFtpSession::Login sends.
    if (settings.proxyStyle == FtpProxyStyle::Open || settings.proxyStyle == FtpProxyStyle::Site) {
        const char* verb = settings.proxyStyle == FtpProxyStyle::Open ? "OPEN" : "SITE";
        return Expect(FormatProxyHostCommand(verb, settings.host, settings.port), 2,
                      kFtpErrorProxyRefused);
    }
    return true;
}

bool CFtpSession::Impl::OpenEpsvConnection(bool* refused)
{
    *refused = false;
    if (!Command("EPSV"))
        return false;
    // Only an answer other than 229 counts as a refusal that PASV may make up for. A lost
    // connection leaves the flag false, so OpenDataConnection stops there.
    if (lastReplyCode != 229) {
        *refused = true;
        return false;
    }
    int dataPort = 0;
    if (!ParseEpsvReply(lastReply, &dataPort))
        return Fail(kFtpErrorBadReply);
    return ConnectDataToServer(dataPort);
}

bool CFtpSession::Impl::OpenPasvConnection()
{
    if (!Command("PASV"))
        return false;
    if (lastReplyCode != 227)
        return Fail(kFtpErrorDataConnection);
    // The advertised address is not used: behind NAT it is a private one, and a hostile
    // server could aim the data connection at any host with it.
    std::string advertisedHost;
    int dataPort = 0;
    if (!ParsePasvReply(lastReply, &advertisedHost, &dataPort))
        return Fail(kFtpErrorBadReply);
    return ConnectDataToServer(dataPort);
}

bool CFtpSession::Impl::ConnectDataToServer(int dataPort)
{
    // The data port is on the host that the control connection reached.
    sockaddr_storage address{};
    socklen_t length = 0;
    if (!control.GetPeerAddress(&address, &length))
        return Fail(kFtpErrorDataConnection);
    // Keeps the peer's address and family and replaces just the port, so the length stays right.
    SetAddressPort(&address, dataPort);
    if (!data.ConnectAddress(reinterpret_cast<const sockaddr*>(&address), length, timeoutMs))
        return Fail(kFtpErrorDataConnection);
    return true;
}

bool CFtpSession::Impl::OpenDataConnection()
{
    data.Close();
    if (!epsvRefused) {
        bool refused = false;
        if (OpenEpsvConnection(&refused))
            return true;
        // For example, a 500 to EPSV is remembered and a 425 is not; both go on to PASV this time.
        if (!refused)
            return false;
        // A server without EPSV says so for good; a passing refusal is asked again next time.
        epsvRefused = ReplyClass(lastReplyCode) == 5;
    }
    return OpenPasvConnection();
}

bool CFtpSession::Impl::AskFeatures()
{
    if (mlstOffered >= 0)
        return true;
    if (!Command("FEAT"))
        return false;
    // Asked once per connection. Any answer but a 211 that lists the feature, a refusal included,
    // settles on NLST; if the connection fails, the value stays -1.
    mlstOffered = lastReplyCode == 211 && FeatOffersMlst(lastReply) ? 1 : 0;
    return true;
}

bool CFtpSession::Impl::List(std::string_view folder, std::vector<std::string>* names)
{
    // FEAT comes first because its answer picks the listing command. The passive connection must
    // stand before that command is sent, since the server sends the names over it.
    if (!AskFeatures() || !OpenDataConnection())
        return false;
    std::string command = mlstOffered == 1 ? "MLSD" : "NLST";
    if (!folder.empty()) {
        command += ' ';
        command += folder;
    }
    // ReadReply, not ReadFinalReply: the final reply comes after the data, and waiting for it here
    // would leave the data unread.
    if (!Send(command) || !ReadReply())
        return false;
    if (ReplyClass(lastReplyCode) != 1) {
        data.Close();
        return Fail(kFtpErrorCommandRefused);
    }
    std::string listing;
    char chunk[kReceiveChunk];
    for (;;) {
        const long count = data.Receive(chunk, sizeof(chunk), timeoutMs);
        if (count == 0)
            break;
        if (count < 0) {
            // The final reply is still owed; without it the replies would run out of step.
            Break();
            return false;
        }
        listing.append(chunk, static_cast<size_t>(count));
    }
    data.Close();
    // The names are handed over only after a 2xx reply; any other may mean that the listing was
    // cut short, and the caller's vector is then left untouched.
    if (!ReadFinalReply())
        return false;
    if (ReplyClass(lastReplyCode) != 2)
        return Fail(kFtpErrorCommandRefused);
    *names = ParseListing(listing, mlstOffered == 1);
    return true;
}

// True only when a complete listing lacks the exact name. False also covers a path without a name
// and a listing that failed, so doubt never counts as absence.
bool CFtpSession::Impl::ConfirmAbsent(std::string_view path)
{
    std::string folder;
    std::string name;
    SplitRemotePath(path, &folder, &name);
    if (name.empty())
        return false;
    std::vector<std::string> names;
    if (!List(folder, &names))
        return false;
    return std::find(names.begin(), names.end(), name) == names.end();
}

bool CFtpSession::Impl::FailRefusedFileCommand(std::string_view path)
{
    // Servers give 550 for a missing file and for refused permissions alike, so only a
    // listing of the folder tells them apart. The refusal stays the reply to report.
    if (ReplyClass(lastReplyCode) != 5)
        return Fail(kFtpErrorCommandRefused);
    // The listing sends commands of its own, whose replies overwrite these two. The Fail at the
    // end likewise replaces any error code the listing left.
    const std::string refusal = lastReply;
    const int refusalCode = lastReplyCode;
    const bool absent = ConfirmAbsent(path);
    lastReply = refusal;
    lastReplyCode = refusalCode;
    return Fail(absent ? kFtpErrorNoSuchFile : kFtpErrorCommandRefused);
}

CFtpSession::CFtpSession() : m_impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, as unique_ptr needs that to delete it. No QUIT is sent;
// Quit does that.
CFtpSession::~CFtpSession() = default;

bool CFtpSession::Connect(const FtpConnectSettings& settings)
{
    Impl& s = *m_impl;
    if (s.control.IsOpen())
        return Fail(kFtpErrorInvalidArgument);
    const int style = static_cast<int>(settings.proxyStyle);
    const bool viaProxy = settings.proxyStyle != FtpProxyStyle::None;
    // The range check catches numbers cast to the enum that match none of its styles.
    if (style < 0 || style > 4 || settings.host.empty() || !IsValidPort(settings.port) ||
        (viaProxy && (settings.proxyHost.empty() || !IsValidPort(settings.proxyPort))))
        return Fail(kFtpErrorInvalidArgument);
    if (HasUnsafeText({settings.host, settings.proxyHost, settings.proxyUser, settings.proxyPassword}))
        return Fail(kFtpErrorUnsafeText);

    const int seconds = settings.timeoutSeconds > 0 ? settings.timeoutSeconds : kDefaultTimeoutSeconds;
    // Avoids an overflow: from 2147483 seconds on, the product is replaced by INT_MAX
    // milliseconds.
    s.timeoutMs = seconds >= INT_MAX / 1000 ? INT_MAX : seconds * 1000;
    s.proxyStyle = settings.proxyStyle;
    s.host = settings.host;
    s.port = settings.port;
    // Whatever an earlier connection left must go: old bytes in the buffer would be read as the
    // greeting, and the new server may differ in EPSV and MLSD.
    s.broken = false;
    s.uploadOpen = false;
    s.transferType = FtpTransferType::Ascii;
    s.epsvRefused = false;
    s.mlstOffered = -1;
    s.received.clear();
    s.lastReply.clear();
    s.lastReplyCode = 0;

    const std::string& target = viaProxy ? settings.proxyHost : settings.host;
    const int targetPort = viaProxy ? settings.proxyPort : settings.port;
    if (!s.control.ConnectHost(target, targetPort, s.timeoutMs))
        return false;
    bool connected = s.ReadFinalReply() && (ReplyClass(s.lastReplyCode) == 2 || Fail(kFtpErrorConnectFailed));
    const bool proxyLogsIn = settings.proxyStyle == FtpProxyStyle::Login ||
                             settings.proxyStyle == FtpProxyStyle::Open ||
                             settings.proxyStyle == FtpProxyStyle::Site;
    if (connected && proxyLogsIn)
        connected = s.ProxyLogin(settings);
    // Closed so that Connect can be tried again, as it refuses to run while the control connection
    // is open.
    if (!connected)
        s.control.Close();
    return connected;
}

bool CFtpSession::Login(std::string_view user, std::string_view password, std::string_view account)
{
    Impl& s = *m_impl;
    if (!s.CheckReady())
        return false;
    if (HasUnsafeText({user, password, account}))
        return Fail(kFtpErrorUnsafeText);
    const bool userAtHost = s.proxyStyle == FtpProxyStyle::User || s.proxyStyle == FtpProxyStyle::Login;
    const std::string userCommand =
        userAtHost ? FormatProxyUserCommand(user, s.host, s.port) : "USER " + std::string(user);
    if (!s.Command(userCommand))
        return false;
    // The server's code picks each next step: 331 asks for PASS, 332 for ACCT, and 230 at any
    // point skips the rest. A 332 with no account given stays in class 3 and ends as a refused
    // log-in.
    if (s.lastReplyCode == 331 && !s.Command("PASS " + std::string(password)))
        return false;
    if (s.lastReplyCode == 332 && !account.empty() && !s.Command("ACCT " + std::string(account)))
        return false;
    return ReplyClass(s.lastReplyCode) == 2 || Fail(kFtpErrorLoginRefused);
}

bool CFtpSession::Quit()
{
    Impl& s = *m_impl;
    if (!s.Usable()) {
        s.Break();
        return Fail(kFtpErrorNotConnected);
    }
    // The reply owed for the upload is read first, or it would pass for the answer to QUIT. Its
    // code is not looked at; CloseUpload is the call that tells whether the file was stored.
    if (s.uploadOpen) {
        s.uploadOpen = false;
        s.data.Close();
        if (!s.ReadFinalReply()) {
            s.Break();
            return false;
        }
    }
    const bool answered = s.Command("QUIT") && (ReplyClass(s.lastReplyCode) == 2 || Fail(kFtpErrorCommandRefused));
    s.Break();
    return answered;
}

bool CFtpSession::IsConnected() const
{
    // Looks at local state only; a connection the server has dropped shows up at the next send or
    // read.
    return m_impl->Usable();
}

bool CFtpSession::GetCurrentFolder(std::string* folder)
{
    Impl& s = *m_impl;
    if (!s.CheckReady() || !s.Expect("PWD", 2, kFtpErrorCommandRefused))
        return false;
    // The reply was read whole, so an unreadable folder name fails this call but leaves the
    // session usable.
    return ParsePwdReply(s.lastReply, folder) || Fail(kFtpErrorBadReply);
}

bool CFtpSession::ChangeFolder(std::string_view folder)
{
    Impl& s = *m_impl;
    return s.CheckPathCommand(folder) && s.Expect("CWD " + std::string(folder), 2, kFtpErrorCommandRefused);
}

bool CFtpSession::MakeFolder(std::string_view folder)
{
    Impl& s = *m_impl;
    return s.CheckPathCommand(folder) && s.Expect("MKD " + std::string(folder), 2, kFtpErrorCommandRefused);
}

bool CFtpSession::SetTransferType(FtpTransferType type)
{
    Impl& s = *m_impl;
    if (!s.CheckReady() ||
        !s.Expect(type == FtpTransferType::Image ? "TYPE I" : "TYPE A", 2, kFtpErrorCommandRefused))
        return false;
    // Changed only after the server agrees, so that WriteUpload converts line ends exactly when
    // the server expects text.
    s.transferType = type;
    return true;
}

bool CFtpSession::OpenUpload(std::string_view remotePath)
{
    Impl& s = *m_impl;
    if (!s.CheckPathCommand(remotePath) || !s.OpenDataConnection())
        return false;
    // The 1xx reply is the go-ahead for the data; the final one is left for CloseUpload or Quit to
    // read.
    if (!s.Send("STOR " + std::string(remotePath)) || !s.ReadReply())
        return false;
    if (ReplyClass(s.lastReplyCode) != 1) {
        s.data.Close();
        return Fail(kFtpErrorCommandRefused);
    }
    s.uploadOpen = true;
    s.lastByteWasCr = false;
    return true;
}

bool CFtpSession::WriteUpload(const void* data, size_t length)
{
    Impl& s = *m_impl;
    if (!s.uploadOpen)
        return Fail(kFtpErrorNoTransferOpen);
    if (length == 0)
        return true;
    if (data == nullptr)
        return Fail(kFtpErrorInvalidArgument);
    // A failed send, here or below, leaves the upload open, so CloseUpload or Quit must still
    // follow.
    if (s.transferType == FtpTransferType::Image)
        return s.data.SendAll(data, length, s.timeoutMs);
    // The flag carries over from chunk to chunk, so that a CR LF pair split between two of them
    // can be taken as one line end.
    const std::string text =
        ToNetworkLineEnds(std::string_view(static_cast<const char*>(data), length), &s.lastByteWasCr);
    return s.data.SendAll(text.data(), text.size(), s.timeoutMs);
}

bool CFtpSession::CloseUpload()
{
    Impl& s = *m_impl;
    if (!s.uploadOpen)
        return Fail(kFtpErrorNoTransferOpen);
    // Cleared before the reply is read, so the upload is over even when the server refuses the
    // file.
    s.uploadOpen = false;
    // Closing the data connection marks the end of the file.
    s.data.Close();
    if (!s.ReadFinalReply())
        return false;
    return ReplyClass(s.lastReplyCode) == 2 || Fail(kFtpErrorCommandRefused);
}

bool CFtpSession::IsUploadOpen() const
{
    return m_impl->uploadOpen;
}

bool CFtpSession::DeleteFile(std::string_view remotePath)
{
    Impl& s = *m_impl;
    if (!s.CheckPathCommand(remotePath) || !s.Command("DELE " + std::string(remotePath)))
        return false;
    return ReplyClass(s.lastReplyCode) == 2 || s.FailRefusedFileCommand(remotePath);
}

bool CFtpSession::Rename(std::string_view oldPath, std::string_view newPath)
{
    Impl& s = *m_impl;
    // Both names are checked before RNFR, so that no rename is left half asked.
    if (!s.CheckPathCommand(oldPath) || !s.CheckPathCommand(newPath) ||
        !s.Command("RNFR " + std::string(oldPath)))
        return false;
    // 350 means that the old name is accepted and RNTO is awaited. Absence is checked for the old
    // name alone; a refused RNTO is reported as a refused command.
    if (s.lastReplyCode != 350)
        return s.FailRefusedFileCommand(oldPath);
    return s.Expect("RNTO " + std::string(newPath), 2, kFtpErrorCommandRefused);
}

bool CFtpSession::ListFolder(std::string_view folder, std::vector<std::string>* names)
{
    Impl& s = *m_impl;
    if (!s.CheckReady())
        return false;
    // CheckPathCommand is not used here because it refuses an empty path, which this call allows.
    if (HasUnsafeFtpText(folder))
        return Fail(kFtpErrorUnsafeText);
    return s.List(folder, names);
}

const std::string& CFtpSession::GetLastReply() const
{
    // A reference to the session's own string: its text changes with the next reply, so copy it to
    // keep it.
    return m_impl->lastReply;
}

int CFtpSession::GetLastReplyCode() const
{
    // 0 until the first reply, and again when Connect starts anew.
    return m_impl->lastReplyCode;
}
