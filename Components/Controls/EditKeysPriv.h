// The edit keys that CEditEx and CComboBoxEx2 handle themselves.
#pragma once

class QKeyEvent;

enum class EditKeyCommand { None, Copy, Paste, Cut, Undo, Redo };

// The command a key press stands for in the edit controls' key table.
EditKeyCommand GetEditKeyCommand(const QKeyEvent* event);
// True while the clipboard holds text.
bool ClipboardHasText();
