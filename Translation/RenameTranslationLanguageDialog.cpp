/*
 * Lets the user pick a language from the caller's list and type its new name, and passes both back
 * through pointers. Browsing writes the index at once and fills the old-name edit, whose change
 * signal re-evaluates OK; the new name is written only when OK is clicked. After Cancel the index
 * may therefore already be set, and only the dialog's result tells whether it counts.
 */
#include "Translation/RenameTranslationLanguageDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Shared/Base/VeskException.h"

CRenameTranslationLanguageDialog::CRenameTranslationLanguageDialog(
    const std::vector<std::string>* languages, int* index, std::string* newName, QWidget* parent)
    : QDialog(parent), m_languages(languages), m_index(index), m_newName(newName)
{
    VESK_CHECK_INTERNAL(languages != nullptr && index != nullptr && newName != nullptr);
    *m_index = -1;
    setWindowTitle(QStringLiteral("Rename Language"));
    auto* oldLabel = new QLabel(QStringLiteral("&Old language name:"), this);
    m_oldNameEdit = new QLineEdit(this);
    oldLabel->setBuddy(m_oldNameEdit);
    m_browseButton = new QPushButton(QStringLiteral("&Browse..."), this);
    // Push buttons in a QDialog are auto-default, so a focused Browse button would otherwise take
    // Return away from OK.
    m_browseButton->setAutoDefault(false);
    auto* newLabel = new QLabel(QStringLiteral("&New language name:"), this);
    m_newNameEdit = new QLineEdit(this);
    newLabel->setBuddy(m_newNameEdit);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(oldLabel, 0, 0, 1, 2);
    grid->addWidget(m_oldNameEdit, 1, 0);
    grid->addWidget(m_browseButton, 1, 1);
    grid->addWidget(newLabel, 2, 0, 1, 2);
    grid->addWidget(m_newNameEdit, 3, 0);
    grid->setColumnStretch(0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    connect(m_browseButton, &QPushButton::clicked, this,
            &CRenameTranslationLanguageDialog::OnBrowse);
    connect(m_oldNameEdit, &QLineEdit::textChanged, this,
            &CRenameTranslationLanguageDialog::UpdateOk);
    connect(m_newNameEdit, &QLineEdit::textChanged, this,
            &CRenameTranslationLanguageDialog::UpdateOk);
    connect(m_okButton, &QPushButton::clicked, this, &CRenameTranslationLanguageDialog::OnOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Both edits are still empty, so this first call disables OK; later calls come from the
    // textChanged signals.
    UpdateOk();
    ConnectDialogHelp(this, kTemplateId);
}

void CRenameTranslationLanguageDialog::OnBrowse()
{
    int chosen = -1;
    // The list can be left without a choice. The range test also keeps the lookup below inside the
    // list: with three languages only 0 to 2 pass.
    if (!ChooseFromStringList(this, "Select Language To Be Renamed", *m_languages, false, -1,
                              chosen) ||
        chosen < 0 || chosen >= static_cast<int>(m_languages->size())) {
        return;
    }
    *m_index = chosen;
    // Setting the text fires textChanged, which runs UpdateOk, so OK needs no separate update
    // here.
    m_oldNameEdit->setText(QString::fromStdString((*m_languages)[chosen]));
}

void CRenameTranslationLanguageDialog::UpdateOk()
{
    m_okButton->setEnabled(!m_oldNameEdit->text().isEmpty() && !m_newNameEdit->text().isEmpty());
}

void CRenameTranslationLanguageDialog::OnOk()
{
    *m_newName = m_newNameEdit->text().toStdString();
    accept();
}
