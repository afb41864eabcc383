// The output view inside the main window: an element reference clicked in the build log shows
// that element in the layout page, the collapse button folds the pane away; and the build's
// frame side without a frame.
#include <QTabBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "App/Frame/MainFrameTestSupport.h"
#include "App/Frame/MainFrameBuild.h"
#include "App/Windows/OutputView.h"
#include "App/Frame/VeskView.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Windows/SplitterView.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"

namespace {

using OutputViewInFrameTest = FrameFixture;

// Collects the ids in selection order; the result is empty when nothing is selected.
std::vector<int> SelectedElementIds(CMainFrame& frame)
{
    std::vector<int> ids;
    const auto selection = frame.GetMainView()->GetLayoutView().GetElementsSelection();
    for (auto it = selection->Begin(); it != selection->End(); ++it)
        ids.push_back((*it)->GetId());
    return ids;
}

TEST_F(OutputViewInFrameTest, ALeftClickOnAnElementReferenceShowsThatElementInTheLayoutPage)
{
    const std::string project = m_folder / "site.ksp";
    WriteFileBytes(project, ProjectText({}, "<kx:page id=\"news\" output=\"news.htm\"><kx:head/>"
                                            "<kx:body><kx:text id=\"headline\">News</kx:text>"
                                            "</kx:body></kx:page>"));
    CMainFrame& frame = MakeFrame(project);
    frame.resize(800, 600);
    frame.show();
    // The click positions below are worked out from the laid-out log, so the window has to be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CVeskView& view = *frame.GetMainView();
    const int contentTab = view.GetCurrentPageIndex();
    // The test must start on another tab, or the switch to the layout page could not be seen.
    ASSERT_NE(contentTab, view.FindPageByData(CVeskView::kLayoutPageId));

    // Loading gives the elements ids of their own; the build's messages name those.
    const CVeskElementPtr headline =
        view.GetLayoutView().GetDocument()->FindElementByProperty("id", "headline");
    ASSERT_NE(headline.Get(), nullptr);
    // An element with id 12 would be written as {ELEMENT_ID12}.
    const std::string reference = "{ELEMENT_ID" + std::to_string(headline->GetId()) + "}";

    COutputView& output = *frame.GetOutputView();
    output.AddLine(COutputView::kBuildTab, "Error: Invalid XSL expression (x) in layout element " +
                                               reference + " in attribute: a");
    CTextEditorCtrl& log = *output.GetLog(COutputView::kBuildTab);
    // The text before the reference is 52 characters long, so column 55 lies inside the word after
    // the opening brace. One pixel to the right and half a row down puts the point within that
    // character and not on its edge.
    const QPoint overLink = log.PositionToPoint({55, 0}) + QPoint(1, log.GetRowHeight() / 2);
    // Confirms that the point hits the reference before any click is judged by it. The log's word
    // leaves out the braces, so they are added back.
    ASSERT_EQ("{" + log.GetWordAt(overLink) + "}", reference);

    // The right click comes first because it must change nothing; after the left click the page
    // and the selection would already be set.
    QTest::mouseClick(log.viewport(), Qt::RightButton, Qt::NoModifier, overLink);
    EXPECT_EQ(view.GetCurrentPageIndex(), contentTab);
    EXPECT_TRUE(SelectedElementIds(frame).empty());

    QTest::mouseClick(log.viewport(), Qt::LeftButton, Qt::NoModifier, overLink);
    // Following the reference both switches the page and selects exactly the named element.
    EXPECT_EQ(view.GetCurrentPageIndex(), view.FindPageByData(CVeskView::kLayoutPageId));
    EXPECT_EQ(SelectedElementIds(frame), std::vector<int>{headline->GetId()});
}

TEST_F(OutputViewInFrameTest, TheCollapseButtonMovesTheSplitLineToItsHighestPlace)
{
    CMainFrame& frame = MakeFrame();
    frame.resize(800, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Brings the layout up to date for the new size, so that the position taken next is a settled
    // one.
    frame.RecalcLayout();
    const int before = frame.GetSplitterView()->y();
    QTest::mouseClick(frame.GetOutputView()->GetCollapseButton(), Qt::LeftButton);
    const int collapsed = frame.GetSplitterView()->y();
    // Coordinates grow downwards, so the highest place is the largest y: the line moves down and
    // the output pane below it shrinks.
    EXPECT_GT(collapsed, before);
    // Collapsing again must leave the line where it is; the command does not toggle the pane back
    // open.
    frame.CollapseOutputPane();
    EXPECT_EQ(frame.GetSplitterView()->y(), collapsed) << "already at its highest place";
    // The button is still where the user finds it, 18 pixels from the right edge.
    const COutputView& output = *frame.GetOutputView();
    EXPECT_EQ(output.GetCollapseButton()->x(), output.width() - 18);
}

TEST(MainFrameBuildWithoutFrame, EverySlotIsTheInternalError)
{
    // Without a frame there is nowhere to show messages or ask for a login, so each slot has to
    // report an error and not use the null pointer.
    CMainFrameBuild build(nullptr);
    std::string user;
    std::string password;
    // Pairs each slot with its name so that a failure says which call it was. The lambdas refer to
    // the locals above, which outlive the loop.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"AddBuildMessage", [&] { build.AddBuildMessage("x"); }},
        {"AddUploadMessage", [&] { build.AddUploadMessage("x"); }},
        {"ClearBuildMessages", [&] { build.ClearBuildMessages(); }},
        {"ClearUploadMessages", [&] { build.ClearUploadMessages(); }},
        {"AuthorizeFtp", [&] { build.AuthorizeFtp(&user, &password); }},
        {"AuthorizeProxy", [&] { build.AuthorizeProxy(&user, &password); }},
        {"OnPreviewReady", [&] { build.OnPreviewReady("/tmp", {}, nullptr); }},
        {"OnBuildComplete", [&] { build.OnBuildComplete(); }},
    };
    for (const auto& [name, slot] : calls) {
        try {
            slot();
            // Reached only if the slot returned normally. An exception of another type passes the
            // handler below and fails the test as a whole.
            ADD_FAILURE() << name << " did not fail";
        } catch (const CVeskException& e) {
            // Searches for the sentence within the message, so further text around it is accepted.
            EXPECT_NE(e.GetMessage().find("An internal error has occurred."), std::string::npos)
                << name << ": " << e.GetMessage();
        }
    }
}

} // namespace
