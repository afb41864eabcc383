// CDeleteElementCmd: the base of every command that deletes selected elements, on the content
// and on the layout page. It records where each deleted subtree root stood, removes them, and
// on Undo puts the very same wrappers back with their internal ids, so that older commands on
// the undo stack find the objects they hold in the tree again.
//
// Hook contract for subclasses: GetElementToSelect is called exactly once per Execute and once
// per Redo, after the snapshot was taken or restored and before anything is removed; it reads
// the command's members and changes nothing, and returns an element that stays in the tree
// after the removal, or null to leave the selection empty. Recording, removing, re-inserting,
// the snapshot and the final selection are the base's work.
#pragma once

#include <vector>

#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"

// Where one deleted element stood. The record keeps the element, its subtree and its DOM
// element alive while the command exists.
struct DeletedElementRecord {
    CVeskElementPtr element;
    CVeskElementPtr parent;
    CVeskElementPtr nextSibling;  // null when it was the last child
};

class CDeleteElementCmd : public CVeskCommand {
public:
    // A null selection takes the focused selection of the focus group at once (which may be
    // null too); then the selection info must not be null (internal failure otherwise).
    CDeleteElementCmd(CVeskSelectionInfo* selectionInfo,
                      const CSharedPointer<CVeskSelection>& selection, int focusGroup);
    ~CDeleteElementCmd() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // A selection info, a selection, and something selected.
    bool CanExecute() override;

    // The element to select once the recorded elements are removed; null clears the selection.
    virtual CVeskElementPtr GetElementToSelect() = 0;

protected:
    int m_focusGroup;
    // One per deleted subtree root, in reverse document order.
    std::vector<DeletedElementRecord> m_records;
    CVeskSelectionInfo m_snapshot;
    CVeskSelectionInfo* m_selectionInfo;
    CSharedPointer<CVeskSelection> m_selection;

private:
    void RemoveRecordedAndSelect();
};
