// CDeletePageLayoutCmd: deletes the selected pages from kx:layout and brings them back in their
// places on Undo; afterwards the page after the single deleted one is selected, else the one
// before it, else nothing.
#pragma once

#include "Content/Commands/DeleteElementCmd.h"

class CDeletePageLayoutCmd : public CDeleteElementCmd {
public:
    // The elements selection is held as long as the command lives: it shows elements of the
    // deleted pages until the pages selection moves on.
    CDeletePageLayoutCmd(CVeskSelectionInfo* selectionInfo,
                         const CSharedPointer<CVeskSelection>& pagesSelection,
                         const CSharedPointer<CVeskSelection>& elementsSelection, int focusGroup);
    ~CDeletePageLayoutCmd() override = default;

    CVeskElementPtr GetElementToSelect() override;

private:
    CSharedPointer<CVeskSelection> m_elementsSelection;
};
