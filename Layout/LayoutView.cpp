#include "Layout/LayoutView.h"

#include "Shared/DocumentUpdateScope.h"
#include "Shared/ErrorTextStore.h"
#include "Shared/LayoutDocument.h"
#include "Shared/LayoutFunctions.h"
#include "Shared/PageFromImport.h"
#include "Shared/VeskDoc.h"
#include "Shared/VeskElement.h"
#include "Shared/VeskException.h"
#include "Shared/Xml.h"

CLayoutView::CLayoutView(QWidget* parent)
    : CVeskViewPage(parent),
      m_document(new CLayoutDocument()),
      m_pagesSelection(new CVeskSelection()),
      m_elementsSelection(new CVeskSelection()),
      m_stylesheet(new CVeskElement())
{
}

CLayoutView::~CLayoutView() = default;

bool CLayoutView::BuildPage() { return LoadAccelerators() && LoadLayoutObjectTemplates(m_templates); }

CLayoutDocument* CLayoutView::GetLayoutDocument() const
{
    auto* document = dynamic_cast<CLayoutDocument*>(m_document.Get());
    VESK_CHECK_INTERNAL(document != nullptr);
    return document;
}

void CLayoutView::SetDocument(const CXmlNode& siteDocument)
{
    VESK_CHECK_ARGS(!siteDocument.IsNull());
    m_undoStack.Clear();
    m_selectionInfo.ClearAllSelections();
    // The selection info clears only what panes registered with it; the page's own two are
    // cleared as well, so no element of the previous project stays selected.
    m_pagesSelection->Clear();
    m_elementsSelection->Clear();
    const CXmlNode layout = GetOrCreateLayoutElement(siteDocument);
    VESK_CHECK_INTERNAL(!layout.IsNull());
    {
        CLayoutDocument* document = GetLayoutDocument();
        CDocumentUpdateScope update(document);
        // Let go of the previous project's parts first: re-binding a bound element puts the
        // new part in the old one's place, which would carry it off into the old document.
        document->AttachRootNode(CXmlNode());
        document->AttachRootNode(layout);
    }
    const CXmlNode stylesheet = GetOrCreateStylesheetElement(siteDocument);
    VESK_CHECK_INTERNAL(!stylesheet.IsNull());
    m_stylesheet->SetXmlElement(CXmlNode());
    m_stylesheet->SetXmlElement(stylesheet);
    m_modified = false;
}

bool CLayoutView::StoreToDocument(const CXmlNode& siteDocument, bool strip)
{
    if (siteDocument.IsNull())
        return false;
    RemoveLayoutElement(siteDocument);
    RemoveStylesheetElement(siteDocument);
    CommitPaneEdits();
    const CXmlNode layout = GetLayoutDocument()->CloneXmlElement(strip);
    if (layout.IsNull())
        return false;
    AppendWebsitePart(layout, siteDocument);
    AppendWebsiteChild(m_stylesheet->CloneXmlElement(strip), siteDocument);
    return true;
}

void CLayoutView::ImportWebPage(const CXmlNode& importedDocument, const std::string& fileName)
{
    VESK_CHECK_ARGS(!importedDocument.IsNull());
    const CXmlNode root = importedDocument.GetDocumentElement();
    VESK_CHECK_INTERNAL(!root.IsNull());
    // Set first: a page that fails half-way stays in the layout, and is a change too.
    m_modified = true;
    CLayoutDocument* document = GetLayoutDocument();
    CDocumentUpdateScope update(document);
    BuildPageFromImport(CVeskElementPtr(new CVeskElement(root)), fileName.c_str(), document,
                        m_templates);
}

bool CLayoutView::GetSelectedPageIds(std::vector<std::string>* ids) const
{
    if (m_pagesSelection.Get() == nullptr)
        return false;
    for (auto it = m_pagesSelection->Begin(); it != m_pagesSelection->End(); ++it)
        ids->push_back((*it)->GetProperty("id"));
    return true;
}

void CLayoutView::SelectElementById(int id)
{
    const CVeskElementPtr element = m_document->FindElementById(id);
    if (element.Get() == nullptr)
        return;
    if (IsPageElement(element->GetXmlElement())) {
        m_pagesSelection->Select(element, true, true);
        return;
    }
    CVeskElementPtr page;
    if (!GetPageOfElement(element, &page)) {
        ShowErrorText("%s");
        return;
    }
    m_pagesSelection->Select(page, true, true);
    m_elementsSelection->Select(element, true, true);
}

void CLayoutView::OnPageDeactivate()
{
    CommitPaneEdits();
    CVeskViewPage::OnPageDeactivate();
}

// --- panes, Edit operations, drops and notifications (l-page) ---
// --- end of panes, Edit operations, drops and notifications ---

// --- element and page commands (l-cmds) ---
// --- end of element and page commands ---

// --- source editors and pages pane (l-pages) ---
#include "Components/XmlEditorCtrl.h"
#include "Layout/LayoutEditHeadDialog.h"
#include "Layout/LayoutViewSourcePage.h"

bool CLayoutView::CanEditPageSource() const
{
    return m_pagesSelection.Get() != nullptr &&
           GetSelectedPage(m_pagesSelection.Get()).Get() != nullptr;
}

void CLayoutView::EditPageSource()
{
    CommitPaneEdits();
    if (m_pagesSelection.Get() == nullptr)
        return;
    const CVeskElementPtr page = GetSelectedPage(m_pagesSelection.Get());
    if (page.Get() == nullptr)
        return;
    CLayoutViewSourcePage dialog(this);
    RunSourceDialog(&dialog, page);
}

bool CLayoutView::CanEditElementSource() const
{
    return m_elementsSelection.Get() != nullptr && m_elementsSelection->GetCount() == 1;
}

void CLayoutView::EditElementSource()
{
    CommitPaneEdits();
    VESK_CHECK_INTERNAL(m_elementsSelection.Get() != nullptr);
    if (m_elementsSelection->GetCount() != 1)
        return;
    const CVeskElementPtr element = *m_elementsSelection->Begin();
    VESK_CHECK_INTERNAL(element.Get() != nullptr);
    CLayoutViewSourcePage dialog(this);
    RunSourceDialog(&dialog, element);
}

void CLayoutView::EditStylesheet()
{
    CommitPaneEdits();
    CLayoutViewSourcePage dialog(this);
    RunSourceDialog(&dialog, m_stylesheet);
}

void CLayoutView::EditHeadSource(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    CommitPaneEdits();
    CLayoutEditHeadDialog dialog(this);
    RunSourceDialog(&dialog, element);
}

namespace {

// Hands the source dialog's OK to the page for as long as the dialog runs.
class CSourceEditorRelay : public CObserver {
public:
    explicit CSourceEditorRelay(CLayoutView* view) : m_view(view) {}
    void Update(NotificationRecord* record) override
    {
        if (auto* source = dynamic_cast<XmlSourceRecord*>(record))
            m_view->OnSourceEditorNotify(source);
    }

private:
    CLayoutView* m_view;
};

} // namespace

void CLayoutView::RunSourceDialog(CLayoutViewSourcePage* dialog, const CVeskElementPtr& element)
{
    CSourceEditorRelay relay(this);
    CXmlEditorCtrl* editor = dialog->GetEditor();
    editor->Attach(&relay);
    editor->SetElement(element);
    dialog->exec();
}

void CLayoutView::OnSourceEditorNotify(XmlSourceRecord* record)
{
    if (record == nullptr || record->code != 0)
        return;
    record->failed = true;
    record->errorText = "Unspecified error";
}

void CLayoutView::PreviewSelectedPages()
{
    if (m_previewRequest)
        m_previewRequest();
}

bool CLayoutView::CanPreviewSelectedPages() const
{
    std::vector<std::string> ids;
    return GetSelectedPageIds(&ids) && !ids.empty();
}
// --- end of source editors and pages pane ---

// --- attribute list and element text (l-attrs) ---
// --- end of attribute list and element text ---

// --- elements tree, templates list and palette (l-tree) ---
// --- end of elements tree, templates list and palette ---
