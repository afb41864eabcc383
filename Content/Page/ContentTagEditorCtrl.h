// The "Element Text" pane of the content page: the text of the selected elements in a word-
// wrapping editor. It changes nothing itself: a changed text goes to its observers (the page)
// as an EditorPropertyRecord, which turn it into a command.
//
// The editor is enabled only while the selected elements hold an "id". A text is committed
// when the editor loses the focus, before the page's property set changes (so typing and then
// clicking another element stores the text on the first one) and before a command of the page
// runs; only a text that differs from the elements' own is handed on. User-interface thread
// only.
#pragma once

#include <QWidget>
#include <string>

#include "Content/Page/ContentPageRecords.h"
#include "Shared/Base/Observer.h"

class CTextEditorCtrl;
class CTitleCtrl;
class CVeskActiveProperties;

class CContentTagEditorCtrl : public QWidget, public CObserver, public CSubject {
    Q_OBJECT
public:
    static constexpr int kEditorId = 1050;

    CContentTagEditorCtrl();
    ~CContentTagEditorCtrl() override;

    // Places the pane in `parent` with its title and disabled editor; false on failure.
    bool Create(QWidget* parent, const QRect& rect, int id);
    // Follows the property set; commits when `page` announces a command (its code 2).
    void Bind(CVeskActiveProperties* activeProperties, CSubject* page);
    // Hands a changed text to the observers, then shows the elements' text again.
    void CommitText();
    // Shows the text of the selected elements; empty and disabled without an "id".
    void Reload();
    bool IsTextEnabled() const { return m_enabled; }
    // The editor's text with line feeds between its lines.
    std::string GetEditorText() const;

    void Update(NotificationRecord* record) override;

    CTextEditorCtrl* GetEditor() const { return m_editor; }
    CTitleCtrl* GetTitle() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CVeskActiveProperties* GetActiveProperties() const;

    CTextEditorCtrl* m_editor = nullptr;
    CTitleCtrl* m_title = nullptr;
    bool m_enabled = false;
    bool m_committing = false;
    CVeskActiveProperties* m_activeProperties = nullptr;
};
