/*
 * Decides whether a layout element may take a one-step move, adding layout rules to the base
 * command's own test. Moving left is judged by the kind of the parent, moving right by the kind of
 * the element itself, and other directions are left to the base class.
 */
#include "Layout/Commands/MoveElementLayoutCmd.h"

#include "Layout/Commands/DeleteElementLayoutCmd.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

CMoveElementLayoutCmd::CMoveElementLayoutCmd(CVeskSelectionInfo* selectionInfo,
                                             SelectionPtr selection, int direction)
    : CMoveElementCommand(selectionInfo, std::move(selection), direction, kLayoutFocusGroup)
{
}

CMoveElementLayoutCmd::~CMoveElementLayoutCmd() = default;

bool CMoveElementLayoutCmd::CanMove(CVeskElementPtr element, int direction)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    switch (direction) {
    case kMoveLeft: {
        // An element without a parent cannot move left; that test comes first, so the kind is not
        // asked of a null parent.
        const CVeskElementPtr parent = element->GetParent();
        return parent.Get() != nullptr && CMoveElementCommand::CanMove(element, direction) &&
               GetLayoutElementKind(parent) == LayoutElementKind::Element;
    }
    case kMoveRight:
        return GetLayoutElementKind(element) == LayoutElementKind::Element &&
               CMoveElementCommand::CanMove(element, direction);
    default:
        return CMoveElementCommand::CanMove(element, direction);
    }
}
