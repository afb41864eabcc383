/*
 * Both helpers work on widget rectangles: one combines a child's with a region, the other changes
 * a widget's own for a moment.
 */
#include "Components/Windows/WindowRelayout.h"

#include <QRegion>
#include <QWidget>

void ExcludeChildFromRegion(const QWidget* parent, const QWidget* child, QRegion& region)
{
    const QPoint topLeft = child->mapTo(parent, QPoint(0, 0));
    // Calling this twice with the same child restores the region.
    region ^= QRegion(QRect(topLeft, child->size()));
}

bool ForceWindowRelayout(QWidget* window)
{
    if (window == nullptr || window->parentWidget() == nullptr) {
        return false;
    }
    const QRect former = window->geometry();
    window->setGeometry(0, 0, 1, 1);
    window->repaint();
    window->setGeometry(former);
    window->repaint();
    return true;
}
