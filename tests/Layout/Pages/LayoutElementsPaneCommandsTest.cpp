/*
 * Clicks the buttons of the elements pane and of the template palette, and checks the document,
 * the selection and the undo state that result. Each test opens one layout and runs its cases on
 * it in turn, so a case has to take its change back before the next one starts from the same
 * document. The tests end by checking that no message was recorded on the way.
 */
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>

#include "Components/Controls/ButtonSSL.h"
#include "Content/Commands/ContentOutline.h"
#include "Layout/Page/LayoutAddTagDlg.h"
#include "Layout/Panes/LayoutObjectsCtrl.h"
#include "Layout/Panes/LayoutTemplatesListCtrl.h"
#include "LayoutTreeTestSupport.h"

namespace {

// A div (no template: it takes children), a text (no container) and a link (a container).
const std::string kLayout =
    "<kx:layout><kx:page id=\"index\"><kx:body><div id=\"box\"><kx:text id=\"t1\">"
    "<![CDATA[one]]></kx:text></div><kx:text id=\"t2\"><![CDATA[two]]></kx:text>"
    "<a id=\"link\" href=\"x\"><kx:text id=\"lt\"><![CDATA[go]]></kx:text></a></kx:body>"
    "</kx:page></kx:layout>";
const std::string kOutline = "index(kx:body(box(t1) t2 link(lt)))";

// Outline reads the document's XML rather than the rows of the tree, so it tells whether a click
// changed the model. Press sends a mouse click to the button instead of calling the operation,
// which covers the button's wiring too.
class ElementsPaneCommandsTest : public LayoutTreeStage {
protected:
    std::string Outline() const { return OutlineOf(m_page->GetDocument()->GetXmlElement()); }
    void Press(int command) { QTest::mouseClick(m_pane->GetButton(command), Qt::LeftButton); }
};

} // namespace

TEST_F(ElementsPaneCommandsTest, TheButtonsMoveAndDeleteTheClickedElementsAndUndoTakesItBack)
{
    // For a delete, the expected selection is the next sibling, else the previous, else the
    // parent: box gives t2, link at the end also gives t2, and lt, an only child, gives link. A
    // moved element stays selected.
    const struct {
        const char* name;
        const char* clicked;
        int command;
        const char* after;  // empty: nothing happens
        const char* selectedAfter;
    } cases[] = {
        {"left out of the body is refused", "t2", CLayoutTagsCtrl::kMoveLeftCommand, "", "t2"},
        {"left out of a div", "t1", CLayoutTagsCtrl::kMoveLeftCommand,
         "index(kx:body(box t1 t2 link(lt)))", "t1"},
        {"right into the previous sibling", "t2", CLayoutTagsCtrl::kMoveRightCommand,
         "index(kx:body(box(t1 t2) link(lt)))", "t2"},
        {"up", "link", CLayoutTagsCtrl::kMoveUpCommand, "index(kx:body(box(t1) link(lt) t2))",
         "link"},
        {"down from the end is refused", "link", CLayoutTagsCtrl::kMoveDownCommand, "", "link"},
        {"delete selects the next", "box", CLayoutTagsCtrl::kDeleteCommand,
         "index(kx:body(t2 link(lt)))", "t2"},
        {"delete the last selects the one before", "link", CLayoutTagsCtrl::kDeleteCommand,
         "index(kx:body(box(t1) t2))", "t2"},
        {"delete an only child selects its parent", "lt", CLayoutTagsCtrl::kDeleteCommand,
         "index(kx:body(box(t1) t2 link))", "link"},
    };
    Open(kLayout);
    SelectPages({"index"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nested rows such as t1 and lt must be open to be clicked, and the case before may have
        // changed the tree.
        Tree()->expandAll();
        Click(c.clicked);
        // Stops at a missed click, since the button would then act on another element.
        ASSERT_EQ(SelectedIds(), c.clicked);
        Press(c.command);
        EXPECT_EQ(SelectedIds(), c.selectedAfter);
        if (*c.after == '\0') {
            EXPECT_EQ(Outline(), kOutline);
            // Can be expected in the refused cases because earlier cases undid their change, which
            // leaves nothing to undo.
            EXPECT_FALSE(m_page->CanUndo());
            continue;
        }
        EXPECT_EQ(Outline(), c.after);
        m_page->Undo();
        EXPECT_EQ(Outline(), kOutline);
        EXPECT_EQ(SelectedIds(), c.clicked);
        // A single Undo must reach the unmodified state, so one click has to count as one step.
        EXPECT_FALSE(m_page->IsModified());
    }
    EXPECT_EQ(m_messages, std::vector<std::string>{});
}

TEST_F(ElementsPaneCommandsTest, AnElementAddedFromThePaletteIsSelectedAloneAndComesBackInItsPlace)
{
    const struct {
        const char* name;
        const char* clicked;  // empty: only the page is selected
        const char* after;
    } cases[] = {
        {"into a container", "link", "index(kx:body(box(t1) t2 link(lt img)))"},
        {"after an element that holds none", "t2", "index(kx:body(box(t1) t2 img link(lt)))"},
        {"into an element without template", "box", "index(kx:body(box(t1 img) t2 link(lt)))"},
        {"the page alone: the end of its body", "", "index(kx:body(box(t1) t2 link(lt) img))"},
    };
    Open(kLayout);
    SelectPages({"index"});
    Press(CLayoutTagsCtrl::kAddCommand);
    CLayoutAddTagDlg* palette = m_page->FindAddElementDialog();
    ASSERT_NE(palette, nullptr);
    // Pinned, so that clicks into the page leave it open.
    palette->GetPalette()->SetPinned(true);
    CLayoutTemplatesListCtrl* templates = palette->GetPalette()->GetTemplatesList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.clicked == '\0') {
            // No row is clicked in this case, so the tree gets the focus by hand.
            m_page->GetElementsSelection()->Clear();
            Tree()->setFocus();
        } else {
            Click(c.clicked);
        }
        // The button is picked by its place in the list, so the order of the templates matters
        // here.
        QTest::mouseClick(templates->GetButtonWindow(1), Qt::LeftButton);  // "Image"
        EXPECT_EQ(Outline(), c.after);
        const std::string added = SelectedIds();
        ASSERT_EQ(m_page->GetElementsSelection()->GetCount(), 1);
        EXPECT_EQ((*m_page->GetElementsSelection()->Begin())->GetTagName(), "img");
        // The click went to the palette, yet the focus must be in the tree.
        EXPECT_TRUE(Tree()->hasFocus());

        m_page->Undo();
        EXPECT_EQ(Outline(), kOutline);
        EXPECT_EQ(SelectedIds(), c.clicked);
        m_page->Redo();
        EXPECT_EQ(Outline(), c.after);
        ASSERT_EQ(m_page->GetElementsSelection()->GetCount(), 1);
        EXPECT_EQ((*m_page->GetElementsSelection()->Begin())->GetTagName(), "img");
        // Takes the redone element out again; otherwise the next case would start with an extra
        // img.
        m_page->Undo();
    }
    EXPECT_EQ(m_messages, std::vector<std::string>{});
}
