// CRefreshSelectedContentDatabaseCmd: Requery Selected, the refresh of every kx:database
// selected in the content page's focused pane, whatever its "refresh". Clears the selections
// after; Undo restores them.
#pragma once

#include <string>
#include <vector>

#include "Content/Commands/RefreshContentDatabaseCmd.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CRefreshSelectedContentDatabaseCmd : public CVeskCommand {
public:
    CRefreshSelectedContentDatabaseCmd(CVeskSelectionInfo* selectionInfo,
                                       const std::string& projectFolder,
                                       const CVeskElementPtr& contentRoot);
    ~CRefreshSelectedContentDatabaseCmd() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // False while no pane of the content's focus group has the focus (before the tree ever
    // had it, for one): there is no selection to look at.
    bool CanExecute() override;

private:
    // The elements of the focused selection, in selection order. False, with the thread's
    // error text set, when the selection holds a null element.
    bool GetSelectedElements(std::vector<CVeskElementPtr>* elements) const;

    CVeskSelectionInfo* m_selectionInfo;
    CVeskSelectionInfo m_selectionSnapshot;
    RefreshCommandList m_children;
    std::string m_projectFolder;
    CVeskElementPtr m_contentRoot;
};
