/*
 * Deletes selected elements of a small tree through the undo stack and checks the content, the
 * selection left behind and the identity of the restored wrappers. The command is given no
 * selection of its own, so it works on the focused one in the fixture's selection info. Undo must
 * bring back the same wrapper objects with their numeric ids, not equal copies.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Content/Commands/DeleteElementContentCmd.h"
#include "ContentCommandTestSupport.h"
#include "Shared/Base/VeskException.h"

namespace {

const char* const kTree = "<a id='a'><a1 id='a1'/></a><b id='b'/>"
                          "<c id='c'><c1 id='c1'/><c2 id='c2'/><c3 id='c3'/></c>";

std::unique_ptr<CVeskCommand> DeleteFocused(ContentFixture& fixture)
{
    return std::make_unique<CDeleteElementContentCmd>(&fixture.info, SelectionPtr(),
                                                      kContentFocusGroup);
}

}  // namespace

TEST(DeleteElementContentCmd, DeletesSelectsUndoesAndRedoes)
{
    struct Case {
        const char* name;
        const char* selected;
        const char* xmlAfter;
        const char* selectedAfter;
    };
    // One deleted element hands the selection to a neighbour: its next sibling (c2 gives c3), else
    // the previous one (c, the last, gives b), else the parent (a1 gives a). Deleting several
    // separate elements leaves nothing selected. In "c2 c" the child goes with its parent, so that
    // counts as one deletion and b is selected.
    const Case cases[] = {
        {"middle child", "c2", "<a id=\"a\"><a1 id=\"a1\"/></a><b id=\"b\"/>"
                               "<c id=\"c\"><c1 id=\"c1\"/><c3 id=\"c3\"/></c>", "c3"},
        {"three siblings", "c3 c1 c2", "<a id=\"a\"><a1 id=\"a1\"/></a><b id=\"b\"/><c id=\"c\"/>", ""},
        {"only child of a top-level element", "a1",
         "<a id=\"a\"/><b id=\"b\"/><c id=\"c\"><c1 id=\"c1\"/><c2 id=\"c2\"/><c3 id=\"c3\"/></c>",
         "a"},
        {"with a selected descendant", "c2 c",
         "<a id=\"a\"><a1 id=\"a1\"/></a><b id=\"b\"/>", "b"},
        {"two places", "a1 c3",
         "<a id=\"a\"/><b id=\"b\"/><c id=\"c\"><c1 id=\"c1\"/><c2 id=\"c2\"/></c>", ""},
    };
    for (const Case& c : cases) {
        ContentFixture fixture(kTree);
        const std::string before = fixture.Xml();
        fixture.Select(c.selected);
        ASSERT_TRUE(fixture.Run(DeleteFocused(fixture))) << c.name;
        EXPECT_EQ(fixture.Xml(), c.xmlAfter) << c.name;
        EXPECT_EQ(fixture.SelectedIds(), c.selectedAfter) << c.name;
        ASSERT_TRUE(fixture.stack.Undo());
        EXPECT_EQ(fixture.Xml(), before) << c.name;
        // The selection returns in the order it was made, "c3 c1 c2" for instance, not in document
        // order.
        EXPECT_EQ(fixture.SelectedIds(), c.selected) << c.name;
        ASSERT_TRUE(fixture.stack.Redo());
        EXPECT_EQ(fixture.Xml(), c.xmlAfter) << c.name;
        EXPECT_EQ(fixture.SelectedIds(), c.selectedAfter) << c.name;
    }
}

TEST(DeleteElementContentCmd, UndoPutsBackTheVeryWrappersWithTheirIds)
{
    ContentFixture fixture(kTree);
    const CVeskElementPtr c = fixture["c"];
    const CVeskElementPtr children[] = {fixture["c1"], fixture["c2"], fixture["c3"]};
    // Noted before the delete, so that the comparison after Undo shows the numbers were kept and
    // not handed out anew.
    const int ids[] = {children[0]->GetId(), children[1]->GetId(), children[2]->GetId()};
    const CVeskElementPtr grandChild = fixture["a1"];
    const int grandChildId = grandChild->GetId();
    // The children of c are selected out of order, yet Undo must put them back as c1, c2, c3. a1
    // lies inside a, which is selected too.
    fixture.Select("c2 c1 c3 a a1");
    ASSERT_TRUE(fixture.Run(DeleteFocused(fixture)));
    EXPECT_EQ(c->GetChildCount(), 0);
    EXPECT_EQ(children[0]->GetParent().Get(), nullptr);
    ASSERT_TRUE(fixture.stack.Undo());
    std::vector<CVeskElementPtr> back;
    c->GetChildren(&back);
    ASSERT_EQ(back.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].Get(), children[i].Get()) << i;
        EXPECT_EQ(back[i]->GetId(), ids[i]) << i;
    }
    // The element with a selected descendant was recorded once and came back whole.
    EXPECT_EQ(fixture["a"]->GetChildById(grandChildId).Get(), grandChild.Get());
    EXPECT_EQ(fixture.content->FindElementById(grandChildId).Get(), grandChild.Get());
}

TEST(DeleteElementContentCmd, RefusesAnEmptySelection)
{
    ContentFixture fixture(kTree);
    CDeleteElementContentCmd command(&fixture.info, SelectionPtr(), kContentFocusGroup);
    EXPECT_FALSE(command.CanExecute());
    // Execute does not rely on the caller having asked CanExecute: with nothing to delete it
    // throws.
    EXPECT_THROW(command.Execute(), CVeskException);
    EXPECT_THROW(CDeleteElementContentCmd(nullptr, SelectionPtr(), kContentFocusGroup),
                 CVeskException);
    CVeskSelectionInfo unfocused;
    EXPECT_FALSE(CDeleteElementContentCmd(&unfocused, SelectionPtr(), 2).CanExecute());
}
