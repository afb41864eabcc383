/*
 * Drives the main window with mouse and key events through one edit of a project's content: insert
 * a child, type its text, save, reopen, save again. Each step builds on the one before, so a
 * failed ASSERT ends the test early. What was saved is read back from disk and compared as XML
 * text.
 */
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "App/Frame/MainFrame.h"
#include "App/Frame/VeskView.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentTagEditorCtrl.h"
#include "Content/Page/ContentTagsCtrl.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "App/Frame/MainFrameTestSupport.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

class ContentInFrameTest : public FrameFixture {};

// The saved file's kx:content, as text.
std::string SavedContent(const std::string& path)
{
    // Loads the file afresh, so the result shows what the save wrote and not what the window
    // holds.
    return XmlGetXml(XmlFindDescendant(LoadProject(path), "kx:content"));
}

} // namespace

TEST_F(ContentInFrameTest, AChildInsertedAndTypedIsSavedAndReopened)
{
    const std::string path = m_folder / "site.ksp";
    WriteFileBytes(path, ProjectText());
    CMainFrame& frame = MakeFrame(path);
    frame.resize(1000, 700);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // Collects message boxes from here on; the last check expects that none appeared.
    MessageBoxes boxes;

    CVeskView* view = frame.GetMainView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->SelectPage(view->FindPageByData(CVeskView::kContentPageId)));
    CContentPage& page = view->GetContentPage();
    ASSERT_NE(page.GetTagsPane(), nullptr);
    CContentTagsTreeCtrl* tree = page.GetTagsPane()->GetTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);

    // The first item, then keypad + inserts a child into it.
    QTreeWidgetItem* first = tree->topLevelItem(0);
    // The label's rectangle is used as viewport coordinates, so the click is sent to the viewport
    // and not to the tree itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetLabelRect(first).center());
    QTest::keyClick(tree, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(first->childCount(), 1);
    // The label is the tag, a space and the text, so an element without text ends in the space.
    EXPECT_EQ(first->child(0)->text(0).toStdString(), "<element> ");

    // Its text typed into "Element Text", then back to the tree: the text is stored.
    CTextEditorCtrl* editor = page.GetTextPane()->GetEditor();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(30, 8));
    QTest::keyClicks(editor, "Fresh news");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->GetLabelRect(tree->topLevelItem(1)).center());
    EXPECT_EQ(first->child(0)->text(0).toStdString(), "<element> Fresh news");
    EXPECT_TRUE(frame.IsModified());

    EXPECT_TRUE(frame.RunCommand(57603));  // File, Save
    EXPECT_FALSE(frame.IsModified());
    const std::string saved = SavedContent(path);
    EXPECT_NE(saved.find("<item>one<element id=\"element\">Fresh news</element></item>"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("kxid"), std::string::npos);

    // Reopened, the page shows the saved content and saving again writes the same part.
    ASSERT_TRUE(frame.OpenDocument(path));
    // The tree and page pointers date from before the reopening, which must refill these controls
    // and not replace them.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0).toStdString(), "<element> Fresh news");
    EXPECT_FALSE(page.CanUndo());
    EXPECT_TRUE(frame.RunCommand(57603));
    // Loading and saving an unedited project must leave the content identical, ids included.
    EXPECT_EQ(SavedContent(path), saved);
    EXPECT_EQ(boxes.shown, std::vector<std::string>{});
}
