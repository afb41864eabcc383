// CMoveElementLayoutCmd: the layout page's one-step move of the selected elements. Nothing
// moves out of a page's body, head or the layout (left needs an ordinary layout element as
// parent), and only ordinary layout elements go into their previous sibling (right).
#pragma once

#include "Content/Commands/MoveElementCommand.h"

class CMoveElementLayoutCmd : public CMoveElementCommand {
public:
    // The layout page's focus group; a null selection takes its focused selection now.
    CMoveElementLayoutCmd(CVeskSelectionInfo* selectionInfo, SelectionPtr selection,
                          int direction);
    ~CMoveElementLayoutCmd() override;

    // A null element is an argument failure.
    bool CanMove(CVeskElementPtr element, int direction) override;
};
