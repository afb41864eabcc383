/*
 * Runs an FTP client against a local test server, directly and through a relay that plays the
 * proxy, and compares return values, error codes, server replies and the files that arrive on
 * disk. A session connects, logs in and sets option 0 before it touches folders, files or
 * listings. Transfers and listings are opened, used and closed in that order. Calls report only
 * that they failed; the reason is read afterwards from a library error that belongs to the calling
 * thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/FtpErrors.h"
#include "Publishing/Upload/FtpClient.h"
#include "Support/FtpTestRelay.h"
#include "Support/FtpTestServer.h"
#include "Support/TestFiles.h"

namespace {

constexpr int kTimeoutSeconds = 15;

class FtpClientTest : public FtpServerTest {
protected:
    // Connects without a proxy and logs in, as the upload does.
    static void ConnectAndLogIn(CFtpClient& client)
    {
        // A failed ASSERT in a helper returns from the helper only, so the calling test goes on
        // and its later checks fail as well.
        ASSERT_TRUE(client.Connect(0, "", 0, "", "", Server().Host(), Server().Port(), kTimeoutSeconds))
            << CFtpClient::GetLibraryError();
        ASSERT_EQ(client.Login(Server().User(), Server().Password()), 0);
        ASSERT_EQ(client.SetOption(0), 0);
    }

    // Sends the bytes in chunks of at most 1024 bytes, as the upload does.
    static int SendFile(CFtpClient& client, const std::string& remoteName, const std::string& bytes)
    {
        // Nothing is open after a failed opening, so there is nothing to close on this path.
        if (client.OpenRemoteFile(remoteName, kFtpOpenForWriting) == kFtpCallFailed)
            return kFtpCallFailed;
        // substr shortens the last chunk by itself: 3029 bytes go out as 1024, 1024 and 981. Empty
        // content is opened and closed without a write.
        for (size_t pos = 0; pos < bytes.size(); pos += 1024) {
            const std::string chunk = bytes.substr(pos, 1024);
            // The file is closed even after a failed write, so that the client is not left with an
            // open transfer. The result of that close is dropped because the write has already
            // decided the outcome.
            if (client.WriteRemoteFile(chunk.data(), static_cast<int>(chunk.size())) == kFtpCallFailed) {
                (void)client.CloseRemoteFile();
                return kFtpCallFailed;
            }
        }
        // The close counts as part of the transfer, since an FTP server confirms a file only after
        // the data connection has ended.
        return client.CloseRemoteFile();
    }

    static std::vector<std::string> ReadListing(CFtpClient& client)
    {
        std::vector<std::string> names;
        FtpDirEntry entry;
        // Both read calls return 0 at the end and on failure alike, so a caller that needs the
        // difference must look at GetLibraryError() before making another call.
        for (int read = client.ReadFirstEntry(&entry); read != 0; read = client.ReadNextEntry(&entry))
            names.push_back(entry.name);
        return names;
    }
};

TEST_F(FtpClientTest, RunsAnUploadSessionStepByStep)
{
    CFtpClient client;
    EXPECT_TRUE(client.IsReady());
    ConnectAndLogIn(client);
    std::string folder;
    ASSERT_EQ(client.GetRemoteFolder(folder), 0);
    EXPECT_EQ(folder, "/");

    // A folder that cannot be entered is made, then entered.
    EXPECT_EQ(client.ChangeFolder("/steps"), kFtpCallFailed);
    EXPECT_EQ(client.MakeFolder("/steps"), 0);
    EXPECT_EQ(client.ChangeFolder("/steps"), 0);

    // Longer than one chunk and with bare line feeds, so the comparison on disk covers both the
    // joining of chunks and the line ends in text mode.
    const std::string page = "<html>\n<body>" + std::string(3000, 'x') + "</body>\n</html>\n";
    ASSERT_EQ(client.SetTransferType(kFtpTransferText), 0);
    ASSERT_EQ(SendFile(client, "/steps/kx70.tmp", page), 0);
    ASSERT_EQ(client.SetTransferType(kFtpTransferBinary), 0);
    // The bytes contain both a CR LF pair and a single LF, which a binary transfer must leave as
    // they are.
    ASSERT_EQ(SendFile(client, "/steps/kx71.tmp", std::string("\x89PNG\r\n\x1a\n", 8)), 0);
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("steps/kx70.tmp")), page);
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("steps/kx71.tmp")), std::string("\x89PNG\r\n\x1a\n", 8));

    ASSERT_EQ(client.OpenFolderList("/steps"), 0);
    std::vector<std::string> names = ReadListing(client);
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorEndOfListing);
    EXPECT_EQ(client.CloseFolderList(), 0);
    // The server may list in any order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kx70.tmp", "kx71.tmp"}));

    EXPECT_EQ(client.RenameRemoteFile("/steps/kx70.tmp", "/steps/index.htm"), 0);
    EXPECT_EQ(client.DeleteRemoteFile("/steps/kx71.tmp"), 0);
    // The temporary file is gone now: the upload's clean-up counts that as removed.
    EXPECT_EQ(client.DeleteRemoteFile("/steps/kx71.tmp"), kFtpCallFailed);
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorNoSuchFile);
    EXPECT_EQ(client.RenameRemoteFile("/steps/kx70.tmp", "/steps/index.htm"), kFtpCallFailed);
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorNoSuchFile);
    std::string reply;
    EXPECT_GT(client.GetServerReply(reply), 0);
    // 550 is the standard FTP reply for a file that is unavailable; it answers the renaming of a
    // name that no longer exists.
    EXPECT_EQ(reply.substr(0, 4), "550 ");
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("steps/index.htm")), page);

    EXPECT_EQ(client.Disconnect(), 0);
    // The goodbye reply, code 221, can still be read after the connection has closed, and the
    // returned number is the length of the stored text.
    const int replyLength = client.GetServerReply(reply);
    EXPECT_EQ(replyLength, static_cast<int>(reply.size()));
    EXPECT_EQ(reply.substr(0, 4), "221 ");
    EXPECT_EQ(client.ChangeFolder("/steps"), kFtpCallFailed);
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorNotConnected);
    EXPECT_EQ(client.SetOption(0), kFtpCallFailed);

    // The same object connects again after a disconnection.
    ConnectAndLogIn(client);
    EXPECT_EQ(client.ChangeFolder("/steps"), 0);
}

TEST_F(FtpClientTest, ListingsEndWithTheEndOfListingCode)
{
    CFtpClient client;
    ConnectAndLogIn(client);
    FtpDirEntry entry;
    // Returns 0 just as an empty folder does below; only the error code tells "no listing open"
    // from "end of listing".
    EXPECT_EQ(client.ReadFirstEntry(&entry), 0);
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorNoListingOpen);
    EXPECT_EQ(client.CloseFolderList(), kFtpCallFailed);

    ASSERT_EQ(client.MakeFolder("/empty-list"), 0);
    ASSERT_EQ(client.OpenFolderList("/empty-list"), 0);
    EXPECT_EQ(client.ReadFirstEntry(&entry), 0);
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorEndOfListing);
    EXPECT_EQ(client.CloseFolderList(), 0);
    // The first close ended the listing, so a second one has nothing to close and fails.
    EXPECT_EQ(client.CloseFolderList(), kFtpCallFailed);

    EXPECT_EQ(client.OpenFolderList("/no-such-folder"), kFtpCallFailed);
    EXPECT_NE(CFtpClient::GetLibraryError(), kFtpErrorEndOfListing);
}

TEST_F(FtpClientTest, ValuesOutsideTheirRangesAreRefused)
{
    CFtpClient client;
    // The proxy styles run from 0 to 4, so 5 and -1 lie just outside. Style 2 is valid in itself
    // but needs a proxy host, which the third call leaves empty.
    EXPECT_FALSE(client.Connect(5, "proxy", 21, "", "", Server().Host(), Server().Port(), kTimeoutSeconds));
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorInvalidArgument);
    EXPECT_FALSE(client.Connect(-1, "", 0, "", "", Server().Host(), Server().Port(), kTimeoutSeconds));
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorInvalidArgument);
    EXPECT_FALSE(client.Connect(2, "", 21, "u", "p", Server().Host(), Server().Port(), kTimeoutSeconds));
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorInvalidArgument);

    // The remaining checks need a live session; otherwise they could fail merely for lack of a
    // connection.
    ConnectAndLogIn(client);
    struct Case {
        const char* name;
        int result;
    };
    FtpDirEntry entry;
    // The calls run here, in order, while the array is being filled; the loop below only compares
    // the stored results.
    const Case cases[] = {
        {"open mode other than writing", client.OpenRemoteFile("/x.htm", 0)},
        {"transfer type 1", client.SetTransferType(1)},
        {"negative length", client.WriteRemoteFile("x", -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, kFtpCallFailed);
    }
    EXPECT_EQ(client.WriteRemoteFile("x", 1), kFtpCallFailed);
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorNoTransferOpen);
    EXPECT_EQ(client.CloseRemoteFile(), kFtpCallFailed);
    EXPECT_EQ(client.ReadFirstEntry(nullptr), 0);
    // The refused opening must not have left even an empty file on the server.
    EXPECT_FALSE(std::filesystem::exists(Server().LocalPath("x.htm")));
}

TEST_F(FtpClientTest, LongFoldersAreRefusedAndLongRepliesCut)
{
    // Nine folders of 240 characters: the folder and the PWD reply exceed their limits.
    std::vector<std::string> parts;
    std::string remote;
    // Each part adds 241 characters with its slash, so the path reaches 2169. A different letter
    // per level keeps the parts distinct.
    for (int i = 0; i < 9; ++i) {
        parts.push_back(std::string(240, static_cast<char>('a' + i)));
        remote += "/" + parts.back();
    }
    std::filesystem::create_directories(Server().LocalPath(remote));

    CFtpClient client;
    ConnectAndLogIn(client);
    std::string reply;
    // One part at a time: the server takes no command line that long.
    for (const std::string& part : parts)
        ASSERT_EQ(client.ChangeFolder(part), 0) << (client.GetServerReply(reply), reply);
    // A folder that is too long must be refused as a whole: the caller's string keeps its old
    // value instead of receiving a cut path.
    std::string folder = "unchanged";
    EXPECT_EQ(client.GetRemoteFolder(folder), kFtpCallFailed);
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorNameTooLong);
    EXPECT_EQ(folder, "unchanged");
    // A long reply, in contrast, is cut, and the returned number is the cut length, not the length
    // the server sent.
    EXPECT_EQ(client.GetServerReply(reply), static_cast<int>(kFtpServerReplyMaxLength));
    EXPECT_EQ(reply.substr(0, 6), "257 \"/");
    EXPECT_EQ(reply.size(), kFtpServerReplyMaxLength);
}

TEST(FtpClientErrorTest, DescriptionsFitTheirBufferAndErrorsBelongToTheirThread)
{
    // Whether or not a code has a description, the returned length must match the text, so "stale"
    // cannot survive next to a length of 0.
    for (int code = 25700; code <= 25800; ++code) {
        std::string text = "stale";
        const int length = CFtpClient::GetErrorDescription(code, text);
        EXPECT_EQ(length, static_cast<int>(text.size())) << code;
        EXPECT_LE(text.size(), kFtpErrorDescriptionMaxLength) << code;
    }
    for (const int code : {kFtpErrorEndOfListing, kFtpErrorNoSuchFile, kFtpErrorSourceUnreadable}) {
        std::string text;
        EXPECT_GT(CFtpClient::GetErrorDescription(code, text), 0) << code;
    }
    std::string text = "stale";
    EXPECT_EQ(CFtpClient::GetErrorDescription(0, text), 0);
    EXPECT_EQ(text, "");

    CFtpClient::SetLibraryError(kFtpErrorSourceUnreadable);
    int otherThreadSaw = -1;
    std::thread other([&] {
        otherThreadSaw = CFtpClient::GetLibraryError();
        CFtpClient::SetLibraryError(kFtpErrorEndOfListing);
    });
    // Joining first makes it safe to read otherThreadSaw, and guarantees that the other thread has
    // already set its own error when this thread's is checked.
    other.join();
    EXPECT_EQ(otherThreadSaw, kFtpErrorNone);
    EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorSourceUnreadable);
}

TEST_F(FtpClientTest, AWrongProxyPasswordFailsTheConnection)
{
    // The styles that log in to the proxy itself.
    for (const int style : {2, 3, 4}) {
        SCOPED_TRACE(style);
        // A new relay for each style starts with an empty record, so the lines compared below come
        // from this connection alone.
        FtpTestRelay relay(style, "gateuser", "gate-pass-3");
        CFtpClient client;
        EXPECT_FALSE(client.Connect(style, relay.Host(), relay.Port(), "gateuser", "wrong", Server().Host(),
                                    Server().Port(), kTimeoutSeconds));
        EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorProxyRefused);
        std::string reply;
        client.GetServerReply(reply);
        EXPECT_EQ(reply, "530 Proxy log-in refused.");
        // The record stops at the password: after the refusal the client sends no line that names
        // the target server. The relay notes a marker in place of the password itself.
        EXPECT_EQ(relay.ReceivedLines(), (std::vector<std::string>{"USER gateuser", "PASS (wrong proxy password)"}));
        EXPECT_EQ(client.Login(Server().User(), Server().Password()), kFtpCallFailed);
        EXPECT_EQ(CFtpClient::GetLibraryError(), kFtpErrorNotConnected);
    }
}

struct ProxyStyle {
    const char* name;
    int code;
    // What the proxy receives before it relays, with PORT standing for the server's port.
    std::vector<std::string> received;
};

// GoogleTest finds this through the parameter's namespace and prints the style's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ProxyStyle& style, std::ostream* out)
{
    *out << style.name;
}

std::string WithPort(std::string line, int port)
{
    const size_t at = line.find("PORT");
    if (at != std::string::npos)
        line.replace(at, 4, std::to_string(port));
    return line;
}

class FtpClientProxyTest : public FtpClientTest, public testing::WithParamInterface<ProxyStyle> {};

TEST_P(FtpClientProxyTest, UploadsThroughTheProxy)
{
    const ProxyStyle& style = GetParam();
    FtpTestRelay relay(style.code, "gateuser", "gate-pass-3");
    CFtpClient client;
    ASSERT_TRUE(client.Connect(style.code, relay.Host(), relay.Port(), "gateuser", "gate-pass-3",
                               Server().Host(), Server().Port(), kTimeoutSeconds))
        << CFtpClient::GetLibraryError();
    ASSERT_EQ(client.Login(Server().User(), Server().Password()), 0);
    ASSERT_EQ(client.SetOption(0), 0);
    std::string folder;
    ASSERT_EQ(client.GetRemoteFolder(folder), 0);
    EXPECT_EQ(folder, "/");

    // The style's name in the file name keeps the uploads of the different runs apart on the
    // server.
    const std::string remote = std::string("/proxy-") + style.name + ".htm";
    ASSERT_EQ(client.SetTransferType(kFtpTransferBinary), 0);
    ASSERT_EQ(SendFile(client, remote, "through the proxy"), 0);
    ASSERT_EQ(client.OpenFolderList("/"), 0);
    const std::vector<std::string> names = ReadListing(client);
    // Listed names have no leading slash, so it is cut from the remote path before the search.
    EXPECT_NE(std::find(names.begin(), names.end(), remote.substr(1)), names.end());
    EXPECT_EQ(client.CloseFolderList(), 0);
    EXPECT_EQ(client.Disconnect(), 0);
    EXPECT_EQ(ReadFileBytes(Server().LocalPath(remote)), "through the proxy");

    std::vector<std::string> expected;
    for (const std::string& line : style.received)
        expected.push_back(WithPort(line, Server().Port()));
    // The whole record is compared, so an extra, missing or reordered line in the proxy dialogue
    // fails the test.
    EXPECT_EQ(relay.ReceivedLines(), expected);
}

// The styles differ in how the proxy learns its target: 1 and 2 append it to the user name, 3
// sends OPEN and 4 sends SITE. Style 1 never logs in to the proxy. The names become part of the
// test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Styles, FtpClientProxyTest,
    testing::Values(ProxyStyle{"User", 1, {"USER kxuser@127.0.0.1:PORT"}},
                    ProxyStyle{"Login", 2, {"USER gateuser", "PASS (proxy password)", "USER kxuser@127.0.0.1:PORT"}},
                    ProxyStyle{"Open", 3, {"USER gateuser", "PASS (proxy password)", "OPEN 127.0.0.1 PORT"}},
                    ProxyStyle{"Site", 4, {"USER gateuser", "PASS (proxy password)", "SITE 127.0.0.1 PORT"}}),
    [](const testing::TestParamInfo<ProxyStyle>& info) { return info.param.name; });

}  // namespace
