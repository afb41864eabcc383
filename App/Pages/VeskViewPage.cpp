#include "App/Pages/VeskViewPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "App/Pages/Accelerators.h"
#include "Components/Editor/CodeEditView.h"
#include "Components/Windows/Splitter.h"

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

// The controls that claim keys of their own (the text editor, the edit fields with their
// edit keys) decide themselves which of the window's keys they keep.
bool HasOwnKeys(const QObject* object, const QObject* page)
{
    for (; object != nullptr && object != page; object = object->parent()) {
        if (object->inherits("CCodeTextView") || object->inherits("CEditEx") ||
            object->inherits("CComboBoxEx2")) {
            return true;
        }
    }
    return false;
}

// A text editor that can be edited indents with Tab; a read-only one has no use for it.
bool WantsTab(const QObject* object, const QObject* page)
{
    for (; object != nullptr && object != page; object = object->parent()) {
        if (const auto* editor = qobject_cast<const CCodeEditView*>(object)) {
            return editor->QueryEditable();
        }
    }
    return false;
}

// A control Tab can reach: it takes the focus by Tab itself (not through a proxy, which is
// reached in its place), and it is shown, enabled and not empty.
bool IsTabStop(const QWidget* widget, const QWidget* page)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr &&
           widget->isVisibleTo(page) && widget->isEnabled() && widget->width() > 0 &&
           widget->height() > 0;
}

// The pane's tab stops, top to bottom, then left to right. A window that takes the focus but
// holds tab stops of its own (a pane that hands the focus to its tree) is passed over for them.
std::vector<QWidget*> TabStopsOf(QWidget* pane, const QWidget* page)
{
    std::vector<QWidget*> candidates;
    if (IsTabStop(pane, page)) {
        candidates.push_back(pane);
    }
    for (QWidget* child : pane->findChildren<QWidget*>()) {
        if (IsTabStop(child, page)) {
            candidates.push_back(child);
        }
    }
    std::vector<QWidget*> stops;
    for (QWidget* candidate : candidates) {
        const bool holdsOthers =
            std::any_of(candidates.begin(), candidates.end(), [candidate](const QWidget* other) {
                return other != candidate && candidate->isAncestorOf(other);
            });
        if (!holdsOthers) {
            stops.push_back(candidate);
        }
    }
    std::stable_sort(stops.begin(), stops.end(), [pane](const QWidget* a, const QWidget* b) {
        const QPoint pa = a == pane ? QPoint() : a->mapTo(pane, QPoint());
        const QPoint pb = b == pane ? QPoint() : b->mapTo(pane, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return stops;
}

void CollectPanes(QWidget* widget, std::vector<QWidget*>& panes)
{
    if (auto* splitter = qobject_cast<CSplitter*>(widget)) {
        if (splitter->GetPane(0) != nullptr && splitter->GetPane(1) != nullptr) {
            CollectPanes(splitter->GetPane(0), panes);
            CollectPanes(splitter->GetPane(1), panes);
            return;
        }
    }
    panes.push_back(widget);
}

// The control that holds the focus, else the one whose part holds it (the editor of a list's
// row); -1 for none.
int IndexOfFocus(const std::vector<QWidget*>& controls)
{
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        return -1;
    }
    const auto exact = std::find(controls.begin(), controls.end(), focus);
    if (exact != controls.end()) {
        return static_cast<int>(exact - controls.begin());
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i]->isAncestorOf(focus)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A frame in the selection colour laid over a pane, letting clicks through; it follows the
// pane's size.
class PaneFocusFrame : public QWidget {
public:
    explicit PaneFocusFrame(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("PaneFocusFrame"));
    }

    void Frame(QWidget* pane)
    {
        if (parentWidget() != nullptr)
            parentWidget()->removeEventFilter(this);
        setParent(pane);
        pane->installEventFilter(this);
        setGeometry(pane->rect());
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (watched == parentWidget() && event->type() == QEvent::ChildAdded) {
            // Kept above what the pane shows later (an in-place editor, a new page).
            raise();
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

CVeskViewPage::CVeskViewPage(QWidget* parent) : CChildDialog(parent)
{
    // The view paints around its pages; a page paints no background of its own.
    setAutoFillBackground(false);
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (IsInPage(now)) {
                m_tabCycle.TrackFocus(now);
            }
            FramePaneOf(now);
        });
}

void CVeskViewPage::FramePaneOf(QWidget* focus)
{
    QWidget* pane = IsInPage(focus) ? FindPaneOf(focus) : nullptr;
    // A page without splitters is its own single pane: nothing to tell apart.
    if (pane == nullptr || pane == this) {
        if (m_paneFrame != nullptr) {
            m_paneFrame->hide();
        }
        return;
    }
    if (m_paneFrame == nullptr) {
        m_paneFrame = new PaneFocusFrame(pane);
    }
    if (m_paneFrame->parentWidget() != pane || !m_paneFrame->isVisible()) {
        static_cast<PaneFocusFrame*>(m_paneFrame.data())->Frame(pane);
    }
}

CVeskViewPage::~CVeskViewPage()
{
    // The focus leaves the page's controls while the widget part goes, after this part.
    disconnect(m_focusWatch);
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

std::vector<QWidget*> CVeskViewPage::GetPanes() const
{
    std::vector<QWidget*> panes;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<CSplitter*>(child) != nullptr) {
            CollectPanes(child, panes);
        }
    }
    if (panes.empty()) {
        panes.push_back(const_cast<CVeskViewPage*>(this));
    }
    return panes;
}

QWidget* CVeskViewPage::FindPaneOf(const QWidget* widget) const
{
    if (widget == nullptr) {
        return nullptr;
    }
    for (QWidget* pane : GetPanes()) {
        if (pane == widget || pane->isAncestorOf(widget)) {
            return pane;
        }
    }
    return nullptr;
}

std::vector<QWidget*> CVeskViewPage::GetTabOrder() const
{
    std::vector<QWidget*> order;
    for (QWidget* pane : GetPanes()) {
        for (QWidget* stop : TabStopsOf(pane, this)) {
            // A pane may lie inside another's window (the page itself, without splitters).
            if (std::find(order.begin(), order.end(), stop) == order.end()) {
                order.push_back(stop);
            }
        }
    }
    return order;
}

bool CVeskViewPage::FocusNextControl(bool forward)
{
    const std::vector<QWidget*> order = GetTabOrder();
    if (order.empty()) {
        return false;
    }
    const int count = static_cast<int>(order.size());
    const int current = IndexOfFocus(order);
    const int next = current < 0 ? (forward ? 0 : count - 1)
                                  : (current + (forward ? 1 : count - 1)) % count;
    order[static_cast<size_t>(next)]->setFocus(forward ? Qt::TabFocusReason
                                                       : Qt::BacktabFocusReason);
    return true;
}

bool CVeskViewPage::FocusNextPane(bool forward)
{
    const std::vector<QWidget*> panes = GetPanes();
    const int count = static_cast<int>(panes.size());
    const QWidget* current = FindPaneOf(QApplication::focusWidget());
    int index = -1;
    for (int i = 0; i < count; ++i) {
        if (panes[static_cast<size_t>(i)] == current) {
            index = i;
        }
    }
    for (int step = 1; step <= count; ++step) {
        const int candidate = index < 0 ? (forward ? step - 1 : count - step)
                                        : ((index + (forward ? step : -step)) % count + count) % count;
        // The pane's main control is its largest: the tree or list, not its tool buttons.
        QWidget* main = nullptr;
        int mainArea = -1;
        for (QWidget* stop : TabStopsOf(panes[static_cast<size_t>(candidate)], this)) {
            const int area = stop->width() * stop->height();
            if (area > mainArea) {
                main = stop;
                mainArea = area;
            }
        }
        if (main != nullptr) {
            main->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

bool CVeskViewPage::IsInPage(const QWidget* widget) const
{
    return widget != nullptr && widget != this && isAncestorOf(widget);
}

bool CVeskViewPage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Keys are the focused widget's first: the parents they pass on to, and the items inside a
    // browser view (objects of the browser engine, not even safe to ask what they are), are
    // only compared with the focus widget of the page's window, never called.
    QWidget* focus = window()->focusWidget();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || watched != focus ||
        !IsInPage(focus)) {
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
            !HasOwnKeys(watched, this)) {
            // Left unclaimed, so the main window's shortcut runs even where a plain control
            // would take the key for itself.
            event->ignore();
            return true;
        }
        return false;
    }
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
        WantsTab(watched, this)) {
        return false;
    }
    if (!m_tabCycle.IsEmpty()) {
        return m_tabCycle.HandleTabKey(event);
    }
    const bool forward =
        key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    return FocusNextControl(forward);
}
