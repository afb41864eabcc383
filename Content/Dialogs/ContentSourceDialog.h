// CContentSourceDialog: the modal "Source" dialog, the XML source of the whole content or of
// one element in the XML editor. The page binds the editor to the element and observes it;
// OK hands the edited text to the page through the editor and closes only when the page
// applied it, else the page's reason is shown and the text stays as edited. The dialog's size
// and position are kept in the settings from one opening to the next.
#pragma once

#include <QDialog>

class CXmlEditorCtrl;
class QPushButton;

class CContentSourceDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 145;

    explicit CContentSourceDialog(QWidget* parent = nullptr);
    ~CContentSourceDialog() override;

    CXmlEditorCtrl* GetEditor() const { return m_editor; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QPushButton* GetHelpButton() const { return m_helpButton; }

    void setVisible(bool visible) override;
    void done(int result) override;

private:
    void OnOk();

    CXmlEditorCtrl* m_editor = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    bool m_opened = false;
};
