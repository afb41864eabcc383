// Uploads against a real FTP server: files reach their targets only through temporary names,
// and temporary files never outlive a failed upload for longer than the next one.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "FtpUploadRecorder.h"
#include "Platform/FtpErrors.h"
#include "Publishing/Upload/PendingTempFiles.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/StringFormat.h"
#include "Support/FtpTestRelay.h"
#include "Support/FtpTestServer.h"
#include "Support/TestFiles.h"

namespace {

// "kx", digits, ".tmp".
bool IsTemporaryName(const std::string& name)
{
    // The length is tested first: it refuses "kx.tmp", which has no digits, and keeps the suffix
    // position of a shorter name from running below zero. For "kx420.tmp" the nine characters less
    // two and four leave "420".
    const std::string prefix = "kx";
    const std::string suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return digits.find_first_not_of("0123456789") == std::string::npos;
}

// Fixture for runs against Server(), which the static helpers reach without an instance. Commands
// are read from the log after an offset, and the tests write into different folders there, so the
// traces of one do not count in another.
class FtpUploadTest : public FtpServerTest {
protected:
    // An upload to the suite's server with its user and password.
    static FtpUploadRun MakeRun(std::vector<UploadFileEntry> files)
    {
        // Fields not set here keep their defaults: no retries, no proxy, no callbacks and nothing
        // pending. A test that needs another server changes host and port but keeps the user and
        // password, so that server must accept the same ones.
        FtpUploadRun run;
        run.files = std::move(files);
        run.host = Server().Host();
        run.port = Server().Port();
        run.user = Server().User();
        run.password = Server().Password();
        return run;
    }

    // A local source file with the bytes.
    std::string Source(const std::string& name, const std::string& bytes) const
    {
        const std::string path = m_local / name;
        WriteFileBytes(path, bytes);
        return path;
    }

    // The server's "kx*.tmp" files, as paths relative to the home folder.
    static std::vector<std::string> TemporaryFilesOnServer()
    {
        // The scan covers the whole home folder, so a temporary file left in an unexpected place
        // shows up too. The iterator gives no fixed order; the tests compare only with an empty
        // list or look at the size.
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Server().Home())) {
            if (IsTemporaryName(entry.path().filename().string()))
                found.push_back(std::filesystem::relative(entry.path(), Server().Home()).string());
        }
        return found;
    }

    static bool ExistsOnServer(const std::string& path)
    {
        return std::filesystem::exists(Server().LocalPath(path));
    }

    // The arguments of one command in the server's log after `offset`, in order.
    static std::vector<std::string> LoggedCommands(size_t offset, const std::string& verb,
                                                   const FtpTestServer& server = Server())
    {
        // Cutting the log at the offset hides the commands of earlier runs, so the offset must
        // come from this same server's log. The marker ends with a space, so a command without an
        // argument is not found. A line "<- STOR /a/kx420.tmp" yields "/a/kx420.tmp", cut at the
        // line end, or at the end of the log if no line end follows.
        const std::string log = server.Log().substr(offset);
        const std::string marker = "<- " + verb + " ";
        std::vector<std::string> found;
        for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
            const size_t start = at + marker.size();
            found.push_back(log.substr(start, log.find_first_of("\r\n", start) - start));
        }
        return found;
    }

    // Messages must never show the log-in's secrets.
    static void ExpectNoPassword(const FtpUploadRun& run, const std::string& password)
    {
        // The password must not be empty: an empty text is found in every line and would fail each
        // check.
        for (const std::string& line : run.messages)
            EXPECT_EQ(line.find(password), std::string::npos) << line;
    }

    ScopedTempDir m_local;
};

TEST_F(FtpUploadTest, UploadsIntoNewFoldersAndRenamesEveryFileAtTheEnd)
{
    std::filesystem::create_directories(Server().LocalPath("site/a"));
    WriteFileBytes(Server().LocalPath("site/a/index.htm"), "old page");
    // The length 11 is given because the bytes hold a null character, at which a plain literal
    // would end.
    const std::string png("\x89PNG\r\n\x1a\n\0\r\n", 11);
    // The 5000 bytes run through all 256 values nineteen times and 136 bytes further, so control
    // bytes and line ends occur in the middle of the data.
    std::string data;
    for (int i = 0; i < 5000; ++i)
        data += static_cast<char>(i % 256);

    // The targets show three ways to write a path and are listed out of order. Sorting compares
    // them as written: "/" comes before "s" and "s" before "~", so data.bin goes first and
    // index.htm last.
    FtpUploadRun run = MakeRun({
        {Source("page.htm", "<p>one</p>\r\n<p>two</p>\n"), "~/site/a/index.htm", false},
        {Source("logo.png", png), "site/a/b/logo.png", true},
        {Source("data.bin", data), "/site/c/data.bin", true},
    });
    const size_t logOffset = Server().Log().size();
    ASSERT_TRUE(run.Run()) << run.AllMessages() << Server().Log();

    // Sorted by target; all files arrive before the first rename.
    EXPECT_EQ(run.messages, (std::vector<std::string>{
                                "I: Making connection.",
                                "I: Logging in.",
                                "I: Setting up upload parameters.",
                                "I: Uploading file /site/c/data.bin under temporary name.",
                                "I: Uploading file site/a/b/logo.png under temporary name.",
                                "I: Uploading file ~/site/a/index.htm under temporary name.",
                                "I: Renaming file /site/c/data.bin.",
                                "I: Renaming file site/a/b/logo.png.",
                                "I: Renaming file ~/site/a/index.htm.",
                                "I: Disconnecting.",
                            }));
    // Text goes unchanged, like binary data.
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("site/a/index.htm")), "<p>one</p>\r\n<p>two</p>\n");
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("site/a/b/logo.png")), png);
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("site/c/data.bin")), data);
    EXPECT_EQ(TemporaryFilesOnServer(), std::vector<std::string>{});
    EXPECT_TRUE(run.pending.empty());
    ExpectNoPassword(run, Server().Password());

    // One process number, then the position in the sorted list.
    const std::vector<std::string> stored = LoggedCommands(logOffset, "STOR");
    ASSERT_EQ(stored.size(), 3u) << Server().Log();
    const std::string first = "/site/c/kx";
    ASSERT_EQ(stored[0].substr(0, first.size()), first);
    ASSERT_TRUE(IsTemporaryName(stored[0].substr(first.size() - 2))) << stored[0];
    // The text between "kx" and the position 0.
    const std::string number = stored[0].substr(first.size(), stored[0].size() - first.size() - 5);
    // If stored[0] were "/site/c/kx420.tmp", cutting off the ten characters of the prefix and the
    // last five, "0.tmp", would leave the number "42". The other two names must then be kx421.tmp
    // and kx422.tmp. Each temporary file lies in the folder of its target, so the rename stays
    // within one folder.
    EXPECT_EQ(stored[0], first + number + "0.tmp");
    EXPECT_EQ(stored[1], "/site/a/b/kx" + number + "1.tmp");
    EXPECT_EQ(stored[2], "/site/a/kx" + number + "2.tmp");
    // Every file goes as binary data: the type is set once.
    EXPECT_EQ(LoggedCommands(logOffset, "TYPE"), std::vector<std::string>{"I"});
    // The old page is replaced by the rename itself, so it is never missing.
    EXPECT_EQ(LoggedCommands(logOffset, "DELE"), std::vector<std::string>{});
    // The targets reach the server as full paths, whatever way they were written. The log-in
    // folder here is "/", so "site/a/b/logo.png" becomes "/site/a/b/logo.png".
    EXPECT_EQ(LoggedCommands(logOffset, "RNTO"),
              (std::vector<std::string>{"/site/c/data.bin", "/site/a/b/logo.png", "/site/a/index.htm"}));
}

TEST_F(FtpUploadTest, EveryFileArrivesByteForByte)
{
    // Lone CR, lone LF, mixed line ends and bytes that are not valid UTF-8 are contents that a
    // text transfer or a character conversion could change on the way.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"lf.htm", "<p>one</p>\n<p>two</p>\n"},
        {"crlf.htm", "<p>one</p>\r\n<p>two</p>\r\n"},
        {"cr.htm", "<p>Caf\xc3\xa9</p>\r<p>\xff\xfe na\xefve</p>\r"},
        {"mixed.css", "a{}\r\n\nb{}\r\r\n\x80"},
    };
    // A server that converts text line ends, and one that stores them as they came (as
    // vsftpd does by default).
    FtpTestServerOptions keeping;
    // Line ends rewritten by the client could go unnoticed on a server that converts them back.
    // Storing the bytes as they came shows what went over the wire.
    keeping.convertTextLineEnds = false;
    FtpTestServer keepingServer(keeping);
    const struct {
        const char* name;
        const FtpTestServer& server;
    } cases[] = {{"converting server", Server()}, {"server keeping the wire's line ends", keepingServer}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<UploadFileEntry> entries;
        for (const auto& [name, bytes] : files) {
            // Whether the entry is marked as text or binary makes no difference.
            entries.push_back({Source(name, bytes), "bytes/text-" + name, false});
            entries.push_back({Source(name, bytes), "bytes/binary-" + name, true});
        }
        FtpUploadRun run = MakeRun(entries);
        run.host = test.server.Host();
        run.port = test.server.Port();
        const size_t logOffset = test.server.Log().size();
        ASSERT_TRUE(run.Run()) << run.AllMessages() << test.server.Log();
        for (const auto& [name, bytes] : files) {
            EXPECT_EQ(ReadFileBytes(test.server.LocalPath("bytes/text-" + name)), bytes) << name;
            EXPECT_EQ(ReadFileBytes(test.server.LocalPath("bytes/binary-" + name)), bytes) << name;
        }
        EXPECT_EQ(LoggedCommands(logOffset, "TYPE", test.server), std::vector<std::string>{"I"});
    }
}

TEST_F(FtpUploadTest, AServerThatWillNotRenameOntoAFileGetsTheOldFileDeletedFirst)
{
    FtpTestServerOptions options;
    // With this option off the server refuses a rename onto an existing file, and the upload has
    // to delete the target itself. Between that delete and the second rename the page is missing,
    // so the delete must come only after a refusal.
    options.renameOverFiles = false;
    FtpTestServer server(options);
    WriteFileBytes(server.LocalPath("site/index.htm"), "old page");
    FtpUploadRun run = MakeRun({
        {Source("index.htm", "new page"), "site/index.htm", false},
        {Source("new.htm", "another page"), "site/new.htm", false},
    });
    run.host = server.Host();
    run.port = server.Port();
    const size_t logOffset = server.Log().size();
    ASSERT_TRUE(run.Run()) << run.AllMessages() << server.Log();
    EXPECT_EQ(ReadFileBytes(server.LocalPath("site/index.htm")), "new page");
    EXPECT_EQ(ReadFileBytes(server.LocalPath("site/new.htm")), "another page");
    // The refused rename is tried again once the old file is gone; a new file needs no delete.
    EXPECT_EQ(LoggedCommands(logOffset, "DELE", server), std::vector<std::string>{"/site/index.htm"});
    EXPECT_EQ(LoggedCommands(logOffset, "RNTO", server),
              (std::vector<std::string>{"/site/index.htm", "/site/index.htm", "/site/new.htm"}));
    EXPECT_EQ(run.StartingWith("W: "), std::vector<std::string>{}) << run.AllMessages();
    EXPECT_EQ(run.StartingWith("E: "), std::vector<std::string>{}) << run.AllMessages();
    EXPECT_TRUE(run.pending.empty());
}

struct FailingFile {
    const char* name;
    const char* source;  // a name in the local folder; the file exists unless it says "missing"
    const char* target;
    // The word SOURCE stands for the full local path, which is known only when the test runs and
    // is put in there.
    std::vector<std::string> expected;  // message lines that must be there
    bool retried;
    // The failure report ends with the description of the unreadable-source code.
    bool unreadableCode;
};

// GoogleTest finds this overload through the argument's namespace and prints the name; without it,
// a failure would show the struct's raw bytes.
void PrintTo(const FailingFile& file, std::ostream* out)
{
    *out << file.name;
}

class FtpUploadFailingFileTest : public FtpUploadTest, public testing::WithParamInterface<FailingFile> {};

TEST_P(FtpUploadFailingFileTest, FailsAndLeavesNothingBehind)
{
    const FailingFile& c = GetParam();
    std::string source = m_local / c.source;
    if (std::string(c.source) != "missing.htm")
        source = Source(c.source, "content");
    FtpUploadRun run = MakeRun({{source, c.target, true}});
    run.retryCount = 1;
    EXPECT_FALSE(run.Run());

    std::vector<std::string> expected = c.expected;
    for (std::string& line : expected)
        line = ReplaceAll(line, "SOURCE", source);
    for (const std::string& line : expected)
        EXPECT_TRUE(run.Has(line)) << "missing: " << line << "\n" << run.AllMessages();
    EXPECT_EQ(run.Has("I: Retrying... Attempt #1."), c.retried) << run.AllMessages();
    // The description is looked for only at the end of the warning, after the server's response.
    // The size is compared first, since a line shorter than the description would give a start
    // position below zero.
    const std::string info = "Additional error info: " + GetFtpErrorDescription(kFtpErrorSourceUnreadable);
    bool reportsUnreadableCode = false;
    for (const std::string& line : run.StartingWith("W: Problem when uploading file. Server response: "))
        reportsUnreadableCode = reportsUnreadableCode || (line.size() >= info.size() &&
                                                          line.compare(line.size() - info.size(), info.size(), info) == 0);
    EXPECT_EQ(reportsUnreadableCode, c.unreadableCode) << run.AllMessages();
    // The target "nameless/" names a folder, which may well exist after the upload, so only a
    // regular file counts as a failure here.
    EXPECT_FALSE(std::filesystem::is_regular_file(Server().LocalPath(c.target)));
    EXPECT_EQ(run.messages.back(), "I: Disconnecting.");
    // The server can still be reached in these cases, so the clean-up can delete what was sent and
    // the pending list ends empty.
    EXPECT_EQ(TemporaryFilesOnServer(), std::vector<std::string>{});
    EXPECT_TRUE(run.pending.empty());
}

// A source that cannot be opened ends the upload without a retry, while the empty folder name
// between two slashes is tried again. A target without a file name is still sent under a temporary
// name and fails only at the rename, hence the one file to remove. The lambda puts the names into
// the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FtpUploadFailingFileTest,
    testing::Values(FailingFile{"UnreadableSource",
                                "missing.htm",
                                "unreadable/x.htm",
                                {"W: Problem when opening source file SOURCE.", "E: Unable to upload file."},
                                false,
                                true},
                    FailingFile{"EmptyFolderName",
                                "x.htm",
                                "slashes//c/x.htm",
                                {"I: Uploading file slashes//c/x.htm under temporary name.", "E: Unable to upload file."},
                                true,
                                false},
                    FailingFile{"NoFileName",
                                "x.htm",
                                "nameless/",
                                {"E: No target file name.", "E: Unable to rename file.",
                                 "I: 1 temporary file(s) to be removed from server.",
                                 "I: Removing temporary files completed."},
                                false,
                                false}),
    [](const testing::TestParamInfo<FailingFile>& info) { return info.param.name; });

TEST_F(FtpUploadTest, AFailedUploadLeavesNoFinalFileAndTheNextUploadRemovesItsTemporaryFiles)
{
    // The names sort a, b, c, so a.htm and b.htm have arrived under temporary names by the time
    // c.htm is announced, and no rename has begun.
    const std::vector<UploadFileEntry> files = {
        {Source("a.htm", "page a"), "broken/a.htm", false},
        {Source("b.htm", "page b"), "broken/b.htm", false},
        {Source("c.htm", "page c"), "broken/c.htm", false},
    };
    // The server goes away when the upload comes to c.htm.
    const auto stopAtC = [](const std::string& text) {
        // onMessage gets the text without the "I: " that the recorded line has. It runs inside
        // UploadFiles, after the announcement and before the transfer, so the server is gone when
        // c.htm should be sent.
        if (text == "Uploading file broken/c.htm under temporary name." && Server().IsRunning())
            Server().Stop();
    };

    FtpUploadRun run = MakeRun(files);
    run.retryCount = 3;
    // No proxy is in use, so a failed connection asks nobody: only the retry count ends the
    // reconnections.
    run.proxyAlwaysGives = true;
    run.onMessage = stopAtC;
    EXPECT_FALSE(run.Run());
    // The first connection succeeded, so the three failures are the three retries. In the offline
    // tests the first attempt fails as well, and five retries give six failures.
    EXPECT_EQ(run.StartingWith("E: Failed to make connection. Server response: ").size(), 3u) << run.AllMessages();
    EXPECT_EQ(run.proxyLoginCalls, 0);
    EXPECT_TRUE(run.Has("E: Unable to upload file."));
    EXPECT_TRUE(run.Has("I: 3 temporary file(s) to be removed from server."));
    EXPECT_TRUE(run.Has("I: Unable to remove all temporary files."));
    for (const char* name : {"broken/a.htm", "broken/b.htm", "broken/c.htm"})
        EXPECT_FALSE(ExistsOnServer(name)) << name;
    // a.htm and b.htm lie there under temporary names. The pending list holds one path more,
    // because the name for c.htm was entered before its transfer; a file cut off half way would
    // otherwise be forgotten.
    EXPECT_EQ(TemporaryFilesOnServer().size(), 2u);
    // The file that was about to go is tracked too.
    ASSERT_EQ(run.pending.size(), 3u);
    for (const std::string& path : run.pending)
        EXPECT_TRUE(path.compare(0, 8, "/broken/") == 0 && IsTemporaryName(path.substr(8))) << path;
    SavePendingTempFiles(run.pending, Server().Host());
    EXPECT_EQ(GetConfigInt(kConfigFtpHostTempPath, Server().Host(), "count"), 3);

    // A second failed upload removes the first one's files and stores its own.
    Server().Start();
    // Only a.htm and c.htm go this time. Once the three old paths are dealt with, a.htm is sent
    // and the server stops at c.htm again, so one temporary file stays on the server and two paths
    // are pending.
    FtpUploadRun second = MakeRun({files[0], files[2]});
    second.retryCount = 3;
    second.onMessage = stopAtC;
    ASSERT_TRUE(LoadPendingTempFiles(Server().Host(), second.pending));
    EXPECT_EQ(second.pending, run.pending);
    EXPECT_EQ(GetConfigInt(kConfigFtpHostTempPath, Server().Host(), "count"), 3);
    EXPECT_FALSE(second.Run());
    // The old files are removed right after the log-in and before anything is sent. One of the
    // three paths was never created on the server, and that must not stop the clean-up or the
    // upload.
    const std::vector<std::string> start(second.messages.begin(), second.messages.begin() + 5);
    EXPECT_EQ(start, (std::vector<std::string>{"I: Making connection.", "I: Logging in.",
                                               "I: Setting up upload parameters.",
                                               "I: 3 old temporary file(s) to be removed from server.",
                                               "I: Removing temporary files..."}));
    EXPECT_EQ(second.StartingWith("E: Failed to make connection. Server response: ").size(), 3u)
        << second.AllMessages();
    EXPECT_EQ(TemporaryFilesOnServer().size(), 1u);
    EXPECT_EQ(second.pending.size(), 2u);
    // Saving replaces the first list of three, so the next upload loads two paths and not five.
    SavePendingTempFiles(second.pending, Server().Host());

    Server().Start();
    FtpUploadRun next = MakeRun(files);
    ASSERT_TRUE(LoadPendingTempFiles(Server().Host(), next.pending));
    EXPECT_EQ(next.pending, second.pending);
    ASSERT_TRUE(next.Run()) << next.AllMessages();
    EXPECT_TRUE(next.Has("I: 2 old temporary file(s) to be removed from server."));
    EXPECT_TRUE(next.pending.empty());
    EXPECT_EQ(TemporaryFilesOnServer(), std::vector<std::string>{});
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("broken/a.htm")), "page a");
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("broken/c.htm")), "page c");
}

TEST_F(FtpUploadTest, CancelDuringATransferRemovesThePartialFile)
{
    // big.bin sorts after a.htm, so a.htm is complete under its temporary name when the stop
    // comes. The 65536 bytes must take more than five chunks, or the stop would come too late.
    const std::vector<UploadFileEntry> files = {
        {Source("a.htm", "page a"), "cancel/a.htm", false},
        {Source("big.bin", std::string(64 * 1024, 'b')), "cancel/big.bin", true},
    };
    // The user stops the upload after five chunks of the big file; with `serverGoes` the
    // server goes away at that moment, so that the clean-up cannot delete anything.
    const auto cancelledRun = [&](bool serverGoes) {
        FtpUploadRun run = MakeRun(files);
        run.retryCount = 2;
        bool transferring = false;
        int checks = 0;
        run.onMessage = [&](const std::string& text) {
            transferring = transferring || text == "Uploading file cancel/big.bin under temporary name.";
        };
        run.cancel = [&] {
            // Checks before the big file's announcement are not counted, as the first condition
            // already returns. The next five return false and the sixth stops the upload. The
            // count is never reset, so every later check says stop as well.
            if (!transferring || ++checks <= 5)
                return false;
            if (serverGoes && Server().IsRunning())
                Server().Stop();
            return true;
        };
        EXPECT_FALSE(run.Run());
        EXPECT_EQ(run.Count("E: Transfer cancelled by user."), 1) << run.AllMessages();
        // The stop is said once, with what the server holds; the file it cut short is no
        // problem of its own (the server's reply to its closing is a success).
        EXPECT_EQ(run.Count("I: No file on the server was replaced: the site there is as it was before this upload."),
                  1)
            << run.AllMessages();
        EXPECT_EQ(run.StartingWith("W: ").size(), 0u) << run.AllMessages();
        EXPECT_FALSE(run.Has("E: Unable to upload file.")) << run.AllMessages();
        EXPECT_FALSE(run.Has("I: Retrying... Attempt #1."));
        EXPECT_FALSE(ExistsOnServer("cancel/a.htm"));
        EXPECT_FALSE(ExistsOnServer("cancel/big.bin"));
        // The returned run is for reading only: its callbacks refer to variables of this lambda
        // that are gone after the return, so Run must not be called on it again.
        return run;
    };

    {
        SCOPED_TRACE("the clean-up deletes the temporary files");
        const FtpUploadRun run = cancelledRun(false);
        EXPECT_TRUE(run.Has("I: 2 temporary file(s) to be removed from server."));
        EXPECT_EQ(run.messages.back(), "I: Disconnecting.");
        EXPECT_TRUE(run.pending.empty());
        EXPECT_EQ(TemporaryFilesOnServer(), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("the next upload deletes them");
        const FtpUploadRun run = cancelledRun(true);
        EXPECT_TRUE(run.Has("I: Unable to remove all temporary files."));
        // The partial file is on the server and in the list.
        EXPECT_EQ(TemporaryFilesOnServer().size(), 2u);
        EXPECT_EQ(run.pending.size(), 2u);
        SavePendingTempFiles(run.pending, Server().Host());

        Server().Start();
        // This run uploads only a.htm, yet clears both paths: removal follows the loaded list and
        // not the files being sent.
        FtpUploadRun next = MakeRun({files[0]});
        ASSERT_TRUE(LoadPendingTempFiles(Server().Host(), next.pending));
        ASSERT_TRUE(next.Run()) << next.AllMessages();
        EXPECT_TRUE(next.Has("I: 2 old temporary file(s) to be removed from server."));
        EXPECT_EQ(TemporaryFilesOnServer(), std::vector<std::string>{});
        EXPECT_EQ(ReadFileBytes(Server().LocalPath("cancel/a.htm")), "page a");
    }
}

// A stop once the files have arrived and the first is in place: the log says how many files
// the server holds new.
TEST_F(FtpUploadTest, AStopWhileFilesArePutInPlaceSaysWhatWasReplaced)
{
    FtpUploadRun run = MakeRun({{Source("a.htm", "new a"), "stop/a.htm", false},
                                {Source("b.htm", "new b"), "stop/b.htm", false}});
    // The stop depends on the server's state: the answer turns true once a.htm has its final name,
    // which is after both files arrived and before b.htm is renamed.
    run.cancel = [&] { return ExistsOnServer("stop/a.htm"); };
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Count("E: Transfer cancelled by user."), 1) << run.AllMessages();
    EXPECT_EQ(run.Count("I: 1 of 2 files on the server were replaced before the stop; the others there are as they "
                        "were before this upload."),
              1)
        << run.AllMessages();
    EXPECT_FALSE(run.Has("E: Unable to rename file.")) << run.AllMessages();
    EXPECT_EQ(ReadFileBytes(Server().LocalPath("stop/a.htm")), "new a");
    EXPECT_FALSE(ExistsOnServer("stop/b.htm"));
    // b.htm had arrived under its temporary name, so the clean-up must still delete that file
    // after the stop, while the replaced a.htm stays in place.
    EXPECT_EQ(TemporaryFilesOnServer(), std::vector<std::string>{});
}

TEST_F(FtpUploadTest, ARefusedLogInAsksTheUser)
{
    const std::string wrongPassword = "wrong-pass-9";
    {
        SCOPED_TRACE("the user declines");
        FtpUploadRun run = MakeRun({{Source("a.htm", "page"), "login/a.htm", false}});
        run.password = wrongPassword;
        run.retryCount = 3;
        // The callback is installed with no answers queued, so its first call declines. That ends
        // the run although three retries are left.
        run.withFtpLogin = true;
        EXPECT_FALSE(run.Run());
        const std::vector<std::string> start(run.messages.begin(), run.messages.begin() + 2);
        EXPECT_EQ(start, (std::vector<std::string>{"I: Making connection.", "I: Logging in."}));
        EXPECT_EQ(run.StartingWith("E: Failed to login. Server response: 530 ").size(), 1u) << run.AllMessages();
        EXPECT_FALSE(run.Has("I: Retrying... Attempt #1."));
        EXPECT_FALSE(run.Has("I: Disconnecting."));
        EXPECT_EQ(run.ftpLoginCalls, 1);
        ExpectNoPassword(run, wrongPassword);
    }
    {
        SCOPED_TRACE("the user gives the right password");
        FtpUploadRun run = MakeRun({{Source("a.htm", "page"), "login/a.htm", false}});
        run.password = wrongPassword;
        run.retryCount = 3;
        run.withFtpLogin = true;
        run.ftpAnswers = {{true, Server().User(), Server().Password()}};
        ASSERT_TRUE(run.Run()) << run.AllMessages();
        EXPECT_EQ(run.ftpLoginCalls, 1);
        EXPECT_TRUE(run.Has("I: Retrying... Attempt #1."));
        // The answer replaces the caller's values.
        EXPECT_EQ(run.password, Server().Password());
        EXPECT_EQ(ReadFileBytes(Server().LocalPath("login/a.htm")), "page");
        ExpectNoPassword(run, wrongPassword);
        ExpectNoPassword(run, Server().Password());
    }
}

struct Gateway {
    const char* name;
    int code;
};

void PrintTo(const Gateway& gateway, std::ostream* out)
{
    *out << gateway.name;
}

class FtpUploadGatewayTest : public FtpUploadTest, public testing::WithParamInterface<Gateway> {};

TEST_P(FtpUploadGatewayTest, UploadsThroughTheGateway)
{
    const Gateway& gateway = GetParam();
    // The relay and the run get the same code, so both sides speak the same style. The relay is
    // given a log-in that the run learns only from the callback, as proxyUser is left empty.
    FtpTestRelay relay(gateway.code, "gateuser", "gate-pass-3");
    const std::string target = std::string("gateway/") + gateway.name + ".htm";
    FtpUploadRun run = MakeRun({{Source("page.htm", gateway.name), target, false}});
    run.proxyType = gateway.code;
    run.proxyHost = relay.Host();
    run.proxyPort = relay.Port();
    // The gateway's log-in is asked for before connecting.
    run.withProxyLogin = true;
    run.proxyAnswers = {{true, "gateuser", "gate-pass-3"}};
    ASSERT_TRUE(run.Run()) << run.AllMessages();
    // The one request is made because no gateway user was set. A second would mean that the
    // connection failed and the log-in was asked for again.
    EXPECT_EQ(run.proxyLoginCalls, 1);
    EXPECT_EQ(run.proxyPassword, "gate-pass-3");
    EXPECT_EQ(ReadFileBytes(Server().LocalPath(target)), gateway.name);
    EXPECT_EQ(TemporaryFilesOnServer(), std::vector<std::string>{});
    ExpectNoPassword(run, "gate-pass-3");
    // For code 1 the first line that the relay receives is left unchecked; with the other codes
    // the gateway's user must come before anything else.
    if (gateway.code != 1) {
        EXPECT_EQ(relay.ReceivedLines().front(), "USER gateuser");
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, FtpUploadGatewayTest,
                         testing::Values(Gateway{"User", 1}, Gateway{"Login", 2}, Gateway{"Open", 3},
                                         Gateway{"Site", 4}),
                         [](const testing::TestParamInfo<Gateway>& info) { return info.param.name; });

}  // namespace
