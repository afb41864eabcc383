/*
 * Checks the drop rules without a widget: which place a pointer position means, and whether a drop
 * there is allowed. DropGeometry holds detached items and a table of label rectangles, which it
 * hands to ComputeTreeDropPosition through a callback. The second test gives IsTreeDropAllowed
 * items from the same small tree, with no positions involved.
 */
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Components/Trees/TreeDropPosition.h"
#include "Shared/Base/VeskException.h"

namespace {

// top > (p > (p1, p2), q, r); rows 18 pixels high, one indent (20) per level, labels 40 wide.
struct DropGeometry {
    // Owns all the items, since addChild hands each one to its parent. The map below merely refers
    // to them.
    std::unique_ptr<QTreeWidgetItem> top = std::make_unique<QTreeWidgetItem>(QStringList{"top"});
    std::map<QTreeWidgetItem*, QRect> labels;

    DropGeometry()
    {
        // The counter rises before use, so p lies at y 0, p1 at 18, p2 at 36, q at 54 and r at 72.
        // The add calls must therefore follow the order of display.
        int row = -1;
        labels[top.get()] = QRect(20, -18, 40, 18);
        auto add = [&](QTreeWidgetItem* parent, const char* name, int left) {
            auto* item = new QTreeWidgetItem(QStringList{name});
            parent->addChild(item);
            labels[item] = QRect(left, 18 * ++row, 40, 18);
            return item;
        };
        QTreeWidgetItem* p = add(top.get(), "p", 40);
        add(p, "p1", 60);
        add(p, "p2", 60);
        add(top.get(), "q", 40);
        add(top.get(), "r", 40);
    }
    QTreeWidgetItem* Item(const std::string& name) const
    {
        for (const auto& [item, rect] : labels) {
            if (item->text(0).toStdString() == name)
                return item;
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    // The item under the pointer is given, not derived from the point, so a point may lie left of
    // its label. An item without a rectangle makes the map lookup throw.
    std::string At(QPoint point, const std::string& over) const
    {
        const TreeDropPosition position = ComputeTreeDropPosition(
            point, Item(over), 20, [this](QTreeWidgetItem* item) { return labels.at(item); });
        // Indexed by the drop kind, so the order must match its values 0 to 2.
        static const char* const kinds[] = {"before", "after", "into"};
        return std::string(kinds[position.kind]) + " " + position.target->text(0).toStdString();
    }
};

// Distances count from the step, one indent left of the label. For q that is x 20: x 80 is 60 away
// and still gives "after", x 81 is 61 away and gives "into". In height, y 56 is 2 below q's top,
// inside the upper third of 6.
TEST(TreeDropPosition, ThePointerPicksBeforeAfterOrInto)
{
    // Left of the step the target climbs. p2's step starts at x 40, so x 30 falls into p's step
    // and gives "after p". x 5 falls into top's, and x -5 also ends at top, which has no parent.
    struct Case {
        const char* name;
        QPoint point;
        const char* over;
        const char* drop;
    };
    // q's row is y 54 to 71 (a third: 6), its step starts at x 20; p2's step at x 40.
    const Case cases[] = {
        {"upper third", {50, 56}, "q", "before q"},
        {"upper third beyond 60, previous sibling with children", {85, 56}, "q", "after p2"},
        {"upper third beyond 60, previous sibling without", {85, 74}, "r", "into q"},
        {"upper third beyond 60, no previous sibling", {85, 1}, "p", "before p"},
        {"lower part of an item with children", {50, 10}, "p", "before p1"},
        {"lower part, 60 from the step", {80, 62}, "q", "after q"},
        {"lower part, beyond 60", {81, 62}, "q", "into q"},
        {"left of the step, in the parent's step", {30, 45}, "p2", "after p"},
        {"left of the parent's step too", {5, 45}, "p2", "after top"},
        {"left of every step", {-5, 45}, "p2", "after top"},
    };
    const DropGeometry geometry;
    for (const Case& test : cases)
        EXPECT_EQ(geometry.At(test.point, test.over), test.drop) << test.name;
}

// A move is refused when the target is the dragged item or lies below it at any depth, for before
// and after as well as into. A copy may go to the same targets.
TEST(TreeDropPosition, AMoveNeverGoesIntoItselfACopyGoesAnywhere)
{
    struct Case {
        const char* name;
        const char* dragged;
        int kind;
        int mode;
        const char* target;
        bool allowed;
    };
    const Case cases[] = {
        {"into its child", "p", kDropInto, kDropMove, "p1", false},
        {"into itself", "p", kDropInto, kDropMove, "p", false},
        {"into a stranger", "p", kDropInto, kDropMove, "q", true},
        {"before its child", "p", kDropBefore, kDropMove, "p1", false},
        {"after itself", "p", kDropAfter, kDropMove, "p", false},
        {"after a grandchild", "top", kDropAfter, kDropMove, "p1", false},
        {"before its parent's sibling", "p1", kDropBefore, kDropMove, "q", true},
        {"copied into its child", "p", kDropInto, kDropCopy, "p1", true},
        {"copied onto itself", "p", kDropAfter, kDropCopy, "p", true},
    };
    const DropGeometry geometry;
    for (const Case& test : cases) {
        EXPECT_EQ(IsTreeDropAllowed(geometry.Item(test.dragged), test.kind, test.mode,
                                    geometry.Item(test.target)),
                  test.allowed)
            << test.name;
    }
    // p may be moved into q, as the third case shows, so these calls throw because of the number
    // just past the last kind or mode and not because of the items.
    EXPECT_THROW(IsTreeDropAllowed(geometry.Item("p"), 3, kDropMove, geometry.Item("q")),
                 CVeskException);
    EXPECT_THROW(IsTreeDropAllowed(geometry.Item("p"), kDropInto, 2, geometry.Item("q")),
                 CVeskException);
}

} // namespace
