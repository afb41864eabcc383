// The main window over a small project on its tabs, and the questions it asks: the build
// language, the update and whether to save.

#include <QMessageBox>

#include "App/MainFrame.h"
#include "App/UiHooks.h"
#include "App/VeskView.h"
#include "Components/AskUserYesNoDialog.h"
#include "Components/StringListDialog.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/ConfigFile.h"
#include "Shared/ConfigKeys.h"
#include "Shared/UiServices.h"
#include "Shared/Xml.h"
#include "Support/TestFiles.h"

namespace {

// A club's site: two pages listing the content's news items, and a style sheet.
std::string SiteProject()
{
    static ScopedTempDir folder;
    const std::string path = folder / "club/club.ksp";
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
            "</kx:website>\n");
    return path;
}

std::unique_ptr<QWidget> MainWindowOn(int pageId)
{
    SetConfigInt(0, kConfigMiscCheckForUpdates);
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->Create(SiteProject()))
        return nullptr;
    frame->GetMainView()->SelectPage(frame->GetMainView()->FindPageByData(pageId));
    return frame;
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
        {"main-window-upload", {900, 640}, [] { return MainWindowOn(CVeskView::kUploadPageId); }}),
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
