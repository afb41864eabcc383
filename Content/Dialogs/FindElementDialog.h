// CFindElementDialog: the modal "Find " dialog of the content page. Each Find Next searches on
// with the page's element finder, which selects the match in the element tree; the dialog stays
// open for the next search, and the finder keeps text, options and match for F3 afterwards.
#pragma once

#include <QDialog>

class CVeskElementFinder;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CFindElementDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 168;

    // The finder is the page's; a null finder is an argument failure.
    explicit CFindElementDialog(CVeskElementFinder* finder, QWidget* parent = nullptr);

    QLineEdit* GetTextField() const { return m_textField; }
    QCheckBox* GetWholeWordBox() const { return m_wholeWordBox; }
    QCheckBox* GetMatchCaseBox() const { return m_matchCaseBox; }
    QPushButton* GetFindNextButton() const { return m_findNextButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }

private:
    void ApplyEnabling();
    void OnFindNext();

    CVeskElementFinder* m_finder;
    QLineEdit* m_textField = nullptr;
    QCheckBox* m_wholeWordBox = nullptr;
    QCheckBox* m_matchCaseBox = nullptr;
    QPushButton* m_findNextButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
