/*
 * Runs the FTP session against a test server and compares three views of each step: the call's
 * result, the last error and reply, and the files found in the server's local folder. A session
 * connects and logs in before other commands, and an upload is opened, written and closed before
 * the next command may run. The tests cover both transfer types, listing and passive-mode
 * variants, refusals, text that must not be sent, IPv6 and lost connections. Helpers keep the
 * login and upload sequences in one place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "Platform/FtpErrors.h"
#include "Platform/FtpSession.h"
#include "Support/FtpTestServer.h"
#include "Support/TestFiles.h"

namespace {

bool LocalExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// Listings come in the server's own order, so they are sorted before comparing. The list is taken
// by value and the caller's stays as it was.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// A session logged in to the server, or a test failure.
std::unique_ptr<CFtpSession> LogIn(const FtpTestServer& server, int timeoutSeconds = 15)
{
    auto session = std::make_unique<CFtpSession>();
    FtpConnectSettings settings;
    settings.host = server.Host();
    settings.port = server.Port();
    settings.timeoutSeconds = timeoutSeconds;
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns nothing.
    // The session is therefore returned even when the login failed.
    EXPECT_TRUE(session->Connect(settings)) << GetFtpLastError() << "\n" << server.Log();
    EXPECT_TRUE(session->Login(server.User(), server.Password())) << session->GetLastReply();
    return session;
}

// Sends one file and returns true only if opening, each write and closing succeeded. After a
// failed write the remaining chunks are skipped.
bool Upload(CFtpSession& session, const std::string& remotePath, const std::vector<std::string>& chunks)
{
    if (!session.OpenUpload(remotePath))
        return false;
    bool written = true;
    for (const std::string& chunk : chunks)
        written = written && session.WriteUpload(chunk.data(), chunk.size());
    // CloseUpload stands on the left so that it runs even after a failed write. The other way
    // round the upload would stay open, and later commands on the session would be refused with
    // kFtpErrorTransferOpen.
    return session.CloseUpload() && written;
}

// Bytes of every value, many times over, so that a transfer crosses many buffers.
std::string AllByteValues(size_t length)
{
    std::string bytes(length, '\0');
    // Since 7 is odd, each full block of 256 bytes holds every value once, and i / 256 shifts the
    // next block by one: byte 0 is 0, byte 1 is 7, byte 256 is 1. Lost or swapped blocks therefore
    // show up in the comparison.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) % 256);
    return bytes;
}

// The last chunk may be shorter: 5000 bytes in chunks of 7 give 714 full ones and one of 2 bytes.
// Empty input gives no chunk at all, so such an upload is opened and closed without a write.
// `size` must be above zero, or the loop would not advance.
std::vector<std::string> SplitIntoChunks(const std::string& bytes, size_t size)
{
    std::vector<std::string> chunks;
    for (size_t pos = 0; pos < bytes.size(); pos += size)
        chunks.push_back(bytes.substr(pos, size));
    return chunks;
}

using FtpSessionTest = FtpServerTest;

TEST_F(FtpSessionTest, LogsInAndWalksFolders)
{
    auto session = LogIn(Server());
    std::string folder;
    ASSERT_TRUE(session->GetCurrentFolder(&folder));
    EXPECT_EQ(folder, "/");

    ASSERT_TRUE(session->MakeFolder("walk"));
    // The names that follow are relative, so the second folder is created inside the first one.
    ASSERT_TRUE(session->ChangeFolder("walk"));
    ASSERT_TRUE(session->MakeFolder("with blank"));
    ASSERT_TRUE(session->ChangeFolder("with blank"));
    ASSERT_TRUE(session->GetCurrentFolder(&folder));
    EXPECT_EQ(folder, "/walk/with blank");
    EXPECT_TRUE(LocalExists(Server().LocalPath("walk/with blank")));

    // The three checks after this belong together: the error says that the server refused, and the
    // reply gives the server's own code and wording.
    EXPECT_FALSE(session->ChangeFolder("/no/such/folder"));
    EXPECT_EQ(GetFtpLastError(), kFtpErrorCommandRefused);
    EXPECT_EQ(session->GetLastReplyCode(), 550);
    EXPECT_EQ(session->GetLastReply().substr(0, 4), "550 ");
    // A refused command leaves the session usable.
    ASSERT_TRUE(session->ChangeFolder("/"));
    EXPECT_TRUE(session->Quit());
    EXPECT_EQ(session->GetLastReplyCode(), 221);
    // Once the session has quit, a command fails on the client's side with its own error, while
    // the 221 of the farewell could still be read before.
    EXPECT_FALSE(session->GetCurrentFolder(&folder));
    EXPECT_EQ(GetFtpLastError(), kFtpErrorNotConnected);
}

TEST_F(FtpSessionTest, RefusedLoginKeepsTheServerReply)
{
    CFtpSession session;
    FtpConnectSettings settings;
    settings.host = Server().Host();
    settings.port = Server().Port();
    ASSERT_TRUE(session.Connect(settings));
    // The greeting counts as a reply, so its code can be read before a command has been sent.
    EXPECT_EQ(session.GetLastReplyCode(), 220);
    const std::string wrongPassword = "not-the-password";
    EXPECT_FALSE(session.Login(Server().User(), wrongPassword));
    EXPECT_EQ(GetFtpLastError(), kFtpErrorLoginRefused);
    EXPECT_EQ(session.GetLastReplyCode(), 530);
    // The reply text may end up in messages, so the password tried must not appear in it.
    EXPECT_EQ(session.GetLastReply().find(wrongPassword), std::string::npos);
    // The server lets a refused user try again on the same connection.
    EXPECT_TRUE(session.Login(Server().User(), Server().Password()));
}

TEST_F(FtpSessionTest, BinaryUploadStoresTheBytesUnchanged)
{
    auto session = LogIn(Server());
    ASSERT_TRUE(session->SetTransferType(FtpTransferType::Image));
    struct Case {
        const char* name;
        std::string bytes;
        size_t chunk;
    };
    // The second row mixes the three line-end forms that a text transfer would treat differently.
    // The large row takes 293 chunks, the last one holding 992 bytes.
    const Case cases[] = {
        {"empty", "", 1024},
        {"line ends stay as they are", "a\nb\r\nc\r", 1024},
        {"every byte value in 1024-byte chunks", AllByteValues(300000), 1024},
        {"odd chunks", AllByteValues(5000), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's index gives each case its own file, from "/binary-0.bin" on. The subtraction
        // works only because `c` is a reference into the array; a copy would have an unrelated
        // address.
        const std::string remote = std::string("/binary-") + std::to_string(&c - cases) + ".bin";
        ASSERT_TRUE(Upload(*session, remote, SplitIntoChunks(c.bytes, c.chunk))) << session->GetLastReply();
        // Closing the upload collects the server's final answer, so the last reply has to be a
        // success code from the 200 range, not the preliminary one that opened the transfer.
        EXPECT_EQ(session->GetLastReplyCode() / 100, 2);
        EXPECT_EQ(ReadFileBytes(Server().LocalPath(remote)), c.bytes);
    }
}

TEST_F(FtpSessionTest, TextUploadArrivesWithTheServersLineEnds)
{
    auto session = LogIn(Server());
    ASSERT_TRUE(session->SetTransferType(FtpTransferType::Ascii));
    // CR LF split between two chunks must not become two line ends.
    ASSERT_TRUE(Upload(*session, "text.htm", {"<p>one</p>\n<p>two</p>\r", "\n<p>three</p>\n", "\nend"}));
    // The blank line comes from the second chunk ending and the third one beginning with a line
    // feed. No line end is added after "end".
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("text.htm")), "<p>one</p>\n<p>two</p>\n<p>three</p>\n\nend");

    // Switching back to binary sends the next file unchanged.
    ASSERT_TRUE(session->SetTransferType(FtpTransferType::Image));
    ASSERT_TRUE(Upload(*session, "raw.htm", {"a\nb\n"}));
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("raw.htm")), "a\nb\n");
}

TEST(FtpSessionWireTest, TextUploadSendsCrLfOnTheWire)
{
    FtpTestServerOptions options;
    // With the conversion switched off the server stores text as it arrives, so the file shows
    // exactly what the session sent.
    options.convertTextLineEnds = false;
    FtpTestServer server(options);
    auto session = LogIn(server);
    ASSERT_TRUE(session->SetTransferType(FtpTransferType::Ascii));
    ASSERT_TRUE(Upload(*session, "/wire.htm", {"a\nb\r", "\nc\n"}));
    // The lone line feeds gained a carriage return, while the pair split between the chunks stayed
    // a single line end.
    EXPECT_EQ(ReadFileBytes(server.LocalPath("wire.htm")), "a\r\nb\r\nc\r\n");
    ASSERT_TRUE(session->SetTransferType(FtpTransferType::Image));
    ASSERT_TRUE(Upload(*session, "/wire.bin", {"a\nb\r", "\nc\n"}));
    // The same chunks in binary mode arrive joined and otherwise untouched.
    EXPECT_EQ(ReadFileBytes(server.LocalPath("wire.bin")), "a\nb\r\nc\n");
}

// The new name contains a blank, so both commands have to pass the rest of the line as one name.
// The local folder is checked as well, because a positive reply alone would not show that the file
// moved or went away.
TEST_F(FtpSessionTest, RenamesAndDeletesFiles)
{
    auto session = LogIn(Server());
    ASSERT_TRUE(session->MakeFolder("/moves"));
    ASSERT_TRUE(Upload(*session, "/moves/kx10.tmp", {"new"}));
    ASSERT_TRUE(session->Rename("/moves/kx10.tmp", "/moves/page one.htm"));
    EXPECT_FALSE(LocalExists(Server().LocalPath("moves/kx10.tmp")));
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("moves/page one.htm")), "new");

    ASSERT_TRUE(session->DeleteFile("/moves/page one.htm"));
    EXPECT_FALSE(LocalExists(Server().LocalPath("moves/page one.htm")));
}

// A 550 does not tell why a command was refused, so the session lists the folder concerned and
// reports kFtpErrorNoSuchFile only if the name is absent there. Deleting "/confirm" stays a plain
// refusal, because the root's listing does contain that name.
TEST_F(FtpSessionTest, MissingFilesAreConfirmedByAListing)
{
    auto session = LogIn(Server());
    ASSERT_TRUE(session->MakeFolder("/confirm"));
    // Gives the folder an entry, so that absence is decided by comparing names and not by an empty
    // listing.
    ASSERT_TRUE(Upload(*session, "/confirm/other.htm", {"x"}));

    struct Case {
        const char* name;
        bool rename;
        const char* path;
        int error;
    };
    const Case cases[] = {
        {"delete of a missing file", false, "/confirm/kx11.tmp", kFtpErrorNoSuchFile},
        {"rename of a missing file", true, "/confirm/kx11.tmp", kFtpErrorNoSuchFile},
        {"relative path", false, "confirm/kx11.tmp", kFtpErrorNoSuchFile},
        // Without a folder to list, absence cannot be confirmed.
        {"missing folder", false, "/no-folder/kx11.tmp", kFtpErrorCommandRefused},
        {"delete of a folder", false, "/confirm", kFtpErrorCommandRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rename target is the same in each rename row and never comes into being, since the
        // source does not exist.
        const bool done = c.rename ? session->Rename(c.path, "/confirm/x.htm") : session->DeleteFile(c.path);
        EXPECT_FALSE(done);
        EXPECT_EQ(GetFtpLastError(), c.error);
        // The reply to report is the refusal, not the listing that followed it.
        EXPECT_EQ(session->GetLastReplyCode(), 550);
        EXPECT_TRUE(session->IsConnected());
    }
}

TEST(FtpSessionPermissionTest, RefusalsByPermissionAreNotMissingFiles)
{
    // The user may list, read, store and make folders, but not delete or rename.
    FtpTestServer server(FtpTestServerOptions{"elrmw"});
    // Written directly into the server's folder, so the file's presence does not depend on an
    // upload.
    WriteFileBytes(server.LocalPath("kept.htm"), "kept");
    auto session = LogIn(server);

    // The refusal carries the same 550 as a missing file would. The listing still shows kept.htm,
    // so the error has to remain kFtpErrorCommandRefused for both commands.
    EXPECT_FALSE(session->DeleteFile("/kept.htm"));
    EXPECT_EQ(GetFtpLastError(), kFtpErrorCommandRefused);
    EXPECT_EQ(session->GetLastReplyCode(), 550);
    EXPECT_FALSE(session->Rename("/kept.htm", "/moved.htm"));
    EXPECT_EQ(GetFtpLastError(), kFtpErrorCommandRefused);
    EXPECT_EQ(ReadFileBytes(server.LocalPath("kept.htm")), "kept");
}

TEST_F(FtpSessionTest, UnsafeTextNeverReachesTheServer)
{
    auto session = LogIn(Server());
    WriteFileBytes(Server().LocalPath("victim.htm"), "safe");
    // Each text would smuggle a second command into the line. The length 18 counts x, the zero
    // byte and the 16 characters after it; without it the string would end at the zero byte.
    const std::string injections[] = {"x\r\nDELE /victim.htm", "x\nDELE /victim.htm",
                                      std::string("x\0DELE /victim.htm", 18)};
    struct Operation {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        bool (*run)(CFtpSession&, const std::string&);
    };
    const Operation operations[] = {
        {"ChangeFolder", [](CFtpSession& s, const std::string& t) { return s.ChangeFolder(t); }},
        {"MakeFolder", [](CFtpSession& s, const std::string& t) { return s.MakeFolder(t); }},
        {"OpenUpload", [](CFtpSession& s, const std::string& t) { return s.OpenUpload(t); }},
        {"DeleteFile", [](CFtpSession& s, const std::string& t) { return s.DeleteFile(t); }},
        {"Rename from", [](CFtpSession& s, const std::string& t) { return s.Rename(t, "/a.htm"); }},
        {"Rename to", [](CFtpSession& s, const std::string& t) { return s.Rename("/victim.htm", t); }},
        {"ListFolder",
         [](CFtpSession& s, const std::string& t) {
             std::vector<std::string> names;
             return s.ListFolder(t, &names);
         }},
        {"Login user", [](CFtpSession& s, const std::string& t) { return s.Login(t, "pw"); }},
        {"Login password", [](CFtpSession& s, const std::string& t) { return s.Login("user", t); }},
    };
    std::string folder;
    ASSERT_TRUE(session->GetCurrentFolder(&folder));
    // Serves as a marker: a command that reached the server would bring a new reply and replace
    // this text. An unchanged reply therefore shows that the text was stopped on the client's
    // side.
    const std::string replyBefore = session->GetLastReply();
    for (const std::string& injection : injections) {
        // Each of the three texts goes through each of the nine operations, on one session that
        // has to stay logged in throughout.
        for (const Operation& operation : operations) {
            SCOPED_TRACE(operation.name);
            EXPECT_FALSE(operation.run(*session, injection));
            EXPECT_EQ(GetFtpLastError(), kFtpErrorUnsafeText);
            EXPECT_EQ(session->GetLastReply(), replyBefore) << "something was sent";
        }
    }
    // The file named in the texts still has its content, and the next line shows that the session
    // goes on working.
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("victim.htm")), "safe");
    EXPECT_TRUE(session->GetCurrentFolder(&folder));

    CFtpSession other;
    FtpConnectSettings settings;
    // The host name is checked as well, before a connection is made. A separate session is used
    // because the first one is still connected.
    settings.host = Server().Host() + "\r\nQUIT";
    settings.port = Server().Port();
    EXPECT_FALSE(other.Connect(settings));
    EXPECT_EQ(GetFtpLastError(), kFtpErrorUnsafeText);
}

// One kind of server: the flags choose what it offers, and the two command names are what its log
// must then contain.
struct ListingServer {
    const char* name;
    bool mlsd;
    bool epsv;
    const char* listCommand;
    const char* passiveCommand;
    // What the server's PASV replies name in place of its own address; "" for its own.
    const char* advertisedAddress = "";
};

// GoogleTest finds this by the argument's type and prints the name in messages, where it would
// otherwise dump the structure's bytes. It has to stay in the type's namespace to be found.
void PrintTo(const ListingServer& server, std::ostream* out)
{
    *out << server.name;
}

class FtpSessionListingTest : public testing::TestWithParam<ListingServer> {};

TEST_P(FtpSessionListingTest, ListsBareNamesAndUploadsOverEitherPassiveMode)
{
    const ListingServer& kind = GetParam();
    FtpTestServerOptions options;
    options.offerMlsd = kind.mlsd;
    options.offerEpsv = kind.epsv;
    options.advertisedAddress = kind.advertisedAddress;
    FtpTestServer server(options);
    WriteFileBytes(server.LocalPath("site/index.htm"), "i");
    WriteFileBytes(server.LocalPath("site/two words.htm"), "t");
    std::filesystem::create_directories(server.LocalPath("site/images"));
    std::filesystem::create_directories(server.LocalPath("empty"));
    auto session = LogIn(server);

    ASSERT_TRUE(session->SetTransferType(FtpTransferType::Image));
    // The upload goes first, so the listing that follows also proves that the file arrived. Both
    // need a data connection of their own.
    ASSERT_TRUE(Upload(*session, "/site/kx30.tmp", {"up"}));
    std::vector<std::string> names;
    ASSERT_TRUE(session->ListFolder("/site", &names)) << session->GetLastReply();
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"images", "index.htm", "kx30.tmp", "two words.htm"}));

    ASSERT_TRUE(session->ChangeFolder("/site/images"));
    ASSERT_TRUE(Upload(*session, "logo.png", {"png"}));
    // An empty path lists the current folder. `names` is used again without clearing, so the call
    // has to replace what the previous listing left.
    ASSERT_TRUE(session->ListFolder("", &names));
    EXPECT_EQ(names, std::vector<std::string>{"logo.png"});
    ASSERT_TRUE(session->ListFolder("/empty", &names));
    EXPECT_TRUE(names.empty());
    // A missing folder must fail, whereas the empty one above succeeds with no names.
    EXPECT_FALSE(session->ListFolder("/missing", &names));
    EXPECT_EQ(GetFtpLastError(), kFtpErrorCommandRefused);

    const std::string log = server.Log();
    // Success alone would not show which way was taken, so the log is searched for the listing
    // command received, and below it for the passive one.
    EXPECT_NE(log.find(std::string("<- ") + kind.listCommand), std::string::npos)
        << "expected " << kind.listCommand << " in\n" << log;
    EXPECT_NE(log.find(std::string("<- ") + kind.passiveCommand), std::string::npos)
        << "expected " << kind.passiveCommand << " in\n" << log;
    // Data connections go to the server the session reached, not to the address named.
    if (*kind.advertisedAddress != '\0') {
        std::string named = std::string("(") + kind.advertisedAddress + ",";
        std::replace(named.begin(), named.end(), '.', ',');
        EXPECT_NE(log.find(named), std::string::npos) << "expected " << named << " in\n" << log;
    }
}

// The last argument turns `name` into the test's suffix, so names have to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, FtpSessionListingTest,
                         testing::Values(ListingServer{"mlsd_epsv", true, true, "MLSD", "EPSV"},
                                         ListingServer{"nlst_epsv", false, true, "NLST", "EPSV"},
                                         ListingServer{"mlsd_pasv", true, false, "MLSD", "PASV"},
                                         ListingServer{"pasv_naming_another_address", true, false, "MLSD",
                                                       "PASV", "127.0.0.2"}),
                         [](const testing::TestParamInfo<ListingServer>& info) { return info.param.name; });

TEST(FtpSessionIpv6Test, WorksOverIpv6)
{
    // Having the address family is not enough, so the probe also binds to the loopback address.
    // The port is left at zero, which lets the system pick a free one.
    const int probe = socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 loopback{};
    loopback.sin6_family = AF_INET6;
    loopback.sin6_addr = in6addr_loopback;
    const bool hasIpv6 = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&loopback), sizeof(loopback)) == 0;
    // Closed before the skip below, which leaves the test at once.
    if (probe >= 0)
        close(probe);
    if (!hasIpv6)
        GTEST_SKIP() << "no IPv6 loopback on this machine";

    FtpTestServerOptions options;
    options.host = "::1";
    FtpTestServer server(options);
    auto session = LogIn(server);
    // The upload and the listing have to use EPSV here, because a PASV reply has room only for an
    // IPv4 address.
    ASSERT_TRUE(Upload(*session, "/six.htm", {"6"}));
    std::vector<std::string> names;
    ASSERT_TRUE(session->ListFolder("/", &names));
    EXPECT_EQ(names, std::vector<std::string>{"six.htm"});
    EXPECT_EQ(ReadFileBytes(server.LocalPath("six.htm")), "6");
}

TEST(FtpSessionFailureTest, ConnectionFailuresHaveTheirOwnCodes)
{
    // A port that listens but never accepts: the connection opens, the greeting never comes.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The system completes connections for a listening socket even when nobody accepts them.
    // Connecting therefore succeeds, and the wait for the greeting is what runs out.
    ASSERT_EQ(listen(silent, 4), 0);
    socklen_t length = sizeof(address);
    // The port was left at zero for the bind, so the number the system chose has to be read back.
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int silentPort = ntohs(address.sin_port);

    // A port where nothing listens any more.
    const int closedSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in closedAddress{};
    closedAddress.sin_family = AF_INET;
    closedAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(closedSocket, reinterpret_cast<sockaddr*>(&closedAddress), sizeof(closedAddress)), 0);
    // getsockname reads this as the buffer's size and overwrites it, so it is set again before the
    // second use.
    length = sizeof(closedAddress);
    ASSERT_EQ(getsockname(closedSocket, reinterpret_cast<sockaddr*>(&closedAddress), &length), 0);
    const int closedPort = ntohs(closedAddress.sin_port);
    // The number was valid a moment ago and is now unused, so a connection to it is refused at
    // once instead of timing out.
    close(closedSocket);

    struct Case {
        const char* name;
        std::string host;
        int port;
        int error;
    };
    // Names ending in .invalid are reserved and never resolve. The last three rows are wrong
    // arguments: an empty host, and ports just outside the range 1 to 65535.
    const Case cases[] = {
        {"silent server", "127.0.0.1", silentPort, kFtpErrorTimeout},
        {"nothing listening", "127.0.0.1", closedPort, kFtpErrorConnectFailed},
        {"unknown host", "no-such-host.invalid", 21, kFtpErrorHostNotFound},
        {"empty host", "", 21, kFtpErrorInvalidArgument},
        {"port zero", "127.0.0.1", 0, kFtpErrorInvalidArgument},
        {"port too large", "127.0.0.1", 65536, kFtpErrorInvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFtpSession session;
        FtpConnectSettings settings;
        settings.host = c.host;
        settings.port = c.port;
        // Only the silent server uses up the time limit; one second keeps that row short.
        settings.timeoutSeconds = 1;
        EXPECT_FALSE(session.Connect(settings));
        EXPECT_EQ(GetFtpLastError(), c.error);
        EXPECT_FALSE(session.IsConnected());
        std::string folder;
        // A failed connection leaves the session unconnected, and the next command replaces the
        // first error with its own.
        EXPECT_FALSE(session.GetCurrentFolder(&folder));
        EXPECT_EQ(GetFtpLastError(), kFtpErrorNotConnected);
    }
    // Kept open until the rows are done; closed earlier, the silent port would refuse connections
    // and give another error.
    close(silent);
}

TEST(FtpSessionFailureTest, AServerThatGoesAwayEndsTheSession)
{
    FtpTestServer server;
    // A short limit, because the steps after the server has stopped may have to wait it out.
    auto session = LogIn(server, 2);
    ASSERT_TRUE(session->SetTransferType(FtpTransferType::Image));
    ASSERT_TRUE(session->OpenUpload("/half.bin"));
    ASSERT_TRUE(session->WriteUpload("first", 5));
    // Commands wait while an upload is open.
    std::string folder;
    // The command is turned down because of the open upload, not because of the connection, so the
    // upload can go on afterwards.
    EXPECT_FALSE(session->GetCurrentFolder(&folder));
    EXPECT_EQ(GetFtpLastError(), kFtpErrorTransferOpen);

    server.Stop();
    const std::string chunk = AllByteValues(1024);
    bool written = true;
    // The first writes may still succeed, since the system only buffers them before it learns that
    // the other side is gone. The loop sends up to 64 KiB and stops at the first failure.
    for (int i = 0; i < 64 && written; ++i)
        written = session->WriteUpload(chunk.data(), chunk.size());
    // The loss may show in a write or only at the end, so either one counts. CloseUpload stands
    // first so that it is called in both cases.
    EXPECT_FALSE(session->CloseUpload() && written);
    EXPECT_FALSE(session->IsConnected());
    EXPECT_FALSE(session->GetCurrentFolder(&folder));
    EXPECT_EQ(GetFtpLastError(), kFtpErrorNotConnected);
    // There is nobody left to say goodbye to, so quitting reports failure.
    EXPECT_FALSE(session->Quit());

    // Back on the same port, the server holds what arrived of the file.
    server.Start();
    // A new session is needed, since the old one stays disconnected after the restart. The
    // deletion can succeed only if the partial file is there.
    auto again = LogIn(server);
    EXPECT_TRUE(again->DeleteFile("/half.bin")) << again->GetLastReply();
}

}  // namespace
