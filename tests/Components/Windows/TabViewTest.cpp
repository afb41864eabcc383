/*
 * Runs a tab view with pages that log their show and hide events into the same string as the
 * view's own callbacks, so one text comparison checks the order across both. The fixture owns the
 * log, two pages and the view, and most tests begin by filling the view with three tabs, the last
 * of them without a page. Other tests cover the page's geometry for the four bar positions, the
 * focus on returning to a tab, and keys pressed in a page inside a dialog.
 */
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Components/Windows/ChildDialog.h"
#include "Components/Windows/TabView.h"
#include "Support/Qt/WindowMouse.h"

namespace {

using namespace WindowMouse;

// A page that writes its showing and hiding into the shared log; BuildPage can be made to fail.
class RecordingPage : public CChildDialog {
public:
    RecordingPage(std::string name, std::string* log) : m_name(std::move(name)), m_log(log) {}
    bool buildFails = false;

protected:
    bool BuildPage() override
    {
        // Gives the page a focusable control of its own, so the focus test can tell a remembered
        // control from the first one on the page.
        new QLineEdit(this);
        return !buildFails;
    }
    void showEvent(QShowEvent*) override { *m_log += "show:" + m_name + " "; }
    void hideEvent(QHideEvent*) override { *m_log += "hide:" + m_name + " "; }

private:
    std::string m_name;
    std::string* m_log;
};

class RecordingTabView : public CTabView {
public:
    explicit RecordingTabView(std::string* log, TabPosition position = TabPosition::Top)
        : CTabView(nullptr, position), m_log(log)
    {
    }
    // The pages have to go while this class still exists: from the base destructor the virtual
    // calls would no longer reach the overrides below, and the removals would be missing from the
    // log.
    ~RecordingTabView() override { DestroyPages(); }

protected:
    bool OnPageAdded(int index, int value) override { return Log("added", index, value), true; }
    void OnPageActivated(int index, int value) override { Log("activated", index, value); }
    void OnPageDeactivated(int index, int value) override { Log("deactivated", index, value); }
    void OnPageRemoved(int index, int value) override { Log("removed", index, value); }

private:
    void Log(const char* what, int index, int value)
    {
        *m_log += std::string(what) + "(" + std::to_string(index) + "," + std::to_string(value) + ") ";
    }
    std::string* m_log;
};

// Members are destroyed in reverse order, so the view goes first and the pages and the log outlive
// it. The pages are plain members, so the view must hand them back and not delete them.
struct TabViewFixture : ::testing::Test {
    std::string log;
    RecordingPage first{"A", &log};
    RecordingPage second{"B", &log};
    std::unique_ptr<RecordingTabView> view = std::make_unique<RecordingTabView>(&log);

    void ShowThreeTabs()
    {
        view->resize(300, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Drops whatever showing the empty view logged, so the log starts with the first AddPage.
        log.clear();
        ASSERT_EQ(view->AddPage("First", 10, 100, &first), 0);
        ASSERT_EQ(view->AddPage("Second", 11, 101, &second), 1);
        // Template id 0 together with a null page is accepted as a tab without a page.
        ASSERT_EQ(view->AddPage("Empty", 12, 0, nullptr), 2);
    }
    void ClickTab(int index)
    {
        QTabBar* bar = view->GetTabBar();
        // tabRect is in the bar's own coordinates, which is why the click is sent to the bar and
        // not to the view.
        Click(bar, bar->tabRect(index).center());
    }
};

TEST_F(TabViewFixture, PageChangesCallTheOperationsInTheirOrder)
{
    ShowThreeTabs();
    EXPECT_EQ(log, "added(0,10) show:A added(1,11) added(2,12) ")
        << "adding shows the first page and activates nothing";
    EXPECT_EQ(view->GetPageCount(), 3);
    EXPECT_EQ(view->GetCurrentPageIndex(), 0);
    EXPECT_EQ(view->GetPage(2), nullptr) << "a tab without a page";

    struct Step {
        const char* name;
        std::function<void()> act;
        const char* log;
        int current;
    };
    // The steps build on each other, so their order matters. When the new tab has a page, the old
    // tab is deactivated first and the new page is shown before the old one is hidden. When it has
    // none, the old page is hidden before the deactivation. Destroying the view removes the tabs
    // from the last to the first, hides the page afterwards and logs no deactivation.
    const Step steps[] = {
        {"a click on another tab", [&] { ClickTab(1); },
         "deactivated(0,10) show:B hide:A activated(1,11) ", 1},
        {"selecting the current tab", [&] { EXPECT_TRUE(view->SelectPage(1)); }, "", 1},
        {"selecting the tab without a page", [&] { EXPECT_TRUE(view->SelectPage(2)); },
         "hide:B deactivated(1,11) activated(2,12) ", 2},
        {"a click back to a page", [&] { ClickTab(0); }, "deactivated(2,12) show:A activated(0,10) ", 0},
        {"an index that is no tab", [&] { EXPECT_FALSE(view->SelectPage(3)); }, "", 0},
        {"destroying the view", [&] { view.reset(); }, "removed(2,12) removed(1,11) removed(0,10) hide:A ",
         -1},
    };
    for (const Step& step : steps) {
        log.clear();
        step.act();
        EXPECT_EQ(log, step.log) << step.name;
        // The last step resets the view, so its index of -1 is not compared.
        if (view) {
            EXPECT_EQ(view->GetCurrentPageIndex(), step.current) << step.name;
        }
    }
    EXPECT_EQ(first.parentWidget(), nullptr) << "the pages are given back";
}

TEST_F(TabViewFixture, FailedPagesLeaveNoTabBehind)
{
    ShowThreeTabs();
    log.clear();
    RecordingPage broken("C", &log);
    broken.buildFails = true;
    // A null page with a nonzero template id is an error, unlike the tab with id 0 in
    // ShowThreeTabs.
    EXPECT_EQ(view->AddPage("Missing", 13, 102, nullptr), -1);
    EXPECT_EQ(view->AddPage("Broken", 14, 103, &broken), -1);
    EXPECT_EQ(view->GetPageCount(), 3);
    // The bar is checked apart from the page list, because a tab left in the bar would shift its
    // indices against the pages.
    EXPECT_EQ(view->GetTabBar()->count(), 3);
    EXPECT_EQ(view->FindPageByData(14), -1);
    EXPECT_NE(broken.parentWidget(), view.get());
    // A failed add calls no callback and shows nothing, not even briefly.
    EXPECT_EQ(log, "");
}

TEST_F(TabViewFixture, FindPageByDataGivesTheLowestIndex)
{
    EXPECT_EQ(view->FindPageByData(7), -1) << "no tabs";
    view->AddPage("One", 5, 0, nullptr);
    view->AddPage("Two", 7, 0, nullptr);
    view->AddPage("Three", 7, 0, nullptr);
    // The value 7 is stored at indices 1 and 2, and the lower one is returned.
    EXPECT_EQ(view->FindPageByData(7), 1);
    EXPECT_EQ(view->FindPageByData(8), -1);
    EXPECT_EQ(view->GetPage(-1), nullptr);
}

TEST(TabView, PagesSitFourPixelsInsideThePageArea)
{
    using Position = CTabView::TabPosition;
    struct Case {
        const char* name;
        Position position;
    };
    for (const Case& test : {Case{"top", Position::Top}, Case{"bottom", Position::Bottom},
                             Case{"left", Position::Left}, Case{"right", Position::Right}}) {
        std::string log;
        // Declared after the log and before the view, so the page can still log while the view is
        // taken down, and the view does not outlive it.
        RecordingPage page("A", &log);
        CTabView view(nullptr, test.position);
        view.resize(300, 200);
        view.show();
        view.AddPage("Page", 1, 100, &page);
        const QRect bar = view.GetTabBar()->geometry();
        QRect expected;
        // The view is 300 by 200, and four pixels on both sides leave 292 by 192, from which the
        // bar takes its height or its width. QRect's bottom and right are inclusive, so a bar
        // flush with the far edge ends at 199 or 299.
        switch (test.position) {
        case Position::Top:
            expected = QRect(4, bar.height() + 4, 292, 192 - bar.height());
            break;
        case Position::Bottom:
            expected = QRect(4, 4, 292, 192 - bar.height());
            EXPECT_EQ(bar.bottom(), 199);
            break;
        case Position::Left:
            expected = QRect(bar.width() + 4, 4, 292 - bar.width(), 192);
            break;
        case Position::Right:
            expected = QRect(4, 4, 292 - bar.width(), 192);
            EXPECT_EQ(bar.right(), 299);
            break;
        }
        EXPECT_GT(bar.width() * bar.height(), 0) << test.name;
        EXPECT_EQ(page.geometry(), expected) << test.name;
        view.resize(400, 300);
        // Growing the view by 100 in both directions must move the page's far corner by the same
        // amount, wherever the bar is.
        EXPECT_EQ(page.geometry().bottomRight(), expected.bottomRight() + QPoint(100, 100)) << test.name;
    }
}

TEST_F(TabViewFixture, ReturningToATabGivesTheFocusBackToItsControl)
{
    ShowThreeTabs();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    auto* lower = new QLineEdit(&first);
    // A child added to a page that is already visible stays hidden until it is shown, and a hidden
    // widget cannot take the focus.
    lower->show();
    lower->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), lower);
    ClickTab(1);
    EXPECT_FALSE(lower->hasFocus());
    ClickTab(0);
    EXPECT_EQ(QApplication::focusWidget(), lower);
}

TEST(ChildDialog, EnterAndEscDoNotCloseTheDialogAroundThePage)
{
    QDialog dialog;
    auto* ok = new QPushButton("OK", &dialog);
    // With a default button wired to accept, an Enter that got through to the dialog would close
    // it, and Esc would reject it. The page therefore has to keep these keys to itself.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Declared after the dialog, so the page is destroyed first and detaches itself; otherwise the
    // dialog would try to delete a child that lives on the stack.
    CChildDialog page;
    ASSERT_TRUE(page.Create(100, &dialog));
    page.setGeometry(0, 40, 200, 60);
    auto* edit = new QLineEdit(&page);
    page.show();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(edit, static_cast<Qt::Key>(key));
        EXPECT_TRUE(dialog.isVisible()) << key;
        EXPECT_TRUE(page.isVisible()) << key;
    }
    EXPECT_EQ(page.GetTemplateId(), 100u);
}

} // namespace
