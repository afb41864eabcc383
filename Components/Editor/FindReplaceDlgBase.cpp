/*
 * Builds the controls common to both dialogs, arranges them in a grid and keeps their values in
 * the profile. A derived constructor has to call MakeFindText, MakeBoxes and MakeFindNext before
 * LayOut, which uses the pointers they set. From then on the find text's textChanged signal keeps
 * the Find Next button up to date. Closing by accept or reject passes through done, which stores
 * the values before the dialog ends.
 */
#include "Components/Editor/FindReplaceDlgBase.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Shared/Settings/ProfileFile.h"

// The section pointer is kept for the dialog's whole life and read again in done, so the string
// must live at least as long; the derived dialogs pass static arrays.
CFindReplaceDlgBase::CFindReplaceDlgBase(CFindReplaceTarget& target, const char* section,
                                         QWidget* parent)
    : QDialog(parent), m_target(target), m_section(section)
{
}

void CFindReplaceDlgBase::MakeFindText()
{
    m_findText = new QLineEdit(this);
    m_findText->setObjectName("findWhat");
}

void CFindReplaceDlgBase::MakeBoxes()
{
    m_wholeWord = new QCheckBox(tr("Match &whole word only"), this);
    m_matchCase = new QCheckBox(tr("Match &case"), this);
    m_wholeWord->setObjectName("wholeWord");
    m_matchCase->setObjectName("matchCase");
}

void CFindReplaceDlgBase::MakeFindNext()
{
    m_findNext = new QPushButton(tr("&Find Next"), this);
    m_findNext->setObjectName("findNext");
}

void CFindReplaceDlgBase::LayOut(std::initializer_list<FieldRow> rows, QGroupBox* options,
                                 std::initializer_list<QPushButton*> buttons)
{
    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    // The buddy makes the label's mnemonic, Alt+N, move the focus to the field.
    findLabel->setBuddy(m_findText);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancel");

    auto* boxes = new QVBoxLayout;
    boxes->addWidget(m_wholeWord);
    boxes->addWidget(m_matchCase);
    // The stretch takes up spare height, so the boxes stay together at the top of their cell.
    boxes->addStretch();

    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(m_findNext);
    for (QPushButton* button : buttons)
        buttonColumn->addWidget(button);
    buttonColumn->addWidget(cancel);
    buttonColumn->addStretch();

    // Counts the find text's row as well, and so is also the index of the row below the fields.
    // Replace passes one field row and gets 2: fields in rows 0 and 1, boxes and options in row 2.
    // Find passes none and gets 1.
    const int rowCount = static_cast<int>(rows.size()) + 1;
    auto* layout = new QGridLayout(this);
    layout->addWidget(findLabel, 0, 0);
    layout->addWidget(m_findText, 0, 1, 1, 2);
    int row = 1;
    for (const FieldRow& field : rows) {
        field.label->setBuddy(field.field);
        layout->addWidget(field.label, row, 0);
        layout->addWidget(field.field, row, 1, 1, 2);
        ++row;
    }
    layout->addLayout(boxes, rowCount, 0, 1, 2);
    layout->addWidget(options, rowCount, 2);
    // The button column runs beside all rows, including the one with the boxes, hence one more
    // than rowCount.
    layout->addLayout(buttonColumn, 0, 3, rowCount + 1, 1);
    // Extra width goes to column 1, which the text fields span, and not to the labels or buttons.
    layout->setColumnStretch(1, 1);

    connect(m_findText, &QLineEdit::textChanged, this, &CFindReplaceDlgBase::UpdateFindNextEnabled);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal fires only on a change, so the state for the still empty field has to be set once
    // by hand.
    UpdateFindNextEnabled();
}

void CFindReplaceDlgBase::SetFindText(const QString& text)
{
    m_findText->setText(text);
}

QString CFindReplaceDlgBase::GetFindText() const
{
    return m_findText->text();
}

void CFindReplaceDlgBase::SetMatchCase(bool matchCase)
{
    m_matchCase->setChecked(matchCase);
}

bool CFindReplaceDlgBase::GetMatchCase() const
{
    return m_matchCase->isChecked();
}

void CFindReplaceDlgBase::SetWholeWord(bool wholeWord)
{
    m_wholeWord->setChecked(wholeWord);
}

bool CFindReplaceDlgBase::GetWholeWord() const
{
    return m_wholeWord->isChecked();
}

void CFindReplaceDlgBase::LoadCommonProfile()
{
    // A missing entry reads as 0, which leaves the box unchecked.
    SetMatchCase(GetProfileInt(m_section, "MatchCase", 0) != 0);
    SetWholeWord(GetProfileInt(m_section, "WholeWord", 0) != 0);
    SetFindText(QString::fromStdString(GetProfileString(m_section, "FindWhat")));
}

void CFindReplaceDlgBase::done(int result)
{
    // Cancel gets here too, through reject, so its values are stored like those of an accepted
    // dialog. The controls are read before QDialog::done hides the dialog and ends exec().
    WriteProfileInt(m_section, "MatchCase", GetMatchCase() ? 1 : 0);
    WriteProfileInt(m_section, "WholeWord", GetWholeWord() ? 1 : 0);
    WriteProfileString(m_section, "FindWhat", GetFindText().toStdString());
    SaveOwnProfile();
    QDialog::done(result);
}

// Also called by the Replace dialog each time it is shown. Spaces count as text to find, since
// only an empty field disables the button.
void CFindReplaceDlgBase::UpdateFindNextEnabled()
{
    m_findNext->setEnabled(!m_findText->text().isEmpty());
}
