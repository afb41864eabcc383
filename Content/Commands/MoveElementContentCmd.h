// CMoveElementContentCmd: the content page's one-step move of the selected elements. Nothing
// ever moves out of kx:content: an element whose parent is the content root cannot go left.
#pragma once

#include "Content/Commands/MoveElementCommand.h"

class CMoveElementContentCmd : public CMoveElementCommand {
public:
    // The content page's focus group; a null selection takes its focused selection now.
    CMoveElementContentCmd(CVeskSelectionInfo* selectionInfo, SelectionPtr selection,
                           int direction);
    ~CMoveElementContentCmd() override;

    bool CanMove(CVeskElementPtr element, int direction) override;
};
