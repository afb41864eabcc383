/*
 * Drives a real main frame through its commands, keys and modal dialogs, and checks what the user
 * would see of it: placement, tabs, tool bar, menus, title and modified state. Tests take their
 * frame from the fixture's MakeFrame, and stored settings have to be written before that call and
 * RestorePlacement. A command that opens a dialog does not return until the dialog closes, so the
 * handler that fills in and closes it is registered with WhenModalDialogShown beforehand. Services
 * and hooks that a test replaces are put back before the results are checked.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "App/Services/ApplicationServices.h"
#include "App/Settings/ReplacerDialog.h"
#include "App/Settings/ReplacerPropertiesDialog.h"
#include "App/Frame/VeskView.h"
#include "Publishing/Translation/TranslationFilters.h"
#include "Translation/EditTranslationFilterDialog.h"
#include "Translation/TranslationDialog.h"
#include "Components/Windows/SplitterView.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "App/Frame/MainFrameTestSupport.h"
#include "Shared/Base/VeskException.h"

namespace {

using WindowTest = FrameFixture;

// The split line's top in client coordinates (below the menu bar), as SplitterPos stores it.
int SplitLineTop(CMainFrame& frame)
{
    // The splitter's own y counts from the top of the view area, where the main view starts, so
    // the area's top is added to reach client coordinates.
    return frame.GetSplitterView()->y() + frame.GetViewArea().y();
}

// Joins the captions with commas in index order, so that one string comparison covers their
// number, text and order.
std::string TabCaptions(CVeskView& view)
{
    std::string captions;
    for (int i = 0; i < view.GetTabBar()->count(); ++i)
        captions += (i == 0 ? "" : ",") + view.GetTabBar()->tabText(i).toStdString();
    return captions;
}

TEST_F(WindowTest, AFirstStartGivesACentredWindowOfTheDefaultSizeAndTheTabsInOrder)
{
    CMainFrame& frame = MakeFrame();
    frame.RestorePlacement();
    EXPECT_EQ(frame.size(), QSize(620, 400));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A few pixels are allowed because halving odd sizes rounds each centre to a whole pixel.
    EXPECT_LE((frame.frameGeometry().center() - screen.center()).manhattanLength(), 2);
    // 450 lies below the lowest allowed place in a 400-pixel window: the line stops there.
    const QRect area = frame.GetViewArea();
    // If the area reached down to 400, for example, the line would stop at min(450, 392) = 392.
    EXPECT_EQ(SplitLineTop(frame), std::min(450, area.y() + area.height() - 8));
    EXPECT_EQ(TabCaptions(*frame.GetMainView()), "Content,Layout,Preview,Upload");
    EXPECT_EQ(frame.windowTitle().toStdString(), "Untitled - Kestrune");
}

TEST_F(WindowTest, AStoredSplitLineIsKeptWithinItsLimitsAndSurvivesMinimising)
{
    struct Case {
        int stored;
        const char* name;
    };
    for (const Case c : {Case{1, "above"}, Case{200, "inside"}, Case{5000, "below"}}) {
        // The settings are stored before the frame exists, since RestorePlacement reads them. The
        // tall window leaves 200 between the limits, while 1 and 5000 fall outside them.
        SetConfigInt(900, kConfigLayoutHeight);
        SetConfigInt(c.stored, kConfigLayoutSplitterPos);
        CMainFrame& frame = MakeFrame();
        frame.RestorePlacement();
        const QRect area = frame.GetViewArea();
        // The line keeps 4 pixels from the top of the area and 8 from its bottom. With an area
        // from 25 to 875 the limits are 29 and 867, so 1 becomes 29, 200 stays and 5000 becomes
        // 867.
        const int expected = std::clamp(c.stored, area.y() + 4, area.y() + area.height() - 8);
        EXPECT_EQ(SplitLineTop(frame), expected) << c.name;
        // A frame that limited the line again to the size of a minimised window would come back
        // with it in another place.
        frame.showMinimized();
        frame.showNormal();
        EXPECT_EQ(SplitLineTop(frame), expected) << c.name;
        // The main view fills the area from its top down to the line, with no gap or overlap.
        EXPECT_EQ(frame.GetMainView()->height(), frame.GetSplitterView()->y()) << c.name;
        // Destroys the frame so that the next case builds a new one from its own settings; the
        // reference above is dead from here on.
        m_frame.reset();
    }
}

TEST_F(WindowTest, TabKeysWrapAndNumberKeysFindTabsByTheirPage)
{
    CMainFrame& frame = MakeFrame();
    frame.RestorePlacement();
    frame.activateWindow();
    // Qt delivers window shortcuts only to the active window, so the keys below would be lost
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    CVeskView& view = *frame.GetMainView();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int tab;
    };
    // Starting on the last of the four tabs makes the first Ctrl+Tab wrap to 0 and the following
    // Ctrl+Shift+Tab wrap back to 3.
    view.SelectPage(3);
    // Each step starts from the tab the previous one left. The number keys run 3, 2, 4, 1 so that
    // every press has to change the tab, and a key that did nothing would fail. Qt reports
    // Shift+Tab as Key_Backtab.
    for (const Step& step : {Step{Qt::Key_Tab, Qt::ControlModifier, 0},
                             Step{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
                             Step{Qt::Key_3, Qt::ControlModifier, 2},
                             Step{Qt::Key_2, Qt::ControlModifier, 1},
                             Step{Qt::Key_4, Qt::ControlModifier, 3},
                             Step{Qt::Key_1, Qt::ControlModifier, 0}}) {
        QTest::keyClick(&frame, step.key, step.modifiers);
        EXPECT_EQ(view.GetCurrentPageIndex(), step.tab) << step.key;
    }
    EXPECT_EQ(view.GetTabBar()->tabText(2).toStdString(), "Preview");
}

TEST_F(WindowTest, TheToolBarHoldsItsButtonsInOrder)
{
    CMainFrame& frame = MakeFrame();
    std::vector<int> ids;
    // Separators are recorded as 0, so the grouping of the buttons is compared along with their
    // order.
    for (QAction* action : frame.GetToolBar()->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(ids, (std::vector<int>{57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57643,
                                     57644, 0, 32779, 32797, 0, 32793, 32792, 32795, 0, 32777, 0,
                                     32780, 32783}));
    std::vector<std::string> menus;
    for (QAction* menu : frame.menuBar()->actions())
        menus.push_back(menu->text().toStdString());
    EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&Edit", "&Build", "T&ranslation",
                                                "&Tools", "&Help"}));
    // This command has no button in the list above, so FindAction must reach beyond the tool bar.
    // The trailing blank belongs to the text and is compared too.
    EXPECT_EQ(frame.FindAction(32798)->text().toStdString(), "Rebuild &All For Preview ");
    EXPECT_EQ(frame.FindAction(32779)->statusTip().toStdString(), "Builds the modified pages");
    EXPECT_EQ(frame.FindAction(32797)->toolTip().toStdString(),
              "Builds the modified file for preview without uploading ");
    EXPECT_EQ(frame.FindAction(32779)->shortcut(), QKeySequence(Qt::Key_F7));
}

TEST_F(WindowTest, OriginalLanguageMakesTheOriginalTextsCurrentAndLeavesTheModifiedState)
{
    CMainFrame& frame = MakeFrame();
    TRANSLATION_DATA& data = frame.GetTranslationData();
    data.table.languages = {"de", "fr"};
    // An index into languages, here "fr"; -1 stands for the original language.
    data.currentLanguage = 1;
    int preselected = -1;
    WhenModalDialogShown<CStringListDialog>([&](CStringListDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Select Build Language");
        QTreeWidget* list = dialog->GetList();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Original language");
        // Row 0 is the original language, which shifts the others down by one: language 1 is
        // preselected in row 2.
        preselected = list->indexOfTopLevelItem(list->currentItem());
        list->setCurrentItem(list->topLevelItem(0));
        QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(frame.RunCommand(32795));
    EXPECT_EQ(preselected, 2);
    EXPECT_EQ(data.currentLanguage, -1);
    // Choosing the build language does not count as a change to the project.
    EXPECT_FALSE(frame.IsModified());
}

TEST_F(WindowTest, ReplacerRulesAddedAndThenCancelledMarkTheProjectModified)
{
    CMainFrame& frame = MakeFrame();
    WhenModalDialogShown<CReplacerDialog>([](CReplacerDialog* shown) {
        // The handler for the rule dialog must be in place before Add is clicked, because that
        // click opens the dialog and waits for it.
        WhenModalDialogShown<CReplacerPropertiesDialog>([shown](CReplacerPropertiesDialog* rule) {
            QTest::keyClicks(rule->GetFindField(), "(c)");
            QTest::mouseClick(rule->GetOkButton(), Qt::LeftButton);
            // Cancels the outer dialog while the Add click is still in progress.
            QTest::mouseClick(shown->GetCancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(shown->GetAddButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(frame.RunCommand(32777));
    // Cancel does not take back a rule that was already added, so the project has changed.
    EXPECT_EQ(frame.GetReplaceRules().size(), 1u);
    EXPECT_TRUE(frame.IsModified());
}

TEST_F(WindowTest, TranslationToolGathersTheProjectsTextsAndOnlyAConfirmedEditMarksTheProject)
{
    const std::string path = m_folder / "site.ksp";
    WriteFileBytes(path, ProjectText());
    CMainFrame& frame = MakeFrame(path);
    // The fixture stores no filters: take the ones a new project starts with.
    ASSERT_TRUE(SetDefaultTranslationFilters(frame.GetTranslationData().filters));
    ASSERT_TRUE(frame.FindAction(32793)->isEnabled());
    ASSERT_TRUE(frame.FindAction(32792)->isEnabled());
    // The rejected pass comes first: a confirmed one leaves the frame modified, and the check for
    // an unmodified project would then fail.
    for (const bool confirm : {false, true}) {
        int shown = 0;
        WhenModalDialogShown<CTranslationDialog>([&](CTranslationDialog* dialog) {
            ++shown;
            if (confirm)
                dialog->accept();
            else
                dialog->reject();
        });
        EXPECT_TRUE(frame.RunCommand(32793));
        EXPECT_EQ(shown, 1);
        const auto& items = frame.GetTranslationData().table.items;
        // The texts come from the content items and from a layout page. They are in the table
        // after both passes, so gathering does not depend on how the dialog is closed.
        for (const char* text : {"one", "two", "About us"})
            EXPECT_EQ(items.count(text), 1u) << text;
        EXPECT_EQ(frame.IsModified(), confirm);
    }
}

TEST_F(WindowTest, TranslationFiltersConfirmedMarkTheProject)
{
    CMainFrame& frame = MakeFrame();
    MessageBoxes boxes;
    WhenModalDialogShown<CEditTranslationFilterDialog>([](CEditTranslationFilterDialog* dialog) {
        QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
    });
    // Confirming marks the project even though no filter was edited, and no message box may appear
    // on the way.
    EXPECT_TRUE(frame.RunCommand(32792));
    EXPECT_TRUE(frame.IsModified());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(WindowTest, ARecentPathShowsItsAmpersandAsItself)
{
    CMainFrame& frame = MakeFrame();
    const ApplicationServices original = GetApplicationServices();
    // Copies the current services and swaps one callback, so the rest of the frame keeps working
    // as before.
    ApplicationServices services = original;
    services.getRecentFiles = [] { return std::vector<std::string>{"/sites/Tom & Jerry.ksp"}; };
    SetApplicationServices(services);
    QMenu* file = frame.menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    // The recent entries are filled in when the menu is about to show; emitting the signal does
    // that without opening a popup.
    emit file->aboutToShow();
    std::string shown;
    for (QAction* action : file->actions())
        if (action->property("recentFile").isValid())
            shown = action->text().toStdString();
    SetApplicationServices(original);
    // In Qt menu text "&1" makes 1 the access key and "&&" draws a single ampersand. A lone one in
    // the path would vanish and mark the next character instead.
    EXPECT_EQ(shown, "&1 /sites/Tom && Jerry.ksp");
}

TEST_F(WindowTest, ACommandLinePathWithBlanksIsOpenedAfterTheEmptyProject)
{
    // Blanks in both the folder and the file name show that the path is taken whole and not split
    // at them.
    const std::string path = m_folder / "my site/site one.ksp";
    WriteFileBytes(path, ProjectText());
    CMainFrame& frame = MakeFrame(path);
    EXPECT_EQ(frame.GetDocumentPath(), path);
    EXPECT_EQ(frame.windowTitle().toStdString(), "site one.ksp - Kestrune");
    EXPECT_FALSE(frame.IsModified());
}

TEST_F(WindowTest, TheSupportMailIsAnEncodedMailtoRequest)
{
    CMainFrame& frame = MakeFrame();
    std::vector<std::string> opened;
    // Records the target in place of starting a mail program.
    SetShellOpenHook([&](void*, const std::string& target, int) {
        opened.push_back(target);
        return 1;
    });
    EXPECT_TRUE(frame.RunCommand(32832));
    // Removed before the assertions, since the hook refers to a local vector and an early return
    // would leave it installed.
    SetShellOpenHook({});
    ASSERT_EQ(opened.size(), 1u);
    const std::string& request = opened[0];
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(request.rfind(std::string("mailto:") + GetSupportEmailAddress() + "?SUBJECT=", 0), 0u)
        << request;
    EXPECT_EQ(request.find(' '), std::string::npos) << request;
    // %5B is an opening bracket and %20 a blank, so the body begins with "[Type your opinion".
    EXPECT_NE(request.find("&BODY=%5BType%20your%20opinion"), std::string::npos) << request;
}

} // namespace
