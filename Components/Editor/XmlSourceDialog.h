// The base of the modal "Source" dialogs: the XML source of one element in the XML editor,
// with OK, Cancel and Help. The caller binds the editor to the element and observes it; OK
// hands the edited text to the observer through the editor and closes only when it was
// applied, else the observer's reason is shown (nothing when it is empty) and the text stays
// as edited. The first showing loads the source and puts the window where it was left; size
// and position are kept in the settings from one closing to the next opening. Each dialog
// places the editor and the buttons itself.
#pragma once

#include <QDialog>

class CXmlEditorCtrl;
class QPushButton;

class CXmlSourceDialog : public QDialog {
    Q_OBJECT
public:
    CXmlEditorCtrl* GetEditor() const { return m_editor; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QPushButton* GetHelpButton() const { return m_helpButton; }

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    // Makes the editor and the buttons; Help opens the topic of `templateId`.
    CXmlSourceDialog(QWidget* parent, unsigned templateId);
    ~CXmlSourceDialog() override;

private:
    void OnOk();

    CXmlEditorCtrl* m_editor = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    bool m_opened = false;
};
