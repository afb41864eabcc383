// The build engine publishing the fixture project to a real FTP server (pyftpdlib on
// 127.0.0.1): a full publish and modified-only publishes fed with the engine's records, a stop
// during an upload, and resources whose targets lead out of the site.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "Shared/Base/DirUtils.h"
#include "Support/FtpTestServer.h"

namespace {

class BuildFtpTest : public FtpServerTest {
protected:
    // Inputs of an FTP publish of the project into the remote folder.
    void FillFtp(BuildInputs& inputs, const std::string& aboutText, const std::string& remoteFolder)
    {
        m_project.Fill(inputs, aboutText, "");
        UploadSettings& version = inputs.uploadSettings.versions[0];
        version.type = kUploadTypeFtp;
        version.path = remoteFolder;
        version.host = Server().Host();
        version.port = Server().Port();
        version.user = Server().User();
        version.password = Server().Password();
    }

    std::string Remote(const std::string& path) const { return Server().LocalPath(path); }

    FixtureProject m_project;
};

const std::vector<std::string> kAllFiles = {"site/images/logo.png", "site/index.htm", "site/info/about.htm",
                                            "site/notes.txt", "site/styles.css"};

TEST_F(BuildFtpTest, PublishesEverythingThenOnlyWhatChanged)
{
    RecordingBuild engine;
    engine.ProbePreview([](const std::string& folder) {
        return PathExists(folder + "/images/logo.png") ? " logo ready" : " no logo";
    });
    BuildInputs inputs;
    FillFtp(inputs, "First text", "site");
    inputs.modifiedOnly = true;
    engine.BuildToEnd(inputs);
    std::vector<std::vector<std::string>> builds = engine.Builds();
    ASSERT_EQ(builds.size(), 1u);
    // Nothing was recorded yet, so everything goes; the resources are in the preview folder
    // before it is announced.
    EXPECT_EQ(UploadedTargets(builds[0]), kAllFiles) << Joined(builds[0]);
    EXPECT_EQ(CountLines(builds[0], "build: Uploading..."), 1);
    EXPECT_EQ(CountLines(builds[0], "preview: " + m_project.Path("preview") + " 3 pages 0 ids logo ready"), 1)
        << Joined(builds[0]);
    EXPECT_EQ(BuildLines(builds[0]).back(), "Success!") << Joined(builds[0]);
    EXPECT_EQ(CountLines(builds[0], "ftp-login"), 0);
    EXPECT_NE(ReadFileBytes(Remote("site/info/about.htm")).find("First text"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Remote("site/images/logo.png")), "\x89PNG logo bytes");
    EXPECT_EQ(ReadFileBytes(Remote("site/notes.txt")), "notes");
    // Each published file is byte for byte the one in the preview folder.
    for (const std::string& file : kAllFiles)
        EXPECT_EQ(ReadFileBytes(Remote(file)), ReadFileBytes(m_project.Path("preview/" + file.substr(5)))) << file;

    // The frame takes the records back and starts the next publish with them. The password
    // was not to be remembered, so the engine's copy has forgotten it and asks for it.
    engine.GetUploadSettings(inputs.uploadSettings);
    inputs.crcInfo = engine.GetCrcInfo();
    EXPECT_EQ(inputs.uploadSettings.versions[0].password, "");
    EXPECT_EQ(inputs.uploadSettings.versions[0].uploadedFiles.size(), kAllFiles.size());
    engine.AnswerFtpLogin(Server().User(), Server().Password());
    inputs.document = FixtureProject::Document("Second text");
    engine.BuildToEnd(inputs);
    builds = engine.Builds();
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_EQ(UploadedTargets(builds[1]), std::vector<std::string>{"site/info/about.htm"}) << Joined(builds[1]);
    EXPECT_EQ(CountLines(builds[1], "ftp-login"), 1);
    EXPECT_EQ(BuildLines(builds[1]).back(), "Success!") << Joined(builds[1]);
    EXPECT_NE(ReadFileBytes(Remote("site/info/about.htm")).find("Second text"), std::string::npos);

    // Another URL root changes the settings checksum: every file goes again.
    engine.GetUploadSettings(inputs.uploadSettings);
    inputs.crcInfo = engine.GetCrcInfo();
    inputs.uploadSettings.versions[0].httpRoot = "http://example.org/new";
    engine.BuildToEnd(inputs);
    builds = engine.Builds();
    ASSERT_EQ(builds.size(), 3u);
    EXPECT_EQ(UploadedTargets(builds[2]), kAllFiles) << Joined(builds[2]);
    EXPECT_EQ(BuildLines(builds[2]).back(), "Success!") << Joined(builds[2]);
}

// The summary names the server and its folder, the files sent and those left alone because
// their checksums matched; the upload's progress counts the files and bytes up to their totals,
// naming the file being sent.
TEST_F(BuildFtpTest, TheLogEndsWithASummaryAndTheUploadReportsItsProgress)
{
    RecordingBuild engine;
    BuildInputs inputs;
    FillFtp(inputs, "First text", "site");
    inputs.modifiedOnly = true;
    const std::string server =
        "Summary for the server \"" + Server().Host() + ":" + std::to_string(Server().Port()) +
        "\", folder \"site\": ";
    struct Step {
        const char* name;
        std::vector<std::string> sent;  // the targets below "site/"
        std::string counts;
    };
    const Step steps[] = {
        {"everything", {"images/logo.png", "index.htm", "info/about.htm", "notes.txt", "styles.css"},
         "5 files sent, 0 files left as they were (same checksum)"},
        {"one page changed", {"info/about.htm"},
         "1 file sent, 4 files left as they were (same checksum)"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const size_t before = engine.Progress().size();
        engine.BuildToEnd(inputs);
        const std::vector<std::string> lines = engine.Builds().back();
        std::uint64_t bytes = 0;
        for (const std::string& target : step.sent)
            bytes += ReadFileBytes(Remote("site/" + target)).size();
        // The pages written are those the preview received.
        const std::string preview = "preview: " + m_project.Path("preview") + " ";
        int pages = -1;
        for (const std::string& line : lines)
            if (line.rfind(preview, 0) == 0)
                pages = std::stoi(line.substr(preview.size()));
        ASSERT_EQ(SummaryLines(lines).size(), 1u) << Joined(lines);
        EXPECT_EQ(LastBuildLine(lines), SummaryLines(lines)[0]);
        EXPECT_EQ(WithoutSeconds(SummaryLines(lines)[0]),
                  server + std::to_string(pages) + (pages == 1 ? " page" : " pages") + " written, " +
                      step.counts + ", " + std::to_string(bytes) + " bytes, {s} seconds.");

        std::vector<BuildProgress> uploads;
        const std::vector<BuildProgress> progress = engine.Progress();
        for (size_t i = before; i < progress.size(); ++i)
            if (progress[i].step == BuildProgress::kUploading)
                uploads.push_back(progress[i]);
        ASSERT_FALSE(uploads.empty());
        std::vector<std::string> named;
        for (size_t i = 0; i < uploads.size(); ++i) {
            EXPECT_EQ(uploads[i].total, static_cast<int>(step.sent.size()));
            EXPECT_EQ(uploads[i].bytesTotal, bytes);
            EXPECT_LE(uploads[i].bytesDone, uploads[i].bytesTotal);
            if (i > 0) {
                EXPECT_GE(uploads[i].bytesDone, uploads[i - 1].bytesDone);
                EXPECT_GE(uploads[i].done, uploads[i - 1].done);
            }
            if (named.empty() || named.back() != uploads[i].item)
                named.push_back(uploads[i].item);
        }
        EXPECT_EQ(uploads.back().done, uploads.back().total);
        EXPECT_EQ(uploads.back().bytesDone, bytes);
        std::vector<std::string> expected;
        for (const std::string& target : step.sent)
            expected.push_back("site/" + target);
        EXPECT_EQ(named, expected);

        engine.GetUploadSettings(inputs.uploadSettings);
        inputs.crcInfo = engine.GetCrcInfo();
        inputs.uploadSettings.versions[0].password = Server().Password();
        inputs.document = FixtureProject::Document("Second text");
    }
}

TEST_F(BuildFtpTest, StopCancelsTheRunningAndTheWaitingBuildsButNotLaterOnes)
{
    RecordingBuild engine;
    BuildInputs running;
    BuildInputs waiting;
    BuildInputs later;
    FillFtp(running, "A", "stopA");
    FillFtp(waiting, "B", "stopB");
    FillFtp(later, "C", "stopC");
    // The first file has started on its way when the user stops.
    engine.HoldAt("ftp: Info: Uploading file ");
    engine.Begin(running);
    ASSERT_TRUE(engine.WaitFor("ftp: Info: Uploading file "));
    engine.Begin(waiting);
    ASSERT_TRUE(engine.WaitFor("build: Waiting for the previous build process to exit."));
    engine.Stop();
    EXPECT_TRUE(engine.IsStopping());
    EXPECT_TRUE(engine.IsStopRequested());
    engine.Begin(later);
    EXPECT_FALSE(engine.IsStopRequested());
    EXPECT_TRUE(engine.IsStopping());
    engine.Release();
    ASSERT_TRUE(engine.WaitForCompletions(3));

    const std::vector<std::vector<std::string>> builds = engine.Builds();
    ASSERT_EQ(builds.size(), 3u) << Joined(engine.Lines());
    // The running build stops in its upload; the waiting one, stopped before it began, stops
    // as soon as it begins to generate.
    EXPECT_EQ(CountLines(builds[0], "ftp: Error: Transfer cancelled by user."), 1) << Joined(builds[0]);
    EXPECT_EQ(CountLines(builds[0], "build: " + std::string(kStoppedDuringUploadMessage)), 1) << Joined(builds[0]);
    EXPECT_EQ(CountLines(builds[1], "build: " + std::string(kStoppedBeforeUploadMessage)), 1) << Joined(builds[1]);
    // A later build's notice that it waits is said on its own thread and can land among the
    // lines of the build before it, after that build's last line.
    const auto lastLine = [](const std::vector<std::string>& lines) {
        std::vector<std::string> texts = BuildLines(lines);
        std::erase(texts, "Waiting for the previous build process to exit.");
        return texts.empty() ? std::string() : texts.back();
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lastLine(builds[i]), "Unable to continue. Build stopped.") << Joined(builds[i]);
    }
    EXPECT_EQ(CountLines(builds[2], "ftp: Error: Transfer cancelled by user."), 0) << Joined(builds[2]);
    EXPECT_EQ(BuildLines(builds[2]).back(), "Success!") << Joined(builds[2]);
    for (const char* folder : {"stopA", "stopB"}) {
        for (const char* file : {"index.htm", "info/about.htm", "styles.css", "images/logo.png"})
            EXPECT_FALSE(PathExists(Remote(std::string(folder) + "/" + file))) << folder << "/" << file;
    }
    EXPECT_NE(ReadFileBytes(Remote("stopC/info/about.htm")).find("C"), std::string::npos);
    EXPECT_FALSE(engine.GetCrcInfo().lastBuildFailed);
    EXPECT_TRUE(engine.IsDone());
    EXPECT_FALSE(engine.IsStopping());
}

TEST_F(BuildFtpTest, AResourceTargetOutsideTheSiteIsRefusedByBothKindsOfBuild)
{
    // Each target would put the file at "far/logo.png", beside the site's folder "outside".
    const char* const targets[] = {"/far/logo.png", "../far/logo.png", "sub/../../far/logo.png",
                                   "sub\\..\\..\\far\\logo.png"};
    const struct {
        const char* name;
        bool ftp;
    } kinds[] = {{"local", false}, {"ftp", true}};
    for (const char* target : targets) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + " " + target);
            BuildInputs inputs;
            if (kind.ftp)
                FillFtp(inputs, "About", "outside");
            else
                m_project.Fill(inputs, "About", m_project.Path("outside"));
            inputs.resources.Add({"far", "files/logo.png", target, 1, 0});
            RecordingBuild engine;
            const std::vector<std::string> lines = engine.BuildToEnd(inputs);
            const bool absolute = target[0] == '/';
            EXPECT_GE(CountLines(lines, std::string("build: Failed to copy resource \"far\". Error copying the resource: ") +
                                            (absolute ? "Absolute target path is not allowed."
                                                      : "The target path leads out of the site's folder.")),
                      1)
                << Joined(lines);
            EXPECT_EQ(BuildLines(lines).back(), "Unable to continue. Build stopped.") << Joined(lines);
            // Only the FTP build copies the resources into the preview folder; the refusal
            // there does not stop it.
            EXPECT_EQ(CountLines(lines, "build: Failed to copy one or more resources while preparing the preview."),
                      kind.ftp ? 1 : 0);
            // The other files are still published; nothing lands outside the site's folder.
            EXPECT_EQ(CountLines(lines, "ftp: Info: Uploading file outside/images/logo.png under temporary name."),
                      kind.ftp ? 1 : 0)
                << Joined(lines);
            EXPECT_EQ(CountLines(lines, "ftp: Info: Uploading file /far"), 0) << Joined(lines);
            EXPECT_FALSE(PathExists(Remote("far/logo.png")));
            EXPECT_FALSE(PathExists(m_project.Path("far/logo.png")));
            const std::string index =
                kind.ftp ? Remote("outside/index.htm") : m_project.Path("outside/index.htm");
            EXPECT_TRUE(PathExists(index)) << Joined(lines);
        }
    }
}

}  // namespace
