// CEditingPage: what the two editing pages (content and layout) share. It holds the page's
// part of the project in its own document element, the page's undo stack and selection
// bookkeeping and the modified flag; it runs every change as one undo command, carries the
// Edit menu's Undo and Redo, commits the panes' pending edits before the page is left, and
// opens the XML source dialogs over an element, handing their OK to the page. The element
// tree's operations are the page's own.
//
// User-interface thread only.
#pragma once

#include <memory>

#include "App/Pages/VeskViewPage.h"
#include "Shared/Base/Observer.h"
#include "Shared/Model/Undo.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CVeskDocumentElement;
class CXmlSourceDialog;
struct XmlSourceRecord;

class CEditingPage : public CVeskViewPage, public CObserver {
    Q_OBJECT
public:
    ~CEditingPage() override;

    CVeskElementPtr GetDocument() const { return m_document; }
    bool IsModified() const { return m_modified; }
    // Clearing the flag means the project was saved: the undo stack remembers the position.
    void SetModified(bool modified);
    CUndoStack& GetUndoStack() { return m_undoStack; }
    CVeskSelectionInfo& GetSelectionInfo() { return m_selectionInfo; }

    // Runs one command: pending pane edits are committed first; a command that cannot execute
    // is dropped silently; otherwise it executes inside a document update, the page becomes
    // modified, and the command is recorded, or its failure is shown and it is dropped. True
    // when executed and recorded.
    bool ExecuteCommand(std::unique_ptr<CVeskCommand> command);

    // Pending in-place edits of the panes become commands before the page is left.
    void OnPageDeactivate() override;
    void Undo() override;
    bool CanUndo() const override;
    void Redo() override;
    bool CanRedo() const override;

    // The element operations of the page's element tree.
    virtual void DeleteElements() = 0;
    virtual bool CanDeleteElements() const = 0;
    virtual void MoveElementsLeft() = 0;
    virtual bool CanMoveElementsLeft() const = 0;
    virtual void MoveElementsRight() = 0;
    virtual bool CanMoveElementsRight() const = 0;
    virtual void MoveElementsUp() = 0;
    virtual bool CanMoveElementsUp() const = 0;
    virtual void MoveElementsDown() = 0;
    virtual bool CanMoveElementsDown() const = 0;
    // Elements dragged in the tree were dropped: position 0 before, 1 after, 2 into the
    // element with the internal id; they move, or are copied when `move` is false (Ctrl held).
    virtual void DropElements(int targetId, int position, bool move) = 0;

protected:
    // The page's document element (the content or the layout document).
    CEditingPage(CVeskElementPtr document, QWidget* parent);

    // The page's document as the document whose updates are bundled; anything else is an
    // internal failure.
    CVeskDocumentElement* GetUpdatedDocument() const;
    // Runs the command with the reporting pane detached from the page: the commit request
    // before the command must not reach the pane whose edit the command is.
    bool ExecuteReportedCommand(CObserver* reporter, std::unique_ptr<CVeskCommand> command);
    // Binds the dialog's editor to the element and runs the dialog; its OK reaches
    // OnSourceEdited for as long as it runs.
    void RunSourceDialog(CXmlSourceDialog& dialog, const CVeskElementPtr& element);
    // A source dialog's OK: the page applies the source or sets the record's failed flag and
    // reason, so the dialog stays open with the text.
    virtual void OnSourceEdited(XmlSourceRecord* record) = 0;

    CVeskElementPtr m_document;
    CUndoStack m_undoStack;
    CVeskSelectionInfo m_selectionInfo;
    bool m_modified = false;
};
