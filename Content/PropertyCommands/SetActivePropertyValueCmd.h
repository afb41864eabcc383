// CSetActivePropertyValueCmd: a new value of one property (attribute or pseudo-property) on
// every selected element that holds it; Undo gives each element its own former value back.
// A caller that builds it inside a compound command that saves the selection itself passes
// saveSelection false.
#pragma once

#include <string>
#include <vector>

#include "Shared/Model/VeskCommand.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CVeskActiveProperties;

class CSetActivePropertyValueCmd : public CVeskCommand {
public:
    CSetActivePropertyValueCmd(CVeskActiveProperties* activeProperties,
                               CVeskSelectionInfo* selectionInfo, std::string name,
                               std::string value, bool saveSelection);
    ~CSetActivePropertyValueCmd() override = default;

    // The values change first and the selection is saved after; Undo and Redo restore the
    // selection first, since the set acts on what is selected.
    void Execute() override;
    void Undo() override;
    void Redo() override;
    bool CanExecute() override;

private:
    CVeskActiveProperties* m_activeProperties;
    CVeskSelectionInfo* m_selectionInfo;
    std::string m_name;
    std::string m_value;
    std::vector<std::string> m_oldValues;  // one per holder, in holder order
    CVeskSelectionInfo m_snapshot;
    bool m_saveSelection;
};
