// The modal "New Attribute" dialog of the content page. It adds nothing itself: on OK it asks
// its observers (the page), which may refuse the name with a message; the dialog then shows
// the message and stays open with what was typed.
#pragma once

#include <QDialog>
#include <string>

#include "Shared/Observer.h"

class QLineEdit;
class QPushButton;

// Sent with code 0 when the user presses OK.
struct AddPropertyRecord : NotificationRecord {
    std::string name;
    std::string value;
    int failed = 0;     // an observer sets it to keep the dialog open
    std::string error;  // shown when an observer refuses

    AddPropertyRecord() : NotificationRecord(0) {}
};

class CAddPropertyDialog : public QDialog, public CSubject {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 152;
    static constexpr int kNameId = 1048;
    static constexpr int kValueId = 1050;

    explicit CAddPropertyDialog(QWidget* parent = nullptr);

    // The fields as read when OK was last pressed.
    const std::string& GetName() const { return m_name; }
    const std::string& GetValue() const { return m_value; }

    QLineEdit* GetNameField() const { return m_nameField; }
    QLineEdit* GetValueField() const { return m_valueField; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }

private:
    void OnOk();

    std::string m_name;
    std::string m_value;
    QLineEdit* m_nameField = nullptr;
    QLineEdit* m_valueField = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
