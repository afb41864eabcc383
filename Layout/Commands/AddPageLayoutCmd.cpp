/*
 * Adds a page and selects it, with Undo and Redo built on two things Execute stores: the selection
 * snapshot and the page itself. Execute must run first, since Undo and Redo check that m_addedPage
 * is set. Undo takes the page out by its id while the command keeps its reference, so Redo can
 * insert the same object rather than make a new one.
 */
#include "Layout/Commands/AddPageLayoutCmd.h"

#include "Content/Commands/SelectionFocus.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

CAddPageLayoutCmd::CAddPageLayoutCmd(CLayoutDocument* layoutDocument,
                                     CVeskSelectionInfo* selectionInfo,
                                     const CSharedPointer<CVeskSelection>& pagesSelection)
    : m_layoutDocument(layoutDocument),
      m_selectionInfo(selectionInfo),
      m_pagesSelection(pagesSelection)
{
}

CAddPageLayoutCmd::~CAddPageLayoutCmd() = default;

bool CAddPageLayoutCmd::CanExecute()
{
    return m_layoutDocument != nullptr && m_selectionInfo != nullptr &&
           m_pagesSelection.Get() != nullptr;
}

void CAddPageLayoutCmd::SelectAndFocus()
{
    m_pagesSelection->Select(m_addedPage, true, true);
    FocusSelectionSource(m_selectionInfo, m_pagesSelection);
}

void CAddPageLayoutCmd::Execute()
{
    VESK_CHECK_INTERNAL(CanExecute());
    // Taken before the page is added and selected, so that Undo returns to the selection the user
    // had.
    m_selectionInfo->SaveTo(&m_snapshot);
    m_addedPage = m_layoutDocument->AddPage();
    VESK_CHECK_INTERNAL(m_addedPage.Get() != nullptr);
    VESK_CHECK_INTERNAL(m_addedPage->GetParent().Get() != nullptr);
    SelectAndFocus();
}

void CAddPageLayoutCmd::Undo()
{
    VESK_CHECK_INTERNAL(m_addedPage.Get() != nullptr && m_selectionInfo != nullptr);
    m_layoutDocument->RemoveChild(m_addedPage->GetId());
    m_selectionInfo->RestoreFrom(m_snapshot);
}

void CAddPageLayoutCmd::Redo()
{
    VESK_CHECK_INTERNAL(m_addedPage.Get() != nullptr && m_selectionInfo != nullptr);
    // Starts from the selection Execute started from, before SelectAndFocus changes it again.
    m_selectionInfo->RestoreFrom(m_snapshot);
    // The same page object with its element id: older commands and the build log name it.
    m_layoutDocument->InsertChild(m_addedPage, CVeskElementPtr(), true);
    SelectAndFocus();
}
