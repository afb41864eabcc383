// The keyboard in the main window as a user meets it: on every tab, Tab and Shift+Tab walk
// the tab's controls and come back to where they started, F6 and Shift+F6 walk its panes,
// the pane with the focus is framed, a text that can be edited keeps Tab for indenting, and
// the tab keys still switch tabs.
#include <QAbstractButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Frame/MainFrameTestSupport.h"
#include "App/Frame/MainFrame.h"
#include "App/Windows/OutputView.h"
#include "App/Frame/VeskView.h"
#include "App/Pages/VeskViewPage.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentTagEditorCtrl.h"
#include "Content/Page/ContentTagsCtrl.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"

namespace {

class KeyboardFocusTest : public FrameFixture {
protected:
    CMainFrame& OpenShown()
    {
        const std::string path = m_folder / "site.ksp";
        WriteFileBytes(path, ProjectText("<kx:resources><kx:resource id=\"notice\" "
                                         "source=\"notice.txt\" target=\"\" type=\"text\"/>"
                                         "</kx:resources>"));
        WriteFileBytes(m_folder / "notice.txt", "Closed on Mondays.");
        CMainFrame& frame = MakeFrame(path);
        frame.resize(1200, 760);
        frame.show();
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        return frame;
    }

    // A key as the user presses it: through the window, so shortcuts see it first.
    static void Press(CMainFrame& frame, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(frame.windowHandle(), key, modifiers);
        QApplication::processEvents();
    }

    static std::string Name(const QWidget* widget)
    {
        if (widget == nullptr)
            return "(none)";
        std::string name = widget->metaObject()->className();
        if (!widget->objectName().isEmpty())
            name += " " + widget->objectName().toStdString();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            name += " \"" + button->toolTip().toStdString() + button->text().toStdString() + "\"";
        return name;
    }
};

// Every tab: F6 from outside its panes reaches the first pane; Tab then walks every control
// of every pane and comes back, each one shown and framed; Shift+Tab walks the same way back;
// F6 and Shift+F6 walk the panes and come back.
TEST_F(KeyboardFocusTest, TabAndF6WalkEachTabAndComeBackToWhereTheyStarted)
{
    CMainFrame& frame = OpenShown();
    const struct {
        const char* name;
        Qt::Key key;  // with Ctrl
        int pageId;
    } tabs[] = {
        {"Content", Qt::Key_1, CVeskView::kContentPageId},
        {"Layout", Qt::Key_2, CVeskView::kLayoutPageId},
        {"Preview", Qt::Key_3, CVeskView::kPreviewPageId},
        {"Upload", Qt::Key_4, CVeskView::kUploadPageId},
    };
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.name);
        Press(frame, tab.key, Qt::ControlModifier);
        CVeskView* view = frame.GetMainView();
        ASSERT_EQ(view->GetCurrentPageIndex(), view->FindPageByData(tab.pageId));
        auto* page = qobject_cast<CVeskViewPage*>(view->GetPage(view->GetCurrentPageIndex()));
        ASSERT_NE(page, nullptr);
        // From the build log below the tabs, outside every pane.
        frame.GetOutputView()->GetLog(kOutputTabBuild)->setFocus();
        ASSERT_FALSE(page->isAncestorOf(QApplication::focusWidget()));
        Press(frame, Qt::Key_F6);
        QWidget* start = QApplication::focusWidget();
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(page->isAncestorOf(start)) << Name(start);
        EXPECT_EQ(page->FindPaneOf(start), page->GetPanes().front()) << Name(start);

        // Tab: forward round.
        std::vector<QWidget*> forward{start};
        std::set<QWidget*> panesVisited;
        for (int step = 0; step < 300; ++step) {
            Press(frame, Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << "after " << Name(forward.back());
            ASSERT_NE(focus, forward.back()) << "Tab stuck in " << Name(focus);
            ASSERT_TRUE(page->isAncestorOf(focus)) << Name(focus) << " is outside the tab";
            EXPECT_TRUE(focus->isVisible()) << Name(focus);
            QWidget* pane = page->FindPaneOf(focus);
            ASSERT_NE(pane, nullptr) << Name(focus);
            panesVisited.insert(pane);
            QWidget* frameOfPane = page->GetPaneFocusFrame();
            ASSERT_NE(frameOfPane, nullptr);
            EXPECT_TRUE(frameOfPane->isVisible() && frameOfPane->parentWidget() == pane)
                << Name(focus);
            if (focus == start)
                break;
            forward.push_back(focus);
        }
        ASSERT_EQ(QApplication::focusWidget(), start) << "Tab did not come back";
        std::set<QWidget*> panesWithControls;
        for (QWidget* pane : page->GetPanes())
            for (QWidget* control : page->GetTabOrder())
                if (pane == control || pane->isAncestorOf(control))
                    panesWithControls.insert(pane);
        EXPECT_EQ(panesVisited, panesWithControls);
        EXPECT_GE(panesVisited.size(), 3u);

        // Shift+Tab: the same controls the other way round.
        std::vector<QWidget*> backward{start};
        for (size_t step = 0; step < forward.size(); ++step) {
            Press(frame, Qt::Key_Backtab, Qt::ShiftModifier);
            backward.push_back(QApplication::focusWidget());
        }
        std::vector<QWidget*> expected{start};
        expected.insert(expected.end(), forward.rbegin(), forward.rend() - 1);
        expected.push_back(start);
        EXPECT_EQ(backward, expected);

        // F6 and Shift+F6: pane by pane, round and back.
        std::vector<QWidget*> panes;
        for (int step = 0; step < 20; ++step) {
            Press(frame, Qt::Key_F6);
            QWidget* pane = page->FindPaneOf(QApplication::focusWidget());
            ASSERT_NE(pane, nullptr);
            panes.push_back(pane);
            if (pane == page->FindPaneOf(start))
                break;
        }
        EXPECT_EQ(panes.back(), page->FindPaneOf(start));
        EXPECT_EQ(panes.size(), panesWithControls.size());
        for (size_t step = panes.size() - 1; step > 0; --step) {
            Press(frame, Qt::Key_F6, Qt::ShiftModifier);
            EXPECT_EQ(page->FindPaneOf(QApplication::focusWidget()), panes[step - 1]);
        }
    }
}

// A tool button reached with Tab shows that it has the focus.
TEST_F(KeyboardFocusTest, AToolButtonWithTheFocusLooksSo)
{
    CMainFrame& frame = OpenShown();
    CContentPage& page = frame.GetMainView()->GetContentPage();
    auto* button = page.GetTagsPane()->findChild<CButtonSSL*>();
    ASSERT_NE(button, nullptr);
    const QImage before = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_NE(button->grab().toImage(), before);
}

// In "Element Text", with an element to edit, Tab indents; F6 still leaves the text, and
// Ctrl+Tab still switches to the next tab.
TEST_F(KeyboardFocusTest, AnEditableTextKeepsTabButNotF6OrCtrlTab)
{
    CMainFrame& frame = OpenShown();
    MessageBoxes boxes;
    CVeskView* view = frame.GetMainView();
    Press(frame, Qt::Key_1, Qt::ControlModifier);
    CContentPage& page = view->GetContentPage();
    CContentTagsTreeCtrl* tree = page.GetTagsPane()->GetTree();
    QTreeWidgetItem* first = tree->topLevelItem(0);
    ASSERT_NE(first, nullptr);
    // The text pane edits elements with an id: a new element has one.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetLabelRect(first).center());
    QTest::keyClick(tree, Qt::Key_Plus, Qt::KeypadModifier);
    CTextEditorCtrl* editor = page.GetTextPane()->GetEditor();
    ASSERT_TRUE(editor->isEnabled());
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(30, 8));
    ASSERT_TRUE(editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget()));
    Press(frame, Qt::Key_Tab);
    EXPECT_EQ(editor->GetText(), "\t");
    EXPECT_TRUE(editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget()));

    Press(frame, Qt::Key_F6);
    EXPECT_EQ(page.FindPaneOf(QApplication::focusWidget()), page.GetPanes().at(2));
    Press(frame, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(view->GetCurrentPageIndex(), view->FindPageByData(CVeskView::kLayoutPageId));
}

} // namespace
