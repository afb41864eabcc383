/*
 * Reuses the general delete command for layout elements and replaces one step: the choice of what
 * to select next, which GetElementToSelectAfterDelete works out from the command's selection.
 */
#include "Layout/Commands/DeleteElementLayoutCmd.h"

#include "Shared/LayoutModel/LayoutFunctions.h"

CDeleteElementLayoutCmd::CDeleteElementLayoutCmd(CVeskSelectionInfo* selectionInfo,
                                                 const CSharedPointer<CVeskSelection>& selection,
                                                 int focusGroup)
    : CDeleteElementCmd(selectionInfo, selection, focusGroup)
{
}

CVeskElementPtr CDeleteElementLayoutCmd::GetElementToSelect()
{
    return GetElementToSelectAfterDelete(m_selection);
}
