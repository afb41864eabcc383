/*
 * Loads one rule into the fields, lets the user choose between a fixed text and the id of a
 * content element, and writes the rule back on OK. Until then the rule is only read, so Cancel
 * needs no undo. The radio buttons decide which replacement field can be edited, and the browse
 * button fills the id field from a picked element.
 */
#include "App/Settings/ReplacerPropertiesDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "App/Pages/VeskUiUtils.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Publishing/Common/ReplaceRule.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

// The rule is edited through the caller's pointer, which must stay valid until the dialog closes.
CReplacerPropertiesDialog::CReplacerPropertiesDialog(ReplaceRule* rule,
                                                     const CVeskElementPtr& contentRoot,
                                                     QWidget* parent)
    : QDialog(parent), m_rule(rule), m_contentRoot(contentRoot)
{
    VESK_CHECK_INTERNAL(rule != nullptr);
    setWindowTitle(QStringLiteral("Replacer Properties"));
    auto* findLabel = new QLabel(QStringLiteral("&Find what:"), this);
    m_findField = new QLineEdit(QString::fromStdString(rule->matchText), this);
    findLabel->setBuddy(m_findField);
    // Both radio buttons have the dialog as parent, so Qt makes them exclusive: checking one
    // clears the other. It is therefore enough to read m_fixedRadio.
    m_fixedRadio = new QRadioButton(QStringLiteral("F&ixed text"), this);
    m_fixedField = new QLineEdit(QString::fromStdString(rule->newText), this);
    m_elementRadio =
        new QRadioButton(QStringLiteral("Value of a content &element referenced by its id"), this);
    m_elementField = new QLineEdit(QString::fromStdString(rule->objectId), this);
    m_browseButton = new QPushButton(QStringLiteral("..."), this);
    m_browseButton->setFixedWidth(28);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_okButton->setDefault(true);
    (rule->fixed ? m_fixedRadio : m_elementRadio)->setChecked(true);

    auto* grid = new QGridLayout;
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_findField, 0, 1, 1, 2);
    grid->addWidget(m_fixedRadio, 1, 0, 1, 3);
    grid->addWidget(m_fixedField, 2, 1, 1, 2);
    grid->addWidget(m_elementRadio, 3, 0, 1, 3);
    grid->addWidget(m_elementField, 4, 1);
    grid->addWidget(m_browseButton, 4, 2);
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // The clicked signal comes from the user's click and not from setChecked, so code that sets a
    // radio button does not update the fields by itself.
    connect(m_fixedRadio, &QRadioButton::clicked, this, &CReplacerPropertiesDialog::ApplyEnabling);
    connect(m_elementRadio, &QRadioButton::clicked, this,
            &CReplacerPropertiesDialog::ApplyEnabling);
    connect(m_findField, &QLineEdit::textChanged, this, &CReplacerPropertiesDialog::ApplyEnabling);
    connect(m_browseButton, &QPushButton::clicked, this, &CReplacerPropertiesDialog::OnBrowse);
    connect(m_okButton, &QPushButton::clicked, this, &CReplacerPropertiesDialog::OnOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);
    // The initial choice was made before the connections, so the field states are set here once.
    ApplyEnabling();
    m_findField->setFocus(Qt::OtherFocusReason);
}

// The field of the kind not chosen is disabled but keeps its text, which OnOk still stores.
void CReplacerPropertiesDialog::ApplyEnabling()
{
    const bool fixed = m_fixedRadio->isChecked();
    m_fixedField->setEnabled(fixed);
    m_elementField->setEnabled(!fixed);
    m_browseButton->setEnabled(!fixed);
}

void CReplacerPropertiesDialog::OnBrowse()
{
    CVeskElementPtr element;
    if (BrowseContentElement(this, m_contentRoot, &element)) {
        m_elementField->setText(QString::fromStdString(element->GetProperty("id")));
        return;
    }
    // Both a cancelled choice and a failure end up here with the id field unchanged; only a stored
    // error text brings up a message.
    if (HasErrorText())
        ShowErrorText("%s");
}

// The test for an empty find text comes before the first assignment, so a refused input leaves the
// rule as it was. The throw also skips accept(), and the dialog stays open after the message. Only
// emptiness is refused: a single blank is a valid text to find.
void CReplacerPropertiesDialog::OnOk()
{
    try {
        VESK_CHECK_INTERNAL(m_rule != nullptr);
        if (m_findField->text().isEmpty())
            ThrowVeskException("Please enter the text to be replaced.");
        m_rule->fixed = m_fixedRadio->isChecked();
        m_rule->matchText = m_findField->text().toStdString();
        m_rule->newText = m_fixedField->text().toStdString();
        m_rule->objectId = m_elementField->text().toStdString();
        accept();
    } catch (const CVeskException& error) {
        error.ReportError();
    }
}
