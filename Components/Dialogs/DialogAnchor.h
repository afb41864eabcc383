// Moves and stretches a window's controls by the change of its client size since the
// anchor was bound: flag 1 moves with the right edge, 2 with the bottom edge, 4 stretches
// with the right edge, 8 with the bottom edge (combinations allowed).
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

class CDialogAnchor {
public:
    static constexpr int kMoveRight = 1;
    static constexpr int kMoveDown = 2;
    static constexpr int kStretchRight = 4;
    static constexpr int kStretchDown = 8;

    // Binds the anchor and records the window's current client size.
    void Initialize(QWidget* dialog);
    // Records the control's current rectangle in the window's client coordinates; nothing
    // for a null control or before Initialize.
    void AddControl(QWidget* control, int flags);
    // Call from the window's resize handling with the new client size.
    void Resize(int cx, int cy, bool repaint);

private:
    struct Entry {
        int flags;
        QRect rect; // in the window's client coordinates when added
        QPointer<QWidget> control;
    };

    QPointer<QWidget> m_dialog;
    QSize m_initialSize;
    std::vector<Entry> m_entries;
};
