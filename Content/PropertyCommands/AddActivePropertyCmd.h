// CAddActivePropertyCmd: a new attribute on every selected element of the focus group; Undo
// removes it again.
#pragma once

#include <string>

#include "Shared/Model/VeskCommand.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CVeskActiveProperties;

class CAddActivePropertyCmd : public CVeskCommand {
public:
    // focusGroup: 1 for the content page, 2 for the layout page.
    CAddActivePropertyCmd(CVeskActiveProperties* activeProperties,
                          CVeskSelectionInfo* selectionInfo, std::string name, std::string value,
                          int focusGroup);
    ~CAddActivePropertyCmd() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // Needs a focused selection of the group with at least one element.
    bool CanExecute() override;

private:
    CVeskActiveProperties* m_activeProperties;
    CVeskSelectionInfo* m_selectionInfo;
    std::string m_name;
    std::string m_value;
    CVeskSelectionInfo m_snapshot;
    int m_focusGroup;
};
