/*
 * Moves and stretches a dialog's controls as the dialog changes size. Initialize must run first,
 * because it records the dialog and its starting size; AddControl then stores each control's
 * rectangle in dialog coordinates. Resize works from these stored values and not from the current
 * layout, so repeated calls add up no error.
 */
#include "Components/Dialogs/DialogAnchor.h"

void CDialogAnchor::Initialize(QWidget* dialog)
{
    m_dialog = dialog;
    m_initialSize = dialog != nullptr ? dialog->size() : QSize();
}

void CDialogAnchor::AddControl(QWidget* control, int flags)
{
    if (control == nullptr || m_dialog == nullptr) {
        return;
    }
    const QPoint topLeft = control->parentWidget() == m_dialog
                               ? control->pos()
                               : control->mapTo(m_dialog, QPoint(0, 0));
    m_entries.push_back({flags, QRect(topLeft, control->size()), control});
}

void CDialogAnchor::Resize(int cx, int cy, bool repaint)
{
    if (m_dialog == nullptr) {
        return;
    }
    // Growing from 400 to 460 wide gives dx = 60: a control at x = 10, 100 wide, goes to x = 70
    // with kMoveRight or becomes 160 wide with kStretchRight.
    const int dx = cx - m_initialSize.width();
    const int dy = cy - m_initialSize.height();
    for (const Entry& entry : m_entries) {
        if (entry.control == nullptr) {
            continue;
        }
        QRect rect = entry.rect;
        if (entry.flags & kMoveRight) {
            rect.translate(dx, 0);
        }
        if (entry.flags & kMoveDown) {
            rect.translate(0, dy);
        }
        if (entry.flags & kStretchRight) {
            rect.setRight(rect.right() + dx);
        }
        if (entry.flags & kStretchDown) {
            rect.setBottom(rect.bottom() + dy);
        }
        QWidget* parent = entry.control->parentWidget();
        if (parent != nullptr && parent != m_dialog) {
            // Uses the parent's present position, so a parent that is anchored too must be added
            // before its children.
            rect.moveTopLeft(parent->mapFrom(m_dialog, rect.topLeft()));
        }
        entry.control->setGeometry(rect);
        if (repaint) {
            entry.control->update();
        }
    }
}
