// CLayoutView: the "Layout" tab of the main view. It holds the layout part (kx:layout with its
// pages) of the open project in its own document element and the site style sheet
// (kx:stylesheet), the page's undo stack, the pages and elements selections with their
// bookkeeping, and the layout object templates of the program folder. On New and Open the view
// hands it the new site document; saves and builds ask it to write its parts into the document
// being assembled; the main window builds and previews the selected pages, shows an element
// named in the build log, and adds pages made from imported web pages.
//
// User-interface thread only. Broken invariants and bad arguments raise CVeskExceptions naming
// this class's source.
#pragma once

#include <string>
#include <vector>

#include "App/VeskViewPage.h"
#include "Shared/LayoutObjectTemplate.h"
#include "Shared/SharedPointer.h"
#include "Shared/Undo.h"
#include "Shared/VeskElementPtr.h"
#include "Shared/VeskSelection.h"
#include "Shared/VeskSelectionInfo.h"

class CLayoutDocument;
class CXmlNode;

class CLayoutView : public CVeskViewPage {
    Q_OBJECT
public:
    // The dialog template the main view creates the page from.
    static constexpr unsigned kTemplateId = 131;

    explicit CLayoutView(QWidget* parent = nullptr);
    ~CLayoutView() override;

    // Takes kx:layout and kx:stylesheet of a new or opened project (created when missing):
    // the undo stack and the selections are emptied, the page's document wraps the layout
    // anew and its style sheet element the style sheet; the page is then unmodified. A null
    // document: argument failure.
    void SetDocument(const CXmlNode& siteDocument);
    // Replaces kx:layout and kx:stylesheet of the document being assembled by copies of the
    // page's; with strip the copies lose the program's own attributes (a save), without it
    // they keep the element ids (a build, whose messages name elements by id). False when the
    // document is null or the layout cannot be copied.
    bool StoreToDocument(const CXmlNode& siteDocument, bool strip);
    CVeskElementPtr GetDocument() const { return m_document; }
    // The page's document as a layout document; anything else is an internal failure.
    CLayoutDocument* GetLayoutDocument() const;
    CVeskElementPtr GetStylesheetElement() const { return m_stylesheet; }
    // Loaded when the page is built; empty before.
    const LayoutObjectTemplateList* GetObjectTemplates() const { return &m_templates; }

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Appends a page made from the import plug-in's document of one web page, named after
    // the file (its name part, "index.htm"). The page counts as a change of the project, so
    // closing asks to save it; no undo step is recorded. A null document: argument failure;
    // one without document element: internal failure. A failure while building leaves the
    // page as far as it got.
    void ImportWebPage(const CXmlNode& importedDocument, const std::string& fileName);

    // Appends the "id" of each selected page in selection order; false (nothing appended)
    // when the page has no pages selection.
    bool GetSelectedPageIds(std::vector<std::string>* ids) const;
    // Selects the layout element with that element id (a reference in the build log): a
    // page alone, any other element alone together with its page alone. Nothing for an id
    // not in the layout; an element outside any page shows the error in a message box.
    void SelectElementById(int id);

    CUndoStack& GetUndoStack() { return m_undoStack; }
    CVeskSelectionInfo& GetSelectionInfo() { return m_selectionInfo; }
    CSharedPointer<CVeskSelection> GetPagesSelection() const { return m_pagesSelection; }
    CSharedPointer<CVeskSelection> GetElementsSelection() const { return m_elementsSelection; }

    // Pending in-place edits of the panes become commands before the page is left.
    void OnPageDeactivate() override;

    // --- panes, Edit operations, drops and notifications (l-page) ---
    // --- end of panes, Edit operations, drops and notifications ---

    // --- element and page commands (l-cmds) ---
    // --- end of element and page commands ---

    // --- source editors and pages pane (l-pages) ---
    // --- end of source editors and pages pane ---

    // --- attribute list and element text (l-attrs) ---
    // The editable properties of the selected layout elements (focus group 2).
    class CLayoutActiveProperties& GetActiveProperties() const { return *m_activeProperties; }
    class CLayoutTagPropertiesCtrl* GetAttributesPane() const { return m_attributesPane; }
    class CLayoutTagTextCtrl* GetTextPane() const { return m_textPane; }
    // Creates the "Element Attributes" pane in `attributesParent` and the "Element Text" pane in
    // `textParent`, shows the active property set in both and lets the page's commit requests
    // reach them. False when a pane cannot be made.
    bool CreateAttributePanes(QWidget* attributesParent, QWidget* textParent);
    // A value typed into the attribute list (code 0) or the values of one of its dialogs
    // (code 1), and a text committed by the element text editor (code 0), each run as one
    // command; other codes are ignored.
    virtual void OnPropertyListNotify(NotificationRecord* record);
    virtual void OnTextEditorNotify(NotificationRecord* record);
    // --- end of attribute list and element text ---

    // --- elements tree, templates list and palette (l-tree) ---
    // --- end of elements tree, templates list and palette ---

protected:
    bool BuildPage() override;

private:
    CVeskElementPtr m_document;
    CUndoStack m_undoStack;
    CVeskSelectionInfo m_selectionInfo;
    CSharedPointer<CVeskSelection> m_pagesSelection;
    CSharedPointer<CVeskSelection> m_elementsSelection;
    LayoutObjectTemplateList m_templates;
    CVeskElementPtr m_stylesheet;
    bool m_modified = false;

    // --- panes, Edit operations, drops and notifications (l-page) ---
    // --- end of panes, Edit operations, drops and notifications ---
    // --- element and page commands (l-cmds) ---
    // --- end of element and page commands ---
    // --- source editors and pages pane (l-pages) ---
    // --- end of source editors and pages pane ---
    // --- attribute list and element text (l-attrs) ---
    // Made with the page (focus group 2, over the page's templates); the set's class stays out
    // of this header.
    struct ActivePropertiesDeleter {
        void operator()(CLayoutActiveProperties* properties) const;
    };
    using ActivePropertiesPtr = std::unique_ptr<CLayoutActiveProperties, ActivePropertiesDeleter>;
    static ActivePropertiesPtr MakeActiveProperties(const LayoutObjectTemplateList* templates);
    ActivePropertiesPtr m_activeProperties = MakeActiveProperties(&m_templates);
    CLayoutTagPropertiesCtrl* m_attributesPane = nullptr;
    CLayoutTagTextCtrl* m_textPane = nullptr;
    // --- end of attribute list and element text ---
    // --- elements tree, templates list and palette (l-tree) ---
    // --- end of elements tree, templates list and palette ---
};
