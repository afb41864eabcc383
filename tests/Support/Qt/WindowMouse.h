// Mouse input for widget tests that goes the way a user's does: through the widget's window,
// so that Qt delivers it to the widget under the pointer, sends enter and leave events and
// keeps the implicit grab of a held button. Points are in `widget`'s coordinates; the widget's
// window must be shown.
#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace WindowMouse {

inline QWindow* WindowOf(QWidget* widget)
{
    return widget->window()->windowHandle();
}

inline QPoint InWindow(QWidget* widget, QPoint point)
{
    return widget->mapTo(widget->window(), point);
}

inline void Move(QWidget* widget, QPoint point)
{
    QTest::mouseMove(WindowOf(widget), InWindow(widget, point));
}

inline void Press(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(WindowOf(widget), button, {}, InWindow(widget, point));
}

inline void Release(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(WindowOf(widget), button, {}, InWindow(widget, point));
}

inline void Click(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(WindowOf(widget), button, {}, InWindow(widget, point));
}

inline void DoubleClick(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseDClick(WindowOf(widget), button, {}, InWindow(widget, point));
}

// Drags with the left button from one point to another, moving once in between.
inline void Drag(QWidget* widget, QPoint from, QPoint to)
{
    Press(widget, from);
    Move(widget, to);
    Release(widget, to);
}

} // namespace WindowMouse
