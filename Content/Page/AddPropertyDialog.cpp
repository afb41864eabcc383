/*
 * Asks for the name and value of a new attribute and leaves it to its observers whether they are
 * accepted. OnOk sends both in a record through Notify; if the record comes back marked as failed,
 * its error text is shown and the dialog stays open with the input intact, otherwise it closes as
 * accepted.
 */
#include "Content/Page/AddPropertyDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Shared/Base/UiServices.h"

CAddPropertyDialog::CAddPropertyDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Attribute"));
    m_nameField = new QLineEdit(this);
    m_nameField->setProperty("controlId", kNameId);
    m_nameField->setMinimumWidth(240);
    m_valueField = new QLineEdit(this);
    m_valueField->setProperty("controlId", kValueId);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_okButton->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Name:"), m_nameField);
    fields->addRow(QStringLiteral("&Value:"), m_valueField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    m_nameField->setFocus(Qt::OtherFocusReason);
    connect(m_okButton, &QPushButton::clicked, this, &CAddPropertyDialog::OnOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CAddPropertyDialog::OnOk()
{
    // The members are set before the observers are asked, so they hold the latest attempt even if
    // it is refused.
    m_name = m_nameField->text().toStdString();
    m_value = m_valueField->text().toStdString();
    AddPropertyRecord record;
    record.name = m_name;
    record.value = m_value;
    Notify(&record);
    // The answer is read from the same local record, so observers must fill it in before Notify
    // returns and must not keep its address.
    if (record.failed) {
        ShowMessageBox(record.errorText, MB_OK | MB_ICONWARNING);
        return;
    }
    accept();
}
