/*
 * Collects a search text and two options and hands them to the finder on each Find Next. Every
 * change of the text runs ApplyEnabling, which keeps the button usable only while there is text.
 * The dialog holds no search position itself, so where a search continues is up to the finder.
 */
#include "Content/Dialogs/FindElementDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Components/Dialogs/HelpRequest.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Selection/VeskElementFinder.h"
#include "Shared/Base/VeskException.h"

CFindElementDialog::CFindElementDialog(CVeskElementFinder* finder, QWidget* parent)
    : QDialog(parent), m_finder(finder)
{
    // Only the pointer is kept and it is not deleted here, so the finder must outlive the dialog.
    VESK_CHECK_ARGS(finder != nullptr);
    // The title ends with a blank, as the program has always shown it.
    setWindowTitle(QStringLiteral("Find "));
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    m_textField = new QLineEdit(this);
    label->setBuddy(m_textField);
    m_wholeWordBox = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    m_matchCaseBox = new QCheckBox(QStringLiteral("Match &case"), this);
    m_findNextButton = new QPushButton(QStringLiteral("&Find Next"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_findNextButton->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_textField, 0, 1);
    grid->addWidget(m_findNextButton, 0, 2);
    grid->addWidget(m_wholeWordBox, 1, 0, 1, 2);
    grid->addWidget(m_cancelButton, 1, 2);
    grid->addWidget(m_matchCaseBox, 2, 0, 1, 2);
    grid->addWidget(helpButton, 2, 2);
    // Spare width goes to the text field's column and spare height to the empty row 3, which keeps
    // the controls together at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    setMinimumWidth(380);

    connect(m_textField, &QLineEdit::textChanged, this, &CFindElementDialog::ApplyEnabling);
    connect(m_findNextButton, &QPushButton::clicked, this, &CFindElementDialog::OnFindNext);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);
    // The text has not changed yet, so this call sets the opening state: empty field, button
    // disabled.
    ApplyEnabling();
    m_textField->setFocus(Qt::OtherFocusReason);
}

void CFindElementDialog::ApplyEnabling()
{
    m_findNextButton->setEnabled(!m_textField->text().isEmpty());
}

void CFindElementDialog::OnFindNext()
{
    // Repeats the condition of ApplyEnabling, so that an empty text does not reach the finder
    // whatever the button's state.
    if (m_textField->text().isEmpty())
        return;
    // Text and options are read at each click, so a change made between two searches counts for
    // the next one. A search without a match only shows the message; the dialog stays open.
    if (!m_finder->Find(m_textField->text().toStdString(), m_matchCaseBox->isChecked(),
                        m_wholeWordBox->isChecked()))
        ShowMessageBox("No more matches", MB_OK);
}
