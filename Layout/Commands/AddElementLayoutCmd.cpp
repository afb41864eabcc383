/*
 * Builds an element from a template's markup, inserts it where the current selection says, and can
 * take it out and put it back. Execute saves the selection and makes the element once; Redo
 * inserts that same element again. Both finish in InsertAndSelect, while CanExecute tries the
 * parse and the target lookup beforehand without changing the layout.
 */
#include "Layout/Commands/AddElementLayoutCmd.h"

#include "Content/Commands/SelectionFocus.h"
#include "Layout/Commands/DeleteElementLayoutCmd.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

CAddElementLayoutCmd::CAddElementLayoutCmd(const CVeskElementPtr& layoutDocument,
                                           CVeskSelectionInfo* selectionInfo, int templateIndex,
                                           const CSharedPointer<CVeskSelection>& elementsSelection,
                                           const LayoutObjectTemplateList* templates)
    : m_layoutDocument(layoutDocument),
      m_selectionInfo(selectionInfo),
      m_templates(templates),
      m_templateIndex(templateIndex),
      m_elementsSelection(elementsSelection)
{
}

CAddElementLayoutCmd::~CAddElementLayoutCmd() = default;

CSharedPointer<CVeskSelection> CAddElementLayoutCmd::GetTargetSelection() const
{
    // Ends at the first selection that holds something, or at null when the links run out.
    CSharedPointer<CVeskSelection> selection = m_selectionInfo->GetFocusedSelection(kLayoutFocusGroup);
    while (selection.Get() != nullptr && selection->IsEmpty())
        selection = m_selectionInfo->GetLinkedSelection(selection);
    return selection;
}

bool CAddElementLayoutCmd::CanExecute()
{
    // Whatever throws in here, the trial parse of the markup included, means no. The parsed
    // element is dropped; Execute parses again.
    try {
        if (m_templates == nullptr || m_templateIndex < 0 ||
            static_cast<size_t>(m_templateIndex) >= m_templates->size())
            return false;
        if (m_layoutDocument.Get() == nullptr || m_selectionInfo == nullptr ||
            m_elementsSelection.Get() == nullptr)
            return false;
        (void)XmlParseElement(kProgramNamespaceDeclarations, (*m_templates)[m_templateIndex].markup);
        const CSharedPointer<CVeskSelection> target = GetTargetSelection();
        if (target.Get() == nullptr)
            return false;
        // The limit of one applies to pages only; a selection of elements may hold several.
        return !IsPageSelection(target.Get()) || target->GetCount() == 1;
    } catch (...) {
        return false;
    }
}

void CAddElementLayoutCmd::InsertAndSelect()
{
    CVeskElementPtr parent;
    CVeskElementPtr before;
    const bool placed =
        GetLayoutInsertPosition(GetTargetSelection(), m_templates, &parent, &before,
                                m_layoutDocument, m_addedElement, LayoutInsertMode::Inside);
    // Checked before the insert, so a failed lookup leaves the layout unchanged.
    VESK_CHECK_INTERNAL(placed && parent.Get() != nullptr);
    parent->InsertChild(m_addedElement, before, false);
    VESK_CHECK_INTERNAL(m_elementsSelection.Get() != nullptr);
    m_elementsSelection->Select(m_addedElement, true, true);
    FocusSelectionSource(m_selectionInfo, m_elementsSelection);
}

void CAddElementLayoutCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr && m_templates != nullptr && m_templateIndex >= 0 &&
                        static_cast<size_t>(m_templateIndex) < m_templates->size());
    // Taken before anything is inserted, since InsertAndSelect changes the selection, and both
    // Undo and Redo return to this state.
    m_selectionInfo->SaveTo(&m_snapshot);
    const CXmlNode element =
        XmlParseElement(kProgramNamespaceDeclarations, (*m_templates)[m_templateIndex].markup);
    VESK_CHECK_INTERNAL(!element.IsNull());
    // Template attributes left empty are there to be filled in, not to be written out empty.
    XmlRemoveEmptyAttributes(element);
    m_addedElement = CVeskElementPtr(new CVeskElement(element));
    InsertAndSelect();
}

void CAddElementLayoutCmd::Undo()
{
    VESK_CHECK_INTERNAL(m_addedElement.Get() != nullptr && m_selectionInfo != nullptr);
    // An element that no longer has a parent is already out, and only the selection is restored.
    // The command keeps its own pointer to the element for Redo.
    if (CVeskElementPtr parent = m_addedElement->GetParent(); parent.Get() != nullptr)
        parent->RemoveChild(m_addedElement->GetId());
    m_selectionInfo->RestoreFrom(m_snapshot);
}

void CAddElementLayoutCmd::Redo()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    // The restore has to come before the insert, because the place is worked out from the
    // selection as it stands then.
    m_selectionInfo->RestoreFrom(m_snapshot);
    VESK_CHECK_INTERNAL(m_addedElement.Get() != nullptr);
    InsertAndSelect();
}
