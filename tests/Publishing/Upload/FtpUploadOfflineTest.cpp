// The parts of the upload that need no FTP server: remote paths, the stored pending temporary
// files, and uploads that end before a server answers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FtpUploadRecorder.h"
#include "Publishing/Upload/FtpUploadClientPriv.h"
#include "Publishing/Upload/PendingTempFiles.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/ErrorTextStore.h"

namespace {

// A port of 127.0.0.1 on which nothing listens.
int ClosedPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port field keeps its 0 from the braces, so bind lets the system pick a free port, and
    // getsockname writes the chosen number back into the same address.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    // The socket was bound but never put into listening, so a connection to this port is refused
    // at once instead of running into a timeout. Closing it gives the number up again.
    close(probe);
    return ntohs(address.sin_port);
}

TEST(FtpUploadPathTest, ResolvesTargetsAgainstTheLoginFolder)
{
    struct Case {
        const char* name;
        const char* path;
        const char* loginFolder;
        const char* expected;
    };
    // The log-in folder takes the place of "~" and goes in front of relative paths. With the
    // log-in folder "/" the slash must not double: "a" gives "/a", not "//a".
    const Case cases[] = {
        {"home-relative", "~/a/b", "/home/u", "/home/u/a/b"},
        {"home itself", "~", "/home/u", "/home/u"},
        {"home in the root", "~/a", "/", "/a"},
        {"absolute", "/htdocs/a", "/home/u", "/htdocs/a"},
        {"URL", "ftp://host/a", "/home/u", "ftp://host/a"},
        {"relative", "a/b", "/home/u", "/home/u/a/b"},
        {"relative in the root", "a", "/", "/a"},
        {"empty is the login folder", "", "/home/u", "/home/u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveRemotePath(c.path, c.loginFolder), c.expected);
    }
}

TEST(FtpUploadPathTest, SplitsTargetsIntoFolderNameAndFoldersToWalk)
{
    struct Case {
        const char* name;
        const char* target;
        const char* folder;
        const char* fileName;
        std::vector<std::string> walk;  // with the log-in folder "/home/u"
    };
    // An empty folder part means that the target names no folder, which is not the same as the
    // root "/". For "/a//b" the walk keeps an empty name between the slashes, and
    // FtpUploadTest.cpp expects an upload to such a target to fail.
    const std::vector<Case> cases = {
        {"no folder", "index.htm", "", "index.htm", {"home", "u"}},
        {"root", "/index.htm", "/", "index.htm", {}},
        {"absolute", "/htdocs/a/x.htm", "/htdocs/a", "x.htm", {"htdocs", "a"}},
        {"backslashes", "a\\b\\x.htm", "a\\b", "x.htm", {"home", "u", "a", "b"}},
        {"home", "~/a/b/x.htm", "~/a/b", "x.htm", {"a", "b"}},
        {"home root", "~/x.htm", "~", "x.htm", {}},
        {"two slashes", "/a//b/x.htm", "/a//b", "x.htm", {"a", "", "b"}},
        {"no file name", "/a/", "/a", "", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetRemoteFolderPart(c.target), c.folder);
        EXPECT_EQ(GetRemoteFileNamePart(c.target), c.fileName);
        // The walk depends on the target as written and on the resolved folder. "~/a/b/x.htm" and
        // "a\b\x.htm" both lie below "/home/u", yet the first walks only "a", "b", while the
        // second walks "home", "u", "a", "b".
        const std::string resolved = ResolveRemotePath(GetRemoteFolderPart(c.target), "/home/u");
        EXPECT_EQ(GetRemoteFolderWalk(c.target, resolved), c.walk);
    }
}

TEST(FtpUploadPathTest, NamesTemporaryFilesAndFindsUnsafeText)
{
    // The two numbers are joined without a separator, so 42 and 0 give "420", as 4 and 20 would.
    // Names of one upload stay distinct because its first number does not change.
    EXPECT_EQ(MakeTemporaryName(42, 0), "kx420.tmp");
    EXPECT_EQ(MakeTemporaryName(0, 17), "kx017.tmp");
    EXPECT_FALSE(HasUnsafeRemoteText("/site/a b/ü.htm"));
    EXPECT_TRUE(HasUnsafeRemoteText("a\rb"));
    EXPECT_TRUE(HasUnsafeRemoteText("a\nb"));
    // The length is passed because a plain literal would end at the null character and leave "a",
    // which has nothing to find.
    EXPECT_TRUE(HasUnsafeRemoteText(std::string("a\0b", 3)));
}

TEST(FtpUploadPendingTest, StoresTheListPerHostUntilItIsSavedAgain)
{
    // The set keeps its paths in order, so key "0" holds "/a/kx52.tmp" although it is given last
    // here.
    SavePendingTempFiles({"/site/kx51.tmp", "/kx50.tmp", "/a/kx52.tmp"}, "ftp.example.org");
    SavePendingTempFiles({"/other/kx10.tmp"}, "other.example.org");
    EXPECT_EQ(GetConfigInt(kConfigFtpHostTempPath, "ftp.example.org", "count"), 3);
    EXPECT_EQ(GetConfigString(kConfigFtpHostTempPath, "ftp.example.org", "0"), "/a/kx52.tmp");

    // Loading adds to what the caller already holds: two paths here and three stored, one of them
    // the same, make four.
    PendingTempFiles loaded{"/a/kx52.tmp", "/already/kx1.tmp"};
    ASSERT_TRUE(LoadPendingTempFiles("ftp.example.org", loaded));
    EXPECT_EQ(loaded, (PendingTempFiles{"/a/kx52.tmp", "/already/kx1.tmp", "/kx50.tmp", "/site/kx51.tmp"}));
    EXPECT_EQ(GetConfigString(kConfigFtpHostTempPath, "ftp.example.org", "count"), "3");

    // Loading leaves the list stored: an upload that never saves its own loses nothing.
    PendingTempFiles again;
    ASSERT_TRUE(LoadPendingTempFiles("ftp.example.org", again));
    EXPECT_EQ(again, (PendingTempFiles{"/a/kx52.tmp", "/kx50.tmp", "/site/kx51.tmp"}));
    PendingTempFiles other;
    ASSERT_TRUE(LoadPendingTempFiles("other.example.org", other));
    EXPECT_EQ(other, PendingTempFiles{"/other/kx10.tmp"});

    // A shorter list after a longer one: the old keys beyond its count are not read.
    SavePendingTempFiles({"/b/kx60.tmp"}, "ftp.example.org");
    PendingTempFiles shorter;
    ASSERT_TRUE(LoadPendingTempFiles("ftp.example.org", shorter));
    EXPECT_EQ(shorter, PendingTempFiles{"/b/kx60.tmp"});

    // An empty list is stored as the count 0.
    SavePendingTempFiles({}, "empty.example.org");
    // Read as text, "0" can be told from the empty string that a key never written gives.
    EXPECT_EQ(GetConfigString(kConfigFtpHostTempPath, "empty.example.org", "count"), "0");
}

TEST(FtpUploadPendingTest, HostsThatCannotHoldAList)
{
    ClearErrorText();
    PendingTempFiles files{"/kept/kx1.tmp"};
    EXPECT_FALSE(LoadPendingTempFiles("", files));
    EXPECT_NE(GetErrorText().find(" : Invalid arguments passed"), std::string::npos) << GetErrorText();
    EXPECT_EQ(files, PendingTempFiles{"/kept/kx1.tmp"});

    // Nothing is written into the section "Ftp" itself.
    SavePendingTempFiles({"/a/kx1.tmp"}, "");
    EXPECT_EQ(GetConfigString(kConfigFtpHostTempPath, "", "count"), "");
    EXPECT_EQ(GetConfigString(kConfigFtpHostTempPath, "", "0"), "");

    // A host name that looks like a section or a key stays one host.
    const std::string host = "evil]\n[Ftp\nTempPathcount=9";
    SavePendingTempFiles({"/x/kx1.tmp"}, host);
    PendingTempFiles loaded;
    ASSERT_TRUE(LoadPendingTempFiles(host, loaded));
    EXPECT_EQ(loaded, PendingTempFiles{"/x/kx1.tmp"});
    EXPECT_EQ(GetConfigString(kConfigFtpHostTempPath, "", "count"), "");
}

TEST(FtpUploadOfflineTest, AnEmptyListConnectsOnlyToRemoveOldTemporaryFiles)
{
    {
        FtpUploadRun run;
        // A run that tried to connect here would log it and fail, so the single message and the
        // result true show that no connection was attempted.
        run.port = ClosedPort();
        EXPECT_TRUE(run.Run());
        EXPECT_EQ(run.messages, std::vector<std::string>{"I: No files to upload."});
    }
    {
        FtpUploadRun run;
        run.port = ClosedPort();
        run.user = "user";
        run.password = "secret";
        // One leftover path is reason enough to connect without files. The connection fails, so
        // the path must stay in the list for a later upload.
        run.pending = {"/old/kx1.tmp"};
        EXPECT_FALSE(run.Run());
        ASSERT_GE(run.messages.size(), 2u);
        EXPECT_EQ(run.messages[0], "I: No files to upload.");
        EXPECT_EQ(run.messages[1], "I: Making connection.");
        EXPECT_EQ(run.pending, PendingTempFiles{"/old/kx1.tmp"});
    }
}

TEST(FtpUploadOfflineTest, UploadsThatEndBeforeConnecting)
{
    struct Case {
        const char* name;
        std::string target;
        std::string user;
        bool withFtpLogin;
        std::vector<std::string> expected;
        int ftpLoginCalls;
    };
    const std::vector<std::string> unremoved = {"I: 1 temporary file(s) to be removed from server.",
                                                "I: Removing temporary files...",
                                                "I: Unable to remove all temporary files."};
    // The error names the local source and not the target, so the line break does not get into the
    // message.
    std::vector<std::string> refused = {
        "E: The target path of file /src/a.htm holds a line break or a null character."};
    refused.insert(refused.end(), unremoved.begin(), unremoved.end());
    // The log-in callback has no answers queued, so it declines when called. In the third case the
    // CR LF would end one FTP command and turn the rest into a second one. In the fourth, the
    // length 12 counts the ten characters of "site/a.htm", the null and the "x".
    const std::vector<Case> cases = {
        {"no user and no log-in callback", "a.htm", "", false, unremoved, 0},
        {"no user and a declined log-in", "a.htm", "", true, unremoved, 1},
        {"CR LF in a target", "site/a.htm\r\nDELE /index.htm", "kxuser", true, refused, 0},
        {"NUL in a target", std::string("site/a.htm\0x", 12), "kxuser", true, refused, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpUploadRun run;
        run.port = ClosedPort();
        run.files = {{"/src/a.htm", c.target, false}};
        run.user = c.user;
        run.password = "secret";
        run.withFtpLogin = c.withFtpLogin;
        // Five retries are allowed, yet the expected lines hold none: these ends are final.
        run.retryCount = 5;
        // Temporary files of an earlier upload are still offered for removal.
        run.pending = {"/site/kx51.tmp"};
        EXPECT_FALSE(run.Run());
        EXPECT_EQ(run.messages, c.expected);
        EXPECT_EQ(run.ftpLoginCalls, c.ftpLoginCalls);
        EXPECT_EQ(run.pending, PendingTempFiles{"/site/kx51.tmp"});
    }
}

TEST(FtpUploadOfflineTest, ConnectionAttemptsEndAfterTheRetryCount)
{
    // A failed connection asks for the proxy log-in only when a proxy is in use; a missing or
    // declining answer then ends the attempts.
    struct Case {
        const char* name;
        bool proxy;
        bool withProxyLogin;
        bool proxyAlwaysGives;
        int attempts;
        int proxyLoginCalls;
    };
    // Five retries make six attempts, logged as the first try and then #1 to #5. With a proxy each
    // failure asks for the log-in, the last one included, so a giving callback is called six
    // times. It needs no withProxyLogin, since Run installs the callback for either flag.
    const Case cases[] = {
        {"no proxy and a declining proxy log-in", false, true, false, 6, 0},
        {"no proxy and a proxy log-in that gives", false, false, true, 6, 0},
        {"no proxy and no proxy log-in", false, false, false, 6, 0},
        {"proxy and a proxy log-in that gives", true, false, true, 6, 6},
        {"proxy and a declining proxy log-in", true, true, false, 1, 1},
        {"proxy and no proxy log-in", true, false, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpUploadRun run;
        run.port = ClosedPort();
        run.files = {{"/src/a.htm", "a.htm", false}};
        run.user = "kxuser";
        run.password = "secret";
        // The proxy's port is closed as well. Its user is already set, so the callback is asked
        // only after a failure and not before connecting.
        if (c.proxy) {
            run.proxyType = 1;
            run.proxyHost = "127.0.0.1";
            run.proxyPort = ClosedPort();
            run.proxyUser = "gateuser";
            run.proxyPassword = "gate-secret";
        }
        run.retryCount = 5;
        run.withProxyLogin = c.withProxyLogin;
        run.proxyAlwaysGives = c.proxyAlwaysGives;
        EXPECT_FALSE(run.Run());
        EXPECT_EQ(run.StartingWith("E: Failed to make connection. Server response: ").size(),
                  static_cast<size_t>(c.attempts))
            << run.AllMessages();
        std::vector<std::string> retries;
        for (int attempt = 1; attempt < c.attempts; ++attempt)
            retries.push_back("I: Retrying... Attempt #" + std::to_string(attempt) + ".");
        EXPECT_EQ(run.StartingWith("I: Retrying"), retries);
        EXPECT_EQ(run.messages.front(), "I: Making connection.");
        // Nothing was pending and nothing was sent, so the clean-up completes even without a
        // connection, and there is none to close.
        EXPECT_EQ(run.messages.back(), "I: Removing temporary files completed.");
        EXPECT_FALSE(run.Has("I: Disconnecting."));
        EXPECT_EQ(run.proxyLoginCalls, c.proxyLoginCalls);
    }
}

}  // namespace
