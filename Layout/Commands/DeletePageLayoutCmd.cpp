/*
 * Deletes pages through the general delete command, giving it the pages selection to work on and
 * choosing the next page by the same GetElementToSelectAfterDelete that layout elements use.
 */
#include "Layout/Commands/DeletePageLayoutCmd.h"

#include "Shared/LayoutModel/LayoutFunctions.h"

CDeletePageLayoutCmd::CDeletePageLayoutCmd(CVeskSelectionInfo* selectionInfo,
                                           const CSharedPointer<CVeskSelection>& pagesSelection,
                                           const CSharedPointer<CVeskSelection>& elementsSelection,
                                           int focusGroup)
    : CDeleteElementCmd(selectionInfo, pagesSelection, focusGroup),
      m_elementsSelection(elementsSelection)
{
}

CVeskElementPtr CDeletePageLayoutCmd::GetElementToSelect()
{
    return GetElementToSelectAfterDelete(m_selection);
}
