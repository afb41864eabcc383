// The "Visibility Properties" dialog: builds one condition of an element's show-when
// expression from a content reference and a test on it.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "Components/Windows/EnableRule.h"
#include "Shared/Model/VeskElementPtr.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CNewShowWhenRuleDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 178;

    enum Condition { kMustExist = 0, kMustNotExist = 1, kValueMustBe = 2 };

    // OK writes the rule to `rule` (not owned). A null layout element is the internal error.
    CNewShowWhenRuleDialog(QWidget* parent, CVeskElementPtr contentRoot,
                           CVeskElementPtr layoutElement, std::string* rule);

    // The condition as XPath followed by a blank; the empty text without a path. A value
    // stays between double quotes unless it holds one; then it is quoted so as to stay valid.
    static std::string MakeRuleText(const std::string& path, Condition condition,
                                    const std::string& op, const std::string& value);

    QRadioButton* GetAbsoluteRadio() const { return m_absoluteRadio; }
    QRadioButton* GetRelativeRadio() const { return m_relativeRadio; }
    QLineEdit* GetAbsolutePathEdit() const { return m_absolutePath; }
    QLineEdit* GetRelativePathEdit() const { return m_relativePath; }
    QPushButton* GetAbsoluteBrowseButton() const { return m_absoluteBrowse; }
    QPushButton* GetRelativeBrowseButton() const { return m_relativeBrowse; }
    QRadioButton* GetExistsRadio() const { return m_existsRadio; }
    QRadioButton* GetNotExistsRadio() const { return m_notExistsRadio; }
    QRadioButton* GetValueRadio() const { return m_valueRadio; }
    QComboBox* GetOperatorList() const { return m_operatorList; }
    QLineEdit* GetValueEdit() const { return m_valueEdit; }
    QPushButton* GetOkButton() const { return m_okButton; }

protected:
    void accept() override;

private:
    void OnAbsoluteBrowse();
    void OnRelativeBrowse();

    CVeskElementPtr m_contentRoot;
    CVeskElementPtr m_layoutElement;
    std::string* m_rule;
    std::vector<EnableRule> m_enableRules;
    QRadioButton* m_absoluteRadio = nullptr;
    QRadioButton* m_relativeRadio = nullptr;
    QLineEdit* m_absolutePath = nullptr;
    QLineEdit* m_relativePath = nullptr;
    QPushButton* m_absoluteBrowse = nullptr;
    QPushButton* m_relativeBrowse = nullptr;
    QRadioButton* m_existsRadio = nullptr;
    QRadioButton* m_notExistsRadio = nullptr;
    QRadioButton* m_valueRadio = nullptr;
    QComboBox* m_operatorList = nullptr;
    QLineEdit* m_valueEdit = nullptr;
    QPushButton* m_okButton = nullptr;
};
