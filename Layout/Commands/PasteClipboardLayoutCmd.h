// CPasteClipboardLayoutCmd: the layout page's paste (and the paste half of a drop) of clipboard
// elements. Pasted pages go to the end of the layout with an "id" made unique among the pages
// ("index" becomes "index-1" when taken); other elements go before, after or into the single
// selected element (into a container, else after it), or to the end of the selected page's
// body. Afterwards the pasted pages are the pages selection and the other elements the
// elements selection; a selection that receives nothing keeps what it held.
#pragma once

#include <string>

#include "Content/Commands/PasteClipboardCmd.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"

class CPasteClipboardLayoutCmd : public CPasteClipboardCmd {
public:
    // The insert mode is a LayoutInsertMode; the format is the layout format for Edit, Paste
    // and the drag format for a drop. The layout page's focus group; the pasted elements are
    // selected.
    CPasteClipboardLayoutCmd(CVeskElementPtr layoutDocument, CVeskSelectionInfo* selectionInfo,
                             const LayoutObjectTemplateList* templates,
                             SelectionPtr pagesSelection, SelectionPtr elementsSelection,
                             int insertMode, const std::string& formatName);
    ~CPasteClipboardLayoutCmd() override;

protected:
    bool FindPasteTarget(const CVeskElementPtr& root, CVeskElementPtr* parent,
                         CVeskElementPtr* before, SelectionPtr selection,
                         const CVeskElementPtr& element, int pasteMode) override;
    void InsertPastedElement(CVeskElementPtr root, CVeskElementPtr parent,
                             CVeskElementPtr element, CVeskElementPtr before) override;
    void SelectPastedElements(CVeskSelectionInfo* selectionInfo, int focusGroup,
                              const std::vector<CVeskElementPtr>* pasted) override;

private:
    const LayoutObjectTemplateList* m_templates;
    SelectionPtr m_pagesSelection;
    SelectionPtr m_elementsSelection;
};
