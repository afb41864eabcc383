/*
 * Drives a real browser view in a shown window and checks how focus, clicked links, page scripts,
 * cancelled navigation and script dialogs behave. BrowserStage builds the window; a test loads
 * HTML or a file into the view, then clicks the surface that receives the mouse or runs a script.
 * The engine answers asynchronously, so results are read after a signal spy or a timed wait, and a
 * spy has to exist before the action it watches. Links that leave the view go through
 * QDesktopServices, where UrlCatcher is registered for http.
 */
#include <QDesktopServices>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "Components/Browser/WebBrowserEx.h"
#include "Components/Browser/WebBrowserPage.h"
#include "Support/Qt/WindowMouse.h"

namespace {

// The engine works in another process: waits are long so that a slow machine does not fail.
constexpr int kWait = 20000;

// Stands in for the system's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
signals:
    void caught();
public slots:
    // QDesktopServices finds this by the name passed to setUrlHandler, so it must stay an
    // invokable slot with this spelling. The URL is stored before the signal, so a test woken by
    // caught() can already read it.
    void openUrl(const QUrl& url)
    {
        opened << url;
        emit caught();
    }
};

// A window with a line edit above the browser view, the line edit holding the focus.
struct BrowserStage {
    QWidget window;
    QLineEdit* edit = new QLineEdit;
    CWebBrowserEx* browser = new CWebBrowserEx;

    BrowserStage()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(browser);
        window.resize(400, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }
    // Returns true only if the load finished in time and succeeded. The wait comes first in the
    // condition because first() must not be called on an empty spy.
    bool Load(const QString& html)
    {
        QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
        browser->setHtml(html, QUrl("file:///"));
        return loaded.wait(kWait) && loaded.first().first().toBool();
    }
    // Clicks have to go to the view's focus proxy, which may not exist at once. The loop polls for
    // up to 100 x 50 ms, 5 seconds, and null comes back if none appears.
    QWidget* Surface()
    {
        QWidget* proxy = browser->focusProxy();
        for (int i = 0; !proxy && i < 100; ++i) {
            QTest::qWait(50);
            proxy = browser->focusProxy();
        }
        return proxy;
    }
};

TEST(WebBrowserEx, AClickTakesTheFocusAndTellsTheOwner)
{
    BrowserStage stage;
    ASSERT_TRUE(stage.Load("<p>Some text</p>"));
    EXPECT_TRUE(stage.edit->hasFocus());
    QSignalSpy focus(stage.browser, &CWebBrowserEx::focusTaken);
    QWidget* surface = stage.Surface();
    ASSERT_NE(surface, nullptr);
    WindowMouse::Click(surface, surface->rect().center());
    EXPECT_EQ(focus.count(), 1);
    EXPECT_FALSE(stage.edit->hasFocus());
    EXPECT_TRUE(stage.browser->hasFocus() || surface->hasFocus());
}

TEST(WebBrowserEx, AClickedWebLinkOpensOutsideAndTheViewStays)
{
    BrowserStage stage;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "openUrl");
    // The link is a 300 pixel high block across the whole body with no margin, so the click at
    // (50, 20) below lands on it.
    ASSERT_TRUE(stage.Load("<body style='margin:0'><a href='http://example.invalid/page' "
                           "style='display:block;width:100%;height:300px'>Link</a></body>"));
    const QUrl before = stage.browser->url();
    QSignalSpy caught(&catcher, &UrlCatcher::caught);
    QSignalSpy started(stage.browser, &QWebEngineView::loadStarted);
    QWidget* surface = stage.Surface();
    ASSERT_NE(surface, nullptr);
    WindowMouse::Click(surface, {50, 20});
    ASSERT_TRUE(caught.wait(kWait));
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("http://example.invalid/page")});
    EXPECT_EQ(stage.browser->url(), before);
    EXPECT_EQ(started.count(), 0);
}

// With network navigation left to the user, a page's script cannot send the view, or the
// system's browser, to a web address; the user's own click on a web link still opens it.
TEST(WebBrowserEx, AScriptCannotNavigateToTheNetworkWhereOnlyTheUserMay)
{
    BrowserStage stage;
    stage.browser->GetBrowserPage()->SetNetworkNavigationByUserOnly(true);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "openUrl");
    ASSERT_TRUE(stage.Load("<body style='margin:0'><a id='web' href='http://example.invalid/page' "
                           "style='display:block;width:100%;height:300px'>Link</a></body>"));
    const QUrl before = stage.browser->url();

    for (const char* script : {"location.href = 'http://example.invalid/sent'",
                               "document.getElementById('web').click()"}) {
        SCOPED_TRACE(script);
        stage.browser->page()->runJavaScript(QString::fromUtf8(script));
        // Nothing signals that a navigation did not happen, so a fixed second is left for the
        // script to run and for a stray URL to arrive.
        QTest::qWait(1000);
        EXPECT_EQ(catcher.opened, QList<QUrl>{});
        EXPECT_EQ(stage.browser->url(), before);
    }

    QSignalSpy caught(&catcher, &UrlCatcher::caught);
    QWidget* surface = stage.Surface();
    ASSERT_NE(surface, nullptr);
    WindowMouse::Click(surface, {50, 20});
    ASSERT_TRUE(caught.wait(kWait));
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("http://example.invalid/page")});
    EXPECT_EQ(stage.browser->url(), before);
}

TEST(WebBrowserEx, TheOwnerCanCancelANavigation)
{
    BrowserStage stage;
    QTemporaryDir folder;
    const QString path = folder.filePath("page.html");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<title>Built page</title><p>Built</p>");
    file.close();

    bool cancel = true;
    QList<QUrl> offered;
    // The handler reads cancel by reference, so the same connection refuses the first navigation
    // and lets the second through. stop points to the sender's flag and is written before the
    // signal returns.
    QObject::connect(stage.browser->GetBrowserPage(), &CWebBrowserPage::beforeNavigate,
                     [&](const QUrl& url, QWebEnginePage::NavigationType, bool, bool* stop) {
                         offered << url;
                         *stop = cancel;
                     });
    EXPECT_EQ(stage.browser->GetDocument(), nullptr);
    QSignalSpy loaded(stage.browser, &QWebEngineView::loadFinished);
    stage.browser->Navigate(path);
    ASSERT_TRUE(loaded.wait(kWait));
    EXPECT_FALSE(loaded.first().first().toBool());
    EXPECT_EQ(offered, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_EQ(stage.browser->GetDocument(), nullptr);

    cancel = false;
    // Without this, first() would still give the failed result of the cancelled load.
    loaded.clear();
    stage.browser->Navigate(path);
    ASSERT_TRUE(loaded.wait(kWait));
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_EQ(stage.browser->title(), "Built page");
    EXPECT_NE(stage.browser->GetDocument(), nullptr);
}

TEST(WebBrowserEx, ScriptsShowNoDialogs)
{
    BrowserStage stage;
    QSignalSpy titled(stage.browser, &QWebEngineView::titleChanged);
    ASSERT_TRUE(stage.Load("<script>alert('a'); var p = prompt('b', 'c');"
                           "document.title = (confirm('d') ? 'yes' : 'no') + ' ' + p;</script>"));
    // The title arrives from the engine separately from the load, so the loop waits up to 10 x 2
    // seconds. A refused confirm gives "no" and a refused prompt gives null, which JavaScript
    // joins into "no null".
    for (int i = 0; i < 10 && stage.browser->title() != "no null"; ++i) {
        titled.wait(kWait / 10);
    }
    EXPECT_EQ(stage.browser->title(), "no null");
    EXPECT_TRUE(QApplication::topLevelWidgets().size() >= 1);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(top->isVisible() && top != &stage.window) << "a dialog is open";
    }
}

} // namespace

#include "WebBrowserExTest.moc"
