// The editor's text rules over code points: white space and word characters, word steps,
// tab expansion and column mapping, indentation, case folding and text search.
//
// White space is the C locale's set (blank, tab, LF, VT, FF, CR); word characters are "_"
// and the letters and digits of every script. Columns count expanded cells (a tab runs to the
// next multiple of the tab size, counted from the row's start); characters count code points.
#pragma once

#include <string>
#include <string_view>

#include "Components/EditorCore/CodeTextPos.h"

class CCodeTextSearchSource;

bool IsWhiteSpace(char32_t c);
bool IsWordChar(char32_t c);

// Previous-word step inside a row, from `character` (the caller has already moved to the end
// of the previous row at character 0): back over white space, then back over word characters
// when the character before is one, else over characters that are neither.
int FindPrevWordStop(std::u32string_view row, int character);
// Next-word step inside a row: over word characters when the character at `character` is one,
// else over characters that are neither word characters nor white space; then over white space.
int FindNextWordStop(std::u32string_view row, int character);
// Ends of the word around `character` (for word selection): back resp. forward over word
// characters; `character` itself when there is none on that side.
int FindWordStart(std::u32string_view row, int character);
int FindWordEnd(std::u32string_view row, int character);

// The number of white-space characters the row starts with.
int CountLeadingWhiteSpace(std::u32string_view row);
// Where Home goes: the first non-blank character; 0 when the row is blank or `character`
// already is there.
int FindHomeCharacter(std::u32string_view row, int character);
// How many characters Shift+Tab takes from the row's start: up to tabSize spaces, or fewer
// spaces and the tab after them, or a single tab; 0 when the row does not start with either.
int GetUnindentLength(std::u32string_view row, int tabSize);

// The row's length in columns.
int GetExpandedLength(std::u32string_view row, int tabSize);
// The column at which `character` starts (characters past the end count one column each).
int GetExpandedColumn(std::u32string_view row, int character, int tabSize);
// The display text of `count` characters from `offset`, tabs expanded to blanks.
std::u32string ExpandTabs(std::u32string_view row, int offset, int count, int tabSize);
// The character a click at `column` falls on: the first whose expanded end passes the column;
// the row's length past its end.
int ColumnToCharacterAt(std::u32string_view row, int column, int tabSize);
// The character whose start is nearest to `column` (a tab counts as reached past its middle);
// the row's length past its end.
int ColumnToChar(std::u32string_view row, int column, int tabSize);
// Tab in overwrite mode: right to the next tab stop, stopping after a tab or at the row's end.
int FindNextTabStop(std::u32string_view row, int character, int tabSize);
// Shift+Tab without a selection: back to the last tab stop before the character's column;
// 0 stays 0.
int FindPrevTabStop(std::u32string_view row, int character, int tabSize);

// One-to-one case fold used by case-insensitive search: a text keeps its length, so match
// indexes stay valid.
char32_t FoldCase(char32_t c);
std::u32string FoldCase(std::u32string_view text);

// The index of the first occurrence of `what` in `text`, or -1. With `wholeWord` an
// occurrence counts only when neither the character before nor the one after it is a word
// character; the search then goes on from the character after a rejected occurrence's start.
// An empty `what` is never found.
int FindInString(std::u32string_view text, std::u32string_view what, bool wholeWord);

// Search flags of the find and replace commands.
constexpr int kSearchMatchCase = 0x01;
constexpr int kSearchWholeWord = 0x02;
constexpr int kSearchUp = 0x10;

// Searches `what` row by row from `start`, each row up to the end of its logical line, so a
// match may run across a soft break. Downwards the rows up to the block end's row are searched
// and a match counts only when it ends by the block end; upwards the rows from the start row to
// row 0, the start row from `start` on, each taking its first match. When nothing is found and
// `wrap` is set, the search runs once more from the block start (downwards) or from the start
// of the last row (upwards). A start before the block start begins at the block start; an
// empty block finds nothing. Soft breaks are no word boundaries for a whole-word search.
bool SearchTextInBlock(const CCodeTextSearchSource& text, std::u32string_view what,
                       STextPos start, STextPos blockStart,
                       STextPos blockEnd, int flags, bool wrap,
                       STextPos& found);
// The same over the whole text, from (0, 0) to the end of the last row.
bool SearchText(const CCodeTextSearchSource& text, std::u32string_view what,
                STextPos start, int flags, bool wrap, STextPos& found);
