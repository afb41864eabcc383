/*
 * Builds a small modal form and mirrors its single edit into a string that belongs to the caller.
 * The text is copied on each change rather than on OK, so after Cancel the string still holds the
 * last typed text, and only the dialog's result tells whether it counts. The same change handler
 * switches OK on and off.
 */
#include "Translation/NewTranslationLanguageDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"
#include "Shared/Base/VeskException.h"

CNewTranslationLanguageDialog::CNewTranslationLanguageDialog(std::string* name, QWidget* parent)
    : QDialog(parent), m_name(name)
{
    // Later edits write through this pointer without another test, so it is checked once here.
    VESK_CHECK_INTERNAL(name != nullptr);
    setWindowTitle(QStringLiteral("New Language"));
    auto* label = new QLabel(QStringLiteral("&New language:"), this);
    m_nameEdit = new QLineEdit(this);
    label->setBuddy(m_nameEdit);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setDefault(true);
    // The edit starts empty and has sent no textChanged yet, so the disabled state is set by hand.
    m_okButton->setEnabled(false);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_nameEdit);
    layout->addLayout(buttons);
    setMinimumWidth(300);
    connect(m_nameEdit, &QLineEdit::textChanged, this,
            &CNewTranslationLanguageDialog::OnNameChanged);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_nameEdit->setFocus(Qt::OtherFocusReason);
    ConnectDialogHelp(this, kTemplateId);
}

void CNewTranslationLanguageDialog::OnNameChanged(const QString& text)
{
    m_okButton->setEnabled(!text.isEmpty());
    *m_name = text.toStdString();
}
