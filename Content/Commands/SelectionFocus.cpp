#include "Content/Commands/SelectionFocus.h"

#include "Shared/FocusTarget.h"
#include "Shared/VeskException.h"
#include "Shared/VeskSelectionInfo.h"

void FocusSelectionSource(CVeskSelectionInfo* selectionInfo,
                          const CSharedPointer<CVeskSelection>& selection)
{
    VESK_CHECK_INTERNAL(selectionInfo != nullptr);
    auto* target = dynamic_cast<CFocusTarget*>(selectionInfo->GetSelectionSource(selection));
    VESK_CHECK_INTERNAL(target != nullptr);
    target->TakeKeyboardFocus();
}
