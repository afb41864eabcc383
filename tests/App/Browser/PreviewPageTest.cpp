#include <QTest>
#include <QUrl>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

#include "App/PreviewBrowserCtrl.h"
#include "App/PreviewFiles.h"
#include "App/PreviewFilesCtrl.h"
#include "App/PreviewFilesPaneCtrl.h"
#include "App/PreviewFoldersPaneCtrl.h"
#include "App/PreviewPage.h"
#include "Components/ButtonSSL.h"
#include "Components/Splitter.h"
#include "Shared/ConfigFile.h"
#include "Shared/ConfigKeys.h"
#include "Shared/VeskException.h"
#include "Support/TestFiles.h"

namespace {

// The engine works in another process: waits are long so that a slow machine does not fail.
constexpr int kWait = 20000;

// The page in a window of its own, over the real settings file of the process.
class PreviewPageTest : public ::testing::Test {
protected:
    void SetUp() override { std::remove(GetConfigFilePath().c_str()); }
    void TearDown() override
    {
        page.reset();
        std::remove(GetConfigFilePath().c_str());
    }

    void Open()
    {
        page = std::make_unique<CPreviewPage>();
        ASSERT_TRUE(page->Create(130, &window));
        // Sized before it shows, as the main view's tabs size a page.
        page->resize(1000, 500);
        window.resize(1000, 500);
        page->show();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QObject::connect(page->GetBrowser(), &QWebEngineView::loadFinished, page->GetBrowser(),
                         [this](bool ok) {
                             if (ok)
                                 loaded = page->GetBrowser()->url();
                         });
    }

    QWidget window;
    std::unique_ptr<CPreviewPage> page;
    QUrl loaded;
};

TEST_F(PreviewPageTest, SplittersTakeTheirOwnStoredRatiosAndStoreThemOnClosing)
{
    WriteFileBytes(GetConfigFilePath(),
                   "[Layout]\nPreviewPageSplitter1Ratio=30000\nPreviewPageSplitter2Ratio=70000\n");
    Open();
    const CSplitter* inner = page->GetInnerSplitter();
    const double folders = page->GetFoldersPane()->width();
    EXPECT_NEAR(folders / (inner->width() - CSplitter::kBarSize), 0.3, 0.01);
    EXPECT_NEAR(static_cast<double>(inner->width())
                    / (page->GetOuterSplitter()->width() - CSplitter::kBarSize),
                0.7, 0.01);

    page->GetInnerSplitter()->SetRatio(0.4);
    page->GetOuterSplitter()->SetRatio(0.65);
    page.reset();
    EXPECT_EQ(GetConfigInt(kConfigLayoutPreviewPageSplitter1Ratio), 40000);
    EXPECT_EQ(GetConfigInt(kConfigLayoutPreviewPageSplitter2Ratio), 65000);
}

TEST_F(PreviewPageTest, RefreshShowsTheChosenFileAgain)
{
    ScopedTempDir site;
    WriteFileBytes(site / "index.htm", "<html><body>home</body></html>");
    Open();
    page->ShowFolder(QString::fromStdString(site.Path()));
    CPreviewFilesCtrl* files = page->GetFilesPane()->GetFilesCtrl();
    EXPECT_EQ(files->GetFolder().toStdString(), site.Path());

    const QString file = QString::fromStdString(site / "index.htm");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !files->visualRect(files->IndexOfFile(file)).isEmpty(); }, kWait));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualRect(files->IndexOfFile(file)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded == QUrl::fromLocalFile(file); }, kWait));

    for (CPreviewPaneCtrl* pane : {static_cast<CPreviewPaneCtrl*>(page->GetFilesPane()),
                                   static_cast<CPreviewPaneCtrl*>(page->GetFoldersPane())}) {
        loaded.clear();
        QTest::mouseClick(pane->GetRefreshButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded == QUrl::fromLocalFile(file); }, kWait));
        EXPECT_EQ(page->GetCurrentFolder().toStdString(), site.Path());
    }
}

TEST(PreviewPaneTest, RefreshWithoutItsPageIsAnInternalErrorNamingThePane)
{
    CPreviewFilesPaneCtrl files(nullptr);
    CPreviewFoldersPaneCtrl folders(nullptr);
    for (auto [pane, name] : {std::pair<CPreviewPaneCtrl*, const char*>{&files, "PreviewFilesPaneCtrl"},
                              std::pair<CPreviewPaneCtrl*, const char*>{&folders,
                                                                       "PreviewFoldersPaneCtrl"}}) {
        try {
            pane->Refresh();
            ADD_FAILURE() << name;
        } catch (const CVeskException& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
}

} // namespace
