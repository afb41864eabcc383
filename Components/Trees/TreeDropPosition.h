// Where a drop in an element tree lands (before, after or into an item), worked out from the
// label rectangles and the indent alone, and the rule that says whether a dragged item may go
// there. Plain functions over the items' hierarchy, so that tests can state the geometry.
#pragma once

#include <QPoint>
#include <QRect>
#include <functional>

class QTreeWidgetItem;

// Drop kinds and modes as the tree's drop notification carries them.
inline constexpr int kDropBefore = 0;
inline constexpr int kDropAfter = 1;
inline constexpr int kDropInto = 2;
inline constexpr int kDropCopy = 0;
inline constexpr int kDropMove = 1;
// How far right of an item's step the pointer must be to drop into an item.
inline constexpr int kDropIntoOffset = 60;

struct TreeDropPosition {
    int kind = kDropBefore;
    QTreeWidgetItem* target = nullptr;

    bool operator==(const TreeDropPosition&) const = default;
};

using LabelRectOf = std::function<QRect(QTreeWidgetItem*)>;

// The drop position for the point over `item` (which must not be null). An item's step starts
// one indent left of its label.
TreeDropPosition ComputeTreeDropPosition(QPoint point, QTreeWidgetItem* item, int indent,
                                         const LabelRectOf& labelRect);

// Whether the dragged item may be dropped there: a copy always; a move never onto itself nor
// into its own subtree. A kind or mode outside the values above is an internal failure.
bool IsTreeDropAllowed(const QTreeWidgetItem* dragged, int kind, int mode,
                       const QTreeWidgetItem* target);
