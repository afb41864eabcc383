// Its own Tab and Shift+Tab order over a list of controls, for a window that is not a
// dialog. The owner passes key presses to HandleTabKey (from an event filter) and focus
// changes to TrackFocus.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

class QEvent;

class CTabFocusCycle {
public:
    void AddControl(QWidget* control);

    // True when the event was a Tab (forward) or Shift+Tab (backward) key press and was
    // handled: the focus moves to the next usable (existing, visible, enabled) control,
    // wrapping at the ends; it stays when none is usable.
    bool HandleTabKey(QEvent* event);

    // The current index becomes the control's position in the list, or -1 when it is not
    // listed.
    void TrackFocus(QWidget* control);

    int GetCurrentIndex() const { return m_currentIndex; }
    bool IsEmpty() const { return m_controls.empty(); }

private:
    bool IsUsable(int index) const;
    void Step(int direction);

    int m_currentIndex = 0;
    std::vector<QPointer<QWidget>> m_controls;
};
