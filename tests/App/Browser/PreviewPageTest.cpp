/*
 * Drives the preview page with mouse clicks, files in temporary folders and the real browser
 * engine. The fixture removes the settings file around each test; its Open builds the page in a
 * plain window and records the address of every successful load, so a test acts and then waits for
 * the address it expects. The tests cover the stored splitter ratios, Refresh in both panes and
 * what the scripts of a shown page can reach. The last one needs no fixture, as it checks panes
 * that have no page.
 */
#include <QDesktopServices>
#include <QImage>
#include <QWebEnginePage>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

#include "App/Preview/PreviewBrowserCtrl.h"
#include "App/Preview/PreviewFiles.h"
#include "App/Preview/PreviewFilesCtrl.h"
#include "App/Preview/PreviewFilesPaneCtrl.h"
#include "App/Preview/PreviewFoldersPaneCtrl.h"
#include "App/Preview/PreviewPage.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Windows/Splitter.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/VeskException.h"
#include "Support/TestFiles.h"

namespace {

// The engine works in another process: waits are long so that a slow machine does not fail.
constexpr int kWait = 20000;

// The page in a window of its own, over the real settings file of the process.
class PreviewPageTest : public ::testing::Test {
protected:
    // Starts each test without stored settings. If there is no file, std::remove just returns an
    // error, which is ignored.
    void SetUp() override { std::remove(GetConfigFilePath().c_str()); }
    // Destroying the page stores its splitter ratios, so it has to go before the file is removed;
    // the other way round, settings could be left for the next test.
    void TearDown() override
    {
        page.reset();
        std::remove(GetConfigFilePath().c_str());
    }

    // Settings a test relies on have to be written before this call, since the page takes its
    // ratios from them. It returns void because the ASSERT macros leave the function with a plain
    // return.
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
        // A failed load leaves the recorded address alone, so a test waiting for it times out.
        // With the browser as context object, the connection ends together with the browser.
        QObject::connect(page->GetBrowser(), &QWebEngineView::loadFinished, page->GetBrowser(),
                         [this](bool ok) {
                             if (ok)
                                 loaded = page->GetBrowser()->url();
                         });
    }

    // Declared before page so that it outlives it: members are destroyed in reverse order, and the
    // page was created on this window.
    QWidget window;
    std::unique_ptr<CPreviewPage> page;
    QUrl loaded;
};

TEST_F(PreviewPageTest, SplittersTakeTheirOwnStoredRatiosAndStoreThemOnClosing)
{
    // The two ratios differ, so a page that mixed up its splitters would fail. They are stored in
    // units of 1/100000: 30000 stands for 0.3.
    WriteFileBytes(GetConfigFilePath(),
                   "[Layout]\nPreviewPageSplitter1Ratio=30000\nPreviewPageSplitter2Ratio=70000\n");
    Open();
    const CSplitter* inner = page->GetInnerSplitter();
    const double folders = page->GetFoldersPane()->width();
    // The bar belongs to neither side, so its width is taken off before dividing. The tolerance
    // absorbs rounding to whole pixels.
    EXPECT_NEAR(folders / (inner->width() - CSplitter::kBarSize), 0.3, 0.01);
    EXPECT_NEAR(static_cast<double>(inner->width())
                    / (page->GetOuterSplitter()->width() - CSplitter::kBarSize),
                0.7, 0.01);

    page->GetInnerSplitter()->SetRatio(0.4);
    page->GetOuterSplitter()->SetRatio(0.65);
    // The ratios are stored when the page is destroyed, so they can be read back only after this:
    // 0.4 as 40000 and 0.65 as 65000.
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
    // The list fills in after ShowFolder returns. Until the file has a row on view its rectangle
    // is empty, and a click at its centre would miss.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !files->visualRect(files->IndexOfFile(file)).isEmpty(); }, kWait));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualRect(files->IndexOfFile(file)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded == QUrl::fromLocalFile(file); }, kWait));

    for (CPreviewPaneCtrl* pane : {static_cast<CPreviewPaneCtrl*>(page->GetFilesPane()),
                                   static_cast<CPreviewPaneCtrl*>(page->GetFoldersPane())}) {
        // The address is the same before and after a refresh, so without clearing it the wait
        // would succeed at once, with no reload.
        loaded.clear();
        QTest::mouseClick(pane->GetRefreshButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded == QUrl::fromLocalFile(file); }, kWait));
        EXPECT_EQ(page->GetCurrentFolder().toStdString(), site.Path());
    }
}

// Stands in for the system's browser.
class UrlLog : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by name through QDesktopServices::setUrlHandler, so it has to remain a slot with one
    // QUrl parameter and match the string given there.
    void Open(const QUrl& url) { urls << url; }
};

// A previewed page loads its site's style sheet, script and image, but its scripts read no
// file outside the site folder and start no navigation towards the network: a project from
// someone else must not reach the user's files. Shown through the file list and, as the
// resource preview shows a file, straight by its path.
TEST_F(PreviewPageTest, APreviewedPageLoadsItsSiteButReadsNoFileOutsideIt)
{
    ScopedTempDir site;
    ScopedTempDir elsewhere;
    const std::string secret = elsewhere / "secret.txt";
    WriteFileBytes(secret, "top secret");
    const std::string markup = std::string("<html><head><link rel=\"stylesheet\" href=\"%1styles.css\">"
        "<script src=\"%1app.js\"></script></head><body><p id=\"p\">text</p>"
        "<img id=\"i\" src=\"%1images/red.png\"></body></html>");
    // Replaces each %1 in the markup: an empty prefix gives "styles.css" for the page at the top,
    // "../" gives "../styles.css" for the one in the sub-folder.
    const auto withPrefix = [&](const std::string& prefix) {
        return QString::fromStdString(markup).arg(QString::fromStdString(prefix)).toStdString();
    };
    WriteFileBytes(site / "index.htm", withPrefix(""));
    WriteFileBytes(site / "sub/page.htm", withPrefix("../"));
    WriteFileBytes(site / "styles.css", "p { color: rgb(0, 128, 0) }");
    // The width of 3 is what the page later reports as naturalWidth; an image that did not load
    // would report 0.
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    // QImage::save creates no folders, so a file is written into images first.
    WriteFileBytes(site / "images/keep", "");
    ASSERT_TRUE(red.save(QString::fromStdString(site / "images/red.png")));
    // Leaves its findings in three globals: ran at once, xhr after a synchronous request, and
    // fetched later, when the promise settles. Each attempt ends as either "read: ..." or
    // "refused".
    WriteFileBytes(site / "app.js",
        "window.ran = 1;\n"
        "try { var x = new XMLHttpRequest(); x.open('GET', 'file://" + secret + "', false);"
        " x.send(); window.xhr = 'read: ' + x.responseText; } catch (e) { window.xhr = 'refused'; }\n"
        "fetch('file:///etc/hostname').then(function (r) { return r.text(); })"
        ".then(function (t) { window.fetched = 'read: ' + t; },"
        " function () { window.fetched = 'refused'; });\n");
    Open();
    UrlLog opened;
    // The resource preview of the Upload tab: a view of its own, shown one file by its path.
    CPreviewBrowserCtrl resource;
    resource.resize(400, 300);
    resource.show();
    QString shown;
    QObject::connect(&resource, &QWebEngineView::loadFinished, &resource, [&](bool ok) {
        if (ok)
            shown = resource.url().toLocalFile();
    });
    // Makes the asynchronous runJavaScript blocking by running events until its callback has come.
    // Results are turned into text, which is why the scripts wrap numbers in String().
    const auto evaluate = [&](CPreviewBrowserCtrl* browser, const QString& script) {
        QVariant result;
        bool done = false;
        browser->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWait));
        return result.toString().toStdString();
    };

    // Each show function displays the file its own way, waits until it has loaded and returns the
    // browser to question. The order matters, as the second case uses the folder set by the first.
    const struct {
        const char* name;
        std::string file;
        std::function<CPreviewBrowserCtrl*(const QString&)> show;
    } cases[] = {
        {"chosen in the file list", site / "index.htm", [&](const QString& file) {
             page->ShowFolder(QString::fromStdString(site.Path()));
             CPreviewFilesCtrl* files = page->GetFilesPane()->GetFilesCtrl();
             EXPECT_TRUE(QTest::qWaitFor(
                 [&] { return !files->visualRect(files->IndexOfFile(file)).isEmpty(); }, kWait));
             QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                               files->visualRect(files->IndexOfFile(file)).center());
             EXPECT_TRUE(QTest::qWaitFor([&] { return loaded == QUrl::fromLocalFile(file); }, kWait));
             return page->GetBrowser();
         }},
        // Still the site folder of the first case.
        {"a page of a sub-folder of the site", site / "sub/page.htm", [&](const QString& file) {
             page->GetBrowser()->ShowFile(file);
             EXPECT_TRUE(QTest::qWaitFor([&] { return loaded == QUrl::fromLocalFile(file); }, kWait));
             return page->GetBrowser();
         }},
        {"the resource preview", site / "index.htm", [&](const QString& file) {
             resource.ShowFile(file);
             EXPECT_TRUE(QTest::qWaitFor([&] { return shown == file; }, kWait));
             return &resource;
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        loaded.clear();
        const QString file = QString::fromStdString(test.file);
        CPreviewBrowserCtrl* browser = test.show(file);
        // The fetch may settle after the page has loaded. Once fetched is set, ran and xhr are set
        // too, because the script assigns them earlier.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return evaluate(browser, "String(window.fetched)") != "undefined"; }, kWait));
        // Shows that scripts do run here; otherwise the refusals below would prove nothing.
        EXPECT_EQ(evaluate(browser, "String(window.ran)"), "1");
        EXPECT_EQ(evaluate(browser, "String(document.getElementById('i').naturalWidth)"), "3");
        EXPECT_EQ(evaluate(browser, "getComputedStyle(document.getElementById('p')).color"),
                  "rgb(0, 128, 0)");
        EXPECT_EQ(evaluate(browser, "window.xhr"), "refused");
        EXPECT_EQ(evaluate(browser, "window.fetched"), "refused");

        // A script sending the page away to the network leaves it where it is, and opens no
        // browser either.
        QDesktopServices::setUrlHandler("http", &opened, "Open");
        // The closing 'sent' is merely the value the script returns. Setting location.href only
        // requests the navigation, hence the pause that follows.
        evaluate(browser, "location.href = 'http://127.0.0.1:9/stolen'; 'sent'");
        QTest::qWait(1000);
        QDesktopServices::unsetUrlHandler("http");
        EXPECT_EQ(browser->url(), QUrl::fromLocalFile(file));
        // The log is shared by all cases and not cleared between them, so it must stay empty
        // throughout.
        EXPECT_EQ(opened.urls, QList<QUrl>{});
    }
}

TEST(PreviewPaneTest, RefreshWithoutItsPageIsAnInternalErrorNamingThePane)
{
    CPreviewFilesPaneCtrl files(nullptr);
    CPreviewFoldersPaneCtrl folders(nullptr);
    for (auto [pane, name] : {std::pair<CPreviewPaneCtrl*, const char*>{&files, "PreviewFilesPaneCtrl"},
                              std::pair<CPreviewPaneCtrl*, const char*>{&folders,
                                                                       "PreviewFoldersPaneCtrl"}}) {
        // The failure is recorded only if Refresh returns normally, and the loop then still tries
        // the other pane. The message needs only to contain the pane's name.
        try {
            pane->Refresh();
            ADD_FAILURE() << name;
        } catch (const CVeskException& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
}

} // namespace

#include "PreviewPageTest.moc"
