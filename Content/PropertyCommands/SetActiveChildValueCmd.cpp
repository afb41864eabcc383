/*
 * Sets one child's text through the active children set, with the former values captured at
 * construction. Undo and Redo restore the saved selection first, so that the child key is looked
 * up among the same children as in Execute.
 */
#include "Content/PropertyCommands/SetActiveChildValueCmd.h"

#include <utility>

#include "Shared/Selection/VeskActiveChildren.h"
#include "Shared/Base/VeskException.h"

CSetActiveChildValueCmd::CSetActiveChildValueCmd(CVeskActiveChildren* activeChildren,
                                                 CVeskSelectionInfo* selectionInfo,
                                                 std::string childKey, std::string value)
    : m_activeChildren(activeChildren),
      m_selectionInfo(selectionInfo),
      m_childKey(std::move(childKey)),
      m_value(std::move(value))
{
    // A null set is tolerated here and refused later by CanExecute.
    if (m_activeChildren != nullptr)
        m_activeChildren->GetPropertyValues(m_childKey, &m_oldValues);
}

bool CSetActiveChildValueCmd::CanExecute()
{
    return m_activeChildren != nullptr && m_selectionInfo != nullptr;
}

void CSetActiveChildValueCmd::Execute()
{
    VESK_CHECK_INTERNAL(CanExecute());
    m_activeChildren->SetProperty(m_childKey, m_value);
    m_selectionInfo->SaveTo(&m_snapshot);
}

void CSetActiveChildValueCmd::Undo()
{
    VESK_CHECK_INTERNAL(CanExecute());
    m_selectionInfo->RestoreFrom(m_snapshot);
    // Writes back the list of recorded values, whereas Execute and Redo set one value for the key.
    m_activeChildren->SetPropertyValues(m_childKey, m_oldValues);
}

void CSetActiveChildValueCmd::Redo()
{
    VESK_CHECK_INTERNAL(CanExecute());
    m_selectionInfo->RestoreFrom(m_snapshot);
    m_activeChildren->SetProperty(m_childKey, m_value);
}
