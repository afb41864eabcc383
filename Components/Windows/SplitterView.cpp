/*
 * Paints a thin line and lets the mouse move it vertically within its parent. A press starts
 * tracking, each move then sets the widget's own geometry within the limits, and a release or
 * hiding the line leads to EndDrag, which emits layoutRequested. The class moves nothing but
 * itself; the parts around it are left to the receiver of that signal.
 */
#include "Components/Windows/SplitterView.h"

#include <QMouseEvent>
#include <QPainter>

CSplitterView::CSplitterView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setCursor(Qt::SplitVCursor);
}

void CSplitterView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    const QRect area = rect();
    if (m_tracking) {
        painter.fillRect(area, colours.color(QPalette::Dark));
    } else if (m_hover) {
        painter.fillRect(area, colours.color(QPalette::Highlight));
    } else {
        painter.fillRect(area, colours.color(QPalette::Button));
        painter.fillRect(area.left(), area.top(), area.width(), 1, colours.color(QPalette::Midlight));
        painter.fillRect(area.left(), area.top(), 1, area.height(), colours.color(QPalette::Midlight));
        painter.fillRect(area.left(), area.bottom(), area.width(), 1, colours.color(QPalette::Dark));
        painter.fillRect(area.right(), area.top(), 1, area.height(), colours.color(QPalette::Dark));
    }
}

void CSplitterView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_tracking = true;
    m_startRect = geometry();
    update();
}

void CSplitterView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        if (!m_hover) {
            m_hover = true;
            update();
        }
        return;
    }
    // The event's y is relative to the line, which itself moves: a line at 100 and a y of 7 give a
    // top of 107. The maximum is tested last, so it wins where the limits cross.
    int top = geometry().top() + event->position().toPoint().y();
    if (m_minPos != -1 && top < m_minPos) {
        top = m_minPos;
    }
    if (m_maxPos != -1 && top > m_maxPos) {
        top = m_maxPos;
    }
    setGeometry(geometry().left(), top, width(), kLineHeight);
    update();
}

void CSplitterView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_tracking && event->button() == Qt::LeftButton) {
        EndDrag();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CSplitterView::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void CSplitterView::leaveEvent(QEvent* event)
{
    // During a drag the pointer may run off the line; EndDrag settles the hover afterwards.
    if (!m_tracking) {
        m_hover = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void CSplitterView::hideEvent(QHideEvent* event)
{
    // Hiding the line breaks off a drag the way a lost mouse capture does.
    if (m_tracking) {
        EndDrag();
    }
    QWidget::hideEvent(event);
}

void CSplitterView::EndDrag()
{
    // Cleared before the signal goes out, so its receivers find IsTracking false.
    m_tracking = false;
    m_hover = rect().contains(mapFromGlobal(QCursor::pos()));
    update();
    emit layoutRequested();
}
