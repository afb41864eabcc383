/*
 * Runs the command that adds one element to the content, through the fixture's undo stack, and
 * compares the XML, the selection and the number of focus requests after execute, undo and redo. A
 * helper builds the command with a fresh id, and the tables vary the insert mode and what is
 * selected. The last two tests change the selection info itself: a focused pane with nothing
 * selected, and a source that cannot take the focus.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Content/Commands/AddElementContentCmd.h"
#include "ContentCommandTestSupport.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Model/UniqueIds.h"

namespace {

// Small but enough for the cases: a has a sibling after it, a1 is a last child, and b has no
// children.
const char* const kTree = "<a id=\"a\"><a1 id=\"a1\"/></a><b id=\"b\"/>";

// What the page does for every add: a fresh "id" over the content, parsed as one element.
std::unique_ptr<CAddElementContentCmd> NewElementCommand(ContentFixture& fixture, int mode)
{
    // The id is made unique against the content as it is now, so the command has to be built after
    // the fixture's tree. Nothing in kTree is called "element", so the cases expect that id
    // without a number.
    const std::string id = MakeUniqueElementId(fixture.content->GetXmlElement(), nullptr);
    const CXmlNode element =
        XmlParseElement(kProgramNamespaceDeclarations, "<element id=\"" + id + "\"/>");
    return std::make_unique<CAddElementContentCmd>(fixture.content, &fixture.info, fixture.tree,
                                                   element, mode);
}

}  // namespace

TEST(AddElementContentCmd, InsertsInEachModeWithUndoAndRedo)
{
    struct Case {
        const char* name;
        int mode;
        const char* selected;
        const char* xmlAfter;
    };
    // A child goes behind the existing children and a sibling directly behind the selected
    // element. Appending ignores the selection: with a1 selected, the new element still lands
    // behind b at the top level.
    const Case cases[] = {
        {"child", kInsertChild, "a",
         "<a id=\"a\"><a1 id=\"a1\"/><element id=\"element\"/></a><b id=\"b\"/>"},
        {"sibling of a middle one", kInsertSibling, "a",
         "<a id=\"a\"><a1 id=\"a1\"/></a><element id=\"element\"/><b id=\"b\"/>"},
        {"sibling of the last child", kInsertSibling, "a1",
         "<a id=\"a\"><a1 id=\"a1\"/><element id=\"element\"/></a><b id=\"b\"/>"},
        {"append with something selected", kAppendElement, "a1",
         "<a id=\"a\"><a1 id=\"a1\"/></a><b id=\"b\"/><element id=\"element\"/>"},
        {"append with nothing selected", kAppendElement, "",
         "<a id=\"a\"><a1 id=\"a1\"/></a><b id=\"b\"/><element id=\"element\"/>"},
    };
    for (const Case& c : cases) {
        ContentFixture fixture(kTree);
        fixture.Select(c.selected);
        auto command = NewElementCommand(fixture, c.mode);
        // Run moves the command onto the undo stack, which owns it from then on. The raw pointer
        // stays good because undo keeps the command for the redo.
        CAddElementContentCmd* added = command.get();
        ASSERT_TRUE(fixture.Run(std::move(command))) << c.name;
        EXPECT_EQ(fixture.Xml(), c.xmlAfter) << c.name;
        EXPECT_EQ(fixture.SelectedIds(), "element") << c.name;
        EXPECT_EQ(fixture.source.focusRequests, 1) << c.name;
        const int firstId = added->GetNewElement()->GetId();

        ASSERT_TRUE(fixture.stack.Undo());
        EXPECT_EQ(fixture.Xml(), kTree) << c.name;
        EXPECT_EQ(fixture.SelectedIds(), c.selected) << c.name;
        ASSERT_TRUE(fixture.stack.Redo());
        EXPECT_EQ(fixture.Xml(), c.xmlAfter) << c.name;
        EXPECT_EQ(fixture.SelectedIds(), "element") << c.name;
        // The count goes from 1 to 2 over an undo and a redo, so undo does not ask for the focus
        // and redo does.
        EXPECT_EQ(fixture.source.focusRequests, 2) << c.name;
        // This is the element's numeric id, not its "id" attribute, which is the same both times.
        // Redo yields an element with a new number, so callers must ask GetNewElement again and
        // not keep the old id.
        EXPECT_NE(added->GetNewElement()->GetId(), firstId) << c.name;
    }
}

TEST(AddElementContentCmd, ChildAndSiblingNeedExactlyOneSelected)
{
    struct Case {
        int mode;
        const char* selected;
        bool expected;
    };
    // Appending works with nothing and with two selected, as it needs no place to insert at.
    const Case cases[] = {
        {kInsertChild, "", false},        {kInsertChild, "a b", false},
        {kInsertSibling, "", false},      {kInsertSibling, "a b", false},
        {kInsertChild, "b", true},        {kInsertSibling, "b", true},
        {kAppendElement, "", true},       {kAppendElement, "a b", true},
    };
    for (const Case& c : cases) {
        ContentFixture fixture(kTree);
        fixture.Select(c.selected);
        EXPECT_EQ(NewElementCommand(fixture, c.mode)->CanExecute(), c.expected)
            << "mode " << c.mode << ", selected '" << c.selected << "'";
    }
}

// The element tree stands behind a pane whose selection is empty: the add looks along the
// linked selections for the element to insert at.
TEST(AddElementContentCmd, FollowsTheLinkedSelectionWhileTheFocusedOneIsEmpty)
{
    ContentFixture fixture(kTree);
    FakeTreeSource front;
    SelectionPtr frontSelection(new CVeskSelection());
    // The third argument links the empty front selection to the tree's selection, and that link is
    // what the command follows to find b.
    fixture.info.AddSelection(&front, frontSelection, fixture.tree);
    fixture.info.GetFocus().AddSource(&front, kContentFocusGroup);
    ElementIdRecord focused(kSourceFocusGained, -1);
    // This notification comes after the fixture's own, so the focus moves from the tree to the
    // front pane.
    front.Notify(&focused);
    fixture.Select("b");
    ASSERT_TRUE(fixture.Run(NewElementCommand(fixture, kInsertChild)));
    EXPECT_EQ(fixture.Xml(), "<a id=\"a\"><a1 id=\"a1\"/></a><b id=\"b\"><element id=\"element\"/></b>");
    // The focus is requested from the tree, whose selection supplied the place, although the front
    // pane had it.
    EXPECT_EQ(fixture.source.focusRequests, 1);
}

TEST(AddElementContentCmd, ASourceThatCannotTakeTheFocusFails)
{
    ContentFixture fixture(kTree);
    // A bare CSubject, unlike FakeTreeSource, is no CFocusTarget. Append mode accepts the empty
    // selection, so the failure can only come from the source.
    CSubject plain;
    SelectionPtr selection(new CVeskSelection());
    fixture.info.AddSelection(&plain, selection, SelectionPtr());
    CAddElementContentCmd command(fixture.content, &fixture.info, selection,
                                  XmlParseElement("", "<element/>"), kAppendElement);
    EXPECT_FALSE(command.TryExecute());
    EXPECT_NE(GetErrorText().find("An internal error has occurred."), std::string::npos);
}
