// The text editor's string table: the texts of its messages and menu items, keyed by their
// string ids.
#pragma once

#include <string>

constexpr unsigned kStrCannotFindString = 8606; // printf format: the searched text
constexpr unsigned kStrUndoFormat = 8615;       // printf format: the undo group's description
constexpr unsigned kStrRedoFormat = 8616;       // printf format: the redo group's description
constexpr unsigned kStrUndo = 8617;
constexpr unsigned kStrRedo = 8618;
constexpr unsigned kStrReplacedCount = 8630; // printf format: the number of replacements

// The text of a string id; empty for an id the table does not hold.
std::string GetEditorString(unsigned id);
