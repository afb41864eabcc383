#include "Components/Editor/FindTextDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Components/EditorCore/CodeTextRules.h"
#include "Components/EditorCore/EditorStrings.h"
#include "Components/Editor/FindReplaceTarget.h"
#include "Components/Controls/GroupBoxFrame.h"
#include "Shared/Settings/ProfileFile.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/UiServices.h"

namespace {

constexpr char kSection[] = "Editor\\Find";

}  // namespace

void ShowSearchNotFound(std::u32string_view text)
{
    const std::string what = QString::fromStdU32String(std::u32string(text)).toStdString();
    ShowMessageBox(FormatString(GetEditorString(kStrCannotFindString).c_str(), what.c_str()),
                   MB_OK | MB_ICONINFORMATION);
}

CFindTextDlg::CFindTextDlg(CFindReplaceTarget& target, QWidget* parent)
    : QDialog(parent),
      m_target(target),
      m_findText(new QLineEdit(this)),
      m_wholeWord(new QCheckBox(tr("Match &whole word only"), this)),
      m_matchCase(new QCheckBox(tr("Match &case"), this)),
      m_up(new QRadioButton(tr("&Up"), this)),
      m_down(new QRadioButton(tr("&Down"), this)),
      m_findNext(new QPushButton(tr("&Find Next"), this))
{
    setWindowTitle(tr("Find"));
    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    findLabel->setBuddy(m_findText);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    m_findText->setObjectName("findWhat");
    m_wholeWord->setObjectName("wholeWord");
    m_matchCase->setObjectName("matchCase");
    m_up->setObjectName("up");
    m_down->setObjectName("down");
    m_findNext->setObjectName("findNext");
    cancel->setObjectName("cancel");
    m_findNext->setDefault(true);
    m_down->setChecked(true);

    auto* direction = new QGroupBox(tr("Direction"), this);
    PutTitleOnFrame(direction);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    auto* boxes = new QVBoxLayout;
    boxes->addWidget(m_wholeWord);
    boxes->addWidget(m_matchCase);
    boxes->addStretch();

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addWidget(findLabel, 0, 0);
    layout->addWidget(m_findText, 0, 1, 1, 2);
    layout->addLayout(boxes, 1, 0, 1, 2);
    layout->addWidget(direction, 1, 2);
    layout->addLayout(buttons, 0, 3, 2, 1);
    layout->setColumnStretch(1, 1);

    connect(m_findText, &QLineEdit::textChanged, this, &CFindTextDlg::UpdateFindNextEnabled);
    connect(m_findNext, &QPushButton::clicked, this, &CFindTextDlg::OnFindNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateFindNextEnabled();
}

void CFindTextDlg::SetFindText(const QString& text)
{
    m_findText->setText(text);
}

QString CFindTextDlg::GetFindText() const
{
    return m_findText->text();
}

void CFindTextDlg::SetMatchCase(bool matchCase)
{
    m_matchCase->setChecked(matchCase);
}

bool CFindTextDlg::GetMatchCase() const
{
    return m_matchCase->isChecked();
}

void CFindTextDlg::SetWholeWord(bool wholeWord)
{
    m_wholeWord->setChecked(wholeWord);
}

bool CFindTextDlg::GetWholeWord() const
{
    return m_wholeWord->isChecked();
}

void CFindTextDlg::SetSearchUp(bool up)
{
    (up ? m_up : m_down)->setChecked(true);
}

bool CFindTextDlg::GetSearchUp() const
{
    return m_up->isChecked();
}

void CFindTextDlg::SetStartOffset(int offset)
{
    m_startOffset = offset;
}

int CFindTextDlg::GetStartOffset() const
{
    return m_startOffset;
}

int CFindTextDlg::GetSearchFlags() const
{
    return (GetMatchCase() ? kSearchMatchCase : 0) | (GetWholeWord() ? kSearchWholeWord : 0) |
           (GetSearchUp() ? kSearchUp : 0);
}

void CFindTextDlg::LoadProfile()
{
    SetMatchCase(GetProfileInt(kSection, "MatchCase", 0) != 0);
    SetWholeWord(GetProfileInt(kSection, "WholeWord", 0) != 0);
    SetFindText(QString::fromStdString(GetProfileString(kSection, "FindWhat")));
    SetSearchUp(false);
}

void CFindTextDlg::done(int result)
{
    WriteProfileInt(kSection, "MatchCase", GetMatchCase() ? 1 : 0);
    WriteProfileInt(kSection, "WholeWord", GetWholeWord() ? 1 : 0);
    WriteProfileString(kSection, "FindWhat", GetFindText().toStdString());
    QDialog::done(result);
}

void CFindTextDlg::OnFindNext()
{
    const std::u32string what = GetFindText().toStdU32String();
    int found = 0;
    if (!m_target.SearchText(what, m_startOffset, GetSearchFlags(), true, found)) {
        ShowSearchNotFound(what);
        m_startOffset = 0;
        return;
    }
    m_target.SelectFoundText(found, static_cast<int>(what.size()));
    accept();
}

void CFindTextDlg::UpdateFindNextEnabled()
{
    m_findNext->setEnabled(!m_findText->text().isEmpty());
}
