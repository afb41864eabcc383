/*
 * Shows a search form and hands each request to the finder, which makes the selections and
 * remembers how far it has come. The constructor resets the finder, builds the widgets and sets
 * their enabled states. After that each click on Find Next passes the current text and options
 * afresh, and the dialog stays open until it is cancelled. The selections are shared with the
 * finder, so the page checkbox is brought up to date after a search.
 */
#include "Layout/Dialogs/FindLayoutElementDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/VeskException.h"
#include "Shared/LayoutModel/VeskLayoutElementFinder.h"
#include "Shared/Selection/VeskSelection.h"

CFindLayoutElementDialog::CFindLayoutElementDialog(QWidget* parent, CVeskElementPtr layoutRoot,
                                                   const std::vector<int>* pageIds,
                                                   bool includePages,
                                                   CVeskLayoutElementFinder* finder,
                                                   SelectionPtr pageSelection,
                                                   SelectionPtr elementSelection)
    : QDialog(parent),
      m_layoutRoot(std::move(layoutRoot)),
      m_pageIds(pageIds),
      m_includePages(includePages),
      m_finder(finder),
      m_pageSelection(std::move(pageSelection)),
      m_elementSelection(std::move(elementSelection))
{
    // Tested here because the finder is used in the next step but the page ids not before the
    // first click; a null list would otherwise surface long after the dialog opened.
    if (m_pageIds == nullptr || m_finder == nullptr)
        VESK_THROW_INVALID_ARGS();
    // Each opening searches from the first page.
    m_finder->ResetSearch();

    setWindowTitle(QStringLiteral("Find "));
    m_textEdit = new QLineEdit(this);
    m_textEdit->setMinimumWidth(240);
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setBuddy(m_textEdit);
    m_wholeWordBox = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    m_matchCaseBox = new QCheckBox(QStringLiteral("Match &case"), this);
    m_currentPageOnlyBox = new QCheckBox(QStringLiteral("Search current &page only"), this);

    m_findNextButton = new QPushButton(QStringLiteral("&Find Next"), this);
    // Enter in the text field presses this button.
    m_findNextButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);

    auto* fields = new QGridLayout;
    fields->addWidget(label, 0, 0);
    fields->addWidget(m_textEdit, 0, 1);
    auto* options = new QVBoxLayout;
    options->addWidget(m_wholeWordBox);
    options->addWidget(m_matchCaseBox);
    options->addWidget(m_currentPageOnlyBox);
    options->addStretch(1);
    fields->addLayout(options, 1, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findNextButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    // Find Next is enabled exactly while there is text. The new, empty field emits no textChanged,
    // so the constructor disables the button itself further down.
    connect(m_textEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_findNextButton->setEnabled(!text.isEmpty()); });
    connect(m_findNextButton, &QPushButton::clicked, this, &CFindLayoutElementDialog::OnFindNext);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);

    m_findNextButton->setEnabled(false);
    m_currentPageOnlyBox->setEnabled(false);
    // Also rejects a null page selection before the dialog can be shown.
    UpdateCurrentPageOnly();
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

CFindLayoutElementDialog::~CFindLayoutElementDialog() = default;

void CFindLayoutElementDialog::UpdateCurrentPageOnly()
{
    if (m_pageSelection.Get() == nullptr)
        VESK_THROW_INVALID_ARGS();
    m_currentPageOnlyBox->setEnabled(m_pageSelection->GetCount() == 1);
}

void CFindLayoutElementDialog::OnFindNext()
{
    if (m_pageSelection.Get() == nullptr)
        VESK_THROW_INVALID_ARGS();
    // The text goes over as UTF-8, which is what toStdString gives. The page ids are read through
    // the pointer at each click rather than copied, so the search sees the list as its owner holds
    // it then.
    if (!m_finder->Find(m_textEdit->text().toStdString(), m_matchCaseBox->isChecked(),
                        m_wholeWordBox->isChecked(), m_layoutRoot, m_includePages, *m_pageIds,
                        m_currentPageOnlyBox->isChecked(), m_pageSelection, m_elementSelection))
        ShowMessageBox("No more matches");
    // The match may have selected another page.
    UpdateCurrentPageOnly();
}
