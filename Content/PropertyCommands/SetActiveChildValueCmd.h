// CSetActiveChildValueCmd: a new text of one child of the selected element, the child named
// by its child key; Undo puts the former text back.
#pragma once

#include <string>
#include <vector>

#include "Shared/Model/VeskCommand.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CVeskActiveChildren;

class CSetActiveChildValueCmd : public CVeskCommand {
public:
    // Reads the key's current values now: the pane reports the edit before anything changes.
    CSetActiveChildValueCmd(CVeskActiveChildren* activeChildren, CVeskSelectionInfo* selectionInfo,
                            std::string childKey, std::string value);
    ~CSetActiveChildValueCmd() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    bool CanExecute() override;

private:
    CVeskActiveChildren* m_activeChildren;
    CVeskSelectionInfo* m_selectionInfo;
    std::string m_childKey;
    std::string m_value;
    std::vector<std::string> m_oldValues;
    CVeskSelectionInfo m_snapshot;
};
