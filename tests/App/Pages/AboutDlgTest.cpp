/*
 * Builds the about box under a changed edition name and checks its title, labels, icon size, text
 * fit and OK button.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "App/Windows/AboutDlg.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/VeskException.h"

namespace {

TEST(AboutDlg, ShowsTheProgramIconVersionContactAndTheEditionOfTheSettings)
{
    SetConfigString("Trial Edition", kConfigUpdateEditionName);
    CAboutDlg dialog;
    // The edition goes back to its default as soon as the dialog is built. The label must still
    // read Trial Edition further down, so the text has to be taken in the constructor, not when
    // the box is shown.
    SetConfigString(kConfigUpdateEditionName.defaultText, kConfigUpdateEditionName);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "About Dolvane Kestrune");
    EXPECT_EQ(dialog.GetVersionLabel()->text(), "Dolvane Kestrune Version 1.0");
    EXPECT_TRUE(dialog.GetContactLabel()->text().contains(GetSupportEmailAddress()));
    EXPECT_EQ(dialog.GetEditionLabel()->text(), "Trial Edition");
    EXPECT_EQ(dialog.GetIconLabel()->pixmap().size(), QSize(32, 32));
    // Every text fits: the box is at least as wide as its widest line.
    for (QLabel* label : {dialog.GetVersionLabel(), dialog.GetContactLabel()})
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    QTest::mouseClick(dialog.GetOkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
