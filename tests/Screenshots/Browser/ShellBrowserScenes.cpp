// The shell's windows with a browser view: the help window on its contents, and the preview
// page over a small site built by the site generator, with its home page shown.
#include <QTest>
#include <QWebEngineView>

#include "App/Windows/HelpWindow.h"
#include "App/Preview/PreviewBrowserCtrl.h"
#include "App/Preview/PreviewFilesCtrl.h"
#include "App/Preview/PreviewFilesPaneCtrl.h"
#include "App/Preview/PreviewPage.h"
#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Screenshots/Browser/BrowserPainted.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

constexpr int kWait = 60000;

std::unique_ptr<QWidget> HelpOnContents()
{
    auto window = std::make_unique<CHelpWindow>();
    window->Navigate(QString::fromStdString(JoinPath(GetProgramFolder(), "help/index.htm")));
    return window;
}

// A small club site as a project file's text: a home page listing the news, one page per
// article and a style sheet.
const char* const kClubSite = R"project(
<kx:content id="content">
<club>Rowing Club Kestrel</club>
<news>
<article><title>Spring regatta</title><body>Eight crews raced on the river.</body></article>
<article><title>New boat</title><body>The club bought a coxless four.</body></article>
</news>
</kx:content>
<kx:layout>
<kx:page kxid="1" id="home" output="index.htm"><kx:head><title>Home</title></kx:head>
<kx:body><h1><kx:text kxid="2">=//club</kx:text></h1><p>Latest news:</p>
<ul><kx:iterator kxid="3" src="=//news/article"><li><a kxid="4" href="=concat(&quot;kx:getUrl('article', &quot;, position(), &quot;)&quot;)"><kx:text kxid="5">=title</kx:text></a></li></kx:iterator></ul>
</kx:body></kx:page>
<kx:page kxid="10" id="article" src="=//news/article" output="news/article.htm"><kx:head><title>=title</title></kx:head>
<kx:body><h1><kx:text kxid="11">=title</kx:text></h1><p><kx:text kxid="12">=body</kx:text></p>
<a href="kx:getUrl('home')">Home</a></kx:body></kx:page>
</kx:layout>
<kx:stylesheet>body { font-family: "DejaVu Sans", sans-serif; margin: 1em } h1 { color: #24569c }</kx:stylesheet>
)project";

// Builds the club site with the site generator into a folder that lives as long as the program.
std::string BuildClubSite()
{
    static ScopedTempDir folder;
    CXmlNode site;
    if (XmlCreateDocument(site) != 1 ||
        !site.LoadXml(std::string("<kx:website ") + kProgramNamespaceDeclarations + ">" + kClubSite +
                      "</kx:website>"))
        return {};
    CrcInfo crcInfo;
    try {
        GenerateSite(site, "http://example.org", folder / "site", folder.Path(), folder / "site", {},
                     &crcInfo, false, true, [](int, const std::string&, void*) {}, nullptr, nullptr,
                     nullptr, nullptr, nullptr, false, LayoutObjectTemplateList());
    } catch (const CVeskException&) {
        return {};
    }
    return folder / "site";
}

// The preview page in a frame of its own, over the built site with its home page chosen.
std::unique_ptr<QWidget> PreviewOfSite()
{
    const std::string site = BuildClubSite();
    if (site.empty())
        return nullptr;
    auto frame = std::make_unique<QWidget>();
    auto* page = new CPreviewPage;
    if (!page->Create(130, frame.get()))
        return nullptr;
    page->resize(900, 420);
    page->show();
    page->ShowFolder(QString::fromStdString(site));
    CPreviewFilesCtrl* files = page->GetFilesPane()->GetFilesCtrl();
    const QString home = QString::fromStdString(JoinPath(site, "index.htm"));
    if (!QTest::qWaitFor([&] { return files->IndexOfFile(home).isValid(); }, kWait))
        return nullptr;
    files->setCurrentIndex(files->IndexOfFile(home));
    return frame;
}

// The same after a build that was stopped: the notice above the panes says that the preview is
// incomplete.
std::unique_ptr<QWidget> PreviewOfStoppedBuild()
{
    std::unique_ptr<QWidget> frame = PreviewOfSite();
    if (frame == nullptr)
        return nullptr;
    auto* page = frame->findChild<CPreviewPage*>();
    if (page == nullptr)
        return nullptr;
    page->SetIncomplete(true);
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
    RegisterScreenshotScene({"page-preview", {900, 420}, PreviewOfSite, HomePainted}) &&
    RegisterScreenshotScene({"page-preview-stopped", {900, 420}, PreviewOfStoppedBuild, HomePainted});

} // namespace
