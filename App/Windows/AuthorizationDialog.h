// The modal "Authorization" dialog: asks for a log-in name and a password (shown masked) when
// a build must log in to an FTP server or a proxy. The caller sets both texts before showing
// it and reads them after OK; Cancel leaves them as they were.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

class CAuthorizationDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 201;

    explicit CAuthorizationDialog(QWidget* parent = nullptr);

    void SetUser(const std::string& user) { m_user = user; }
    void SetPassword(const std::string& password) { m_password = password; }
    const std::string& GetUser() const { return m_user; }
    const std::string& GetPassword() const { return m_password; }

    QLineEdit* GetUserField() const { return m_userField; }
    QLineEdit* GetPasswordField() const { return m_passwordField; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QPushButton* GetHelpButton() const { return m_helpButton; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string m_user;
    std::string m_password;
    QLineEdit* m_userField = nullptr;
    QLineEdit* m_passwordField = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};
