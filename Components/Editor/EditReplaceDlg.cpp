/*
 * Steps through matches and replaces them while the text changes length under the search. m_found
 * tells whether a match is held; m_current is then its start, and otherwise the next search takes
 * its place from m_startOffset. A replacement shifts the block and puts m_current behind the
 * inserted text, so the following search goes on from there. Find Next and Replace share
 * FindNextMatch, which reports a miss, while Replace All loops over the silent SearchNextMatch and
 * reports once at the end.
 */
#include "Components/Editor/EditReplaceDlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Components/EditorCore/CodeTextRules.h"
#include "Components/EditorCore/EditorStrings.h"
#include "Components/Editor/FindReplaceTarget.h"
#include "Components/Editor/FindTextDlg.h"
#include "Components/Controls/GroupBoxFrame.h"
#include "Shared/Settings/ProfileFile.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/UiServices.h"

namespace {

constexpr char kSection[] = "Editor\\Replace";

// A place after a replacement of `oldLength` characters at `at` by `newLength`: places after
// the replaced text move with it, places inside it go to the end of the replacement.
int MovedByReplacement(int offset, int at, int oldLength, int newLength)
{
    // With 3 characters at 10 replaced by 5, offset 20 becomes 22, and 13, just behind the old
    // text, becomes 15.
    if (offset >= at + oldLength)
        return offset + newLength - oldLength;
    // In the same example offset 11 lay inside the replaced text and becomes 15. Offset 10 itself
    // stays, so a block that starts with the match still includes the replacement.
    if (offset > at)
        return at + newLength;
    return offset;
}

}  // namespace

CEditReplaceDlg::CEditReplaceDlg(CFindReplaceTarget& target, QWidget* parent)
    : CFindReplaceDlgBase(target, kSection, parent)
{
    setWindowTitle(tr("Replace"));
    MakeFindText();
    m_replaceText = new QLineEdit(this);
    m_replaceText->setObjectName("replaceWith");
    MakeBoxes();
    m_selection = new QRadioButton(tr("&Selection"), this);
    m_wholeFile = new QRadioButton(tr("Wh&ole file"), this);
    m_selection->setObjectName("selection");
    m_wholeFile->setObjectName("wholeFile");
    MakeFindNext();
    m_replace = new QPushButton(tr("&Replace"), this);
    m_replaceAll = new QPushButton(tr("Replace &All"), this);
    m_replace->setObjectName("replace");
    m_replaceAll->setObjectName("replaceAll");
    auto* replaceLabel = new QLabel(tr("Re&place with:"), this);

    auto* scope = new QGroupBox(tr("Replace in"), this);
    PutTitleOnFrame(scope);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->addWidget(m_selection);
    scopeLayout->addWidget(m_wholeFile);
    auto* scopeGroup = new QButtonGroup(this);
    scopeGroup->addButton(m_selection, kScopeSelection);
    scopeGroup->addButton(m_wholeFile, kScopeWholeFile);

    LayOut({{replaceLabel, m_replaceText}}, scope, {m_replace, m_replaceAll});
    connect(m_findNext, &QPushButton::clicked, this, &CEditReplaceDlg::OnFindNext);
    connect(m_replace, &QPushButton::clicked, this, &CEditReplaceDlg::OnReplace);
    connect(m_replaceAll, &QPushButton::clicked, this, &CEditReplaceDlg::OnReplaceAll);
}

void CEditReplaceDlg::SetReplaceText(const QString& text)
{
    m_replaceText->setText(text);
}

QString CEditReplaceDlg::GetReplaceText() const
{
    return m_replaceText->text();
}

void CEditReplaceDlg::SetScope(int scope)
{
    // A value other than the two scopes clears both buttons.
    if (scope == kScopeSelection || scope == kScopeWholeFile) {
        (scope == kScopeSelection ? m_selection : m_wholeFile)->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; none is chosen only before the first choice.
    m_selection->group()->setExclusive(false);
    m_selection->setChecked(false);
    m_wholeFile->setChecked(false);
    m_selection->group()->setExclusive(true);
}

int CEditReplaceDlg::GetScope() const
{
    if (m_selection->isChecked())
        return kScopeSelection;
    // The searches compare only with kScopeSelection, so with -1 they run over the whole text.
    return m_wholeFile->isChecked() ? kScopeWholeFile : -1;
}

void CEditReplaceDlg::SetSelectionScopeAllowed(bool allowed)
{
    // Kept as a flag besides the button's state because showEvent applies it again and
    // ReplaceCurrentMatch uses it to decide whether the block must be moved.
    m_selectionScopeAllowed = allowed;
    m_selection->setEnabled(allowed);
}

void CEditReplaceDlg::SetBlock(int startOffset, int endOffset)
{
    m_blockStart = startOffset;
    m_blockEnd = endOffset;
}

void CEditReplaceDlg::SetStartOffset(int offset)
{
    m_startOffset = offset;
}

void CEditReplaceDlg::LoadProfile()
{
    LoadCommonProfile();
    SetReplaceText(QString::fromStdString(GetProfileString(kSection, "ReplaceWith")));
}

bool CEditReplaceDlg::FindNextMatch()
{
    if (SearchNextMatch())
        return true;
    ShowSearchNotFound(GetFindText().toStdU32String());
    // The caller stores the false result in m_found, so the next Find Next takes this offset and
    // begins the scope again.
    m_startOffset = GetScope() == kScopeSelection ? m_blockStart : 0;
    return false;
}

bool CEditReplaceDlg::SearchNextMatch()
{
    const std::u32string what = GetFindText().toStdU32String();
    const int flags = (GetMatchCase() ? kSearchMatchCase : 0) |
                      (GetWholeWord() ? kSearchWholeWord : 0);
    int found = 0;
    // Wrapping is off in both searches: a pass ends at the end of the scope, which is also what
    // lets the Replace All loop finish.
    const bool ok = GetScope() == kScopeSelection
                        ? m_target.SearchTextInBlock(what, m_current, m_blockStart, m_blockEnd,
                                                     flags, false, found)
                        : m_target.SearchText(what, m_current, flags, false, found);
    if (!ok)
        return false;
    // Set only on a hit. ReplaceCurrentMatch relies on it being the start of the text selected
    // here.
    m_current = found;
    m_target.SelectFoundText(m_current, static_cast<int>(what.size()));
    return true;
}

void CEditReplaceDlg::SaveOwnProfile()
{
    WriteProfileString(kSection, "ReplaceWith", GetReplaceText().toStdString());
}

void CEditReplaceDlg::showEvent(QShowEvent* event)
{
    // A match held from an earlier showing is dropped, so the first search of this one starts at
    // m_startOffset.
    m_found = false;
    UpdateFindNextEnabled();
    m_selection->setEnabled(m_selectionScopeAllowed);
    QDialog::showEvent(event);
}

void CEditReplaceDlg::OnFindNext()
{
    // With a match held at 40 the search resumes at 41, so it can't return the same match, yet one
    // overlapping it is still found.
    if (!m_found)
        m_current = m_startOffset;
    else
        ++m_current;  // past the start of the last match
    m_found = FindNextMatch();
}

void CEditReplaceDlg::OnReplace()
{
    // With no match held, the first click only finds and selects one, so the user sees what the
    // next click will replace.
    if (!m_found) {
        OnFindNext();
        return;
    }
    ReplaceCurrentMatch();
    // Runs whether or not the view accepted the replacement; m_current has moved behind the new
    // text only if it did.
    m_found = FindNextMatch();
}

void CEditReplaceDlg::OnReplaceAll()
{
    // Every match of the scope, wherever the last search stopped: the whole text from its
    // start, or the selection from its beginning.
    const int scopeStart = GetScope() == kScopeSelection ? m_blockStart : 0;
    // The place is set directly, since SearchNextMatch reads m_current and not m_startOffset.
    m_current = scopeStart;
    int replaced = 0;
    m_target.BeginReplaceAll();
    // A view that refuses the replacement would find the same match for ever.
    while (SearchNextMatch() && ReplaceCurrentMatch())
        ++replaced;
    // Reached after a miss as well as a refusal, so the group opened before the loop is closed in
    // both cases.
    m_target.EndReplaceAll();
    m_found = false;
    // The value from before the loop still holds: matches in the block begin at or after its
    // start, and MovedByReplacement leaves such a start where it is.
    m_startOffset = scopeStart;
    if (replaced == 0)
        ShowSearchNotFound(GetFindText().toStdU32String());
    else
        ShowMessageBox(FormatString(GetEditorString(kStrReplacedCount).c_str(), replaced),
                       MB_OK | MB_ICONINFORMATION);
}

bool CEditReplaceDlg::ReplaceCurrentMatch()
{
    const std::u32string replacement = GetReplaceText().toStdU32String();
    // Lengths are counted in UTF-32 units, as in SearchNextMatch. A character outside the basic
    // plane counts as one here but as two in a QString, so QString::size() would shift the offsets
    // wrongly.
    const int oldLength = static_cast<int>(GetFindText().toStdU32String().size());
    const int newLength = static_cast<int>(replacement.size());
    if (!m_target.ReplaceSelection(replacement))
        return false;
    // For a block from 10 to 20 and a match at 12, replacing 3 characters by 5 leaves the start at
    // 10 and moves the end to 22. It must run before m_current changes, because both calls need
    // the match's start.
    if (m_selectionScopeAllowed) {
        m_blockStart = MovedByReplacement(m_blockStart, m_current, oldLength, newLength);
        m_blockEnd = MovedByReplacement(m_blockEnd, m_current, oldLength, newLength);
    }
    // Skips the inserted text, so replacing "a" by "aa" at 4 continues at 6 and doesn't find its
    // own output again.
    m_current += newLength;
    return true;
}
