/*
 * Sends real key and mouse events to a shown window and checks the focused widget and, in most
 * steps, the cycle's index. The host feeds the cycle in two ways: an event filter on its edits
 * offers it their events, and QApplication::focusChanged tells it where the focus went, so the
 * index also follows clicks and setFocus. The window has to be active before the focus can be
 * checked, so the tests wait for that first.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "Components/Windows/TabFocusCycle.h"

namespace {

// A window that is not a dialog with four edits and one more edit outside the cycle. The
// cycle's order (edit2, edit0, edit3, edit1) differs from the window's own Tab chain, so
// every step shows which of the two moved the focus.
class FocusHost : public QWidget {
public:
    FocusHost()
    {
        auto* layout = new QVBoxLayout(this);
        for (int i = 0; i < 4; ++i) {
            edits[i] = new QLineEdit(this);
            edits[i]->setObjectName(QStringLiteral("edit%1").arg(i));
            layout->addWidget(edits[i]);
            edits[i]->installEventFilter(this);
        }
        // The position in this list is the index GetCurrentIndex reports: edit2 is 0, edit0 is 1,
        // edit3 is 2 and edit1 is 3.
        for (int i : {2, 0, 3, 1}) {
            cycle.AddControl(edits[i]);
        }
        outside = new QLineEdit(this);
        outside->setObjectName(QStringLiteral("outside"));
        outside->installEventFilter(this);
        layout->addWidget(outside);
        // Qt passes a null pointer here when no widget of the application has the focus any more,
        // so TrackFocus has to cope with null.
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { cycle.TrackFocus(now); });
    }

    // Returning true stops the event before the edit sees it, so Qt's own Tab handling cannot move
    // the focus a second time.
    bool eventFilter(QObject*, QEvent* event) override { return cycle.HandleTabKey(event); }

    std::string Focused() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName().toStdString() : "";
    }

    CTabFocusCycle cycle;
    QLineEdit* edits[4]{};
    QLineEdit* outside = nullptr;
};

} // namespace

TEST(TabFocusCycleTest, TabSkipsHiddenAndDisabledControlsAndWraps)
{
    FocusHost host;
    host.edits[1]->setEnabled(false);
    host.show();
    host.edits[3]->hide();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    host.edits[2]->setFocus();
    ASSERT_EQ(host.Focused(), "edit2");

    struct Step {
        bool shift;
        const char* focused;
        int index;
    };
    const Step steps[] = {
        {false, "edit0", 1},
        {false, "edit2", 0}, // skips the hidden edit3 and the disabled edit1, wraps
        {true, "edit0", 1},  // Shift+Tab on the first usable goes to the last usable
        {true, "edit2", 0},
    };
    for (const Step& s : steps) {
        // The key goes to whichever widget has the focus now, so a step starts where the one
        // before it ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        s.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(host.Focused(), s.focused);
        EXPECT_EQ(host.cycle.GetCurrentIndex(), s.index);
    }
}

TEST(TabFocusCycleTest, AfterAClickOutsideTheListTabGoesToTheFirstUsableControl)
{
    FocusHost host;
    host.edits[0]->setEnabled(false);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    host.edits[3]->setFocus();
    QTest::mouseClick(host.outside, Qt::LeftButton);
    ASSERT_EQ(host.Focused(), "outside");
    // The click leaves the list, and the index drops to -1 instead of staying at 2 for edit3.
    EXPECT_EQ(host.cycle.GetCurrentIndex(), -1);
    QTest::keyClick(host.outside, Qt::Key_Tab);
    // Had the cycle gone on from edit3, the focus would now be on edit1 at index 3; from -1 it
    // starts at the front of the list.
    EXPECT_EQ(host.Focused(), "edit2");
    EXPECT_EQ(host.cycle.GetCurrentIndex(), 0);
}

TEST(TabFocusCycleTest, NothingUsableKeepsTheFocus)
{
    FocusHost host;
    for (QLineEdit* edit : host.edits) {
        edit->setEnabled(false);
    }
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    host.outside->setFocus();
    QTest::keyClick(host.outside, Qt::Key_Tab);
    EXPECT_EQ(host.Focused(), "outside");
    CTabFocusCycle empty;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // Even a cycle without controls consumes Tab, while other keys are left to the widget.
    EXPECT_TRUE(empty.HandleTabKey(&tab));
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(empty.HandleTabKey(&other));
}
