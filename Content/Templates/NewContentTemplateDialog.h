// The modal "New Content Template" dialog: the template's name and whether the template keeps
// the selected elements' texts and attribute values. The caller fills the name in before it
// runs the dialog and reads both after OK.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CNewContentTemplateDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 148;

    explicit CNewContentTemplateDialog(QWidget* parent = nullptr);

    void SetName(const std::string& name);
    // As typed, when OK was pressed.
    const std::string& GetName() const { return m_name; }
    bool GetCopyValues() const { return m_copyValues; }

    QLineEdit* GetNameField() const { return m_nameField; }
    QCheckBox* GetCopyValuesBox() const { return m_copyValuesBox; }
    QPushButton* GetOkButton() const { return m_okButton; }

protected:
    void accept() override;

private:
    std::string m_name;
    bool m_copyValues = false;
    QLineEdit* m_nameField = nullptr;
    QCheckBox* m_copyValuesBox = nullptr;
    QPushButton* m_okButton = nullptr;
};
