/*
 * Checks that a dialog anchor moves or stretches controls by the difference between the client
 * size passed to Resize and the one recorded by Initialize.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include "Components/Dialogs/DialogAnchor.h"

TEST(DialogAnchorTest, MovesAndStretchesByTheChangeOfClientSize)
{
    struct Case {
        const char* name;
        int flags;
        QRect after; // the control at (10, 20) 50 x 30 after the window grew by 40 x 25
    };
    // Flags add up as bits. The size grows by 240 - 200 = 40 and 125 - 100 = 25, so flags 1 + 8
    // move x from 10 to 50 and stretch the height from 30 to 55.
    const Case cases[] = {
        {"none", 0, QRect(10, 20, 50, 30)},
        {"move right", 1, QRect(50, 20, 50, 30)},
        {"move down", 2, QRect(10, 45, 50, 30)},
        {"stretch right", 4, QRect(10, 20, 90, 30)},
        {"stretch down", 8, QRect(10, 20, 50, 55)},
        {"follows the right edge, grows with the bottom", 1 + 8, QRect(50, 20, 50, 55)},
        {"bottom-right corner", 1 + 2, QRect(50, 45, 50, 30)},
        {"both stretched", 4 + 8, QRect(10, 20, 90, 55)},
    };
    for (const Case& c : cases) {
        QWidget dialog;
        dialog.resize(200, 100);
        auto* control = new QWidget(&dialog);
        control->setGeometry(10, 20, 50, 30);
        CDialogAnchor anchor;
        // Takes the 200 x 100 size as the base, so the dialog must have it already.
        anchor.Initialize(&dialog);
        anchor.AddControl(control, c.flags);
        dialog.resize(240, 125);
        anchor.Resize(240, 125, true);
        EXPECT_EQ(control->geometry(), c.after) << c.name;
        // Shrinking back restores the recorded rectangle.
        anchor.Resize(200, 100, false);
        EXPECT_EQ(control->geometry(), QRect(10, 20, 50, 30)) << c.name;
    }
}

TEST(DialogAnchorTest, ControlsInsideAFrameKeepTheirParentsCoordinates)
{
    QWidget dialog;
    dialog.resize(200, 100);
    auto* frame = new QWidget(&dialog);
    frame->setGeometry(5, 5, 190, 90);
    auto* control = new QWidget(frame);
    control->setGeometry(10, 10, 40, 20);
    CDialogAnchor anchor;
    anchor.AddControl(control, 1); // before Initialize: not recorded
    anchor.Initialize(&dialog);
    anchor.AddControl(nullptr, 1);
    anchor.AddControl(control, 1);
    // 30 more pixels of width move x from 10 to 40 inside the frame; the frame itself is not
    // anchored and stays.
    anchor.Resize(230, 100, false);
    EXPECT_EQ(control->geometry(), QRect(40, 10, 40, 20));
}
