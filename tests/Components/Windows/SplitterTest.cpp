/*
 * Drives the two splitter widgets with simulated mouse events and checks geometry, ratio, signals
 * and drawn pixels. CSplitter lays out two panes around a 6-pixel bar and moves them when a drag
 * is released, whereas CSplitterView is a bare 4-pixel line that moves during the drag and asks
 * for a layout through a signal at its end. A stage struct per widget builds the window and waits
 * until it is exposed before the mouse is used. Pointer positions are relative to the widget
 * passed to the mouse helper.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "Components/Windows/Splitter.h"
#include "Components/Windows/SplitterView.h"
#include "Support/Qt/WindowMouse.h"

namespace {

using namespace WindowMouse;

// A 406 x 300 vertical splitter (unless told otherwise) with two panes, shown in a window.
struct SplitterStage {
    QWidget window;
    CSplitter* splitter;
    QWidget* first;
    QWidget* second;

    explicit SplitterStage(double ratio, double defaultRatio = -1.0, int style = CSplitter::kVertical,
                           QSize size = {406, 300})
        : splitter(new CSplitter(ratio, defaultRatio))
    {
        // The 40 extra pixels leave an area of the window outside the splitter, where a test can
        // move the pointer to leave it.
        window.resize(size + QSize(40, 40));
        splitter->SetSplitStyle(style);
        splitter->Create(&window, QRect(QPoint(0, 0), size));
        first = new QWidget(splitter);
        second = new QWidget(splitter);
        splitter->SetPanes(first, second);
        window.show();
        // An EXPECT is used because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QPoint OnBar() const { return splitter->GetBarRect().center(); }
};

TEST(Splitter, TheRatioPlacesTheBarAndThePanes)
{
    SplitterStage vertical(0.5);
    // The bar's left edge is the ratio times the length: 0.5 * 406 = 203. The second pane starts 6
    // pixels later, at 209, and gets the remaining 197.
    EXPECT_EQ(vertical.splitter->GetBarRect().left(), 203);
    EXPECT_EQ(vertical.first->geometry(), QRect(0, 0, 203, 300));
    EXPECT_EQ(vertical.second->geometry(), QRect(209, 0, 197, 300)) << "from 209 to 406";

    // Style 0 gives a horizontal bar, so the ratio applies to the height: 0.25 * 406 = 101.5 is
    // cut to 101, and the second pane starts at 107.
    SplitterStage horizontal(0.25, -1.0, 0, {300, 406});
    EXPECT_EQ(horizontal.first->geometry(), QRect(0, 0, 300, 101));
    EXPECT_EQ(horizontal.second->geometry(), QRect(0, 107, 300, 299));
}

TEST(Splitter, AMinimumFirstLengthWinsOverASmallShareAndKeepsTheRatio)
{
    struct Case {
        const char* name;
        int width;
        int bar;
    };
    // Ratio 0.12 with a minimum of 170: the share wins only where it is larger; a splitter
    // too small for the minimum and the bar gives the second pane the bar's width at least.
    for (const Case& test : {Case{"share smaller", 906, 170}, Case{"share larger", 2006, 240},
                             Case{"too small", 100, 94}}) {
        SplitterStage stage(0.12, -1.0, CSplitter::kVertical, {test.width, 300});
        // Set after the panes are placed, so the call itself must lay them out again. The shares
        // are 108 of 906 and 240 of 2006; at width 100 the bar stops at 100 - 6 = 94.
        stage.splitter->SetMinimumFirstLength(170);
        EXPECT_EQ(stage.first->width(), test.bar) << test.name;
        EXPECT_EQ(stage.second->x(), test.bar + 6) << test.name;
        EXPECT_DOUBLE_EQ(stage.splitter->GetRatio(), 0.12) << test.name;
    }
}

TEST(Splitter, WithoutBothPanesNothingIsLaidOut)
{
    QWidget window;
    CSplitter splitter(0.5);
    splitter.SetSplitStyle(CSplitter::kVertical);
    splitter.Create(&window, QRect(0, 0, 406, 300));
    auto* only = new QWidget(&splitter);
    // An unlikely geometry, so that a layout with one pane missing would be noticed.
    only->setGeometry(1, 2, 3, 4);
    splitter.SetPanes(only, nullptr);
    EXPECT_EQ(only->geometry(), QRect(1, 2, 3, 4));
}

TEST(Splitter, DragsAreClampedAndSetTheRatio)
{
    struct Case {
        const char* name;
        int to;   // the pointer's x at the release; the drag starts at the bar's x 205
        int bar;
    };
    for (const Case& test : {Case{"inside", 105, 103}, Case{"past the far edge", 1000, 400},
                             Case{"before the start", -50, 0}}) {
        SplitterStage stage(0.5);
        // The press at 205 is 2 pixels into the bar, and that offset is kept: a release at 105
        // puts the bar at 103. The far limit is 406 - 6 = 400, so that the bar stays inside.
        Drag(stage.splitter, {205, 150}, {test.to, 150});
        EXPECT_EQ(stage.first->width(), test.bar) << test.name;
        EXPECT_EQ(stage.second->x(), test.bar + 6) << test.name;
        EXPECT_DOUBLE_EQ(stage.splitter->GetRatio(), test.bar / 406.0) << test.name;
    }
}

TEST(Splitter, ALineFollowsTheDragAndTheBarMovesOnRelease)
{
    SplitterStage stage(0.5);
    const QRgb shadow = stage.splitter->palette().color(QPalette::Dark).rgb();
    // Looks for the shadow colour in ten rows of one column; one hit is enough, so the line need
    // not be solid.
    auto trackerAt = [&](int x) {
        const QImage image = stage.splitter->grab().toImage();
        int dark = 0;
        for (int y = 100; y < 110; ++y) {
            dark += image.pixel(x, y) == shadow ? 1 : 0;
        }
        return dark > 0;
    };
    EXPECT_FALSE(trackerAt(104));
    Press(stage.splitter, {205, 150});
    Move(stage.splitter, {105, 150});
    EXPECT_TRUE(trackerAt(104)) << "at 103, where the bar will go";
    EXPECT_EQ(stage.first->width(), 203) << "the panes stay until the release";
    Release(stage.splitter, {105, 150});
    EXPECT_FALSE(trackerAt(150));
    EXPECT_EQ(stage.first->width(), 103);
}

TEST(Splitter, APressBesideTheBarStartsNoDrag)
{
    SplitterStage stage(0.5);
    // The bar covers x 203 to 208, so a press at 150 misses it and the following move and release
    // must change nothing.
    Drag(stage.splitter, {150, 150}, {50, 150});
    EXPECT_DOUBLE_EQ(stage.splitter->GetRatio(), 0.5);
}

TEST(Splitter, ADragEndOnASplitterWithoutWidthKeepsTheRatio)
{
    SplitterStage stage(0.5);
    Press(stage.splitter, stage.OnBar());
    // The width becomes zero in the middle of the drag. A ratio computed from it would divide by
    // zero, so the old one must survive and place the bar at 203 again once the width is back.
    stage.splitter->resize(0, 300);
    Release(stage.splitter, {0, 150});
    EXPECT_DOUBLE_EQ(stage.splitter->GetRatio(), 0.5);
    stage.splitter->resize(406, 300);
    EXPECT_EQ(stage.first->width(), 203);
}

TEST(Splitter, ADoubleClickRestoresTheDefaultRatio)
{
    struct Case {
        const char* name;
        double ratio;
        double defaultRatio;
        double restored;
    };
    for (const Case& test : {Case{"given default", 0.3, 0.7, 0.7}, Case{"-1 takes the ratio", 0.3, -1.0, 0.3}}) {
        SplitterStage stage(test.ratio, test.defaultRatio);
        // For the ratio 0.3 the bar is at 121 and is grabbed at 123, so the release at 300 puts it
        // at 298, a ratio of about 0.73. That differs from both expected values, so the double
        // click has something to restore.
        Drag(stage.splitter, stage.OnBar(), {300, 150});
        ASSERT_NE(stage.splitter->GetRatio(), test.restored) << test.name;
        // OnBar is evaluated again here because the drag has moved the bar.
        DoubleClick(stage.splitter, stage.OnBar());
        EXPECT_DOUBLE_EQ(stage.splitter->GetRatio(), test.restored) << test.name;
        EXPECT_EQ(stage.first->width(), static_cast<int>(406 * test.restored)) << test.name;
    }
}

TEST(Splitter, KeepingTheFirstPaneGivesTheGrowthToTheSecond)
{
    // The first layout still matches the ratio, 0.5 * 406 = 203; from then on the pane keeps its
    // pixels and a resize changes the second pane.
    SplitterStage stage(0.5, -1.0, CSplitter::kVertical | CSplitter::kKeepFirstIfVertical);
    EXPECT_EQ(stage.first->width(), 203);
    stage.splitter->resize(606, 300);
    EXPECT_EQ(stage.first->width(), 203);
    EXPECT_EQ(stage.second->geometry(), QRect(209, 0, 397, 300));
    // The stored ratio is not recalculated on a resize, although 203 of 606 is no longer a half. A
    // drag does update it, to 103 / 606.
    EXPECT_DOUBLE_EQ(stage.splitter->GetRatio(), 0.5);
    stage.splitter->SetRatio(0.9);
    EXPECT_EQ(stage.first->width(), 203) << "the ratio never places the bar";
    Drag(stage.splitter, stage.OnBar(), {105, 150});
    EXPECT_EQ(stage.first->width(), 103);
    EXPECT_DOUBLE_EQ(stage.splitter->GetRatio(), 103 / 606.0);

    // The flag for the other orientation has no effect on a vertical bar, so the ratio is applied
    // again: 0.5 * 606 = 303.
    SplitterStage horizontalFlag(0.5, -1.0, CSplitter::kVertical | CSplitter::kKeepFirstIfHorizontal);
    horizontalFlag.splitter->resize(606, 300);
    EXPECT_EQ(horizontalFlag.first->width(), 303) << "4 keeps only a horizontal bar's pane";
}

TEST(Splitter, TheBarIsHighlightedWhileThePointerRestsOnIt)
{
    SplitterStage stage(0.5);
    auto column = [&](int x) {
        return stage.splitter->grab().toImage().pixel(x, 150);
    };
    const QPalette colours = stage.splitter->palette();
    // Expected colours of the bar's six columns, from x 203 to 208: a light edge, four columns of
    // the given face and a shadow edge. Highlighting changes the face alone.
    auto lines = [&](QPalette::ColorRole face) {
        return std::vector<QRgb>{colours.color(QPalette::Light).rgb(), colours.color(face).rgb(),
                                 colours.color(face).rgb(), colours.color(face).rgb(),
                                 colours.color(face).rgb(), colours.color(QPalette::Shadow).rgb()};
    };
    auto drawn = [&] {
        std::vector<QRgb> result;
        for (int x = 203; x < 209; ++x) {
            result.push_back(column(x));
        }
        return result;
    };
    EXPECT_EQ(drawn(), lines(QPalette::Midlight));
    Move(stage.splitter, {205, 150});
    EXPECT_TRUE(stage.splitter->IsHighlighted());
    EXPECT_EQ(stage.splitter->cursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(drawn(), lines(QPalette::Highlight));
    // Qt does not pass mouse events on to a disabled widget, so the highlight has to go away
    // without the pane handling the move itself.
    stage.first->setEnabled(false);
    Move(stage.first, {100, 150});
    EXPECT_FALSE(stage.splitter->IsHighlighted());
    EXPECT_EQ(stage.first->cursor().shape(), Qt::ArrowCursor) << "over a disabled pane";
    EXPECT_EQ(drawn(), lines(QPalette::Midlight));
    // Highlights the bar once more, then leaves the 406 x 300 splitter for the window's spare
    // border.
    Move(stage.splitter, {206, 150});
    Move(&stage.window, {430, 330});
    EXPECT_FALSE(stage.splitter->IsHighlighted());
}

// A frame with a 4-pixel line at y 100 that may move between 50 and 250.
struct SplitterViewStage {
    QWidget frame;
    // The initialiser uses frame, so frame must stay declared before this member. The frame is the
    // parent and deletes the line.
    CSplitterView* line = new CSplitterView(&frame);
    SplitterViewStage()
    {
        frame.resize(400, 300);
        line->setGeometry(0, 100, 400, CSplitterView::kLineHeight);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
};

TEST(SplitterView, DragsStayWithinTheLimitsAndAskForALayoutAtTheEnd)
{
    struct Case {
        const char* name;
        int min;
        int max;
        int pointerY; // in the line's coordinates when the drag moves
        int top;
    };
    for (const Case& test : {Case{"inside", 50, 250, 40, 140}, Case{"below the maximum", 50, 250, 400, 250},
                             Case{"above the minimum", 50, 250, -90, 50},
                             Case{"no limits set", -1, -1, 30, 130}}) {
        SplitterViewStage stage;
        // The value -1 stands for a limit that is not set, which the last case relies on.
        EXPECT_EQ(stage.line->GetMinPos(), -1);
        stage.line->SetMinPos(test.min);
        stage.line->SetMaxPos(test.max);
        QSignalSpy layouts(stage.line, &CSplitterView::layoutRequested);
        Press(stage.line, {10, 2});
        EXPECT_TRUE(stage.line->IsTracking());
        Move(stage.line, {10, test.pointerY});
        // The pointer's y is added to the line's top without the press offset: 100 + 40 = 140. The
        // sums 500 and 10 are held at the limits 250 and 50. The line has moved before the
        // release.
        EXPECT_EQ(stage.line->geometry(), QRect(0, test.top, 400, 4)) << test.name;
        EXPECT_EQ(stage.line->grab().toImage().pixel(10, 1),
                  stage.line->palette().color(QPalette::Dark).rgb())
            << test.name << ": drawn in the shadow colour while dragged";
        // The owner is not asked for a layout while the line is still moving, just once when the
        // button is released.
        EXPECT_EQ(layouts.count(), 0);
        Release(stage.line, {10, 2});
        EXPECT_FALSE(stage.line->IsTracking());
        EXPECT_EQ(layouts.count(), 1) << test.name;
    }
}

TEST(SplitterView, TheLineIsHighlightedWhileThePointerIsOverIt)
{
    SplitterViewStage stage;
    auto colourAt = [&](QPoint point) { return stage.line->grab().toImage().pixel(point); };
    const QPalette colours = stage.line->palette();
    EXPECT_EQ(colourAt({10, 1}), colours.color(QPalette::Button).rgb());
    EXPECT_EQ(colourAt({10, 0}), colours.color(QPalette::Midlight).rgb()) << "3-D frame, top";
    EXPECT_EQ(colourAt({10, 3}), colours.color(QPalette::Dark).rgb()) << "3-D frame, bottom";
    Move(stage.line, {10, 2});
    EXPECT_TRUE(stage.line->IsHover());
    EXPECT_EQ(colourAt({10, 1}), colours.color(QPalette::Highlight).rgb());
    // The line covers y 100 to 103 of the frame, so y 200 is well outside it.
    Move(&stage.frame, {10, 200});
    EXPECT_FALSE(stage.line->IsHover());
    EXPECT_EQ(colourAt({10, 1}), colours.color(QPalette::Button).rgb());
}

TEST(SplitterView, ABrokenOffDragAsksForALayoutToo)
{
    SplitterViewStage stage;
    QSignalSpy layouts(stage.line, &CSplitterView::layoutRequested);
    Press(stage.line, {10, 2});
    // Hiding the line in the middle of a drag takes the place of the release: tracking stops and
    // the layout request is still sent, once.
    stage.line->hide();
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_FALSE(stage.line->IsTracking());
}

} // namespace
