// The modal "Find" dialog of the translation grid: searches the grid while it is open ("&Find
// Next", and Enter, keep it open). It always opens searching all translation texts with both
// match flags cleared; the caller fills in the last search text and reads the settings back
// when it closes.
#pragma once

#include <QDialog>
#include <string>

class CTranslationGridCtrl;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFindTranslationStringDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 193;
    // Search modes.
    static constexpr int kLanguageTexts = 0;
    static constexpr int kOriginalTexts = 1;
    static constexpr int kAllTranslationTexts = 2;

    // The grid is not owned. Resets its search start.
    explicit CFindTranslationStringDialog(CTranslationGridCtrl* grid, QWidget* parent = nullptr);

    void SetText(const std::string& text);
    std::string GetText() const;
    int GetMode() const;
    // The chosen language, -1 when none.
    int GetLanguage() const { return m_language; }
    int GetMatchCase() const;
    int GetWholeWord() const;
    int WasSearched() const { return m_searched; }

    QLineEdit* GetTextEdit() const { return m_textEdit; }
    QLineEdit* GetLanguageDisplay() const { return m_languageDisplay; }
    QPushButton* GetChooseButton() const { return m_chooseButton; }
    QRadioButton* GetModeButton(int mode) const { return m_modeButtons[mode]; }
    QCheckBox* GetMatchCaseBox() const { return m_matchCase; }
    QCheckBox* GetWholeWordBox() const { return m_wholeWord; }
    QPushButton* GetFindNextButton() const { return m_findNextButton; }

private:
    void UpdateControls();
    void OnChoose();
    void OnFindNext();

    CTranslationGridCtrl* m_grid;
    int m_language = -1;
    int m_searched = 0;
    QLineEdit* m_textEdit = nullptr;
    QLineEdit* m_languageDisplay = nullptr;
    QPushButton* m_chooseButton = nullptr;
    QRadioButton* m_modeButtons[3] = {};
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    QPushButton* m_findNextButton = nullptr;
};
