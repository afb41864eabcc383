/*
 * Turns a pointer position into a drop before, after or into an item, and decides whether a
 * dragged item may go there. The height within the label separates its upper third from the rest,
 * and the distance from the item's step then picks the depth. Both functions only read the
 * hierarchy.
 */
#include "Components/Trees/TreeDropPosition.h"

#include <QTreeWidgetItem>

#include "Shared/Base/VeskException.h"

namespace {

// Gives null for a first row, and for an item with neither parent nor tree, whose row is -1.
QTreeWidgetItem* PreviousSibling(QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item->parent();
    QTreeWidget* tree = item->treeWidget();
    const int row = parent != nullptr ? parent->indexOfChild(item)
                    : tree != nullptr  ? tree->indexOfTopLevelItem(item)
                                       : -1;
    if (row <= 0)
        return nullptr;
    return parent != nullptr ? parent->child(row - 1) : tree->topLevelItem(row - 1);
}

bool IsSelfOrAncestor(const QTreeWidgetItem* item, const QTreeWidgetItem* of)
{
    for (; of != nullptr; of = of->parent()) {
        if (of == item)
            return true;
    }
    return false;
}

} // namespace

TreeDropPosition ComputeTreeDropPosition(QPoint point, QTreeWidgetItem* item, int indent,
                                         const LabelRectOf& labelRect)
{
    const QRect label = labelRect(item);
    const int step = label.left() - indent;
    const int dx = point.x() - step;
    const int dy = point.y() - label.top();
    const int third = label.height() / 3;
    // With a label at left 60 and height 21 and an indent of 20, the step is 40 and the third 7.
    // Three pixels down, x 45 gives before, while x 110 (dx 70) nests under the previous sibling.
    if (dy < third) {
        QTreeWidgetItem* previous = dx > kDropIntoOffset ? PreviousSibling(item) : nullptr;
        if (previous == nullptr)
            return {kDropBefore, item};
        if (previous->childCount() > 0)
            return {kDropAfter, previous->child(previous->childCount() - 1)};
        return {kDropInto, previous};
    }
    if (dx >= 0) {
        if (item->childCount() > 0)
            return {kDropBefore, item->child(0)};
        return {dx > kDropIntoOffset ? kDropInto : kDropAfter, item};
    }
    // Left of the item's step: after the ancestor whose step the pointer is in.
    QTreeWidgetItem* reached = item;
    // If the pointer is left of every step, `reached` ends as the top-level ancestor.
    for (QTreeWidgetItem* ancestor = item->parent(); ancestor != nullptr;
         ancestor = ancestor->parent()) {
        if (point.x() - (labelRect(ancestor).left() - indent) >= 0)
            return {kDropAfter, ancestor};
        reached = ancestor;
    }
    return {kDropAfter, reached};
}

bool IsTreeDropAllowed(const QTreeWidgetItem* dragged, int kind, int mode,
                       const QTreeWidgetItem* target)
{
    VESK_CHECK_INTERNAL(mode == kDropCopy || mode == kDropMove);
    VESK_CHECK_INTERNAL(kind == kDropBefore || kind == kDropAfter || kind == kDropInto);
    if (mode == kDropCopy)
        return true;
    if (kind == kDropInto)
        return !IsSelfOrAncestor(dragged, target);
    // Before and after place the item among the target's siblings, so the target's parent must lie
    // outside the dragged subtree.
    return dragged != target && (target == nullptr || !IsSelfOrAncestor(dragged, target->parent()));
}
