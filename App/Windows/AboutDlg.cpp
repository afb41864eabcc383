/*
 * Builds the whole box once, in the constructor: an icon, a column of texts and an OK button side
 * by side, with no state that changes later.
 */
#include "App/Windows/AboutDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "Components/Controls/ControlImages.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Shared/Base/VeskException.h"
#include "Updates/VeskUpdater.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Dolvane Kestrune"));
    m_icon = new QLabel(this);
    m_icon->setPixmap(QPixmap::fromImage(LoadControlImage(kProgramIconId)));
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_version = new QLabel(QStringLiteral("Dolvane Kestrune Version 1.0"), this);
    m_contact = new QLabel(QStringLiteral("Please send your comments and suggestions to\n%1.")
                               .arg(QString::fromUtf8(GetSupportEmailAddress())),
                           this);
    // Lets the user mark the address with the mouse and copy it.
    m_contact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_edition = new QLabel(QString::fromStdString(CVeskUpdater::GetEditionName()), this);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setDefault(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_version);
    texts->addWidget(m_contact);
    texts->addWidget(m_edition);
    // The stretch takes the spare height, so the three texts stay together at the top, level with
    // the icon.
    texts->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_okButton);
    buttons->addStretch(1);
    // Made with the dialog as its parent, this layout becomes the dialog's own and takes ownership
    // of the two columns added below.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_icon);
    layout->addSpacing(8);
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    ConnectDialogHelp(this, kTemplateId);
}
