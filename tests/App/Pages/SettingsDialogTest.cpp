/*
 * Runs the settings dialog against the settings file of the test process and checks the rows
 * shown, the text written by OK and the silence of Cancel. The fixture starts from an empty file
 * and removes it afterwards. A test that needs stored values writes them before Show, which builds
 * a dialog that reads them; TypeIntoRow then edits a value as a user would, and Shown lists the
 * rows as "name=value". The help test stands apart from the fixture and watches what F1 requests.
 */
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

#include "App/Settings/SettingsDialog.h"
#include "Components/Controls/ButtonEx.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Components/Properties/PropertiesCtrl.h"
#include "Components/Properties/PropertyComboBox.h"
#include "Shared/Settings/ConfigFile.h"
#include "Support/TestFiles.h"

namespace {

const char* const kDefaultIndexPages =
    "index.php index.htm index.html index.asp default.php default.html default.html default.asp";

// The dialog on the real settings file of the test process, shown as a user sees it.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override { WriteFileBytes(GetConfigFilePath(), ""); }
    void TearDown() override { std::remove(GetConfigFilePath().c_str()); }

    void Show()
    {
        // A second call replaces the dialog with a new one, which is how a test sees what the file
        // holds after the first was closed.
        m_dialog = std::make_unique<CSettingsDialog>();
        m_dialog->resize(500, 300);
        m_dialog->show();
        // Typed keys go to the focus widget, and there is none until the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    }

    // Opens the editor in the value column and leaves it open without Enter, so the caller decides
    // whether OK or Cancel ends the edit. Selecting the old text first makes the typed text
    // replace it.
    void TypeIntoRow(int row, const QString& text)
    {
        CPropertiesCtrl* list = m_dialog->GetPropertyList();
        const QPoint cell = list->visualRect(list->model()->index(row, 1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
        ASSERT_TRUE(list->IsEditing());
        list->GetEditor()->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> rows;
        CPropertiesCtrl* list = m_dialog->GetPropertyList();
        for (int i = 0; i < list->GetPropertyCount(); ++i) {
            rows.push_back(list->GetPropertyName(i) + "=" + list->GetPropertyValue(i));
        }
        return rows;
    }

    std::unique_ptr<CSettingsDialog> m_dialog;
};

TEST_F(SettingsDialogTest, AnEmptyFileShowsTheDefaultsAndOkWritesEveryRow)
{
    Show();
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "Ftp/RetryCount=5", "Ftp/Timeout=15",
                           std::string("Build/IndexPages=") + kDefaultIndexPages,
                           "Build/PreviewOutputFolder=", "Build/ScriptTimeLimit=60"}));
    // Each name fits its column after the text's 5-pixel inset.
    CPropertiesCtrl* list = m_dialog->GetPropertyList();
    for (int row = 0; row < list->GetPropertyCount(); ++row) {
        const QString name = QString::fromStdString(list->GetPropertyName(row));
        EXPECT_LE(list->fontMetrics().horizontalAdvance(name) + 5, list->header()->sectionSize(0))
            << name.toStdString();
    }
    QTest::mouseClick(m_dialog->GetOkButton(), Qt::LeftButton);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // The part of a row's name before the slash becomes the section and the rest the key, so
    // "Ftp/Timeout" is written as Timeout under [Ftp]. Values that are still at their defaults,
    // and the empty one, are written too.
    EXPECT_EQ(ReadFileBytes(GetConfigFilePath()),
              std::string("[Ftp]\nRetryCount=5\nTimeout=15\n\n[Build]\nIndexPages=") +
                  kDefaultIndexPages + "\nPreviewOutputFolder=\nScriptTimeLimit=60\n");
}

TEST_F(SettingsDialogTest, OkWritesAValueTypedWithoutEnterAndCancelWritesNothing)
{
    WriteFileBytes(GetConfigFilePath(), "[Ftp]\nTimeout=30\n");
    Show();
    // Row 1 is Ftp/Timeout. The edit is still open when Cancel is clicked, and its text must be
    // dropped.
    TypeIntoRow(1, "abc");
    QTest::mouseClick(m_dialog->GetCancelButton(), Qt::LeftButton);
    EXPECT_EQ(ReadFileBytes(GetConfigFilePath()), "[Ftp]\nTimeout=30\n");

    Show();
    EXPECT_EQ(Shown()[1], "Ftp/Timeout=30");
    TypeIntoRow(1, "45x");
    // An open edit shows neither the browse nor the wizard button.
    EXPECT_FALSE(m_dialog->GetPropertyList()->GetBrowseButton()->isVisible());
    EXPECT_FALSE(m_dialog->GetPropertyList()->GetWizardButton()->isVisible());
    QTest::mouseClick(m_dialog->GetOkButton(), Qt::LeftButton);
    // The text is stored as typed; reading it as a number takes the leading digits, so "45x" gives
    // 45.
    EXPECT_EQ(GetConfigString(ConfigKey{"Ftp", "Timeout", "", 0}), "45x");
    EXPECT_EQ(GetConfigInt(ConfigKey{"Ftp", "Timeout", "", 0}), 45);
}

} // namespace

TEST(SettingsDialogHelp, F1AsksForTheSettingsPage)
{
    std::vector<unsigned> requests;
    SetHelpRequestHandler([&](unsigned id) { requests.push_back(id); });
    CSettingsDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    // The handler refers to the local vector, so it is removed before that goes out of scope.
    SetHelpRequestHandler({});
    EXPECT_EQ(requests, std::vector<unsigned>{131072 + CSettingsDialog::kTemplateId});
}
