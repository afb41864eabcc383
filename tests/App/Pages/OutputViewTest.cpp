/*
 * Tests the output window with its build and upload logs, which sit on separate tabs. Lines are
 * added by tab number and read back from that tab's editor; clicks are aimed at text cells, which
 * CellPoint turns into pixels. Handlers that record into locals show when the view asks for a
 * layout element to be shown or for the window to be collapsed.
 */
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "App/Windows/OutputView.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Shared/Base/VeskException.h"

namespace {

// The position is column first, then row. One pixel in and half a row down keeps the point inside
// the cell instead of on its edge.
QPoint CellPoint(CTextEditorCtrl& log, STextPos position)
{
    return log.PositionToPoint(position) + QPoint(1, log.GetRowHeight() / 2);
}

TEST(OutputView, LinesGoToTheirTabWithoutSwitchingAndTheShownLogEndsAtItsLastLine)
{
    COutputView view;
    view.resize(400, 120);
    view.show();
    view.AddLine(COutputView::kBuildTab, "Generating the web site...");
    for (int i = 0; i < 40; ++i)
        view.AddLine(COutputView::kFtpTab, "Uploading file " + std::to_string(i));

    EXPECT_EQ(view.GetTabBar()->currentIndex(), COutputView::kBuildTab);
    EXPECT_TRUE(view.GetLog(COutputView::kBuildTab)->isVisible());
    EXPECT_FALSE(view.GetLog(COutputView::kFtpTab)->isVisible());
    EXPECT_EQ(view.GetLog(COutputView::kBuildTab)->GetText(), "Generating the web site...\r\n");

    view.GetTabBar()->setCurrentIndex(COutputView::kFtpTab);
    CTextEditorCtrl* ftp = view.GetLog(COutputView::kFtpTab);
    EXPECT_TRUE(ftp->isVisible());
    EXPECT_FALSE(view.GetLog(COutputView::kBuildTab)->isVisible());
    // 40 lines and the empty row after the last line end; that row is in view.
    ASSERT_EQ(ftp->GetRowCount(), 41);
    EXPECT_GT(ftp->GetTopRow(), 0);
    EXPECT_LE(40, ftp->GetTopRow() + ftp->GetVisibleRows() - 1);

    view.Clear(COutputView::kFtpTab);
    EXPECT_EQ(ftp->GetText(), "");
    EXPECT_EQ(view.GetLog(COutputView::kBuildTab)->GetText(), "Generating the web site...\r\n");
}

TEST(OutputView, ATabOtherThanBuildOrFtpIsTheInvalidArgumentsError)
{
    COutputView view;
    for (int tab : {-1, 2}) {
        try {
            view.AddLine(tab, "x");
            // Runs when AddLine throws nothing, a case the catch block alone would let pass.
            ADD_FAILURE() << "AddLine accepted tab " << tab;
        } catch (const CVeskException& e) {
            EXPECT_NE(e.GetMessage().find("Invalid arguments passed"), std::string::npos);
        }
        EXPECT_THROW(view.Clear(tab), CVeskException) << tab;
    }
    EXPECT_EQ(view.GetLog(COutputView::kBuildTab)->GetText(), "");
}

TEST(OutputView, TheLinkedElementIdIsTheLeadingNumberAfterTheMarker)
{
    struct Case {
        const char* word;
        int id;
    };
    // The marker may stand anywhere in the word and its case doesn't matter. Digits must follow it
    // at once and count up to the first other character, so {ELEMENT_ID8}9 gives 8. The result 0
    // means no element; a number too big for an int gives 0 as well.
    const Case cases[] = {{"ELEMENT_ID42", 42},          {"element_id7", 7},
                          {"Element_Id13abc", 13},       {"ELEMENT_ID", 0},
                          {"ELEMENT_ID0", 0},            {"ELEMENT_IDx5", 0},
                          {"{ELEMENT_ID8}9", 8},         {"LAYOUT_ELEMENT_ID31", 31},
                          {"ELEMENT_ID99999999999", 0},  {"ELEMENT", 0},
                          {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(COutputView::GetLinkedElementId(c.word), c.id) << c.word;
}

TEST(OutputView, OnlyALeftPressOnAnElementReferenceInTheBuildLogShowsTheElement)
{
    COutputView view;
    view.resize(500, 160);
    view.show();
    std::vector<int> shown;
    view.SetShowLayoutElementHandler([&](int id) { shown.push_back(id); });
    view.AddLine(COutputView::kBuildTab,
                 "Invalid XSL expression (x) in layout element {ELEMENT_ID42} in attribute: a");
    view.AddLine(COutputView::kBuildTab, "Success!");
    view.AddLine(COutputView::kFtpTab, "see {ELEMENT_ID5}");
    CTextEditorCtrl* build = view.GetLog(COutputView::kBuildTab);
    // Column 50 of row 0 lies inside ELEMENT_ID42, which starts at column 46 after the brace. Row
    // 1 is the Success! line, which holds no reference.
    const QPoint overLink = CellPoint(*build, {50, 0});
    const QPoint overText = CellPoint(*build, {2, 1});

    QTest::mouseClick(build->viewport(), Qt::RightButton, Qt::NoModifier, overLink);
    QTest::mouseClick(build->viewport(), Qt::LeftButton, Qt::NoModifier, overText);
    EXPECT_TRUE(shown.empty());
    QTest::mouseClick(build->viewport(), Qt::LeftButton, Qt::NoModifier, overLink);
    EXPECT_EQ(shown, std::vector<int>{42});

    view.GetTabBar()->setCurrentIndex(COutputView::kFtpTab);
    CTextEditorCtrl* ftp = view.GetLog(COutputView::kFtpTab);
    // Column 8 is inside ELEMENT_ID5, so this press would add a 5 to the list if the upload log
    // had links.
    QTest::mouseClick(ftp->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*ftp, {8, 0}));
    EXPECT_EQ(shown, std::vector<int>{42}) << "the upload log has no links";
}

TEST(OutputView, TheCollapseButtonKeepsItsPlaceAtTheRightAndAsksTheFrame)
{
    COutputView view;
    int collapsed = 0;
    view.SetCollapseHandler([&] { ++collapsed; });
    view.show();
    for (const QSize size : {QSize(300, 100), QSize(640, 180), QSize(200, 60)}) {
        view.resize(size);
        const QRect button = view.GetCollapseButton()->geometry();
        // The button is 16 pixels wide and leaves 2 free at the right: at width 300 it starts at
        // 282 and covers up to 297. The sizes grow and then shrink, so the place has to be worked
        // out anew on resizing.
        EXPECT_EQ(button, QRect(size.width() - 18, 0, 16, 16)) << size.width();
    }
    EXPECT_EQ(view.GetCollapseButton()->GetToolTipText(), "Contracts the output window");
    QTest::mouseClick(view.GetCollapseButton(), Qt::LeftButton);
    EXPECT_EQ(collapsed, 1);
}

} // namespace
