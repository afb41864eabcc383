/*
 * Drives the layout page of a real main window with simulated clicks and keys, then checks the
 * result in the panes and in the saved project. Each test writes the fixture project to a
 * temporary folder, opens it in a frame, waits until the window is active and selects the layout
 * page before it touches a pane. One test follows a text element from the palette to the saved XML
 * and through a reopen. The other checks that adding an element switches the attribute and text
 * panes from the page to that element.
 */
#include <QTest>
#include <algorithm>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "App/Frame/MainFrame.h"
#include "App/Frame/VeskView.h"
#include "App/Frame/MainFrameTestSupport.h"
#include "Components/Controls/ButtonSSL.h"
#include "Layout/Page/LayoutAddTagDlg.h"
#include "Layout/Panes/LayoutObjectsCtrl.h"
#include "Layout/Page/LayoutPagesCtrl.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Layout/Panes/LayoutPropertyCtrl.h"
#include "Layout/Panes/LayoutTagPropertiesCtrl.h"
#include "Layout/Panes/LayoutTagTextCtrl.h"
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Panes/LayoutTemplatesListCtrl.h"
#include "Layout/Panes/LayoutTextEditorCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

class LayoutInFrameTest : public FrameFixture {};

// The saved file's kx:layout, as text.
std::string SavedLayout(const std::string& path)
{
    // Loads the project from disk again, so a check on this text proves what Save wrote and not
    // what the open document holds.
    return XmlGetXml(XmlFindDescendant(LoadProject(path), "kx:layout"));
}

std::vector<std::string> ListedPages(CLayoutView& page)
{
    std::vector<std::string> ids;
    CLayoutPagesListCtrl* list = page.GetPagesPane()->GetList();
    // Rows are read from top to bottom, so comparing the result checks the list's order as well as
    // its ids.
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        ids.push_back(list->topLevelItem(row)->text(0).toStdString());
    return ids;
}

} // namespace

TEST_F(LayoutInFrameTest, APageAndATextElementAddedAndTypedAreSavedAndReopened)
{
    const std::string path = m_folder / "site.ksp";
    WriteFileBytes(path, ProjectText());
    CMainFrame& frame = MakeFrame(path);
    frame.resize(1100, 700);
    frame.show();
    frame.activateWindow();
    // Qt gives keyboard focus only within the active window, and the steps below depend on focus
    // moving between the editor and the tree.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // Answers boxes until the test body ends; its destructor clears the hook before TearDown
    // closes the frame.
    MessageBoxes boxes;

    CVeskView* view = frame.GetMainView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->SelectPage(view->FindPageByData(CVeskView::kLayoutPageId)));
    CLayoutView& page = view->GetLayoutView();
    ASSERT_NE(page.GetPagesPane(), nullptr);
    // The fixture stores home before about, so this order shows that the list sorts by id.
    EXPECT_EQ(ListedPages(page), (std::vector<std::string>{"about", "home"}));

    // "Adds a new page": the new page is listed at its sorted place and selected.
    QTest::mouseClick(page.GetPagesPane()->GetButton(0), Qt::LeftButton);
    EXPECT_EQ(ListedPages(page), (std::vector<std::string>{"about", "home", "page"}));
    // Stops here if nothing is selected, because the next line dereferences Begin().
    ASSERT_EQ(page.GetPagesSelection()->GetCount(), 1);
    EXPECT_EQ((*page.GetPagesSelection()->Begin())->GetProperty("id"), "page");

    // A "Text" element from the palette lands in its body and is selected in the tree.
    page.ShowAddElementDialog();
    CLayoutAddTagDlg* palette = page.FindAddElementDialog();
    ASSERT_NE(palette, nullptr);
    // The palette does not block the caller, so the test has to wait until it is on screen before
    // clicking in it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    QTest::mouseClick(palette->GetPalette()->GetTemplatesList()->GetButtonWindow(0),
                      Qt::LeftButton);
    CLayoutTagsTreeCtrl2* tree = page.GetElementTree();
    // The tree starts at the children of the body: the page and its body get no item of their own.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "<kx:text> Text");

    // Its text typed into "Element Text", then back to the tree: the text is stored.
    CLayoutTextEditorCtrl* editor = page.GetTextPane()->GetEditor();
    ASSERT_TRUE(editor->isEnabled());
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(30, 8));
    // Selects the template's initial "Text" so that the typing replaces it; otherwise the two
    // texts would be joined.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Welcome home");
    // Clicking the centre of the label hits the item itself and takes the focus from the editor.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->GetLabelRect(tree->topLevelItem(0)).center());
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "<kx:text> Welcome home");
    EXPECT_TRUE(frame.IsModified());

    EXPECT_TRUE(frame.RunCommand(57603));  // File, Save
    EXPECT_FALSE(frame.IsModified());
    const std::string saved = SavedLayout(path);
    // The new page, last, holds the typed text.
    const size_t added = saved.rfind("<kx:page ");
    ASSERT_NE(added, std::string::npos);
    // Searching from the last page's start keeps a match in home or about from passing the check.
    EXPECT_NE(saved.find(" id=\"page\"", added), std::string::npos) << saved;
    // Ending the pattern with the closing layout tag proves that no page follows the new one.
    EXPECT_NE(saved.find("<kx:body><kx:text><![CDATA[Welcome home]]></kx:text></kx:body>"
                         "</kx:page></kx:layout>",
                         added),
              std::string::npos)
        << saved;
    // The fixture's elements carry kxid 1 to 5, and none of these may reach the saved layout.
    EXPECT_EQ(saved.find("kxid"), std::string::npos);

    // Reopened, the page lists the saved pages and saving again writes the same layout.
    ASSERT_TRUE(frame.OpenDocument(path));
    // page and tree were obtained before the reopen, so OpenDocument has to keep the same view and
    // tree objects alive.
    EXPECT_EQ(ListedPages(page), (std::vector<std::string>{"about", "home", "page"}));
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    // The edits made before the reopen must not be undoable in the newly loaded document.
    EXPECT_FALSE(page.CanUndo());
    EXPECT_TRUE(frame.RunCommand(57603));
    EXPECT_EQ(SavedLayout(path), saved);
    EXPECT_EQ(boxes.shown, std::vector<std::string>{});
}

// A template clicked in the palette, the window in front, gives its element to the attribute
// and text panes at once: the user edits the element just made, not the page.
TEST_F(LayoutInFrameTest, TheAttributeAndTextPanesShowTheElementAddedFromThePalette)
{
    const std::string path = m_folder / "site.ksp";
    WriteFileBytes(path, ProjectText());
    CMainFrame& frame = MakeFrame(path);
    frame.resize(1100, 700);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    MessageBoxes boxes;
    CVeskView* view = frame.GetMainView();
    ASSERT_TRUE(view->SelectPage(view->FindPageByData(CVeskView::kLayoutPageId)));
    CLayoutView& page = view->GetLayoutView();

    // The about page chosen in the pages list, which keeps the focus.
    CLayoutPagesListCtrl* list = page.GetPagesPane()->GetList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    ASSERT_EQ(list->topLevelItem(0)->text(0).toStdString(), "about");
    const std::vector<std::string> pageNames =
        page.GetAttributesPane()->GetPropertyList()->GetShownNames();
    // "output" serves as the marker: the page has this attribute and the new text element does
    // not, so its presence tells whose attributes are shown.
    ASSERT_NE(std::find(pageNames.begin(), pageNames.end(), "output"), pageNames.end());

    page.ShowAddElementDialog();
    CLayoutAddTagDlg* palette = page.FindAddElementDialog();
    ASSERT_NE(palette, nullptr);
    // Activating the palette makes the main window inactive, so the panes have to follow the new
    // element without the main window being in front.
    palette->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(palette));
    QTest::mouseClick(palette->GetPalette()->GetTemplatesList()->GetButtonWindow(0),
                      Qt::LeftButton);

    ASSERT_EQ(page.GetElementsSelection()->GetCount(), 1);
    EXPECT_EQ((*page.GetElementsSelection()->Begin())->GetTagName(), "kx:text");
    const std::vector<std::string> names =
        page.GetAttributesPane()->GetPropertyList()->GetShownNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), "output"), names.end())
        << "still the page's attributes";
    CLayoutTextEditorCtrl* editor = page.GetTextPane()->GetEditor();
    EXPECT_TRUE(editor->isEnabled());
    // The editor already holds the template's initial text, with no click in the tree needed.
    EXPECT_EQ(editor->GetText(), "Text");
    EXPECT_EQ(boxes.shown, std::vector<std::string>{});
}
