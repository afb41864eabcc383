// The publish page over a small project that publishes by FTP through a proxy, with the
// site's logo clicked in the resources and shown in the preview; and the same page too short
// for its settings, before a resource is clicked.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWebEngineView>

#include "App/Preview/PreviewBrowserCtrl.h"
#include "App/Pages/ProjectPathSeam.h"
#include "App/Upload/ResourcesCtrl.h"
#include "App/Upload/UploadPage.h"
#include "Components/Controls/ListCtrlEx.h"
#include "Screenshots/Browser/BrowserPainted.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

// Wide enough that the resources pane, 30 % of the left half, shows its caption whole.
constexpr QSize kSize(1100, 400);
constexpr QRgb kLogoBlue = qRgb(36, 86, 156);

const char* const kPublishingParts =
    "<kx:output-settings active-version=\"0\">"
    "<kx:version type=\"ftp\" path=\"/public_html\" absolute-paths=\"yes\" "
    "http-root=\"http://www.example.org/\" host=\"ftp.example.org\" port=\"21\" user=\"club\" "
    "password-remember=\"no\" proxy-enabled=\"yes\" proxy-type=\"1\" proxy-host=\"proxy.example.org\" "
    "proxy-port=\"8021\" proxy-user=\"gate\" proxy-password-remember=\"no\"/>"
    "</kx:output-settings>"
    "<kx:resources>"
    "<kx:resource id=\"logo\" source=\"art/logo.png\" target=\"images/logo.png\" type=\"binary\"/>"
    "<kx:resource id=\"banner\" source=\"art/banner.png\" target=\"images/banner.png\" type=\"binary\"/>"
    "<kx:resource id=\"robots\" source=\"robots.txt\" target=\"robots.txt\" type=\"text\"/>"
    "</kx:resources>";

// The project's folder with the logo the preview shows.
std::string ProjectFolder()
{
    static ScopedTempDir folder;
    static const bool drawn = [] {
        QImage logo(160, 90, QImage::Format_RGB32);
        logo.fill(kLogoBlue);
        QPainter painter(&logo);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
        painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Kestrel"));
        painter.end();
        WriteFileBytes(folder / "p.ksp", "");
        WriteFileBytes(folder / "art/banner.png", "");
        return logo.save(QString::fromStdString(folder / "art/logo.png"));
    }();
    return drawn ? folder.Path() : std::string();
}

std::unique_ptr<QWidget> PublishPage(QSize size, bool clickLogo)
{
    const std::string project = ProjectFolder();
    if (project.empty())
        return nullptr;
    SetProjectPathProvider([project] { return project + "/p.ksp"; });
    auto frame = std::make_unique<QWidget>();
    auto* page = new CUploadPage;
    if (!page->Create(CUploadPage::kTemplateId, frame.get()))
        return nullptr;
    CXmlNode document;
    XmlCreateDocument(document);
    if (!document.LoadXml(std::string("<kx:website ") + kProgramNamespaceDeclarations +
                          "><kx:content/><kx:layout/>" + kPublishingParts + "</kx:website>"))
        return nullptr;
    page->LoadDocument(document);
    // Laid out at its final size, so that the click lands on the logo's row.
    frame->resize(size);
    page->resize(size);
    page->show();
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame.get()))
        return nullptr;
    if (!clickLogo)
        return frame;
    CListCtrlEx* list = page->GetResourcesPane()->GetList();
    QTreeWidgetItem* logo = list->topLevelItem(1);
    if (logo == nullptr || logo->text(0) != QStringLiteral("logo"))
        return nullptr;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(logo).center());
    return frame;
}

// The logo, not the notice shown before it, has been painted in the preview.
bool LogoShown(QWidget& widget)
{
    auto* view = widget.findChild<CPreviewBrowserCtrl*>(QStringLiteral("ResourcePreview"));
    if (view == nullptr)
        return false;
    const QImage image = view->grab().toImage();
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) == kLogoBlue)
                return true;
    return false;
}

const bool g_registered[] = {
    RegisterScreenshotScene(
        {"page-upload", kSize, [] { return PublishPage(kSize, true); }, LogoShown}),
    // The settings scroll; the preview tells where a resource is chosen.
    RegisterScreenshotScene({"page-upload-short",
                             {1100, 230},
                             [] { return PublishPage({1100, 230}, false); },
                             BrowserPainted}),
};

} // namespace
