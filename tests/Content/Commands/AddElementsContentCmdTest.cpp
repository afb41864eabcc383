/*
 * Runs the command that inserts all elements of a parsed template, and checks the XML and the
 * selection after execute, undo and redo. The selection decides the parent: one selected element
 * takes the new ones as children, otherwise they go to the end of the content. The remaining tests
 * cover ids that clash or are missing and templates that are refused as a whole.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Content/Commands/AddElementsContentCmd.h"
#include "ContentCommandTestSupport.h"

namespace {

const char* const kTree = "<a id=\"a\"><a1 id=\"a1\"/></a><b id=\"b\"/>";

// What the page does with a template's text: parsed as a fragment with the program's prefixes.
std::unique_ptr<CAddElementsContentCmd> TemplateCommand(ContentFixture& fixture,
                                                        const std::string& text)
{
    return std::make_unique<CAddElementsContentCmd>(
        fixture.content, &fixture.info, fixture.tree,
        XmlParseFragment(kProgramNamespaceDeclarations, text));
}

}  // namespace

TEST(AddElementsContentCmd, InsertsSelectsAndUndoesWhereTheSelectionSays)
{
    struct Case {
        const char* name;
        const char* selected;
        const char* text;
        const char* xmlAfter;
        const char* selectedAfter;
    };
    // Blanks and line breaks between the template's elements are dropped. In the renaming case a,
    // a1 and b are taken, so the template's first b becomes b1, its a1 becomes a2, and its second
    // b becomes b2 because b1 is now in use as well.
    const Case cases[] = {
        {"three into the one selected", "a", "<x id=\"x\"/>\n<y id=\"y\"/> <z id=\"z\"/>",
         "<a id=\"a\"><a1 id=\"a1\"/><x id=\"x\"/><y id=\"y\"/><z id=\"z\"/></a><b id=\"b\"/>",
         "x y z"},
        {"two selected: at the end of the content", "a1 b", "<x id=\"x\"/>",
         "<a id=\"a\"><a1 id=\"a1\"/></a><b id=\"b\"/><x id=\"x\"/>", "x"},
        {"clashing ids renamed, also within the template", "",
         "<b id=\"b\"><c id=\"a1\"/></b><d id=\"b\"/>",
         "<a id=\"a\"><a1 id=\"a1\"/></a><b id=\"b\"/>"
         "<b id=\"b1\"><c id=\"a2\"/></b><d id=\"b2\"/>",
         "b1 b2"},
        {"empty template: nothing inserted, selection cleared", "b", "", kTree, ""},
    };
    for (const Case& c : cases) {
        ContentFixture fixture(kTree);
        fixture.Select(c.selected);
        // The empty template succeeds too and is recorded, so it can be undone to bring the
        // cleared selection back.
        ASSERT_TRUE(fixture.Run(TemplateCommand(fixture, c.text))) << c.name;
        EXPECT_EQ(fixture.Xml(), c.xmlAfter) << c.name;
        EXPECT_EQ(fixture.SelectedIds(), c.selectedAfter) << c.name;

        ASSERT_TRUE(fixture.stack.Undo()) << c.name;
        EXPECT_EQ(fixture.Xml(), kTree) << c.name;
        // Undo restores the selection in its old order, such as "a1 b".
        EXPECT_EQ(fixture.SelectedIds(), c.selected) << c.name;
        ASSERT_TRUE(fixture.stack.Redo()) << c.name;
        EXPECT_EQ(fixture.Xml(), c.xmlAfter) << c.name;
        EXPECT_EQ(fixture.SelectedIds(), c.selectedAfter) << c.name;
    }
}

TEST(AddElementsContentCmd, ContentWithGapsIsMadeUniqueAsAWhole)
{
    ContentFixture fixture("<a id=\"a\"/><a id=\"a\"/><n/>");
    ASSERT_TRUE(fixture.Run(TemplateCommand(fixture, "<a id=\"a\"/><p id=\"p\"/>")));
    // Existing elements are repaired along with the new ones: the inserted a gets a1, the
    // content's second a gets a2, and n, which had no id, is named after its tag. The first a
    // keeps its id.
    EXPECT_EQ(fixture.Xml(),
              "<a id=\"a\"/><a id=\"a2\"/><n id=\"n1\"/><a id=\"a1\"/><p id=\"p\"/>");
}

TEST(AddElementsContentCmd, TemplateHoldingMoreThanElementsChangesNothing)
{
    // A comment or text between elements is refused, unlike plain white space. The x in front of
    // it must not be inserted either.
    for (const char* text : {"<x id=\"x\"/><!-- note --><y id=\"y\"/>", "<x id=\"x\"/>words"}) {
        ContentFixture fixture(kTree);
        fixture.Select("a");
        EXPECT_FALSE(fixture.Run(TemplateCommand(fixture, text))) << text;
        EXPECT_EQ(fixture.Xml(), kTree) << text;
        EXPECT_EQ(fixture.SelectedIds(), "a") << text;
        // A refused command never reaches the stack, so there is no empty undo step.
        EXPECT_FALSE(fixture.stack.CanUndo()) << text;
    }
}
