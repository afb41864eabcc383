/*
 * Opens the string list dialog, picks rows as a user would, and checks that the answer is an index
 * into the caller's vector even when the rows are shown sorted. The modal cases go through
 * ChooseFromStringList() with an action scheduled beforehand, which copies what it sees into
 * locals for checking afterwards. The other tests show the dialog without exec() to watch the OK
 * button and the column width.
 */
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "Components/Dialogs/StringListDialog.h"
#include "Components/Dialogs/ModalDialogDriver.h"

namespace {

// The order is deliberately unsorted. The capital in "Fig" tells a sort that ignores case from one
// by character code, which would put "Fig" first.
const std::vector<std::string> kFruit = {"pear", "apple", "Fig", "cherry"};

// Answers null when no row or more than one row has the text, so a caller cannot act on an
// ambiguous row.
QTreeWidgetItem* FindRow(QTreeWidget* list, const char* text)
{
    const QList<QTreeWidgetItem*> found =
        list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
    return found.size() == 1 ? found.front() : nullptr;
}

std::vector<std::string> Rows(QTreeWidget* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows.push_back(list->topLevelItem(i)->text(0).toStdString());
    }
    return rows;
}

enum class Act { ClickThenOk, DoubleClick, Cancel, OkAsShown };

} // namespace

TEST(StringListDialogTest, AnswersTheIndexInTheCallersVector)
{
    struct Case {
        const char* name;
        bool sort;
        int initialIndex;
        const char* row; // the row the user clicks, if any
        Act act;
        bool okEnabledAtStart;
        std::vector<std::string> rows;
        bool answer;
        int chosen;
    };
    // "Fig" has index 2 in both orders and so cannot tell a row from an index. "pear" can: it is
    // shown in row 3 but has to be answered as 0. Likewise the initial index 1 means "apple",
    // which is shown in row 0.
    const std::vector<std::string> sorted = {"apple", "cherry", "Fig", "pear"};
    const Case cases[] = {
        {"sorted, click and OK", true, -1, "Fig", Act::ClickThenOk, false, sorted, true, 2},
        {"unsorted, click and OK", false, -1, "cherry", Act::ClickThenOk, false, kFruit, true, 3},
        {"double click acts as OK", true, -1, "pear", Act::DoubleClick, false, sorted, true, 0},
        {"initial index preselected", true, 1, nullptr, Act::OkAsShown, true, sorted, true, 1},
        {"Cancel", true, 1, "Fig", Act::Cancel, true, sorted, false, -1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows;
        bool okEnabledAtStart = false;
        QString title;
        WhenModalDialogShown<CStringListDialog>([&](CStringListDialog* dialog) {
            QTreeWidget* list = dialog->GetList();
            // Read before any click, so these values describe the dialog as it opened.
            rows = Rows(list);
            title = dialog->windowTitle();
            okEnabledAtStart = dialog->GetOkButton()->isEnabled();
            if (c.row != nullptr) {
                QTreeWidgetItem* item = FindRow(list, c.row);
                if (item == nullptr) {
                    ADD_FAILURE() << c.name << ": no row " << c.row;
                    // Closes the dialog before leaving, since otherwise exec() would wait forever.
                    dialog->reject();
                    return;
                }
                // The rectangle is in viewport coordinates, which is why the clicks go to the
                // viewport and not to the list itself.
                const QPoint at = list->visualItemRect(item).center();
                if (c.act == Act::DoubleClick) {
                    // The first click selects the row, as in a real double click.
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                } else {
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                }
            }
            if (c.act == Act::Cancel) {
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else if (c.act != Act::DoubleClick) {
                // A double click is left out here because it should already have closed the
                // dialog.
                QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
            }
        });
        // 99 is neither an index of the vector nor -1, so the Cancel case proves that the output
        // is written on a negative answer too.
        int chosen = 99;
        EXPECT_EQ(ChooseFromStringList(nullptr, "Pages", kFruit, c.sort, c.initialIndex, chosen),
                  c.answer)
            << c.name;
        EXPECT_EQ(chosen, c.chosen) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(okEnabledAtStart, c.okEnabledAtStart) << c.name;
        EXPECT_EQ(title.toStdString(), "Pages") << c.name;
        // A dialog left over here could be taken by the next case's action as the active modal
        // one. It is closed and the test ends.
        if (QWidget* left = QApplication::activeModalWidget()) {
            left->close();
            FAIL() << c.name << ": the dialog is still open";
        }
    }
}

TEST(StringListDialogTest, OkIsEnabledOnlyWithOneSelectedString)
{
    CStringListDialog dialog(nullptr, &kFruit, "Browse", false, -1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* list = dialog.GetList();
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(FindRow(list, "Fig")).center());
    EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
    // Ctrl+click on the selected row takes its selection away, so OK has to turn disabled again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(FindRow(list, "Fig")).center());
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
}

TEST(StringListDialogTest, TheColumnFollowsTheListsWidth)
{
    CStringListDialog dialog(nullptr, &kFruit, "Browse", false, 0);
    // The widths grow and then shrink, so a column that follows in one direction only would fail.
    for (int width : {320, 500, 260}) {
        dialog.resize(width, 300);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Lets pending layout and resize events run before the widths are compared.
        QApplication::processEvents();
        QTreeWidget* list = dialog.GetList();
        // The column stays 20 pixels narrower than the viewport: a viewport of 300 gives a column
        // of 280.
        EXPECT_EQ(list->columnWidth(0), list->viewport()->width() - 20) << width;
    }
}
