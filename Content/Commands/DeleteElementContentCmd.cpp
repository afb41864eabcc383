/*
 * Fills in the one step the base delete command leaves open, the choice of the next selection, by
 * asking the shared content rule while the deleted elements are still in the tree.
 */
#include "Content/Commands/DeleteElementContentCmd.h"

#include "Content/Commands/ContentCommon.h"
#include "Shared/Base/VeskException.h"

CDeleteElementContentCmd::CDeleteElementContentCmd(CVeskSelectionInfo* selectionInfo,
                                                   const CSharedPointer<CVeskSelection>& selection,
                                                   int focusGroup)
    : CDeleteElementCmd(selectionInfo, selection, focusGroup)
{
}

CVeskElementPtr CDeleteElementContentCmd::GetElementToSelect()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    return GetContentSelectionAfterDelete(*m_selectionInfo);
}
