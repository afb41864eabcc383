/*
 * Hosts one window as a child that fills the placeholder. SetHostedWindow places it once, and
 * resizeEvent keeps it filling the area afterwards. The hosted window is held by a QPointer, which
 * turns null when the window is destroyed, so a later resize skips it.
 */
#include "Components/Controls/PlaceHolderWnd.h"

#include <QFrame>

CPlaceHolderWnd::CPlaceHolderWnd(QWidget* parent) : QWidget(parent) {}

void CPlaceHolderWnd::SetHostedWindow(QWidget* window, bool create, int id, bool visible,
                                      bool clientEdge)
{
    m_hosted = window;
    if (!window) {
        return;
    }
    // Read before setParent, which hides the window and would lose the answer.
    const bool shown = !window->isHidden();
    window->setParent(this);
    window->setGeometry(rect());
    if (create) {
        window->setProperty("controlId", id);
        if (auto* frame = qobject_cast<QFrame*>(window); frame && clientEdge) {
            frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        }
        window->setVisible(visible);
    } else {
        // Changing the parent hides a window; an existing one keeps the visibility it had.
        window->setVisible(shown);
    }
}

void CPlaceHolderWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_hosted) {
        m_hosted->setGeometry(0, 0, width(), height());
    }
}
