/*
 * Builds a yes/no dialog with a check box and ties that box to a setting. AskYesNoWithOption reads
 * the setting, runs the dialog modally, writes the check state back and reduces the answer to a
 * bool. The dialog keeps the state in m_checkState, which begins as the setting's number and is
 * replaced when a button ends the dialog.
 */
#include "Components/Dialogs/AskUserYesNoDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Base/UiServices.h"

CAskUserYesNoDialog::CAskUserYesNoDialog(QWidget* parent, const std::string& question,
                                         const std::string& checkCaption, int checkState)
    : QDialog(parent), m_checkState(checkState)
{
    setWindowTitle(QStringLiteral("Dolvane Kestrune"));
    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignCenter);
    m_question = new QLabel(QString::fromStdString(question), this);
    m_question->setWordWrap(true);
    m_question->setMinimumWidth(260);
    m_checkBox = new QCheckBox(checkCaption.empty()
                                   ? QStringLiteral("Do not &ask this question again")
                                   : QString::fromStdString(checkCaption),
                               this);
    // Any number other than 0 shows as checked.
    m_checkBox->setChecked(checkState != 0);
    m_yesButton = new QPushButton(QStringLiteral("&Yes"), this);
    m_noButton = new QPushButton(QStringLiteral("&No"), this);
    // Enter answers Yes unless the focus is on another button.
    m_yesButton->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(m_question, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_yesButton);
    buttons->addWidget(m_noButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_checkBox);
    layout->addLayout(buttons);

    // The buttons end the dialog with their own codes rather than through accept() and reject(),
    // so that exec() returns the code compared in AskYesNoWithOption.
    connect(m_yesButton, &QPushButton::clicked, this, [this] { EndWith(IDYES); });
    connect(m_noButton, &QPushButton::clicked, this, [this] { EndWith(IDNO); });
    ConnectDialogHelp(this, kTemplateId);
}

// Only the two buttons come through here. Esc goes to QDialog's own reject, so a tick changed
// before it is dropped: a setting of 0 stays 0 even if the box was checked meanwhile.
void CAskUserYesNoDialog::EndWith(int answer)
{
    m_checkState = m_checkBox->isChecked() ? 1 : 0;
    done(answer);
}

bool AskYesNoWithOption(QWidget* parent, const std::string& question,
                        const std::string& checkCaption, const ConfigKey& key)
{
    CAskUserYesNoDialog dialog(parent, question, checkCaption, GetConfigInt(key));
    const int answer = dialog.exec();
    // Written before the answer is looked at, so the choice is stored for No as well.
    SetConfigInt(dialog.GetCheckState(), key);
    return answer == IDYES;
}
