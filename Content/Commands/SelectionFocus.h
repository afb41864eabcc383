// Handing the keyboard focus to the pane that shows a selection, after a command selected
// what it inserted.
#pragma once

#include "Shared/Base/SharedPointer.h"

class CVeskSelection;
class CVeskSelectionInfo;

// The selection's registered source takes the keyboard focus. A null info, or a source that
// is missing or cannot take the focus (no CFocusTarget): internal failure.
void FocusSelectionSource(CVeskSelectionInfo* selectionInfo,
                          const CSharedPointer<CVeskSelection>& selection);
