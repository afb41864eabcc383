// The main window's builds with the real engine on a fixture project: publishing to a folder
// and to a real FTP server on 127.0.0.1, previews started during a publish, the log-in
// question, the output pane and the close request while a build runs.
#include <QAction>
#include <QLineEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "App/Windows/AuthorizationDialog.h"
#include "App/Frame/MainFrameTestSupport.h"
#include "App/Frame/MainFrameBuild.h"
#include "App/Windows/OutputView.h"
#include "App/Frame/VeskView.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Windows/SplitterView.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Layout/Page/LayoutPagesCtrl.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Support/FtpTestServer.h"

namespace {

class BuildSideTest : public FrameFixture {
protected:
    // The fixture project publishing with `entry`, opened.
    CMainFrame& OpenProject(const UploadSettings& entry, const std::string& text = ProjectText())
    {
        const std::string project = m_folder / "project/site.ksp";
        CXmlNode document;
        EXPECT_EQ(XmlCreateDocument(document), 1);
        EXPECT_TRUE(document.LoadXml(text));
        UPLOAD_SETTINGS_SET settings;
        settings.versions.push_back(entry);
        SaveUploadSettings(settings, document);
        WriteFileBytes(project, "");  // makes the folder
        EXPECT_EQ(SaveProject(document, project), 1);
        return MakeFrame(project);
    }

    UploadSettings LocalEntry() const
    {
        UploadSettings entry;
        entry.path = m_folder / "out";
        return entry;
    }

    // The publish page's active entry.
    static UploadSettings ActiveEntry(CMainFrame& frame)
    {
        UPLOAD_SETTINGS_SET settings;
        frame.GetMainView()->GetUploadSettings(settings);
        return settings.versions.at(static_cast<std::size_t>(settings.activeIndex));
    }

    static std::string Log(CMainFrame& frame, int tab)
    {
        return frame.GetOutputView()->GetLog(tab)->GetText();
    }

    // Runs the queue's tick, without turning the event loop otherwise, until the completion
    // records of every build started were handled (a limit far beyond any build keeps a
    // broken engine from hanging the run).
    static void FinishBuilds(CMainFrame& frame)
    {
        for (int i = 0; i < 120000 && frame.IsBuildRunning(); ++i) {
            frame.OnTimer(CMainFrame::kQueueTimerId);
            if (frame.IsBuildRunning())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(frame.IsBuildRunning());
    }

    // Runs the queue's tick until the log-in record is handled; `whileAsked` runs while the
    // dialog is shown.
    static void AnswerLogIn(CMainFrame& frame, bool ok, const std::string& password,
                            const std::function<void()>& whileAsked = {})
    {
        bool asked = false;
        WhenModalDialogShown<CAuthorizationDialog>([&](CAuthorizationDialog* dialog) {
            asked = true;
            if (whileAsked)
                whileAsked();
            EXPECT_EQ(dialog->windowTitle().toStdString(), "Authorization");
            dialog->GetPasswordField()->setText(QString::fromStdString(password));
            QTest::mouseClick(ok ? dialog->GetOkButton() : dialog->GetCancelButton(),
                              Qt::LeftButton);
        });
        for (int i = 0; i < 120000 && !asked; ++i) {
            frame.OnTimer(CMainFrame::kQueueTimerId);
            if (!asked)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(asked);
    }

    UploadSettings FtpEntry(const FtpTestServer& server)
    {
        UploadSettings entry;
        entry.type = kUploadTypeFtp;
        entry.path = "site";
        entry.host = server.Host();
        entry.port = server.Port();
        entry.user = server.User();
        return entry;  // no remembered password: the build asks for it
    }
};

TEST_F(BuildSideTest, APublishToAFolderWritesThePagesAndHandsBackItsRecords)
{
    CMainFrame& frame = OpenProject(LocalEntry());
    EXPECT_TRUE(frame.RunCommand(32789));  // Rebuild All
    frame.UpdateCommands();
    EXPECT_TRUE(frame.FindAction(32781)->isEnabled());  // Stop Build
    FinishBuilds(frame);
    // The lines the worker wrote before its completion record are all in the log.
    EXPECT_NE(Log(frame, kOutputTabBuild).find("Success!"), std::string::npos)
        << Log(frame, kOutputTabBuild);
    EXPECT_TRUE(PathExists(m_folder / "out/index.htm"));
    EXPECT_TRUE(PathExists(m_folder / "out/about.htm"));
    EXPECT_EQ(ActiveEntry(frame).path, m_folder / "out");
    EXPECT_EQ(frame.GetCrcInfo().records.count("home"), 1u);
    frame.UpdateCommands();
    EXPECT_FALSE(frame.FindAction(32781)->isEnabled());
}

// A build for preview is no change to the project, and neither is looking at its elements:
// saved before and after, an unchanged project is the same file byte for byte. The records of
// that build, with the program's private folder in them, stay out of it.
TEST_F(BuildSideTest, ABuildForPreviewAndShowingElementsLeaveAnUnchangedProjectAsItWas)
{
    std::string text = ProjectText();
    const std::string items = "<item>two</item>";
    text.replace(text.find(items), items.size(), items + "<empty/>");
    CMainFrame& frame = OpenProject(LocalEntry(), text);
    const std::string path = m_folder / "project/site.ksp";
    frame.SaveDocument(path);
    const std::string before = ReadFileBytes(path);
    // Shown in the content tree since the project opened.
    EXPECT_NE(before.find("<empty/>"), std::string::npos) << before;

    CVeskView& view = *frame.GetMainView();
    CLayoutView& layout = view.GetLayoutView();
    // The about page, whose kx:text holds plain text: its tree shows the element and the
    // attribute and text panes show it selected.
    std::vector<CVeskElementPtr> pages;
    layout.GetDocument()->FindElementsByName("kx:page", &pages);
    ASSERT_EQ(pages.size(), 2u);
    layout.GetPagesSelection()->Select(pages[1], true, true);
    std::vector<CVeskElementPtr> texts;
    pages[1]->FindElementsByName("kx:text", &texts);
    ASSERT_EQ(texts.size(), 1u);
    layout.GetElementsSelection()->Select(texts[0], true, true);
    EXPECT_TRUE(frame.RunCommand(32798));  // Rebuild All for preview
    FinishBuilds(frame);
    EXPECT_NE(Log(frame, kOutputTabBuild).find("Success!"), std::string::npos);
    EXPECT_FALSE(frame.IsModified());

    frame.SaveDocument(path);
    const std::string after = ReadFileBytes(path);
    EXPECT_EQ(after, before);
    EXPECT_NE(after.find("<kx:text>About us</kx:text>"), std::string::npos) << after;
    EXPECT_EQ(after.find(GetPreviewOutputFolder()), std::string::npos);
}

// The about page deleted after a build for preview, and the site built again for preview.
// True when the second build wrote the home page.
bool RemoveAboutAndRebuild(CMainFrame& frame)
{
    CLayoutView& layout = frame.GetMainView()->GetLayoutView();
    std::vector<CVeskElementPtr> pages;
    layout.GetDocument()->FindElementsByName("kx:page", &pages);
    if (pages.size() != 2 || pages[1]->GetProperty("id") != "about")
        return false;
    layout.GetPagesSelection()->Select(pages[1], true, true);
    layout.DeletePages();
    return frame.RunCommand(32798);  // Rebuild All for preview
}

// After a rebuild for preview the program's own preview folder holds the site as it is now:
// the file of a page deleted since is gone, and so is anything else no build wrote there.
TEST_F(BuildSideTest, ABuildForPreviewRemovesTheFilesItNoLongerWritesFromThePreviewFolder)
{
    ASSERT_TRUE(IsPreviewOutputFolderUnset());
    CMainFrame& frame = OpenProject(LocalEntry());
    const std::string folder = GetPreviewOutputFolder();
    EXPECT_TRUE(frame.RunCommand(32798));
    FinishBuilds(frame);
    ASSERT_TRUE(PathExists(folder + "/about.htm"));
    WriteFileBytes(folder + "/old/page.htm", "left by another build");

    ASSERT_TRUE(RemoveAboutAndRebuild(frame));
    FinishBuilds(frame);
    EXPECT_NE(Log(frame, kOutputTabBuild).find("Success!"), std::string::npos);
    EXPECT_TRUE(PathExists(folder + "/index.htm"));
    EXPECT_TRUE(PathExists(folder + "/styles.css"));
    EXPECT_FALSE(PathExists(folder + "/about.htm"));
    EXPECT_FALSE(PathExists(folder + "/old"));
}

// In a preview folder the user chose, only files that the project's builds wrote go.
TEST_F(BuildSideTest, ABuildForPreviewInAChosenFolderRemovesOnlyFilesOfThisProjectsBuilds)
{
    const std::string folder = m_folder / "preview";
    WriteFileBytes(folder + "/mine.txt", "the user's own");
    SetConfigString(folder, kConfigBuildPreviewOutputFolder);
    CMainFrame& frame = OpenProject(LocalEntry());
    EXPECT_TRUE(frame.RunCommand(32798));
    FinishBuilds(frame);
    ASSERT_TRUE(PathExists(folder + "/about.htm"));

    ASSERT_TRUE(RemoveAboutAndRebuild(frame));
    FinishBuilds(frame);
    EXPECT_TRUE(PathExists(folder + "/index.htm"));
    EXPECT_FALSE(PathExists(folder + "/about.htm"));
    EXPECT_EQ(ReadFileBytes(folder + "/mine.txt"), "the user's own");
}

// A publish that ends after File > New belongs to the project that was closed: its upload
// records and checksums stay out of the new one.
TEST_F(BuildSideTest, APublishEndingAfterNewLeavesTheNewProjectAlone)
{
    CMainFrame& frame = OpenProject(LocalEntry());
    EXPECT_TRUE(frame.RunCommand(32789));  // Rebuild All
    frame.NewDocument();
    FinishBuilds(frame);
    EXPECT_TRUE(PathExists(m_folder / "out/index.htm"));
    EXPECT_TRUE(frame.GetCrcInfo().records.empty());
    EXPECT_NE(ActiveEntry(frame).path, m_folder / "out");
    EXPECT_FALSE(frame.IsModified());
}

// A key pressed twice before the commands' states are refreshed starts one build.
TEST_F(BuildSideTest, ABuildCommandGivenTwiceAtOnceStartsOneBuild)
{
    CMainFrame& frame = OpenProject(LocalEntry());
    EXPECT_TRUE(frame.RunCommand(32789));  // Rebuild All
    ASSERT_TRUE(frame.FindAction(32789)->isEnabled()) << "not refreshed yet";
    frame.FindAction(32789)->trigger();  // the same key again, before any refresh
    EXPECT_EQ(frame.GetUnfinishedBuildCount(), 1);
    EXPECT_FALSE(frame.FindAction(32789)->isEnabled()) << "the refused press refreshes the states";
    FinishBuilds(frame);
    EXPECT_NE(Log(frame, kOutputTabBuild).find("Success!"), std::string::npos);
}

TEST_F(BuildSideTest, RebuildSelectedPagesWithoutASelectionStillStartsABuild)
{
    CMainFrame& frame = OpenProject(LocalEntry());
    EXPECT_TRUE(frame.RunCommand(32788));
    EXPECT_TRUE(frame.IsBuildRunning());
    FinishBuilds(frame);
    EXPECT_NE(Log(frame, kOutputTabBuild).find("Success!"), std::string::npos)
        << Log(frame, kOutputTabBuild);
}

TEST_F(BuildSideTest, APreviewDuringAnFtpPublishWaitsAndLeavesThePublishSettingsAlone)
{
    FtpTestServer server;
    CMainFrame& frame = OpenProject(FtpEntry(server));
    EXPECT_TRUE(frame.RunCommand(32779));  // Build Modified: asks for the password
    frame.UpdateCommands();
    EXPECT_FALSE(frame.FindAction(32779)->isEnabled());
    // The publish is held by its log-in question, so the preview waits behind it. It starts
    // once the question shows: by then the publish has emptied the log, which would otherwise
    // take the preview's waiting notice with it.
    AnswerLogIn(frame, true, server.Password(), [&] {
        EXPECT_TRUE(frame.RunCommand(32797));  // Build Modified For Preview, always enabled
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return Log(frame, kOutputTabBuild)
                           .find("Waiting for the previous build process to exit.") !=
                       std::string::npos;
            },
            60000))
            << Log(frame, kOutputTabBuild);
    });
    FinishBuilds(frame);
    EXPECT_EQ(ReadFileBytes(server.LocalPath("site/about.htm")).find("About us") !=
                  std::string::npos,
              true);
    // Both completions were handled in one tick; the preview's left the publish entry whole,
    // with the records of the files it uploaded.
    const UploadSettings published = ActiveEntry(frame);
    EXPECT_EQ(published.type, kUploadTypeFtp);
    EXPECT_EQ(published.host, server.Host());
    std::string targets;
    for (const auto& [target, record] : published.uploadedFiles)
        targets += target + " ";
    EXPECT_NE(targets.find("about.htm"), std::string::npos) << targets;
}

// A publish shows its progress in the status bar while it runs, the upload's files, bytes and
// the file being sent last; the bar leaves when the publish has ended, and the status text is
// the one it was.
TEST_F(BuildSideTest, APublishShowsItsProgressInTheStatusBarUntilItEnds)
{
    FtpTestServer server;
    UploadSettings entry = FtpEntry(server);
    entry.password = server.Password();
    entry.passwordRemember = true;
    CMainFrame& frame = OpenProject(entry);
    const QString statusText = frame.statusBar()->currentMessage();
    EXPECT_FALSE(frame.GetProgressBar()->isVisibleTo(&frame));
    EXPECT_TRUE(frame.RunCommand(32789));  // Rebuild All
    EXPECT_TRUE(frame.GetProgressBar()->isVisibleTo(&frame));
    EXPECT_EQ(frame.GetProgressLabel()->text().toStdString(), "Generating the web site...");

    // The progress reaches the window as queued calls: they are run here, the queue's tick
    // (which would end the build's display) is not.
    std::vector<std::string> shown;
    const auto collect = [&] {
        QCoreApplication::sendPostedEvents(&frame, QEvent::MetaCall);
        const std::string text = frame.GetProgressLabel()->text().toStdString();
        if (frame.GetProgressLabel()->isVisibleTo(&frame) && (shown.empty() || shown.back() != text))
            shown.push_back(text);
    };
    const QRegularExpression done(
        QStringLiteral("^Uploading: 3 of 3 files, (\\d+) bytes of \\1 bytes, site/styles\\.css"
                       "(, [0-9.]+ (bytes|KB)/s)?$"));
    for (int i = 0; i < 120000 && (shown.empty() || !done.match(QString::fromStdString(shown.back())).hasMatch()); ++i) {
        collect();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(done.match(QString::fromStdString(shown.back())).hasMatch()) << shown.back();
    EXPECT_EQ(frame.GetProgressBar()->value(), frame.GetProgressBar()->maximum());
    for (const std::string& text : shown) {
        EXPECT_TRUE(text.rfind("Generating the web site...", 0) == 0 ||
                    text.rfind("Writing pages: ", 0) == 0 || text.rfind("Uploading: ", 0) == 0)
            << text;
    }

    FinishBuilds(frame);
    EXPECT_FALSE(frame.GetProgressBar()->isVisibleTo(&frame));
    EXPECT_FALSE(frame.GetProgressLabel()->isVisibleTo(&frame));
    EXPECT_EQ(frame.statusBar()->currentMessage(), statusText);
    // A report that arrives after the end shows nothing.
    frame.SetBuildProgress(BuildProgress());
    QCoreApplication::sendPostedEvents(&frame, QEvent::MetaCall);
    EXPECT_FALSE(frame.GetProgressBar()->isVisibleTo(&frame));
}

// The words of each step: pages written of the pages to write with the last one, files and
// bytes sent with the file being sent and the rate.
TEST_F(BuildSideTest, TheProgressSaysHowFarEachStepIs)
{
    CMainFrame& frame = OpenProject(LocalEntry());
    BuildProgress pages;
    pages.step = BuildProgress::kWritingPages;
    pages.done = 12;
    pages.total = 300;
    pages.item = "news/item12.htm";
    BuildProgress upload;
    upload.step = BuildProgress::kUploading;
    upload.done = 3;
    upload.total = 120;
    upload.bytesDone = 3u * 1024 * 1024;
    upload.bytesTotal = 600u * 1024 * 1024;
    upload.item = "images/summer-fair.jpg";
    upload.seconds = 4;
    const struct {
        BuildProgress progress;
        const char* text;
        int value;
        int maximum;
    } cases[] = {
        {BuildProgress(), "Generating the web site...", 0, 0},
        {pages, "Writing pages: 12 of 300, news/item12.htm", 12, 300},
        {upload, "Uploading: 3 of 120 files, 3.0 MB of 600.0 MB, images/summer-fair.jpg, 768.0 KB/s",
         5, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        frame.ShowBuildProgress(c.progress);
        EXPECT_TRUE(frame.GetProgressBar()->isVisibleTo(&frame));
        EXPECT_EQ(frame.GetProgressLabel()->text().toStdString(), c.text);
        EXPECT_EQ(frame.GetProgressBar()->maximum(), c.maximum);
        if (c.maximum > 0) {
            EXPECT_EQ(frame.GetProgressBar()->value(), c.value);
        }
    }
    frame.HideBuildProgress();
    EXPECT_FALSE(frame.GetProgressBar()->isVisibleTo(&frame));
}

TEST_F(BuildSideTest, ThePagesPanePreviewButtonBuildsTheSelectedPageThroughTheWindow)
{
    CMainFrame& frame = OpenProject(LocalEntry());
    CLayoutView& page = frame.GetMainView()->GetLayoutView();
    ASSERT_NE(page.GetPagesPane(), nullptr);
    CLayoutPagesListCtrl* list = page.GetPagesPane()->GetList();
    ASSERT_GT(list->topLevelItemCount(), 0);
    list->topLevelItem(0)->setSelected(true);
    ASSERT_EQ(page.GetPagesSelection()->GetCount(), 1);
    QTest::mouseClick(page.GetPagesPane()->GetButton(6), Qt::LeftButton);
    EXPECT_TRUE(frame.IsBuildRunning());
    FinishBuilds(frame);
    EXPECT_NE(Log(frame, kOutputTabBuild).find("Success!"), std::string::npos)
        << Log(frame, kOutputTabBuild);
}

TEST_F(BuildSideTest, ACancelledLogInFailsThePublishAndTheWindowClosesOnlyAfterTheBuild)
{
    FtpTestServer server;
    CMainFrame& frame = OpenProject(FtpEntry(server));
    EXPECT_TRUE(frame.RunCommand(32789));
    {
        MessageBoxes boxes;
        EXPECT_FALSE(frame.close());
        EXPECT_EQ(boxes.shown, std::vector<std::string>{
                                   "You cannot exit the application while a build is in "
                                   "progress.\nPlease stop the build before exiting the "
                                   "application."});
    }
    AnswerLogIn(frame, false, "typed but cancelled");
    FinishBuilds(frame);
    EXPECT_EQ(Log(frame, kOutputTabBuild).find("Success!"), std::string::npos);
    EXPECT_FALSE(PathExists(server.LocalPath("site/index.htm")));
    EXPECT_TRUE(frame.close());
}

TEST_F(BuildSideTest, BuildLinesOpenAnAlmostClosedOutputPaneAndUploadLinesDoNot)
{
    CMainFrame& frame = MakeFrame();
    frame.show();
    frame.resize(800, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QTest::qWait(0);
    frame.RecalcLayout();
    ASSERT_GT(frame.centralWidget()->height(), 400);
    frame.CollapseOutputPane();
    const int collapsed = frame.GetSplitterView()->y();
    frame.AddUploadMessage("an upload line");
    EXPECT_EQ(frame.GetSplitterView()->y(), collapsed);
    EXPECT_NE(Log(frame, kOutputTabFtp).find("an upload line"), std::string::npos);
    frame.AddBuildMessage("a build line");
    EXPECT_EQ(frame.GetSplitterView()->y(), frame.centralWidget()->height() - 200);
    EXPECT_NE(Log(frame, kOutputTabBuild).find("a build line"), std::string::npos);
}

} // namespace
