// The editor of the layout page's "Element Text" pane: the text content (the CDATA section) of
// the selected layout elements, word-wrapped. Enabled only while a selected element has such a
// text; several elements with different texts show an empty editor.
//
// It changes nothing itself: a changed text goes to its observers (the page) as a
// LayoutTextRecord. The text is committed when the editor loses the focus, before the set
// changes and before a command of the page runs, and only when it differs from the stored one.
// User-interface thread only.
#pragma once

#include <string>

#include "Components/Editor/TextEditorCtrl.h"
#include "Shared/Base/Observer.h"

class CVeskActiveProperties;

class CLayoutTextEditorCtrl : public CTextEditorCtrl, public CObserver, public CSubject {
    Q_OBJECT
public:
    static constexpr int kControlId = 164;

    explicit CLayoutTextEditorCtrl(QWidget* parent = nullptr);
    ~CLayoutTextEditorCtrl() override;

    // Places the editor, empty and disabled, as a child of `parent`.
    bool Create(QWidget* parent, const QRect& rect, int id = kControlId);
    // Observes the set; it is shown from its next change on. Null attaches nothing.
    void ObserveProperties(CVeskActiveProperties* activeProperties);
    // Shows the set; null is an internal failure.
    void SetActiveProperties(CVeskActiveProperties* activeProperties);
    CVeskActiveProperties* GetActiveProperties() const { return m_activeProperties; }
    // Takes the set's text anew; without a set an internal failure.
    void Refresh();
    // Hands the text on when it differs from the set's.
    void Commit();
    // The "Element Text Wizard" on the text.
    void OnBrowse();
    bool IsEditing() const { return m_editing; }
    void SetEditing(bool editing) { m_editing = editing; }
    // The editor's text with bare line feeds.
    std::string GetEditorText() const;

    void Update(NotificationRecord* record) override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    CVeskActiveProperties* m_activeProperties = nullptr;
    bool m_editing = false;
    bool m_committing = false;
};
