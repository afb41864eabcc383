// The component checker's window on its two pages that a user reads: one component reported
// missing, and how to install it.
#include <QImage>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "Pelorin/ComponentCheckerDialog.h"
#include "Pelorin/InternalSchemeHandler.h"
#include "Screenshots/ScreenshotScene.h"

namespace {

const bool g_schemeRegistered = (CInternalSchemeHandler::RegisterScheme(), true);

constexpr const char* kQuery =
    "missing=libtrevalin.so&version=libxml2%3A20914&version=libxslt%3A1.1.35&"
    "version=webengine%3A6.4.2";

// The window on a page of the program folder, loaded before it is shown.
std::unique_ptr<QWidget> CheckerOnPage(const char* pageName, const char* query)
{
    auto dialog = std::make_unique<CComponentCheckerDialog>(query);
    dialog->SetProcessExit([](int) {});
    bool loaded = false;
    QObject::connect(dialog->Browser()->page(), &QWebEnginePage::loadFinished, dialog.get(),
                     [&loaded](bool ok) { loaded = ok; });
    dialog->NavigateToPage(pageName);
    // No widget when the page never loads: the screenshot program reports the scene as failed.
    if (!QTest::qWaitFor([&loaded] { return loaded; }, 60000))
        return nullptr;
    return dialog;
}

// The page has been painted: the browser view shows dark text on its light background.
bool BrowserPainted(QWidget& widget)
{
    auto* view = widget.findChild<QWebEngineView*>();
    if (view == nullptr)
        return false;
    const QImage image = view->grab().toImage();
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 80)
                return true;
    return false;
}

const bool g_registered =
    RegisterScreenshotScene({"pelorin-noxmlparser", {480, 325},
                             [] { return CheckerOnPage("noxmlparser.htm", kQuery); },
                             BrowserPainted}) &&
    RegisterScreenshotScene({"pelorin-installxmlparser", {480, 325},
                             [] {
                                 return CheckerOnPage("installxmlparser.htm",
                                                      "missing=libxslt&missing=Liberation%20Sans&"
                                                      "missing=libtrevalin.so");
                             },
                             BrowserPainted});

}  // namespace
