/*
 * Runs the commands that set, add and rename attributes or set a child's value on the selected
 * elements, then changes the selection before Undo and Redo. The property set and the child list
 * are tied to the fixture's selection info, so what they act on follows the selection. A command
 * that saves the selection brings it back first and reaches its own elements again; one told not
 * to save it acts on whatever is selected at the time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Content/PropertyCommands/AddActivePropertyCmd.h"
#include "Content/PropertyCommands/RenameActivePropertyCmd.h"
#include "Content/PropertyCommands/SetActiveChildValueCmd.h"
#include "Content/PropertyCommands/SetActivePropertyValueCmd.h"
#include "ContentCommandTestSupport.h"
#include "Shared/Selection/ContentActiveProperties.h"
#include "Shared/Selection/VeskActiveChildren.h"

namespace {

// The text is written just as the fixture gives the XML back, because Undo is checked by comparing
// with it directly. d has no title and serves as the other selection.
const char* const kThree = "<a id=\"a\" title=\"one\"/><b id=\"b\" title=\"two\"/>"
                           "<c id=\"c\" title=\"three\"/><d id=\"d\"/>";

}  // namespace

// Each command acts on the selection it ran with: after the user selected something else, Undo
// and Redo first bring that selection back, then change the values.
TEST(PropertyCommands, UndoAndRedoActOnTheSelectionTheyRanWith)
{
    struct Case {
        const char* name;
        // The command is built by a function because it needs the property set and selection info
        // of the fixture made for that case.
        std::function<std::unique_ptr<CVeskCommand>(CVeskActiveProperties*, CVeskSelectionInfo*)>
            make;
        const char* xmlAfter;
    };
    const Case cases[] = {
        {"set a value",
         [](CVeskActiveProperties* set, CVeskSelectionInfo* info) {
             // The last argument makes the command save the selection and restore it on Undo and
             // Redo.
             return std::make_unique<CSetActivePropertyValueCmd>(set, info, "title", "new", true);
         },
         "<a id=\"a\" title=\"new\"/><b id=\"b\" title=\"new\"/><c id=\"c\" title=\"new\"/>"
         "<d id=\"d\"/>"},
        {"add an attribute",
         [](CVeskActiveProperties* set, CVeskSelectionInfo* info) {
             return std::make_unique<CAddActivePropertyCmd>(set, info, "lang", "en",
                                                            kContentFocusGroup);
         },
         "<a id=\"a\" title=\"one\" lang=\"en\"/><b id=\"b\" title=\"two\" lang=\"en\"/>"
         "<c id=\"c\" title=\"three\" lang=\"en\"/><d id=\"d\"/>"},
        {"rename an attribute",
         [](CVeskActiveProperties* set, CVeskSelectionInfo* info) {
             return std::make_unique<CRenameActivePropertyCmd>(set, info, "title", "caption");
         },
         "<a id=\"a\" caption=\"one\"/><b id=\"b\" caption=\"two\"/><c id=\"c\" caption=\"three\"/>"
         "<d id=\"d\"/>"},
    };
    for (const Case& c : cases) {
        ContentFixture fixture(kThree);
        CContentActiveProperties set;
        set.SetSelectionInfo(&fixture.info);
        fixture.Select("a b c");
        ASSERT_TRUE(fixture.Run(c.make(&set, &fixture.info))) << c.name;
        EXPECT_EQ(fixture.Xml(), c.xmlAfter) << c.name;
        // Without the saved selection, Undo would now work on d and leave a, b and c changed.
        fixture.Select("d");
        ASSERT_TRUE(fixture.stack.Undo());
        EXPECT_EQ(fixture.Xml(), kThree) << c.name;
        EXPECT_EQ(fixture.SelectedIds(), "a b c") << c.name;
        fixture.Select("d");
        ASSERT_TRUE(fixture.stack.Redo());
        EXPECT_EQ(fixture.Xml(), c.xmlAfter) << c.name;
        EXPECT_EQ(fixture.SelectedIds(), "a b c") << c.name;
    }
}

// Inside a compound command the selection is the compound's business.
TEST(PropertyCommands, AValueSetWithoutSavingTheSelectionLeavesItAlone)
{
    ContentFixture fixture(kThree);
    CContentActiveProperties set;
    set.SetSelectionInfo(&fixture.info);
    fixture.Select("a b");
    // With false the selection is not saved, so Undo below works only because a and b are still
    // selected.
    ASSERT_TRUE(fixture.Run(
        std::make_unique<CSetActivePropertyValueCmd>(&set, &fixture.info, "title", "x", false)));
    ASSERT_TRUE(fixture.stack.Undo());
    EXPECT_EQ(fixture.Xml(), kThree);
    fixture.Select("c");
    // Redo acts on the present selection: c gets the title "x", while a and b keep "one" and "two"
    // from the Undo.
    ASSERT_TRUE(fixture.stack.Redo());
    EXPECT_EQ(fixture.SelectedIds(), "c");
    EXPECT_EQ(fixture.Xml(), "<a id=\"a\" title=\"one\"/><b id=\"b\" title=\"two\"/>"
                             "<c id=\"c\" title=\"x\"/><d id=\"d\"/>");
}

TEST(PropertyCommands, AddingNeedsASelectedElement)
{
    ContentFixture fixture(kThree);
    CContentActiveProperties set;
    set.SetSelectionInfo(&fixture.info);
    EXPECT_FALSE(CAddActivePropertyCmd(&set, &fixture.info, "lang", "en", kContentFocusGroup)
                     .CanExecute());
    fixture.Select("a");
    // a is selected, but in the content focus group; asking for group 2 finds no element to add
    // to.
    EXPECT_FALSE(CAddActivePropertyCmd(&set, &fixture.info, "lang", "en", 2).CanExecute());
    EXPECT_TRUE(CAddActivePropertyCmd(&set, &fixture.info, "lang", "en", kContentFocusGroup)
                    .CanExecute());
    // A missing property set is not an error when building the command; it just cannot execute.
    EXPECT_FALSE(CRenameActivePropertyCmd(nullptr, &fixture.info, "a", "b").CanExecute());
}

TEST(PropertyCommands, AChildValueComesBack)
{
    ContentFixture fixture("<item id=\"item\"><t>old</t><u>keep</u></item>");
    CVeskActiveChildren children(kContentFocusGroup);
    // The child list needs both the selection info, to know the selected element, and the content
    // it belongs to.
    children.Attach(&fixture.info, fixture.content);
    fixture.Select("item");
    std::vector<std::string> keys;
    children.GetChildKeys(&keys);
    // One key for each child of item, t and u. keys[0] stands for t, so u must keep its value
    // throughout.
    ASSERT_EQ(keys.size(), 2u);
    ASSERT_TRUE(fixture.Run(
        std::make_unique<CSetActiveChildValueCmd>(&children, &fixture.info, keys[0], "new")));
    EXPECT_EQ(fixture.Xml(), "<item id=\"item\"><t>new</t><u>keep</u></item>");
    // With the selection emptied, Undo and Redo must still find item and its child t by what the
    // command kept.
    fixture.tree->Clear();
    ASSERT_TRUE(fixture.stack.Undo());
    EXPECT_EQ(fixture.Xml(), "<item id=\"item\"><t>old</t><u>keep</u></item>");
    ASSERT_TRUE(fixture.stack.Redo());
    EXPECT_EQ(fixture.Xml(), "<item id=\"item\"><t>new</t><u>keep</u></item>");
}
