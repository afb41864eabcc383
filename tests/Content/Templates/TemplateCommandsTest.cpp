/*
 * Checks two undoable edits of a content template list: storing the selected elements as a new
 * template, and removing a template by its position. Each table case starts from a fresh list and
 * compares the whole list as text after the run, after an undo and after a redo. The first command
 * runs through a fixture that also holds the tree and the undo stack; the second is executed
 * directly and then handed to a stack of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Content/Templates/AddContentTemplateCmd.h"
#include "Content/Commands/ContentCommandTestSupport.h"
#include "Content/Templates/DeleteContentTemplateCmd.h"
#include "Content/Templates/ContentTemplates.h"

namespace {

// "title=content | title=content", in list order.
std::string Dump(CContentTemplates& templates)
{
    std::string text;
    for (int i = 0; i < templates.GetCount(); ++i)
        text += (i == 0 ? "" : " | ") + templates.GetAt(i)->title + "=" +
                templates.GetAt(i)->content;
    return text;
}

// Two roots, with b nested in a between two texts, let one tree show nesting, mixed text and
// document order.
const char* const kTree =
    "<a id=\"a\" kind=\"news\">Alpha<b id=\"b\" kind=\"x\">Beta</b>tail</a>"
    "<c id=\"c\"><d id=\"d\"/></c>";

} // namespace

TEST(AddContentTemplateCmd, CopiesTheSelectedSubtreesOnceWithOrWithoutValues)
{
    struct Case {
        const char* name;
        // Ids separated by blanks. Their order does not shape the copy: "d a" yields a before d.
        const char* selected;
        bool copyValues;
        const char* content;
    };
    const Case cases[] = {
        {"values kept, no program attributes", "b", true, "<b id=\"b\" kind=\"x\">Beta</b>"},
        {"an element inside another selected one is copied once", "a b", true,
         "<a id=\"a\" kind=\"news\">Alpha<b id=\"b\" kind=\"x\">Beta</b>tail</a>"},
        {"values emptied, names kept", "b", false, "<b id=\"\" kind=\"\"></b>"},
        {"texts merged and emptied at every level", "a", false,
         "<a id=\"\" kind=\"\"><b id=\"\" kind=\"\"></b></a>"},
        {"two roots in document order", "d a", true,
         "<a id=\"a\" kind=\"news\">Alpha<b id=\"b\" kind=\"x\">Beta</b>tail</a><d id=\"d\"/>"},
    };
    for (const Case& c : cases) {
        ContentFixture fixture(kTree);
        fixture.Select(c.selected);
        CContentTemplates templates;
        // A template already in the list shows that the new one goes to the end and that undo
        // takes away only the new one.
        templates.Add({"Old", "<old/>"});
        ASSERT_TRUE(fixture.Run(std::make_unique<CAddContentTemplateCmd>(
            &templates, fixture.tree, "New", c.copyValues)))
            << c.name;
        EXPECT_EQ(Dump(templates), std::string("Old=<old/> | New=") + c.content) << c.name;
        // Emptying the values must happen in the copy alone, so the document reads the same as
        // before.
        EXPECT_EQ(fixture.Xml(), kTree) << c.name;

        ASSERT_TRUE(fixture.stack.Undo()) << c.name;
        EXPECT_EQ(Dump(templates), "Old=<old/>") << c.name;
        ASSERT_TRUE(fixture.stack.Redo()) << c.name;
        EXPECT_EQ(Dump(templates), std::string("Old=<old/> | New=") + c.content) << c.name;
    }
}

TEST(AddContentTemplateCmd, NeedsAListAndASelectedElement)
{
    ContentFixture fixture(kTree);
    CContentTemplates templates;
    EXPECT_FALSE(fixture.Run(
        std::make_unique<CAddContentTemplateCmd>(&templates, fixture.tree, "New", true)));
    fixture.Select("a");
    EXPECT_FALSE(fixture.Run(
        std::make_unique<CAddContentTemplateCmd>(nullptr, fixture.tree, "New", true)));
    EXPECT_EQ(templates.GetCount(), 0);
    // A refused command leaves no undo step behind.
    EXPECT_FALSE(fixture.stack.CanUndo());
}

TEST(DeleteContentTemplateCmd, RemovesAndPutsBackAtTheSamePlace)
{
    struct Case {
        const char* list;  // titles, each one letter
        int index;
        const char* after;
    };
    const Case cases[] = {
        {"ABC", 1, "A= | C="},
        {"ABC", 2, "A= | B="},
        {"A", 0, ""},
    };
    for (const Case& c : cases) {
        CContentTemplates templates;
        for (const char* title = c.list; *title != '\0'; ++title)
            templates.Add({std::string(1, *title), ""});
        const std::string before = Dump(templates);
        CUndoStack stack;
        // The stack takes over the command through std::move, so it is tested and run while this
        // pointer still owns it.
        auto command = std::make_unique<CDeleteContentTemplateCmd>(&templates, c.index);
        ASSERT_TRUE(command->CanExecute()) << c.list;
        ASSERT_TRUE(command->TryExecute()) << c.list;
        ASSERT_TRUE(stack.Add(std::move(command)));
        EXPECT_EQ(Dump(templates), c.after) << c.list;
        ASSERT_TRUE(stack.Undo());
        EXPECT_EQ(Dump(templates), before) << c.list;
        ASSERT_TRUE(stack.Redo());
        EXPECT_EQ(Dump(templates), c.after) << c.list;
    }
    CContentTemplates one;
    one.Add({"A", ""});
    // A list of one has 0 as its only index; -1 and 1 lie just outside it.
    for (const int index : {-1, 1})
        EXPECT_FALSE(CDeleteContentTemplateCmd(&one, index).CanExecute()) << index;
    EXPECT_FALSE(CDeleteContentTemplateCmd(nullptr, 0).CanExecute());
}
