/*
 * Collects a search text, a scope and two match flags and hands them to the grid when Find Next is
 * pressed. Edits of the text, clicks on a scope and the choice of a language all lead to
 * UpdateControls, which decides whether a search can start. The scope is read from the radio
 * buttons on demand, while the chosen language is kept as an index into the grid's language names.
 * The grid supplies those names and does the searching, so it must outlive the dialog.
 */
#include "Translation/FindTranslationStringDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Shared/Base/VeskException.h"
#include "Translation/TranslationGridCtrl.h"

CFindTranslationStringDialog::CFindTranslationStringDialog(CTranslationGridCtrl* grid,
                                                           QWidget* parent)
    : QDialog(parent), m_grid(grid)
{
    VESK_CHECK_INTERNAL(grid != nullptr);
    setWindowTitle(QStringLiteral("Find"));
    auto* textLabel = new QLabel(QStringLiteral("F&ind what:"), this);
    m_textEdit = new QLineEdit(this);
    textLabel->setBuddy(m_textEdit);

    auto* modeBox = new QGroupBox(this);
    auto* group = new QButtonGroup(this);
    m_modeButtons[kLanguageTexts] = new QRadioButton(QStringLiteral("&Language texts"), modeBox);
    m_modeButtons[kOriginalTexts] = new QRadioButton(QStringLiteral("&Original texts"), modeBox);
    m_modeButtons[kAllTranslationTexts] =
        new QRadioButton(QStringLiteral("&All translation texts"), modeBox);
    // The mode constants 0 to 2 serve as array index and as button id alike, so a new mode needs a
    // larger array and new bounds here and in GetMode.
    for (int mode = 0; mode < 3; ++mode) {
        group->addButton(m_modeButtons[mode], mode);
    }
    m_languageDisplay = new QLineEdit(modeBox);
    m_languageDisplay->setReadOnly(true);
    m_chooseButton = new QPushButton(QStringLiteral("&Choose..."), modeBox);
    // Keeps Enter on Find Next even while this button has the focus.
    m_chooseButton->setAutoDefault(false);
    auto* modeLayout = new QGridLayout(modeBox);
    modeLayout->addWidget(m_modeButtons[kLanguageTexts], 0, 0);
    modeLayout->addWidget(m_languageDisplay, 0, 1);
    modeLayout->addWidget(m_chooseButton, 0, 2);
    modeLayout->addWidget(m_modeButtons[kOriginalTexts], 1, 0, 1, 3);
    modeLayout->addWidget(m_modeButtons[kAllTranslationTexts], 2, 0, 1, 3);
    modeLayout->setColumnStretch(1, 1);

    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    m_wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    m_findNextButton = new QPushButton(QStringLiteral("&Find Next"), this);
    m_findNextButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setAutoDefault(false);

    auto* left = new QGridLayout;
    left->addWidget(textLabel, 0, 0);
    left->addWidget(m_textEdit, 0, 1);
    left->addWidget(modeBox, 1, 0, 1, 2);
    left->addWidget(m_wholeWord, 2, 0, 1, 2);
    left->addWidget(m_matchCase, 3, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findNextButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    m_grid->ResetFindStart();
    // Set in code, which does not emit idClicked; the explicit UpdateControls call below brings
    // the other controls into line with this mode.
    m_modeButtons[kAllTranslationTexts]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, &CFindTranslationStringDialog::UpdateControls);
    connect(m_textEdit, &QLineEdit::textChanged, this,
            &CFindTranslationStringDialog::UpdateControls);
    connect(m_chooseButton, &QPushButton::clicked, this, &CFindTranslationStringDialog::OnChoose);
    connect(m_findNextButton, &QPushButton::clicked, this,
            &CFindTranslationStringDialog::OnFindNext);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    UpdateControls();
    m_textEdit->setFocus(Qt::OtherFocusReason);
    ConnectDialogHelp(this, kTemplateId);
}

// Setting a different text emits textChanged, so Find Next is updated without a further call.
// Selecting it all lets the user's first keystroke replace it.
void CFindTranslationStringDialog::SetText(const std::string& text)
{
    m_textEdit->setText(QString::fromStdString(text));
    m_textEdit->selectAll();
}

std::string CFindTranslationStringDialog::GetText() const
{
    return m_textEdit->text().toStdString();
}

int CFindTranslationStringDialog::GetMode() const
{
    for (int mode = 0; mode < 3; ++mode) {
        if (m_modeButtons[mode]->isChecked()) {
            return mode;
        }
    }
    // Reached only if no button is checked; it gives the same mode as the constructor's initial
    // choice.
    return kAllTranslationTexts;
}

int CFindTranslationStringDialog::GetMatchCase() const
{
    return m_matchCase->isChecked() ? 1 : 0;
}

int CFindTranslationStringDialog::GetWholeWord() const
{
    return m_wholeWord->isChecked() ? 1 : 0;
}

// Find Next needs a text and, in language mode, a chosen language as well. With "abc" typed and
// the language still -1 it is disabled in language mode but enabled in the other two; choosing
// language 0 enables it there too.
void CFindTranslationStringDialog::UpdateControls()
{
    const int mode = GetMode();
    m_languageDisplay->setEnabled(mode == kLanguageTexts);
    m_chooseButton->setEnabled(mode == kLanguageTexts);
    m_findNextButton->setEnabled(!m_textEdit->text().isEmpty() &&
                                 (mode != kLanguageTexts || m_language >= 0));
}

void CFindTranslationStringDialog::OnChoose()
{
    std::vector<std::string> names;
    m_grid->GetLanguageNames(names);
    int chosen = -1;
    // Cancelling, or an index outside the names, leaves the earlier language and its displayed
    // name as they were. The index and the name are set together so that the display matches what
    // is searched.
    if (ChooseFromStringList(this, "Choose Translation Language", names, false, -1, chosen) &&
        chosen >= 0 && chosen < static_cast<int>(names.size())) {
        m_language = chosen;
        m_languageDisplay->setText(QString::fromStdString(names[chosen]));
    }
    // A first choice of language can be what Find Next was waiting for.
    UpdateControls();
}

void CFindTranslationStringDialog::OnFindNext()
{
    // The button's state stands for the conditions in UpdateControls, so past this point the text
    // is not empty and a language search has an index of 0 or more.
    if (!m_findNextButton->isEnabled()) {
        return;
    }
    // Set before the grid is called and whatever it finds: it records that a search was started,
    // not that it had a match.
    m_searched = 1;
    const int mode = GetMode();
    // One argument carries both scope and language: a real language index in language mode,
    // otherwise one of two special constants. A language chosen earlier is kept but ignored in the
    // other modes.
    const int language = mode == kLanguageTexts   ? m_language
                         : mode == kOriginalTexts ? kTranslationSearchOriginals
                                                  : kTranslationSearchAllTexts;
    m_grid->FindNext(GetText(), language, GetMatchCase() != 0, GetWholeWord() != 0);
}
