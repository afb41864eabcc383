/*
 * Joins the content, layout, preview and upload pages behind one row of tabs. A project comes in
 * through SetDocument and goes out through AssembleDocument, and both work on the content, layout
 * and upload pages, as do the modified flags; the preview page only shows a folder. Create adds
 * the tabs and must succeed before the view can switch pages. A tab change runs through
 * OnPageDeactivated and OnPageActivated, which reach the page by its index.
 */
#include "App/Frame/VeskView.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTabBar>

#include "App/Services/ApplicationServices.h"
#include "App/Preview/PreviewPage.h"
#include "App/Upload/ResourcesCtrl.h"
#include "App/Upload/UploadPage.h"
#include "Components/Windows/WindowRelayout.h"
#include "Content/Page/ContentPage.h"
#include "Layout/Page/LayoutView.h"
#include "Publishing/Common/ProjectPaths.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/XmlNode.h"

// The pages are made without a parent and stay owned by the unique_ptr members. Those are
// destroyed before the QWidget base, so a page is already gone from the child list when the base
// deletes its children.
CVeskView::CVeskView(QWidget* parent)
    : CTabView(parent), m_contentPage(std::make_unique<CContentPage>()),
      m_previewPage(std::make_unique<CPreviewPage>()),
      m_layoutPage(std::make_unique<CLayoutView>()), m_uploadPage(std::make_unique<CUploadPage>())
{
}

// Defined here because the header only declares the page classes, and unique_ptr needs their full
// types to delete them.
CVeskView::~CVeskView() = default;

bool CVeskView::Create()
{
    // The system's interface font at 9 points stands in for the tab strip's font.
    QFont font = QApplication::font();
    font.setPointSize(9);
    GetTabBar()->setFont(font);

    // A negative answer from AddPage means failure, and the chain stops there; tabs added before
    // it stay. The order of these calls is the tab order, which differs from the member order.
    if (AddPage(QStringLiteral("Content"), kContentPageId, kContentPageId, m_contentPage.get()) < 0 ||
        AddPage(QStringLiteral("Layout"), kLayoutPageId, kLayoutPageId, m_layoutPage.get()) < 0 ||
        AddPage(QStringLiteral("Preview"), kPreviewPageId, kPreviewPageId, m_previewPage.get()) < 0 ||
        AddPage(QStringLiteral("Upload"), kUploadPageId, kUploadPageId, m_uploadPage.get()) < 0) {
        return false;
    }
    m_contentPage->setEnabled(true);
    m_layoutPage->setEnabled(true);
    m_previewPage->setEnabled(true);
    m_uploadPage->EnableControls(true);
    return true;
}

void CVeskView::SetDocument(const CXmlNode& document)
{
    // Checked before any page is touched, so that a rejected document leaves every page with its
    // old project.
    if (document.IsNull()) {
        VESK_THROW_INVALID_ARGS();
    }
    m_contentPage->SetDocument(document);
    m_layoutPage->SetDocument(document);
    m_uploadPage->LoadDocument(document);
}

bool CVeskView::AssembleDocument(CXmlNode& document, bool strip)
{
    // The caller's document is replaced at once. After false it may be null or hold only some
    // pages' parts, so it must not be saved.
    document = NewProject();
    if (document.IsNull()) {
        return false;
    }
    if (!m_contentPage->StoreToDocument(document) ||
        !m_layoutPage->StoreToDocument(document, strip)) {
        return false;
    }
    m_uploadPage->SaveDocument(document);
    return true;
}

bool CVeskView::IsModified() const
{
    return m_contentPage->IsModified() || m_layoutPage->IsModified() ||
           m_uploadPage->IsModified();
}

void CVeskView::SetModified(bool modified)
{
    m_contentPage->SetModified(modified);
    m_layoutPage->SetModified(modified);
    m_uploadPage->SetModified(modified);
}

CVeskElementPtr CVeskView::GetContentDocument() const { return m_contentPage->GetDocument(); }

CVeskElementPtr CVeskView::GetLayoutDocument() const { return m_layoutPage->GetDocument(); }

LayoutObjectTemplateList CVeskView::GetLayoutObjectTemplates() const
{
    const LayoutObjectTemplateList* templates = m_layoutPage->GetObjectTemplates();
    if (templates == nullptr) {
        VESK_THROW_INTERNAL_ERROR();
    }
    // A copy, so the caller's list does not depend on what the page does with its own later.
    return *templates;
}

void CVeskView::ImportWebPage(CXmlNode document, const std::string& fileName)
{
    m_layoutPage->ImportWebPage(document, fileName);
}

void CVeskView::ShowPreviewFolder(const std::string& folder, bool incomplete)
{
    m_previewPage->ShowFolder(QString::fromStdString(folder));
    // Passed on with every folder, so that the flag of an earlier incomplete folder does not stay
    // with a complete one.
    m_previewPage->SetIncomplete(incomplete);
}

void CVeskView::GetUploadSettings(UPLOAD_SETTINGS_SET& settings) const
{
    m_uploadPage->GetUploadSettings(settings);
}

void CVeskView::SetUploadSettings(const UPLOAD_SETTINGS_SET& settings)
{
    m_uploadPage->SetUploadSettings(settings);
}

SiteResourceList CVeskView::GetResources() const { return m_uploadPage->GetResources(); }

void CVeskView::MoveProjectFolder(const std::string& oldFolder, const std::string& newFolder)
{
    // Needs a project on both pages, since their documents are used without a null check. The
    // paths are rewritten in the XML the pages hold.
    RebaseProjectPaths(m_contentPage->GetDocument()->GetXmlElement(), oldFolder, newFolder);
    RebaseProjectPaths(m_layoutPage->GetDocument()->GetXmlElement(), oldFolder, newFolder);
    // This list is a copy; the rewritten sources take effect only when SetResources gives it back
    // to the pane.
    SiteResourceList resources = GetResources();
    for (int index = 0; index < resources.GetCount(); ++index) {
        SiteResource& resource = resources.ItemAt(index);
        resource.source = RebaseProjectPath(resource.source, oldFolder, newFolder);
    }
    if (CResourcesCtrl* pane = m_uploadPage->GetResourcesPane()) {
        pane->SetResources(resources);
    }
}

void CVeskView::EnableUploadControls(bool enable) { m_uploadPage->EnableControls(enable); }

void CVeskView::SetTranslationData(TRANSLATION_DATA& data)
{
    m_uploadPage->SetTranslationData(data);
}

void CVeskView::RequeryAllDatabases() { m_contentPage->RequeryAllDatabases(); }

void CVeskView::RequerySelectedDatabases() { m_contentPage->RequerySelectedDatabases(); }

CVeskViewPage& CVeskView::RequirePage(int index) const
{
    // qobject_cast gives null for a missing page as well as for a widget of another class, so both
    // end in the same error.
    auto* page = qobject_cast<CVeskViewPage*>(GetPage(index));
    if (page == nullptr) {
        VESK_THROW_INTERNAL_ERROR();
    }
    return *page;
}

void CVeskView::OnPageDeactivated(int index, int /*userValue*/)
{
    RequirePage(index).OnPageDeactivate();
}

void CVeskView::OnPageActivated(int index, int userValue)
{
    RequirePage(index).OnPageActivate();
    // The service may be unset, and calling an empty one would fail. With the Layout tab
    // activated, userValue is 131, and that becomes the help id of F1.
    if (GetApplicationServices().setCurrentPageHelpId) {
        GetApplicationServices().setCurrentPageHelpId(userValue);
    }
}

void CVeskView::paintEvent(QPaintEvent* /*event*/)
{
    // Only around the page: the page paints itself, so it does not flicker.
    QRegion region(rect());
    // Without a current page nothing is cut out, and the whole view is filled.
    if (const QWidget* page = GetPage(GetCurrentPageIndex())) {
        ExcludeChildFromRegion(this, page, region);
    }
    QPainter painter(this);
    painter.setClipRegion(region);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
