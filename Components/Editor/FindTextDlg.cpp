/*
 * Runs one search per click and closes on a hit, leaving the dialog open after a miss. The boxes
 * and the direction are combined into search flags, and the search starts at the offset set by the
 * opening command. A hit is selected in the target before accept, which also stores the values
 * through the base's done. The not-found message here serves the Replace dialog as well.
 */
#include "Components/Editor/FindTextDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

#include "Components/EditorCore/CodeTextRules.h"
#include "Components/EditorCore/EditorStrings.h"
#include "Components/Editor/FindReplaceTarget.h"
#include "Components/Controls/GroupBoxFrame.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/UiServices.h"

namespace {

constexpr char kSection[] = "Editor\\Find";

}  // namespace

void ShowSearchNotFound(std::u32string_view text)
{
    // A named string, because the pointer passed to FormatString must stay valid during the call.
    const std::string what = QString::fromStdU32String(std::u32string(text)).toStdString();
    ShowMessageBox(FormatString(GetEditorString(kStrCannotFindString).c_str(), what.c_str()),
                   MB_OK | MB_ICONINFORMATION);
}

CFindTextDlg::CFindTextDlg(CFindReplaceTarget& target, QWidget* parent)
    : CFindReplaceDlgBase(target, kSection, parent)
{
    setWindowTitle(tr("Find"));
    MakeFindText();
    MakeBoxes();
    m_up = new QRadioButton(tr("&Up"), this);
    m_down = new QRadioButton(tr("&Down"), this);
    m_up->setObjectName("up");
    m_down->setObjectName("down");
    MakeFindNext();
    // Enter in the text field then starts the search.
    m_findNext->setDefault(true);
    // One direction is checked from the start, so GetSearchUp has a definite answer even if
    // LoadProfile is never called.
    m_down->setChecked(true);

    auto* direction = new QGroupBox(tr("Direction"), this);
    PutTitleOnFrame(direction);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    LayOut({}, direction, {});
    connect(m_findNext, &QPushButton::clicked, this, &CFindTextDlg::OnFindNext);
}

// Checks the wanted button instead of unchecking the other, since exclusive radio buttons clear
// their partner themselves.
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
    // Each choice contributes its own bit. Down has none: it is the absence of kSearchUp.
    return (GetMatchCase() ? kSearchMatchCase : 0) | (GetWholeWord() ? kSearchWholeWord : 0) |
           (GetSearchUp() ? kSearchUp : 0);
}

void CFindTextDlg::LoadProfile()
{
    LoadCommonProfile();
    // The direction isn't among the stored values, so it is reset here and an earlier upward
    // search doesn't carry over.
    SetSearchUp(false);
}

void CFindTextDlg::OnFindNext()
{
    const std::u32string what = GetFindText().toStdU32String();
    int found = 0;
    // Wrapping is on, unlike in the Replace dialog, so a match on the other side of the start
    // offset is found too.
    if (!m_target.SearchText(what, m_startOffset, GetSearchFlags(), true, found)) {
        ShowSearchNotFound(what);
        m_startOffset = 0;
        return;
    }
    // The length is that of the UTF-32 text, the same form the search was given.
    m_target.SelectFoundText(found, static_cast<int>(what.size()));
    accept();
}
