// CPasteClipboardContentCmd: the content page's paste of clipboard elements into kx:content,
// before, after or into the single selected element (at the end of the content otherwise).
// Each insertion, on Execute and on every Redo, gives the pasted subtree fresh numeric ids and
// renames the user ids that clash with the rest of the content. The content's ids are read once
// per placement run, not once per pasted element.
#pragma once

#include <string>

#include "Content/Commands/PasteClipboardCmd.h"
#include "Content/Commands/ContentCommon.h"
#include "Shared/Model/UniqueIds.h"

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
    // The base's selection; the run's id table is let go first, as the run is over.
    void SelectPastedElements(CVeskSelectionInfo* selectionInfo, int focusGroup,
                              const std::vector<CVeskElementPtr>* pasted) override;

private:
    void ReadContentIds(const CXmlNode& part);
    void ForgetContentIds();

    // The content's user ids for the current placement run: read before its first insertion
    // and carried from one pasted element to the next; dropped when the run ends (the
    // selection of the pasted elements) and when a run looks for its targets.
    IdMap m_ids;
    IdCounters m_idCounters;
    bool m_idsRead = false;
    bool m_contentHadGaps = false;  // elements without id or repeated ids besides the paste
};
