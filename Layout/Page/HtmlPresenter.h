// CHtmlPresenter: draws the selected page of the layout page in the "Overview" pane. It turns
// the page's kx:body into an HTML file on the program folder's template HtmlPresenter.html
// (every table a black box, every cell a white one, everything else an empty block, no text),
// has the overview load it, and keeps the highlight in step with the element selection.
//
// It watches the layout document and every element in it (any change draws the page again,
// once per outermost document update) and both selections of the page: a new page draws, a
// new element selection only moves the highlight. The page's own scripts and event handlers
// never reach the file: only the template's script runs in the overview.
//
// User-interface thread only.
#pragma once

#include <QPointer>
#include <string>

#include "Shared/Base/Observer.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Xml/XmlNode.h"

class CLayoutEditorCtrl;
class CVeskElement;
class CVeskSelection;

class CHtmlPresenter : public CObserver {
public:
    CHtmlPresenter() = default;
    // Deletes the page file.
    ~CHtmlPresenter() override;

    // Observes the layout document, its elements and both selections; none is owned.
    void Init(CVeskElement* layoutDocument, CVeskSelection* pageSelection,
              CVeskSelection* elementSelection, CLayoutEditorCtrl* overview);

    void Update(NotificationRecord* record) override;

    // Writes the one selected page into the page file and has the overview load it, the
    // highlight to follow on load; "about:" when no single page is selected or the page cannot
    // be drawn. 0 when the presenter is not set up, else 1.
    int Render();
    // Moves the highlight in the loaded page to the element selection. 0 without overview or
    // element selection.
    int UpdateSelection();

    // The overview's document of a kx:body element: the template with copies of the body's
    // children in its first "body", reduced to boxes. Null when the template cannot be read,
    // does not parse or has no "body", or the body has no kx:body. A null body: internal
    // failure.
    static CXmlNode BuildOverviewDocument(const CXmlNode& body);
    // The parts "selidn<n>=<id>" (a selected table, row or cell) and "selidi<n>=<id>" (the
    // nearest table, row or cell around any other selected layout element), joined by "&".
    std::string BuildSelectionQuery() const;

    // Empty until a page was first drawn.
    const std::string& GetPageFile() const { return m_pageFile; }

private:
    void ObserveTree(CVeskElement* element);

    // The pane may go before the presenter when the page is taken down.
    QPointer<CLayoutEditorCtrl> m_overview;
    CVeskElement* m_layoutDocument = nullptr;
    CXmlNode m_shownBody;
    CVeskSelection* m_elementSelection = nullptr;
    CVeskSelection* m_pageSelection = nullptr;
    bool m_updating = false;
    // The reserved empty file of the page file's name, and the page file itself.
    std::string m_reservedFile;
    std::string m_pageFile;
};

// True for a "table", "tr" or "td" element, in any case.
bool IsOverviewTableElement(const CVeskElementPtr& element);
// The nearest table, row or cell above the element; null when none.
CVeskElementPtr FindEnclosingTableElement(const CVeskElementPtr& element);
