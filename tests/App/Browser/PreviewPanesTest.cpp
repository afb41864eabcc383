#include <QFile>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "App/Preview/PreviewBrowserCtrl.h"
#include "App/Preview/PreviewFiles.h"
#include "App/Preview/PreviewFilesCtrl.h"
#include "App/Preview/PreviewFoldersCtrl.h"
#include "Shared/Base/DirUtils.h"
#include "Support/TestFiles.h"

namespace {

// The engine works in another process: waits are long so that a slow machine does not fail.
constexpr int kWait = 20000;

TEST(PreviewFilesTest, PreviewableExtensions)
{
    struct Case {
        const char* path;
        bool previewable;
    };
    const Case cases[] = {
        {"INDEX.HTM", true}, {"/site/page.htm.bak", false}, {"php", false},
        {"/site.htm/readme", false}, {"a.htm", true}, {"a.html", true}, {"a.asp", true},
        {"a.jsp", true}, {"a.php", true}, {"a.shtm", true}, {"a.shtml", true},
        {"a.ehtml", true}, {"a.cfm", true}, {"a.php3", true}, {"a.gif", true}, {"a.xml", true},
        {"a.xsl", true}, {"a.txt", true}, {"a.png", true}, {"a.JPG", true}, {"a.jpeg", false},
        {"a.css", false}, {"a.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPreviewableFile(c.path), c.previewable) << c.path;
}

TEST(PreviewFilesTest, NoticesAreFileUrlsOfTheProgramFolder)
{
    for (const auto& [url, name] : {std::pair{GetNoPreviewUrl(), "nopreview.htm"},
                                    std::pair{GetCannotPreviewUrl(), "cannotpreview.htm"}}) {
        EXPECT_TRUE(url.startsWith("file:///") && !url.startsWith("file:////")) << url.toStdString();
        EXPECT_EQ(QUrl(url).toLocalFile().toStdString(), JoinPath(GetProgramFolder(), name));
    }
}

// The tree, the list and the browser side by side, observing one another in the page's order,
// over a small built site: index.htm and data.bin, and a subfolder with a page.
struct PreviewStage {
    ScopedTempDir site;
    QWidget window;
    CPreviewFoldersCtrl* folders = new CPreviewFoldersCtrl;
    CPreviewFilesCtrl* files = new CPreviewFilesCtrl;
    CPreviewBrowserCtrl* browser = new CPreviewBrowserCtrl;
    // The URL of the last load that completed.
    QUrl loaded;

    PreviewStage()
    {
        WriteFileBytes(site / "index.htm", "<html><body>home</body></html>");
        WriteFileBytes(site / "data.bin", "xyz");
        WriteFileBytes(site / "sub/page.htm", "<html><body>sub</body></html>");
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(folders);
        layout->addWidget(files);
        layout->addWidget(browser);
        folders->Attach(files);
        files->Attach(browser);
        folders->Attach(browser);
        QObject::connect(browser, &QWebEngineView::loadFinished, browser, [this](bool ok) {
            if (ok)
                loaded = browser->url();
        });
        window.resize(900, 400);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QString Site(const char* relative = "") const
    {
        return QString::fromStdString(*relative ? site / relative : site.Path());
    }
    // Waits until the browser has loaded the URL, whatever it loaded on the way.
    bool Shows(const QUrl& url)
    {
        return QTest::qWaitFor([&] { return loaded == url; }, kWait);
    }
    QModelIndex ListItem(const char* name)
    {
        QModelIndex index;
        const bool listed = QTest::qWaitFor(
            [&] {
                index = files->IndexOfFile(Site(name));
                return index.isValid() && !files->visualRect(index).isEmpty();
            },
            kWait);
        return listed ? index : QModelIndex();
    }
    // The names the list shows, top to bottom.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        const QModelIndex root = files->rootIndex();
        for (int row = 0; row < files->model()->rowCount(root); ++row)
            names.push_back(files->model()->index(row, 0, root).data().toString().toStdString());
        return names;
    }
    void ClickFile(const char* name)
    {
        const QModelIndex index = ListItem(name);
        ASSERT_TRUE(index.isValid()) << name;
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualRect(index).center());
    }
};

TEST(PreviewPanesTest, FolderFileAndRefreshChain)
{
    PreviewStage stage;
    stage.browser->ShowFile();
    ASSERT_TRUE(stage.Shows(QUrl(GetNoPreviewUrl())));

    stage.folders->SetFolder(stage.Site());
    EXPECT_EQ(stage.files->GetFolder(), stage.Site());

    stage.ClickFile("index.htm");
    ASSERT_TRUE(stage.Shows(QUrl::fromLocalFile(stage.Site("index.htm"))));

    stage.ClickFile("data.bin");
    ASSERT_TRUE(stage.Shows(QUrl(GetCannotPreviewUrl())));

    stage.ClickFile("index.htm");
    ASSERT_TRUE(stage.Shows(QUrl::fromLocalFile(stage.Site("index.htm"))));

    // Another folder: its files, and the no-preview notice until a file is chosen.
    stage.folders->SetFolder(stage.Site("sub"));
    EXPECT_EQ(stage.files->GetFolder(), stage.Site("sub"));
    ASSERT_TRUE(stage.Shows(QUrl(GetNoPreviewUrl())));
    EXPECT_TRUE(stage.files->GetSelectedName().isEmpty());

    stage.ClickFile("sub/page.htm");
    ASSERT_TRUE(stage.Shows(QUrl::fromLocalFile(stage.Site("sub/page.htm"))));

    // The same folder once more, as Refresh gives it: the same file, shown again.
    stage.loaded.clear();
    stage.folders->SetFolder(stage.Site("sub"));
    ASSERT_TRUE(stage.Shows(QUrl::fromLocalFile(stage.Site("sub/page.htm"))));
    EXPECT_EQ(stage.files->GetSelectedName(), QStringLiteral("page.htm"));
    EXPECT_EQ(stage.files->currentIndex(), stage.ListItem("sub/page.htm"));
}

// The list holds files only, in the order a person counts, also after a rebuild emptied the
// folder and wrote it again with a new folder in it.
TEST(PreviewPanesTest, TheListShowsFilesOnlyInNaturalOrder)
{
    PreviewStage stage;
    for (const char* name : {"item10.htm", "item2.htm", "Item1.htm"})
        WriteFileBytes(stage.site / name, "x");
    stage.folders->SetFolder(stage.Site());
    const std::vector<std::string> first = {"data.bin", "index.htm", "Item1.htm", "item2.htm",
                                            "item10.htm"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage.Listed() == first; }, kWait))
        << testing::PrintToString(stage.Listed());

    // A rebuild: everything goes, then the pages come back with a folder of their own.
    ASSERT_TRUE(DeleteFolderTree(stage.site.Path()));
    for (const char* name : {"news/item1.htm", "item10.htm", "index.htm", "item9.htm"})
        WriteFileBytes(stage.site / name, "x");
    stage.folders->SetFolder(stage.Site());
    const std::vector<std::string> rebuilt = {"index.htm", "item9.htm", "item10.htm"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage.Listed() == rebuilt; }, kWait))
        << testing::PrintToString(stage.Listed());
    QTest::qWait(300);
    EXPECT_EQ(stage.Listed(), rebuilt);
}

// Files that come or go while the folder is shown come and go in the list, the chosen one
// staying chosen; after a rebuild wrote the folder anew, a refresh shows the page chosen before.
TEST(PreviewPanesTest, TheListFollowsTheFolderAndARefreshKeepsThePage)
{
    PreviewStage stage;
    stage.folders->SetFolder(stage.Site());
    stage.ClickFile("index.htm");
    ASSERT_TRUE(stage.Shows(QUrl::fromLocalFile(stage.Site("index.htm"))));

    WriteFileBytes(stage.site / "item2.htm", "x");
    ASSERT_TRUE(QFile::remove(stage.Site("data.bin")));
    const std::vector<std::string> changed = {"index.htm", "item2.htm"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage.Listed() == changed; }, kWait))
        << testing::PrintToString(stage.Listed());
    EXPECT_EQ(stage.files->currentIndex(), stage.ListItem("index.htm"));

    ASSERT_TRUE(DeleteFolderTree(stage.site.Path()));
    for (const char* name : {"item3.htm", "index.htm"})
        WriteFileBytes(stage.site / name, "x");
    stage.loaded.clear();
    stage.folders->SetFolder(stage.Site());
    ASSERT_TRUE(stage.Shows(QUrl::fromLocalFile(stage.Site("index.htm"))));
    EXPECT_EQ(stage.files->currentIndex(), stage.ListItem("index.htm"));
    const std::vector<std::string> rebuilt = {"index.htm", "item3.htm"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage.Listed() == rebuilt; }, kWait))
        << testing::PrintToString(stage.Listed());
}

TEST(PreviewPanesTest, ClickingAFolderInTheTreeListsItsFiles)
{
    PreviewStage stage;
    stage.folders->SetFolder(stage.Site());
    auto* proxy = stage.folders->model();
    QModelIndex sub;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QModelIndex top = stage.folders->currentIndex();
            sub = proxy->index(0, 0, top);
            return sub.isValid() && !stage.folders->visualRect(sub).isEmpty();
        },
        kWait));
    QTest::mouseClick(stage.folders->viewport(), Qt::LeftButton, {},
                      stage.folders->visualRect(sub).center());
    EXPECT_EQ(stage.files->GetFolder(), stage.Site("sub"));
    ASSERT_TRUE(stage.Shows(QUrl(GetNoPreviewUrl())));
}

} // namespace
