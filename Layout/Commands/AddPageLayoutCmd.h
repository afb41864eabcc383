// CAddPageLayoutCmd: appends a new page made from the page template to the layout, with the
// first free id of "page", "page-1", ...; selects it alone and gives the keyboard focus to the
// pane that shows the pages selection. Undo takes it out and restores the selection; Redo puts
// the very same page back at the end with its element id and its "id".
#pragma once

#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CLayoutDocument;

class CAddPageLayoutCmd : public CVeskCommand {
public:
    // The layout document is the page's, not owned.
    CAddPageLayoutCmd(CLayoutDocument* layoutDocument, CVeskSelectionInfo* selectionInfo,
                      const CSharedPointer<CVeskSelection>& pagesSelection);
    ~CAddPageLayoutCmd() override;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // A layout document, a selection info and a pages selection.
    bool CanExecute() override;

    // The page made by Execute; null before.
    const CVeskElementPtr& GetAddedPage() const { return m_addedPage; }

private:
    void SelectAndFocus();

    CLayoutDocument* m_layoutDocument;
    CVeskSelectionInfo* m_selectionInfo;
    CSharedPointer<CVeskSelection> m_pagesSelection;
    CVeskSelectionInfo m_snapshot;
    CVeskElementPtr m_addedPage;
};
