/*
 * Groups several commands so that they run, undo and redo as one. It owns them in the order
 * AddCommand received them and keeps one selection snapshot, taken before the first one runs, for
 * Undo and Redo to restore.
 */
#include "Layout/Commands/SetActivePropertiesValuesCmd.h"

#include "Shared/Base/VeskException.h"

CSetActivePropertiesValuesCmd::CSetActivePropertiesValuesCmd(CVeskSelectionInfo* selectionInfo)
    : m_selectionInfo(selectionInfo)
{
}

CSetActivePropertiesValuesCmd::~CSetActivePropertiesValuesCmd() = default;

void CSetActivePropertiesValuesCmd::AddCommand(std::unique_ptr<CVeskCommand> command)
{
    VESK_CHECK_ARGS(command != nullptr);
    m_commands.push_back(std::move(command));
}

bool CSetActivePropertiesValuesCmd::CanExecute()
{
    for (const auto& command : m_commands) {
        if (!command->CanExecute())
            return false;
    }
    return true;
}

void CSetActivePropertiesValuesCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    m_selectionInfo->SaveTo(&m_snapshot);
    for (const auto& command : m_commands)
        command->Execute();
}

void CSetActivePropertiesValuesCmd::Undo()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    // Last first: if two commands set the same attribute, undoing the later one brings back the
    // earlier one's value, and undoing that one brings back the original.
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
        (*it)->Undo();
    m_selectionInfo->RestoreFrom(m_snapshot);
}

void CSetActivePropertiesValuesCmd::Redo()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    m_selectionInfo->RestoreFrom(m_snapshot);
    for (const auto& command : m_commands)
        command->Redo();
}
