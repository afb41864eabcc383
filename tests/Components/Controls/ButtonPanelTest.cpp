/*
 * Checks the geometry, scrolling, notifications, icons and index access of a button panel.
 * PanelStage shows a panel whose viewport has an exact width, since the expected positions follow
 * from how many buttons fit in it. With its metrics a 40 pixel button starts at x = 10 and columns
 * are 45 apart, while rows are 96 apart. Clicks go through WindowMouse and reach a CommandLog
 * attached as observer.
 */
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

#include "Components/Controls/ButtonPanel.h"
#include "Support/Qt/WindowMouse.h"

namespace {

using namespace WindowMouse;

class CommandLog : public CObserver {
public:
    void Update(NotificationRecord* record) override
    {
        auto* panel = dynamic_cast<ButtonPanelNotification*>(record);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(record->code, 0);
        ids.push_back(panel->commandId);
    }
    std::vector<unsigned> ids;
};

// A panel with the palettes' metrics whose button area is `width` pixels wide.
struct PanelStage {
    CButtonPanel panel;
    explicit PanelStage(int width, int buttons)
    {
        panel.SetLayoutMetrics(10, 32, 5, 40, 2);
        panel.resize(width + 40, 400);
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
        // The frame and scroll bar take part of the panel's width, and how much is known only once
        // it is shown. Adding that difference to the wanted width makes the viewport exactly
        // `width` pixels.
        panel.resize(width + panel.width() - panel.viewport()->width(), 400);
        EXPECT_EQ(panel.viewport()->width(), width);
        for (int i = 0; i < buttons; ++i) {
            panel.AddButton(100 + i, "graphics/missing.ico", 32, QString("Template %1").arg(i));
        }
    }
    QPoint Position(int index) const { return panel.GetButtonWindow(index)->pos(); }
};

TEST(ButtonPanel, ButtonsWrapIntoRowsAtThePanelsWidth)
{
    PanelStage wide(200, 5);
    EXPECT_EQ(wide.panel.GetButtonWindow(0)->size(), QSize(40, 40));
    // The fourth button ends at 145 + 40 = 185; a fifth would end at 230, past 200, so it starts
    // the next row at 10 + 96 = 106. Two rows give the total height of 2 x 96 = 192.
    const std::vector<QPoint> expected = {{10, 10}, {55, 10}, {100, 10}, {145, 10}, {10, 106}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(wide.Position(i), expected[i]) << "button " << i;
    }
    EXPECT_EQ(wide.panel.GetTotalHeight(), 192);

    // Even the first button does not fit, as 10 + 40 = 50 is more than 45, so it wraps before
    // anything is placed.
    PanelStage narrow(45, 2);
    EXPECT_EQ(narrow.Position(0), QPoint(10, 106)) << "the first row stays empty";
    EXPECT_EQ(narrow.Position(1), QPoint(10, 202));
}

TEST(ButtonPanel, ScrollingStopsAtTheTotalHeight)
{
    PanelStage stage(200, 9);
    QScrollBar* bar = stage.panel.verticalScrollBar();
    ASSERT_EQ(stage.panel.GetTotalHeight(), 288);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(stage.Position(0), QPoint(10, 5));
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), 25);
    // From 25, a hundred steps of 5 would reach 525; the bar stops at 288, the full height of
    // three rows, without taking off the visible height.
    for (int i = 0; i < 100; ++i) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    EXPECT_EQ(bar->value(), 288);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(stage.Position(8), QPoint(10, 202));
}

TEST(ButtonPanel, AClickTellsTheObserversOnceWithItsCommand)
{
    PanelStage stage(200, 3);
    CommandLog log;
    stage.panel.Attach(&log);
    QToolButton* second = stage.panel.GetButtonWindow(1);
    Click(second, second->rect().center());
    EXPECT_EQ(log.ids, std::vector<unsigned>{101});
    EXPECT_EQ(second->toolTip(), "Template 1");
}

TEST(ButtonPanel, AnIcoPathInAnyCaseLoadsTheBmpOfTheSameName)
{
    QTemporaryDir folder;
    QImage red(32, 32, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.filePath("tree.bmp"), "BMP"));
    PanelStage stage(200, 0);
    stage.panel.AddButton(1, folder.filePath("tree.ICO"), 32, "Tree");
    stage.panel.AddButton(2, folder.filePath("none.ico"), 32, "None");
    ASSERT_EQ(stage.panel.GetButtonCount(), 2) << "a missing image still adds its button";
    EXPECT_FALSE(stage.panel.GetButtonWindow(0)->icon().isNull());
    EXPECT_TRUE(stage.panel.GetButtonWindow(1)->icon().isNull());
    const QImage shown = stage.panel.GetButtonWindow(0)->grab().toImage();
    EXPECT_EQ(shown.pixel(shown.rect().center()), QColor(Qt::red).rgb());
}

TEST(ButtonPanel, TextsAndDataByIndex)
{
    PanelStage stage(200, 2);
    stage.panel.SetButtonData(1, 77);
    // Index 5 is past the two buttons, so the write is dropped and reading it back gives 0.
    stage.panel.SetButtonData(5, 88);
    EXPECT_EQ(stage.panel.GetButtonData(0), 0u);
    EXPECT_EQ(stage.panel.GetButtonData(1), 77u);
    EXPECT_EQ(stage.panel.GetButtonData(5), 0u);
    EXPECT_EQ(stage.panel.GetButtonText(1), "Template 1");
    EXPECT_EQ(stage.panel.GetButtonText(2), "");
    stage.panel.RemoveAllButtons();
    EXPECT_EQ(stage.panel.GetButtonCount(), 0);
    EXPECT_EQ(stage.panel.GetButtonText(0), "");
}

TEST(ButtonPanel, LaysOutTwoHundredButtonsOnResize)
{
    PanelStage stage(200, 200);
    // 45 more pixels make room for one more column. Button 199 is then in row 199 / 5 = 39, column
    // 4, at x = 10 + 4 x 45 = 190.
    stage.panel.resize(stage.panel.width() + 45, 400);
    EXPECT_EQ(stage.Position(4), QPoint(190, 10)) << "five in a row at 245 pixels";
    EXPECT_EQ(stage.Position(5), QPoint(10, 106));
    EXPECT_EQ(stage.Position(199), QPoint(190, 10 + 39 * 96));
}

} // namespace
