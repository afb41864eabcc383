/*
 * Runs the cut command, a clipboard copy joined with the content delete command, on a fixture's
 * undo stack and compares content XML, selected ids and clipboard text along the way. The
 * clipboard is written when the command first runs; Undo then puts elements and selection back and
 * Redo deletes again, both leaving the clipboard as they find it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Content/Commands/CutClipboardCmd.h"
#include "Content/Commands/DeleteElementContentCmd.h"
#include "ContentCommandTestSupport.h"
#include "Shared/Desktop/Clipboard.h"

namespace {

using CContentCutCmd = CCutClipboardCmd<CDeleteElementContentCmd>;

std::string ClipboardText(const char* format)
{
    std::string text = "(none)";
    (void)GetClipboardFormatText(format, &text);
    return text;
}

}  // namespace

TEST(CutClipboardCmd, CopiesThenDeletesAndUndoKeepsTheClipboard)
{
    ContentFixture fixture("<a id='a'><a1 id='a1'/></a><b id='b'/><c id='c'/>");
    fixture.Select("c a");
    ASSERT_TRUE(fixture.Run(std::make_unique<CContentCutCmd>(
        kContentElementClipboardFormat, &fixture.info, kContentFocusGroup, true, true)));
    EXPECT_EQ(fixture.Xml(), "<b id=\"b\"/>");
    EXPECT_EQ(fixture.SelectedIds(), "");
    const std::string copied = ClipboardText(kContentElementClipboardFormat);
    // The elements were selected as c, a, yet the text must hold a before c, which is document
    // order. a1 comes along inside a.
    EXPECT_NE(copied.find("<a id=\"a\"><a1 id=\"a1\"/></a><c id=\"c\"/>"), std::string::npos)
        << copied;
    EXPECT_EQ(copied.find("kxid"), std::string::npos) << copied;

    ASSERT_TRUE(fixture.stack.Undo());
    EXPECT_EQ(fixture.Xml(), "<a id=\"a\"><a1 id=\"a1\"/></a><b id=\"b\"/><c id=\"c\"/>");
    EXPECT_EQ(fixture.SelectedIds(), "c a");
    EXPECT_EQ(ClipboardText(kContentElementClipboardFormat), copied);

    // Redo deletes again and leaves whatever the user copied since.
    fixture.Select("b");
    // Now that b is copied, the clipboard differs from the cut's text, so a Redo that copied again
    // would show. Redo deletes a and c although b is selected.
    ASSERT_TRUE(CopyElementsToClipboard(kContentElementClipboardFormat, fixture.tree, true, true));
    const std::string later = ClipboardText(kContentElementClipboardFormat);
    ASSERT_TRUE(fixture.stack.Redo());
    EXPECT_EQ(fixture.Xml(), "<b id=\"b\"/>");
    EXPECT_EQ(ClipboardText(kContentElementClipboardFormat), later);
}

TEST(CutClipboardCmd, NothingSelectedCannotExecute)
{
    ContentFixture fixture("<a id='a'/>");
    EXPECT_FALSE(CContentCutCmd(kContentElementClipboardFormat, &fixture.info, kContentFocusGroup,
                                true, true)
                     .CanExecute());
}
