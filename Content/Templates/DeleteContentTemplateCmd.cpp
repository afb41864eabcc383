/*
 * Removes the entry at a fixed index and keeps a copy for Undo, which reinserts it there so that
 * Redo can remove by the same index.
 */
#include "Content/Templates/DeleteContentTemplateCmd.h"

#include "Shared/Base/VeskException.h"

CDeleteContentTemplateCmd::CDeleteContentTemplateCmd(CContentTemplates* templates, int index)
    : m_templates(templates), m_index(index)
{
}

bool CDeleteContentTemplateCmd::CanExecute()
{
    return m_templates != nullptr && m_index >= 0 && m_index < m_templates->GetCount();
}

void CDeleteContentTemplateCmd::Execute()
{
    VESK_CHECK_INTERNAL(CanExecute());
    m_removed = *m_templates->GetAt(m_index);
    m_templates->RemoveAt(m_index);
}

void CDeleteContentTemplateCmd::Undo()
{
    VESK_CHECK_INTERNAL(m_templates != nullptr);
    // After deleting the last of three entries, m_index is 2 and the count is 2, which InsertAt
    // takes as an append.
    m_templates->InsertAt(m_removed, m_index);
}

void CDeleteContentTemplateCmd::Redo()
{
    VESK_CHECK_INTERNAL(CanExecute());
    m_templates->RemoveAt(m_index);
}
