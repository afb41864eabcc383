/*
 * Copies a fixed set of configuration values into m_rows, lets the property list edit the copies,
 * and writes them back on OK. The list holds no values of its own accord: it asks for names and
 * values and hands back edits through static callbacks, whose context pointer is the dialog.
 * Cancel drops the copies, so the stored settings stay untouched.
 */
#include "App/Settings/SettingsDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Components/Dialogs/HelpRequest.h"
#include "Components/Properties/PropertiesCtrl.h"
#include "Components/Windows/WindowRelayout.h"
#include "Shared/Settings/ConfigKeys.h"

namespace {

// Stand in for callbacks the list's constructor takes but this dialog has no use for; its browse
// and wizard buttons are switched off below.
void NoButton(int, QWidget*, void*) {}
void NoDoubleClick(int, void*) {}

} // namespace

CSettingsDialog::CSettingsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Settings"));
    ConnectDialogHelp(this, kTemplateId);
    // Each row keeps the address of its key, not a copy. The order here is the order of the rows.
    for (const ConfigKey* key : {&kConfigFtpRetryCount, &kConfigFtpTimeout, &kConfigBuildIndexPages,
                                 &kConfigBuildPreviewOutputFolder, &kConfigBuildScriptTimeLimit}) {
        m_rows.push_back(Row{key, GetConfigString(*key)});
    }

    m_list = new CPropertiesCtrl(this, &RowName, &RowValue, &StoreRow, &NoButton, &NoButton,
                                 &NoDoubleClick, this);
    m_list->Initialize();
    m_list->EnableBrowseButton(false);
    m_list->EnableWizardButton(false);
    // The count comes after m_rows is filled, as the callbacks index that vector by row.
    m_list->SetPropertyCount(static_cast<int>(m_rows.size()));
    // The names are the settings file's "section/key": the column shows them whole.
    m_list->FitNameColumn();
    m_list->setMinimumSize(360, 120);

    auto* note = new QLabel(
        QStringLiteral("You may need to restart the application before some of the changes "
                       "will take effect."),
        this);
    note->setWordWrap(true);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_okButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &CSettingsDialog::OnOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ForceWindowRelayout(m_list);
}

// Row numbers go through at(), so one outside m_rows throws instead of reading past the end.
std::string CSettingsDialog::RowName(int row, void* context)
{
    const ConfigKey* key = static_cast<CSettingsDialog*>(context)->m_rows.at(row).key;
    return std::string(key->section) + "/" + key->key;
}

std::string CSettingsDialog::RowValue(int row, void* context)
{
    return static_cast<CSettingsDialog*>(context)->m_rows.at(row).value;
}

// Changes only the dialog's copy; the configuration sees it in OnOk.
void CSettingsDialog::StoreRow(int row, const std::string& value, void* context)
{
    static_cast<CSettingsDialog*>(context)->m_rows.at(row).value = value;
}

// The pending edit has to be committed before the loop, which reads m_rows.
void CSettingsDialog::OnOk()
{
    // A value typed but not yet confirmed counts as entered.
    m_list->CommitEdit();
    // Every row, changed or not; values are not checked.
    for (const Row& row : m_rows) {
        SetConfigString(row.value, *row.key);
    }
    accept();
}
