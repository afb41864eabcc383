// CMoveElementContentCmd: the base's move with the content root as the upper bound.
#include "Content/Commands/MoveElementContentCmd.h"

#include "Content/Commands/ContentCommon.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

CMoveElementContentCmd::CMoveElementContentCmd(CVeskSelectionInfo* selectionInfo,
                                               SelectionPtr selection, int direction)
    : CMoveElementCommand(selectionInfo, std::move(selection), direction, kContentFocusGroup)
{
}

CMoveElementContentCmd::~CMoveElementContentCmd() = default;

bool CMoveElementContentCmd::CanMove(CVeskElementPtr element, int direction)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    // Right, up and down keep the element below its present parent, so the content root needs no
    // check for them.
    if (direction != kMoveLeft)
        return CMoveElementCommand::CanMove(element, direction);
    const CVeskElementPtr parent = element->GetParent();
    // IsContentRootElement treats null as an argument failure, so an element without parent is
    // refused before that call.
    if (parent.Get() == nullptr)
        return false;
    // Going left from a child of kx:content would place it beside the root.
    return CMoveElementCommand::CanMove(element, direction) && !IsContentRootElement(parent);
}
