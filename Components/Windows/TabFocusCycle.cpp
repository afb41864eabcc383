/*
 * Moves the focus through a list of controls on Tab and Shift+Tab, searching from an index that
 * TrackFocus sets to the control it is given.
 */
#include "Components/Windows/TabFocusCycle.h"

#include <QKeyEvent>

void CTabFocusCycle::AddControl(QWidget* control) { m_controls.emplace_back(control); }

bool CTabFocusCycle::HandleTabKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backtab ||
        (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
        Step(-1);
        return true;
    }
    if (key->key() == Qt::Key_Tab) {
        Step(1);
        return true;
    }
    return false;
}

void CTabFocusCycle::TrackFocus(QWidget* control)
{
    m_currentIndex = -1;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        // The null check keeps a null argument from matching an entry whose control is gone, which
        // also reads as null.
        if (control != nullptr && m_controls[i] == control) {
            m_currentIndex = static_cast<int>(i);
            return;
        }
    }
}

bool CTabFocusCycle::IsUsable(int index) const
{
    const QWidget* control = m_controls[index];
    return control != nullptr && control->isVisible() && control->isEnabled();
}

void CTabFocusCycle::Step(int direction)
{
    const int count = static_cast<int>(m_controls.size());
    if (count == 0) {
        return;
    }
    int index = m_currentIndex;
    // From -1 a step forward reaches 0, and a step back gives -2, which wraps to the last control.
    // One round of count steps tries each control once, so the search ends even when none is
    // usable.
    for (int steps = 0; steps < count; ++steps) {
        index += direction;
        if (index >= count) {
            index = 0;
        } else if (index < 0) {
            index = count - 1;
        }
        if (IsUsable(index)) {
            m_currentIndex = index;
            break;
        }
    }
    if (m_currentIndex >= 0 && m_currentIndex < count && m_controls[m_currentIndex] != nullptr) {
        m_controls[m_currentIndex]->setFocus(direction > 0 ? Qt::TabFocusReason
                                                           : Qt::BacktabFocusReason);
    }
}
