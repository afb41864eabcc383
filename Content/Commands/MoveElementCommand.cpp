// CMoveElementCommand: the records, the ordered move run, the four one-step moves and Undo.
#include "Content/Commands/MoveElementCommand.h"

#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"

CMoveElementCommand::CMoveElementCommand(CVeskSelectionInfo* selectionInfo,
                                         SelectionPtr selection, int direction, int focusGroup)
    : m_selectionInfo(selectionInfo),
      m_selection(std::move(selection)),
      m_direction(direction),
      m_focusGroup(focusGroup)
{
    if (m_selection.Get() == nullptr) {
        VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
        m_selection = m_selectionInfo->GetFocusedSelection(m_focusGroup);
    }
}

CMoveElementCommand::~CMoveElementCommand() = default;

bool CMoveElementCommand::CanMove(CVeskElementPtr element, int direction)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    const CVeskElementPtr parent = element->GetParent();
    if (parent.Get() == nullptr)
        return false;
    switch (direction) {
    case kMoveLeft:
        // The step puts the element beside its parent, so there must be a grandparent to receive
        // it.
        return parent->GetParent().Get() != nullptr;
    case kMoveRight:
    case kMoveUp:
        return parent->GetPreviousChild(element).Get() != nullptr;
    case kMoveDown:
        return parent->GetNextChild(element).Get() != nullptr;
    default:
        VESK_THROW_INVALID_ARGS();
    }
}

bool CMoveElementCommand::CanExecute()
{
    if (m_selection.Get() == nullptr)
        return false;
    std::vector<CVeskElementPtr> roots;
    GetSelectedSubtreeRoots(m_selection, false, &roots);
    // One root able to step is enough; a root that cannot stays where it is when the command runs.
    // CanMove is virtual, so a page's own refusals count here as well.
    for (const CVeskElementPtr& root : roots) {
        if (CanMove(root, m_direction))
            return true;
    }
    return false;
}

void CMoveElementCommand::Execute()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr && m_selection.Get() != nullptr);
    m_selectionInfo->SaveTo(&m_snapshot);
    std::vector<CVeskElementPtr> roots;
    GetSelectedSubtreeRoots(m_selection, false, &roots);
    m_records.clear();
    // The null parents make RunMove capture the positions afresh, and moved set to true marks each
    // root as one to try.
    for (const CVeskElementPtr& root : roots)
        m_records.push_back({root, CVeskElementPtr(), CVeskElementPtr(), CVeskElementPtr(), true});
    RunMove();
}

void CMoveElementCommand::Redo()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    // Brings back the selection info only; RunMove takes its elements from the records, not from
    // the selection.
    m_selectionInfo->RestoreFrom(m_snapshot);
    RunMove();
}

void CMoveElementCommand::RunMove()
{
    // Every position is captured before anything moves.
    for (MovedElementRecord& record : m_records) {
        VESK_CHECK_INTERNAL(record.element.Get() != nullptr);
        // Filled only while null, so a Redo keeps the places seen at Execute.
        if (record.formerParent.Get() == nullptr)
            record.formerParent = record.element->GetParent();
        if (record.formerNextSibling.Get() == nullptr && record.formerParent.Get() != nullptr)
            record.formerNextSibling = record.formerParent->GetNextChild(record.element);
    }
    // Right and up go top first, left and down bottom first, so that no moved element lands
    // in the way of one still to move.
    std::unordered_set<int> stuck;
    // With siblings A, B, C and B, C selected, right takes B into A, then C, whose previous
    // sibling is now A, giving A[B, C]; bottom first would give A[B[C]]. For left, with X, Y in P,
    // Y goes after P and then X before Y, giving P, X, Y.
    const bool forward = m_direction == kMoveRight || m_direction == kMoveUp;
    const size_t count = m_records.size();
    for (size_t step = 0; step < count; ++step) {
        MovedElementRecord& record = m_records[forward ? step : count - 1 - step];
        if (record.moved)
            record.moved = MoveOneStep(record.element, stuck, &record.newParent);
        // An element that failed in an earlier run is not tried again on Redo, but still blocks
        // the ones behind it.
        if (!record.moved && record.element.Get() != nullptr)
            stuck.insert(record.element->GetId());
    }
}

bool CMoveElementCommand::MoveOneStep(const CVeskElementPtr& element,
                                      const std::unordered_set<int>& stuck,
                                      CVeskElementPtr* newParent)
{
    VESK_CHECK_INTERNAL(element.Get() != nullptr);
    // Asked for each element at its turn, because earlier steps of this run may have changed its
    // neighbours.
    if (!CanMove(element, m_direction))
        return false;
    const CVeskElementPtr parent = element->GetParent();
    if (parent.Get() == nullptr)
        return false;
    CVeskElementPtr target;
    CVeskElementPtr before;
    switch (m_direction) {
    case kMoveLeft:
        target = parent->GetParent();
        if (target.Get() == nullptr)
            return false;
        before = target->GetNextChild(parent);
        break;
    case kMoveRight:
        target = parent->GetPreviousChild(element);
        if (target.Get() == nullptr)
            return false;
        break;
    case kMoveUp:
        before = parent->GetPreviousChild(element);
        // With A, B, C and A, B selected, A cannot go up and is stuck, so B stays too; otherwise B
        // would pass A and the two would swap.
        if (before.Get() == nullptr || stuck.count(before->GetId()) != 0)
            return false;
        target = parent;
        break;
    case kMoveDown: {
        const CVeskElementPtr next = parent->GetNextChild(element);
        if (next.Get() == nullptr || stuck.count(next->GetId()) != 0)
            return false;
        // The place is before the sibling after next: moving A down in A, B, C finds B as next and
        // C as before, giving B, A, C.
        before = parent->GetNextChild(next);
        target = parent;
        break;
    }
    default:
        VESK_THROW_INVALID_ARGS();
    }
    // Target and before must be settled by now, since the sibling lookups need the element still
    // in its old parent.
    parent->RemoveChild(element->GetId());
    target->InsertChild(element, before, true);
    *newParent = target;
    return true;
}

void CMoveElementCommand::Undo()
{
    // Runs from the last record to the first, so a former next sibling that moved too is back
    // before it is needed: with A, B, C and B, C moved up, C returns to the end, then B goes
    // before C.
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record) {
        if (!record->moved)
            continue;
        VESK_CHECK_INTERNAL(record->element.Get() != nullptr &&
                            record->newParent.Get() != nullptr &&
                            record->formerParent.Get() != nullptr);
        record->newParent->RemoveChild(record->element->GetId());
        record->formerParent->InsertChild(record->element, record->formerNextSibling, true);
    }
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    m_selectionInfo->RestoreFrom(m_snapshot);
}
