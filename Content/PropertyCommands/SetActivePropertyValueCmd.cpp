/*
 * Writes one value to a property and keeps the former values so the change can be reversed.
 * Execute records those values, sets the new one and, if asked, snapshots the selection; Undo and
 * Redo act on whatever is selected once that snapshot is back. Execute has to run first, because
 * both depend on what it stored.
 */
#include "Content/PropertyCommands/SetActivePropertyValueCmd.h"

#include <utility>

#include "Shared/Selection/VeskActiveProperties.h"
#include "Shared/Base/VeskException.h"

CSetActivePropertyValueCmd::CSetActivePropertyValueCmd(CVeskActiveProperties* activeProperties,
                                                       CVeskSelectionInfo* selectionInfo,
                                                       std::string name, std::string value,
                                                       bool saveSelection)
    : m_activeProperties(activeProperties),
      m_selectionInfo(selectionInfo),
      m_name(std::move(name)),
      m_value(std::move(value)),
      m_saveSelection(saveSelection)
{
}

bool CSetActivePropertyValueCmd::CanExecute()
{
    return m_activeProperties != nullptr && m_selectionInfo != nullptr;
}

void CSetActivePropertyValueCmd::Execute()
{
    VESK_CHECK_INTERNAL(CanExecute());
    m_oldValues.clear();
    // Read before SetProperty overwrites them; read later, they would make Undo write the new
    // value back.
    m_activeProperties->GetPropertyValues(m_name, &m_oldValues);
    m_activeProperties->SetProperty(m_name, m_value);
    if (m_saveSelection)
        m_selectionInfo->SaveTo(&m_snapshot);
}

void CSetActivePropertyValueCmd::Undo()
{
    VESK_CHECK_INTERNAL(CanExecute());
    // With the flag false, Execute left m_snapshot unfilled, so it must not be restored.
    if (m_saveSelection)
        m_selectionInfo->RestoreFrom(m_snapshot);
    m_activeProperties->SetPropertyValues(m_name, m_oldValues);
}

void CSetActivePropertyValueCmd::Redo()
{
    VESK_CHECK_INTERNAL(CanExecute());
    if (m_saveSelection)
        m_selectionInfo->RestoreFrom(m_snapshot);
    m_activeProperties->SetProperty(m_name, m_value);
}
