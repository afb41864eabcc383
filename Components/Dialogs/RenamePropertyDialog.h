// The modal "Rename Attribute" dialog of the attribute panes. It renames nothing itself: on OK
// it asks its observers, who may refuse the new name with a message; then the dialog shows the
// message and stays open with the typed name.
#pragma once

#include <QDialog>
#include <string>

#include "Shared/Base/Observer.h"

class QLineEdit;
class QPushButton;

// Sent with code 0 when the user presses OK.
struct RenamePropertyRecord : NotificationRecord {
    std::string oldName;
    std::string newName;
    bool refuse = false;  // an observer sets it to keep the dialog open
    std::string message;  // shown when an observer refuses

    RenamePropertyRecord() : NotificationRecord(0) {}
};

class CRenamePropertyDialog : public QDialog, public CSubject {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 153;

    CRenamePropertyDialog(QWidget* parent, const std::string& oldName);

    const std::string& GetOldName() const { return m_oldName; }
    // The name as read when OK was last pressed.
    const std::string& GetNewName() const { return m_newName; }

    QLineEdit* GetNameField() const { return m_nameField; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QPushButton* GetHelpButton() const { return m_helpButton; }

private:
    void OnOk();

    std::string m_oldName;
    std::string m_newName;
    QLineEdit* m_nameField = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};
