#include <QDesktopServices>
#include <QObject>
#include <QStatusBar>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "App/MainFrameMessage.h"
#include "App/PreviewPage.h"
#include "App/VeskView.h"
#include "App/Frame/MainFrameTestSupport.h"
#include "Shared/VeskException.h"
#include "Updates/VeskUpdater.h"

namespace {

using QueueTest = FrameFixture;

std::string Status(CMainFrame& frame) { return frame.statusBar()->currentMessage().toStdString(); }

std::unique_ptr<MAIN_FRAME_MESSAGE> Plain(int kind)
{
    return std::make_unique<MAIN_FRAME_MESSAGE>(kind);
}

// Records the files the program asks the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    std::vector<std::string> names;

public slots:
    void Open(const QUrl& url) { names.push_back(url.fileName().toStdString()); }
};

TEST_F(QueueTest, OneTickHandlesTheRecordsInPostingOrderWithTheStatusAroundTheirBoxes)
{
    CMainFrame& frame = MakeFrame();
    MessageBoxes boxes;
    std::vector<std::string> statusAtBox;
    boxes.onShow = [&](const std::string&) { statusAtBox.push_back(Status(frame)); };
    frame.PostMainFrameMessage(Plain(kMfmUpdateFailed));
    frame.PostMainFrameMessage(Plain(kMfmUpdateReady));
    frame.PostMainFrameMessage(std::make_unique<MFM_UPDATE_PROGRESS>(1000, 250));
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
    EXPECT_FALSE(frame.ProcessMainFrameMessage());
}

TEST_F(QueueTest, ANestedTickInsideAHandlerHandlesNothingAndTheDrainGoesOn)
{
    CMainFrame& frame = MakeFrame();
    MessageBoxes boxes;
    std::vector<bool> nested;
    boxes.onShow = [&](const std::string&) {
        nested.push_back(frame.ProcessMainFrameMessage());
        frame.OnTimer(CMainFrame::kQueueTimerId);
    };
    frame.PostMainFrameMessage(Plain(kMfmUpdateReady));
    frame.PostMainFrameMessage(std::make_unique<MFM_UPDATE_MESSAGE>("after"));
    frame.OnTimer(CMainFrame::kQueueTimerId);
    EXPECT_EQ(nested, std::vector<bool>{false});
    EXPECT_EQ(Status(frame), "after");
}

TEST_F(QueueTest, AHandlerThatThrowsFreesItsRecordAndTheNextTickGoesOn)
{
    CMainFrame& frame = MakeFrame();
    frame.PostMainFrameMessage(Plain(9));
    frame.PostMainFrameMessage(std::make_unique<MFM_UPDATE_MESSAGE>("next"));
    EXPECT_THROW(frame.OnTimer(CMainFrame::kQueueTimerId), CVeskException);
    frame.OnTimer(CMainFrame::kQueueTimerId);
    EXPECT_EQ(Status(frame), "next");
}

TEST_F(QueueTest, BuildRecordsNeedTheMainView)
{
    CMainFrame frame;  // its window never made: no main view
    for (int kind : {kMfmBuildComplete, kMfmPreviewReady}) {
        if (kind == kMfmBuildComplete)
            frame.PostMainFrameMessage(std::make_unique<MFM_BUILD_COMPLETE>(0));
        else
            frame.PostMainFrameMessage(
                std::make_unique<MFM_PREVIEW_READY>("/tmp", 1, GeneratedPages{},
                                                    std::vector<std::string>{}));
        EXPECT_THROW(frame.ProcessMainFrameMessage(), CVeskException) << kind;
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
    const std::vector<std::string> selected{"style", "run", "b", "a"};
    struct Case {
        int mode;
        std::vector<std::string> opened;
    };
    const QString shownBefore = frame.GetMainView()->GetPreviewPage().GetCurrentFolder();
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
    frame.PostMainFrameMessage(std::make_unique<MFM_PREVIEW_READY>(
        folder, kBuildModePreview, GeneratedPages{}, std::vector<std::string>{}));
    frame.OnTimer(CMainFrame::kQueueTimerId);
    EXPECT_TRUE(opened.names.empty());
    EXPECT_EQ(frame.GetMainView()->GetPreviewPage().GetCurrentFolder().toStdString(), folder);
}

} // namespace

#include "MainFrameQueueTest.moc"
