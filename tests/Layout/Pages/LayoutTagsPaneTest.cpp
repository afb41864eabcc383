/*
 * Checks the pane with the tree of layout elements: its buttons, keys, drag and drop and context
 * menu. Simulated mouse and key events go to the buttons and the tree, and their effect is read
 * back as the layout's text, the tree's state or the visibility of the palette, so a test covers
 * the way from the event to the document. Where cases change the layout or the selection, each
 * opens the same layout afresh and so does not depend on the one before.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/TitleCtrl.h"
#include "Components/Trees/VeskElementsTreeRecords.h"
#include "Layout/Page/LayoutAddTagDlg.h"
#include "Layout/Pages/LayoutTreeTestSupport.h"

namespace {

using LayoutTagsPaneTest = LayoutTreeStage;

// "banner" lies between a link with a child and another image, so it can move up, down and into
// the link. The page "news" holds the include statement for the context menu.
const std::string kLayout =
    "<kx:layout><kx:page id=\"index\"><kx:body><a id=\"menu\" href=\"m\"><img id=\"logo\" "
    "src=\"l\"/></a><img id=\"banner\" src=\"b\"/><img id=\"foot\" src=\"f\"/></kx:body>"
    "</kx:page><kx:page id=\"news\"><kx:body><kx:include-statement id=\"inc\" "
    "included-element-id=\"nav\"/></kx:body></kx:page></kx:layout>";

// The layout of kLayout with the body of the page "index" replaced.
std::string WithIndexBody(const std::string& body)
{
    // Has to match kLayout outside the body: with kMenu + kBanner + kFoot it gives exactly
    // kLayout, so the expected texts differ only where the body does.
    return "<kx:layout><kx:page id=\"index\"><kx:body>" + body +
           "</kx:body></kx:page><kx:page id=\"news\"><kx:body><kx:include-statement id=\"inc\" "
           "included-element-id=\"nav\"/></kx:body></kx:page></kx:layout>";
}

const std::string kMenu = "<a id=\"menu\" href=\"m\"><img id=\"logo\" src=\"l\"/></a>";
const std::string kBanner = "<img id=\"banner\" src=\"b\"/>";
const std::string kFoot = "<img id=\"foot\" src=\"f\"/>";

bool PaletteShown(CLayoutView* page)
{
    // A page may have no palette window yet, and null then counts as not shown.
    return page->FindAddElementDialog() != nullptr && page->FindAddElementDialog()->isVisible();
}

} // namespace

TEST_F(LayoutTagsPaneTest, TheNineButtonsCarryTheirTipsSitFromTheRightAndAreNeverDisabled)
{
    const struct {
        int command;
        const char* tip;
        // Distance from the pane's right edge to the button's left edge. Neighbours are 21 pixels
        // apart, except for 26 between Edit Source at 65 and Expand All at 39, which sets the last
        // two off as a group.
        int fromRight;
    } cases[] = {
        {CLayoutTagsCtrl::kAddCommand, "Adds a new layout element", 191},
        {CLayoutTagsCtrl::kDeleteCommand, "Removes one or more selected layout elements", 170},
        {CLayoutTagsCtrl::kMoveLeftCommand,
         "Moves one or more selected layout elements to the left", 149},
        {CLayoutTagsCtrl::kMoveRightCommand,
         "Moves one or more selected layout elements to the right", 128},
        {CLayoutTagsCtrl::kMoveUpCommand, "Moves up one or more selected layout elements", 107},
        {CLayoutTagsCtrl::kMoveDownCommand, "Moves down one or more selected layout elements", 86},
        {CLayoutTagsCtrl::kEditSourceCommand, "Edits source of a single selected layout element",
         65},
        {CLayoutTagsCtrl::kExpandAllCommand, "Expands all tree items", 39},
        {CLayoutTagsCtrl::kCollapseAllCommand, "Collapses all tree items", 18},
    };
    Open(kLayout);
    EXPECT_EQ(m_pane->GetTitle()->GetCaption().toStdString(), "Elements");
    // QRect::right() is the last column inside, hence the 1. The title ends 196 pixels from the
    // right edge, 5 before the Add button at 191.
    EXPECT_EQ(m_pane->GetTitle()->geometry().right() + 1, m_pane->width() - 196);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        CButtonSSL* button = m_pane->GetButton(c.command);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetToolTipText().toStdString(), c.tip);
        EXPECT_EQ(button->geometry(), QRect(m_pane->width() - c.fromRight, 1, 16, 16));
        // Unlike the entries of the context menu, the buttons do not follow the selection.
        EXPECT_TRUE(button->isEnabled()) << "nothing selected, still enabled";
    }
    // The buttons cover rows 1 to 16, so a tree that starts at row 18 stays clear of them.
    EXPECT_EQ(Tree()->geometry(), m_pane->rect().adjusted(5, 18, -5, -5));
}

TEST_F(LayoutTagsPaneTest, TheAddButtonOpensThePaletteAndExpandAndCollapseActOnTheWholeTree)
{
    Open(kLayout);
    SelectPages({"index"});
    QTest::mouseClick(m_pane->GetButton(CLayoutTagsCtrl::kExpandAllCommand), Qt::LeftButton);
    // "menu" is the item to look at because it has a child and so can be expanded.
    EXPECT_TRUE(ItemOf("menu")->isExpanded());
    QTest::mouseClick(m_pane->GetButton(CLayoutTagsCtrl::kCollapseAllCommand), Qt::LeftButton);
    EXPECT_FALSE(ItemOf("menu")->isExpanded());
    // Checked before the click, so that the palette seen afterwards is the effect of the button.
    EXPECT_FALSE(PaletteShown(m_page));
    QTest::mouseClick(m_pane->GetButton(CLayoutTagsCtrl::kAddCommand), Qt::LeftButton);
    EXPECT_TRUE(PaletteShown(m_page));
    m_page->FindAddElementDialog()->ShowPalette(false);
}

TEST_F(LayoutTagsPaneTest, KeysDeleteWithoutShiftOrCtrlAndAddOnlyWithTheKeypadsPlus)
{
    // Each case gives the whole layout and the palette's state, so a key that should do nothing is
    // checked for both effects.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string layout;
        bool palette;
    } cases[] = {
        {"Delete", Qt::Key_Delete, {}, WithIndexBody(kMenu + kFoot), false},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, kLayout, false},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, kLayout, false},
        {"the main keyboard's +", Qt::Key_Plus, {}, kLayout, false},
        {"the keypad's +", Qt::Key_Plus, Qt::KeypadModifier, kLayout, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kLayout);
        SelectPages({"index"});
        Click("banner");
        // Stops here if the click failed: with nothing selected, a layout left unchanged would
        // prove nothing about the key.
        ASSERT_EQ(SelectedIds(), "banner");
        // Both plus keys have the same key code; only the keypad modifier tells them apart.
        QTest::keyClick(Tree(), c.key, c.modifiers);
        EXPECT_EQ(Layout(), c.layout);
        EXPECT_EQ(PaletteShown(m_page), c.palette);
        // Hides the palette again so that a case added after this one would start without it.
        if (c.palette)
            m_page->FindAddElementDialog()->ShowPalette(false);
    }
    EXPECT_EQ(m_messages, std::vector<std::string>{});
}

TEST_F(LayoutTagsPaneTest, DropsMoveOrCopyTheDraggedElementAndOtherDropsChangeNothing)
{
    const struct {
        const char* name;
        const char* target;
        int fromStep;  // how far right of the target's step the pointer is let go
        Qt::KeyboardModifiers keys;
        std::string layout;
    } cases[] = {
        // Into an item with children is before its first child.
        {"moved into the link", "menu", 70, {},
         WithIndexBody("<a id=\"menu\" href=\"m\">" + kBanner +
                       "<img id=\"logo\" src=\"l\"/></a>" + kFoot)},
        {"moved after the last", "foot", 30, {}, WithIndexBody(kMenu + kFoot + kBanner)},
        // An image holds no elements: what is dropped into it goes after it.
        {"moved into an image", "foot", 70, {}, WithIndexBody(kMenu + kFoot + kBanner)},
        {"copied into the link", "menu", 70, Qt::ControlModifier,
         WithIndexBody("<a id=\"menu\" href=\"m\">" + kBanner +
                       "<img id=\"logo\" src=\"l\"/></a>" + kBanner + kFoot)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kLayout);
        SelectPages({"index"});
        Click("banner");
        const QPoint start = Tree()->GetLabelRect(ItemOf("banner")).center();
        const QRect target = Tree()->GetLabelRect(ItemOf(c.target));
        // The step of the target begins one indentation left of its label. From there 30 pixels
        // mean after the target and 70 mean into it, as the two cases on "foot" show. The pointer
        // is let go near the lower edge of the label.
        const QPoint end(target.left() - Tree()->indentation() + c.fromStep, target.bottom() - 2);
        QTest::mousePress(Tree()->viewport(), Qt::LeftButton, {}, start);
        // A short first move starts the drag on the dragged item before the pointer jumps to the
        // target.
        QTest::mouseMove(Tree()->viewport(), start + QPoint(10, 0));
        QTest::mouseMove(Tree()->viewport(), end);
        // The modifier is given only with the release, so whether the drop moves or copies is
        // decided at that moment.
        QTest::mouseRelease(Tree()->viewport(), Qt::LeftButton, c.keys, end);
        EXPECT_EQ(Layout(), c.layout);
        // A move takes an element out and puts it in elsewhere, yet a single Undo has to bring
        // back the full layout.
        m_page->Undo();
        EXPECT_EQ(Layout(), kLayout) << "one step takes it back";
    }

    // A drop the tree announces with a position that is none of before, after and into, or
    // onto an element that has gone meanwhile.
    Open(kLayout);
    SelectPages({"index"});
    Click("banner");
    // The id is taken before the removal, because the drop record names its target by number.
    const int vanished = Named("foot")->GetId();
    const CVeskElementPtr foot = Named("foot");
    // Removed directly and not by a command of the page, so it adds no undo step that would
    // disturb the checks below.
    foot->GetParent()->RemoveChild(vanished);
    // Taken after the removal, so this text has no "foot" in it.
    const std::string before = Layout();
    for (const auto& [kind, target] : std::vector<std::pair<int, int>>{
             {3, Named("menu")->GetId()}, {-1, Named("menu")->GetId()}, {kDropInto, vanished}}) {
        TreeDropRecord drop(kind, kDropMove, target);
        // The record is sent straight to the tree's observers, since the mouse could not produce
        // these drops.
        Tree()->Notify(&drop);
        EXPECT_EQ(Layout(), before) << kind;
        EXPECT_FALSE(m_page->CanUndo()) << kind;
    }
    EXPECT_EQ(m_messages, std::vector<std::string>{});
}

TEST_F(LayoutTagsPaneTest, TheContextMenuGreysEachEntryAsThePageAnswers)
{
    // With an empty clipboard Paste, the fourth entry, is grey in each case.
    QApplication::clipboard()->clear();
    const std::vector<std::string> texts = {
        "&Add Element...\t+", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
        "D&elete\tDel", "&Find Included Element", "Move &Left", "Move &Right", "Move &Up",
        "Move &Down", "Ed&it Source...\tSpace"};
    const struct {
        const char* name;
        std::vector<std::string> pages;
        const char* element;  // clicked in the tree; empty: none
        // The characters stand in the order of the texts above: "11101010001" for "logo" enables
        // Add, Cut, Copy, Delete, Move Left and Edit Source. "logo" can move left out of its link,
        // but has no neighbour to change places with.
        const char* enabled;  // one character per entry
    } cases[] = {
        {"no page", {}, "", "00000000000"},
        // Cut and Copy take the pages while no element is selected.
        {"two pages", {"index", "news"}, "", "01100000000"},
        {"one page", {"index"}, "", "11100000000"},
        {"an image inside a link", {"index"}, "logo", "11101010001"},
        {"an image of the body between two others", {"index"}, "banner", "11101001111"},
        {"an include statement", {"news"}, "inc", "11101100001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kLayout);
        SelectPages(c.pages);
        // "logo" lies inside the link, and a click can only reach it when its row is shown.
        Tree()->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand);
        if (*c.element != '\0')
            Click(c.element);
        // The menu is built and handed over without being opened, so no popup blocks the test, and
        // the caller owns it.
        const std::unique_ptr<QMenu> menu = m_pane->MakeContextMenu();
        EXPECT_EQ(menu->title().toStdString(), "Layout Element Popup");
        std::vector<std::string> shown;
        std::string enabled;
        for (QAction* action : menu->actions()) {
            shown.push_back(action->text().toStdString());
            enabled += action->isEnabled() ? '1' : '0';
        }
        EXPECT_EQ(shown, texts);
        EXPECT_EQ(enabled, c.enabled);
    }
}
