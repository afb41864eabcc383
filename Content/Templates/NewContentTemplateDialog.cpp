/*
 * Builds a small Qt form and hands over its input when OK is pressed. SetName seeds both the field
 * and the stored name; accept copies the widgets' state into the members that the getters read.
 * After Cancel those members therefore keep their earlier values.
 */
#include "Content/Templates/NewContentTemplateDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"

CNewContentTemplateDialog::CNewContentTemplateDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Content Template"));
    auto* label = new QLabel(QStringLiteral("&Name:"), this);
    m_nameField = new QLineEdit(this);
    m_nameField->setMinimumWidth(220);
    // The buddy lets the label's Alt+N shortcut move the focus to the field.
    label->setBuddy(m_nameField);
    m_copyValuesBox = new QCheckBox(QStringLiteral("&Copy values"), this);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_okButton->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(label, 0, 0);
    fields->addWidget(m_nameField, 0, 1);
    fields->addWidget(m_copyValuesBox, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // accept is virtual, so this connection reaches the override below, which stores the input
    // before the dialog closes.
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);
}

void CNewContentTemplateDialog::SetName(const std::string& name)
{
    m_name = name;
    m_nameField->setText(QString::fromStdString(name));
    // With the whole name selected, the first typed character replaces the suggestion.
    m_nameField->selectAll();
    m_nameField->setFocus(Qt::OtherFocusReason);
}

void CNewContentTemplateDialog::accept()
{
    m_name = m_nameField->text().toStdString();
    m_copyValues = m_copyValuesBox->isChecked();
    QDialog::accept();
}
