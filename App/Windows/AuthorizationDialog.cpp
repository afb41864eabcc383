/*
 * Keeps the caller's two strings apart from the text in the fields. The strings fill the fields
 * when the program shows the dialog, and the fields are copied back only on acceptance, so
 * whatever was typed before a Cancel is dropped. A string set while the dialog is open reaches its
 * field only at the next show.
 */
#include "App/Windows/AuthorizationDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"

CAuthorizationDialog::CAuthorizationDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Authorization"));
    auto* userLabel = new QLabel(QStringLiteral("&Login:"), this);
    m_userField = new QLineEdit(this);
    userLabel->setBuddy(m_userField);
    auto* passwordLabel = new QLabel(QStringLiteral("&Password:"), this);
    m_passwordField = new QLineEdit(this);
    m_passwordField->setEchoMode(QLineEdit::Password);
    passwordLabel->setBuddy(m_passwordField);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_helpButton = new QPushButton(QStringLiteral("Help"), this);
    m_okButton->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(m_userField, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(m_passwordField, 1, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_helpButton);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    connect(m_okButton, &QPushButton::clicked, this, &CAuthorizationDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, m_helpButton);
}

void CAuthorizationDialog::showEvent(QShowEvent* event)
{
    // A spontaneous show event comes from the window system, as when a minimized window is
    // restored; refilling the fields then would wipe out what the user has typed.
    if (!event->spontaneous()) {
        m_userField->setText(QString::fromStdString(m_user));
        m_passwordField->setText(QString::fromStdString(m_password));
        m_userField->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

// The copy must come before QDialog::accept, which emits accepted and ends a modal run, after
// which the caller may read the strings at once.
void CAuthorizationDialog::accept()
{
    m_user = m_userField->text().toStdString();
    m_password = m_passwordField->text().toStdString();
    QDialog::accept();
}
