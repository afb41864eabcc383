/*
 * Runs two commands that replace content with parsed XML and checks the resulting text, the
 * selection, the wrapper identity and the element ids through undo and redo. Every test starts
 * from a fresh ContentFixture built on kTree, so no state passes between tests or cases. Commands
 * expected to succeed go through fixture.Run and are then stepped with fixture.stack, while those
 * expected to refuse are asked directly. Equal XML alone is not enough after undo: the same
 * wrapper objects must be back in the tree, because other commands may still hold them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Content/Commands/DeleteElementContentCmd.h"
#include "Content/PropertyCommands/SetActivePropertyValueCmd.h"
#include "Content/PropertyCommands/SetDocumentSourceCmd.h"
#include "Content/PropertyCommands/SetElementSourceCommand.h"
#include "ContentCommandTestSupport.h"
#include "Shared/Selection/ContentActiveProperties.h"

namespace {

// Must be spelled exactly as fixture.Xml() writes it, with double quotes and empty elements closed
// in place, because the tests compare the two strings for equality.
const char* const kTree = "<a id=\"a\" title=\"old\"><a1 id=\"a1\"/></a><b id=\"b\"/><c id=\"c\"/>";

std::unique_ptr<CSetDocumentSourceCmd> SourceCommand(ContentFixture& fixture,
                                                     const std::string& body)
{
    // The fixture's own root has no id, so the id given here shows whether the edit also replaced
    // the attributes of the root.
    return std::make_unique<CSetDocumentSourceCmd>(
        &fixture.info, fixture.tree, fixture.content,
        "<kx:content id=\"content\">" + body + "</kx:content>");
}

}  // namespace

TEST(SetDocumentSourceCmd, MakesIdsUniqueAndUndoBringsBackTheOldContent)
{
    ContentFixture fixture(kTree);
    fixture.Select("b");
    // Kept from before the edit, so that after undo the test can tell the original wrapper from a
    // new one with the same XML.
    const CVeskElementPtr b = fixture["b"];
    const int bId = b->GetId();
    ASSERT_TRUE(fixture.Run(SourceCommand(fixture, "<n id=\"x\"><m id=\"x\"/></n><k id=\"x\"/>")));
    // Three elements ask for the id x. In document order n keeps it, the nested m becomes x1 and
    // the later sibling k becomes x2.
    EXPECT_EQ(fixture.Xml(), "<n id=\"x\"><m id=\"x1\"/></n><k id=\"x2\"/>");
    EXPECT_EQ(fixture.content->GetProperty("id"), "content");
    EXPECT_EQ(fixture.SelectedIds(), "");
    const CVeskElementPtr n = fixture["x"];

    ASSERT_TRUE(fixture.stack.Undo());
    EXPECT_EQ(fixture.Xml(), kTree);
    EXPECT_EQ(fixture.content->GetProperty("id"), "");
    EXPECT_EQ(fixture.SelectedIds(), "b");
    EXPECT_EQ(fixture["b"].Get(), b.Get());
    EXPECT_EQ(b->GetId(), bId);

    ASSERT_TRUE(fixture.stack.Redo());
    EXPECT_EQ(fixture.Xml(), "<n id=\"x\"><m id=\"x1\"/></n><k id=\"x2\"/>");
    // Redo must put back the wrapper of the first run; parsing the text again would give equal XML
    // but a different object.
    EXPECT_EQ(fixture["x"].Get(), n.Get());
    EXPECT_EQ(fixture.SelectedIds(), "");
}

// Older commands on the undo stack hold the wrappers of the content before the source edit;
// once the edit is undone they must find them in the document.
TEST(SetDocumentSourceCmd, OlderCommandsStillUndoAfterTheSourceEditWasUndone)
{
    // Each factory makes its own selection before it constructs its command. The set parameter
    // serves only the attribute change.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CVeskCommand>(ContentFixture&, CVeskActiveProperties*)>
            make;
    };
    const Case cases[] = {
        {"attribute change",
         [](ContentFixture& fixture, CVeskActiveProperties* set) {
             fixture.Select("a");
             return std::make_unique<CSetActivePropertyValueCmd>(set, &fixture.info, "title",
                                                                 "new", true);
         }},
        {"delete",
         [](ContentFixture& fixture, CVeskActiveProperties*) {
             // One nested and one top-level element, so undo has to restore children under two
             // different parents.
             fixture.Select("a1 c");
             return std::make_unique<CDeleteElementContentCmd>(&fixture.info, SelectionPtr(),
                                                               kContentFocusGroup);
         }},
    };
    for (const Case& c : cases) {
        ContentFixture fixture(kTree);
        CContentActiveProperties set;
        set.SetSelectionInfo(&fixture.info);
        ASSERT_TRUE(fixture.Run(c.make(fixture, &set))) << c.name;
        const std::string changed = fixture.Xml();
        // Without a real change here, the later comparisons with the changed text would prove
        // nothing.
        ASSERT_NE(changed, kTree) << c.name;
        ASSERT_TRUE(fixture.Run(SourceCommand(fixture, "<z id=\"z\"/>"))) << c.name;
        ASSERT_TRUE(fixture.stack.Undo());
        EXPECT_EQ(fixture.Xml(), changed) << c.name;
        // The step that matters: the older command now undoes itself on wrappers which the first
        // undo put back. The text runs from kTree to changed to z, back to changed and kTree, and
        // forward again.
        ASSERT_TRUE(fixture.stack.Undo());
        EXPECT_EQ(fixture.Xml(), kTree) << c.name;
        ASSERT_TRUE(fixture.stack.Redo());
        EXPECT_EQ(fixture.Xml(), changed) << c.name;
        ASSERT_TRUE(fixture.stack.Redo());
        EXPECT_EQ(fixture.Xml(), "<z id=\"z\"/>") << c.name;
    }
}

TEST(SetDocumentSourceCmd, TextOfTwoElementsChangesNothing)
{
    ContentFixture fixture(kTree);
    CSetDocumentSourceCmd command(&fixture.info, fixture.tree, fixture.content,
                                  "<kx:content/><kx:content/>");
    // The command still reports that it can execute; the bad text shows only when it is tried. It
    // is called directly to see both answers apart.
    EXPECT_TRUE(command.CanExecute());
    EXPECT_FALSE(command.TryExecute());
    EXPECT_EQ(fixture.Xml(), kTree);
}

TEST(SetElementSourceCommand, ReplacesTheElementAndUndoBringsBackTheSameWrapper)
{
    struct Case {
        const char* replaced;
        const char* xmlAfter;
    };
    // A middle child, a last child with no sibling after it, and an only child below another
    // element: three different places the replacement has to hit.
    const Case cases[] = {
        {"b", "<a id=\"a\" title=\"old\"><a1 id=\"a1\"/></a><n id=\"n\"><m/></n><c id=\"c\"/>"},
        {"c", "<a id=\"a\" title=\"old\"><a1 id=\"a1\"/></a><b id=\"b\"/><n id=\"n\"><m/></n>"},
        {"a1", "<a id=\"a\" title=\"old\"><n id=\"n\"><m/></n></a><b id=\"b\"/><c id=\"c\"/>"},
    };
    for (const Case& c : cases) {
        ContentFixture fixture(kTree);
        // Selects something other than the new element, so the switch to n and the return to a are
        // both visible.
        fixture.Select("a");
        const CVeskElementPtr old = fixture[c.replaced];
        const int oldId = old->GetId();
        auto command = std::make_unique<CSetElementSourceCommand>(
            &fixture.info, fixture.tree,
            XmlParseElement(kProgramNamespaceDeclarations, "<n id=\"n\"><m/></n>"), old);
        // Run takes over the command, so this plain pointer is the only way left to ask it for the
        // new element. It is used only while the fixture lives.
        CSetElementSourceCommand* replacing = command.get();
        ASSERT_TRUE(fixture.Run(std::move(command))) << c.replaced;
        EXPECT_EQ(fixture.Xml(), c.xmlAfter) << c.replaced;
        EXPECT_EQ(fixture.SelectedIds(), "n") << c.replaced;
        int newId = replacing->GetNewElement()->GetId();
        // A second round shows that undo still works after a redo. The old element keeps its id
        // throughout, while the new one gets a different id with each redo, so an id read before a
        // redo must not be used after it.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(fixture.stack.Undo());
            EXPECT_EQ(fixture.Xml(), kTree) << c.replaced;
            EXPECT_EQ(fixture.SelectedIds(), "a") << c.replaced;
            EXPECT_EQ(fixture[c.replaced].Get(), old.Get()) << c.replaced;
            EXPECT_EQ(old->GetId(), oldId) << c.replaced;
            ASSERT_TRUE(fixture.stack.Redo());
            EXPECT_EQ(fixture.Xml(), c.xmlAfter) << c.replaced;
            EXPECT_EQ(fixture.SelectedIds(), "n") << c.replaced;
            EXPECT_NE(replacing->GetNewElement()->GetId(), newId) << c.replaced;
            newId = replacing->GetNewElement()->GetId();
        }
    }
}

TEST(SetElementSourceCommand, TheContentRootCannotBeReplaced)
{
    ContentFixture fixture(kTree);
    EXPECT_FALSE(CSetElementSourceCommand(&fixture.info, fixture.tree,
                                          XmlParseElement("", "<n/>"), fixture.content)
                     .CanExecute());
}
