/*
 * Lets the user pick one element from a tree built below a given root. The constructor ties the
 * selection to the root and the tree, observes it and then fills the tree, so a pick in the tree
 * comes back through Update, which switches OK. Nothing is copied out on OK: the result stays in
 * the selection object for the caller to read.
 */
#include "Content/Dialogs/BrowseContentDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionRecords.h"

CBrowseContentDialog::CBrowseContentDialog(const CVeskElementPtr& root, QWidget* parent)
    : QDialog(parent), m_selection(new CVeskSelection), m_root(root)
{
    VESK_CHECK_ARGS(root.Get() != nullptr);
    setWindowTitle(QStringLiteral("Browse"));
    m_tree = new CContentTagsTreeCtrl(this);
    m_tree->EnsureInitialized();
    m_tree->SetSingleSelection(true);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_okButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(320, 380);

    m_selection->SetSource(root, m_tree);
    m_selection->Attach(this);
    m_tree->SetContent(root, m_selection);
    // Nothing is picked when the dialog opens, so OK waits for the first selection change.
    m_okButton->setEnabled(false);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);
}

CBrowseContentDialog::~CBrowseContentDialog() = default;

void CBrowseContentDialog::Update(NotificationRecord* record)
{
    // Records of other senders or codes leave OK as it is. A count of 0 or 2 disables it, only 1
    // enables it.
    if (record->sender == m_selection.Get() && record->code == kSelectionChanged)
        m_okButton->setEnabled(m_selection->GetCount() == 1);
}
