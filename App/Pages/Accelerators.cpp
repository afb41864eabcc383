/*
 * Turns key presses into command ids through one constant table, which is handed out whole as a
 * span and searched entry by entry for a single key. A lookup drops the keypad flag and then
 * compares key and modifiers exactly, so a key with one modifier too many finds nothing.
 */
#include "App/Pages/Accelerators.h"

#include <array>

namespace {

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// The search stops at the first match, so a combination may stand here only once; a second entry
// for it would never be reached. A command may repeat: Ctrl+C and Ctrl+Insert both give 57634.
const std::array kTable{
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_1), kCommandContentTab},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_2), kCommandLayoutTab},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_3), kCommandPreviewTab},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_4), kCommandUploadTab},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_C), kCommandCopy},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_Insert), kCommandCopy},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_F), kCommandFind},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_N), kCommandNew},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_O), kCommandOpen},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_S), kCommandSave},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_V), kCommandPaste},
    AcceleratorEntry{QKeyCombination(kShift, Qt::Key_Insert), kCommandPaste},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_X), kCommandCut},
    AcceleratorEntry{QKeyCombination(kShift, Qt::Key_Delete), kCommandCut},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_Z), kCommandUndo},
    AcceleratorEntry{QKeyCombination(kAlt, Qt::Key_Backspace), kCommandUndo},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_Y), kCommandRedo},
    AcceleratorEntry{QKeyCombination(kNone, Qt::Key_F3), kCommandFindNext},
    AcceleratorEntry{QKeyCombination(kNone, Qt::Key_F7), kCommandBuildModified},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_F7), kCommandRebuildSelected},
    AcceleratorEntry{QKeyCombination(kShift, Qt::Key_F7), kCommandRebuildAll},
    AcceleratorEntry{QKeyCombination(kCtrl, Qt::Key_Tab), kCommandNextTab},
    // Shift with Tab arrives as Backtab.
    AcceleratorEntry{QKeyCombination(kCtrl | kShift, Qt::Key_Backtab), kCommandPreviousTab},
    AcceleratorEntry{QKeyCombination(kNone, Qt::Key_F6), kCommandNextPane},
    AcceleratorEntry{QKeyCombination(kShift, Qt::Key_F6), kCommandPreviousPane},
};

} // namespace

// The span is a view of the static table, so it stays valid for the whole run and the caller frees
// nothing.
std::span<const AcceleratorEntry> GetAcceleratorTable() { return kTable; }

int FindAcceleratorCommand(QKeyCombination key)
{
    // The keypad flag does not make another key.
    const QKeyCombination plain(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key());
    // Ctrl with the keypad's 1 has become plain Ctrl+1 here and gives 32835, while Ctrl+Shift+1
    // equals no entry.
    for (const AcceleratorEntry& entry : kTable) {
        if (entry.key == plain) {
            return entry.commandId;
        }
    }
    // No command has the id 0, so the result cannot be mistaken for one.
    return 0;
}
