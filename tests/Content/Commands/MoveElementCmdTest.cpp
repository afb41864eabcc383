/*
 * Plays out a drop in the content: the move command gets a target, the focused selection as the
 * dragged elements, and a paste command that does the inserting. A move takes the originals out, a
 * copy leaves them, and Undo or Redo treats the whole drop as one step. The last test does the
 * same in two steps, with a cut and a separate paste that share the clipboard.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Content/Commands/CutClipboardCmd.h"
#include "Content/Commands/DeleteElementContentCmd.h"
#include "Content/Commands/MoveElementCmd.h"
#include "Content/Commands/PasteClipboardContentCmd.h"
#include "ContentCommandTestSupport.h"
#include "ContentOutline.h"
#include "Shared/Desktop/Clipboard.h"

namespace {

using CContentDragCmd = CMoveElementCmd<CDeleteElementContentCmd>;

// The drop the content page builds: the dragged elements are the focused selection.
std::unique_ptr<CContentDragCmd> Drop(ContentFixture& content, const std::string& target,
                                      PasteMode mode, bool copyOnly)
{
    // The move owns the paste command, and both are given the same clipboard format, so the paste
    // reads what the drag provides.
    return std::make_unique<CContentDragCmd>(
        content[target], &content.info, kDragDropClipboardFormat, kContentFocusGroup,
        std::make_unique<CPasteClipboardContentCmd>(content.content, &content.info, mode,
                                                    kDragDropClipboardFormat),
        copyOnly);
}

TEST(MoveElementCmdTest, DropsMoveOrCopyAndUndoRestores)
{
    struct Case {
        const char* name;
        const char* dragged;
        const char* target;
        PasteMode mode;
        bool copyOnly;
        const char* after;  // or null: refused, nothing changes
        const char* selected;
    };
    // Dragged elements land in document order, so "c b" arrives as b, c. A move keeps the ids, but
    // a copy meets its originals and gets the lowest free number: b becomes b1. Copying a into a1
    // finds a1 taken, so the copy is a2 and its child a3. A move is refused when the target is a
    // dragged element or lies inside one, since the target would leave with it.
    const Case cases[] = {
        {"copy into the target", "c b", "s", kPasteInto, true, "a(a1) b c s(x b1 c1)", "b1 c1"},
        {"move before a sibling", "c b", "a", kPasteBefore, false, "b c a(a1) s(x)", "b c"},
        {"move after the last child", "a", "x", kPasteAfter, false, "b c s(x a(a1))", "a"},
        {"move into the target", "b c", "s", kPasteInto, false, "a(a1) s(x b c)", "b c"},
        {"move onto a dragged element", "b c", "c", kPasteBefore, false, nullptr, ""},
        {"move into a dragged element's child", "a b", "a1", kPasteInto, false, nullptr, ""},
        {"copy into its own child", "a", "a1", kPasteInto, true, "a(a1(a2(a3))) b c s(x)",
         "a2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentFixture content(FromOutline("a(a1) b c s(x)"));
        content.Select(c.dragged);
        const std::string before = Outline(content.content);
        const bool ran = content.Run(Drop(content, c.target, c.mode, c.copyOnly));
        ASSERT_EQ(ran, c.after != nullptr);
        if (!ran) {
            // A refused drop must change neither the content nor the selection.
            EXPECT_EQ(Outline(content.content), before);
            EXPECT_EQ(content.SelectedIds(), c.dragged);
            continue;
        }
        EXPECT_EQ(Outline(content.content), c.after);
        EXPECT_EQ(content.SelectedIds(), c.selected);
        // The second round undoes a state made by Redo instead of the first run.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(content.stack.Undo());
            EXPECT_EQ(Outline(content.content), before);
            EXPECT_EQ(content.SelectedIds(), c.dragged);
            ASSERT_TRUE(content.stack.Redo());
            EXPECT_EQ(Outline(content.content), c.after);
            EXPECT_EQ(content.SelectedIds(), c.selected);
        }
    }
}

TEST(MoveElementCmdTest, MovedElementsAreTheSameWrappers)
{
    ContentFixture content(FromOutline("a b s"));
    const CVeskElementPtr a = content["a"];
    content.Select("a");
    ASSERT_TRUE(content.Run(Drop(content, "s", kPasteInto, false)));
    // The paste inserts a copy made from the clipboard; Undo brings back the wrapper that was
    // dragged, with its numeric id.
    EXPECT_NE(content["a"].Get(), a.Get());
    // Read while the wrapper is out of the tree; the number must still be the same once Undo has
    // put it back.
    const int id = a->GetId();
    ASSERT_TRUE(content.stack.Undo());
    EXPECT_EQ(content["a"].Get(), a.Get());
    EXPECT_EQ(a->GetId(), id);
}

TEST(MoveElementCmdTest, CutUndoThenPasteGivesUniqueCopies)
{
    ContentFixture content(FromOutline("a(a1) b"));
    content.Select("a");
    ASSERT_TRUE(content.Run(std::make_unique<CCutClipboardCmd<CDeleteElementContentCmd>>(
        kContentElementClipboardFormat, &content.info, kContentFocusGroup, true, true)));
    EXPECT_EQ(Outline(content.content), "b");
    // Undo brings a and a1 back but the cut text stays on the clipboard, so the paste below meets
    // both ids again and has to rename: a becomes a2 because a1 is taken, and a1 becomes a3.
    ASSERT_TRUE(content.stack.Undo());
    EXPECT_EQ(Outline(content.content), "a(a1) b");
    content.Select("b");
    ASSERT_TRUE(content.Run(std::make_unique<CPasteClipboardContentCmd>(
        content.content, &content.info, kPasteAfter, kContentElementClipboardFormat)));
    EXPECT_EQ(Outline(content.content), "a(a1) b a2(a3)");
    EXPECT_EQ(content.SelectedIds(), "a2");
}

}  // namespace
