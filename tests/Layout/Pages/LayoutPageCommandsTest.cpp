/*
 * Runs the commands that add and delete whole pages and checks page order, ids and selection, also
 * after undo and redo. The helpers build a command from the fixture's own selections and return
 * whether it ran, so a refusal shows as false. PageIds then reads the result back from the layout
 * itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Layout/Commands/AddPageLayoutCmd.h"
#include "Layout/Commands/DeletePageLayoutCmd.h"
#include "LayoutCommandTestSupport.h"

namespace {

bool AddPage(LayoutFixture& layout)
{
    return layout.Run(
        std::make_unique<CAddPageLayoutCmd>(layout.Document(), &layout.info, layout.pages));
}

// Replaces the page selection with the given ids and clears the element selection before deleting.
// An undo therefore restores this selection, not the one the caller had.
bool DeletePages(LayoutFixture& layout, const std::string& ids)
{
    layout.Select(ids, "");
    return layout.Run(std::make_unique<CDeletePageLayoutCmd>(&layout.info, layout.pages,
                                                             layout.elements, 0));
}

// Lists the ids in the order of the layout's children, so it shows where a page was put as well as
// which pages exist.
std::string PageIds(const LayoutFixture& layout)
{
    std::string ids;
    std::vector<CVeskElementPtr> children;
    layout.layout->GetChildren(&children);
    for (const CVeskElementPtr& page : children)
        ids += (ids.empty() ? "" : " ") + page->GetProperty("id");
    return ids;
}

} // namespace

TEST(AddPageLayoutCmdTest, PagesTakeTheFirstFreeIdAndKeepItThroughUndoAndRedo)
{
    LayoutFixture layout("");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(AddPage(layout));
    EXPECT_EQ(PageIds(layout), "page page-1 page-2");
    EXPECT_EQ(LayoutFixture::Ids(layout.pages), "page-2");
    EXPECT_EQ(layout.pagesList.focusRequests, 3);

    ASSERT_TRUE(DeletePages(layout, "page-1"));
    EXPECT_EQ(LayoutFixture::Ids(layout.pages), "page-2");
    ASSERT_TRUE(AddPage(layout));
    // The first free id is page-1, but the new page goes to the end, so an id says nothing about
    // position.
    EXPECT_EQ(PageIds(layout), "page page-2 page-1");

    // Undo takes the page out and gives the selection back; Redo brings the same page with
    // the same ids, also when another id was freed meanwhile.
    const CVeskElementPtr added = layout["page-1"];
    const int elementId = added->GetId();
    ASSERT_TRUE(layout.stack.Undo());
    EXPECT_EQ(PageIds(layout), "page page-2");
    EXPECT_EQ(LayoutFixture::Ids(layout.pages), "page-2");
    ASSERT_TRUE(layout.stack.Redo());
    EXPECT_EQ(PageIds(layout), "page page-2 page-1");
    // Comparing the object and its numeric id would catch a new page that merely reuses the name.
    EXPECT_EQ(layout["page-1"].Get(), added.Get());
    EXPECT_EQ(added->GetId(), elementId);
    EXPECT_EQ(LayoutFixture::Ids(layout.pages), "page-1");
    // A page made from the page template.
    EXPECT_EQ(OutlineOf(added->GetXmlElement()), "kx:head kx:body");
}

TEST(DeletePageLayoutCmdTest, SelectsTheNextPageThePreviousOneOrNothingAndUndoPutsThemBack)
{
    // The search looks behind the last deleted page, then before the first. With a and c deleted
    // both places are empty, so nothing is selected although b remains.
    const struct {
        const char* name;
        const char* deleted;
        const char* selectedAfter;
        const char* left;
    } cases[] = {
        {"a middle page", "b", "c", "a c"},
        {"the last page", "c", "b", "a b"},
        {"two pages: the page after the last", "a b", "c", "c"},
        {"two pages, nothing after the last nor before the first", "a c", "", "b"},
        {"every page", "a b c", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutFixture layout("<kx:page id=\"a\"/><kx:page id=\"b\"/><kx:page id=\"c\"/>");
        ASSERT_TRUE(DeletePages(layout, c.deleted));
        EXPECT_EQ(PageIds(layout), c.left);
        EXPECT_EQ(LayoutFixture::Ids(layout.pages), c.selectedAfter);
        ASSERT_TRUE(layout.stack.Undo());
        EXPECT_EQ(PageIds(layout), "a b c");
        EXPECT_EQ(LayoutFixture::Ids(layout.pages), c.deleted);
    }
    LayoutFixture empty("<kx:page id=\"a\"/>");
    // A page exists, but none is selected, so the command is refused.
    EXPECT_FALSE(DeletePages(empty, ""));
}
