/*
 * Maps a key with its modifiers to a command id by searching a table that is built on the first
 * call. CCodeTextView asks it once to claim a key from the window's shortcuts and again to run the
 * command. Movement ids are counted up from the order of the two lists below, so that order must
 * match the cases in CCodeTextView::MoveCommand.
 */
#include "Components/Editor/CodeTextKeys.h"

#include <utility>
#include <vector>

#include "Components/Editor/CodeEditView.h"

namespace {

struct SKeyBinding {
    int key;
    Qt::KeyboardModifiers modifiers;
    int command;
};

// The editor's key table: movements, find, bookmarks, clipboard and editing commands. The
// text view runs the commands it knows; the editing view adds the others.
const std::vector<SKeyBinding>& KeyTable()
{
    static const std::vector<SKeyBinding> table = [] {
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers alt = Qt::AltModifier;
        std::vector<SKeyBinding> keys;
        const std::pair<int, Qt::KeyboardModifiers> moves[] = {
            {Qt::Key_Left, none},  {Qt::Key_Right, none},    {Qt::Key_Left, ctrl},
            {Qt::Key_Right, ctrl}, {Qt::Key_Up, none},       {Qt::Key_Down, none},
        };
        int id = 37100;
        // Each pair takes two ids, the even one to move and the odd one, with Shift, to extend the
        // selection: Left is 37100, Shift+Left 37101, and Down ends the run at 37110 and 37111.
        for (const auto& [key, modifiers] : moves) {
            keys.push_back({key, modifiers, id});
            keys.push_back({key, modifiers | shift, id + 1});
            id += 2;
        }
        // Scrolling has no Shift form, so these two ids are single; 37113 is odd without meaning
        // an extended selection, which MoveCommand excepts by number.
        keys.push_back({Qt::Key_Up, ctrl, 37112});
        keys.push_back({Qt::Key_Down, ctrl, 37113});
        const std::pair<int, Qt::KeyboardModifiers> pages[] = {
            {Qt::Key_PageUp, none}, {Qt::Key_PageDown, none}, {Qt::Key_End, none},
            {Qt::Key_Home, none},   {Qt::Key_Home, ctrl},     {Qt::Key_End, ctrl},
        };
        // Runs from Page Up at 37114 to Ctrl+End at 37124, with 37125 for its Shift form; the view
        // registers actions for exactly 37100 to 37125.
        id = 37114;
        for (const auto& [key, modifiers] : pages) {
            keys.push_back({key, modifiers, id});
            keys.push_back({key, modifiers | shift, id + 1});
            id += 2;
        }
        keys.push_back({Qt::Key_F, ctrl, CCodeTextView::kCmdFind});
        keys.push_back({Qt::Key_F3, none, CCodeTextView::kCmdFindNext});
        keys.push_back({Qt::Key_F3, shift, CCodeTextView::kCmdFindPrevious});
        keys.push_back({Qt::Key_F2, ctrl, CCodeTextView::kCmdToggleBookmark});
        keys.push_back({Qt::Key_F2, none, CCodeTextView::kCmdNextBookmark});
        keys.push_back({Qt::Key_F2, shift, CCodeTextView::kCmdPrevBookmark});
        keys.push_back({Qt::Key_F2, ctrl | shift, CCodeTextView::kCmdClearBookmarks});
        for (int n = 0; n <= 9; ++n) {
            keys.push_back({Qt::Key_0 + n, ctrl, CCodeTextView::kCmdBookmarkSet0 + n});
            keys.push_back({Qt::Key_0 + n, alt, CCodeTextView::kCmdBookmarkGo0 + n});
        }
        keys.push_back({Qt::Key_C, ctrl, CCodeTextView::kCmdCopy});
        keys.push_back({Qt::Key_Insert, ctrl, CCodeTextView::kCmdCopy});
        keys.push_back({Qt::Key_A, ctrl, CCodeTextView::kCmdSelectAll});
        // Editing commands (CCodeEditView).
        keys.push_back({Qt::Key_V, ctrl, CCodeEditView::kCmdPaste});
        keys.push_back({Qt::Key_Insert, shift, CCodeEditView::kCmdPaste});
        keys.push_back({Qt::Key_X, ctrl, CCodeEditView::kCmdCut});
        keys.push_back({Qt::Key_Delete, shift, CCodeEditView::kCmdCut});
        keys.push_back({Qt::Key_Delete, none, CCodeEditView::kCmdDelete});
        keys.push_back({Qt::Key_Backspace, none, CCodeEditView::kCmdBackspace});
        keys.push_back({Qt::Key_Tab, none, CCodeEditView::kCmdTab});
        // Qt usually reports Shift+Tab as Key_Backtab; the three entries catch it with and without
        // the Shift flag and as a plain Tab with Shift.
        keys.push_back({Qt::Key_Backtab, shift, CCodeEditView::kCmdUntab});
        keys.push_back({Qt::Key_Backtab, none, CCodeEditView::kCmdUntab});
        keys.push_back({Qt::Key_Tab, shift, CCodeEditView::kCmdUntab});
        keys.push_back({Qt::Key_Insert, none, CCodeEditView::kCmdOverwrite});
        keys.push_back({Qt::Key_Z, ctrl, CCodeEditView::kCmdUndo});
        keys.push_back({Qt::Key_Backspace, alt, CCodeEditView::kCmdUndo});
        keys.push_back({Qt::Key_Y, ctrl, CCodeEditView::kCmdRedo});
        keys.push_back({Qt::Key_H, ctrl, CCodeEditView::kCmdReplace});
        return keys;
    }();
    return table;
}

} // namespace

int GetEditorCommandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The comparison below is exact, so a leftover flag such as KeypadModifier would make a keypad
    // arrow miss its entry.
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    for (const SKeyBinding& binding : KeyTable()) {
        if (binding.key == key && binding.modifiers == modifiers)
            return binding.command;
    }
    // keyPressEvent takes 0 as no command and goes on to Enter and plain text.
    return 0;
}
