// CLayoutViewSourcePage: the modal "Source" dialog of the layout page, the XML source of one
// layout element, of a whole page or of the site style sheet in the XML editor. The page binds
// the editor to the element and observes it; OK hands the edited text to the page through the
// editor and closes only when the page applied it, else the page's reason is shown (nothing
// when it is empty) and the text stays as edited. Size and position are kept in the settings
// from one opening to the next (620 by 400 and centred the first time).
#pragma once

#include <QDialog>
#include <memory>

class CDialogAnchor;
class CXmlEditorCtrl;
class QPushButton;

class CLayoutViewSourcePage : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 142;

    explicit CLayoutViewSourcePage(QWidget* parent = nullptr, unsigned templateId = kTemplateId);
    ~CLayoutViewSourcePage() override;

    CXmlEditorCtrl* GetEditor() const { return m_editor; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QPushButton* GetHelpButton() const { return m_helpButton; }

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnOk();

    CXmlEditorCtrl* m_editor = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    std::unique_ptr<CDialogAnchor> m_anchor;
    bool m_opened = false;
};
