/*
 * Checks the editor's text buffer: loading and line ends, soft wrapping, edits, offsets, undo
 * history and row flags. Most tests load a text, set a wrap width, edit, and compare the rows as
 * one dumped string and the text as one joined string, often again after undo and redo. A test
 * view attached to the buffer records its notifications, carries positions through edits and types
 * like a user. The last test ties these together with random edits, compared with a freshly loaded
 * buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/EditorCore/CodeTextBufferView.h"
#include "Components/EditorCore/CodeTextUtf8.h"

namespace {

// The rows in one line: "[L]" before a row that starts a logical line, "[C]" before a
// continuation row; spaces show as "_", CR and LF as "\r" and "\n".
std::string DumpRows(const CCodeTextBuffer& buffer)
{
    // "ab cd" and "x" on two lines give "[L]ab_cd [L]x". An underscore in the text itself would
    // look like a space, so the test texts do without it.
    std::string dump;
    for (int row = 0; row < buffer.GetRowCount(); ++row) {
        if (row > 0)
            dump += ' ';
        dump += buffer.IsLogicalLineStart(row) ? "[L]" : "[C]";
        // Goes byte by byte through the UTF-8 form. That can't damage a longer sequence, since its
        // bytes are never equal to an ASCII character.
        for (char c : EncodeUtf8(buffer.GetRowChars(row))) {
            if (c == ' ')
                dump += '_';
            else if (c == '\r')
                dump += "\\r";
            else if (c == '\n')
                dump += "\\n";
            else
                dump += c;
        }
    }
    return dump;
}

// Style -1 joins the lines with the ends the text was loaded with, 0 with CR LF. The third
// argument of GetAllText() is left out, so reading the text here does not mark it as saved.
std::string AllText(CCodeTextBuffer& buffer, int style = -1)
{
    std::string text;
    buffer.GetAllText(&text, style);
    return text;
}

// A view that carries positions through every change the way the editor's views do, types
// like the editing view, and indents a new line like it when asked to.
class TestView : public CCodeTextBufferView {
public:
    // The view attaches itself and its destructor uses the buffer again, so the buffer has to
    // outlive it. The tests declare the buffer first for that reason.
    explicit TestView(CCodeTextBuffer* buffer) : m_buffer(buffer) { buffer->AttachView(this); }
    ~TestView() override { m_buffer->DetachView(this); }

    void OnBufferChanged(CCodeTextBufferView* source, CUpdateContext* context, int hint,
                         int row) override
    {
        // Keeps each call as "hint@row", with " mine" if this view was named as the source and "
        // context" if the text changed. An edit by nobody in particular reads "3@-1 context".
        calls.push_back(std::to_string(hint) + "@" + std::to_string(row) +
                        (source == this ? " mine" : "") + (context ? " context" : ""));
        // Only edits bring a context. A load or a flag change moves no position.
        if (!context)
            return;
        cursor = context->RecalcPoint(cursor);
        for (STextPos& position : tracked)
            position = context->RecalcPoint(position);
    }

    void OnEditGroupDone(int action, std::u32string_view text) override
    {
        groupsDone.push_back(action);
        lastDoneText = text;
        // Only a typed line end starts an indent. The indent itself is inserted under another
        // action, so it can't set off a further one.
        if (!autoIndent || action != CCodeTextBuffer::kActionTyping || text != U"\r\n")
            return;
        // The cursor is already on the new row, so the row above is the one Enter was pressed on,
        // or the last part of it if it is wrapped.
        std::u32string_view above = m_buffer->GetRowChars(cursor.row - 1);
        size_t indent = 0;
        // The length check comes first, so a row of nothing but blanks ends the loop at its end.
        while (indent < above.size() && (above[indent] == U' ' || above[indent] == U'\t'))
            ++indent;
        if (indent > 0)
            Insert(above.substr(0, indent), CCodeTextBuffer::kActionAutoIndent, nullptr);
    }

    void Insert(std::u32string_view text, int action, CCodeTextBufferView* source)
    {
        // The text may be a view into one of the buffer's rows, as the indent is, and the
        // insertion changes those rows. The copy keeps the characters alive through the call.
        const std::u32string copy(text);
        // The cursor is both the place of the insertion and the target of the reported end, so
        // successive calls write one after the other.
        ASSERT_TRUE(m_buffer->InsertText(source, cursor.row, cursor.ch, std::u32string_view(copy),
                                         &cursor.row, &cursor.ch, action));
    }

    // Keys as the editing view types them: "\n" is Enter; a character merges with the group
    // before unless it is a space.
    void Type(std::u32string_view keys, bool overwrite = false)
    {
        for (char32_t key : keys) {
            if (key == U'\n') {
                m_buffer->OpenUndoGroup(false);
                Insert(U"\r\n", CCodeTextBuffer::kActionTyping, this);
            } else {
                m_buffer->OpenUndoGroup(key != U' ');
                // The deletion and the insertion share one group, so a single undo brings the
                // overwritten character back. At the end of a row there is nothing to overwrite
                // and the key is only inserted.
                if (overwrite && cursor.ch < m_buffer->GetRowLength(cursor.row))
                    m_buffer->DeleteText(this, cursor.row, cursor.ch, cursor.row, cursor.ch + 1,
                                         CCodeTextBuffer::kActionTyping);
                Insert(std::u32string(1, key), CCodeTextBuffer::kActionTyping, this);
            }
            // Closing the group is what calls OnEditGroupDone(), and so may insert an indent and
            // move the cursor before the next key.
            m_buffer->EndUndoGroup(this);
        }
    }

    // Returns the number of steps undone, which the history tests compare with the limit.
    int UndoAll()
    {
        int steps = 0;
        while (m_buffer->CanUndo()) {
            EXPECT_TRUE(m_buffer->Undo(&cursor));
            ++steps;
        }
        return steps;
    }

    STextPos cursor;
    // Filled by a test before an edit; afterwards each entry holds where that position has gone,
    // in the same order.
    std::vector<STextPos> tracked;
    std::vector<std::string> calls;
    std::vector<int> groupsDone;
    std::u32string lastDoneText;
    bool autoIndent = false;

private:
    CCodeTextBuffer* m_buffer;
};

} // namespace

TEST(CodeTextUtf8, DecodeAndEncode)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::u32string decoded;
    };
    // A cut sequence becomes one replacement character for the part that was valid so far: E2 82
    // before "z" gives one. Bytes that can't begin or continue a sequence get one each, so ED A0
    // 80 gives three, because A0 may not follow ED.
    const Case cases[] = {
        {"ascii", "ab", U"ab"},
        {"two to four bytes", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E4\u20AC\U0001F600"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"cut sequence then ascii", "\xE2\x82z", U"\uFFFDz"},
        {"cut at the end", "a\xF0\x9F\x98", U"a\uFFFD"},
        {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.utf8), c.decoded) << c.name;
        // Compares decoded forms, so the round trip holds for the malformed inputs too; their
        // original bytes are not expected back.
        EXPECT_EQ(DecodeUtf8(EncodeUtf8(c.decoded)), c.decoded) << c.name;
    }
    EXPECT_EQ(EncodeUtf8(U"\u00E4\U0001F600"), "\xC3\xA4\xF0\x9F\x98\x80");
    // A lone surrogate and a value above U+10FFFF have no UTF-8 form, and each is written as EF BF
    // BD.
    EXPECT_EQ(EncodeUtf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(CodeTextBuffer, LoadAndRead)
{
    struct Case {
        const char* name;
        std::string text;
        // -1 lets the buffer detect the style, 0 asks for CR LF. The detected numbers are 0 for CR
        // LF, 1 for LF CR and 2 for LF.
        int style;
        int detected;
        // Rows at wrap widths 10000, 7 and 2 (which wraps at 5).
        std::string rows[3];
        std::string asLoaded;
        std::string withCrLf;
    };
    // The style decides what ends a line; other line end characters stay in the row and count
    // toward its width. "ab\r\r\ncd" is seven characters in one row, so it fits at width 7 and is
    // cut after the fifth at width 5. Written with CR LF, the row "y\r" gives "y\r\r\n".
    const Case cases[] = {
        {"empty", "", -1, 0, {"[L]", "[L]", "[L]"}, "", ""},
        {"LF",
         "alpha beta\ngamma",
         -1,
         2,
         {"[L]alpha_beta [L]gamma", "[L]alpha_ [C]beta [L]gamma", "[L]alpha [C]_beta [L]gamma"},
         "alpha beta\ngamma",
         "alpha beta\r\ngamma"},
        {"CR LF",
         "ab cd ef\r\nx",
         -1,
         0,
         {"[L]ab_cd_ef [L]x", "[L]ab_cd_ [C]ef [L]x", "[L]ab_ [C]cd_ef [L]x"},
         "ab cd ef\r\nx",
         "ab cd ef\r\nx"},
        {"LF CR",
         "one\n\rtwo three",
         -1,
         1,
         {"[L]one [L]two_three", "[L]one [L]two_ [C]three", "[L]one [L]two_ [C]three"},
         "one\n\rtwo three",
         "one\r\ntwo three"},
        {"CR CR LF stays in the row",
         "ab\r\r\ncd",
         0,
         0,
         {"[L]ab\\r\\r\\ncd", "[L]ab\\r\\r\\ncd", "[L]ab\\r\\r\\n [C]cd"},
         "ab\r\r\ncd",
         "ab\r\r\ncd"},
        {"trailing line end", "tail\n", -1, 2, {"[L]tail [L]", "[L]tail [L]", "[L]tail [L]"},
         "tail\n", "tail\r\n"},
        {"LF style keeps a CR in the row",
         "x\ny\r\n",
         -1,
         2,
         {"[L]x [L]y\\r [L]", "[L]x [L]y\\r [L]", "[L]x [L]y\\r [L]"},
         "x\ny\r\n",
         "x\r\ny\r\r\n"},
        {"stops at a zero byte", std::string("ab\0cd", 5), -1, 0, {"[L]ab", "[L]ab", "[L]ab"},
         "ab", "ab"},
    };
    const int widths[] = {10000, 7, 2};
    for (const Case& c : cases) {
        for (int w = 0; w < 3; ++w) {
            CCodeTextBuffer buffer;
            ASSERT_TRUE(buffer.LoadFromText(c.text, c.style));
            // Wrapping follows the load, and the checks below show that it alters neither the
            // joined text nor the modified flag.
            buffer.SetWrapWidth(widths[w]);
            const std::string name = std::string(c.name) + " at " + std::to_string(widths[w]);
            EXPECT_EQ(buffer.GetLineEndStyle(), c.detected) << name;
            EXPECT_EQ(DumpRows(buffer), c.rows[w]) << name;
            EXPECT_EQ(AllText(buffer), c.asLoaded) << name;
            EXPECT_EQ(AllText(buffer, 0), c.withCrLf) << name;
            EXPECT_FALSE(buffer.IsModified()) << name;
        }
    }
}

TEST(CodeTextBuffer, LoadDecodesUtf8AndTellsViews)
{
    CCodeTextBuffer buffer;
    TestView view(&buffer);
    buffer.LoadFromText("gr\xC3\xBC\xC3\x9F \xFF\n");
    // A load sends one notification, without a source or a context.
    EXPECT_EQ(view.calls, std::vector<std::string>{"4096@-1"});
    EXPECT_EQ(buffer.GetRowChars(0), U"gr\u00FC\u00DF \uFFFD");
    // The invalid byte was replaced while loading, so writing the text gives EF BF BD in its place
    // and not FF.
    EXPECT_EQ(AllText(buffer), "gr\xC3\xBC\xC3\x9F \xEF\xBF\xBD\n");
    EXPECT_TRUE(buffer.IsInitialized());
    buffer.ReleaseAll();
    EXPECT_FALSE(buffer.IsInitialized());
    // A released buffer has no rows at all, whereas a loaded empty text has one empty row.
    EXPECT_EQ(buffer.GetRowCount(), 0);
}

TEST(CodeTextBuffer, Wrap)
{
    struct Case {
        const char* name;
        std::string text;
        int width;
        std::string rows;
    };
    // A longer line is cut after the last white space among its first five characters, or after
    // the fifth if there is none. In "ab cd ef" the space at index 5 is out of reach, so the cut
    // falls after "ab " and not after "ab cd". In "abcd  efgh" the space at index 4 ends the first
    // row and the second space begins the next.
    const Case cases[] = {
        {"exactly the width", "abcde", 5, "[L]abcde"},
        {"one more", "abcdef", 5, "[L]abcde [C]f"},
        {"twice the width", "abcdefghij", 5, "[L]abcde [C]fghij"},
        {"long word", "abcdefghijkl", 5, "[L]abcde [C]fghij [C]kl"},
        {"space stays behind", "ab cd ef", 5, "[L]ab_ [C]cd_ef"},
        {"space at the probe", "abcd  efgh", 5, "[L]abcd_ [C]_efgh"},
        {"tab is white space", "ab\tcdefg", 5, "[L]ab\t [C]cdefg"},
        {"code points, not bytes", "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", 5,
         "[L]\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4 [C]\xC3\xA4"},
        {"no-break space is no white space", "ab\xC2\xA0" "cdef", 5,
         "[L]ab\xC2\xA0" "cd [C]ef"},
        {"only the long line", "abcdefg\nhi", 5, "[L]abcde [C]fg [L]hi"},
    };
    for (const Case& c : cases) {
        CCodeTextBuffer buffer;
        buffer.LoadFromText(c.text);
        buffer.SetWrapWidth(c.width);
        EXPECT_EQ(DumpRows(buffer), c.rows) << c.name;
        EXPECT_EQ(AllText(buffer), c.text) << c.name;
        buffer.SetWrapWidth(CCodeTextBuffer::kNoWrapWidth);
        EXPECT_EQ(AllText(buffer), c.text) << c.name;
        // Unwrapped, the number of rows is again the number of logical lines.
        EXPECT_EQ(buffer.GetRowCount(), c.text.find('\n') == std::string::npos ? 1 : 2) << c.name;
    }
}

TEST(CodeTextBuffer, BookmarksStayWithTheirLineThroughWrapping)
{
    CCodeTextBuffer buffer;
    buffer.LoadFromText("alpha beta gamma\nx");
    // The last argument is false for a plain bookmark, which may stand on several lines; numbered
    // ones pass true and exist once.
    buffer.SetRowFlag(0, CCodeTextBuffer::kPlainBookmark, true, false);
    buffer.SetWrapWidth(6);
    ASSERT_EQ(DumpRows(buffer), "[L]alpha_ [C]beta_ [C]gamma [L]x");
    EXPECT_EQ(buffer.GetRowFlags(0), CCodeTextBuffer::kPlainBookmark);
    // A numbered bookmark on a continuation row stays with the line when it is joined.
    buffer.SetRowFlag(2, 1u << 3, true, true);
    buffer.SetWrapWidth(CCodeTextBuffer::kNoWrapWidth);
    // Joining the rows combines their flags, so neither bookmark is lost.
    EXPECT_EQ(buffer.GetRowFlags(0), CCodeTextBuffer::kPlainBookmark | (1u << 3));
    // So does a bookmark on a line an edit re-wraps.
    buffer.SetWrapWidth(6);
    // The line becomes "new alpha beta gamma" and goes from three rows to four. Both flags must
    // end up on its first row, not on the row that now holds "alpha".
    ASSERT_TRUE(buffer.InsertText(nullptr, 0, 0, "new ", nullptr, nullptr, 4));
    EXPECT_EQ(DumpRows(buffer), "[L]new_ [C]alpha_ [C]beta_ [C]gamma [L]x");
    EXPECT_EQ(buffer.FindFlaggedLine(1u << 3), 0);
    // Looking on from row 3 finds nothing below and starts again at the top.
    EXPECT_EQ(buffer.FindNextBookmarkRow(3), 0);
}

TEST(CodeTextBuffer, OffsetsRoundTripOverWrappedRows)
{
    CCodeTextBuffer buffer;
    buffer.LoadFromText("alpha beta gamma\n\ndelta epsilon\nzeta");
    buffer.SetWrapWidth(6);
    ASSERT_EQ(DumpRows(buffer),
              "[L]alpha_ [C]beta_ [C]gamma [L] [L]delta_ [C]epsilo [C]n [L]zeta");
    // Holds the offset at which the current row begins. It grows by the row's length, and by one
    // more only where a logical line ends, because a soft break takes no offset.
    int expected = 0;
    for (int row = 0; row < buffer.GetRowCount(); ++row) {
        if (row > 0 && buffer.IsLogicalLineStart(row))
            ++expected;
        // Includes the position behind the last character, which on a wrapped line has the same
        // offset as the start of the next row.
        for (int ch = 0; ch <= buffer.GetRowLength(row); ++ch) {
            const STextPos position{ch, row};
            const int offset = buffer.PointToOffset(position);
            EXPECT_EQ(offset, expected + ch) << row << "," << ch;
            const STextPos back = buffer.OffsetToPoint(offset);
            if (ch == 0 && !buffer.IsLogicalLineStart(row)) {
                // Shared with the end of the row before.
                EXPECT_EQ(back, (STextPos{buffer.GetRowLength(row - 1), row - 1}));
                EXPECT_TRUE(buffer.IsSoftBreakAt(back.ch, back.row));
            } else {
                EXPECT_EQ(back, position) << row << "," << ch;
            }
        }
        expected += buffer.GetRowLength(row);
    }
    const int end = buffer.PointToOffset({4, buffer.GetRowCount() - 1});
    // 16 characters, a line end, an empty line and its end make 18; 13 more and a line end make
    // 32; the four of "zeta" give 36.
    EXPECT_EQ(end, 36);
    // The row just below the last one stands for the end of the text. Anything further down, or
    // above row 0, has no offset.
    EXPECT_EQ(buffer.PointToOffset({0, buffer.GetRowCount()}), end);
    EXPECT_EQ(buffer.PointToOffset({0, buffer.GetRowCount() + 1}), -1);
    EXPECT_EQ(buffer.PointToOffset({0, -1}), -1);
    EXPECT_EQ(buffer.OffsetToPoint(end + 1), (STextPos{-1, -1}));
    EXPECT_EQ(buffer.OffsetToPoint(-1), (STextPos{-1, -1}));

    // A match in a logical line's text lies across the soft break in the rows.
    std::u32string line;
    buffer.GetLogicalLineText(&line, 2, 0);
    EXPECT_EQ(line, U"pha beta gamma");
    const size_t index = line.find(U"a be");
    // The line was read from character 2 on, so the index 2 found in it is offset 4. The match
    // then runs from offset 4 to 8, which is {4, 0} to {2, 1}.
    const int start = buffer.PointToOffset({2, 0}) + static_cast<int>(index);
    const STextPos from = buffer.OffsetToPoint(start);
    const STextPos to = buffer.OffsetToPoint(start + 4);
    EXPECT_EQ(from, (STextPos{4, 0}));
    EXPECT_EQ(to, (STextPos{2, 1}));
    std::string found;
    buffer.GetTextRange(from.row, from.ch, to.row, to.ch, &found);
    EXPECT_EQ(found, "a be");
    // The separator is written once for each logical line end: one after "mma" and one after the
    // empty line. The range before crossed only a soft break and got none.
    buffer.GetTextRange(2, 2, 4, 2, &found, "|");
    EXPECT_EQ(found, "mma||de");
}

TEST(CodeTextBuffer, InsertAndDelete)
{
    struct Case {
        const char* name;
        std::string text;
        int width;
        bool insert;
        STextPos from;
        STextPos to;  // end of a deletion
        std::u32string inserted;
        std::string rows;
        STextPos end; // reported end of an insertion
    };
    // In inserted text a CR, with or without an LF behind it, splits the row; a lone LF stays as a
    // character. After a split or a new wrap the reported end is a position in the new rows: "XYZ"
    // inserted at 3 ends at offset 6, which is {1, 1} once "abcXY" fills the first row.
    const Case cases[] = {
        {"CR LF splits", "abcd", 10000, true, {2, 0}, {}, U"\r\n", "[L]ab [L]cd", {0, 1}},
        {"lone LF does not", "abcd", 10000, true, {2, 0}, {}, U"\n", "[L]ab\\ncd", {3, 0}},
        {"lone CR splits", "abcd", 10000, true, {2, 0}, {}, U"x\ry", "[L]abx [L]ycd", {1, 1}},
        {"several lines", "abcd", 10000, true, {1, 0}, {}, U"1\r\n2\r\n\r\n3",
         "[L]a1 [L]2 [L] [L]3bcd", {1, 3}},
        {"insertion re-wraps", "abc def\nx", 5, true, {3, 0}, {}, U"XYZ",
         "[L]abcXY [C]Z_def [L]x", {1, 1}},
        {"at a soft break", "abcdefgh", 5, true, {0, 1}, {}, U"-",
         "[L]abcde [C]-fgh", {1, 1}},
        {"delete on one row", "abcdef", 10000, false, {1, 0}, {4, 0}, U"", "[L]aef", {}},
        {"delete a line end", "ab\r\ncd", 10000, false, {2, 0}, {0, 1}, U"", "[L]abcd", {}},
        {"delete across a soft break", "abcdefgh\nxy", 5, false, {4, 0}, {1, 1}, U"",
         "[L]abcdg [C]h [L]xy", {}},
        {"delete lines", "a\nb\nc\nd", 10000, false, {1, 0}, {0, 3}, U"", "[L]ad", {}},
        {"delete rows holding CR", "x\ny\r\nz\r", 10000, false, {0, 0}, {1, 2}, U"",
         "[L]\\r", {}},
        {"delete CR CR LF in a row", "ab\r\r\ncd\r\ne", 10000, false, {1, 0}, {0, 1}, U"",
         "[L]ae", {}},
    };
    for (const Case& c : cases) {
        CCodeTextBuffer buffer;
        buffer.LoadFromText(c.text);
        buffer.SetWrapWidth(c.width);
        const std::string before = AllText(buffer);
        const std::string rowsBefore = DumpRows(buffer);
        if (c.insert) {
            // Starts as an impossible position, so an end that is not reported shows up.
            STextPos end{-1, -1};
            ASSERT_TRUE(buffer.InsertText(nullptr, c.from.row, c.from.ch, c.inserted, &end.row,
                                          &end.ch, CCodeTextBuffer::kActionPaste))
                << c.name;
            EXPECT_EQ(end, c.end) << c.name;
        } else {
            ASSERT_TRUE(buffer.DeleteText(nullptr, c.from.row, c.from.ch, c.to.row, c.to.ch,
                                          CCodeTextBuffer::kActionDelete))
                << c.name;
        }
        EXPECT_EQ(DumpRows(buffer), c.rows) << c.name;
        EXPECT_TRUE(buffer.IsModified()) << c.name;
        STextPos cursor;
        ASSERT_TRUE(buffer.Undo(&cursor)) << c.name;
        EXPECT_EQ(AllText(buffer), before) << c.name;
        EXPECT_EQ(DumpRows(buffer), rowsBefore) << c.name;
        // Undoing an insertion puts the cursor at its start, a deletion at the end of the text
        // put back.
        EXPECT_EQ(buffer.PointToOffset(cursor), buffer.PointToOffset(c.insert ? c.from : c.to))
            << c.name;
        ASSERT_TRUE(buffer.Redo(&cursor)) << c.name;
        EXPECT_EQ(DumpRows(buffer), c.rows) << c.name;
    }

    CCodeTextBuffer buffer;
    buffer.LoadFromText("ab\ncd");
    // Refused in turn: a column behind the end of "ab", a row below the last one, a deletion
    // ending behind "cd", and one whose end lies before its start. None may leave a trace in the
    // text or the history.
    EXPECT_FALSE(buffer.InsertText(nullptr, 0, 3, "x", nullptr, nullptr, 4));
    EXPECT_FALSE(buffer.InsertText(nullptr, 2, 0, "x", nullptr, nullptr, 4));
    EXPECT_FALSE(buffer.DeleteText(nullptr, 0, 0, 1, 3, 9));
    EXPECT_FALSE(buffer.DeleteText(nullptr, 1, 0, 0, 1, 9));
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_FALSE(buffer.CanUndo());
    // No code point: stored as the replacement character, and deleted and undone as one.
    ASSERT_TRUE(buffer.InsertText(nullptr, 0, 1, std::u32string{U'x', char32_t(0x110000)},
                                  nullptr, nullptr, 4));
    EXPECT_EQ(buffer.GetRowChars(0), U"ax\uFFFDb");
    ASSERT_TRUE(buffer.DeleteText(nullptr, 0, 0, 1, 0, 9));
    STextPos cursor;
    buffer.Undo(&cursor);
    EXPECT_EQ(AllText(buffer), "ax\xEF\xBF\xBD" "b\ncd");
}

// A line holding a stray CR is as long as all its characters: a deletion from it into the
// next line joins and re-wraps both.
TEST(CodeTextBuffer, DeleteFromLineWithStrayCarriageReturn)
{
    CCodeTextBuffer buffer;
    // Style 0 makes only CR LF a line end. The first "\r\r\n" therefore stays in the row, and the
    // first logical line covers three wrapped rows.
    buffer.LoadFromText("ab\r\r\ncd ef gh\r\nijklmnop", 0);
    buffer.SetWrapWidth(5);
    ASSERT_EQ(DumpRows(buffer), "[L]ab\\r\\r\\n [C]cd_ [C]ef_gh [L]ijklm [C]nop");
    // Removes everything from behind "c" up to behind "n". The remaining "c" and "op" join, and
    // the row before them stays full at five characters.
    ASSERT_TRUE(buffer.DeleteText(nullptr, 1, 1, 4, 1, CCodeTextBuffer::kActionDelete));
    EXPECT_EQ(DumpRows(buffer), "[L]ab\\r\\r\\n [C]cop");
    EXPECT_EQ(AllText(buffer), "ab\r\r\ncop");
    STextPos cursor;
    buffer.Undo(&cursor);
    EXPECT_EQ(DumpRows(buffer), "[L]ab\\r\\r\\n [C]cd_ [C]ef_gh [L]ijklm [C]nop");
}

TEST(CodeTextBuffer, RecalcPoint)
{
    struct Case {
        const char* name;
        int width;
        bool insert;
        STextPos from;
        STextPos to;
        std::u32string inserted;
        std::vector<STextPos> before;
        std::vector<STextPos> after;
    };
    // Rows: "abcdef", "ghij", "klmnop"; at width 5: "abcde" "f" "ghij" "klmno" "p".
    const Case cases[] = {
        {"insertion",
         10000,
         true,
         {2, 1},
         {},
         U"XY",
         {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {0, 2}, {3, 2}, {0, 3}},
         {{1, 0}, {2, 1}, {5, 1}, {6, 1}, {0, 2}, {3, 2}, {6, 2}}},
        {"insertion of a line break",
         10000,
         true,
         {2, 1},
         {},
         U"X\r\nY",
         {{2, 1}, {3, 1}, {0, 2}},
         {{2, 1}, {2, 2}, {0, 3}}},
        {"deletion",
         10000,
         false,
         {1, 0},
         {2, 1},
         U"",
         {{0, 0}, {1, 0}, {3, 0}, {2, 1}, {3, 1}, {0, 2}, {0, 3}},
         {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {0, 1}, {6, 1}}},
        {"insertion on a wrapped line",
         5,
         true,
         {1, 1},
         {},
         U"Z",
         {{0, 1}, {1, 1}, {1, 4}},
         {{5, 0}, {1, 1}, {1, 4}}},
        {"deletion across a soft break",
         5,
         false,
         {4, 0},
         {1, 1},
         U"",
         {{0, 1}, {2, 2}, {1, 4}},
         {{4, 0}, {2, 1}, {1, 3}}},
    };
    for (const Case& c : cases) {
        CCodeTextBuffer buffer;
        buffer.LoadFromText("abcdef\r\nghij\r\nklmnop");
        buffer.SetWrapWidth(c.width);
        TestView view(&buffer);
        view.tracked = c.before;
        if (c.insert)
            ASSERT_TRUE(buffer.InsertText(nullptr, c.from.row, c.from.ch, c.inserted, nullptr,
                                          nullptr, CCodeTextBuffer::kActionTyping))
                << c.name;
        else
            ASSERT_TRUE(buffer.DeleteText(nullptr, c.from.row, c.from.ch, c.to.row, c.to.ch,
                                          CCodeTextBuffer::kActionDelete))
                << c.name;
        ASSERT_EQ(view.tracked.size(), c.after.size());
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(view.tracked[i], c.after[i])
                << c.name << ": (" << c.before[i].ch << "," << c.before[i].row << ") gave ("
                << view.tracked[i].ch << "," << view.tracked[i].row << ")";
        }
        // An edit sends one notification even when it changes several rows, so no position is
        // carried twice.
        EXPECT_EQ(view.calls, std::vector<std::string>{"3@-1 context"}) << c.name;
    }
}

TEST(CodeTextBuffer, UndoGroups)
{
    struct Case {
        const char* name;
        std::string text;
        STextPos cursor;
        std::u32string keys;
        bool overwrite;
        std::string typed;
        // The text after each undo, until nothing is left to undo.
        std::vector<std::string> undone;
    };
    // In "ab cd" the space opens a new group and "cd" merges into it, so the first undo takes "
    // cd" at once. After Enter the indent is a group of its own, made while the Enter group is
    // being closed, and it is undone first.
    const Case cases[] = {
        {"a word after a space is its own step", "", {0, 0}, U"ab cd", false, "ab cd",
         {"ab", ""}},
        {"Enter keeps the indent, which undoes first", "\t\tx", {3, 0}, U"\n", false,
         "\t\tx\r\n\t\t", {"\t\tx\r\n", "\t\tx"}},
        {"overwrite inside a row", "abc", {1, 0}, U"X", true, "aXc", {"abc"}},
        {"overwrite at the end of a row", "abc", {3, 0}, U"X", true, "abcX", {"abc"}},
    };
    for (const Case& c : cases) {
        CCodeTextBuffer buffer;
        buffer.LoadFromText(c.text);
        TestView view(&buffer);
        view.autoIndent = true;
        view.cursor = c.cursor;
        view.Type(c.keys, c.overwrite);
        EXPECT_EQ(AllText(buffer), c.typed) << c.name;
        std::vector<std::string> undone;
        // Collects the text after each undo and compares the list as a whole, so a missing or an
        // extra step fails as well.
        while (buffer.CanUndo()) {
            ASSERT_TRUE(buffer.Undo(&view.cursor));
            undone.push_back(AllText(buffer));
        }
        EXPECT_EQ(undone, c.undone) << c.name;
        EXPECT_FALSE(buffer.IsModified()) << c.name;
    }
}

TEST(CodeTextBuffer, UndoDescriptionsAndCursor)
{
    CCodeTextBuffer buffer;
    buffer.LoadFromText("\tx");
    TestView view(&buffer);
    view.autoIndent = true;
    view.cursor = {2, 0};
    view.Type(U"\nab");
    EXPECT_EQ(AllText(buffer), "\tx\r\n\tab");
    std::string text;
    // Letters typed after the automatic indent merge into its group.
    buffer.DescribeUndo(&text);
    EXPECT_EQ(text, "Auto Indent");
    buffer.DescribeRedo(&text);
    EXPECT_EQ(text, "");
    STextPos cursor;
    ASSERT_TRUE(buffer.Undo(&cursor));
    EXPECT_EQ(cursor, (STextPos{0, 1}));
    buffer.DescribeUndo(&text);
    EXPECT_EQ(text, "Typing");
    buffer.DescribeRedo(&text);
    EXPECT_EQ(text, "Auto Indent");
    ASSERT_TRUE(buffer.Redo(&cursor));
    EXPECT_EQ(cursor, (STextPos{3, 1}));
    // Three keys give three reports of typing. The automatic indent names no source and is not
    // reported.
    EXPECT_EQ(view.groupsDone, (std::vector<int>{4, 4, 4}));
    // A deletion hands its text to the view with CR LF where it took a line end.
    buffer.DeleteText(&view, 0, 1, 1, 1, CCodeTextBuffer::kActionDelete);
    EXPECT_EQ(view.groupsDone.back(), CCodeTextBuffer::kActionDelete);
    EXPECT_EQ(view.lastDoneText, U"x\r\n\t");

    EXPECT_TRUE(buffer.DescribeAction(CCodeTextBuffer::kActionDragAndDrop, &text));
    EXPECT_EQ(text, "Drag And Drop");
    // 11 is an action without a description: the call returns false and empties the string instead
    // of leaving the last one in it.
    EXPECT_FALSE(buffer.DescribeAction(11, &text));
    EXPECT_EQ(text, "");

    buffer.SetReadOnly(true);
    // Read-only only blocks the undo; the history is kept and can be used again afterwards.
    EXPECT_FALSE(buffer.CanUndo());
    buffer.SetReadOnly(false);
    EXPECT_TRUE(buffer.CanUndo());
}

// A group that records nothing (a refused keystroke) must not hand the previous group's last
// step to the view again: the view would indent after that old line break once more.
TEST(CodeTextBuffer, EmptyGroupReportsNothing)
{
    CCodeTextBuffer buffer;
    buffer.LoadFromText("  x");
    TestView view(&buffer);
    view.autoIndent = true;
    view.cursor = {3, 0};
    view.Type(U"\n");
    ASSERT_EQ(AllText(buffer), "  x\r\n  ");
    // A copy, as the view's own list would grow along with any further report.
    const std::vector<int> reported = view.groupsDone;
    buffer.OpenUndoGroup(false);
    buffer.EndUndoGroup(&view);
    EXPECT_EQ(view.groupsDone, reported);
    EXPECT_EQ(AllText(buffer), "  x\r\n  ");
}

TEST(CodeTextBuffer, ModifiedFlagFollowsTheSavedState)
{
    CCodeTextBuffer buffer;
    buffer.LoadFromText("");
    TestView view(&buffer);
    // Makes two steps, "a" and " b", because the space opens a new group.
    view.Type(U"a b");
    EXPECT_TRUE(buffer.IsModified());
    STextPos cursor;
    buffer.Undo(&cursor);
    buffer.Undo(&cursor);
    EXPECT_FALSE(buffer.IsModified());
    buffer.Redo(&cursor);
    EXPECT_TRUE(buffer.IsModified());

    std::string text;
    // The last argument marks the text "a" as saved. From here on undo and redo are measured
    // against this state and no longer against the loaded one.
    buffer.GetAllText(&text, -1, true);
    EXPECT_FALSE(buffer.IsModified());
    buffer.Undo(&cursor);
    EXPECT_TRUE(buffer.IsModified());
    buffer.Redo(&cursor);
    EXPECT_FALSE(buffer.IsModified());

    // The saved state "a" is one step in; after an undo a new step replaces the redo tail, so
    // the text one step in is no longer the saved one.
    buffer.Undo(&cursor);
    view.cursor = cursor;
    view.Type(U" ");
    buffer.Undo(&cursor);
    buffer.Redo(&cursor);
    EXPECT_EQ(AllText(buffer), " ");
    EXPECT_TRUE(buffer.IsModified());
}

TEST(CodeTextBuffer, HistoryLimit)
{
    // More merged typing records than the limit: only the oldest records go, the group stays.
    {
        CCodeTextBuffer buffer;
        buffer.LoadFromText("");
        TestView view(&buffer);
        // Without a space in between, all the keys merge into one group of one record more than
        // the limit.
        view.Type(std::u32string(CCodeTextBuffer::kUndoLimit + 1, U'x'));
        ASSERT_EQ(static_cast<int>(buffer.GetUndoRecords().size()), CCodeTextBuffer::kUndoLimit);
        // Dropping the group's first record must hand the start mark to the new first one, or the
        // group would have no beginning.
        EXPECT_TRUE(buffer.GetUndoRecords().front().flags & SUndoRecord::kGroupStart);
        EXPECT_EQ(view.UndoAll(), 1);
        // The first "x" stays because its record is gone. The loaded empty text can't be reached
        // any more, so the text counts as modified even with nothing left to undo.
        EXPECT_EQ(AllText(buffer), "x");
        EXPECT_TRUE(buffer.IsModified());
        STextPos cursor;
        EXPECT_FALSE(buffer.Undo(&cursor));
        EXPECT_TRUE(buffer.Redo(&cursor));
        EXPECT_EQ(AllText(buffer), std::string(CCodeTextBuffer::kUndoLimit + 1, 'x'));
    }
    // Whole groups go from the front; the saved position moves with them.
    {
        CCodeTextBuffer buffer;
        buffer.LoadFromText("");
        TestView view(&buffer);
        // Each space is a group and a record of its own, so records, steps and characters can be
        // counted alike.
        view.Type(std::u32string(200, U' '));
        std::string saved;
        buffer.GetAllText(&saved, -1, true);
        view.Type(std::u32string(900, U' '));
        ASSERT_EQ(static_cast<int>(buffer.GetUndoRecords().size()), CCodeTextBuffer::kUndoLimit);
        STextPos cursor;
        // The 900 steps typed after saving are still in the history. The saved position has to
        // have moved down by the number of dropped records, or this state would not be recognised.
        for (int step = 0; step < 900; ++step)
            buffer.Undo(&cursor);
        EXPECT_EQ(AllText(buffer), saved);
        EXPECT_FALSE(buffer.IsModified());
    }
    // The saved state itself was dropped: undoing back to its step count does not bring it back.
    {
        CCodeTextBuffer buffer;
        buffer.LoadFromText("");
        TestView view(&buffer);
        view.Type(std::u32string(10, U' '));
        std::string saved;
        buffer.GetAllText(&saved, -1, true);
        view.Type(std::u32string(1100, U' '));
        STextPos cursor;
        while (buffer.GetUndoPosition() > 10)
            buffer.Undo(&cursor);
        // 1110 spaces were typed and 1024 records are kept, so 86 are dropped. Ten steps in, the
        // text has 86 + 10 = 96 spaces, not the ten that were saved.
        EXPECT_EQ(AllText(buffer), std::string(96, ' '));
        EXPECT_TRUE(buffer.IsModified());
        view.UndoAll();
        EXPECT_TRUE(buffer.IsModified());
    }
}

// A group opened as one step keeps every record whatever the limit and counts as one: later
// steps drop older groups, then the whole step, never a part of it.
TEST(CodeTextBuffer, OneStepGroupCountsOnceTowardTheLimit)
{
    CCodeTextBuffer buffer;
    const std::string original(3 * CCodeTextBuffer::kUndoLimit, 'a');
    buffer.LoadFromText(original);
    TestView view(&buffer);
    view.Type(U" ");
    // The second argument makes the group one step, which exempts its records from being dropped
    // one by one.
    buffer.OpenUndoGroup(false, true);
    std::string replaced = " " + original;
    for (int i = 0; i < CCodeTextBuffer::kUndoLimit; ++i) {
        // The leading 1 skips the typed space; then every third character is replaced, at 1, 4, 7
        // and so on. Each round adds two records, twice the limit in the end.
        const int ch = 1 + 3 * i;
        ASSERT_TRUE(buffer.DeleteText(&view, 0, ch, 0, ch + 1, CCodeTextBuffer::kActionReplace));
        ASSERT_TRUE(buffer.InsertText(&view, 0, ch, std::u32string_view(U"b"), nullptr, nullptr,
                                      CCodeTextBuffer::kActionReplace));
        replaced[ch] = 'b';
    }
    buffer.EndUndoGroup(&view);
    ASSERT_EQ(AllText(buffer), replaced);

    // The limit is reached with the last of these; the typed space before the step goes.
    view.cursor = {0, 0};
    // These steps and the big one are together exactly the limit, so the space typed at the
    // beginning can no longer be undone and stays in the text.
    view.Type(std::u32string(CCodeTextBuffer::kUndoLimit - 1, U' '));
    EXPECT_EQ(view.UndoAll(), CCodeTextBuffer::kUndoLimit);
    EXPECT_EQ(AllText(buffer), " " + original);
    STextPos cursor;
    while (buffer.CanRedo())
        buffer.Redo(&cursor);

    // One more step drops the whole Replace All at once.
    view.cursor = {0, 0};
    view.Type(U" ");
    EXPECT_EQ(view.UndoAll(), CCodeTextBuffer::kUndoLimit);
    EXPECT_EQ(AllText(buffer), replaced);
    // The undone steps are still there for redo, and the oldest record must again begin a group.
    ASSERT_FALSE(buffer.GetUndoRecords().empty());
    EXPECT_TRUE(buffer.GetUndoRecords().front().flags & SUndoRecord::kGroupStart);
}

TEST(CodeTextBuffer, RowFlagsAndBookmarks)
{
    CCodeTextBuffer buffer;
    buffer.LoadFromText("0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    TestView view(&buffer);
    const std::uint32_t three = 1u << 3;
    // With the last argument true only one row can hold the flag: setting it on row 9 takes it
    // from row 5, which is notified before row 9.
    buffer.SetRowFlag(5, three, true, true);
    buffer.SetRowFlag(9, three, true, true);
    EXPECT_EQ(buffer.GetRowFlags(5), 0u);
    EXPECT_EQ(buffer.FindFlaggedLine(three), 9);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"768@5", "768@5", "768@9"}));
    // Two bits at once are not accepted as such a flag: the row keeps what it had and nothing is
    // found for the pair.
    buffer.SetRowFlag(9, three | 1u, true, true);
    EXPECT_EQ(buffer.GetRowFlags(9), three);
    EXPECT_EQ(buffer.FindFlaggedLine(three | 1u), -1);
    // Clearing with row -1 works without knowing which row holds the flag.
    buffer.SetRowFlag(-1, three, false, false);
    EXPECT_EQ(buffer.FindRowWithFlags(three), -1);

    for (int row : {2, 7})
        buffer.SetRowFlag(row, CCodeTextBuffer::kPlainBookmark, true, false);
    struct Case {
        int row;
        int next;
        int prev;
    };
    // The search leaves out the row it starts from and goes around at both ends: from row 9 the
    // next is 2, and from row 0 the one before is 7.
    const Case cases[] = {{0, 2, 7}, {2, 7, 7}, {5, 7, 2}, {7, 2, 2}, {9, 2, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(buffer.FindNextBookmarkRow(c.row), c.next) << c.row;
        EXPECT_EQ(buffer.FindPrevBookmarkRow(c.row), c.prev) << c.row;
    }
    buffer.SetRowFlag(2, CCodeTextBuffer::kPlainBookmark, false, false);
    // With one bookmark left the search comes all the way around to the row it started from.
    EXPECT_EQ(buffer.FindNextBookmarkRow(7), 7);
    buffer.SetRowFlag(7, CCodeTextBuffer::kPlainBookmark, false, false);
    EXPECT_EQ(buffer.FindNextBookmarkRow(7), -1);
    EXPECT_EQ(buffer.FindPrevBookmarkRow(0), -1);
}

// Random edits of a wrapped text, each checked for rows wrapped as a fresh wrap of the new
// text gives them, and for every position of the rows before the change carried across it as
// its offset says. Then the whole history is undone
// and redone.
TEST(CodeTextBuffer, RandomEditsKeepRowsOffsetsAndHistoryConsistent)
{
    const std::u32string pieces[] = {U"a", U"bc", U" ", U"\u00E9", U"\r\n", U"word ", U"\t"};
    // The fixed seed repeats the same edits in each run, so a reported step can be reproduced.
    std::mt19937 random(19);
    // The limit itself can come out: pick(6) gives an index into the seven pieces.
    auto pick = [&random](int limit) {
        return static_cast<int>(random() % static_cast<unsigned>(limit + 1));
    };
    for (int width : {5, 7, 10000}) {
        const std::string original = "alpha beta gamma\r\n\r\ndelta epsilon zeta eta\r\nx";
        CCodeTextBuffer buffer;
        buffer.LoadFromText(original);
        buffer.SetWrapWidth(width);
        TestView view(&buffer);
        // Entry n is the text after n edits, which the undo loop at the end walks backwards.
        std::vector<std::string> texts{original};
        for (int step = 0; step < 150; ++step) {
            view.tracked.clear();
            std::vector<int> offsets;
            for (int row = 0; row < buffer.GetRowCount(); ++row) {
                for (int ch = 0; ch <= buffer.GetRowLength(row); ++ch) {
                    // Tracks both positions of a soft break, the end of one row and the start of
                    // the next, which share an offset.
                    view.tracked.push_back({ch, row});
                    offsets.push_back(buffer.PointToOffset({ch, row}));
                }
            }
            const int length = buffer.PointToOffset({0, buffer.GetRowCount()});
            const int start = pick(length);
            int changeEnd = start;
            // Two steps in three insert, so the text grows over time; an empty text has nothing to
            // delete.
            const bool insert = step % 3 != 2 || length == 0;
            if (insert) {
                std::u32string text;
                // Counts down to 0 inclusive, so one to four pieces are joined.
                for (int count = pick(3); count >= 0; --count)
                    text += pieces[pick(6)];
                const STextPos at = buffer.OffsetToPoint(start);
                ASSERT_TRUE(buffer.InsertText(nullptr, at.row, at.ch, text, nullptr, nullptr,
                                              CCodeTextBuffer::kActionPaste));
                // A CR LF is two characters but one offset, so one is taken off per CR: "word
                // \r\n" has seven characters and moves later text by six.
                changeEnd = start + static_cast<int>(text.size()) -
                            static_cast<int>(std::count(text.begin(), text.end(), U'\r'));
            } else {
                changeEnd = std::min(length, start + pick(12));
                const STextPos from = buffer.OffsetToPoint(start);
                const STextPos to = buffer.OffsetToPoint(changeEnd);
                ASSERT_TRUE(buffer.DeleteText(nullptr, from.row, from.ch, to.row, to.ch,
                                              CCodeTextBuffer::kActionDelete));
            }
            texts.push_back(AllText(buffer, 0));

            CCodeTextBuffer fresh;
            // The edited buffer re-wraps in place, while this one wraps the whole text from
            // nothing. Equal dumps show that the edit left no row cut in the old way.
            fresh.LoadFromText(texts.back());
            fresh.SetWrapWidth(width);
            ASSERT_EQ(DumpRows(buffer), DumpRows(fresh)) << width << " step " << step;

            const int changed = changeEnd - start;
            for (size_t i = 0; i < offsets.size(); ++i) {
                // Works out by plain arithmetic where the offset should go. A deletion from 4 to 6
                // sends 5 and 6 to 4, and 9 to 7; an insertion at 4 leaves 4 alone and moves 5 on.
                int offset = offsets[i];
                if (insert && offset > start)
                    offset += changed;
                else if (!insert && offset >= changeEnd)
                    offset -= changed;
                else if (!insert && offset > start)
                    offset = start;
                STextPos expected = buffer.OffsetToPoint(offset);
                ASSERT_EQ(view.tracked[i], expected) << width << " step " << step << " #" << i;
            }
        }
        STextPos cursor;
        // Each edit was made outside a group and is a step of its own, so one undo must lead to
        // exactly the text before it.
        for (size_t step = texts.size() - 1; step > 0; --step) {
            ASSERT_TRUE(buffer.Undo(&cursor));
            ASSERT_EQ(AllText(buffer, 0), texts[step - 1]) << width << " undo " << step;
        }
        EXPECT_FALSE(buffer.IsModified());
        while (buffer.CanRedo())
            buffer.Redo(&cursor);
        EXPECT_EQ(AllText(buffer, 0), texts.back());
        buffer.SetWrapWidth(CCodeTextBuffer::kNoWrapWidth);
        // Joining the rows after all the edits, undos and redos must still give the last text.
        EXPECT_EQ(AllText(buffer, 0), texts.back());
    }
}
