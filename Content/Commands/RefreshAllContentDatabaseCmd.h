// CRefreshAllContentDatabaseCmd: Requery All, the refresh of every kx:database of the content
// whose "refresh" is "always". Clears the selections after; Undo restores them.
#pragma once

#include <string>

#include "Content/Commands/RefreshContentDatabaseCmd.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CRefreshAllContentDatabaseCmd : public CVeskCommand {
public:
    CRefreshAllContentDatabaseCmd(CVeskSelectionInfo* selectionInfo,
                                  const CVeskElementPtr& contentRoot,
                                  const std::string& projectFolder);
    ~CRefreshAllContentDatabaseCmd() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    bool CanExecute() override;

private:
    CVeskSelectionInfo* m_selectionInfo;
    CVeskSelectionInfo m_selectionSnapshot;
    CVeskElementPtr m_contentRoot;
    RefreshCommandList m_children;
    std::string m_projectFolder;
};
