// CVeskCommand: the base of every undoable change to the site document. A command changes the
// document when it is executed, and takes the change back and applies it again on undo and
// redo; once executed it is owned by the page's CUndoStack.
#pragma once

#include <memory>

class CVeskCommand {
public:
    CVeskCommand() = default;
    CVeskCommand(const CVeskCommand&) = delete;
    CVeskCommand& operator=(const CVeskCommand&) = delete;
    virtual ~CVeskCommand() = default;

    virtual void Execute() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual bool CanExecute() = 0;
    // Offered the command about to be recorded after this one. True: it has been folded into
    // this one, and is destroyed unless the override moved it out of the pointer.
    virtual bool TryMerge(std::unique_ptr<CVeskCommand>& newer);

    // Executes; false when Execute threw, with the thread's error text set from the failure.
    // Whatever the command changed before it threw stays changed.
    [[nodiscard]] bool TryExecute();
};
