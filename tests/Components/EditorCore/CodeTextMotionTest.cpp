// Where the movement keys take the cursor, over a buffer alone.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/EditorCore/CodeTextMotion.h"

namespace {

// Character first, then row: the end of the first row of "ab\ncd" reads "2,0".
std::string Text(STextPos position)
{
    return std::to_string(position.ch) + "," + std::to_string(position.row);
}

struct SMotionCase {
    const char* name;
    const char* text;
    int wrapWidth; // 0: no wrap
    STextPos from;
    // Holds either a member function such as &M::CharLeft, called on the motion object, or a
    // lambda for moves that need a row step or a column as well.
    std::function<STextPos(const CCodeTextMotion&, STextPos)> move;
    const char* expected;
};

TEST(CodeTextMotion, MovesStopWhereTheRulesSay)
{
    using M = CCodeTextMotion;
    // The soft break case wraps "alpha betagamma" at 10 into "alpha " and "betagamma". Position
    // {6, 0} is the end of the first of these, so the step runs through the word on the next row
    // and ends at "9,1".
    const std::vector<SMotionCase> cases = {
        {"left at the start stays", "ab\ncd", 0, {0, 0}, &M::CharLeft, "0,0"},
        {"left at a row start goes to the row above's end", "ab\ncd", 0, {0, 1}, &M::CharLeft,
         "2,0"},
        {"right at the text's end stays", "ab\ncd", 0, {2, 1}, &M::CharRight, "2,1"},
        {"word left crosses to the row above", "ab cd\nef", 0, {0, 1}, &M::WordLeft, "3,0"},
        {"word left at the text's start stays", "ab", 0, {0, 0}, &M::WordLeft, "0,0"},
        {"word right stops at punctuation", "word, word", 0, {0, 0}, &M::WordRight, "4,0"},
        {"word right passes punctuation and blanks", "word, word", 0, {4, 0}, &M::WordRight,
         "6,0"},
        {"word right on an empty row is one step", "a\n\nb", 0, {0, 1}, &M::WordRight, "0,2"},
        {"word right at a soft break continues on the next row", "alpha betagamma", 10,
         {6, 0}, &M::WordRight, "9,1"},
        {"word right at the text's end stays", "ab", 0, {2, 0}, &M::WordRight, "2,0"},
        {"up onto a tab's columns lands before the tab", "\tx\nabcdefgh", 0, {2, 1},
         [](const M& m, STextPos p) { return m.RowAtColumn(p, -1, 2); }, "0,0"},
        {"up at the column after a tab", "\tx\nabcdefgh", 0, {4, 1},
         [](const M& m, STextPos p) { return m.RowAtColumn(p, -1, 4); }, "1,0"},
        {"down into a short row ends at its end", "abcdef\nab", 0, {5, 0},
         [](const M& m, STextPos p) { return m.RowAtColumn(p, 1, 5); }, "2,1"},
        {"down on the last row stays", "ab\ncd", 0, {1, 1},
         [](const M& m, STextPos p) { return m.RowAtColumn(p, 1, 1); }, "1,1"},
        {"a page down is clamped to the last row", "a\nbb\nccc", 0, {3, 2},
         [](const M& m, STextPos p) { return m.RowKeepingCharacter(p, -10); }, "1,0"},
        {"home on an indented row", "    x", 0, {5, 0}, &M::Home, "4,0"},
        {"home at the indent goes to the start", "    x", 0, {4, 0}, &M::Home, "0,0"},
        {"text end", "ab\ncde", 0, {0, 0}, [](const M& m, STextPos) { return m.TextEnd(); },
         "3,1"},
    };
    for (const SMotionCase& c : cases) {
        CCodeTextBuffer buffer;
        // A new buffer for each case, so no text or wrap width carries over from the one before.
        // Wrapping is set once the text is loaded.
        buffer.LoadFromText(c.text);
        if (c.wrapWidth > 0)
            buffer.SetWrapWidth(c.wrapWidth);
        // The 4 is the tab width the tab cases count with: in "\tx" the tab covers columns 0 to 3,
        // so column 2 lands before it and column 4 is the x, character 1.
        const CCodeTextMotion motion(buffer, 4);
        // Text returns a std::string, so the const char* is compared by content and not by
        // address.
        EXPECT_EQ(Text(c.move(motion, c.from)), c.expected) << c.name;
    }
}

} // namespace
