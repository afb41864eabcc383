/*
 * Checks the text rules of the editor: finding text, folding case, stepping by words, white space
 * and indentation, and converting between characters and columns around tabs. These are free
 * functions, tested mostly by tables of rows and expected indexes. The two search tests also need
 * a text source, so CFakeRows serves rows with hard and soft breaks from memory and converts
 * between positions and offsets. Where then turns a result into a string to compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/EditorCore/CodeTextRules.h"
#include "Components/EditorCore/CodeTextSearchSource.h"

namespace {

// Rows written as "[L]abc [C]def": "[L]" starts a logical line, "[C]" continues the one before
// (a soft break), with one separator between logical lines in the text offsets.
class CFakeRows : public CCodeTextSearchSource {
public:
    // Cuts off the three-character mark, so a string shorter than that makes substr throw, while a
    // bare "[L]" gives an empty row. A mark other than "[C]" counts as a line start.
    explicit CFakeRows(std::vector<std::u32string> rows)
    {
        for (const std::u32string& row : rows)
            m_rows.push_back({row.substr(3), row.compare(0, 3, U"[C]") != 0});
    }

    int GetRowCount() const override { return static_cast<int>(m_rows.size()); }
    // The view points into m_rows, which does not change after construction, so it is valid as
    // long as this object lives.
    std::u32string_view GetRowText(int row) const override { return m_rows[row].text; }
    bool IsLogicalLineStart(int row) const override { return m_rows[row].start; }
    std::u32string GetLogicalLineText(STextPos from) const override
    {
        // Takes the rest of the given row and adds continuation rows up to the next line start.
        // For "hello wo" continued by "rld", {6, 0} gives "world". Rows before the given one are
        // left out even when it is itself a continuation.
        std::u32string text = m_rows[from.row].text.substr(from.ch);
        for (int r = from.row + 1; r < GetRowCount() && !m_rows[r].start; ++r)
            text += m_rows[r].text;
        return text;
    }
    int PositionToOffset(STextPos position) const override
    {
        if (position.row >= GetRowCount())
            return -1;
        int offset = 0;
        // The bool adds 1 for the separator before a logical line, and nothing at a soft break.
        // With the rows of TableSearchInBlock, {0, 3} is 7 + (6 + 1) + 3 for the rows above it,
        // then 1 for its own separator: 18.
        for (int r = 0; r < position.row; ++r)
            offset += static_cast<int>(m_rows[r].text.size()) + (r > 0 && m_rows[r].start);
        return offset + (position.row > 0 && m_rows[position.row].start) + position.ch;
    }
    STextPos OffsetToPosition(int offset) const override
    {
        int rowStart = 0;
        for (int r = 0; r < GetRowCount(); ++r) {
            rowStart += r > 0 && m_rows[r].start;
            // The "<=" lets an offset at a row's end belong to that row. At a soft break the end
            // of one row and the start of the next share an offset, so the way back gives the
            // earlier row: in TableSearchInBlock both {6, 1} and {0, 2} are offset 14, which
            // returns {6, 1}.
            if (offset <= rowStart + static_cast<int>(m_rows[r].text.size()))
                return {offset - rowStart, r};
            rowStart += static_cast<int>(m_rows[r].text.size());
        }
        // The offset lies past the end of the last row.
        return {-1, -1};
    }

private:
    struct SRow {
        std::u32string text;
        bool start;
    };
    std::vector<SRow> m_rows;
};

std::string Where(bool found, STextPos at)
{
    // A failed search reads "none" whatever it left in the position, so the tables do not depend
    // on that.
    return found ? std::to_string(at.ch) + "," + std::to_string(at.row) : "none";
}

}  // namespace

TEST(CodeTextRulesTest, TableFindInString)
{
    struct Case {
        const char* name;
        std::u32string text;
        std::u32string what;
        bool wholeWord;
        int index;
    };
    // A whole word needs a boundary on both sides. In "aaa aa" the matches at 0 and 1 each touch
    // another "a", which leaves the one at 4.
    const Case cases[] = {
        {"plain", U"xfoo foo", U"foo", false, 1},
        {"whole word: ends a longer word first, then alone", U"xfoo foo", U"foo", true, 5},
        {"whole word: only inside longer words", U"xfoo foox", U"foo", true, -1},
        {"underscore joins words", U"foo_ foo", U"foo", true, 5},
        {"non-ASCII letters join words", U"\u00e9foo \u0436foo foo.", U"foo", true, 10},
        {"non-ASCII digits join words", U"foo\u0663 foo", U"foo", true, 5},
        {"punctuation separates", U"(foo)", U"foo", true, 1},
        {"at both ends of the text", U"foo", U"foo", true, 0},
        {"overlapping occurrences", U"aaa aa", U"aa", true, 4},
        {"empty text to find", U"abc", U"", false, -1},
        {"longer than the text", U"ab", U"abc", false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindInString(c.text, c.what, c.wholeWord), c.index) << c.name;
}

TEST(CodeTextRulesTest, CaseFoldKeepsLengthAndCharacters)
{
    // The fold goes to capitals, beyond ASCII too, and leaves the underscore and the digit alone.
    EXPECT_EQ(FoldCase(std::u32string_view(U"ab\u00e9\u0436z_1")), U"AB\u00c9\u0416Z_1");
    // Upper-casing "ß" would give two letters; the fold keeps one, so indexes stay valid.
    EXPECT_EQ(FoldCase(std::u32string_view(U"stra\u00dfe")).size(), 6U);
    EXPECT_EQ(FoldCase(U'\u0663'), U'\u0663');
}

TEST(CodeTextRulesTest, TableWordSteps)
{
    struct Case {
        std::u32string row;
        int from;
        int next;
        int prev;
        int wordStart;
        int wordEnd;
    };
    // A step to the right passes the rest of the current run, then any blanks: in "word, word"
    // from 0 to the comma at 4, from there to 6. In "a  += b" the "+=" is one run, so going back
    // from 5 gives 3. A position just after a word still belongs to it (from 1: 0 to 1), while 5
    // touches no word and gives an empty range, 5 to 5.
    const Case cases[] = {
        {U"word, word", 0, 4, 0, 0, 4},
        {U"word, word", 4, 6, 0, 0, 4},
        {U"word, word", 6, 10, 4, 6, 10},
        {U"word, word", 10, 10, 6, 6, 10},
        {U"a  += b", 1, 3, 0, 0, 1},
        {U"a  += b", 5, 6, 3, 5, 5},
        {U"\u00fcber alles", 0, 5, 0, 0, 4},
        {U"x\u0663y z", 2, 4, 0, 0, 3},
        {U"", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A std::u32string cannot be streamed into a message, so a failing case is told by its row
        // length and start.
        SCOPED_TRACE(::testing::Message() << "row " << c.row.size() << " from " << c.from);
        EXPECT_EQ(FindNextWordStop(c.row, c.from), c.next);
        EXPECT_EQ(FindPrevWordStop(c.row, c.from), c.prev);
        EXPECT_EQ(FindWordStart(c.row, c.from), c.wordStart);
        EXPECT_EQ(FindWordEnd(c.row, c.from), c.wordEnd);
    }
}

TEST(CodeTextRulesTest, WhiteSpaceIsTheCLocaleSet)
{
    for (const char32_t c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r'})
        EXPECT_TRUE(IsWhiteSpace(c)) << static_cast<int>(c);
    // Blanks known to Unicode, such as the no-break and the ideographic space, do not count, nor
    // does the null character.
    for (const char32_t c : {U'\u00a0', U'\u3000', U'\u2028', U'x', U'\0'})
        EXPECT_FALSE(IsWhiteSpace(c)) << static_cast<int>(c);
}

TEST(CodeTextRulesTest, TableIndentation)
{
    // Home three times on a four-space indent: 4, 0, 4.
    EXPECT_EQ(FindHomeCharacter(U"    x", 2), 4);
    EXPECT_EQ(FindHomeCharacter(U"    x", 4), 0);
    EXPECT_EQ(FindHomeCharacter(U"    x", 0), 4);
    // A row of nothing but white space has no text to stop at, so the result is 0 and not the
    // indent's end.
    EXPECT_EQ(FindHomeCharacter(U" \t ", 1), 0);
    // Counts characters, not columns: two tabs and a space are 3, and the blank after the x is
    // left out.
    EXPECT_EQ(CountLeadingWhiteSpace(U"\t \tx "), 3);

    struct Case {
        std::u32string row;
        int unindent;
    };
    // The result is how many characters to remove for one indent step of 4 columns. In "  \tx" two
    // spaces and the tab together reach column 4, so 3 go. In "    \tx" the four spaces already
    // fill the step and the tab stays.
    const Case cases[] = {
        {U"  \tx", 3}, {U"      x", 4}, {U"\t\tx", 1}, {U"    \tx", 4},
        {U" x", 1},    {U"x", 0},       {U"", 0},      {U"   ", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetUnindentLength(c.row, 4), c.unindent) << c.row.size();
}

TEST(CodeTextRulesTest, TableTabsAndColumns)
{
    // Columns: a 0, tab 1-4, b 4, c 5, tabs 6-8 and 8-12, d 12.
    const std::u32string row = U"a\tbc\t\td";
    EXPECT_EQ(GetExpandedLength(row, 4), 13);
    // With tabs of 8 the stops are at 8, 16 and 24, so d sits in column 24 and the row is 25 wide.
    EXPECT_EQ(GetExpandedLength(row, 8), 25);
    EXPECT_EQ(ExpandTabs(row, 0, 7, 4), U"a   bc      d");
    // The third argument is a count of characters, not an end. The tab starts in column 1 of the
    // row, so it expands to three blanks rather than four.
    EXPECT_EQ(ExpandTabs(row, 1, 1, 4), U"   ");
    // A count running past the row's end is cut short. The tab at 5 covers columns 8 to 11, hence
    // four blanks before the d.
    EXPECT_EQ(ExpandTabs(row, 5, 99, 4), U"    d");

    struct Case {
        int column;
        int at;       // the character a click falls on
        int nearest;  // the character nearest to the column
    };
    // The tab at character 1 starts in column 1 and the b after it in column 4. A click on column
    // 3 falls on the tab, but the b's edge is nearer, so the two results differ: 1 and 2. Column
    // 10 is halfway through the tab from 8 to 12 and goes to the earlier side. Past the text both
    // give the row's length, 7.
    const Case cases[] = {
        {0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 1, 2}, {4, 2, 2}, {6, 4, 4},
        {7, 4, 4}, {8, 5, 5}, {10, 5, 5}, {11, 5, 6}, {12, 6, 6}, {20, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnToCharacterAt(row, c.column, 4), c.at) << c.column;
        EXPECT_EQ(ColumnToChar(row, c.column, 4), c.nearest) << c.column;
    }
    EXPECT_EQ(ColumnToCharacterAt(U"", 3, 4), 0);

    EXPECT_EQ(GetExpandedColumn(row, 6, 4), 12);
    // Tab stops are reckoned in columns but returned as characters: in "a\tbc" the stop at column
    // 4 is character 2. A row that ends before the next stop gives its length, as "ab" does.
    EXPECT_EQ(FindNextTabStop(U"abcdefgh", 1, 4), 4);
    EXPECT_EQ(FindNextTabStop(U"a\tbc", 0, 4), 2);
    EXPECT_EQ(FindNextTabStop(U"ab", 0, 4), 2);
    EXPECT_EQ(FindPrevTabStop(U"abcdef", 5, 4), 4);
    // From a position already on a stop the step goes to the one before, so 4 gives 0 where 5 gave
    // 4.
    EXPECT_EQ(FindPrevTabStop(U"abcdef", 4, 4), 0);
    EXPECT_EQ(FindPrevTabStop(U"\tx", 2, 4), 1);
    EXPECT_EQ(FindPrevTabStop(U"\tx", 1, 4), 0);
    EXPECT_EQ(FindPrevTabStop(U"abc", 0, 4), 0);
}

TEST(CodeTextRulesTest, TableSearch)
{
    struct Case {
        const char* name;
        std::vector<std::u32string> rows;
        std::u32string what;
        STextPos start;
        int flags;
        bool wrap;
        std::string found;
    };
    // Without kSearchMatchCase capitals and small letters match each other. A match across a soft
    // break is reported where it begins, so "world" is at "6,0" in "hello wo" and "rld". An upward
    // search still looks at the cursor's row from the cursor on before it turns to the earlier
    // rows.
    const Case cases[] = {
        {"F3 after the last match wraps to the first", {U"[L]foo bar", U"[L]baz foo"}, U"foo",
         {7, 1}, 0, true, "0,0"},
        {"no wrap after the last match", {U"[L]foo bar", U"[L]baz foo"}, U"foo", {7, 1}, 0,
         false, "none"},
        {"the cursor's row from the cursor on", {U"[L]foo foo"}, U"foo", {1, 0}, 0, false, "4,0"},
        {"capitals find small letters", {U"[L]x", U"[L]a \u00e9t\u00e9"}, U"\u00c9T\u00c9",
         {0, 0}, 0, false, "2,1"},
        {"match case", {U"[L]x", U"[L]a \u00e9t\u00e9"}, U"\u00c9T\u00c9", {0, 0},
         kSearchMatchCase, true, "none"},
        {"across a soft break", {U"[L]hello wo", U"[C]rld", U"[L]world"}, U"world", {0, 0}, 0,
         false, "6,0"},
        {"whole word: a soft break joins the word", {U"[L]abcd", U"[C]efgh", U"[L]efgh."},
         U"efgh", {0, 0}, kSearchWholeWord, false, "0,2"},
        {"whole word upwards: a soft break joins the word", {U"[L]abcd", U"[C]efgh x"}, U"efgh",
         {6, 1}, kSearchWholeWord | kSearchUp, true, "none"},
        {"whole word: the cursor is a boundary", {U"[L]foobar"}, U"bar", {3, 0},
         kSearchWholeWord, false, "3,0"},
        {"upwards: the first match after the cursor in its row", {U"[L]x ab ab"}, U"ab", {1, 0},
         kSearchUp, false, "2,0"},
        {"upwards: earlier rows", {U"[L]ab", U"[L]cd", U"[L]ef"}, U"ab", {1, 2}, kSearchUp,
         false, "0,0"},
        {"upwards wraps from the last row", {U"[L]ab", U"[L]cd ab"}, U"ab", {1, 0}, kSearchUp,
         true, "3,1"},
        {"nothing in an empty text", {U"[L]"}, U"a", {0, 0}, 0, true, "none"},
    };
    for (const Case& c : cases) {
        const CFakeRows rows(c.rows);
        // No case expects this position, so a search that reports success without setting it shows
        // up as "-9,-9".
        STextPos found{-9, -9};
        const bool ok = SearchText(rows, c.what, c.start, c.flags, c.wrap, found);
        EXPECT_EQ(Where(ok, found), c.found) << c.name;
    }
}

TEST(CodeTextRulesTest, TableSearchInBlock)
{
    // As logical lines this is "foo foo", "xx foofoo" and "foo", the middle one broken after its
    // first "foo".
    const CFakeRows rows({U"[L]foo foo", U"[L]xx foo", U"[C]foo", U"[L]foo"});
    struct Case {
        const char* name;
        STextPos start, blockStart, blockEnd;
        bool wrap;
        std::string found;
    };
    // The block end is exclusive: the match at 4 to 7 in the first row needs an end of {7, 0}, and
    // {6, 0} cuts it off. Ends on a continuation row work the same way: the second "foo" of the
    // middle line ends at {3, 2}, past a block end of {2, 2}.
    const Case cases[] = {
        {"a start before the block begins at the block start", {0, 0}, {1, 0}, {0, 3}, false,
         "4,0"},
        {"a match running past the block end is not found", {1, 0}, {1, 0}, {6, 0}, false,
         "none"},
        {"a match ending at the block end is found", {1, 0}, {1, 0}, {7, 0}, false, "4,0"},
        {"wrapping goes back to the block start", {5, 0}, {0, 0}, {6, 0}, true, "0,0"},
        {"the block ends inside a wrapped line", {0, 1}, {0, 1}, {1, 2}, false, "3,1"},
        {"the second match of a wrapped line lies past the block end", {4, 1}, {0, 1}, {2, 2},
         false, "none"},
        {"an empty block finds nothing", {0, 0}, {2, 0}, {2, 0}, true, "none"},
    };
    for (const Case& c : cases) {
        STextPos found{-9, -9};
        const bool ok =
            SearchTextInBlock(rows, U"foo", c.start, c.blockStart, c.blockEnd, 0, c.wrap, found);
        EXPECT_EQ(Where(ok, found), c.found) << c.name;
    }
}
