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

#include <memory>
#include <string>
#include <vector>

#include "App/Pages/EditingPage.h"
#include "Shared/LayoutModel/LayoutActiveProperties.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/LayoutModel/VeskLayoutElementFinder.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelection.h"

class CHtmlPresenter;
class CLayoutDocument;
class CLayoutEditorCtrl;
class CLayoutPageEditorCtrl;
class CLayoutPagesCtrl;
class CLayoutTagPropertiesCtrl;
class CLayoutTagTextCtrl;
class CLayoutTagsTreeCtrl2;
class CSplitter;
class CXmlNode;

class CLayoutView : public CEditingPage {
    Q_OBJECT
public:
    // The dialog template the main view creates the page from.
    static constexpr unsigned kTemplateId = 131;

    // Every command of the page works on the focused selection of this group: the pages list
    // is in groups 1 and 2, the element tree in 2.
    static constexpr int kFocusGroup = 2;
    static constexpr int kPagesFocusGroup = 1;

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
    // The page's document as a layout document; anything else is an internal failure.
    CLayoutDocument* GetLayoutDocument() const;
    CVeskElementPtr GetStylesheetElement() const { return m_stylesheet; }
    // Loaded when the page is built; empty before.
    const LayoutObjectTemplateList* GetObjectTemplates() const { return &m_templates; }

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

    CSharedPointer<CVeskSelection> GetPagesSelection() const { return m_pagesSelection; }
    CSharedPointer<CVeskSelection> GetElementsSelection() const { return m_elementsSelection; }

    // Panes, Edit operations, drops and notifications.
    // The panes and splits; null until the page is built (or when a pane could not be made).
    CLayoutPagesCtrl* GetPagesPane() const { return m_pagesPane; }
    CLayoutTagPropertiesCtrl* GetAttributesPane() const { return m_attributesPane; }
    CLayoutPageEditorCtrl* GetPageEditorPane() const { return m_pageEditorPane; }
    CLayoutTagTextCtrl* GetTextPane() const { return m_textPane; }
    CSplitter* GetPagesSplit() const { return m_pagesSplit; }
    CSplitter* GetAttributesSplit() const { return m_attributesSplit; }
    CSplitter* GetTextSplit() const { return m_textSplit; }
    // The elements pane's tree; null until the page is built.
    CLayoutTagsTreeCtrl2* GetElementTree() const;

    CLayoutActiveProperties& GetActiveProperties() { return m_activeProperties; }
    CVeskLayoutElementFinder& GetElementFinder() { return m_finder; }
    // The focused selection of the page's command group (null when none has the focus).
    CSharedPointer<CVeskSelection> GetFocusedSelection() const;

    // Edit operations the main window sends to the current page (Undo and Redo are the
    // base's).
    void Copy() override;
    bool CanCopy() const override;
    void Cut() override;
    bool CanCut() const override;
    void Paste() override;
    bool CanPaste() const override;
    void Find() override;
    bool CanFind() const override;
    void FindNext() override;
    bool CanFindNext() const override;

    // Selects the kx:included-element that the one selected kx:include-statement names,
    // with its page.
    void FindIncludedElement();
    bool CanFindIncludedElement() const;
    // Elements dragged in the tree were dropped: position 0 before, 1 after, 2 into the
    // element with the internal id; they move, or are copied when `move` is false.
    void DropElements(int targetId, int position, bool move) override;

    // What the panes, the source editors and the pages selection report; each is passed on
    // by the sender's kind.
    void Update(NotificationRecord* record) override;
    virtual void OnPagesSelectionNotify(NotificationRecord* record);

    // Element and page commands.
    // Shows the modeless "Layout Templates" palette; a click on one of its templates adds
    // that element.
    void ShowAddElementDialog();
    // Exactly one page selected.
    bool CanAddElement() const;
    void DeleteElements() override;
    bool CanDeleteElements() const override;
    void MoveElementsLeft() override;
    bool CanMoveElementsLeft() const override;
    void MoveElementsRight() override;
    bool CanMoveElementsRight() const override;
    void MoveElementsUp() override;
    bool CanMoveElementsUp() const override;
    void MoveElementsDown() override;
    bool CanMoveElementsDown() const override;
    // A new page ("page", "page-1", ...) at the end of the layout, selected alone.
    void AddPage();
    bool CanAddPage() const;
    // Deletes the selected pages; the pages list then takes the focus.
    void DeletePages();
    bool CanDeletePages() const;
    // The head source dialog over the one selected page's kx:head, kx:header or kx:footer,
    // created before kx:body when missing (even when the dialog is cancelled); nothing
    // without exactly one selected page.
    void EditPageHead();
    // Exactly one page selected; creates its missing kx:head (outside the undo stack).
    bool CanEditPageHead() const;
    void EditPageHeader();
    void EditPageFooter();

    // Source editors and pages pane.
    // The source dialog over the one selected page (nothing without one), the one selected
    // element (nothing unless exactly one is selected) or the site style sheet. Pending pane
    // edits are committed first; the edited text reaches the layout only as an undo command
    // (OnSourceEdited).
    void EditPageSource();
    bool CanEditPageSource() const;
    void EditElementSource();
    bool CanEditElementSource() const;
    void EditStylesheet();
    // The head dialog over a page's kx:head, kx:header or kx:footer, applied as above.
    void EditHeadSource(const CVeskElementPtr& element);
    // An XML editor's OK (code 0): the source replaces the edited element through a command.
    // Text that is not one element, or a command that fails, sets the record's failed flag
    // (with an empty error text when the command has shown its own message), so the dialog
    // stays open with the text.
    void OnSourceEdited(XmlSourceRecord* record) override;
    // "P&review Page..." and the preview button: the main window builds and opens the
    // selected pages through this request, which it installs; enabled while pages are
    // selected. Nothing happens while no request is installed.
    void SetPreviewRequest(std::function<void()> request) { m_previewRequest = std::move(request); }
    void PreviewSelectedPages();
    bool CanPreviewSelectedPages() const;

    // Attribute list and element text.
    // A value typed into the attribute list (code 0) or the values of one of its editor
    // dialogs (code 1; names no selected element holds are added to the selection), and a
    // text committed by the element text editor (code 0): each one undoable command, run
    // while the reporting pane does not hear the page's commit request. Other codes: nothing.
    virtual void OnPropertyListNotify(NotificationRecord* record);
    virtual void OnTextEditorNotify(NotificationRecord* record);

    // Elements tree, templates list and palette.
    // A template chosen in the palette's templates list (code 0: a TemplateChosenRecord, then
    // the list's button command, which is no template index) adds an element made from it;
    // other codes are ignored.
    virtual void OnTemplatesListNotify(NotificationRecord* record);
    // The "Layout Templates" window: made the first time it is asked for (the page then
    // observes its templates list and the window the page), its window made again when it is
    // gone. The page owns it; ShowPalette shows it.
    class CLayoutAddTagDlg* GetAddElementDialog();
    // Null until the window was first asked for.
    CLayoutAddTagDlg* FindAddElementDialog() const { return m_addElementDialog.get(); }

    // Page overview.
    // The "Overview" pane; null until the page is built.
    CLayoutEditorCtrl* GetOverview() const;
    CHtmlPresenter* GetPresenter() const { return m_presenter.get(); }

protected:
    bool BuildPage() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CSharedPointer<CVeskSelection> m_pagesSelection;
    CSharedPointer<CVeskSelection> m_elementsSelection;
    LayoutObjectTemplateList m_templates;
    CVeskElementPtr m_stylesheet;

    // Panes, Edit operations, drops and notifications.
    // Makes the three splits and the four panes; false when a pane cannot be made.
    bool CreatePanes();
    void SaveSplitterRatios();
    // Wires a pane's selection source and observers once the panes exist.
    void WirePanes();
    // Selects the element alone with its page alone; an element outside every page shows
    // the error.
    void SelectWithPage(const CVeskElementPtr& element);
    void FocusElementsPane();
    void FocusPagesPane();
    // The paste the Edit menu (layout format) and a drop (drag format) run.
    std::unique_ptr<CVeskCommand> MakePasteCommand(int insertMode, const char* formatName) const;

    CLayoutPagesCtrl* m_pagesPane = nullptr;
    CLayoutTagPropertiesCtrl* m_attributesPane = nullptr;
    CLayoutPageEditorCtrl* m_pageEditorPane = nullptr;
    CLayoutTagTextCtrl* m_textPane = nullptr;
    CSplitter* m_pagesSplit = nullptr;
    CSplitter* m_attributesSplit = nullptr;
    CSplitter* m_textSplit = nullptr;
    CLayoutActiveProperties m_activeProperties;
    mutable CVeskLayoutElementFinder m_finder;
    // The element ids of the pages in the pages list's order, for the find dialog.
    std::vector<int> m_findPageIds;
    // Element and page commands.
    void MoveElements(int direction);
    bool CanMoveElements(int direction) const;
    // Which part of the selected page the head source dialog edits.
    enum class PagePart { Head, Header, Footer };
    void EditPagePart(PagePart part);
    // Source editors and pages pane.
    std::function<void()> m_previewRequest;
    // Elements tree, templates list and palette.
    struct AddTagDialogDeleter {
        void operator()(CLayoutAddTagDlg* dialog) const;
    };
    std::unique_ptr<CLayoutAddTagDlg, AddTagDialogDeleter> m_addElementDialog;
    // Page overview.
    // The overview is the other source of the elements selection, in both focus groups; the
    // presenter draws the selected page into it.
    void WireOverview();
    std::unique_ptr<CHtmlPresenter> m_presenter;
};
