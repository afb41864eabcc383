// CRemoveActivePropertyCmd: removes an attribute from every selected element that holds it;
// Undo gives it back to exactly those elements, each with its own former value.
#pragma once

#include <string>
#include <vector>

#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CVeskActiveProperties;

class CRemoveActivePropertyCmd : public CVeskCommand {
public:
    CRemoveActivePropertyCmd(CVeskActiveProperties* activeProperties,
                             CVeskSelectionInfo* selectionInfo, std::string name);
    ~CRemoveActivePropertyCmd() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // Needs the active set and the selection info.
    bool CanExecute() override;

private:
    CVeskActiveProperties* m_activeProperties;
    CVeskSelectionInfo* m_selectionInfo;
    std::string m_name;
    // The elements that held the attribute and their values, recorded by Execute.
    std::vector<CVeskElementPtr> m_holders;
    std::vector<std::string> m_values;
    CVeskSelectionInfo m_snapshot;
};
