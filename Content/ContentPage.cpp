/*
 * Ties the content page to the site document. Loading binds the page's document object to the
 * content element found or created there; storing puts a copy of the page's content into the site
 * document, so the page keeps its own tree to work on. The templates travel along both ways.
 */
#include "Content/ContentPage.h"

#include "Shared/ContentDocument.h"
#include "Shared/DocumentUpdateScope.h"
#include "Shared/VeskDoc.h"
#include "Shared/VeskException.h"
#include "Shared/Xml.h"

CContentPage::CContentPage(QWidget* parent)
    : CVeskViewPage(parent), m_document(new CContentDocument())
{
}

CContentPage::~CContentPage() = default;

bool CContentPage::BuildPage() { return LoadAccelerators(); }

CContentDocument* CContentPage::GetContentDocument() const
{
    auto* document = dynamic_cast<CContentDocument*>(m_document.Get());
    VESK_CHECK_INTERNAL(document != nullptr);
    return document;
}

void CContentPage::SetDocument(const CXmlNode& siteDocument)
{
    VESK_CHECK_ARGS(!siteDocument.IsNull());
    const CXmlNode content = GetOrCreateContentElement(siteDocument);
    if (!content.IsNull()) {
        CContentDocument* document = GetContentDocument();
        CDocumentUpdateScope update(document);
        // Undo steps and selections refer to elements of the previous content, so they are dropped
        // before another root is attached.
        m_undoStack.Clear();
        m_selectionInfo.ClearAllSelections();
        // Let go of the previous project's part first: re-binding a bound element puts the
        // new part in the old one's place, which would carry it off into the old document.
        document->AttachRootNode(CXmlNode());
        document->AttachRootNode(content);
        m_templates.LoadFromDocument(siteDocument);
    }
    m_modified = false;
}

bool CContentPage::StoreToDocument(const CXmlNode& siteDocument)
{
    if (siteDocument.IsNull())
        return false;
    // Edits still open in a pane must reach the content before it is copied, or they would be
    // missing from the stored part.
    CommitPaneEdits();
    RemoveContentElement(siteDocument);
    const CXmlNode copy = GetContentDocument()->CloneXmlElement(true);
    if (copy.IsNull())
        return false;
    AppendWebsitePart(copy, siteDocument);
    m_templates.SaveToDocument(siteDocument);
    return true;
}

void CContentPage::OnPageDeactivate()
{
    CommitPaneEdits();
    CVeskViewPage::OnPageDeactivate();
}
