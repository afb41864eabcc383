// The modal "About Dolvane Kestrune" box: the program icon, the program's name and version, an
// invitation to send comments to the support address, and the name of this build's edition.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 100;
    static constexpr int kProgramIconId = 128;

    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* GetIconLabel() const { return m_icon; }
    QLabel* GetVersionLabel() const { return m_version; }
    QLabel* GetContactLabel() const { return m_contact; }
    QLabel* GetEditionLabel() const { return m_edition; }
    QPushButton* GetOkButton() const { return m_okButton; }

private:
    QLabel* m_icon = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_contact = nullptr;
    QLabel* m_edition = nullptr;
    QPushButton* m_okButton = nullptr;
};
