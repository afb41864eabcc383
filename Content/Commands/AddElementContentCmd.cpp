/*
 * Wraps the parsed XML in an element once, in Execute, and inserts it at a place worked out from
 * the effective selection. That place is not remembered: InsertAndSelect computes it anew for
 * Execute and Redo, so both depend on the selection being the one the user had at first. The
 * snapshot taken by Execute provides this, and Undo restores it too; both therefore need an
 * earlier Execute.
 */
#include "Content/Commands/AddElementContentCmd.h"

#include "Content/Commands/SelectionFocus.h"
#include "Content/Commands/ContentCommon.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

CAddElementContentCmd::CAddElementContentCmd(const CVeskElementPtr& contentDocument,
                                             CVeskSelectionInfo* selectionInfo,
                                             const CSharedPointer<CVeskSelection>& selection,
                                             const CXmlNode& newXmlElement, int mode)
    : m_selection(selection),
      m_contentDocument(contentDocument),
      m_selectionInfo(selectionInfo),
      m_newXmlElement(newXmlElement),
      m_mode(mode)
{
}

CSharedPointer<CVeskSelection> CAddElementContentCmd::GetEffectiveSelection() const
{
    if (m_selectionInfo == nullptr)
        return CSharedPointer<CVeskSelection>();
    CSharedPointer<CVeskSelection> selection =
        m_selectionInfo->GetFocusedSelection(kContentFocusGroup);
    // The links must lead to a non-empty selection or to null, since nothing else ends this walk.
    while (selection.Get() != nullptr && selection->IsEmpty())
        selection = m_selectionInfo->GetLinkedSelection(selection);
    return selection;
}

bool CAddElementContentCmd::CanExecute()
{
    if (m_mode == kAppendElement)
        return true;
    const CSharedPointer<CVeskSelection> selection = GetEffectiveSelection();
    return selection.Get() != nullptr && selection->GetCount() == 1;
}

// A null `before` means the end of the parent. With children A, B and C, kInsertSibling on B gives
// C as `before`, while on C it gives null and so appends.
void CAddElementContentCmd::GetInsertPosition(CVeskElementPtr* parent,
                                              CVeskElementPtr* before) const
{
    *parent = m_contentDocument;
    *before = CVeskElementPtr();
    const CSharedPointer<CVeskSelection> selection = GetEffectiveSelection();
    if (selection.Get() == nullptr || m_mode == kAppendElement || selection->GetCount() != 1)
        return;
    const CVeskElementPtr& selected = *selection->Begin();
    VESK_CHECK_INTERNAL(selected.Get() != nullptr);
    if (m_mode == kInsertChild) {
        *parent = selected;
    } else if (m_mode == kInsertSibling) {
        *parent = selected->GetParent();
        VESK_CHECK_INTERNAL(parent->Get() != nullptr);
        *before = (*parent)->GetNextChild(selected);
    }
}

void CAddElementContentCmd::InsertAndSelect()
{
    CVeskElementPtr parent;
    CVeskElementPtr before;
    GetInsertPosition(&parent, &before);
    VESK_CHECK_INTERNAL(parent.Get() != nullptr);
    parent->InsertChild(m_newElement, before, false);
    VESK_CHECK_INTERNAL(m_selection.Get() != nullptr);
    m_selection->Select(m_newElement, true, true);
    FocusSelectionSource(m_selectionInfo, m_selection);
}

void CAddElementContentCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    // Saved before the insertion, because InsertAndSelect replaces the selection.
    m_selectionInfo->SaveTo(&m_snapshot);
    VESK_CHECK_INTERNAL(!m_newXmlElement.IsNull());
    m_newElement = CVeskElementPtr(new CVeskElement(m_newXmlElement));
    InsertAndSelect();
}

void CAddElementContentCmd::Undo()
{
    VESK_CHECK_INTERNAL(m_newElement.Get() != nullptr && m_selectionInfo != nullptr);
    // The internal id is read only now, since every insertion gives the element a fresh one.
    if (CVeskElementPtr parent = m_newElement->GetParent(); parent.Get() != nullptr)
        parent->RemoveChild(m_newElement->GetId());
    m_selectionInfo->RestoreFrom(m_snapshot);
}

void CAddElementContentCmd::Redo()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    // Must come before InsertAndSelect: a selection made since the undo would otherwise decide
    // where the element goes.
    m_selectionInfo->RestoreFrom(m_snapshot);
    VESK_CHECK_INTERNAL(m_newElement.Get() != nullptr);
    InsertAndSelect();
}
