/*
 * Exchanges one child of a parent for another and back. Execute notes the following sibling, wraps
 * the new XML and calls ReplaceOldByNew, which Redo shares; Undo makes the reverse exchange with
 * the same two wrappers. The parent is asked of whichever element is in the tree at that moment,
 * so after Execute, Undo and Redo must alternate.
 */
#include "Content/PropertyCommands/SetElementSourceCommand.h"

#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

CSetElementSourceCommand::CSetElementSourceCommand(CVeskSelectionInfo* selectionInfo,
                                                   const CSharedPointer<CVeskSelection>& selection,
                                                   const CXmlNode& newXmlElement,
                                                   const CVeskElementPtr& oldElement)
    : m_selectionInfo(selectionInfo),
      m_selection(selection),
      m_newXmlElement(newXmlElement),
      m_oldElement(oldElement)
{
}

bool CSetElementSourceCommand::CanExecute()
{
    return m_selectionInfo != nullptr && m_oldElement.Get() != nullptr &&
           m_oldElement->GetParent().Get() != nullptr;
}

void CSetElementSourceCommand::Execute()
{
    VESK_CHECK_INTERNAL(m_oldElement.Get() != nullptr && m_selectionInfo != nullptr &&
                        !m_newXmlElement.IsNull());
    m_selectionInfo->SaveTo(&m_snapshot);
    const CVeskElementPtr parent = m_oldElement->GetParent();
    VESK_CHECK_INTERNAL(parent.Get() != nullptr);
    // Noted while the old element is still among the children; after its removal the parent could
    // no longer tell what followed it.
    m_followingElement = parent->GetNextChild(m_oldElement);
    m_newElement = CVeskElementPtr(new CVeskElement(m_newXmlElement));
    ReplaceOldByNew();
}

void CSetElementSourceCommand::Undo()
{
    VESK_CHECK_INTERNAL(!m_newXmlElement.IsNull() && m_newElement.Get() != nullptr &&
                        m_selectionInfo != nullptr);
    const CVeskElementPtr parent = m_newElement->GetParent();
    VESK_CHECK_INTERNAL(parent.Get() != nullptr);
    // The id is read now rather than remembered, because every insertion by ReplaceOldByNew passes
    // false and so gives the new element another one; the true below keeps the old element's id.
    parent->RemoveChild(m_newElement->GetId());
    parent->InsertChild(m_oldElement, m_followingElement, true);
    m_selectionInfo->RestoreFrom(m_snapshot);
}

void CSetElementSourceCommand::Redo()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr && m_oldElement.Get() != nullptr &&
                        m_newElement.Get() != nullptr);
    m_selectionInfo->RestoreFrom(m_snapshot);
    ReplaceOldByNew();
}

void CSetElementSourceCommand::ReplaceOldByNew()
{
    const CVeskElementPtr parent = m_oldElement->GetParent();
    VESK_CHECK_INTERNAL(parent.Get() != nullptr);
    parent->RemoveChild(m_oldElement->GetId());
    parent->InsertChild(m_newElement, m_followingElement, false);
    // Selected last, when the new element is already in the tree.
    if (m_selection.Get() != nullptr)
        m_selection->Select(m_newElement, true, true);
}
