// Scenes of the output pane (a build's log with errors, warnings and element links, and an
// upload log) and of the frame's two small boxes.
#include <QTabBar>

#include "App/Windows/AboutDlg.h"
#include "App/Windows/AuthorizationDialog.h"
#include "App/Windows/OutputView.h"
#include "Screenshots/ScreenshotScene.h"

namespace {

// Registers three scenes: an output pane filled with log lines, a sign-in box with both fields
// filled, and the about box as it is constructed. The pane's maker sends ten lines to the build
// tab and one to the FTP tab, in the order they are to appear.
std::unique_ptr<QWidget> MakeBuildLog()
{
    auto view = std::make_unique<COutputView>();
    // Neighbouring literals without a comma join into one line. "Error might be" has no colon
    // after its first word, unlike the line before it, and still carries an element id.
    for (const char* line : {
             "Generating the web site...",
             "Warning: The 'output' attribute of the <kx:page> element {ELEMENT_ID12} should "
             "not be empty. Using \"page12.htm\".",
             "Error: Invalid XSL expression (kx:element ('news')/titel) in layout element "
             "{ELEMENT_ID42} in attribute: href",
             "Error might be also caused by this layout element: {ELEMENT_ID40}",
             "index.htm", "news.htm", "contact.htm", "style.css",
             "Copying...", "Success!"})
        view->AddLine(COutputView::kBuildTab, line);
    view->AddLine(COutputView::kFtpTab, "Info: Connected to ftp.example.org");
    return view;
}

const bool registered = [] {
    RegisterScreenshotScene({"output-view-build-log", {640, 220}, &MakeBuildLog});
    RegisterScreenshotScene({"authorization-dialog", {340, 130}, [] {
                                 auto dialog = std::make_unique<CAuthorizationDialog>();
                                 // Filled in before the dialog is handed over, so neither field is
                                 // drawn empty.
                                 dialog->SetUser("webmaster");
                                 dialog->SetPassword("secret");
                                 return dialog;
                             }});
    RegisterScreenshotScene({"about-dialog", {460, 120}, [] {
                                 return std::make_unique<CAboutDlg>();
                             }});
    // The value carries no result of the registrations; it only gives the constant something to
    // hold.
    return true;
}();

} // namespace
