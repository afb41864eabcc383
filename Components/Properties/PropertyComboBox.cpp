#include "Components/Properties/PropertyComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

CPropertyComboBox::CPropertyComboBox(QWidget* parent) : CComboBoxEx2(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, &CPropertyComboBox::OnFocusChanged);
}

CPropertyComboBox::~CPropertyComboBox()
{
    // The widget's own destruction moves the focus; this part is gone by then.
    disconnect(m_focusConnection);
}

void CPropertyComboBox::SetKeyHandler(KeyHandler handler, void* context)
{
    m_keyHandler = handler;
    m_keyContext = context;
}

void CPropertyComboBox::SetSetFocusHandler(FocusHandler handler, void* context)
{
    m_setFocusHandler = handler;
    m_setFocusContext = context;
}

void CPropertyComboBox::SetKillFocusHandler(FocusHandler handler, void* context)
{
    m_killFocusHandler = handler;
    m_killFocusContext = context;
}

void CPropertyComboBox::SetList(const std::vector<QString>& strings)
{
    // Keeps the edit field's text: filling the list must not change the value being edited.
    const QString text = currentText();
    ClearList();
    for (const QString& string : strings) {
        addItem(string);
    }
    setCurrentIndex(-1);
    setEditText(text);
}

void CPropertyComboBox::ClearList()
{
    const QString text = currentText();
    while (count() > 0) {
        removeItem(0);
    }
    setEditText(text);
}

bool CPropertyComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == this || watched == lineEdit()) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        const bool wanted = key == Qt::Key_Return || key == Qt::Key_Enter ||
                            key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        if (event->type() == QEvent::ShortcutOverride) {
            // No shortcut of the window around takes these keys from the box.
            if (wanted) {
                event->accept();
                return true;
            }
        } else {
            // Reported once, where the key arrives: not again when the edit field passes it
            // up or the box passes it down.
            if (m_keyHandler != nullptr && watched == QApplication::focusWidget()) {
                const Qt::KeyboardModifiers modifiers = keyEvent->modifiers();
                m_keyHandler(key, (modifiers & Qt::ShiftModifier) != 0,
                             (modifiers & Qt::ControlModifier) != 0, m_keyContext);
            }
            if (wanted) {
                // Neither a dialog's default or cancel button nor the focus chain sees them.
                event->accept();
                return true;
            }
        }
    }
    return CComboBoxEx2::eventFilter(watched, event);
}

bool CPropertyComboBox::HoldsFocusWidget(const QWidget* widget) const
{
    if (widget == nullptr) {
        return false;
    }
    if (widget == this || isAncestorOf(widget)) {
        return true;
    }
    const QWidget* popup = view() != nullptr ? view()->window() : nullptr;
    return popup != nullptr && popup != window() && (widget == popup || popup->isAncestorOf(widget));
}

void CPropertyComboBox::OnFocusChanged(QWidget* old, QWidget* now)
{
    const bool was = HoldsFocusWidget(old);
    const bool is = HoldsFocusWidget(now);
    if (!was && is && m_setFocusHandler != nullptr) {
        m_setFocusHandler(m_setFocusContext);
    } else if (was && !is && m_killFocusHandler != nullptr) {
        m_killFocusHandler(m_killFocusContext);
    }
}
