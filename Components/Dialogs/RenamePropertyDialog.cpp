/*
 * Builds the rename dialog and runs the question to its observers. OnOk copies the typed name into
 * a record, passes the record through Notify and then reads back whether an observer refused. Only
 * an unrefused name closes the dialog as accepted; with no observer attached, nothing refuses.
 */
#include "Components/Dialogs/RenamePropertyDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"
#include "Shared/Base/UiServices.h"

// m_newName starts as the old name, so GetNewName has a usable answer before OK is first pressed.
CRenamePropertyDialog::CRenamePropertyDialog(QWidget* parent, const std::string& oldName)
    : QDialog(parent), m_oldName(oldName), m_newName(oldName)
{
    setWindowTitle(QStringLiteral("Rename Attribute"));
    auto* label = new QLabel(QStringLiteral("&Name:"), this);
    m_nameField = new QLineEdit(QString::fromStdString(oldName), this);
    m_nameField->setMinimumWidth(220);
    label->setBuddy(m_nameField);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_okButton->setDefault(true);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_nameField, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);

    m_nameField->selectAll();
    m_nameField->setFocus(Qt::OtherFocusReason);
    connect(m_okButton, &QPushButton::clicked, this, &CRenamePropertyDialog::OnOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // F1 and the Help button request context 0x20000 + 153, which is 0x20099.
    ConnectDialogHelp(this, kTemplateId, m_helpButton);
}

void CRenamePropertyDialog::OnOk()
{
    // The name is taken exactly as typed; an empty or unchanged one goes to the observers too. It
    // is stored before they answer, so after a refusal and Cancel GetNewName still gives the
    // refused name, and the dialog's result has to be checked first.
    m_newName = m_nameField->text().toStdString();
    RenamePropertyRecord record;
    record.oldName = m_oldName;
    record.newName = m_newName;
    Notify(&record);
    if (record.refuse) {
        ShowMessageBox(record.message, MB_OK | MB_ICONWARNING);
        return;
    }
    accept();
}
