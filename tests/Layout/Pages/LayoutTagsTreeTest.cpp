/*
 * Runs the layout page's element tree through real page selections, clicks and document edits, and
 * compares the labels, icons, selection and expanded state that result. A test writes a small
 * layout with Open, which replaces the page's document, then calls SelectPages, because the tree
 * stays empty until exactly one page is selected. Elements are addressed by their "id" attribute,
 * which the fixture turns into elements and tree items, so both helpers need an open document.
 */
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/Controls/ControlImages.h"
#include "Layout/Pages/LayoutTreeTestSupport.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"

namespace {

using LayoutTagsTreeTest = LayoutTreeStage;

// QImage equality also compares the pixel format, so both sides of a comparison have to be brought
// to ARGB32 at the same size first.
QImage IconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Two pages, each with a link holding an image.
const std::string kTwoPages =
    "<kx:layout><kx:page id=\"index\"><kx:body><a id=\"menu\" href=\"m\"><img id=\"logo\" "
    "src=\"l\"/></a><img id=\"banner\" src=\"b\"/></kx:body></kx:page><kx:page id=\"news\">"
    "<kx:body><a id=\"more\" href=\"x\"><img id=\"pic\" src=\"p\"/></a></kx:body></kx:page>"
    "</kx:layout>";

} // namespace

TEST_F(LayoutTagsTreeTest, LabelsShowTheTagAndTheDisplayValueCutAtFifteenCharacters)
{
    struct Case {
        const char* name;
        const char* element;  // written into the body with the id "e"
        const char* label;
    };
    // The dots start at a length of 15: "navigation-bar-left" keeps its first 15 characters,
    // "navigation-bar-", and a value of exactly 15 loses nothing but still gets the dots, while 14
    // characters stay bare. Control characters are dropped, not replaced by blanks. The tab and
    // carriage return are written as character references because an XML parser turns literal ones
    // in an attribute into other white space.
    const Case cases[] = {
        {"19 characters", "<img id=\"e\" src=\"navigation-bar-left\"/>",
         "<img> navigation-bar-..."},
        {"exactly 15 characters", "<img id=\"e\" src=\"abcdefghijklmno\"/>",
         "<img> abcdefghijklmno..."},
        {"14 characters", "<img id=\"e\" src=\"abcdefghijklmn\"/>", "<img> abcdefghijklmn"},
        {"a line break in the text", "<kx:text id=\"e\"><![CDATA[first\nsecond]]></kx:text>",
         "<kx:text> firstsecond"},
        {"tab and carriage return", "<a id=\"e\" href=\"a&#9;b&#13;c\"/>", "<a> abc"},
        {"an empty value", "<img id=\"e\" src=\"\"/>", "<img>"},
        {"no display attribute", "<img id=\"e\" alt=\"x\"/>", "<img>"},
        {"an element without template", "<span id=\"e\" src=\"value\"/>", "<span>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("<kx:layout><kx:page id=\"index\"><kx:body>" + std::string(c.element) +
             "</kx:body></kx:page></kx:layout>");
        SelectPages({"index"});
        // Labels ends each item with a line feed, so this exact match also proves that the tree
        // holds one item and that an empty value leaves no blank behind the tag.
        EXPECT_EQ(Labels(), std::string(c.label) + "\n");
    }
}

TEST_F(LayoutTagsTreeTest, ItemsShowTheirTemplatesIconFromTheProgramFolderAndOthersTheElementIcon)
{
    // The icons are named relative to the program folder, not to the current folder.
    const std::string before = QDir::currentPath().toStdString();
    // With the current folder moved to the temporary folder, an icon path resolved against it
    // would find no file, and the comparisons below would fail.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    Open("<kx:layout><kx:page id=\"index\"><kx:body><img id=\"i\" src=\"x\"/><kx:text id=\"t\">"
         "<![CDATA[Hi]]></kx:text><span id=\"s\"/></kx:body></kx:page></kx:layout>");
    SelectPages({"index"});
    const QImage noTemplate =
        QPixmap::fromImage(LoadControlImage(CLayoutTagsTreeCtrl2::kNoTemplateIconId))
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(noTemplate.isNull());
    for (const auto& [id, icon] : std::vector<std::pair<std::string, std::string>>{
             {"i", "graphics/image.ico"}, {"t", "graphics/text.ico"}}) {
        SCOPED_TRACE(id);
        // The comparison is pixel by pixel, so the expected icon is scaled with the same size and
        // smoothing that the tree has to use; another transformation mode would give different
        // pixels.
        const QImage expected =
            QPixmap(QString::fromStdString(JoinPath(GetProgramFolder(), icon)))
                .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .toImage()
                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(IconImage(ItemOf(id)->icon(0)), expected);
        // Rules out that the template's icon merely looks like the fallback, which would let the
        // check above pass without proving anything.
        EXPECT_NE(IconImage(ItemOf(id)->icon(0)), noTemplate);
    }
    EXPECT_EQ(IconImage(ItemOf("s")->icon(0)), noTemplate);
    QDir::setCurrent(QString::fromStdString(before));
}

TEST_F(LayoutTagsTreeTest, TheTreeFollowsTheOneSelectedPageAndKeepsEachPagesExpandedItems)
{
    Open(kTwoPages);
    EXPECT_EQ(Labels(), "") << "no page selected";

    SelectPages({"index"});
    EXPECT_EQ(Labels(), "<a> m\n  <img> l\n<img> b\n");
    EXPECT_FALSE(ItemOf("menu")->isExpanded());
    // This expanded state is what the page must get back at the end of the test, after another
    // page and an empty tree have been shown in between.
    Tree()->Expand(ItemOf("menu"), CTreeCtrlEx::kExpand);
    Click("logo");
    EXPECT_EQ(SelectedIds(), "logo");

    SelectPages({"news"});
    EXPECT_EQ(Labels(), "<a> x\n  <img> p\n");
    // The click on "logo" selected an element of "index"; changing the page has to drop it, since
    // its item is no longer in the tree.
    EXPECT_EQ(SelectedIds(), "");
    EXPECT_FALSE(ItemOf("more")->isExpanded());

    // The pages are added one after the other, so the tree first shows "index" alone and is
    // emptied when "news" joins it.
    SelectPages({"index", "news"});
    EXPECT_EQ(Tree()->topLevelItemCount(), 0) << "two pages empty the tree";
    EXPECT_EQ(Tree()->GetShownPage().Get(), nullptr);

    SelectPages({"index"});
    EXPECT_EQ(Labels(), "<a> m\n  <img> l\n<img> b\n");
    EXPECT_TRUE(ItemOf("menu")->isExpanded()) << "the page's expanded items come back";
    SelectPages({"news"});
    EXPECT_FALSE(ItemOf("more")->isExpanded());
}

TEST_F(LayoutTagsTreeTest, SelectingTheShownPageAgainClearsTheElementsAndKeepsTheTree)
{
    Open(kTwoPages);
    SelectPages({"index"});
    // The item's address is kept to compare it later: a rebuilt tree would show the same labels
    // with other items.
    QTreeWidgetItem* banner = ItemOf("banner");
    Click("banner");
    EXPECT_EQ(SelectedIds(), "banner");
    // Unlike SelectPages this does not clear the pages selection first, so the tree sees the same
    // page chosen again rather than a change to no page and back.
    m_page->GetPagesSelection()->Select(Named("index"), true, true);
    EXPECT_EQ(SelectedIds(), "");
    EXPECT_EQ(ItemOf("banner"), banner) << "the items stay";
}

TEST_F(LayoutTagsTreeTest, OnlyAChangeOfTheDisplayAttributeRelabelsAnItem)
{
    Open(kTwoPages);
    SelectPages({"index"});
    QTreeWidgetItem* banner = ItemOf("banner");
    // A label set here shows whether the tree wrote the label again.
    banner->setText(0, QStringLiteral("untouched"));
    Named("banner")->SetProperty("alt", "Banner");
    EXPECT_EQ(banner->text(0).toStdString(), "untouched");
    // The src attribute is what an img shows. The new value has more than 15 characters, so the
    // rewritten label is cut after "images/banner-w".
    Named("banner")->SetProperty("src", "images/banner-wide.png");
    EXPECT_EQ(banner->text(0).toStdString(), "<img> images/banner-w...");
}

TEST_F(LayoutTagsTreeTest, AnElementRemovedFromTheShownPageLeavesTheTreeAndOtherPagesLeaveItAlone)
{
    Open(kTwoPages);
    SelectPages({"index"});
    const CVeskElementPtr banner = Named("banner");
    banner->GetParent()->RemoveChild(banner->GetId());
    // No update of the document is open here, so the removal must show in the tree at once.
    EXPECT_EQ(Labels(), "<a> m\n  <img> l\n");
    // A change on a page that is not shown does not reach the tree.
    const CVeskElementPtr more = Named("more");
    more->GetParent()->RemoveChild(more->GetId());
    EXPECT_EQ(Labels(), "<a> m\n  <img> l\n");
}

TEST_F(LayoutTagsTreeTest, TheTreeRepaintsOnlyWhenTheOutermostDocumentUpdateCloses)
{
    Open(kTwoPages);
    SelectPages({"index"});
    CLayoutDocument* document = m_page->GetLayoutDocument();
    EXPECT_TRUE(Tree()->updatesEnabled());
    // Two updates are opened and one is closed before the check, which leaves the outer one open
    // and painting still off.
    document->BeginUpdate();
    EXPECT_FALSE(Tree()->updatesEnabled());
    document->BeginUpdate();
    document->EndUpdate();
    EXPECT_FALSE(Tree()->updatesEnabled()) << "an inner update changes nothing";
    const CVeskElementPtr banner = Named("banner");
    // The removal happens while painting is off; the labels are compared after the outer update
    // has closed, to show that the change was not lost.
    banner->GetParent()->RemoveChild(banner->GetId());
    document->EndUpdate();
    EXPECT_TRUE(Tree()->updatesEnabled());
    EXPECT_EQ(Labels(), "<a> m\n  <img> l\n");
}
