// CDeleteElementContentCmd: deletes the selected content elements; afterwards the element
// after the single deleted one is selected, else the one before it, else its parent unless
// that is kx:content.
#pragma once

#include "Content/Commands/DeleteElementCmd.h"

class CDeleteElementContentCmd : public CDeleteElementCmd {
public:
    CDeleteElementContentCmd(CVeskSelectionInfo* selectionInfo,
                             const CSharedPointer<CVeskSelection>& selection, int focusGroup);
    ~CDeleteElementContentCmd() override = default;

    // Always asks the content page's focus group, whatever group the command was built with.
    CVeskElementPtr GetElementToSelect() override;
};
