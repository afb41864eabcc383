// The modal "New Language" dialog: asks for the name of a language to add. OK is enabled only
// while the name is not empty.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

class CNewTranslationLanguageDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 184;

    // Every change of the edit copies its text (untrimmed) into *name.
    explicit CNewTranslationLanguageDialog(std::string* name, QWidget* parent = nullptr);

    QLineEdit* GetNameEdit() const { return m_nameEdit; }
    QPushButton* GetOkButton() const { return m_okButton; }

private:
    void OnNameChanged(const QString& text);

    std::string* m_name;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_okButton = nullptr;
};
