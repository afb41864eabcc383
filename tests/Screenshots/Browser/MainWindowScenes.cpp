// The main window over a small project on its tabs, the preview after a page was deleted and
// the site built for preview again, and the questions it asks: the build language, the update and whether to save.

#include <QMessageBox>
#include <QTest>
#include <QWebEngineView>

#include "App/Frame/MainFrame.h"
#include "App/Preview/PreviewBrowserCtrl.h"
#include "App/Preview/PreviewFilesCtrl.h"
#include "App/Preview/PreviewFilesPaneCtrl.h"
#include "App/Preview/PreviewPage.h"
#include "App/Upload/ResourcesCtrl.h"
#include "App/Services/UiHooks.h"
#include "App/Upload/UploadPage.h"
#include "App/Frame/VeskView.h"
#include "Components/Dialogs/AskUserYesNoDialog.h"
#include "Components/Controls/ListCtrlEx.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Layout/Page/LayoutView.h"
#include "Screenshots/Browser/BrowserPainted.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

// A club's site: two pages listing the content's news items, a style sheet and a resource,
// with `more` resources after it, written as `name`.
std::string SiteProject(const std::string& name = "club.ksp", const std::string& more = {})
{
    static ScopedTempDir folder;
    const std::string path = folder / ("club/" + name);
    WriteFileBytes(
        path,
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kx:website ") +
            kProgramNamespaceDeclarations +
            "><kx:content><news><item>Summer fair on 12 July</item><item>New members "
            "welcome</item></news></kx:content><kx:layout>"
            "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:head><title>Home</title>"
            "</kx:head><kx:body><h1 kxid=\"2\">Welcome to the club</h1>"
            "<kx:list kxid=\"3\" src=\"/kx:website/kx:content/news/item\"><p kxid=\"4\">"
            "<kx:text kxid=\"5\">=.</kx:text></p></kx:list></kx:body></kx:page>"
            "<kx:page kxid=\"6\" id=\"contact\" output=\"contact.htm\"><kx:head/><kx:body>"
            "<h1 kxid=\"7\">Contact</h1></kx:body></kx:page></kx:layout>"
            "<kx:stylesheet>body { font-family: sans-serif; margin: 1em }</kx:stylesheet>"
            "<kx:resources><kx:resource id=\"notice\" source=\"notice.txt\" "
            "target=\"notice.txt\" type=\"text\"/>" + more + "</kx:resources>"
            "</kx:website>\n");
    WriteFileBytes(folder / "club/notice.txt",
                   "The club house is closed on Mondays.\nBoats go out from 8 am.\n");
    return path;
}

std::unique_ptr<QWidget> MainWindowOn(int pageId, const std::string& project = SiteProject())
{
    SetConfigInt(0, kConfigMiscCheckForUpdates);
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->Create(project))
        return nullptr;
    frame->GetMainView()->SelectPage(frame->GetMainView()->FindPageByData(pageId));
    return frame;
}

constexpr QSize kUploadSize(1100, 640);

// The publish tab at its picture's size with one of the site's resources clicked and
// previewed: the text file, or the logo, whose file is missing (marked in the list and named in
// the preview).
std::unique_ptr<QWidget> MainWindowWithResourceShown(const QString& id)
{
    // The logo's file was never there.
    auto window = MainWindowOn(
        CVeskView::kUploadPageId,
        SiteProject("club-logo.ksp", "<kx:resource id=\"logo\" source=\"images/logo.png\" "
                                     "target=\"images/logo.png\" type=\"binary\"/>"));
    auto* page = window ? window->findChild<CUploadPage*>() : nullptr;
    if (page == nullptr)
        return nullptr;
    window->resize(kUploadSize);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    CListCtrlEx* list = page->GetResourcesPane()->GetList();
    const QList<QTreeWidgetItem*> rows = list->findItems(id, Qt::MatchExactly);
    if (rows.size() != 1)
        return nullptr;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows[0]).center());
    return window;
}

bool ResourcePreviewPainted(QWidget& widget)
{
    auto* view = widget.findChild<CPreviewBrowserCtrl*>(QStringLiteral("ResourcePreview"));
    return view != nullptr && view->parentWidget() != nullptr &&
           BrowserPainted(*view->parentWidget());
}

// The window at its picture's size runs "Build Modified For Preview", deletes the contact
// page and builds for preview again, then shows the home page: the files list holds what the
// second build wrote, without the deleted page's file.
std::unique_ptr<QWidget> MainWindowAfterPreview()
{
    constexpr int kWait = 60000;
    auto window = MainWindowOn(CVeskView::kPreviewPageId);
    auto* frame = static_cast<CMainFrame*>(window.get());
    if (frame == nullptr)
        return nullptr;
    frame->resize(900, 640);
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame) || !frame->RunCommand(32797))
        return nullptr;
    if (!QTest::qWaitFor([&] { return !frame->IsBuildRunning(); }, kWait))
        return nullptr;
    CLayoutView& layout = frame->GetMainView()->GetLayoutView();
    const CVeskElementPtr contact = layout.GetDocument()->FindElementByProperty("id", "contact");
    if (contact.Get() == nullptr)
        return nullptr;
    layout.GetPagesSelection()->Select(contact, true, true);
    layout.DeletePages();
    frame->GetMainView()->SelectPage(frame->GetMainView()->FindPageByData(CVeskView::kPreviewPageId));
    if (!frame->RunCommand(32797) ||
        !QTest::qWaitFor([&] { return !frame->IsBuildRunning(); }, kWait))
        return nullptr;
    auto* page = frame->findChild<CPreviewPage*>();
    if (page == nullptr)
        return nullptr;
    CPreviewFilesCtrl* files = page->GetFilesPane()->GetFilesCtrl();
    QModelIndex home;
    if (!QTest::qWaitFor(
            [&] {
                home = files->IndexOfFile(files->GetFolder() + QStringLiteral("/index.htm"));
                return home.isValid();
            },
            kWait))
        return nullptr;
    files->setCurrentIndex(home);
    return window;
}

// The preview page's own browser, not the publish page's, shows the home page painted.
bool HomePainted(QWidget& widget)
{
    auto* page = widget.findChild<CPreviewPage*>();
    auto* view = page ? page->findChild<QWebEngineView*>() : nullptr;
    return view && view->title() == QStringLiteral("Home") && BrowserPainted(*page);
}

// The window of a first start: no settings, so the size the program opens with (620 x 400),
// and the empty project.
std::unique_ptr<QWidget> FirstStartWindow()
{
    SetConfigInt(0, kConfigMiscCheckForUpdates);
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->Create({}))
        return nullptr;
    return frame;
}

// The window while a build runs: the log so far, and the progress in the status bar, of
// writing the pages or of the upload that follows.
std::unique_ptr<QWidget> MainWindowWorking(bool uploading)
{
    auto window = MainWindowOn(CVeskView::kContentPageId);
    auto* frame = static_cast<CMainFrame*>(window.get());
    if (frame == nullptr)
        return nullptr;
    frame->resize(900, 640);
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame))
        return nullptr;
    frame->AddBuildMessage("Generating the web site...");
    frame->AddBuildMessage("Saving generated page to \"contact.htm\"");
    frame->AddBuildMessage("Saving generated page to \"index.htm\"");
    BuildProgress progress;
    progress.step = BuildProgress::kWritingPages;
    progress.done = 2;
    progress.total = 3;
    progress.item = "index.htm";
    if (uploading) {
        frame->AddBuildMessage("Saving generated page to \"styles.css\"");
        frame->AddBuildMessage("Uploading...");
        frame->AddUploadMessage("Info: Making connection.");
        frame->AddUploadMessage("Info: Logging in.");
        frame->AddUploadMessage("Info: Uploading file www/contact.htm under temporary name.");
        frame->AddUploadMessage("Info: Uploading file www/images/summer-fair.jpg under temporary name.");
        progress.step = BuildProgress::kUploading;
        progress.done = 1;
        progress.total = 4;
        progress.bytesDone = 2300000;
        progress.bytesTotal = 6900000;
        progress.item = "www/images/summer-fair.jpg";
        progress.seconds = 3.2;
    }
    frame->ShowBuildProgress(progress);
    return window;
}

const std::vector<std::string>& Languages()
{
    static const std::vector<std::string> languages{"Original language", "Deutsch", "Français"};
    return languages;
}

const bool registered[] = {
    RegisterScreenshotScene(
        {"main-window-content", {900, 640}, [] { return MainWindowOn(CVeskView::kContentPageId); }}),
    RegisterScreenshotScene(
        {"main-window-layout", {900, 640}, [] { return MainWindowOn(CVeskView::kLayoutPageId); }}),
    RegisterScreenshotScene(
        // Wide enough that the resources pane, 30 % of the left half, shows its caption whole.
        {"main-window-upload", kUploadSize, [] { return MainWindowWithResourceShown("notice"); },
         ResourcePreviewPainted}),
    RegisterScreenshotScene({"main-window-upload-missing-resource", kUploadSize,
                             [] { return MainWindowWithResourceShown("logo"); },
                             ResourcePreviewPainted}),
    RegisterScreenshotScene({"main-window-preview", {900, 640}, MainWindowAfterPreview, HomePainted}),
    RegisterScreenshotScene({"main-window-first-start", {620, 400}, FirstStartWindow}),
    RegisterScreenshotScene(
        {"main-window-building", {900, 640}, [] { return MainWindowWorking(false); }}),
    RegisterScreenshotScene(
        {"main-window-uploading", {900, 640}, [] { return MainWindowWorking(true); }}),
    RegisterScreenshotScene({"select-build-language", {320, 300},
                             [] {
                                 return std::make_unique<CStringListDialog>(
                                     nullptr, &Languages(), "Select Build Language", false, 0);
                             }}),
    RegisterScreenshotScene({"update-question", {440, 150},
                             [] {
                                 return std::make_unique<CAskUserYesNoDialog>(
                                     nullptr,
                                     "New program version is available. Would you like to "
                                     "update?",
                                     "Check for updates when the application starts", 1);
                             }}),
    RegisterScreenshotScene({"save-prompt", {467, 84},
                             [] {
                                 return MakeApplicationMessageBox(
                                     "The document has been modified. Do you want to save "
                                     "changes?",
                                     MB_YESNOCANCEL | MB_ICONQUESTION);
                             }}),
};

} // namespace
