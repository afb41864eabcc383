#include "App/VeskViewPage.h"

#include <QApplication>
#include <QKeyEvent>

#include "App/Accelerators.h"
#include "Components/CodeTextView.h"
#include "Components/ComboBoxEx2.h"
#include "Components/EditEx.h"

namespace {

// Backspace and Delete, and Insert with Ctrl or Shift: they edit the focused control even
// where the shortcut table gives them a command. With Alt they are not editing keys, so
// Alt+Backspace stays Undo.
bool IsEditingKey(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (modifiers & Qt::AltModifier) {
        return false;
    }
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Insert:
        return (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
    default:
        return false;
    }
}

// Whether the focus widget is one of the page's controls of the kind or inside one. Only the
// page's own controls of that kind are asked, never the focus widget itself: it may belong to
// the browser engine.
template <typename Kind>
bool IsFocusIn(const QWidget* page, const QWidget* focus)
{
    for (const Kind* control : page->findChildren<Kind*>()) {
        if (control == focus || control->isAncestorOf(focus)) {
            return true;
        }
    }
    return false;
}

// The controls that claim keys of their own (the text editor, the edit fields with their
// edit keys) decide themselves which of the window's keys they keep.
bool HasOwnKeys(const QWidget* page, const QWidget* focus)
{
    return IsFocusIn<CCodeTextView>(page, focus) || IsFocusIn<CEditEx>(page, focus) ||
           IsFocusIn<CComboBoxEx2>(page, focus);
}

// The text editor uses Tab itself.
bool WantsTab(const QWidget* page, const QWidget* focus)
{
    return IsFocusIn<CCodeTextView>(page, focus);
}

} // namespace

CVeskViewPage::CVeskViewPage(QWidget* parent) : CChildDialog(parent)
{
    // The view paints around its pages; a page paints no background of its own.
    setAutoFillBackground(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (IsInPage(now)) {
            m_tabCycle.TrackFocus(now);
        }
    });
}

CVeskViewPage::~CVeskViewPage()
{
    if (m_acceleratorsLoaded) {
        qApp->removeEventFilter(this);
    }
}

void CVeskViewPage::OnPageActivate() { NotifyCode(kPageActivated); }

void CVeskViewPage::OnPageDeactivate() { NotifyCode(kPageDeactivated); }

void CVeskViewPage::CommitPaneEdits() { NotifyCode(kCommitPaneEdits); }

void CVeskViewPage::NotifyCode(int code)
{
    NotificationRecord record(code);
    Notify(&record);
}

bool CVeskViewPage::LoadAccelerators()
{
    if (!m_acceleratorsLoaded) {
        // On the application, so the page sees a key before the control it is meant for.
        qApp->installEventFilter(this);
        m_acceleratorsLoaded = true;
    }
    return true;
}

bool CVeskViewPage::IsInPage(const QWidget* widget) const
{
    return widget != nullptr && widget != this && isAncestorOf(widget);
}

bool CVeskViewPage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return CChildDialog::eventFilter(watched, event);
    }
    // Keys also reach objects of the browser engine, which are not even safe to ask what they
    // are: the receiver is only compared with the focus widget of the page's window.
    QWidget* focus = window()->focusWidget();
    if (watched != focus || !IsInPage(focus)) {
        return CChildDialog::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        if (IsEditingKey(key)) {
            // Claimed for the focused control: no window shortcut fires.
            event->accept();
            return true;
        }
        if (FindAcceleratorCommand(key->keyCombination()) != 0 &&
            !HasOwnKeys(this, focus)) {
            // Left unclaimed, so the main window's shortcut runs even where a plain control
            // would take the key for itself.
            event->ignore();
            return true;
        }
        return false;
    }
    // A page that lists no controls of its own leaves Tab to the window's focus chain and to
    // the panes that keep their own order.
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !m_tabCycle.IsEmpty() &&
        !WantsTab(this, focus) && m_tabCycle.HandleTabKey(event)) {
        return true;
    }
    return false;
}
