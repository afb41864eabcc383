// CSetActivePropertiesValuesCmd: several attribute edits of the selected elements as one undo
// step (the font dialog sets six at once). It runs its sub-commands in order and takes them
// back in reverse order; the selection is restored as it was when the step was executed.
#pragma once

#include <memory>
#include <vector>

#include "Shared/Model/VeskCommand.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CSetActivePropertiesValuesCmd : public CVeskCommand {
public:
    explicit CSetActivePropertiesValuesCmd(CVeskSelectionInfo* selectionInfo);
    ~CSetActivePropertiesValuesCmd() override;

    // Appends one sub-command; null is an argument failure.
    void AddCommand(std::unique_ptr<CVeskCommand> command);
    size_t GetCommandCount() const { return m_commands.size(); }

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // True when every sub-command can execute (also when there are none).
    bool CanExecute() override;

private:
    std::vector<std::unique_ptr<CVeskCommand>> m_commands;
    CVeskSelectionInfo m_snapshot;
    CVeskSelectionInfo* m_selectionInfo;
};
