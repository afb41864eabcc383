#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "Platform/IniFile.h"
#include "Platform/NamedMutex.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Support/FtpTestServer.h"
#include "Support/HttpTestServer.h"
#include "Support/TestFiles.h"
#include "Updates/UpdateTestSupport.h"

using namespace std::string_literals;

namespace {

constexpr const char* kScriptPath = "/updates/updates.php";

// One file the reply offers.
struct OfferedFile {
    std::string source;  // its URL
    std::string target;
    std::string signature;  // empty: no Signature%d key
};

std::string Ini(const std::string& path, const char* section, const std::string& key)
{
    return ReadIniString(path, section, key, "<missing>", 1024);
}

class UpdaterTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_programFolder);
        std::filesystem::create_directories(m_tempFolder);
        std::filesystem::copy_file(KESTRUNE_TEST_APPLIER, m_applier);
    }

    bool StartCheck(RecordingUpdater& updater)
    {
        updater.SetUpdatePublicKey(m_key.PublicKey());
        return updater.StartCheck("standard", 7, m_server.Url(kScriptPath), m_tempFolder,
                                  m_programFolder, "expand", m_applier, "It worked.", "It failed.");
    }

    // Serves the file's SZDD form under /files/ and offers it for the target, signed.
    OfferedFile Offer(const std::string& sourceName, const std::string& target, const std::string& bytes)
    {
        m_server.Serve("/files/" + sourceName, MakeSzdd(bytes));
        return {m_server.Url("/files/" + sourceName), target, m_key.Sign(target, bytes)};
    }

    // The SZDD form of the bytes written to a local file, signed for the target: what a
    // download that strays from http and https would get.
    OfferedFile OfferLocalFile(const std::string& target, const std::string& bytes)
    {
        const std::string path = m_folder / "local/file.bi_";
        WriteFileBytes(path, MakeSzdd(bytes));
        return {"file://" + path, target, m_key.Sign(target, bytes)};
    }

    void ServeReply(const std::vector<OfferedFile>& files, const std::string& size = "")
    {
        std::string reply = "[UpdateAvailable]\r\nnewver=YES\r\n";
        if (!size.empty())
            reply += "size=" + size + "\r\n";
        reply += "[Files]\r\nFilesCount=" + std::to_string(files.size()) + "\r\n";
        for (std::size_t i = 0; i < files.size(); ++i) {
            reply += "Source" + std::to_string(i) + "=" + files[i].source + "\r\n";
            reply += "Target" + std::to_string(i) + "=" + files[i].target + "\r\n";
            if (!files[i].signature.empty())
                reply += "Signature" + std::to_string(i) + "=" + files[i].signature + "\r\n";
        }
        m_server.Serve(kScriptPath, reply);
    }

    // A check that finds the update, then the update; returns how the update ended, once its
    // thread is over.
    std::string RunUpdate(RecordingUpdater& updater)
    {
        if (!StartCheck(updater))
            return "check not started: " + GetErrorText();
        const std::string checked = updater.WaitForEvent();
        if (checked != "available")
            return "check: " + checked;
        if (!updater.StartUpdate())
            return "update not started: " + GetErrorText();
        std::string event = updater.WaitForEvent();
        if (event == "lock taken elsewhere")
            event = updater.WaitForEvent();
        updater.CancelAndWait();
        return event;
    }

    // The applier stub's argument list, once it has run.
    std::string WaitForApplier()
    {
        const std::string ran = m_applier + ".ran";
        for (int i = 0; i < 2000 && !PathExists(ran); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return PathExists(ran) ? ReadFileBytes(ran) : "";
    }

    bool ApplierRan() const { return PathExists(m_applier + ".ran"); }

    HttpTestServer m_server;
    ScopedTempDir m_folder;
    TestSigningKey m_key;
    const std::string m_programFolder = m_folder / "program";
    const std::string m_tempFolder = m_folder / "tmp";
    const std::string m_applier = m_folder / "Tamrell";
};

TEST_F(UpdaterTest, CheckReportsWhatTheReplySays)
{
    struct Case {
        const char* reply;  // null: the script answers 404
        const char* event;
        int status = 200;
    };
    const Case cases[] = {
        {"[UpdateAvailable]\nnewver=yes\n", "available"},
        {"[UpdateAvailable]\r\nnewver=YES\r\n", "available"},
        {"[UpdateAvailable]\nnewver=NO\n", "none"},
        {"[UpdateAvailable]\nnewver=\n", "check failed"},
        {"[UpdateAvailable]\nsize=10\n", "check failed"},
        {nullptr, "check failed"},
        // An error page is no reply, whatever it holds.
        {"[UpdateAvailable]\nnewver=YES\n", "check failed", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply != nullptr ? c.reply : "404");
        if (c.reply != nullptr)
            m_server.Serve(kScriptPath, c.reply, 0, 0, c.status);
        else
            m_server.Remove(kScriptPath);
        RecordingUpdater updater;
        ASSERT_TRUE(StartCheck(updater)) << GetErrorText();
        EXPECT_EQ(updater.WaitForEvent(), c.event);
        updater.CancelAndWait();
        EXPECT_EQ(updater.GetState(), CUpdater::kIdle);
        EXPECT_FALSE(PathExists(JoinPath(updater.GetWorkFolder(), "updater.ini")));
        EXPECT_EQ(updater.Events().size(), 1U);
    }
    const std::vector<HttpTestServer::Request> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (const HttpTestServer::Request& request : requests) {
        EXPECT_EQ(request.line, "GET /updates/updates.php?edition=standard&currentver=7&compression=weak HTTP/1.1");
        EXPECT_EQ(request.agent, "Updater");
    }
}

TEST_F(UpdaterTest, GoodUpdateHandsTheVerifiedFilesToTheApplier)
{
    const std::string readme = "Read me.\r\n";
    std::string page(5000, 'p');
    page += "\x00\xff binary end"s;
    ServeReply({Offer("readme.tx_", "readme.txt", readme), Offer("page.xs_", "data/sub/page.xsl", page)});

    std::string workFolder;
    {
        RecordingUpdater updater;
        ASSERT_EQ(RunUpdate(updater), "ready") << updater.FailureText();
        EXPECT_EQ(updater.GetState(), CUpdater::kReady);
        workFolder = updater.GetWorkFolder();

        const std::string ini = JoinPath(workFolder, "updater.ini");
        EXPECT_EQ(WaitForApplier(), m_applier + "\n" + ini + "\n");
        EXPECT_EQ(Ini(ini, "Files", "Target0"), m_programFolder + "/readme.txt");
        EXPECT_EQ(Ini(ini, "Files", "Target1"), m_programFolder + "/data/sub/page.xsl");
        EXPECT_EQ(ReadFileBytes(Ini(ini, "Files", "Temp0")), readme);
        EXPECT_EQ(ReadFileBytes(Ini(ini, "Files", "Temp1")), page);
        EXPECT_EQ(Ini(ini, "AppData", "Guid"), "test-instance-7");
        EXPECT_EQ(Ini(ini, "AppData", "SuccessMsg"), "It worked.");
        EXPECT_EQ(Ini(ini, "AppData", "FailureMsg"), "It failed.");
        EXPECT_EQ(Ini(ini, "AppData", "TempDir"), workFolder);
        EXPECT_EQ(Ini(ini, "AppData", "UpdatesInProgressMutexName"), updater.GetLockPath());
        // The lock is free for the applier.
        EXPECT_TRUE(CNamedMutex(updater.GetLockPath(), CNamedMutex::kTryOnly).IsHeld());
        // No further start once the applier runs.
        EXPECT_FALSE(StartCheck(updater));
    }
    EXPECT_TRUE(PathExists(JoinPath(workFolder, "updater.ini")));

    const std::vector<HttpTestServer::Request> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 4U);
    EXPECT_EQ(requests[1].agent, "Updater");
    EXPECT_EQ(requests[2].line, "GET /files/readme.tx_ HTTP/1.1");
    EXPECT_EQ(requests[2].agent, "UpdaterDownload");
    EXPECT_EQ(requests[3].agent, "UpdaterDownload");
}

TEST_F(UpdaterTest, TargetNamedLikeTheUpdateInformationStaysApart)
{
    const std::string bytes = "[Files]\nFilesCount=99\n";
    ServeReply({Offer("updater.in_", "updater.ini", bytes)});
    RecordingUpdater updater;
    ASSERT_EQ(RunUpdate(updater), "ready") << updater.FailureText();
    const std::string ini = JoinPath(updater.GetWorkFolder(), "updater.ini");
    EXPECT_EQ(Ini(ini, "Files", "FilesCount"), "1");
    EXPECT_EQ(Ini(ini, "AppData", "Guid"), "test-instance-7");
    EXPECT_NE(Ini(ini, "Files", "Temp0"), ini);
    EXPECT_EQ(ReadFileBytes(Ini(ini, "Files", "Temp0")), bytes);
    EXPECT_FALSE(WaitForApplier().empty());
}

TEST_F(UpdaterTest, FailedUpdateStartsNothingAndLeavesNothing)
{
    const std::string bytes = "new program file";
    FtpTestServer ftp;
    struct Case {
        const char* name;
        std::function<void()> serve;
    };
    const Case cases[] = {
        {"no files", [this] { ServeReply({}); }},
        {"empty source",
         [&] {
             OfferedFile file = Offer("a.tx_", "a.txt", bytes);
             file.source.clear();
             ServeReply({file});
         }},
        {"absolute target", [&] { ServeReply({Offer("a.tx_", m_folder / "a.txt", bytes)}); }},
        {"target climbing out", [&] { ServeReply({Offer("a.tx_", "../x", bytes)}); }},
        {"target climbing out further in",
         [&] { ServeReply({Offer("a.tx_", "sub/../../x", bytes)}); }},
        {"source and target of one name",
         [&] { ServeReply({Offer("TOOL.BIN", "extensions/tool.bin", bytes)}); }},
        {"missing file",
         [&] {
             OfferedFile file = Offer("a.tx_", "a.txt", bytes);
             m_server.Remove("/files/a.tx_");
             ServeReply({file});
         }},
        {"tampered file",
         [&] {
             OfferedFile file = Offer("a.tx_", "a.txt", bytes);
             m_server.Serve("/files/a.tx_", MakeSzdd("new program filE"));
             ServeReply({file});
         }},
        {"signed for another target",
         [&] {
             OfferedFile file = Offer("a.tx_", "a.txt", bytes);
             file.target = "b.txt";
             ServeReply({file});
         }},
        {"missing signature",
         [&] {
             OfferedFile file = Offer("a.tx_", "a.txt", bytes);
             file.signature.clear();
             ServeReply({file});
         }},
        {"file source", [&] { ServeReply({OfferLocalFile("a.txt", bytes)}); }},
        {"redirect to a local file",
         [&] {
             const OfferedFile local = OfferLocalFile("a.txt", bytes);
             m_server.Redirect("/files/a.tx_", local.source);
             ServeReply({{m_server.Url("/files/a.tx_"), "a.txt", local.signature}});
         }},
        // A scheme that the HTTP library would follow by default.
        {"redirect to FTP",
         [&] {
             WriteFileBytes(ftp.LocalPath("a.tx_"), MakeSzdd(bytes));
             m_server.Redirect("/files/a.tx_", "ftp://" + ftp.User() + ":" + ftp.Password() + "@127.0.0.1:" +
                                                   std::to_string(ftp.Port()) + "/a.tx_");
             ServeReply({{m_server.Url("/files/a.tx_"), "a.txt", m_key.Sign("a.txt", bytes)}});
         }},
        // The applier is not shipped: without it the update fails where it would start.
        {"missing applier",
         [&] {
             ServeReply({Offer("a.tx_", "a.txt", bytes)});
             std::filesystem::remove(m_applier);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.serve();
        RecordingUpdater updater;
        ASSERT_EQ(RunUpdate(updater), "failed");
        EXPECT_EQ(updater.GetState(), CUpdater::kIdle);
        EXPECT_FALSE(PathExists(updater.GetWorkFolder()));
        EXPECT_FALSE(ApplierRan());
        const bool unverified = c.name == "tampered file"s || c.name == "missing signature"s ||
                                c.name == "signed for another target"s;
        if (unverified) {
            EXPECT_EQ(updater.FailureText(),
                      "The downloaded update files could not be verified. Nothing was installed.");
        }
        // The lock was given back: the next start succeeds.
        ASSERT_TRUE(StartCheck(updater)) << GetErrorText();
        EXPECT_EQ(updater.WaitForEvent(), "available");
    }
}

TEST_F(UpdaterTest, ProgressComesOncePer30720BytesAndAtTheEnd)
{
    std::string bytes(100 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    const int downloaded = static_cast<int>(MakeSzdd(bytes).size());
    for (const bool withSize : {true, false}) {
        SCOPED_TRACE(withSize ? "with size" : "without size");
        ServeReply({Offer("big.bi_", "big.bin", bytes)}, withSize ? std::to_string(downloaded) : "");
        RecordingUpdater updater;
        ASSERT_EQ(RunUpdate(updater), "ready") << updater.FailureText();
        const std::vector<std::pair<int, int>> progress = updater.Progress();
        ASSERT_GE(progress.size(), 3U);
        int previous = 0;
        for (std::size_t i = 0; i + 1 < progress.size(); ++i) {
            // libcurl hands over at most 16 KiB at a time.
            EXPECT_GE(progress[i].first - previous, 30720);
            EXPECT_LT(progress[i].first - previous, 30720 + 16384);
            previous = progress[i].first;
        }
        EXPECT_EQ(progress.back().first, downloaded);
        for (const auto& report : progress)
            EXPECT_EQ(report.second, withSize ? downloaded : 0);
    }
}

TEST_F(UpdaterTest, CancelEndsAThrottledDownload)
{
    ServeReply({Offer("slow.bi_", "slow.bin", std::string(400 * 1024, 's'))});
    m_server.Serve("/files/slow.bi_", MakeSzdd(std::string(400 * 1024, 's')), 1024, 0.02);
    RecordingUpdater updater;
    ASSERT_TRUE(StartCheck(updater));
    ASSERT_EQ(updater.WaitForEvent(), "available");
    ASSERT_TRUE(updater.StartUpdate());
    while (updater.Progress().empty() && updater.Events().size() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(updater.Events().size(), 2U);  // "available" and the first progress report
    updater.CancelAndWait();
    EXPECT_EQ(updater.WaitForEvent(), "failed");
    EXPECT_FALSE(PathExists(updater.GetWorkFolder()));
    EXPECT_FALSE(ApplierRan());
}

TEST_F(UpdaterTest, CancelEndsTheWaitForALockHeldElsewhere)
{
    ServeReply({Offer("a.tx_", "a.txt", "bytes")});
    RecordingUpdater updater;
    updater.GrabLockOnUpdate();
    ASSERT_TRUE(StartCheck(updater));
    ASSERT_EQ(updater.WaitForEvent(), "available");
    ASSERT_TRUE(updater.StartUpdate());
    ASSERT_EQ(updater.WaitForEvent(), "lock taken elsewhere");
    updater.CancelAndWait();
    EXPECT_EQ(updater.WaitForEvent(), "failed");
    EXPECT_FALSE(PathExists(updater.GetWorkFolder()));
    EXPECT_FALSE(ApplierRan());
    // The update never got as far as asking the server again.
    EXPECT_EQ(m_server.Requests().size(), 1U);
}

TEST_F(UpdaterTest, StartIsRefusedWhileBusyOrWhileAnotherInstanceUpdates)
{
    m_server.Serve(kScriptPath, "[UpdateAvailable]\nnewver=NO\n" + std::string(100000, ';'), 100, 0.05);
    RecordingUpdater updater;
    ASSERT_TRUE(StartCheck(updater));
    EXPECT_FALSE(StartCheck(updater));
    EXPECT_NE(GetErrorText().find("Updates/Updater.cpp("), std::string::npos) << GetErrorText();
    EXPECT_NE(GetErrorText().find("An internal error has occurred."), std::string::npos);
    EXPECT_FALSE(updater.StartUpdate());
    updater.CancelAndWait();
    EXPECT_EQ(updater.WaitForEvent(), "check failed");

    const CNamedMutex otherInstance(updater.GetLockPath());
    ASSERT_TRUE(otherInstance.IsHeld());
    RecordingUpdater second;
    EXPECT_FALSE(StartCheck(second));
    EXPECT_EQ(GetErrorText(), "Cannot update. Another instance is already updating.");
}

TEST_F(UpdaterTest, NewCheckAndDestructionDeleteTheWorkFolder)
{
    m_server.Serve(kScriptPath, "[UpdateAvailable]\nnewver=NO\n");
    std::string second;
    {
        RecordingUpdater updater;
        ASSERT_TRUE(StartCheck(updater));
        ASSERT_EQ(updater.WaitForEvent(), "none");
        const std::string first = updater.GetWorkFolder();
        ASSERT_TRUE(PathExists(first));
        ASSERT_TRUE(StartCheck(updater));
        ASSERT_EQ(updater.WaitForEvent(), "none");
        second = updater.GetWorkFolder();
        EXPECT_FALSE(PathExists(first));
        EXPECT_TRUE(PathExists(second));
    }
    EXPECT_FALSE(PathExists(second));
}

TEST_F(UpdaterTest, StartUpDeletesOnlyWorkFoldersNobodyHolds)
{
    m_server.Serve(kScriptPath, "[UpdateAvailable]\nnewver=NO\n");
    RecordingUpdater running;
    ASSERT_TRUE(StartCheck(running));
    ASSERT_EQ(running.WaitForEvent(), "none");
    // What an earlier run that ended without clean-up left behind.
    const std::string parent = GetFolderPart(running.GetWorkFolder());
    WriteFileBytes(JoinPath(parent, "left1/updater.ini"), "[Files]\n");
    WriteFileBytes(JoinPath(parent, "left2/instance.lock"), "");

    {
        // While an update is in progress nothing is touched.
        const CNamedMutex updating(running.GetLockPath());
        CUpdater::DeleteStaleWorkFolders(m_tempFolder, "kestrune-test-update");
        EXPECT_TRUE(PathExists(JoinPath(parent, "left1")));
    }
    CUpdater::DeleteStaleWorkFolders(m_tempFolder, "kestrune-test-update");
    EXPECT_FALSE(PathExists(JoinPath(parent, "left1")));
    EXPECT_FALSE(PathExists(JoinPath(parent, "left2")));
    EXPECT_TRUE(PathExists(running.GetWorkFolder()));
}

}  // namespace
