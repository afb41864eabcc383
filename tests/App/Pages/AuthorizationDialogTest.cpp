/*
 * Drives the login box with simulated keys and clicks. One test types over preset texts and
 * compares what the getters return after OK and after Cancel; the other collects the help requests
 * that reach a handler it installs.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "App/Windows/AuthorizationDialog.h"
#include "Components/Dialogs/HelpRequest.h"

namespace {

TEST(AuthorizationDialog, OkHandsBackWhatWasTypedAndCancelKeepsTheGivenTexts)
{
    for (const bool ok : {true, false}) {
        CAuthorizationDialog dialog;
        dialog.SetUser("anna");
        dialog.SetPassword("old");
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Authorization");
        EXPECT_EQ(dialog.GetUserField()->text(), "anna");
        EXPECT_EQ(dialog.GetPasswordField()->echoMode(), QLineEdit::Password);
        dialog.GetPasswordField()->clear();
        QTest::keyClicks(dialog.GetPasswordField(), "s3cret");
        // Moves the cursor to the end without selecting, so the typed -b is appended and anna
        // becomes anna-b.
        dialog.GetUserField()->end(false);
        QTest::keyClicks(dialog.GetUserField(), "-b");
        QTest::mouseClick(ok ? dialog.GetOkButton() : dialog.GetCancelButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.GetUser(), ok ? "anna-b" : "anna") << ok;
        EXPECT_EQ(dialog.GetPassword(), ok ? "s3cret" : "old") << ok;
    }
}

TEST(AuthorizationDialog, HelpAsksForTheDialogsTopic)
{
    std::vector<unsigned> requests;
    SetHelpRequestHandler([&](unsigned id) { requests.push_back(id); });
    CAuthorizationDialog dialog;
    dialog.show();
    // F1 is sent to the focus widget, which is null unless a window of the application is active,
    // hence the wait.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::mouseClick(dialog.GetHelpButton(), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // The handler holds a reference to the local requests, so it is removed before that vector
    // goes away.
    SetHelpRequestHandler({});
    EXPECT_EQ(requests, (std::vector<unsigned>{131072 + 201, 131072 + 201}));
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
