// CUndoStack: the commands an editing page has executed, oldest first, and how many of them
// are done; at most 256 are kept. The stack never executes a command: the page executes it
// with CVeskCommand::TryExecute and hands it over only when that succeeded.
//
// The stack also remembers the position at which the project was last saved, so the page can
// tell whether undo and redo have brought the document back to its saved state. That position
// is lost for good when the commands leading to it are dropped (a new command after undos, the
// oldest command pushed out by the limit, a merge into the saved newest command).
//
// User-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "Shared/Model/VeskCommand.h"

class CUndoStack {
public:
    static constexpr int kCommandLimit = 256;

    CUndoStack() = default;
    CUndoStack(const CUndoStack&) = delete;
    CUndoStack& operator=(const CUndoStack&) = delete;
    ~CUndoStack();

    // Takes an executed command: drops the redo tail, offers the command to the newest one to
    // merge, else appends it and drops the oldest beyond the limit. False for null, and while
    // a command is being undone or redone (the command would drop the one still running).
    bool Add(std::unique_ptr<CVeskCommand> command);
    // The position moves before the command runs: a command whose Undo throws counts as
    // undone, and the exception passes on.
    bool Undo();
    // The position moves after the command runs: a command whose Redo throws stays undone.
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Deletes every command; the empty stack stands for a saved (just loaded) document.
    void Clear();
    // Drops the oldest commands while more than the limit are held.
    void TrimToLimit();

    // The document was saved (or loaded) in the state of the current position.
    void MarkSaved();
    // The document changed outside the commands (an import, a command that failed half-way):
    // no undo or redo leads back to the saved state any more.
    void ForgetSavedPosition() { m_savedPosition = -1; }
    // True when undo and redo have brought the document back to the state last marked saved.
    bool IsAtSavedPosition() const;

    int GetCount() const { return static_cast<int>(m_commands.size()); }
    int GetPosition() const { return m_position; }
    int GetLimit() const { return m_limit; }

private:
    // Deletes the commands from index `first` on, oldest first.
    void DeleteFrom(int first);

    std::vector<std::unique_ptr<CVeskCommand>> m_commands;
    int m_position = 0;
    int m_limit = kCommandLimit;
    // Commands done in the saved state; -1 when that state can no longer be reached.
    int m_savedPosition = 0;
    bool m_running = false;  // inside a command's Undo or Redo
};
