/*
 * Moves the selected elements one step up, down, left or right within the content and checks the
 * outline, the selection and the wrappers through Undo and Redo. Left takes elements out of their
 * parent and right puts them into their previous sibling. The command relocates the existing
 * wrappers instead of inserting copies, so numeric ids and selection survive. It also holds on to
 * the wrappers it needs for Undo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentOutline.h"
#include "Content/Commands/MoveElementContentCmd.h"
#include "ContentCommandTestSupport.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

TEST(MoveElementContentCmdTest, OneStepMoves)
{
    struct Case {
        const char* name;
        const char* before;
        const char* selected;
        MoveDirection direction;
        bool canExecute;
        const char* after;  // Undo gives back `before` and the selection
    };
    // Selected siblings keep their order and do not pass each other. In p(a b c) with a and b
    // moving up, a is stuck at the top and b stays behind it, so the command runs but changes
    // nothing. Moving b and c right in p(b c) leaves b, which has no previous sibling, and puts c
    // into b. Moving left places elements right after their old parent, so p(a b c) q becomes p(a)
    // b c q.
    const Case cases[] = {
        {"up past the one above", "p(a b c)", "b c", kMoveUp, true, "p(b c a)"},
        {"the first two up: nothing passes the stuck one", "p(a b c)", "a b", kMoveUp, true,
         "p(a b c)"},
        {"the last two down", "p(a b c)", "b c", kMoveDown, true, "p(a b c)"},
        {"down past the one below", "p(a b c d)", "b a", kMoveDown, true, "p(c a b d)"},
        {"left out of the parent", "p(a b c) q", "c b", kMoveLeft, true, "p(a) b c q"},
        {"right into the previous sibling", "p(a(x) b c)", "b c", kMoveRight, true,
         "p(a(x b c))"},
        {"right with the first child", "p(b c)", "b c", kMoveRight, true, "p(b(c))"},
        {"a selected descendant moves with its root", "p(a b(c))", "c b", kMoveUp, true,
         "p(b(c) a)"},
        {"subtrees of different parents", "p(a b) q(c d)", "b d", kMoveUp, true,
         "p(b a) q(d c)"},
        {"left out of the content", "p q", "q", kMoveLeft, false, "p q"},
        {"the first child up", "p q", "p", kMoveUp, false, "p q"},
        {"nothing selected", "p q", "", kMoveDown, false, "p q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentFixture content(FromOutline(c.before));
        content.Select(c.selected);
        const std::string selected = content.SelectedIds();
        std::vector<CVeskElementPtr> elements;
        // The wrappers are collected before the move, to be looked up by numeric id after each
        // Undo and Redo.
        content.tree->GetElements(&elements);
        EXPECT_EQ(content.Run(std::make_unique<CMoveElementContentCmd>(
                                       &content.info, SelectionPtr(), c.direction)),
                  c.canExecute);
        // For a refused move the expected outline equals the one before, so this also shows that
        // nothing moved.
        EXPECT_EQ(Outline(content.content), c.after);
        if (!c.canExecute)
            continue;
        EXPECT_EQ(content.SelectedIds(), selected);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(content.stack.Undo());
            EXPECT_EQ(Outline(content.content), c.before);
            EXPECT_EQ(content.SelectedIds(), selected);
            ASSERT_TRUE(content.stack.Redo());
            EXPECT_EQ(Outline(content.content), c.after);
        }
        // The very wrappers, with their numeric ids, stay in the tree throughout.
        for (const CVeskElementPtr& element : elements)
            EXPECT_EQ(content.content->FindElementById(element->GetId()).Get(), element.Get());
    }
}

TEST(MoveElementContentCmdTest, TheSelectionIsTakenWhenTheCommandIsBuilt)
{
    ContentFixture content(FromOutline("a b c"));
    content.Select("c");
    CMoveElementContentCmd move(&content.info, SelectionPtr(), kMoveUp);
    // c could move up past b, so the refusal below comes from emptying the selection after the
    // command was built.
    content.tree->Clear();
    EXPECT_FALSE(move.CanExecute());
    CMoveElementContentCmd given(nullptr, content.tree, kMoveUp);
    // The second command was built while its selection was empty. It becomes executable once b is
    // selected, because CanExecute looks at what the selection holds at that moment.
    content.Select("b");
    EXPECT_TRUE(given.CanExecute());
    // With neither a selection info nor a selection there is nothing to take elements from, and
    // the constructor throws.
    EXPECT_THROW(CMoveElementContentCmd(nullptr, SelectionPtr(), kMoveUp), CVeskException);
}

TEST(MoveElementContentCmdTest, UndoAfterTheParentsWereLetGo)
{
    ContentFixture content(FromOutline("p(a b)"));
    content.Select("b");
    ASSERT_TRUE(content.Run(std::make_unique<CMoveElementContentCmd>(
                                     &content.info, SelectionPtr(), kMoveRight)));
    EXPECT_EQ(Outline(content.content), "p(a(b))");
    // Another change wraps the content afresh: the tree lets go of the old wrappers of p and
    // a, which only the move still holds.
    content.tree->Clear();
    content.content->SetXmlElement(XmlParseElement(
        kProgramNamespaceDeclarations, "<kx:content>" + FromOutline("p(a b)") + "</kx:content>"));
    ASSERT_TRUE(content.stack.Undo());
    // The new content already reads p(a b), so this shows that Undo, working on the old wrappers,
    // does not disturb the tree that replaced them.
    EXPECT_EQ(Outline(content.content), "p(a b)");
}

}  // namespace
