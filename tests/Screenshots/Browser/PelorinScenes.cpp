// The component checker's window on its two pages that a user reads: one component reported
// missing, and how to install it; and the page of its own that it shows when its pages are
// missing.
#include <QImage>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "Pelorin/ComponentCheckerDialog.h"
#include "Pelorin/InternalSchemeHandler.h"
#include "Screenshots/Browser/BrowserPainted.h"
#include "Screenshots/ScreenshotScene.h"
#include "Support/TestFiles.h"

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

// The window started on a program folder that lacks the check pages.
std::unique_ptr<QWidget> CheckerWithoutPages()
{
    auto dialog = std::make_unique<CComponentCheckerDialog>(
        "missing=componentpages.js&missing=HtmlPresenter.html&version=libxml2%3A20914");
    dialog->SetProcessExit([](int) {});
    bool loaded = false;
    QObject::connect(dialog->Browser()->page(), &QWebEnginePage::loadFinished, dialog.get(),
                     [&loaded](bool ok) { loaded = ok; });
    {
        const ScopedEnv folder("KESTRUNE_PROGRAM_FOLDER", "/opt/kestrune");
        dialog->OnInitDialog();
    }
    if (!QTest::qWaitFor([&loaded] { return loaded; }, 60000))
        return nullptr;
    return dialog;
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
                             BrowserPainted}) &&
    RegisterScreenshotScene({"pelorin-pages-missing", {480, 325}, CheckerWithoutPages, BrowserPainted});

}  // namespace
