// The modal "Replacer Properties" dialog: edits one replacer rule. On OK the rule takes the
// three texts as typed, both replacement texts kept whichever kind is chosen, so switching
// the kind back loses nothing.
#pragma once

#include <QDialog>

#include "Shared/Model/VeskElementPtr.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
struct ReplaceRule;

class CReplacerPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 158;

    // A null rule is an internal error. `contentRoot` is what "..." browses.
    CReplacerPropertiesDialog(ReplaceRule* rule, const CVeskElementPtr& contentRoot,
                              QWidget* parent = nullptr);

    QLineEdit* GetFindField() const { return m_findField; }
    QRadioButton* GetFixedRadio() const { return m_fixedRadio; }
    QLineEdit* GetFixedField() const { return m_fixedField; }
    QRadioButton* GetElementRadio() const { return m_elementRadio; }
    QLineEdit* GetElementField() const { return m_elementField; }
    QPushButton* GetBrowseButton() const { return m_browseButton; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }

private:
    void ApplyEnabling();
    // Picks the element in the content browse dialog; its id goes into the field.
    void OnBrowse();
    void OnOk();

    ReplaceRule* m_rule;
    CVeskElementPtr m_contentRoot;
    QLineEdit* m_findField = nullptr;
    QRadioButton* m_fixedRadio = nullptr;
    QLineEdit* m_fixedField = nullptr;
    QRadioButton* m_elementRadio = nullptr;
    QLineEdit* m_elementField = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
