// The editor's Find dialog: the text to find, whole word, match case and the direction; "Find
// Next" selects the next match in its view and closes, a miss says so and starts over at the
// beginning of the text.
//
// The opening command fills the fields before exec() and reads them afterwards; the dialog
// writes its values to the profile (section Editor\Find) whenever it closes.
#pragma once

#include <string_view>

#include "Components/Editor/FindReplaceDlgBase.h"

class QRadioButton;

class CFindTextDlg : public CFindReplaceDlgBase {
    Q_OBJECT

public:
    explicit CFindTextDlg(CFindReplaceTarget& target, QWidget* parent = nullptr);

    void SetSearchUp(bool up);
    bool GetSearchUp() const;
    // The text offset the search starts at.
    void SetStartOffset(int offset);
    int GetStartOffset() const;
    // The search flags of the boxes and the direction (kSearchMatchCase, ...).
    int GetSearchFlags() const;

    // Match case, whole word and the text as last stored; the direction down.
    void LoadProfile();

private:
    void OnFindNext();

    int m_startOffset = 0;
    QRadioButton* m_up = nullptr;
    QRadioButton* m_down = nullptr;
};

// The message of a search that found nothing: "Cannot find string"<text>"".
void ShowSearchNotFound(std::u32string_view text);
