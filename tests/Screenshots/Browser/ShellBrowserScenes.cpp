// The shell's windows with a browser view: the help window on its contents, and the preview
// page over a small site with its home page shown.
#include <QFileSystemModel>
#include <QTest>
#include <QWebEngineView>

#include "App/HelpWindow.h"
#include "App/PreviewBrowserCtrl.h"
#include "App/PreviewFilesCtrl.h"
#include "App/PreviewFilesPaneCtrl.h"
#include "App/PreviewPage.h"
#include "Screenshots/Browser/BrowserPainted.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Support/TestFiles.h"

namespace {

constexpr int kWait = 60000;

std::unique_ptr<QWidget> HelpOnContents()
{
    auto window = std::make_unique<CHelpWindow>();
    window->Navigate(QString::fromStdString(JoinPath(GetProgramFolder(), "help/index.htm")));
    return window;
}

// The preview page in a frame of its own, over a small site whose home page is chosen.
std::unique_ptr<QWidget> PreviewOfSite()
{
    static ScopedTempDir site;
    WriteFileBytes(site / "index.htm",
                   "<html><head><title>Home</title></head><body style='font-family:sans-serif'>"
                   "<h1>Welcome</h1><p>The <a href='news/index.htm'>news</a> of the club.</p>"
                   "</body></html>");
    WriteFileBytes(site / "contact.htm", "<html><body><h1>Contact</h1></body></html>");
    WriteFileBytes(site / "style.css", "body { margin: 1em; }");
    WriteFileBytes(site / "news/index.htm", "<html><body><h1>News</h1></body></html>");
    auto frame = std::make_unique<QWidget>();
    auto* page = new CPreviewPage;
    if (!page->Create(130, frame.get()))
        return nullptr;
    page->resize(900, 420);
    page->show();
    page->ShowFolder(QString::fromStdString(site.Path()));
    CPreviewFilesCtrl* files = page->GetFilesPane()->GetFilesCtrl();
    auto* model = static_cast<QFileSystemModel*>(files->model());
    const QString home = QString::fromStdString(site / "index.htm");
    if (!QTest::qWaitFor([&] { return model->index(home).isValid(); }, kWait))
        return nullptr;
    files->setCurrentIndex(model->index(home));
    return frame;
}

// The home page, not the notice shown before it, has loaded and been painted.
bool HomePainted(QWidget& widget)
{
    auto* view = widget.findChild<QWebEngineView*>();
    return view && view->title() == QStringLiteral("Home") && BrowserPainted(widget);
}

const bool g_registered =
    RegisterScreenshotScene({"help-window", {400, 600}, HelpOnContents, BrowserPainted}) &&
    RegisterScreenshotScene({"page-preview", {900, 420}, PreviewOfSite, HomePainted});

} // namespace
