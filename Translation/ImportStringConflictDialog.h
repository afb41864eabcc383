// The modal "Import" dialog: during a language import, asks whether an existing translation
// gives way to the imported one. Each choice button ends the dialog with Accepted and its
// choice (the kImportConflict values); "&Cancel" rejects it, which stops the import.
#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPushButton;

class CImportStringConflictDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 194;

    CImportStringConflictDialog(const std::string& existingText, const std::string& importedText,
                                QWidget* parent = nullptr);

    int GetChoice() const { return m_choice; }
    QPlainTextEdit* GetExistingEdit() const { return m_existingEdit; }
    QPlainTextEdit* GetImportedEdit() const { return m_importedEdit; }
    // The button that stores `choice`.
    QPushButton* GetChoiceButton(int choice) const;
    QPushButton* GetCancelButton() const { return m_cancelButton; }

private:
    int m_choice = -1;
    QPlainTextEdit* m_existingEdit = nullptr;
    QPlainTextEdit* m_importedEdit = nullptr;
    QPushButton* m_choiceButtons[4] = {};
    QPushButton* m_cancelButton = nullptr;
};
