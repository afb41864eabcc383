/*
 * Places real Qt windows through the save and restore functions and compares the geometry that
 * results. A test writes the settings file by hand or lets SaveHelpWindowPlacement write it, then
 * a restore function sizes, places and shows a fresh window. Geometry is read after the window has
 * been exposed, because the window system may change it until then. The settings file carries the
 * state from saving to restoring, so the fixture deletes it before and after each test.
 */
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>

#include "Shared/Settings/ConfigFile.h"
#include "Shared/Desktop/WindowPlacement.h"
#include "Support/TestFiles.h"

namespace {

// Real top-level windows on the virtual display, and the real settings file of the process.
class WindowPlacementTest : public ::testing::Test {
protected:
    // The result is ignored: when no file exists the removal fails, and that is the wanted
    // starting state too.
    void SetUp() override { std::remove(GetConfigFilePath().c_str()); }
    void TearDown() override { std::remove(GetConfigFilePath().c_str()); }

    static void WriteSettings(const std::string& layout)
    {
        WriteFileBytes(GetConfigFilePath(), "[Layout]\n" + layout);
    }

    static QPoint CentredOnScreen(const QSize& size)
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::center rounds down: on a screen 1280 wide starting at 0 it is 639, so a window
        // 400 wide starts at 439. The production code has to round the same way to match exactly.
        return screen.center() - QPoint(size.width() / 2, size.height() / 2);
    }

    // The restore function shows the window itself, so nothing here calls show(). A failed ASSERT
    // leaves this helper, not the calling test.
    static void Restore(QWidget* window)
    {
        RestoreHelpWindowPlacement(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
};

TEST_F(WindowPlacementTest, WindowsWithoutAUsablePositionOpenCentredInTheStoredSize)
{
    struct Case {
        const char* name;
        const char* settings;
        QSize size;
    };
    // A position needs both Left and Top and has to lie on a screen. The stored size is used even
    // when the position is rejected; 400 by 600 is the size when none is stored.
    const Case cases[] = {
        {"nothing stored", "", QSize(400, 600)},
        {"Left without Top", "HelpWindowLeft=10\nHelpWindowWidth=300\nHelpWindowHeight=200\n",
         QSize(300, 200)},
        {"on no screen",
         "HelpWindowLeft=90000\nHelpWindowTop=90000\nHelpWindowWidth=300\nHelpWindowHeight=250\n",
         QSize(300, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.settings);
        QWidget window;
        Restore(&window);
        EXPECT_EQ(window.size(), c.size);
        EXPECT_EQ(window.frameGeometry().topLeft(), CentredOnScreen(c.size));
        EXPECT_FALSE(window.isMinimized());
    }
}

TEST_F(WindowPlacementTest, ADialogWithAnOwnerOpensCentredOnIt)
{
    QWidget owner;
    owner.setGeometry(100, 120, 900, 700);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QDialog dialog(&owner);
    RestoreSourceDialogPlacement(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.size(), QSize(620, 400));
    // Half of 620 by 400 is 310 by 200, taken from the centre of the owner's frame, not of the
    // screen.
    EXPECT_EQ(dialog.frameGeometry().topLeft(),
              owner.frameGeometry().center() - QPoint(310, 200));
}

TEST_F(WindowPlacementTest, SaveAndRestoreGiveBackPositionAndSize)
{
    QWidget first;
    first.resize(321, 234);
    first.move(40, 50);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    const QRect frame = first.frameGeometry();
    SaveHelpWindowPlacement(&first);
    first.close();

    QWidget second;
    Restore(&second);
    // Comparing frame corners catches a restore that places the client area there instead, which
    // would shift the window by its title bar on every round.
    EXPECT_EQ(second.frameGeometry().topLeft(), frame.topLeft());
    EXPECT_EQ(second.size(), QSize(321, 234));
    EXPECT_FALSE(second.isMaximized());
}

TEST_F(WindowPlacementTest, AMaximisedWindowStoresOnlyItsStateAndComesBackMaximised)
{
    // The stored numbers differ from the window's own 500 by 400 at 5, 5, so a save that overwrote
    // them would show in the file.
    WriteSettings("HelpWindowLeft=60\nHelpWindowTop=70\nHelpWindowWidth=300\nHelpWindowHeight=200\n");
    QWidget first;
    first.resize(500, 400);
    first.move(5, 5);
    first.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    SaveHelpWindowPlacement(&first);
    EXPECT_EQ(ReadFileBytes(GetConfigFilePath()),
              "[Layout]\nHelpWindowLeft=60\nHelpWindowTop=70\nHelpWindowWidth=300\n"
              "HelpWindowHeight=200\nHelpWindowState=3\n");

    QWidget second;
    Restore(&second);
    EXPECT_TRUE(second.isMaximized());
    second.showNormal();
    // Leaving the maximised state brings up the stored 300 by 200, so restoring has to apply the
    // size before it maximises.
    EXPECT_EQ(second.normalGeometry().size(), QSize(300, 200));
}

TEST_F(WindowPlacementTest, AStoredMinimisedStateShowsTheWindowNormal)
{
    for (const char* state : {"2", "6", "7"}) {
        SCOPED_TRACE(state);
        WriteSettings(std::string("HelpWindowState=") + state + "\n");
        QWidget window;
        Restore(&window);
        EXPECT_FALSE(window.isMinimized());
        EXPECT_FALSE(window.isMaximized());
        // No size is stored beside the state, hence the default size.
        EXPECT_EQ(window.size(), QSize(400, 600));
    }
}

TEST_F(WindowPlacementTest, ANullWindowStoresAndShowsNothing)
{
    WriteSettings("");
    SaveHelpWindowPlacement(nullptr);
    RestoreHelpWindowPlacement(nullptr);
    EXPECT_EQ(ReadFileBytes(GetConfigFilePath()), "[Layout]\n");
}

} // namespace
