// The file filters of the program's open and save dialogs are written as pairs of a
// description and its ";"-separated patterns, every part ended by "|" and the whole by "||"
// ("Graphics files (*.gif; *.jpg)|*.gif;*.jpg|All Files (*.*)|*.*||"). The file dialogs
// take another form.
#pragma once

#include <QString>
#include <string_view>

// One ";;"-separated name filter per pair: the description without a parenthesised list at
// its end, then its patterns in parentheses, separated by blanks ("*.*" becomes "*", so files
// without an extension show too). A description without patterns is dropped.
QString ConvertFileDialogFilter(std::string_view filter);
