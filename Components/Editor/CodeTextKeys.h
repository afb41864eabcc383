// The editor's key table: which command id a key with its modifiers gives in the editor
// views (movements, find, bookmarks, clipboard and editing commands).
#pragma once

#include <Qt>

// The command id of the key, or 0. Keypad and other modifiers than Shift, Ctrl and Alt are
// ignored.
int GetEditorCommandForKey(int key, Qt::KeyboardModifiers modifiers);
