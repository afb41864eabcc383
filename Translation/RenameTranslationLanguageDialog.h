// The modal "Rename Language" dialog: the language to rename is picked with "&Browse..."; a
// name typed into the old-name edit chooses none. OK is enabled only while both edits are
// filled, and stores the new name.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;

class CRenameTranslationLanguageDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 185;

    // None of the pointers is owned. *index is set to -1 and receives the chosen language.
    CRenameTranslationLanguageDialog(const std::vector<std::string>* languages, int* index,
                                     std::string* newName, QWidget* parent = nullptr);

    QLineEdit* GetOldNameEdit() const { return m_oldNameEdit; }
    QLineEdit* GetNewNameEdit() const { return m_newNameEdit; }
    QPushButton* GetBrowseButton() const { return m_browseButton; }
    QPushButton* GetOkButton() const { return m_okButton; }

private:
    void OnBrowse();
    void UpdateOk();
    void OnOk();

    const std::vector<std::string>* m_languages;
    int* m_index;
    std::string* m_newName;
    QLineEdit* m_oldNameEdit = nullptr;
    QLineEdit* m_newNameEdit = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_okButton = nullptr;
};
