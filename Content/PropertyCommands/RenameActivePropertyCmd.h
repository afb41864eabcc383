// CRenameActivePropertyCmd: a new name for an attribute of every selected element; Undo
// renames it back. A new name that is already held changes nothing and is still recorded.
#pragma once

#include <string>

#include "Shared/Model/VeskCommand.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CVeskActiveProperties;

class CRenameActivePropertyCmd : public CVeskCommand {
public:
    CRenameActivePropertyCmd(CVeskActiveProperties* activeProperties,
                             CVeskSelectionInfo* selectionInfo, std::string oldName,
                             std::string newName);
    ~CRenameActivePropertyCmd() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    bool CanExecute() override;

private:
    CVeskActiveProperties* m_activeProperties;
    CVeskSelectionInfo* m_selectionInfo;
    std::string m_oldName;
    std::string m_newName;
    CVeskSelectionInfo m_snapshot;
};
