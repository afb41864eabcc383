// CPasteClipboardContentCmd: the content page's paste of clipboard elements into kx:content,
// before, after or into the single selected element (at the end of the content otherwise).
// Each insertion, on Execute and on every Redo, gives the pasted subtree fresh numeric ids and
// renames the user ids that clash with the rest of the content.
#pragma once

#include <string>

#include "Content/Commands/PasteClipboardCmd.h"
#include "Content/ContentCommon.h"

class CPasteClipboardContentCmd : public CPasteClipboardCmd {
public:
    // The root is the content's document element; the format is the content format for Edit,
    // Paste and the drag format for a drop. Focus group 1; the pasted elements are selected.
    CPasteClipboardContentCmd(CVeskElementPtr root, CVeskSelectionInfo* selectionInfo,
                              PasteMode pasteMode, const std::string& formatName);
    ~CPasteClipboardContentCmd() override;

protected:
    bool FindPasteTarget(const CVeskElementPtr& root, CVeskElementPtr* parent,
                         CVeskElementPtr* before, SelectionPtr selection,
                         const CVeskElementPtr& element, int pasteMode) override;
    void InsertPastedElement(CVeskElementPtr root, CVeskElementPtr parent,
                             CVeskElementPtr element, CVeskElementPtr before) override;
};
