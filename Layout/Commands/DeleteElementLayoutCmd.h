// CDeleteElementLayoutCmd: deletes the selected layout elements; afterwards the element after
// the single deleted one is selected, else the one before it, else its parent unless that is a
// page, a page's body or the layout itself. The cut and drag commands of the layout page are
// CCutClipboardCmd<CDeleteElementLayoutCmd> and CMoveElementCmd<CDeleteElementLayoutCmd>.
#pragma once

#include "Content/Commands/DeleteElementCmd.h"

// The layout page's focus group: the pages list and the element tree both belong to it, so
// the element commands act on whichever of the two has the focus.
inline constexpr int kLayoutFocusGroup = 2;

class CDeleteElementLayoutCmd : public CDeleteElementCmd {
public:
    // A null selection takes the focused selection of the group now.
    CDeleteElementLayoutCmd(CVeskSelectionInfo* selectionInfo,
                            const CSharedPointer<CVeskSelection>& selection, int focusGroup);
    ~CDeleteElementLayoutCmd() override = default;

    CVeskElementPtr GetElementToSelect() override;
};
