/*
 * Removes a property through the active set after recording who held it and with what value. Undo
 * bypasses the set and writes to the recorded elements directly, while Redo removes through the
 * set again. The lists are filled by Execute alone.
 */
#include "Content/PropertyCommands/RemoveActivePropertyCmd.h"

#include <utility>

#include "Shared/Selection/VeskActiveProperties.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

CRemoveActivePropertyCmd::CRemoveActivePropertyCmd(CVeskActiveProperties* activeProperties,
                                                   CVeskSelectionInfo* selectionInfo,
                                                   std::string name)
    : m_activeProperties(activeProperties),
      m_selectionInfo(selectionInfo),
      m_name(std::move(name))
{
}

// A name that no element holds is accepted: the lists stay empty and Undo then only restores the
// selection.
bool CRemoveActivePropertyCmd::CanExecute()
{
    return m_activeProperties != nullptr && m_selectionInfo != nullptr;
}

void CRemoveActivePropertyCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_activeProperties != nullptr && m_selectionInfo != nullptr);
    m_holders.clear();
    m_values.clear();
    // Both lists must be read before the removal, which takes away what they record.
    m_activeProperties->GetPropertyElements(m_name, &m_holders);
    m_activeProperties->GetPropertyValues(m_name, &m_values);
    // Undo pairs the lists by index. If A held "red", C held "blue" and B nothing, they are {A, C}
    // and {"red", "blue"}, and B is left alone.
    VESK_CHECK_INTERNAL(m_holders.size() == m_values.size());
    (void)m_activeProperties->RemoveProperty(m_name);
    m_selectionInfo->SaveTo(&m_snapshot);
}

void CRemoveActivePropertyCmd::Undo()
{
    VESK_CHECK_INTERNAL(m_activeProperties != nullptr && m_selectionInfo != nullptr);
    // Only the former holders get the attribute back, each its own value; restoring the
    // selection afterwards makes the active set read them again.
    for (size_t index = 0; index < m_holders.size(); ++index) {
        VESK_CHECK_INTERNAL(m_holders[index].Get() != nullptr);
        m_holders[index]->SetProperty(m_name, m_values[index]);
    }
    m_selectionInfo->RestoreFrom(m_snapshot);
}

void CRemoveActivePropertyCmd::Redo()
{
    VESK_CHECK_INTERNAL(m_activeProperties != nullptr && m_selectionInfo != nullptr);
    m_selectionInfo->RestoreFrom(m_snapshot);
    (void)m_activeProperties->RemoveProperty(m_name);
}
