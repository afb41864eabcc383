/*
 * Exercises the commands that add, move, delete, paste and cut layout elements and set their
 * attributes, on small layouts given as XML. A test selects pages and elements in a LayoutFixture,
 * hands it a command to run, and compares an outline of the layout with the expected text. The
 * commands work from the fixture's selections and leave their result in the same ones, so a
 * selection has to be made before a command runs. Where a test undoes or redoes, it goes through
 * the fixture's stack. Paste needs the clipboard filled first, by PutLayoutElements or by a cut.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Content/PropertyCommands/AddActivePropertyCmd.h"
#include "Content/Commands/CutClipboardCmd.h"
#include "Content/PropertyCommands/SetActivePropertyValueCmd.h"
#include "Layout/Commands/AddElementLayoutCmd.h"
#include "Layout/Commands/DeleteElementLayoutCmd.h"
#include "Layout/Commands/MoveElementLayoutCmd.h"
#include "Layout/Commands/PasteClipboardLayoutCmd.h"
#include "Layout/Commands/SetActivePropertiesValuesCmd.h"
#include "LayoutCommandTestSupport.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Desktop/Clipboard.h"
#include "Shared/LayoutModel/LayoutActiveProperties.h"
#include "Shared/LayoutModel/LayoutFunctions.h"

namespace {

// Two pages; in the first a div (no template: it takes children), a text (no container) and a
// link (a container) holding a text.
const std::string kPages =
    "<kx:page id=\"index\"><kx:head/><kx:body><div id=\"box\"><kx:text id=\"t1\"/></div>"
    "<kx:text id=\"t2\"/><a id=\"link\"><kx:text id=\"lt\"/></a></kx:body></kx:page>"
    "<kx:page id=\"news\"><kx:body/></kx:page>";
// The outline of kPages: an element stands by its id, or by its tag where it has none, as kx:head
// does, with its children in parentheses. Refused and undone commands must lead back to exactly
// this text.
const std::string kOutline = "index(kx:head kx:body(box(t1) t2 link(lt))) news(kx:body)";

// The index goes to the command unchecked, so a test can hand it one outside the template list.
// Where the element lands depends on the fixture's selection, so call Select before the command
// runs.
std::unique_ptr<CAddElementLayoutCmd> AddCommand(LayoutFixture& layout, int templateIndex)
{
    return std::make_unique<CAddElementLayoutCmd>(layout.layout, &layout.info, templateIndex,
                                                  layout.elements, &layout.templates);
}

// The format has to be the one the clipboard was filled with; PutLayoutElements and the cut test
// use the same constant.
std::unique_ptr<CPasteClipboardLayoutCmd> PasteCommand(LayoutFixture& layout, LayoutInsertMode mode)
{
    return std::make_unique<CPasteClipboardLayoutCmd>(layout.layout, &layout.info,
                                                      &layout.templates, layout.pages,
                                                      layout.elements, static_cast<int>(mode),
                                                      kLayoutElementClipboardFormat);
}

// Wraps the fragments in one root, so that several siblings, such as a page and a b, still make
// one XML document, and declares the namespaces for the kx prefix. ASSERT_TRUE returns without a
// value, so this must stay void, and a failure ends the helper but not the calling test.
void PutLayoutElements(const std::string& xml)
{
    const CXmlNode clipboard = XmlParseElement(kProgramNamespaceDeclarations,
                                               "<vesk-clipboard>" + xml + "</vesk-clipboard>");
    ASSERT_TRUE(PutXmlOnClipboard(clipboard, kLayoutElementClipboardFormat, true, false));
}

} // namespace

TEST(AddElementLayoutCmdTest, GoesWhereTheSelectionSaysSelectedAloneAndUndoRedoPlaceItTheSame)
{
    // The selected element decides the place: link is a container, so img becomes its last child,
    // while t2 holds none and gets img as its next sibling. With lt and t1 selected, neither
    // parent is used and img goes to the end of the body of index.
    const struct {
        const char* name;
        const char* pages;
        const char* elements;
        const char* after;  // empty: refused
    } cases[] = {
        {"inside a container, at its end", "index", "link",
         "index(kx:head kx:body(box(t1) t2 link(lt img))) news(kx:body)"},
        {"after an element that holds none", "index", "t2",
         "index(kx:head kx:body(box(t1) t2 img link(lt))) news(kx:body)"},
        {"inside an element without template", "index", "box",
         "index(kx:head kx:body(box(t1 img) t2 link(lt))) news(kx:body)"},
        {"one page: at the end of its body", "news", "",
         "index(kx:head kx:body(box(t1) t2 link(lt))) news(kx:body(img))"},
        {"several elements: the end of the first one's page", "index", "lt t1",
         "index(kx:head kx:body(box(t1) t2 link(lt) img)) news(kx:body)"},
        {"two pages", "index news", "", ""},
        {"nothing selected", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutFixture layout(kPages);
        layout.Select(c.pages, c.elements);
        auto command = AddCommand(layout, layout.TemplateIndex("img"));
        // Taken before the move, because the unique_ptr is empty afterwards. It can be used later
        // since the fixture keeps a command that ran for undo; the refused path does not touch it.
        CAddElementLayoutCmd* add = command.get();
        // A refusal must leave the layout as it was, and as nothing ran there is nothing to undo.
        if (*c.after == '\0') {
            EXPECT_FALSE(layout.Run(std::move(command)));
            EXPECT_EQ(layout.Outline(), kOutline);
            continue;
        }
        ASSERT_TRUE(layout.Run(std::move(command)));
        EXPECT_EQ(layout.Outline(), c.after);
        // The template's empty attributes are left out.
        EXPECT_EQ(add->GetAddedElement()->GetXmlElement().GetXml().find("src"), std::string::npos);
        ASSERT_EQ(layout.elements->GetCount(), 1);
        // Compares the objects, since the added img has no id to compare.
        EXPECT_EQ(layout.elements->Begin()->Get(), add->GetAddedElement().Get());
        EXPECT_EQ(layout.tree.focusRequests, 1);

        ASSERT_TRUE(layout.stack.Undo());
        EXPECT_EQ(layout.Outline(), kOutline);
        // Both selections come back as they were before the run, including the empty element
        // selection of the news case.
        EXPECT_EQ(LayoutFixture::Ids(layout.pages), c.pages);
        EXPECT_EQ(LayoutFixture::Ids(layout.elements), c.elements);

        ASSERT_TRUE(layout.stack.Redo());
        EXPECT_EQ(layout.Outline(), c.after);
        ASSERT_EQ(layout.elements->GetCount(), 1);
        EXPECT_EQ(layout.elements->Begin()->Get(), add->GetAddedElement().Get());
    }
}

TEST(AddElementLayoutCmdTest, AddsTheTemplatesWholeMarkupAndRefusesIndexesOutsideTheList)
{
    LayoutFixture layout(kPages);
    layout.Select("index", "t2");
    // With n templates the valid indexes are 0 to n-1, so -1 and n are the nearest ones outside.
    // CanExecute is asked without running anything, so the same layout serves the add below.
    for (int index : {-1, static_cast<int>(layout.templates.size()), 1104})
        EXPECT_FALSE(AddCommand(layout, index)->CanExecute()) << index;

    auto command = AddCommand(layout, layout.TemplateIndex("a"));
    CAddElementLayoutCmd* add = command.get();
    ASSERT_TRUE(layout.Run(std::move(command)));
    // The clone's text shows the CDATA content as well as the child element, where an outline
    // would leave the content out.
    EXPECT_EQ(WithoutNamespaceDeclarations(add->GetAddedElement()->CloneXmlElement(true).GetXml()),
              "<a><kx:text><![CDATA[Link]]></kx:text></a>");
}

TEST(MoveElementLayoutCmdTest, NothingLeavesAPageBodyAndOnlyLayoutElementsGoRight)
{
    // Left makes an element the next sibling of its parent: t1 leaves box and stands right behind
    // it. Right makes it the last child of its previous sibling, so t2 joins t1 in box. Up swaps
    // link with t2. The refused rows have no place to go: t2 would leave the body, box has no
    // previous sibling and link no next one.
    const struct {
        const char* name;
        const char* selected;
        int direction;
        const char* after;  // empty: refused
    } cases[] = {
        {"left out of the body", "t2", kMoveLeft, ""},
        {"left out of a div", "t1", kMoveLeft,
         "index(kx:head kx:body(box t1 t2 link(lt))) news(kx:body)"},
        {"right into the previous sibling", "t2", kMoveRight,
         "index(kx:head kx:body(box(t1 t2) link(lt))) news(kx:body)"},
        {"right without previous sibling", "box", kMoveRight, ""},
        {"up", "link", kMoveUp, "index(kx:head kx:body(box(t1) link(lt) t2)) news(kx:body)"},
        {"down from the end", "link", kMoveDown, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutFixture layout(kPages);
        layout.Select("index", c.selected);
        // The command gets an empty SelectionPtr, so what it moves is the element selected through
        // layout.info.
        auto command = std::make_unique<CMoveElementLayoutCmd>(&layout.info, SelectionPtr(),
                                                               c.direction);
        if (*c.after == '\0') {
            EXPECT_FALSE(layout.Run(std::move(command)));
            EXPECT_EQ(layout.Outline(), kOutline);
            continue;
        }
        ASSERT_TRUE(layout.Run(std::move(command)));
        EXPECT_EQ(layout.Outline(), c.after);
        EXPECT_EQ(LayoutFixture::Ids(layout.elements), c.selected);
        ASSERT_TRUE(layout.stack.Undo());
        EXPECT_EQ(layout.Outline(), kOutline);
    }

    // A page's header is not a layout element of its own kind to move into.
    LayoutFixture header("<kx:page id=\"p\"><kx:header id=\"h\"/><kx:body id=\"b\"/></kx:page>");
    header.Select("p", "b");
    // Here b does have a previous sibling, h, so the refusal comes from what h is, unlike the box
    // case above, where there is no sibling at all.
    EXPECT_FALSE(CMoveElementLayoutCmd(&header.info, SelectionPtr(), kMoveRight).CanExecute());
}

TEST(DeleteElementLayoutCmdTest, SelectsTheNextThePreviousTheParentOrNothing)
{
    // The new selection is the next sibling, else the previous one, else the parent, except that a
    // page body is not selected in place of its only child. Deleting box and t2 together leaves
    // link as the sibling after them.
    const struct {
        const char* name;
        const char* deleted;
        const char* selectedAfter;
    } cases[] = {
        {"one of several siblings", "t2", "link"},
        {"the last sibling", "link", "t2"},
        {"the only child of a div", "t1", "box"},
        {"the only child of a body", "only", ""},
        {"several", "box t2", "link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra page supplies a body with a single child. With it the layout no longer matches
        // kOutline, so the starting outline is taken from the fixture instead.
        LayoutFixture layout(kPages + "<kx:page id=\"solo\"><kx:body><p id=\"only\"/></kx:body>"
                                      "</kx:page>");
        const std::string before = layout.Outline();
        layout.Select("index", c.deleted);
        ASSERT_TRUE(layout.Run(std::make_unique<CDeleteElementLayoutCmd>(
            &layout.info, layout.elements, 0)));
        EXPECT_EQ(LayoutFixture::Ids(layout.elements), c.selectedAfter);
        ASSERT_TRUE(layout.stack.Undo());
        EXPECT_EQ(layout.Outline(), before);
        EXPECT_EQ(LayoutFixture::Ids(layout.elements), c.deleted);
    }
}

TEST(PasteClipboardLayoutCmdTest, PastedPagesGetFreeIdsAndEachKindItsOwnSelection)
{
    LayoutFixture layout("<kx:page id=\"page\"><kx:body><kx:text id=\"old\"/></kx:body></kx:page>"
                         "<kx:page id=\"page-1\"><kx:body/></kx:page>");
    layout.Select("page", "old");
    // The ids page and page-1 are taken, so the pasted page becomes page-2, while contact is free
    // and keeps its id. The b between the two pages goes behind the selected element old, not into
    // a pasted page.
    PutLayoutElements("<kx:page id=\"page\"><kx:body/></kx:page><b id=\"bold\"/>"
                      "<kx:page id=\"contact\"/>");
    ASSERT_TRUE(layout.Run(PasteCommand(layout, LayoutInsertMode::After)));
    const std::string after =
        "page(kx:body(old bold)) page-1(kx:body) page-2(kx:body) contact";
    EXPECT_EQ(layout.Outline(), after);
    EXPECT_EQ(LayoutFixture::Ids(layout.pages), "page-2 contact");
    EXPECT_EQ(LayoutFixture::Ids(layout.elements), "bold");

    ASSERT_TRUE(layout.stack.Undo());
    EXPECT_EQ(layout.Outline(), "page(kx:body(old)) page-1(kx:body)");
    EXPECT_EQ(LayoutFixture::Ids(layout.pages), "page");
    EXPECT_EQ(LayoutFixture::Ids(layout.elements), "old");
    // Redo must give the same ids as the first run, page-2 among them.
    ASSERT_TRUE(layout.stack.Redo());
    EXPECT_EQ(layout.Outline(), after);
}

TEST(PasteClipboardLayoutCmdTest, ElementsGoToTheSelectedPageWhenNoElementIsSelected)
{
    LayoutFixture layout(kPages);
    layout.Select("news", "");
    PutLayoutElements("<b id=\"bold\"/>");
    // With no element selected, Inside refers to the selected page, and bold lands in its body.
    ASSERT_TRUE(layout.Run(PasteCommand(layout, LayoutInsertMode::Inside)));
    EXPECT_EQ(layout.Outline(), "index(kx:head kx:body(box(t1) t2 link(lt))) news(kx:body(bold))");
    // The pages selection received nothing and keeps its page.
    EXPECT_EQ(LayoutFixture::Ids(layout.pages), "news");
    EXPECT_EQ(LayoutFixture::Ids(layout.elements), "bold");
}

TEST(CutClipboardLayoutCmdTest, CutPutsTheElementsOnTheClipboardAndPasteBringsThemBack)
{
    LayoutFixture layout(kPages);
    layout.Select("index", "box");
    // The cut is built on the delete command, so the selection afterwards follows the delete's
    // rule: box is gone and its next sibling t2 is selected.
    ASSERT_TRUE(layout.Run(std::make_unique<CCutClipboardCmd<CDeleteElementLayoutCmd>>(
        kLayoutElementClipboardFormat, &layout.info, kLayoutFocusGroup, true, false)));
    EXPECT_EQ(layout.Outline(), "index(kx:head kx:body(t2 link(lt))) news(kx:body)");
    EXPECT_EQ(LayoutFixture::Ids(layout.elements), "t2");

    // The selection moves to another page between cut and paste, so the result shows box arriving
    // there with its child t1, both under their old ids.
    layout.Select("news", "");
    ASSERT_TRUE(layout.Run(PasteCommand(layout, LayoutInsertMode::Inside)));
    EXPECT_EQ(layout.Outline(), "index(kx:head kx:body(t2 link(lt))) news(kx:body(box(t1)))");
}

TEST(SetActivePropertiesValuesCmdTest, SetsAndAddsAsOneStepAndTakesThemBackInReverse)
{
    LayoutFixture layout("<kx:page id=\"p\"><kx:body><b id=\"one\" title=\"a\"/>"
                         "<b id=\"two\" title=\"b\"/></kx:body></kx:page>");
    CLayoutActiveProperties properties(kLayoutFocusGroup, &layout.templates);
    // Ties the properties to the fixture's selections before a sub-command uses them.
    properties.SetSelectionInfo(&layout.info);
    layout.Select("p", "one two");
    auto composite = std::make_unique<CSetActivePropertiesValuesCmd>(&layout.info);
    composite->AddCommand(std::make_unique<CSetActivePropertyValueCmd>(
        &properties, &layout.info, "title", "same", false));
    composite->AddCommand(std::make_unique<CAddActivePropertyCmd>(&properties, &layout.info,
                                                                  "class", "x", kLayoutFocusGroup));
    // The title is changed before the class is added, so undoing in reverse removes the class
    // while both elements are still selected and then gives each its own title back.
    ASSERT_TRUE(layout.Run(std::move(composite)));
    // Captures by reference and reads the layout anew on each call, so one lambda serves the
    // states after the run, the undo and the redo.
    const auto Xml = [&] {
        return WithoutNamespaceDeclarations(layout.layout->CloneXmlElement(true).GetXml());
    };
    EXPECT_EQ(Xml(), "<kx:layout><kx:page id=\"p\"><kx:body><b id=\"one\" title=\"same\" "
                     "class=\"x\"/><b id=\"two\" title=\"same\" class=\"x\"/></kx:body>"
                     "</kx:page></kx:layout>");
    // Changes the selection between the run and the undo. Undo must still give both elements their
    // titles back and select one and two again, not just the element selected now.
    layout.Select("p", "two");
    ASSERT_TRUE(layout.stack.Undo());
    EXPECT_EQ(Xml(), "<kx:layout><kx:page id=\"p\"><kx:body><b id=\"one\" title=\"a\"/>"
                     "<b id=\"two\" title=\"b\"/></kx:body></kx:page></kx:layout>");
    EXPECT_EQ(LayoutFixture::Ids(layout.elements), "one two");
    ASSERT_TRUE(layout.stack.Redo());
    EXPECT_EQ(LayoutFixture::Ids(layout.elements), "one two");
    EXPECT_NE(Xml().find("<b id=\"two\" title=\"same\" class=\"x\"/>"), std::string::npos);

    // An empty composite can run; one refusing sub-command (an add with no element selected)
    // refuses the whole.
    EXPECT_TRUE(CSetActivePropertiesValuesCmd(&layout.info).CanExecute());
    layout.Select("p", "");
    CSetActivePropertiesValuesCmd refused(&layout.info);
    refused.AddCommand(std::make_unique<CSetActivePropertyValueCmd>(
        &properties, &layout.info, "title", "x", false));
    refused.AddCommand(std::make_unique<CAddActivePropertyCmd>(&properties, &layout.info,
                                                               "title", "held", kLayoutFocusGroup));
    // Asked without running the composite, so the refusal has to be known before the first
    // sub-command changes a title.
    EXPECT_FALSE(refused.CanExecute());
}
