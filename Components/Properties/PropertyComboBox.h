// The drop-down value editor that the property list opens over a value cell. It hands every
// key press, and the gain and loss of the keyboard focus, to handlers of its owner, so that
// the owner decides what Enter, Esc or leaving the field means. It takes every key, Enter,
// Esc and Tab included: a dialog around it sees none of them.
#pragma once

#include <QString>
#include <vector>

#include "Components/Controls/ComboBoxEx2.h"

class CPropertyComboBox : public CComboBoxEx2 {
    Q_OBJECT
public:
    // Called before the box's own handling of each key press; it cannot stop the key.
    using KeyHandler = void (*)(int key, bool shiftDown, bool ctrlDown, void* context);
    using FocusHandler = void (*)(void* context);

    explicit CPropertyComboBox(QWidget* parent = nullptr);
    ~CPropertyComboBox() override;

    void SetKeyHandler(KeyHandler handler, void* context);
    void SetSetFocusHandler(FocusHandler handler, void* context);
    void SetKillFocusHandler(FocusHandler handler, void* context);

    // Empties the drop-down list, then appends the strings in order (the list is not sorted).
    void SetList(const std::vector<QString>& strings);
    void ClearList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The box, its edit field and its open drop-down list count as one place for the focus.
    bool HoldsFocusWidget(const QWidget* widget) const;
    void OnFocusChanged(QWidget* old, QWidget* now);

    QMetaObject::Connection m_focusConnection;
    KeyHandler m_keyHandler = nullptr;
    void* m_keyContext = nullptr;
    FocusHandler m_setFocusHandler = nullptr;
    void* m_setFocusContext = nullptr;
    FocusHandler m_killFocusHandler = nullptr;
    void* m_killFocusContext = nullptr;
};
