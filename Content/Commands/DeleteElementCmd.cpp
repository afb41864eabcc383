/*
 * Deletes the selected subtrees and can put them back. Execute snapshots the selection info, turns
 * each subtree root into a record of element, parent and next sibling, and hands over to the
 * removal step that Redo shares. Undo reinserts from the same records, so both it and Redo depend
 * on an Execute having filled the records and the snapshot.
 */
#include "Content/Commands/DeleteElementCmd.h"

#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

CDeleteElementCmd::CDeleteElementCmd(CVeskSelectionInfo* selectionInfo,
                                     const CSharedPointer<CVeskSelection>& selection,
                                     int focusGroup)
    : m_focusGroup(focusGroup), m_selectionInfo(selectionInfo), m_selection(selection)
{
    // Taken once here, so a later change of focus to another selection does not redirect the
    // command.
    if (m_selection.Get() == nullptr) {
        VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
        m_selection = m_selectionInfo->GetFocusedSelection(m_focusGroup);
    }
}

bool CDeleteElementCmd::CanExecute()
{
    return m_selectionInfo != nullptr && m_selection.Get() != nullptr && !m_selection->IsEmpty();
}

void CDeleteElementCmd::Execute()
{
    VESK_CHECK_INTERNAL(CanExecute());
    m_selectionInfo->SaveTo(&m_snapshot);
    std::vector<CVeskElementPtr> roots;
    GetSelectedSubtreeRoots(m_selection, true, &roots);
    m_records.clear();
    m_records.reserve(roots.size());
    // All places are read while the tree is whole. For siblings A, B, C with A and B deleted, the
    // records say B before C, then A before B, and Undo replays them in that order.
    for (const CVeskElementPtr& root : roots) {
        CVeskElementPtr parent = root->GetParent();
        VESK_CHECK_INTERNAL(parent.Get() != nullptr);
        CVeskElementPtr next = parent->GetNextChild(root);
        m_records.push_back({root, std::move(parent), std::move(next)});
    }
    RemoveRecordedAndSelect();
}

void CDeleteElementCmd::Undo()
{
    // Reverse document order: a next sibling deleted as well is back before it is needed.
    for (const DeletedElementRecord& record : m_records) {
        VESK_CHECK_INTERNAL(record.parent.Get() != nullptr);
        record.parent->InsertChild(record.element, record.nextSibling, true);
    }
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    m_selectionInfo->RestoreFrom(m_snapshot);
}

void CDeleteElementCmd::Redo()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    // The hook sees the selection as it was at Execute.
    m_selectionInfo->RestoreFrom(m_snapshot);
    RemoveRecordedAndSelect();
}

void CDeleteElementCmd::RemoveRecordedAndSelect()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    // Asked first, because an element's neighbours can no longer be found through its parent once
    // it has been removed.
    const CVeskElementPtr toSelect = GetElementToSelect();
    for (const DeletedElementRecord& record : m_records) {
        VESK_CHECK_INTERNAL(record.parent.Get() != nullptr);
        record.parent->RemoveChild(record.element->GetId());
    }
    VESK_CHECK_INTERNAL(m_selection.Get() != nullptr);
    if (toSelect.Get() != nullptr)
        m_selection->Select(toSelect, true, true);
    else
        m_selection->Clear();
}
