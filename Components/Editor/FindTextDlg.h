// The editor's Find dialog: the text to find, whole word, match case and the direction; "Find
// Next" selects the next match in its view and closes, a miss says so and starts over at the
// beginning of the text.
//
// The opening command fills the fields before exec() and reads them afterwards; the dialog
// writes its values to the profile (section Editor\Find) whenever it closes.
#pragma once

#include <QDialog>
#include <QString>
#include <string_view>

class CFindReplaceTarget;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFindTextDlg : public QDialog {
    Q_OBJECT

public:
    explicit CFindTextDlg(CFindReplaceTarget& target, QWidget* parent = nullptr);

    void SetFindText(const QString& text);
    QString GetFindText() const;
    void SetMatchCase(bool matchCase);
    bool GetMatchCase() const;
    void SetWholeWord(bool wholeWord);
    bool GetWholeWord() const;
    void SetSearchUp(bool up);
    bool GetSearchUp() const;
    // The text offset the search starts at.
    void SetStartOffset(int offset);
    int GetStartOffset() const;
    // The search flags of the boxes and the direction (kSearchMatchCase, ...).
    int GetSearchFlags() const;

    // Match case, whole word and the text as last stored; the direction down.
    void LoadProfile();

    void done(int result) override;

private:
    void OnFindNext();
    void UpdateFindNextEnabled();

    CFindReplaceTarget& m_target;
    int m_startOffset = 0;
    QLineEdit* m_findText;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_findNext;
};

// The message of a search that found nothing: "Cannot find string"<text>"".
void ShowSearchNotFound(std::u32string_view text);
