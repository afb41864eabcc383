#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <typeinfo>

#include "App/Records/MainFrameMessageQueue.h"
#include "Platform/IniFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/DirUtils.h"
#include "Support/HttpTestServer.h"
#include "Support/TestFiles.h"
#include "Updates/UpdateTestSupport.h"
#include "Updates/VeskUpdater.h"

namespace {

// The next record of the queue, once one arrives; its kind and, for a text, the text.
std::string TakeRecord(CMainFrameMessageQueue& queue)
{
    std::string taken;
    for (int i = 0; i < 6000 && taken.empty(); ++i) {
        queue.ProcessFirst([&](MAIN_FRAME_MESSAGE& message) {
            taken = std::to_string(message.type);
            // Kinds 4 to 6 carry nothing but their kind.
            if (typeid(message) != typeid(MAIN_FRAME_MESSAGE) && message.type >= kMfmUpdateAvailable &&
                message.type <= kMfmUpdateFailed)
                taken += " in a record of its own";
            if (message.type == kMfmUpdateMessage)
                taken += " " + dynamic_cast<MFM_UPDATE_MESSAGE&>(message).text;
            if (message.type == kMfmUpdateProgress) {
                const auto& progress = dynamic_cast<MFM_UPDATE_PROGRESS&>(message);
                taken += " " + std::to_string(progress.transferred) + "/" + std::to_string(progress.total);
            }
        });
        if (taken.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return taken;
}

// A program folder whose tools folder holds the update program and the build number 42, a
// temporary folder, and settings that ask the server for updates verified with the key.
struct UpdateFolders {
    ScopedTempDir folder;
    const std::string programFolder = folder / "program";
    const std::string toolsFolder = JoinPath(programFolder, "extensions");

    UpdateFolders(const HttpTestServer& server, const std::string& publicKey)
    {
        std::filesystem::create_directories(toolsFolder);
        std::filesystem::create_directories(folder / "tmp");
        std::filesystem::copy_file(KESTRUNE_TEST_APPLIER, JoinPath(toolsFolder, "Tamrell"));
        WriteFileBytes(JoinPath(toolsFolder, "build.number"), "42\n");
        SetConfigString(server.Url("/updates/updates.php"), kConfigUpdateScriptUrl);
        SetConfigString(publicKey, kConfigUpdatePublicKey);
    }
};

TEST(VeskUpdater, ReadsTheBuildNumber)
{
    struct Case {
        const char* content;  // null: no file
        int number;
    };
    const Case cases[] = {{"42\n", 42}, {" 7 and more", 7}, {"build 9", 1}, {"", 1}, {nullptr, 1}};
    for (const Case& c : cases) {
        ScopedTempDir folder;
        if (c.content != nullptr)
            WriteFileBytes(folder / "build.number", c.content);
        EXPECT_EQ(CVeskUpdater::GetBuildNumber(folder.Path()), c.number) << (c.content ? c.content : "none");
    }
}

TEST(VeskUpdater, TurnsEveryNotificationIntoOneRecord)
{
    CMainFrameMessageQueue queue;
    CVeskUpdater updater(queue);
    struct Case {
        void (CVeskUpdater::*notify)();
        std::string record;
    };
    const Case cases[] = {
        {&CVeskUpdater::OnUpdateAvailable, "4"},
        {&CVeskUpdater::OnReadyToUpdate, "5"},
        {&CVeskUpdater::OnUpdateFailed, "6"},
        {&CVeskUpdater::OnNoUpdate, "7 You have the most recent version of this application."},
        {&CVeskUpdater::OnCheckFailed, "7 Error while checking for updates."},
    };
    for (const Case& c : cases)
        (updater.*c.notify)();
    updater.OnProgress(250, 1000);
    for (const Case& c : cases)
        EXPECT_EQ(TakeRecord(queue), c.record);
    EXPECT_EQ(TakeRecord(queue), "8 250/1000");
}

TEST(VeskUpdater, TheBuildWritesTheBuildNumberWhereTheProgramReadsIt)
{
    const std::string tools = JoinPath(GetProgramFolder(), "extensions");
    EXPECT_TRUE(IsFileReadable(JoinPath(tools, "build.number")));
    EXPECT_EQ(CVeskUpdater::GetBuildNumber(tools), KESTRUNE_BUILD_NUMBER);
}

// The program's updater against a real server: the request carries the settings' edition and
// the tools folder's build number, and a whole update reaches the applier with the program's
// texts, reported to the queue as records.
TEST(VeskUpdater, ChecksAndUpdatesWithTheProgramsSettings)
{
    HttpTestServer server;
    TestSigningKey key;
    const UpdateFolders folders(server, key.PublicKeyBase64());
    const std::string& programFolder = folders.programFolder;
    const std::string& toolsFolder = folders.toolsFolder;

    const std::string bytes(2000, 'k');
    server.Serve("/files/skin.xs_", MakeSzdd(bytes));
    server.Serve("/updates/updates.php", "[UpdateAvailable]\nnewver=Yes\n[Files]\nFilesCount=1\nSource0=" +
                                             server.Url("/files/skin.xs_") +
                                             "\nTarget0=skin.xsl\nSignature0=" + key.Sign("skin.xsl", bytes) + "\n");

    CMainFrameMessageQueue queue;
    CVeskUpdater updater(queue);
    ASSERT_TRUE(updater.StartUpdateCheck(programFolder, toolsFolder, folders.folder / "tmp"));
    ASSERT_EQ(TakeRecord(queue), "4");
    ASSERT_EQ(server.Requests().size(), 1U);
    EXPECT_EQ(server.Requests()[0].line,
              "GET /updates/updates.php?edition=standard&currentver=42&compression=weak HTTP/1.1");

    ASSERT_TRUE(updater.StartUpdate());
    const int downloaded = static_cast<int>(MakeSzdd(bytes).size());
    EXPECT_EQ(TakeRecord(queue), "8 " + std::to_string(downloaded) + "/0");
    ASSERT_EQ(TakeRecord(queue), "5");
    const std::string ini = JoinPath(updater.GetWorkFolder(), "updater.ini");
    EXPECT_EQ(ReadIniString(ini, "AppData", "Guid", "", 1024), "F66ADD3CAC3349ef9A6D-FA3E7D9FFC12");
    EXPECT_EQ(ReadIniString(ini, "AppData", "SuccessMsg", "", 1024),
              "Kestrune has been successfully updated. The application is now ready to be started.");
    EXPECT_EQ(ReadIniString(ini, "AppData", "FailureMsg", "", 1024),
              "Failed to update Dolvane Kestrune. Please go to https://www.dolvane.example to download "
              "the latest version.");
    EXPECT_EQ(ReadIniString(ini, "Files", "Target0", "", 1024), JoinPath(programFolder, "skin.xsl"));
    EXPECT_EQ(updater.GetLockPath(), GetNamedLockPath("{634AC9DA-2C54-45c8-9DCF-DFEE044EC948}"));
}

// A check asked for while an update downloads is refused and changes nothing of the update,
// which verifies with the key it started with.
TEST(VeskUpdater, ACheckAskedForDuringAnUpdateLeavesItAlone)
{
    HttpTestServer server;
    TestSigningKey key;
    TestSigningKey other;
    const UpdateFolders folders(server, key.PublicKeyBase64());
    const std::string& programFolder = folders.programFolder;
    const std::string& toolsFolder = folders.toolsFolder;
    const ScopedTempDir& folder = folders.folder;
    const std::string bytes(64 * 1024, 'k');
    // Slowly, so that the update is still downloading when the check is asked for.
    server.Serve("/files/skin.xs_", MakeSzdd(bytes), 1024, 0.02);
    server.Serve("/updates/updates.php", "[UpdateAvailable]\nnewver=YES\n[Files]\nFilesCount=1\nSource0=" +
                                             server.Url("/files/skin.xs_") +
                                             "\nTarget0=skin.xsl\nSignature0=" + key.Sign("skin.xsl", bytes) + "\n");

    CMainFrameMessageQueue queue;
    CVeskUpdater updater(queue);
    ASSERT_TRUE(updater.StartUpdateCheck(programFolder, toolsFolder, folder / "tmp"));
    ASSERT_EQ(TakeRecord(queue), "4");
    ASSERT_TRUE(updater.StartUpdate());
    ASSERT_EQ(TakeRecord(queue).substr(0, 2), "8 ");

    SetConfigString(other.PublicKeyBase64(), kConfigUpdatePublicKey);
    EXPECT_FALSE(updater.StartUpdateCheck(programFolder, toolsFolder, folder / "tmp"));
    EXPECT_TRUE(updater.IsUpdating());
    std::string record = TakeRecord(queue);
    while (record.rfind("8 ", 0) == 0)
        record = TakeRecord(queue);
    EXPECT_EQ(record, "5");
    EXPECT_EQ(server.Requests().size(), 3U);
}

// Everything an update needs is there, the applier included: only the key decides.
TEST(VeskUpdater, UpdatesSignedWithAnotherKeyFail)
{
    TestSigningKey key;
    struct Case {
        const char* name;
        std::string publicKey;
        std::string outcome;
    };
    // The built-in key is the maker's: the tests' own signatures do not pass it.
    const Case cases[] = {{"the signing key", key.PublicKeyBase64(), "5"},
                          {"the built-in key", kConfigUpdatePublicKey.defaultText, "6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer server;
        const UpdateFolders folders(server, c.publicKey);
        server.Serve("/files/skin.xs_", MakeSzdd("skin"));
        server.Serve("/updates/updates.php", "[UpdateAvailable]\nnewver=YES\n[Files]\nFilesCount=1\nSource0=" +
                                                 server.Url("/files/skin.xs_") +
                                                 "\nTarget0=skin.xsl\nSignature0=" + key.Sign("skin.xsl", "skin") +
                                                 "\n");
        CMainFrameMessageQueue queue;
        CVeskUpdater updater(queue);
        ASSERT_TRUE(updater.StartUpdateCheck(folders.programFolder, folders.toolsFolder,
                                             folders.folder / "tmp"));
        ASSERT_EQ(TakeRecord(queue), "4");
        ASSERT_TRUE(updater.StartUpdate());
        EXPECT_EQ(TakeRecord(queue), "8 " + std::to_string(MakeSzdd("skin").size()) + "/0");
        EXPECT_EQ(TakeRecord(queue), c.outcome);
        EXPECT_EQ(PathExists(updater.GetWorkFolder()), c.outcome == "5");
    }
}

}  // namespace
