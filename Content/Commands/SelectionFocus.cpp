/*
 * Turns a selection into the pane behind it and focuses that pane; the cast is needed because a
 * selection source need not be a focus target.
 */
#include "Content/Commands/SelectionFocus.h"

#include "Shared/Selection/FocusTarget.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelectionInfo.h"

void FocusSelectionSource(CVeskSelectionInfo* selectionInfo,
                          const CSharedPointer<CVeskSelection>& selection)
{
    VESK_CHECK_INTERNAL(selectionInfo != nullptr);
    auto* target = dynamic_cast<CFocusTarget*>(selectionInfo->GetSelectionSource(selection));
    VESK_CHECK_INTERNAL(target != nullptr);
    target->TakeKeyboardFocus();
}
