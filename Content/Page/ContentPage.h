// CContentPage: the "Content" tab of the main view. It holds the content part (kx:content) of
// the open project in its own document element, the page's undo stack and selection
// bookkeeping, the active attributes and children of the selected elements, the element
// finder and the project's content templates. It shows four panes ("Elements Tree", "Element
// Text", "Element Attributes", "Element Children") in three splits, and every change the user
// makes in them becomes an undo command that runs through ExecuteContentCommand.
//
// On New and Open the view hands it the new site document; every save and build asks it to
// write its part into the document being assembled.
//
// User-interface thread only. Broken invariants and bad arguments raise CVeskExceptions naming
// this class's source.
#pragma once

#include <memory>
#include <string>

#include "App/Pages/EditingPage.h"
#include "Content/Page/ContentPageRecords.h"
#include "Content/Templates/ContentTemplates.h"
#include "Shared/Selection/ContentActiveProperties.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Selection/VeskActiveChildren.h"
#include "Shared/Selection/VeskElementFinder.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelection.h"

class CContentAddTemplateTagDlg;
class CContentDocument;
class CContentTagChildrenCtrl;
class CContentTagEditorCtrl;
class CContentTagPropertiesCtrl;
class CContentTagsCtrl;
class CSplitter;
class CXmlNode;
struct RenamePropertyRecord;
struct XmlSourceRecord;

class CContentPage : public CEditingPage {
    Q_OBJECT
public:
    // The dialog template the main view creates the page from.
    static constexpr unsigned kTemplateId = 107;

    explicit CContentPage(QWidget* parent = nullptr);
    ~CContentPage() override;

    // Takes kx:content of a new or opened project (created when missing): the undo stack and
    // the selections are emptied, the page's document wraps that element anew and the
    // project's templates are read; the page is then unmodified and the undo stack marks its
    // position as the saved one. A null document: argument failure.
    void SetDocument(const CXmlNode& siteDocument);
    // Replaces kx:content of the document being assembled by a copy of the page's content
    // without the program's own attributes, then writes the templates. False when the
    // document is null or the content cannot be copied.
    bool StoreToDocument(const CXmlNode& siteDocument);
    // The page's document as a content document; anything else is an internal failure.
    CContentDocument* GetContentDocument() const;

    CContentTemplates& GetContentTemplates() { return m_templates; }
    CContentActiveProperties& GetActiveProperties() { return m_activeProperties; }
    CVeskActiveChildren& GetActiveChildren() { return m_activeChildren; }
    CVeskElementFinder& GetElementFinder() { return m_finder; }
    // Null until the page is built.
    CSharedPointer<CVeskSelection> GetTreeSelection() const { return m_treeSelection; }
    // The focused selection of the content's focus group (null when none).
    CSharedPointer<CVeskSelection> GetFocusedSelection() const;

    // The panes and splits; null until the page is built (or when a pane could not be made).
    CContentTagsCtrl* GetTagsPane() const { return m_tagsPane; }
    CContentTagEditorCtrl* GetTextPane() const { return m_textPane; }
    CContentTagPropertiesCtrl* GetAttributesPane() const { return m_attributesPane; }
    CContentTagChildrenCtrl* GetChildrenPane() const { return m_childrenPane; }
    CSplitter* GetOuterSplit() const { return m_outerSplit; }
    CSplitter* GetTreeSplit() const { return m_treeSplit; }
    CSplitter* GetAttributesSplit() const { return m_attributesSplit; }
    // Null until OpenTemplatesWindow first runs.
    CContentAddTemplateTagDlg* GetTemplatesWindow() const { return m_templatesWindow; }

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

    // The tree pane's element operations. New elements are <element id="..."/> with an id no
    // element of the content uses; each goes as the selected element's last child, after it,
    // or at the end of the content.
    void AddChildElement();
    bool CanAddChildElement() const;
    void InsertSiblingElement();
    bool CanInsertSiblingElement() const;
    void AppendElement();
    bool CanAppendElement() const;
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
    // True when the tree selection holds exactly one element.
    bool HasSingleSelection() const;
    // The source dialog over the whole content, or over the one selected element (nothing
    // unless exactly one element is selected).
    void EditContentSource();
    void EditElementSource();
    // Elements dragged in the tree were dropped: kind 0 before, 1 after, 2 into the element
    // with the internal id; they move, or are copied when `move` is false (Ctrl held).
    void DropElements(int targetId, int kind, bool move) override;

    // The "Content Templates" window, made on first use and shown.
    void OpenTemplatesWindow();
    // Asks for a name and adds a template made of the selected elements to the list.
    void CreateTemplateFromSelection(CContentTemplates* templates);

    // The attributes pane's buttons. `name` is the attributes list's selected row, empty when
    // none is selected.
    void AddAttribute();
    void RemoveAttribute(const std::string& name);
    void RenameAttribute(const std::string& name);

    // What the panes and dialogs report (see Content/Page/ContentPageRecords.h).
    void Update(NotificationRecord* record) override;
    void OnEditorPropertyChanged(EditorPropertyRecord* record);
    void OnAttributeValueChanged(AttributeValueRecord* record);
    void OnChildValueChanged(ChildValueRecord* record);
    void OnSourceEdited(XmlSourceRecord* record) override;
    void OnTemplatesPanelNotify(TemplatesPanelRecord* record);
    void OnAddProperty(AddPropertyRecord* record);
    void OnRenameProperty(RenamePropertyRecord* record);

    // --- Databases ---
    // Refresh the content's kx:database elements, every one whose "refresh" is "always", or
    // the selected ones, as one undoable command. Relative database files are taken from the
    // project file's folder.
    void RequeryAllDatabases();
    void RequerySelectedDatabases();
    bool CanRequeryAllDatabases() const override;
    // Enables Tools, External Database, Requery Selected.
    bool CanRequerySelectedDatabases() const override;

protected:
    bool BuildPage() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The three "id" checks of an edited value; false after the message was shown.
    bool CheckIdValue(const std::string& name, const std::string& value);
    void AddNewElement(int mode);
    bool CanAddNewElement(int mode) const;
    void MoveElements(int direction);
    bool CanMoveElements(int direction) const;
    void OpenSourceDialog(const CVeskElementPtr& element);
    void SaveSplitterRatios();

    CContentTagEditorCtrl* m_textPane = nullptr;
    CContentTagsCtrl* m_tagsPane = nullptr;
    CContentTagChildrenCtrl* m_childrenPane = nullptr;
    CContentTagPropertiesCtrl* m_attributesPane = nullptr;
    CSplitter* m_outerSplit = nullptr;
    CSplitter* m_attributesSplit = nullptr;
    CSplitter* m_treeSplit = nullptr;
    CContentActiveProperties m_activeProperties;
    CSharedPointer<CVeskSelection> m_treeSelection;
    CVeskActiveChildren m_activeChildren;
    CContentTemplates m_templates;
    mutable CVeskElementFinder m_finder;
    CContentAddTemplateTagDlg* m_templatesWindow = nullptr;
};
