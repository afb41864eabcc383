// The translated-text pane of the translation dialog: the editor of the current cell's
// translation, the button that appends the original text to it, and the dialog's OK, Cancel
// and Help buttons.
//
// An edit is handed to the observers (TranslatedTextRecord, code 0) when the editor loses the
// focus, unless the focus went to the copy button, and only when the text differs from the one
// shown or a key typed in the grid started the edit. The buttons notify code 1 (OK), 2 (Cancel)
// and 3 (Help) without payload, OK and Cancel after committing a pending edit. Return (or
// Enter) without Shift, Ctrl or Alt commits the edit and notifies code 4 (next row).
#pragma once

#include <QWidget>
#include <string>

#include "Shared/Base/Observer.h"

class CButtonSSL;
class CTextEditorCtrl;
class QLabel;
class QPushButton;

class CTransLocalizedStrPaneCtrl : public QWidget, public CSubject, public CObserver {
    Q_OBJECT
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kHelp = 3;
    // Return in the editor: the edit is committed, then the grid goes to the next row.
    static constexpr int kNextRow = 4;

    explicit CTransLocalizedStrPaneCtrl(QWidget* parent = nullptr);

    // A TranslationCellRecord from the grid pane or an OriginalTextRecord from the
    // original-text pane.
    void Update(NotificationRecord* record) override;

    CTextEditorCtrl* GetEditor() const { return m_editor; }
    CButtonSSL* GetCopyButton() const { return m_copyButton; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QPushButton* GetHelpButton() const { return m_helpButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CommitEdit();
    void OnCopy();
    void OnButton(int code);

    CTextEditorCtrl* m_editor = nullptr;
    QLabel* m_caption = nullptr;
    CButtonSSL* m_copyButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    std::string m_shownText;
    std::string m_originalText;
    int m_typed = 0;
};
