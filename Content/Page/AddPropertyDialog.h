// The modal "New Attribute" dialog of the content page. It adds nothing itself: on OK it asks
// its observers (the page) with an AddPropertyRecord; when they refuse the name, the dialog
// shows their message and stays open with what was typed.
#pragma once

#include <QDialog>
#include <string>

#include "Content/Page/ContentPageRecords.h"
#include "Shared/Base/Observer.h"

class QLineEdit;
class QPushButton;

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
