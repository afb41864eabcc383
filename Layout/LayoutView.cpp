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
// --- end of source editors and pages pane ---

// --- attribute list and element text (l-attrs) ---
#include "Layout/LayoutPageRecords.h"
#include "Layout/LayoutPropertyCtrl.h"
#include "Layout/LayoutTagPropertiesCtrl.h"
#include "Layout/LayoutTagTextCtrl.h"
#include "Layout/LayoutTextEditorCtrl.h"
#include "Shared/LayoutActiveProperties.h"

void CLayoutView::ActivePropertiesDeleter::operator()(CLayoutActiveProperties* properties) const
{
    delete properties;
}

CLayoutView::ActivePropertiesPtr CLayoutView::MakeActiveProperties(
    const LayoutObjectTemplateList* templates)
{
    return ActivePropertiesPtr(new CLayoutActiveProperties(2, templates));
}

bool CLayoutView::CreateAttributePanes(QWidget* attributesParent, QWidget* textParent)
{
    VESK_CHECK_ARGS(attributesParent != nullptr && textParent != nullptr);
    m_activeProperties->SetSelectionInfo(&m_selectionInfo);
    m_attributesPane = new CLayoutTagPropertiesCtrl();
    if (!m_attributesPane->Create(attributesParent, QRect(), 1025, &font())) {
        delete m_attributesPane;
        m_attributesPane = nullptr;
        return false;
    }
    m_textPane = new CLayoutTagTextCtrl();
    if (!m_textPane->Create(textParent, QRect(), 108)) {
        delete m_textPane;
        m_textPane = nullptr;
        return false;
    }
    CLayoutPropertyCtrl* list = m_attributesPane->GetPropertyList();
    list->SetActiveProperties(m_activeProperties.get());
    Attach(list);
    CLayoutTextEditorCtrl* editor = m_textPane->GetEditor();
    editor->ObserveProperties(m_activeProperties.get());
    Attach(editor);
    return true;
}

void CLayoutView::OnPropertyListNotify(NotificationRecord* /*record*/) {}

void CLayoutView::OnTextEditorNotify(NotificationRecord* /*record*/) {}
// --- end of attribute list and element text ---

// --- elements tree, templates list and palette (l-tree) ---
// --- end of elements tree, templates list and palette ---
