/*
 * Tests the main window's queue of records, which other code posts and a timer tick drains. The
 * tests post records with PostMainFrameMessage and call OnTimer themselves, so a drain happens at
 * a known moment without waiting for the event loop. Results are read from the status bar, the
 * recorded message boxes, the files opened on the desktop and the preview page. Several tests call
 * back into the queue while a handler is still showing a box or dialog, since that is when a
 * nested tick can arrive.
 */
#include <QCheckBox>
#include <QLabel>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QObject>
#include <QStatusBar>
#include <QUrl>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "App/Windows/AuthorizationDialog.h"
#include "App/Records/MainFrameMessage.h"
#include "App/Preview/PreviewPage.h"
#include "App/Frame/VeskView.h"
#include "Components/Dialogs/AskUserYesNoDialog.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Selection/VeskSelection.h"
#include "App/Frame/MainFrameTestSupport.h"
#include "Shared/Base/VeskException.h"
#include "Support/HttpTestServer.h"
#include "Updates/VeskUpdater.h"

namespace {

using QueueTest = FrameFixture;

std::string Status(CMainFrame& frame) { return frame.statusBar()->currentMessage().toStdString(); }

// For kinds of record that carry no data beyond the kind itself.
std::unique_ptr<MAIN_FRAME_MESSAGE> Plain(int kind)
{
    return std::make_unique<MAIN_FRAME_MESSAGE>(kind);
}

// Records the files the program asks the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by its name at run time, so "Open" has to match a slot known to the
    // meta-object; renaming the method alone would still compile.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // Hands file links back to the desktop's own handling, so that none reaches this object after
    // its end.
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    std::vector<std::string> names;

public slots:
    // Keeps only the last part of the path: /out/a.htm is recorded as "a.htm". The file need not
    // exist.
    void Open(const QUrl& url) { names.push_back(url.fileName().toStdString()); }
};

TEST_F(QueueTest, OneTickHandlesTheRecordsInPostingOrderWithTheStatusAroundTheirBoxes)
{
    CMainFrame& frame = MakeFrame();
    MessageBoxes boxes;
    std::vector<std::string> statusAtBox;
    // The hook runs while the box is up, so it catches the status text as the user would see it
    // behind the box.
    boxes.onShow = [&](const std::string&) { statusAtBox.push_back(Status(frame)); };
    frame.PostMainFrameMessage(Plain(kMfmUpdateFailed));
    frame.PostMainFrameMessage(Plain(kMfmUpdateReady));
    frame.PostMainFrameMessage(std::make_unique<MFM_UPDATE_PROGRESS>(1000, 250));
    // One tick has to handle all three records; there is no second call.
    frame.OnTimer(CMainFrame::kQueueTimerId);

    const std::string failed = "Unable to update the application. Please go to " +
                               CVeskUpdater::GetMakerWebSite() +
                               " to download the latest version.";
    const std::string ready = "Program is ready to update. Save your document changes and close "
                              "all Kestrune applications to continue.";
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{failed, ready}));
    // The failure's box comes before its status text, the ready text's after it.
    ASSERT_EQ(statusAtBox.size(), 2u);
    EXPECT_NE(statusAtBox[0], failed);
    EXPECT_EQ(statusAtBox[1], ready);
    EXPECT_EQ(Status(frame), "Downloading updates (250 of 1000 bytes transferred).");
    // False means that nothing was left to handle.
    EXPECT_FALSE(frame.ProcessMainFrameMessage());
}

TEST_F(QueueTest, ANestedTickInsideAHandlerHandlesNothingAndTheDrainGoesOn)
{
    CMainFrame& frame = MakeFrame();
    MessageBoxes boxes;
    std::vector<bool> nested;
    boxes.onShow = [&](const std::string&) {
        // The handler of the ready record is still running here and "after" is still queued, yet
        // the nested call must return false.
        nested.push_back(frame.ProcessMainFrameMessage());
        frame.OnTimer(CMainFrame::kQueueTimerId);
    };
    frame.PostMainFrameMessage(Plain(kMfmUpdateReady));
    frame.PostMainFrameMessage(std::make_unique<MFM_UPDATE_MESSAGE>("after"));
    frame.OnTimer(CMainFrame::kQueueTimerId);
    // A single entry shows that the box came up once, so the nested tick did not handle the ready
    // record again.
    EXPECT_EQ(nested, std::vector<bool>{false});
    EXPECT_EQ(Status(frame), "after");
}

TEST_F(QueueTest, AHandlerThatThrowsFreesItsRecordAndTheNextTickGoesOn)
{
    CMainFrame& frame = MakeFrame();
    // A kind whose handling throws, as the check below expects.
    frame.PostMainFrameMessage(Plain(9));
    frame.PostMainFrameMessage(std::make_unique<MFM_UPDATE_MESSAGE>("next"));
    EXPECT_THROW(frame.OnTimer(CMainFrame::kQueueTimerId), CVeskException);
    // If the failed record had stayed at the front, this tick would throw again instead of
    // reaching "next".
    frame.OnTimer(CMainFrame::kQueueTimerId);
    EXPECT_EQ(Status(frame), "next");
}

TEST_F(QueueTest, BuildRecordsNeedTheMainView)
{
    CMainFrame frame;  // its window never made: no main view
    for (int kind : {kMfmBuildComplete, kMfmPreviewReady}) {
        // Each kind needs its own record type, since the handler reads the data that belongs to
        // it.
        if (kind == kMfmBuildComplete)
            frame.PostMainFrameMessage(std::make_unique<MFM_BUILD_COMPLETE>(0));
        else
            frame.PostMainFrameMessage(
                std::make_unique<MFM_PREVIEW_READY>("/tmp", 1, GeneratedPages{},
                                                    std::vector<std::string>{}));
        EXPECT_THROW(frame.ProcessMainFrameMessage(), CVeskException) << kind;
        // The queue is empty after the throw, so the record was removed although its handling
        // failed.
        EXPECT_FALSE(frame.ProcessMainFrameMessage()) << kind;
    }
}

TEST_F(QueueTest, APreviewOpensOnlyTheSelectedHtmlPagesAndShowsTheFolderOtherwise)
{
    CMainFrame& frame = MakeFrame();
    OpenedUrls opened;
    const GeneratedPages pages{{"style", "/out/style.CSS", "style.CSS"},
                               {"a", "/out/a.htm", "a.htm"},
                               {"run", "/out/run.desktop", "run.desktop"},
                               {"b", "/out/b.html", "b.html"},
                               {"c", "/out/c.XHTML", "c.XHTML"}};
    // The selection names b before a, but the expected files come in the order of pages: a.htm,
    // then b.html. The style sheet and the .desktop file are selected too and must not be opened;
    // c is a page but is not selected.
    const std::vector<std::string> selected{"style", "run", "b", "a"};
    struct Case {
        int mode;
        std::vector<std::string> opened;
    };
    // Remembered to show that opening pages leaves the preview page's folder alone.
    const QString shownBefore = frame.GetMainView()->GetPreviewPage().GetCurrentFolder();
    // With the same input, mode 3 opens just the first selected HTML page, a.htm, while mode 2
    // opens both.
    for (const Case& c : {Case{3, {"a.htm"}}, Case{2, {"a.htm", "b.html"}}}) {
        opened.names.clear();
        frame.PostMainFrameMessage(
            std::make_unique<MFM_PREVIEW_READY>("/out", c.mode, pages, selected));
        frame.OnTimer(CMainFrame::kQueueTimerId);
        EXPECT_EQ(opened.names, c.opened) << "mode " << c.mode;
    }
    EXPECT_EQ(frame.GetMainView()->GetPreviewPage().GetCurrentFolder(), shownBefore);

    opened.names.clear();
    const std::string folder = m_folder.Path();
    // With no pages to open, the folder itself is shown in the preview page.
    frame.PostMainFrameMessage(std::make_unique<MFM_PREVIEW_READY>(
        folder, kBuildModePreview, GeneratedPages{}, std::vector<std::string>{}));
    frame.OnTimer(CMainFrame::kQueueTimerId);
    EXPECT_TRUE(opened.names.empty());
    EXPECT_EQ(frame.GetMainView()->GetPreviewPage().GetCurrentFolder().toStdString(), folder);
}

// What a stopped build left is shown with the notice that it is incomplete, whatever the build
// was for, and opens no page; the next preview of a whole build takes the notice away.
TEST_F(QueueTest, APreviewOfAStoppedBuildSaysThatItIsIncomplete)
{
    CMainFrame& frame = MakeFrame();
    frame.resize(900, 640);
    frame.show();
    OpenedUrls opened;
    CPreviewPage& preview = frame.GetMainView()->GetPreviewPage();
    const std::string folder = m_folder.Path();
    for (const int mode : {kBuildModePublish, kBuildModePreview, kBuildModePreviewOpenAll}) {
        SCOPED_TRACE(mode);
        // The final true marks the build as stopped. The page given is HTML and selected, so an
        // empty list of opened files cannot come from a lack of candidates.
        frame.PostMainFrameMessage(std::make_unique<MFM_PREVIEW_READY>(
            folder, mode, GeneratedPages{{"a", folder + "/a.htm", "a.htm"}}, std::vector<std::string>{"a"}, true));
        frame.OnTimer(CMainFrame::kQueueTimerId);
        EXPECT_EQ(preview.GetCurrentFolder().toStdString(), folder);
        ASSERT_NE(preview.GetIncompleteNotice(), nullptr);
        // isVisibleTo looks at the notice relative to the preview page, so the answer does not
        // depend on which tab of the window is in front.
        EXPECT_TRUE(preview.GetIncompleteNotice()->isVisibleTo(&preview));
        EXPECT_EQ(preview.GetIncompleteNotice()->text().toStdString(),
                  "The build was stopped: this preview is incomplete. Pages the build had not written yet show "
                  "their earlier version or are missing.");
        EXPECT_TRUE(opened.names.empty());

        // Without the last argument the record stands for a whole build. This also hides the
        // notice again before the next mode is tried.
        frame.PostMainFrameMessage(std::make_unique<MFM_PREVIEW_READY>(folder, kBuildModePreview, GeneratedPages{},
                                                                       std::vector<std::string>{}));
        frame.OnTimer(CMainFrame::kQueueTimerId);
        EXPECT_FALSE(preview.GetIncompleteNotice()->isVisibleTo(&preview));
    }
}

TEST_F(QueueTest, ALogInAnswersTheWaitingWorkerAndARecordPostedMeanwhileComesAfterIt)
{
    CMainFrame& frame = MakeFrame();
    struct Case {
        bool ok;
        std::string user, password;
    };
    for (const Case& c : {Case{true, "anna", "typed"}, Case{false, "ben", "old"}}) {
        std::string user = "ben";
        std::string password = "old";
        bool cancelled = false;
        std::atomic<bool> done{false};
        // The record carries pointers to the locals above, so they have to outlive the tick that
        // writes the answers through them.
        std::thread worker([&] {
            frame.PostMainFrameMessage(
                std::make_unique<MFM_AUTHORIZE_FTP>(&user, &password, &cancelled, &done));
        });
        // The worker only posts and does not wait for its answer, so it can be joined first; done
        // is checked in its place further down.
        worker.join();
        // Set up before the tick, because OnTimer does not return until the modal dialog has been
        // closed.
        WhenModalDialogShown<CAuthorizationDialog>([&](CAuthorizationDialog* dialog) {
            EXPECT_EQ(dialog->GetUserField()->text().toStdString(), "ben");
            // Posted while the dialog is open: handled once it has closed, in the same drain.
            frame.PostMainFrameMessage(std::make_unique<MFM_UPDATE_PROGRESS>(10, 5));
            // The log-in record is still being handled, so the progress record just posted has to
            // wait.
            EXPECT_FALSE(frame.ProcessMainFrameMessage());
            dialog->GetUserField()->setText("anna");
            dialog->GetPasswordField()->setText("typed");
            QTest::mouseClick(c.ok ? dialog->GetOkButton() : dialog->GetCancelButton(),
                              Qt::LeftButton);
        });
        frame.OnTimer(CMainFrame::kQueueTimerId);
        // The flag must be set after Cancel as well as after OK, or a worker waiting on it would
        // never go on.
        EXPECT_TRUE(done.load(std::memory_order_acquire));
        EXPECT_EQ(cancelled, !c.ok);
        // OK stores the typed "anna" and "typed"; Cancel drops them and leaves "ben" and "old" as
        // they were.
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(password, c.password);
        EXPECT_EQ(Status(frame), "Downloading updates (5 of 10 bytes transferred).");
        // Both cases end with the same status text, so the first one's must be gone before the
        // second is checked.
        frame.statusBar()->clearMessage();
    }
}

TEST_F(QueueTest, TheUpdateQuestionKeepsItsCheckBoxInTheSettings)
{
    CMainFrame& frame = MakeFrame();
    // SetUp turned the check off. It is turned on only after the frame has been made, so creation
    // starts no check but the box still opens ticked.
    SetConfigInt(1, kConfigMiscCheckForUpdates);
    std::string question;
    WhenModalDialogShown<CAskUserYesNoDialog>([&](CAskUserYesNoDialog* dialog) {
        EXPECT_TRUE(dialog->GetCheckBox()->isChecked());
        EXPECT_EQ(dialog->GetCheckBox()->text().toStdString(),
                  "Check for updates when the application starts");
        dialog->GetCheckBox()->setChecked(false);
        // The answer is No, yet the cleared check box must still be stored: the setting goes from
        // 1 to 0.
        QTest::mouseClick(dialog->GetNoButton(), Qt::LeftButton);
    });
    frame.PostMainFrameMessage(Plain(kMfmUpdateAvailable));
    frame.OnTimer(CMainFrame::kQueueTimerId);
    EXPECT_EQ(GetConfigInt(kConfigMiscCheckForUpdates), 0);
    EXPECT_EQ(Status(frame), "Ready");
}

// While a check runs, "Check for Online Update" is disabled and does nothing; once the check
// has answered it is there again.
TEST_F(QueueTest, CheckForOnlineUpdateWaitsForTheRunningCheck)
{
    HttpTestServer server;
    server.Serve("/updates/updates.php", "[UpdateAvailable]\nnewver=NO\n", 4, 0.1);
    // Points the check at the local test server, so the test needs no outside network.
    SetConfigString(server.Url("/updates/updates.php"), kConfigUpdateScriptUrl);
    CMainFrame& frame = MakeFrame();
    ASSERT_TRUE(frame.RunCommand(32846));
    // The first check has not answered yet, so the command is refused.
    EXPECT_FALSE(frame.RunCommand(32846));
    // Polling runs the command itself, so the call that finally succeeds also starts a second
    // check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.RunCommand(32846); }, 20000));
    // Two requests are expected for that reason: one from the first command and one from the
    // successful poll. Waiting also keeps the server alive until the second has arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 2; }, 20000));
}

TEST_F(QueueTest, AnElementLinkShowsTheLayoutTabWithTheElementSelected)
{
    const std::string project = m_folder / "site.ksp";
    WriteFileBytes(project, ProjectText());
    CMainFrame& frame = MakeFrame(project);
    // In the fixture, kxid 5 is the "About us" text in the about page, the second page of the
    // layout.
    frame.ShowLayoutElement(5);
    EXPECT_EQ(frame.GetMainView()->GetCurrentPageIndex(), 1);
    EXPECT_TRUE(frame.GetMainView()->GetLayoutView().GetElementsSelection()->Contains(5));
}

} // namespace

#include "MainFrameQueueTest.moc"
