/*
 * Adds a property through the active set and records the selection it was added to. Undo and Redo
 * restore that selection before they touch the set, so they act on the same elements whatever was
 * selected in between. Both rely on the snapshot, so Execute has to come first.
 */
#include "Content/PropertyCommands/AddActivePropertyCmd.h"

#include <utility>

#include "Shared/Selection/VeskActiveProperties.h"
#include "Shared/Base/VeskException.h"

CAddActivePropertyCmd::CAddActivePropertyCmd(CVeskActiveProperties* activeProperties,
                                             CVeskSelectionInfo* selectionInfo, std::string name,
                                             std::string value, int focusGroup)
    : m_activeProperties(activeProperties),
      m_selectionInfo(selectionInfo),
      m_name(std::move(name)),
      m_value(std::move(value)),
      m_focusGroup(focusGroup)
{
}

bool CAddActivePropertyCmd::CanExecute()
{
    if (m_activeProperties == nullptr || m_selectionInfo == nullptr)
        return false;
    // The focus group matters only for this test; the other methods work through the active set.
    // The local shared pointer keeps the selection alive while it is examined.
    const CSharedPointer<CVeskSelection> selection =
        m_selectionInfo->GetFocusedSelection(m_focusGroup);
    return selection.Get() != nullptr && !selection->IsEmpty();
}

void CAddActivePropertyCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_activeProperties != nullptr && m_selectionInfo != nullptr);
    (void)m_activeProperties->AddProperty(m_name, m_value);
    m_selectionInfo->SaveTo(&m_snapshot);
}

void CAddActivePropertyCmd::Undo()
{
    VESK_CHECK_INTERNAL(m_activeProperties != nullptr && m_selectionInfo != nullptr);
    m_selectionInfo->RestoreFrom(m_snapshot);
    (void)m_activeProperties->RemoveProperty(m_name);
}

void CAddActivePropertyCmd::Redo()
{
    VESK_CHECK_INTERNAL(m_activeProperties != nullptr && m_selectionInfo != nullptr);
    m_selectionInfo->RestoreFrom(m_snapshot);
    (void)m_activeProperties->AddProperty(m_name, m_value);
}
