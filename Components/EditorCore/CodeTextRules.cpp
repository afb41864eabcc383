/*
 * Classifies characters, steps over words and tab stops, maps between characters and columns, and
 * searches text, all without state except one locale handle created on first use. The column
 * functions share one rule for a character's width, so drawing, clicking and tabbing agree on
 * where a tab ends. A search folds the pattern once, then takes text from the source line by line,
 * looks for the pattern in the folded copy and turns the index back into a text offset. That works
 * because folding keeps the length.
 */
#include "Components/EditorCore/CodeTextRules.h"

#include <algorithm>
#include <cstddef>
#include <cwctype>
#include <locale.h>

#include "Components/EditorCore/CodeTextSearchSource.h"

namespace {

// Letters, digits and case mapping of every script come from the C.UTF-8 locale's tables,
// held apart from the process locale so that neither changes the other. Without those
// tables only ASCII letters count.
locale_t UnicodeCtype()
{
    // Created once and kept for the life of the process. newlocale answers 0 on failure, so
    // callers test the handle before using it.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

bool IsAsciiAlnum(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

int Length(std::u32string_view text)
{
    return static_cast<int>(text.size());
}

int ClampCharacter(std::u32string_view row, int character)
{
    return std::clamp(character, 0, Length(row));
}

int NextTabColumn(int column, int tabSize)
{
    // With tab size 4, column 5 goes to 8 and column 8 to 12: a tab on a stop takes a full width.
    // A tab size of 0 or less makes a tab one cell wide and avoids the division by zero.
    return tabSize > 0 ? (column / tabSize + 1) * tabSize : column + 1;
}

// The column after the character at `character` that starts at `column`.
int ColumnAfter(std::u32string_view row, int character, int column, int tabSize)
{
    return row[static_cast<std::size_t>(character)] == U'\t' ? NextTabColumn(column, tabSize)
                                                              : column + 1;
}

bool IsWordAt(std::u32string_view text, int index)
{
    // An index outside the text counts as no word character, which makes both ends of the text
    // word boundaries.
    return index >= 0 && index < Length(text) &&
           IsWordChar(text[static_cast<std::size_t>(index)]);
}

// FindInString over `text` from index `from`; the character before `from` counts for a whole
// word only when `boundaryAtFrom` is false.
int FindFrom(std::u32string_view text, int from, std::u32string_view what, bool wholeWord,
             bool boundaryAtFrom)
{
    // find would report an empty pattern as a match right at the start index.
    if (what.empty())
        return -1;
    std::size_t at = static_cast<std::size_t>(from);
    while (true) {
        at = text.find(what, at);
        if (at == std::u32string_view::npos)
            return -1;
        const int index = static_cast<int>(at);
        if (!wholeWord)
            return index;
        const bool wordBefore = !(boundaryAtFrom && index == from) && IsWordAt(text, index - 1);
        if (!wordBefore && !IsWordAt(text, index + Length(what)))
            return index;
        // Moves on by one character, not by the pattern's length, so overlapping occurrences are
        // tried too. A whole-word "cat" in "concat cat" is rejected at 3 because of the "n" before
        // it, and found at 7.
        ++at;
    }
}

// One search's pattern and flags, with the pattern folded once for all rows. It keeps a reference
// to the text source, which must outlive it.
class CBlockSearch {
public:
    CBlockSearch(const CCodeTextSearchSource& text, std::u32string_view what, int flags,
                 int blockEndOffset)
        : m_text(text),
          m_what((flags & kSearchMatchCase) != 0 ? std::u32string(what) : FoldCase(what)),
          m_matchCase((flags & kSearchMatchCase) != 0),
          m_wholeWord((flags & kSearchWholeWord) != 0),
          m_blockEndOffset(blockEndOffset)
    {
    }

    // The first match from `from` to the end of its logical line, as a text offset; -1 for
    // none or for one that runs past the block end.
    int SearchRow(STextPos from, bool isStart) const
    {
        std::u32string line = m_text.GetLogicalLineText(from);
        if (!m_matchCase)
            line = FoldCase(line);
        // Number of characters put in front of the line only for the boundary check; they are
        // taken off again when the offset is computed.
        int prefix = 0;
        // A soft break is no word boundary: a whole word that starts a continuation row is
        // checked against the last character of the row before it.
        if (m_wholeWord && from.ch == 0 && !isStart && from.row > 0 &&
            !m_text.IsLogicalLineStart(from.row)) {
            const std::u32string_view before = m_text.GetRowText(from.row - 1);
            if (!before.empty()) {
                const char32_t last = before.back();
                // With "foo" before the break and "bar" after it, the line becomes "obar". The
                // search starts at index 1, sees the "o" before "bar" and rejects it as a whole
                // word.
                line.insert(line.begin(), m_matchCase ? last : FoldCase(last));
                prefix = 1;
            }
        }
        const int index = FindFrom(line, prefix, m_what, m_wholeWord, prefix == 0);
        if (index < 0)
            return -1;
        // Index and offset both count code points here: a start at offset 40, index 5 and prefix 1
        // give 44.
        const int offset = m_text.PositionToOffset(from) + index - prefix;
        // A match may end exactly at the block end. Looking further along the line is pointless
        // after a failure, as a later match of the same length ends even later. A negative block
        // end lifts the limit.
        if (m_blockEndOffset >= 0 && offset + Length(m_what) > m_blockEndOffset)
            return -1;
        return offset;
    }

private:
    const CCodeTextSearchSource& m_text;
    std::u32string m_what;
    bool m_matchCase;
    bool m_wholeWord;
    int m_blockEndOffset;
};

}  // namespace

bool IsWhiteSpace(char32_t c)
{
    return c == U' ' || (c >= U'\t' && c <= U'\r');
}

bool IsWordChar(char32_t c)
{
    // ASCII is decided without the locale, so these characters work even when it could not be
    // created.
    if (c < 0x80)
        return c == U'_' || IsAsciiAlnum(c);
    const locale_t locale = UnicodeCtype();
    return locale != static_cast<locale_t>(0) && c <= 0x10FFFF &&
           iswalnum_l(static_cast<wint_t>(c), locale) != 0;
}

// In "foo, bar" repeated steps from 8 stop at 5, 3 and 0: punctuation forms a stop of its own.
int FindPrevWordStop(std::u32string_view row, int character)
{
    int i = ClampCharacter(row, character);
    while (i > 0 && IsWhiteSpace(row[static_cast<std::size_t>(i - 1)]))
        --i;
    if (i > 0 && IsWordChar(row[static_cast<std::size_t>(i - 1)])) {
        while (i > 0 && IsWordChar(row[static_cast<std::size_t>(i - 1)]))
            --i;
    } else {
        while (i > 0 && !IsWordChar(row[static_cast<std::size_t>(i - 1)]) &&
               !IsWhiteSpace(row[static_cast<std::size_t>(i - 1)]))
            --i;
    }
    return i;
}

// In "foo, bar" repeated steps from 0 stop at 3, 5 and 8. Starting on white space, neither of the
// first two loops moves and only the blanks are skipped.
int FindNextWordStop(std::u32string_view row, int character)
{
    const int length = Length(row);
    int i = ClampCharacter(row, character);
    if (i < length && IsWordChar(row[static_cast<std::size_t>(i)])) {
        while (i < length && IsWordChar(row[static_cast<std::size_t>(i)]))
            ++i;
    } else {
        while (i < length && !IsWordChar(row[static_cast<std::size_t>(i)]) &&
               !IsWhiteSpace(row[static_cast<std::size_t>(i)]))
            ++i;
    }
    while (i < length && IsWhiteSpace(row[static_cast<std::size_t>(i)]))
        ++i;
    return i;
}

int FindWordStart(std::u32string_view row, int character)
{
    int i = ClampCharacter(row, character);
    while (i > 0 && IsWordChar(row[static_cast<std::size_t>(i - 1)]))
        --i;
    return i;
}

int FindWordEnd(std::u32string_view row, int character)
{
    int i = ClampCharacter(row, character);
    while (i < Length(row) && IsWordChar(row[static_cast<std::size_t>(i)]))
        ++i;
    return i;
}

int CountLeadingWhiteSpace(std::u32string_view row)
{
    int i = 0;
    while (i < Length(row) && IsWhiteSpace(row[static_cast<std::size_t>(i)]))
        ++i;
    return i;
}

int FindHomeCharacter(std::u32string_view row, int character)
{
    // In "  foo" Home goes from 5 to 2 and from 2 to 0, so repeated presses toggle between the
    // two.
    const int firstNonBlank = CountLeadingWhiteSpace(row);
    if (firstNonBlank == Length(row) || firstNonBlank == character)
        return 0;
    return firstNonBlank;
}

int GetUnindentLength(std::u32string_view row, int tabSize)
{
    int spaces = 0;
    while (spaces < Length(row) && spaces < tabSize &&
           row[static_cast<std::size_t>(spaces)] == U' ')
        ++spaces;
    // A tab is taken only when fewer than tabSize spaces precede it. With tab size 4, two spaces
    // and a tab give 3, while four spaces and a tab give 4 and leave the tab.
    if (spaces < tabSize && spaces < Length(row) && row[static_cast<std::size_t>(spaces)] == U'\t')
        return spaces + 1;
    return spaces;
}

int GetExpandedLength(std::u32string_view row, int tabSize)
{
    return GetExpandedColumn(row, Length(row), tabSize);
}

int GetExpandedColumn(std::u32string_view row, int character, int tabSize)
{
    int column = 0;
    const int inRow = std::min(std::max(character, 0), Length(row));
    for (int i = 0; i < inRow; ++i)
        column = ColumnAfter(row, i, column, tabSize);
    // For "a\tb" with tab size 4, character 2 starts at column 4, and character 5, two past the
    // end, at 5 + 2 = 7.
    return column + std::max(character - inRow, 0);
}

std::u32string ExpandTabs(std::u32string_view row, int offset, int count, int tabSize)
{
    const int first = ClampCharacter(row, offset);
    const int last = ClampCharacter(row, first + std::max(count, 0));
    std::u32string display;
    // A tab's width depends on its place in the whole row, not in the piece asked for: the tab
    // alone from "a\tb" gives three blanks with tab size 4, not four.
    int column = GetExpandedColumn(row, first, tabSize);
    for (int i = first; i < last; ++i) {
        const int next = ColumnAfter(row, i, column, tabSize);
        if (row[static_cast<std::size_t>(i)] == U'\t')
            display.append(static_cast<std::size_t>(next - column), U' ');
        else
            display += row[static_cast<std::size_t>(i)];
        column = next;
    }
    return display;
}

int ColumnToCharacterAt(std::u32string_view row, int column, int tabSize)
{
    int end = 0;
    for (int i = 0; i < Length(row); ++i) {
        end = ColumnAfter(row, i, end, tabSize);
        // In "a\tb" with tab size 4 the tab covers columns 1 to 3, so column 3 gives character 1
        // and column 4 gives character 2.
        if (end > column)
            return i;
    }
    return Length(row);
}

int ColumnToChar(std::u32string_view row, int column, int tabSize)
{
    int start = 0;
    for (int i = 0; i < Length(row); ++i) {
        const int end = ColumnAfter(row, i, start, tabSize);
        // Doubling compares with the middle without fractions. A tab over columns 1 to 3 gives 2 >
        // 3 at column 2, so its own start, and 4 > 3 at column 3, so the character after it.
        if (end > column)
            return 2 * (column - start) > end - start ? i + 1 : i;
        start = end;
    }
    return Length(row);
}

int FindNextTabStop(std::u32string_view row, int character, int tabSize)
{
    int i = ClampCharacter(row, character);
    int column = GetExpandedColumn(row, i, tabSize);
    // The stop is fixed before the walk. In "abcdef" with tab size 4, character 1 leads to 4.
    const int stop = NextTabColumn(column, tabSize);
    while (i < Length(row) && column < stop) {
        const bool isTab = row[static_cast<std::size_t>(i)] == U'\t';
        column = ColumnAfter(row, i, column, tabSize);
        ++i;
        if (isTab)
            break;
    }
    return i;
}

int FindPrevTabStop(std::u32string_view row, int character, int tabSize)
{
    if (character <= 0)
        return 0;
    const int column = GetExpandedColumn(row, character, tabSize);
    if (tabSize <= 0)
        return character - 1;
    // The -1 makes a column already on a stop go to the one before: with tab size 4, column 4
    // gives 0 and column 6 gives 4.
    const int stop = (column - 1) / tabSize * tabSize;
    return ColumnToChar(row, stop, tabSize);
}

char32_t FoldCase(char32_t c)
{
    // Folding goes to upper case; pattern and text must both pass through here to compare equal.
    if (c < 0x80)
        return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
    const locale_t locale = UnicodeCtype();
    if (locale == static_cast<locale_t>(0) || c > 0x10FFFF)
        return c;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
}

std::u32string FoldCase(std::u32string_view text)
{
    std::u32string folded(text);
    for (char32_t& c : folded)
        c = FoldCase(c);
    return folded;
}

int FindInString(std::u32string_view text, std::u32string_view what, bool wholeWord)
{
    return FindFrom(text, 0, what, wholeWord, true);
}

bool SearchTextInBlock(const CCodeTextSearchSource& text, std::u32string_view what,
                       STextPos start, STextPos blockStart,
                       STextPos blockEnd, int flags, bool wrap,
                       STextPos& found)
{
    const int rowCount = text.GetRowCount();
    if (rowCount <= 0 || blockStart == blockEnd || what.empty())
        return false;
    const int blockStartOffset = text.PositionToOffset(blockStart);
    const int blockEndOffset = text.PositionToOffset(blockEnd);
    if (blockStartOffset < 0 || blockEndOffset < 0)
        return false;
    int startOffset = text.PositionToOffset(start);
    // A start outside the text has offset -1 and so also begins at the block start.
    if (startOffset < blockStartOffset) {
        start = blockStart;
        startOffset = blockStartOffset;
    }
    if (startOffset < 0)
        return false;
    const CBlockSearch search(text, what, flags, blockEndOffset);
    const bool up = (flags & kSearchUp) != 0;
    // The caller's start is a word boundary as the cursor sits there; the start of the last
    // row after an upward wrap is not.
    bool startIsBoundary = true;
    while (true) {
        int matchOffset = -1;
        if (!up) {
            const int lastRow = std::min(blockEnd.row, rowCount - 1);
            for (int row = start.row; row <= lastRow && matchOffset < 0; ++row) {
                // A continuation row's text was searched with the row its line starts on.
                if (row != start.row && !text.IsLogicalLineStart(row))
                    continue;
                const STextPos from = row == start.row ? start : STextPos{0, row};
                matchOffset = search.SearchRow(from, row == start.row && startIsBoundary);
            }
        } else {
            // Continuation rows are not skipped here: each is searched before the row above it, so
            // a match in it is found ahead of one earlier in the same logical line.
            for (int row = std::min(start.row, rowCount - 1); row >= 0 && matchOffset < 0; --row) {
                const STextPos from = row == start.row ? start : STextPos{0, row};
                matchOffset = search.SearchRow(from, row == start.row && startIsBoundary);
            }
        }
        if (matchOffset >= 0) {
            found = text.OffsetToPosition(matchOffset);
            return true;
        }
        if (!wrap)
            return false;
        // Clearing the flag limits the loop to two passes. The second is not cut off at the
        // original start, so it can cover rows already searched.
        wrap = false;
        start = up ? STextPos{0, rowCount - 1} : blockStart;
        // The last row may continue a soft-wrapped line, so after an upward wrap the character
        // before it has to be checked.
        startIsBoundary = !up;
    }
}

bool SearchText(const CCodeTextSearchSource& text, std::u32string_view what,
                STextPos start, int flags, bool wrap, STextPos& found)
{
    const int rowCount = text.GetRowCount();
    if (rowCount <= 0)
        return false;
    // The end lies behind the last character, so a match that closes the text still counts. For a
    // text of one empty row it equals (0, 0), and the block search finds nothing.
    const STextPos end{static_cast<int>(text.GetRowText(rowCount - 1).size()),
                                rowCount - 1};
    return SearchTextInBlock(text, what, start, {0, 0}, end, flags, wrap, found);
}
