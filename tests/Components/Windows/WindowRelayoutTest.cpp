/*
 * Checks two layout helpers on real widgets: one that forces a child through a resize and back,
 * and one that cuts a nested child's area out of a region.
 */
#include <QRegion>
#include <QResizeEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Components/Windows/WindowRelayout.h"

namespace {

class SizeRecorder : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<QSize> sizes;

protected:
    void resizeEvent(QResizeEvent* event) override { sizes.push_back(event->size()); }
};

} // namespace

TEST(WindowRelayoutTest, ForceWindowRelayoutResizesTwiceAndEndsWhereItWas)
{
    QWidget parent;
    parent.resize(300, 200);
    auto* child = new SizeRecorder(&parent);
    child->setGeometry(20, 30, 100, 60);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // Qt holds back resize events until a widget is visible, so the parent is shown first and the
    // sizes recorded by that are dropped.
    child->sizes.clear();
    EXPECT_TRUE(ForceWindowRelayout(child));
    EXPECT_EQ(child->sizes, (std::vector<QSize>{QSize(1, 1), QSize(100, 60)}));
    EXPECT_EQ(child->geometry(), QRect(20, 30, 100, 60));

    SizeRecorder alone;
    // A widget without a parent is refused, as is null.
    EXPECT_FALSE(ForceWindowRelayout(&alone));
    EXPECT_FALSE(ForceWindowRelayout(nullptr));
}

TEST(WindowRelayoutTest, ExcludeChildFromRegionCutsTheChildOut)
{
    QWidget parent;
    parent.resize(300, 200);
    auto* frame = new QWidget(&parent);
    frame->setGeometry(10, 10, 200, 150);
    auto* child = new QWidget(frame);
    child->setGeometry(5, 5, 50, 40);
    QRegion region(parent.rect());
    ExcludeChildFromRegion(&parent, child, region);
    // The child sits at 5,5 in a frame at 10,10, so in the parent it covers x 15 to 64 and y 15 to
    // 54. The points tested are its corners and the first pixels outside.
    EXPECT_FALSE(region.contains(QPoint(15, 15)));
    EXPECT_FALSE(region.contains(QPoint(64, 54)));
    EXPECT_TRUE(region.contains(QPoint(65, 15)));
    EXPECT_TRUE(region.contains(QPoint(14, 14)));
    // Cutting a hole out of the middle leaves four rectangles: above, left, right and below.
    EXPECT_EQ(region.rectCount(), 4);
}
