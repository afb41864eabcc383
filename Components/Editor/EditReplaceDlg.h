// The editor's Replace dialog: find text, replacement, whole word, match case and the scope
// (the selection the dialog was opened with, or the whole text). "Find Next" selects the next
// match, "Replace" replaces the selected match and selects the next one, "Replace All"
// replaces every match of the scope as one undo step and says how many it replaced.
//
// The scope's block and the place of the next search are text offsets: every replacement
// moves what lies after it by the change in length, however the view's rows re-wrap. The
// opening command fills the fields before exec(); the dialog writes its values to the profile
// (section Editor\Replace) whenever it closes.
#pragma once

#include "Components/Editor/FindReplaceDlgBase.h"

class QRadioButton;

class CEditReplaceDlg : public CFindReplaceDlgBase {
    Q_OBJECT

public:
    static constexpr int kScopeSelection = 0;
    static constexpr int kScopeWholeFile = 1;

    explicit CEditReplaceDlg(CFindReplaceTarget& target, QWidget* parent = nullptr);

    void SetReplaceText(const QString& text);
    QString GetReplaceText() const;
    // kScopeSelection, kScopeWholeFile, or -1 for none chosen.
    void SetScope(int scope);
    int GetScope() const;
    // Whether the selection scope may be chosen (the view had a selection).
    void SetSelectionScopeAllowed(bool allowed);
    // The selection's ends as text offsets.
    void SetBlock(int startOffset, int endOffset);
    int GetBlockStart() const { return m_blockStart; }
    int GetBlockEnd() const { return m_blockEnd; }
    // Where the first search starts, as a text offset.
    void SetStartOffset(int offset);
    int GetStartOffset() const { return m_startOffset; }

    // Match case, whole word, the text and the replacement as last stored.
    void LoadProfile();

    // One search step from the current place in the scope: selects a match and answers true,
    // or shows the not-found message, puts the start back at the scope's beginning and
    // answers false.
    bool FindNextMatch();

protected:
    void SaveOwnProfile() override;
    void showEvent(QShowEvent* event) override;

private:
    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();
    // FindNextMatch without the not-found message.
    bool SearchNextMatch();
    // Replaces the selected match and moves the block and the current place after it; false
    // when the view replaced nothing.
    bool ReplaceCurrentMatch();

    bool m_found = false;
    int m_current = 0;
    bool m_selectionScopeAllowed = true;
    int m_startOffset = 0;
    int m_blockStart = 0;
    int m_blockEnd = 0;
    QLineEdit* m_replaceText = nullptr;
    QRadioButton* m_selection = nullptr;
    QRadioButton* m_wholeFile = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_replaceAll = nullptr;
};
