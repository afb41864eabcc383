// The "Element Visibility" dialog: edits an element's show-when condition in a small text
// editor, with buttons that append the logical words, a rule built in the rule dialog, or the
// values that hide or show the element always.
#pragma once

#include <QDialog>
#include <string>

#include "Shared/Model/VeskElementPtr.h"

class CPlaceHolderWnd;
class CTextEditorCtrl;
class QPushButton;

class CShowWhenDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 177;

    // The editor starts with `text` (not owned); OK writes the editor's text back. The two
    // elements are handed to the rule dialog.
    CShowWhenDialog(QWidget* parent, CVeskElementPtr contentRoot, CVeskElementPtr layoutElement,
                    std::string* text);

    CTextEditorCtrl* GetEditor() const { return m_editor; }
    QPushButton* GetAndButton() const { return m_andButton; }
    QPushButton* GetOrButton() const { return m_orButton; }
    QPushButton* GetNotButton() const { return m_notButton; }
    QPushButton* GetAddRuleButton() const { return m_addRuleButton; }
    QPushButton* GetClearButton() const { return m_clearButton; }
    QPushButton* GetHideAlwaysButton() const { return m_hideButton; }
    QPushButton* GetShowAlwaysButton() const { return m_showButton; }
    QPushButton* GetOkButton() const { return m_okButton; }

protected:
    void accept() override;

private:
    // Appends at the end of the text, not at the caret, and gives the editor the focus.
    void Append(const std::string& text);
    void OnAddRule();

    CVeskElementPtr m_contentRoot;
    CVeskElementPtr m_layoutElement;
    std::string* m_text;
    CPlaceHolderWnd* m_placeHolder = nullptr;
    CTextEditorCtrl* m_editor = nullptr;
    QPushButton* m_andButton = nullptr;
    QPushButton* m_orButton = nullptr;
    QPushButton* m_notButton = nullptr;
    QPushButton* m_addRuleButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_hideButton = nullptr;
    QPushButton* m_showButton = nullptr;
    QPushButton* m_okButton = nullptr;
};
