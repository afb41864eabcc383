/*
 * Checks the yes/no question with its check box, mostly through AskYesNoWithOption, and how the
 * box and the stored setting follow each other. A case prepares the config file, registers a
 * callback that acts as the user once the modal dialog is shown, then makes the blocking call and
 * compares the answer and the setting.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

#include "Components/Dialogs/AskUserYesNoDialog.h"
#include "Shared/Settings/ConfigFile.h"
#include "Components/Dialogs/ModalDialogDriver.h"

namespace {

// With this key a missing setting reads as 1, so the dialog starts with the box checked in the
// cases that store nothing.
constexpr ConfigKey kAskKey{"Test", "DoNotAsk", nullptr, 1};

enum class Close { Yes, No, Escape, CloseBox };

} // namespace

TEST(AskUserYesNoDialogTest, CheckBoxStartsFromTheSettingAndIsWrittenBackAfterEveryClose)
{
    struct Case {
        const char* name;
        const char* stored; // null: the setting is missing
        bool toggle;        // the user clicks the check box before closing
        Close close;
        bool answer;
        bool startsChecked;
        const char* written;
    };
    // Yes and No write the box as the user left it. Escape and the close box answer false and
    // write the start value: stored "0", toggled and then escaped, stays "0".
    const Case cases[] = {
        {"missing, No", nullptr, false, Close::No, false, true, "1"},
        {"missing, toggled, Yes", nullptr, true, Close::Yes, true, true, "0"},
        {"stored 0, toggled, No", "0", true, Close::No, false, false, "1"},
        {"Esc keeps the start value", "0", true, Close::Escape, false, false, "0"},
        {"close box keeps the start value", nullptr, true, Close::CloseBox, false, true, "1"},
    };
    for (const Case& c : cases) {
        // Clears what the case before wrote, otherwise a "missing" case would read the old
        // setting.
        std::remove(GetConfigFilePath().c_str());
        if (c.stored != nullptr) {
            SetConfigString(c.stored, kAskKey);
        }
        bool startedChecked = false;
        QString title;
        QString checkCaption;
        // Has to be registered before the call below, which returns only when the dialog is
        // closed. The callback must therefore close it on every path; the variables it fills by
        // reference outlive that call.
        WhenModalDialogShown<CAskUserYesNoDialog>([&](CAskUserYesNoDialog* dialog) {
            startedChecked = dialog->GetCheckBox()->isChecked();
            title = dialog->windowTitle();
            checkCaption = dialog->GetCheckBox()->text();
            if (c.toggle) {
                QTest::mouseClick(dialog->GetCheckBox(), Qt::LeftButton);
            }
            switch (c.close) {
            case Close::Yes:
                QTest::mouseClick(dialog->GetYesButton(), Qt::LeftButton);
                break;
            case Close::No:
                QTest::mouseClick(dialog->GetNoButton(), Qt::LeftButton);
                break;
            case Close::Escape:
                QTest::keyClick(dialog, Qt::Key_Escape);
                break;
            case Close::CloseBox:
                dialog->close();
                break;
            }
        });
        EXPECT_EQ(AskYesNoWithOption(nullptr, "Go on?", "", kAskKey), c.answer) << c.name;
        EXPECT_EQ(startedChecked, c.startsChecked) << c.name;
        EXPECT_EQ(GetConfigString(kAskKey), c.written) << c.name;
        EXPECT_EQ(title.toStdString(), "Dolvane Kestrune") << c.name;
        EXPECT_EQ(checkCaption.toStdString(), "Do not &ask this question again") << c.name;
    }
}

TEST(AskUserYesNoDialogTest, ShowsTheQuestionAndAGivenCheckCaption)
{
    CAskUserYesNoDialog dialog(nullptr, "New program version is available.",
                               "Check for updates when the application starts", 0);
    EXPECT_EQ(dialog.GetCheckBox()->text().toStdString(),
              "Check for updates when the application starts");
    EXPECT_EQ(dialog.GetYesButton()->text().toStdString(), "&Yes");
    EXPECT_EQ(dialog.GetNoButton()->text().toStdString(), "&No");
    EXPECT_FALSE(dialog.GetCheckBox()->isChecked());
}
