// The program's keyboard shortcuts: one table that the main window builds its actions' keys
// from and that every page lets through to the main window (see CVeskViewPage).
#pragma once

#include <QKeyCombination>
#include <span>

// Command ids of the commands that have a key.
enum AcceleratorCommand : int {
    kCommandBuildModified = 32779,
    kCommandFindNext = 32786,
    kCommandRebuildSelected = 32788,
    kCommandRebuildAll = 32789,
    kCommandNextTab = 32833,
    kCommandPreviousTab = 32834,
    kCommandContentTab = 32835,
    kCommandLayoutTab = 32836,
    kCommandPreviewTab = 32837,
    kCommandUploadTab = 32838,
    // F6 and Shift+F6: the next and previous pane of the current tab.
    kCommandNextPane = 32839,
    kCommandPreviousPane = 32840,
    kCommandNew = 57600,
    kCommandOpen = 57601,
    kCommandSave = 57603,
    kCommandCopy = 57634,
    kCommandCut = 57635,
    kCommandFind = 57636,
    kCommandPaste = 57637,
    kCommandUndo = 57643,
    kCommandRedo = 57644,
};

struct AcceleratorEntry {
    QKeyCombination key;
    int commandId;
};

// Every key with its command; a command may have more than one key.
std::span<const AcceleratorEntry> GetAcceleratorTable();

// The command of a key press (key and modifiers as a key event gives them), 0 for none.
int FindAcceleratorCommand(QKeyCombination key);
