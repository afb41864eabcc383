// CMoveElementCommand: the undo command that moves every selected subtree one step left (out
// of its parent, right after it), right (into its previous sibling, as the last child), up or
// down among its siblings. The content and layout pages derive from it and add only their
// own refusals through CanMove.
//
// Elements keep their wrappers and numeric ids throughout, so selections and panes keep them.
// The former positions are captured before the first move and kept for the command's life;
// Redo retries only the elements that moved in the run before.
//
// User-interface thread only.
#pragma once

#include <unordered_set>
#include <vector>

#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CVeskSelection;

enum MoveDirection : int {
    kMoveLeft = 0,
    kMoveRight = 1,
    kMoveUp = 2,
    kMoveDown = 3,
};

// One moved subtree root. The parents are counted: another command may have taken a parent
// out of the tree and let it go by the time this one is undone or redone.
struct MovedElementRecord {
    CVeskElementPtr element;
    CVeskElementPtr formerNextSibling;  // null: it was the last child
    CVeskElementPtr formerParent;       // null until captured
    CVeskElementPtr newParent;          // null until it moves
    bool moved = true;                  // after each run: whether it moved in it
};

class CMoveElementCommand : public CVeskCommand {
public:
    using SelectionPtr = CSharedPointer<CVeskSelection>;

    // A null selection takes the focused selection of the focus group now (which may be null);
    // the selection info must then be given.
    CMoveElementCommand(CVeskSelectionInfo* selectionInfo, SelectionPtr selection,
                        int direction, int focusGroup);
    ~CMoveElementCommand() override;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // True when one of the selection's subtree roots can make the step.
    bool CanExecute() override;

    // Whether the element may make the step now; must change nothing. Asked for every subtree
    // root by CanExecute and again before every one-step move, so a refusal leaves the element
    // in place (and, up or down, keeps the elements behind it from passing it). The base
    // refuses an element without parent, left without grandparent, right and up without a
    // previous sibling, down without a next one. A subclass adds its own refusals and
    // otherwise answers the base's answer.
    virtual bool CanMove(CVeskElementPtr element, int direction);

    const std::vector<MovedElementRecord>& GetRecords() const { return m_records; }

private:
    void RunMove();
    // `stuck` holds the ids of the elements that could not move up or down in this run;
    // nothing passes them, so a block of selected siblings stays together.
    bool MoveOneStep(const CVeskElementPtr& element, const std::unordered_set<int>& stuck,
                     CVeskElementPtr* newParent);

    CVeskSelectionInfo m_snapshot;
    CVeskSelectionInfo* m_selectionInfo;
    std::vector<MovedElementRecord> m_records;
    SelectionPtr m_selection;
    int m_direction;
    int m_focusGroup;
};
