/*
 * Renames a property through the active set; Undo is the same call with the two names swapped.
 * Undo and Redo first restore the selection saved by Execute, since the set would otherwise rename
 * on whatever is selected by then.
 */
#include "Content/PropertyCommands/RenameActivePropertyCmd.h"

#include <utility>

#include "Shared/Selection/VeskActiveProperties.h"
#include "Shared/Base/VeskException.h"

CRenameActivePropertyCmd::CRenameActivePropertyCmd(CVeskActiveProperties* activeProperties,
                                                   CVeskSelectionInfo* selectionInfo,
                                                   std::string oldName, std::string newName)
    : m_activeProperties(activeProperties),
      m_selectionInfo(selectionInfo),
      m_oldName(std::move(oldName)),
      m_newName(std::move(newName))
{
}

// Also serves as the precondition of the other three methods. Only the pointers are tested; the
// names reach RenameProperty as given.
bool CRenameActivePropertyCmd::CanExecute()
{
    return m_activeProperties != nullptr && m_selectionInfo != nullptr;
}

void CRenameActivePropertyCmd::Execute()
{
    VESK_CHECK_INTERNAL(CanExecute());
    (void)m_activeProperties->RenameProperty(m_oldName, m_newName);
    m_selectionInfo->SaveTo(&m_snapshot);
}

void CRenameActivePropertyCmd::Undo()
{
    VESK_CHECK_INTERNAL(CanExecute());
    m_selectionInfo->RestoreFrom(m_snapshot);
    (void)m_activeProperties->RenameProperty(m_newName, m_oldName);
}

void CRenameActivePropertyCmd::Redo()
{
    VESK_CHECK_INTERNAL(CanExecute());
    m_selectionInfo->RestoreFrom(m_snapshot);
    (void)m_activeProperties->RenameProperty(m_oldName, m_newName);
}
