// Tools, External Database: Requery All is always on; Requery Selected follows the active
// page, and is off before the content tree ever had the focus.
#include <gtest/gtest.h>

#include <QAction>

#include "App/Frame/MainFrameTestSupport.h"

namespace {

using DatabaseMenuTest = FrameFixture;

TEST_F(DatabaseMenuTest, RequeryAllIsOnAndRequerySelectedFollowsTheContentPage)
{
    CMainFrame& frame = MakeFrame();
    frame.UpdateCommands();
    EXPECT_TRUE(frame.FindAction(32780)->isEnabled());
    EXPECT_FALSE(frame.FindAction(32783)->isEnabled());
    // Requery All on a project without databases changes nothing and shows nothing.
    MessageBoxes boxes;
    EXPECT_TRUE(frame.RunCommand(32780));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(frame.IsModified());
    EXPECT_FALSE(frame.RunCommand(32783));
}

} // namespace
