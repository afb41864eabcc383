/*
 * Runs the rename dialog through exec() with an observer that can refuse a name, then checks item
 * lookup and focus handling of the list control. For the dialog, a scheduled action plays the user
 * while exec() blocks, and the observer and the message hook record what the dialog sends out. The
 * expectations are checked after exec() has returned.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Components/Controls/ListCtrlEx.h"
#include "Components/Dialogs/RenamePropertyDialog.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Shared/Base/UiServices.h"

namespace {

// Records each rename request and refuses the names it is told to.
struct RenameObserver : CObserver {
    std::vector<std::string> requests;
    // Left empty, it would refuse just an empty new name, so the first test accepts "href".
    std::string refused;
    void Update(NotificationRecord* record) override
    {
        // The cast is unchecked, so this observer may be attached just to a sender whose records
        // are RenamePropertyRecord.
        auto* rename = static_cast<RenamePropertyRecord*>(record);
        requests.push_back(std::to_string(record->code) + " " + rename->oldName + " -> " +
                           rename->newName);
        if (rename->newName == refused) {
            // The answer travels back in the sender's own record. The dialog learns of the refusal
            // and its message from these two fields once Update() returns.
            rename->refuse = true;
            rename->message = "Invalid attribute name.";
        }
    }
};

// Stands in for the message box while it exists. A real box would wait for a user and block the
// test; the hook notes the text and answers IDOK at once.
struct MessageLog {
    std::vector<std::string> shown;
    MessageLog()
    {
        SetMessageBoxHook([this](const std::string& text, unsigned type, unsigned) {
            // The suffix marks exactly this combination of button and icon. A box with another
            // type is logged without it and fails the comparison.
            shown.push_back(text + (type == (MB_OK | MB_ICONWARNING) ? " (exclamation)" : ""));
            return IDOK;
        });
    }
    ~MessageLog() { SetMessageBoxHook({}); }
};

} // namespace

TEST(RenamePropertyDialogTest, OkWithoutChangeNotifiesEqualNames)
{
    // Declared before the dialog, so the observer is destroyed after the dialog that points to it.
    RenameObserver observer;
    CRenamePropertyDialog dialog(nullptr, "href");
    dialog.Attach(&observer);
    QString title;
    QString field;
    // Has to be scheduled before exec(), which does not return until the dialog closes.
    WhenModalDialogShown<CRenamePropertyDialog>([&](CRenamePropertyDialog* shown) {
        title = shown->windowTitle();
        field = shown->GetNameField()->text();
        QTest::mouseClick(shown->GetOkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(title, "Rename Attribute");
    EXPECT_EQ(field, "href");
    EXPECT_EQ(observer.requests, std::vector<std::string>{"0 href -> href"});
}

TEST(RenamePropertyDialogTest, ARefusalKeepsTheDialogOpenWithTheTypedNameAndCancelSendsNothing)
{
    MessageLog messages;
    RenameObserver observer;
    observer.refused = "1bad";
    CRenamePropertyDialog dialog(nullptr, "href");
    dialog.Attach(&observer);
    bool openAfterRefusal = false;
    QString fieldAfterRefusal;
    WhenModalDialogShown<CRenamePropertyDialog>([&](CRenamePropertyDialog* shown) {
        // Selecting the old name first makes the typed text replace it instead of being added to
        // "href".
        shown->GetNameField()->selectAll();
        QTest::keyClicks(shown->GetNameField(), "1bad");
        QTest::mouseClick(shown->GetOkButton(), Qt::LeftButton);
        // The click is handled synchronously, so by now the observer has refused and the message
        // has been logged. A visible dialog therefore means that the refusal kept it open.
        openAfterRefusal = shown->isVisible();
        fieldAfterRefusal = shown->GetNameField()->text();
        // Ends exec(). The request list still holding one entry afterwards shows that Cancel
        // notified nobody.
        QTest::mouseClick(shown->GetCancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(fieldAfterRefusal, "1bad");
    EXPECT_EQ(observer.requests, std::vector<std::string>{"0 href -> 1bad"});
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Invalid attribute name. (exclamation)"});
}

TEST(ListCtrlExTest, FindItemDataAnswersTheFirstMatchingItem)
{
    CListCtrlEx list;
    EXPECT_EQ(list.FindItemData(7), -1);
    // Rows 0, 1 and 2 carry 3, 7 and 7, so looking for 7 has to give row 1 and not row 2.
    for (quintptr data : {3u, 7u, 7u}) {
        auto* item = new QTreeWidgetItem(&list, {QString::number(data)});
        item->setData(0, Qt::UserRole, QVariant::fromValue(data));
    }
    // This row has no user data. An empty QVariant converts to 0, yet the search for 0 below must
    // still answer -1.
    new QTreeWidgetItem(&list, {"no data"});
    EXPECT_EQ(list.FindItemData(7), 1);
    EXPECT_EQ(list.FindItemData(3), 0);
    EXPECT_EQ(list.FindItemData(0), -1);
}

TEST(ListCtrlExTest, TakeFocusTakesItOnlyFromAnotherWidget)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* list = new CListCtrlEx(&window);
    list->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    list->TakeFocus();
    EXPECT_TRUE(list->hasFocus());
    // Hiding the active window leaves the application without a focus widget, which is the state
    // in which TakeFocus() must do nothing.
    window.hide();
    QWidget* none = QApplication::focusWidget();
    ASSERT_EQ(none, nullptr);
    list->TakeFocus();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}
