/*
 * Drives a many-item selection in a QTreeWidget from its own mouse and key handlers, using the
 * view's selected state as marks and its current item as the caret. A press or a navigation key
 * opens a change that snapshots the marks; clicks and arrows then work through MakeCaret and
 * SelectRange. The release (for the right button, the press itself) closes the change, compares
 * the marks with the snapshot and reports the difference to the subclass. The pressed item, the
 * anchor, the snapshot and the cache are bare pointers, so they must let go of an item before it
 * is deleted.
 */
#include "Components/Trees/TreeCtrlEx.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <iterator>

namespace {

// The keys that multi-selection mode handles itself; the others go to the view. Escape moves
// nothing, but it counts here, so its press opens a change and its release closes it.
bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// Follows the last child down through open levels. With C the last child of an open A, the result
// for A is C, or C's own last child when C is open too; a leaf or a collapsed item answers itself.
QTreeWidgetItem* LastVisibleDescendant(QTreeWidgetItem* item)
{
    while (item->isExpanded() && item->childCount() > 0)
        item = item->child(item->childCount() - 1);
    return item;
}

} // namespace

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view never starts an edit by itself; LeftPress opens the editor with editItem.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setExpandsOnDoubleClick(false);
    // Moving the caret must not open its parents or scroll; the callers reveal when they mean to.
    setAutoScroll(false);
    // Catches collapses made by the view itself as well as those made by Expand.
    connect(this, &QTreeWidget::itemCollapsed, this, &CTreeCtrlEx::OnCollapsed);
    connect(this, &QTreeWidget::currentItemChanged, this, &CTreeCtrlEx::OnCurrentChanged);
}

CTreeCtrlEx::~CTreeCtrlEx()
{
    // The items go with the view; nothing may report them any more.
    disconnect(this, nullptr, this, nullptr);
    m_itemCache.clear();
    m_snapshot.clear();
}

// Flag and mode must change together: the flag decides whether the event handlers or the base
// class act, the mode how many marks the view's own handling allows.
void CTreeCtrlEx::SetSingleSelection(bool single)
{
    m_singleSelection = single;
    setSelectionMode(single ? QAbstractItemView::SingleSelection
                            : QAbstractItemView::ExtendedSelection);
}

// Empty defaults, so that a subclass overrides only the reports it needs; the begin and end hooks
// are pure and must be supplied.
void CTreeCtrlEx::OnSelectionExtendedByKey(QTreeWidgetItem*) {}
void CTreeCtrlEx::OnItemSelected(QTreeWidgetItem*) {}
void CTreeCtrlEx::OnItemDeselected(QTreeWidgetItem*) {}
void CTreeCtrlEx::ForgetItems(QTreeWidgetItem*) {}

// --- Visible order ---

bool CTreeCtrlEx::IsItemVisible(const QTreeWidgetItem* item) const
{
    // Visible means laid open in the tree, not inside the viewport: an item scrolled out of sight
    // still counts.
    if (item == nullptr || item->treeWidget() != this || item->isHidden())
        return false;
    for (const QTreeWidgetItem* parent = item->parent(); parent != nullptr;
         parent = parent->parent()) {
        if (!parent->isExpanded() || parent->isHidden())
            return false;
    }
    return true;
}

// Steps into an open item first, otherwise climbs until some level has a next sibling. With A open
// over B and C, and D after A: C is row 1 of 2, so the walk climbs to A, row 0 of 2, and answers
// D. Null after the last item.
QTreeWidgetItem* CTreeCtrlEx::GetNextVisibleItem(QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return nullptr;
    if (item->isExpanded() && item->childCount() > 0)
        return item->child(0);
    for (QTreeWidgetItem* current = item; current != nullptr; current = current->parent()) {
        QTreeWidgetItem* parent = current->parent();
        const int row = parent != nullptr ? parent->indexOfChild(current)
                                          : indexOfTopLevelItem(current);
        const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
        if (row + 1 < count)
            return parent != nullptr ? parent->child(row + 1) : topLevelItem(row + 1);
    }
    return nullptr;
}

// The mirror of GetNextVisibleItem: row 0 leads to the parent (null for the first top-level item),
// any other row to the deepest open end of the sibling above. With A open over B and C, and D
// after A, the item before D is C, not A.
QTreeWidgetItem* CTreeCtrlEx::GetPreviousVisibleItem(QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return nullptr;
    QTreeWidgetItem* parent = item->parent();
    const int row = parent != nullptr ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
    if (row == 0)
        return parent;
    QTreeWidgetItem* previous = parent != nullptr ? parent->child(row - 1)
                                                  : topLevelItem(row - 1);
    return previous != nullptr ? LastVisibleDescendant(previous) : nullptr;
}

void CTreeCtrlEx::CollectMarked(std::vector<QTreeWidgetItem*>* items) const
{
    items->clear();
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        // One index for each item; a second column would otherwise list the same item twice.
        if (index.column() == 0)
            items->push_back(itemFromIndex(index));
    }
}

// A null `parent` takes the whole tree, and `treatAsExpanded` counts as open even when it is
// collapsed. Items are appended, so the caller empties the list first, as GetSelectedItems does.
void CTreeCtrlEx::CollectSelected(QTreeWidgetItem* parent, std::vector<QTreeWidgetItem*>* items,
                                  const QTreeWidgetItem* treatAsExpanded) const
{
    // The marks are few and the tree may be large: visit the marked items only, keep the
    // visible ones and put them in visible order by their rows from the top.
    std::vector<std::pair<std::vector<int>, QTreeWidgetItem*>> found;
    const QModelIndexList marked = selectionModel()->selectedIndexes();
    for (const QModelIndex& index : marked) {
        if (index.column() != 0)
            continue;
        QTreeWidgetItem* item = itemFromIndex(index);
        if (item == nullptr || item->isHidden())
            continue;
        bool visible = true;
        bool below = parent == nullptr;
        for (const QTreeWidgetItem* up = item->parent(); up != nullptr && visible;
             up = up->parent()) {
            // The climb ends at the first hidden or closed ancestor, since the item is then out
            // whatever lies above it.
            visible = !up->isHidden() && (up == treatAsExpanded || up->isExpanded());
            below = below || up == parent;
        }
        if (!visible || !below)
            continue;
        // The path of rows from the top is the sort key. Vectors compare element by element and a
        // prefix sorts first, so {0}, its child {0, 1} and the next top-level item {1} come out in
        // visible order. No two items share a path, so the pointers never decide.
        std::vector<int> rows;
        for (QModelIndex up = index; up.isValid(); up = up.parent())
            rows.push_back(up.row());
        // The rows were gathered from the item upwards, while the comparison must start at the top
        // level.
        std::reverse(rows.begin(), rows.end());
        found.emplace_back(std::move(rows), item);
    }
    std::sort(found.begin(), found.end());
    for (const auto& entry : found)
        items->push_back(entry.second);
}

// --- The selection ---

QTreeWidgetItem* CTreeCtrlEx::GetFirstSelectedItem() const
{
    std::vector<QTreeWidgetItem*> items;
    GetSelectedItems(&items);
    return items.empty() ? nullptr : items.front();
}

// Gathers and sorts the marks anew on each call, so a loop over the whole selection is cheaper
// with one GetSelectedItems. The last selected item answers null.
QTreeWidgetItem* CTreeCtrlEx::GetNextSelectedItem(QTreeWidgetItem* item) const
{
    std::vector<QTreeWidgetItem*> items;
    GetSelectedItems(&items);
    const auto found = std::find(items.begin(), items.end(), item);
    if (found != items.end())
        return found + 1 != items.end() ? *(found + 1) : nullptr;
    // An unselected item: the first selected one after it in visible order.
    for (item = GetNextVisibleItem(item); item != nullptr; item = GetNextVisibleItem(item)) {
        if (item->isSelected())
            return item;
    }
    return nullptr;
}

// Counts visible marks only; a mark below a collapsed parent is not included, though CollectMarked
// would report it.
int CTreeCtrlEx::GetSelectedCount() const
{
    std::vector<QTreeWidgetItem*> items;
    GetSelectedItems(&items);
    return static_cast<int>(items.size());
}

bool CTreeCtrlEx::GetSelectedItems(std::vector<QTreeWidgetItem*>* items) const
{
    if (items == nullptr)
        return false;
    items->clear();
    CollectSelected(nullptr, items, nullptr);
    return true;
}

bool CTreeCtrlEx::IsItemSelected(const QTreeWidgetItem* item) const
{
    return item != nullptr && item->isSelected();
}

bool CTreeCtrlEx::IsItemExpanded(const QTreeWidgetItem* item) const
{
    return item != nullptr && item->isExpanded();
}

void CTreeCtrlEx::MakeCaret(QTreeWidgetItem* item)
{
    // When the item already is the caret nothing moves and it only gets its mark back. A null item
    // takes the caret away together with the old caret's mark.
    QTreeWidgetItem* old = currentItem();
    if (old != nullptr && old != item)
        old->setSelected(false);
    // NoUpdate moves the current index without touching the selection; the view's default would
    // drop the other marks.
    selectionModel()->setCurrentIndex(item != nullptr ? indexFromItem(item) : QModelIndex(),
                                      QItemSelectionModel::NoUpdate);
    if (item != nullptr)
        item->setSelected(true);
}

bool CTreeCtrlEx::SetItemSelected(QTreeWidgetItem* item, bool select)
{
    if (item == nullptr)
        return false;
    // The caret is read before any change, because the test below asks whether the item was the
    // caret when the call came in.
    QTreeWidgetItem* caret = currentItem();
    if (caret != nullptr)
        item->setSelected(select);
    else
        MakeCaret(item);
    if (item == caret) {
        // With B above the caret A and both marked, selecting A again moves the caret to B, and
        // both stay marked. Deselecting A leaves B as the caret and A unmarked. With no mark left
        // `first` is null and the caret goes.
        QTreeWidgetItem* first = GetFirstSelectedItem();
        // Moving the caret must not take the mark from the item it leaves.
        const bool keep = item->isSelected();
        MakeCaret(first);
        item->setSelected(keep);
    }
    return true;
}

void CTreeCtrlEx::ClearSelection(bool keepCaret, QTreeWidgetItem* except)
{
    if (!keepCaret)
        MakeCaret(nullptr);
    // Every mark goes, also those below a collapsed parent (set there from outside), which a
    // walk over the visible items would leave behind. One change of the selection model.
    const bool keep = except != nullptr && except->isSelected();
    selectionModel()->clearSelection();
    if (keep)
        except->setSelected(true);
}

bool CTreeCtrlEx::SelectRange(QTreeWidgetItem* from, QTreeWidgetItem* to)
{
    // The ends may come in either order: the first one met from the top starts the range. With
    // `from` on row 5 and `to` on row 2, `first` is `to`, `last` is `from`, and rows 2 to 5 get
    // marked.
    QTreeWidgetItem* first = nullptr;
    for (QTreeWidgetItem* item = topLevelItem(0); item != nullptr;
         item = GetNextVisibleItem(item)) {
        if (item == from || item == to) {
            first = item;
            break;
        }
    }
    if (first == nullptr)
        return false;
    const QTreeWidgetItem* last = first == from ? to : from;
    // Moved before the marking walk, since MakeCaret takes the mark from the old caret; the walk
    // gives it back when that item lies in the range.
    MakeCaret(to);
    // Marks from the first end met to the other, both included; nothing else keeps a mark.
    bool inside = false;
    bool done = false;
    for (QTreeWidgetItem* item = topLevelItem(0); item != nullptr;
         item = GetNextVisibleItem(item)) {
        if (!inside && !done && item == first) {
            inside = true;
        } else if (inside && item == last) {
            item->setSelected(true);
            inside = false;
            done = true;
            continue;
        }
        item->setSelected(inside);
        // A range of one item ends here. The branch for `last` needs a range opened by an earlier
        // item, so without this test the marks would run on to the end of the tree.
        if (inside && first == last) {
            inside = false;
            done = true;
        }
    }
    return true;
}

// --- Changes ---

void CTreeCtrlEx::BeginSelectionChange()
{
    // A nested begin is ignored, so the snapshot keeps the marks from before the outermost one.
    // Code that may run nested must remember whether it opened the change and end it only then, as
    // Expand does.
    if (m_changeInProgress)
        return;
    m_changeInProgress = true;
    CollectMarked(&m_snapshot);
    OnBeginSelectionChange();
}

void CTreeCtrlEx::EndSelectionChange()
{
    if (!m_changeInProgress)
        return;
    // Cleared before the hooks run, so a hook that begins a change of its own gets a real one. The
    // snapshot is copied below for the same reason, as such a change would overwrite it.
    m_changeInProgress = false;
    std::vector<QTreeWidgetItem*> now;
    CollectMarked(&now);
    std::vector<QTreeWidgetItem*> before = m_snapshot;
    // set_difference needs sorted input. The order is by address, so the reports come in no
    // visible order. With A and B marked before and B and C now, A is reported as left, C as
    // entered and B not at all. Begin and end are reported even when nothing differs.
    std::sort(before.begin(), before.end());
    std::sort(now.begin(), now.end());
    std::vector<QTreeWidgetItem*> left;
    std::vector<QTreeWidgetItem*> entered;
    std::set_difference(before.begin(), before.end(), now.begin(), now.end(),
                        std::back_inserter(left));
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                        std::back_inserter(entered));
    for (QTreeWidgetItem* item : left)
        OnItemDeselected(item);
    for (QTreeWidgetItem* item : entered)
        OnItemSelected(item);
    OnEndSelectionChange();
}

bool CTreeCtrlEx::ClearDescendantMarks(QTreeWidgetItem* item)
{
    bool cleared = false;
    for (int row = 0; row < item->childCount(); ++row) {
        QTreeWidgetItem* child = item->child(row);
        if (child->isSelected()) {
            child->setSelected(false);
            cleared = true;
        }
        // The recursive call stands first so that it runs even when `cleared` is already true; the
        // other way round, the marks in later branches would survive.
        cleared = ClearDescendantMarks(child) || cleared;
    }
    return cleared;
}

bool CTreeCtrlEx::Expand(QTreeWidgetItem* item, int code)
{
    if (item == nullptr)
        return false;
    // A toggle is settled here by the item's present state; any code other than kCollapse and
    // kToggle expands.
    const bool collapse = code == kCollapse || (code == kToggle && item->isExpanded());
    if (!collapse) {
        item->setExpanded(true);
        return true;
    }
    if (!item->isExpanded())
        return true;
    // Only a change opened here is ended here. A press on the expand button arrives with its
    // change already open, and that one must last until the release.
    const bool begun = !m_changeInProgress;
    BeginSelectionChange();
    // Cleared after the snapshot, so the lost marks are reported as left. setExpanded then emits
    // itemCollapsed, and OnCollapsed finds nothing more to clear.
    ClearDescendantMarks(item);
    item->setExpanded(false);
    if (begun)
        EndSelectionChange();
    return true;
}

void CTreeCtrlEx::OnCollapsed(QTreeWidgetItem* item)
{
    if (m_singleSelection || m_changeInProgress) {
        // Whoever opened the change holds a snapshot with these marks and reports them when it
        // ends.
        if (m_changeInProgress)
            ClearDescendantMarks(item);
        return;
    }
    // Collapsed by the view itself (a key or a double click outside a change): the snapshot
    // must still see the marks below the item.
    std::vector<QTreeWidgetItem*> before;
    CollectMarked(&before);
    if (!ClearDescendantMarks(item))
        return;
    // The change is opened by hand because BeginSelectionChange would take its snapshot now, with
    // the marks already gone, and nothing would be reported as left. Starting it before the
    // clearing would report a change even when no mark was lost.
    m_changeInProgress = true;
    m_snapshot = std::move(before);
    OnBeginSelectionChange();
    EndSelectionChange();
}

void CTreeCtrlEx::ExpandAllItems(QTreeWidgetItem* parent, int code)
{
    // A pending full layout lets every expansion be a mark, not a relayout.
    scheduleDelayedItemsLayout();
    // Closing many items is one change of the selection, reported once: a change per item
    // would have the page rebuild its panes thousands of times.
    const bool begun = code != kExpand && !m_changeInProgress;
    if (begun)
        BeginSelectionChange();
    ExpandSubtree(parent, code);
    if (begun)
        EndSelectionChange();
    // Scrolling to a caret that a collapse hid would open its parents again.
    if (IsItemVisible(currentItem()))
        scrollToItem(currentItem());
}

// Acts on the items below `parent`, not on `parent` itself. It also descends into children it has
// just collapsed, so the inner levels are closed too and do not reappear open later. With kToggle
// each item flips by its own state.
void CTreeCtrlEx::ExpandSubtree(QTreeWidgetItem* parent, int code)
{
    const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
    for (int row = 0; row < count; ++row) {
        QTreeWidgetItem* child = parent != nullptr ? parent->child(row) : topLevelItem(row);
        if (child->childCount() == 0)
            continue;
        Expand(child, code);
        ExpandSubtree(child, code);
    }
}

void CTreeCtrlEx::OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // The view moves the caret off an item being deleted; that item is not reported.
    if (m_deleting)
        return;
    if (m_singleSelection) {
        if (previous != nullptr)
            OnItemDeselected(previous);
        // The view marks the new current item right after telling of it.
        if (current != nullptr)
            OnItemSelected(current);
        return;
    }
    // A caret moved by other means than a click or a navigation key drops the anchor, so the next
    // Shift click or Shift+arrow starts its range from the new caret.
    if (!m_leftButtonDown && !m_navigationKeyDown && m_notifyParent)
        m_anchorItem = nullptr;
}

// --- The item cache and deletion ---

quint32 CTreeCtrlEx::GetItemData(const QTreeWidgetItem* item)
{
    // A null item and an item without data both answer 0, so 0 does not tell them from an item
    // that holds 0.
    return item != nullptr ? item->data(0, kItemDataRole).toUInt() : 0;
}

void CTreeCtrlEx::SetItemData(QTreeWidgetItem* item, quint32 data)
{
    item->setData(0, kItemDataRole, data);
}

// An item counts as part of its own subtree, and a null item is in none, so callers pass
// m_pressedItem and m_anchorItem without a test.
bool CTreeCtrlEx::IsInSubtree(const QTreeWidgetItem* item, const QTreeWidgetItem* subtree) const
{
    for (; item != nullptr; item = item->parent()) {
        if (item == subtree)
            return true;
    }
    return false;
}

// Depth first, each item before its children: when several items hold the value, the first in tree
// order is found. `parent` itself is not tested.
QTreeWidgetItem* CTreeCtrlEx::SearchData(quint32 data, QTreeWidgetItem* parent) const
{
    const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
    for (int row = 0; row < count; ++row) {
        QTreeWidgetItem* child = parent != nullptr ? parent->child(row) : topLevelItem(row);
        if (GetItemData(child) == data)
            return child;
        if (QTreeWidgetItem* found = SearchData(data, child))
            return found;
    }
    return nullptr;
}

QTreeWidgetItem* CTreeCtrlEx::FindItemByData(quint32 data, QTreeWidgetItem* parent)
{
    const auto entry = m_itemCache.find(data);
    // The check catches an item that was given other data after it was cached. It reads through
    // the cached pointer, so an entry must not outlive its item.
    if (entry != m_itemCache.end() && GetItemData(entry->second) == data)
        return entry->second;
    QTreeWidgetItem* found = SearchData(data, parent);
    // A failed search is not stored, so an item added later is still found.
    if (entry == m_itemCache.end() && found != nullptr)
        m_itemCache[data] = found;
    return found;
}

void CTreeCtrlEx::CacheItemForData(quint32 data, QTreeWidgetItem* item)
{
    m_itemCache[data] = item;
}

void CTreeCtrlEx::ForgetSubtree(QTreeWidgetItem* item)
{
    const auto entry = m_itemCache.find(GetItemData(item));
    // Two items may hold the same data; the entry goes only when it points at this one. The lookup
    // uses the item's current data, so this must run while the item is alive.
    if (entry != m_itemCache.end() && entry->second == item)
        m_itemCache.erase(entry);
    for (int row = 0; row < item->childCount(); ++row)
        ForgetSubtree(item->child(row));
}

bool CTreeCtrlEx::DeleteItem(QTreeWidgetItem* item)
{
    if (item == nullptr || item->treeWidget() != this)
        return false;
    // The subclass is told first, while the whole subtree can still be read. All the clean-up
    // below also needs living items, because IsInSubtree climbs through their parents.
    ForgetItems(item);
    ForgetSubtree(item);
    // An item deleted during a change drops out of the comparison, so EndSelectionChange never
    // hands a dead pointer to OnItemDeselected.
    std::erase_if(m_snapshot,
                  [&](const QTreeWidgetItem* held) { return IsInSubtree(held, item); });
    if (IsInSubtree(m_pressedItem, item)) {
        m_pressedItem = nullptr;
        m_selectPending = false;
    }
    if (IsInSubtree(m_anchorItem, item))
        m_anchorItem = nullptr;
    // Deleting the caret makes the view choose another one; the flag keeps OnCurrentChanged from
    // reporting that move or dropping the anchor.
    m_deleting = true;
    delete item;
    m_deleting = false;
    return true;
}

void CTreeCtrlEx::DeleteAllItems()
{
    // As in DeleteItem, every holder of item pointers lets go before clear() deletes the items;
    // null stands for all of them.
    ForgetItems(nullptr);
    m_itemCache.clear();
    m_snapshot.clear();
    m_pressedItem = nullptr;
    m_selectPending = false;
    m_anchorItem = nullptr;
    m_deleting = true;
    clear();
    m_deleting = false;
}

// --- Clicks ---

void CTreeCtrlEx::SelectOnClick(QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers,
                                QPoint point)
{
    QTreeWidgetItem* oldCaret = currentItem();
    // Keeps OnCurrentChanged from dropping the anchor while the caret moves; a right click needs
    // this, as the left button is not down then.
    m_notifyParent = false;
    if (modifiers & Qt::ShiftModifier) {
        // The anchor is set once and then stays, so repeated Shift clicks span from the same item.
        // Shift wins when Ctrl is held too.
        if (m_anchorItem == nullptr)
            m_anchorItem = currentItem() != nullptr ? currentItem() : item;
        SelectRange(m_anchorItem, item);
    } else if (modifiers & Qt::ControlModifier) {
        oldCaret = nullptr;
        emit SelectionChanging(item, point);
        // Read after the signal, so that changes made by a slot are taken into account.
        QTreeWidgetItem* caret = currentItem();
        const bool itemSelected = IsItemSelected(item);
        const bool caretSelected = IsItemSelected(caret);
        // With the caret A marked, a Ctrl click on an unmarked C makes C the caret, which costs A
        // its mark; the line for `caretSelected` gives it back, so A and C are both marked. A Ctrl
        // click on a marked item only removes its mark and leaves the caret where it is.
        if (!itemSelected)
            MakeCaret(item);
        item->setSelected(!itemSelected);
        if (caretSelected && caret != item)
            caret->setSelected(true);
        if (m_anchorItem == nullptr)
            m_anchorItem = item;
    } else {
        ClearSelection(false);
        MakeCaret(item);
        m_anchorItem = item;
    }
    m_notifyParent = true;
    emit SelectionChangedByClick(oldCaret, item);
}

QRect CTreeCtrlEx::GetLabelRect(QTreeWidgetItem* item) const
{
    if (!IsItemVisible(item))
        return {};
    const QRect cell = visualItemRect(item);
    if (cell.isEmpty())
        return {};
    // The text starts after the icon. With a cell from x 40 to 199, a 16 pixel icon and text 50
    // wide, the label starts at 60 and is 56 wide. Text 300 wide would be cut to the 140 pixels
    // left in the cell.
    int left = cell.left();
    if (!item->icon(0).isNull())
        left += iconSize().isValid() ? iconSize().width() + 4 : 20;
    const int width = fontMetrics().horizontalAdvance(item->text(0)) + 6;
    return QRect(left, cell.top(), std::min(width, std::max(cell.right() - left + 1, 1)),
                 cell.height());
}

QTreeWidgetItem* CTreeCtrlEx::GetItemOnLabel(QPoint point) const
{
    // itemAt answers for the whole row, so the indent left of the cell and the blank space right
    // of the text are ruled out below. The cell's left edge is used, not the label's, so that the
    // icon counts.
    QTreeWidgetItem* item = itemAt(point);
    if (item == nullptr)
        return nullptr;
    const QRect cell = visualItemRect(item);
    const QRect label = GetLabelRect(item);
    return point.x() >= cell.left() && point.x() <= label.right() ? item : nullptr;
}

void CTreeCtrlEx::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Set before the press is handled, because the caret may move during it and
        // OnCurrentChanged reads the flag.
        m_leftButtonDown = true;
        if (m_singleSelection) {
            QTreeWidget::mousePressEvent(event);
            return;
        }
        LeftPress(event);
        return;
    }
    if (event->button() == Qt::RightButton && !m_singleSelection) {
        RightPress(event);
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CTreeCtrlEx::LeftPress(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    QTreeWidgetItem* item = GetItemOnLabel(point);
    // Opened even for a press on empty space; the release closes it through FinishPress.
    BeginSelectionChange();
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (item != nullptr && m_labelEditing &&
        !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) && item == currentItem() &&
        GetLabelRect(item).contains(point)) {
        // m_pressedItem stays unset on this path, so the release applies no click and only closes
        // the change.
        ClearSelection(false);
        MakeCaret(item);
        editItem(item, 0);
        return;
    }
    if (item != nullptr) {
        m_pressedItem = item;
        m_pressPosition = point;
        if (!IsItemSelected(item)) {
            SelectOnClick(item, modifiers, point);
            m_selectPending = false;
        } else {
            // The click waits: mouseMoveEvent cancels it when a drag starts, otherwise FinishPress
            // applies it with the modifiers held at the release.
            m_selectPending = true;
        }
        return;
    }
    // The expand button: the indent step just left of the item's cell.
    QTreeWidgetItem* row = itemAt(point);
    if (row != nullptr && row->childCount() > 0) {
        const QRect cell = visualItemRect(row);
        // With an indentation of 20 and a cell starting at x 40, the button covers x 20 to 39.
        if (point.x() < cell.left() && point.x() >= cell.left() - indentation())
            Expand(row, kToggle);
    }
}

void CTreeCtrlEx::RightPress(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem* item = GetItemOnLabel(point);
    // With several items selected a context menu applies to all of them.
    if (item == nullptr || GetSelectedCount() >= 2)
        return;
    BeginSelectionChange();
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    m_pressedItem = item;
    m_pressPosition = point;
    if (!IsItemSelected(item)) {
        SelectOnClick(item, Qt::NoModifier, point);
        m_selectPending = false;
    } else {
        m_selectPending = true;
    }
    // The right button's release goes to the view, so the pending click and the change must be
    // finished here. Held modifiers are ignored.
    FinishPress(Qt::NoModifier, point);
}

void CTreeCtrlEx::FinishPress(Qt::KeyboardModifiers modifiers, QPoint point)
{
    // Applied before the change ends, so the click's effect belongs to the same report. The press
    // state is reset before EndSelectionChange, which runs the subclass's hooks.
    if (m_selectPending && m_pressedItem != nullptr)
        SelectOnClick(m_pressedItem, modifiers, point);
    m_selectPending = false;
    m_pressedItem = nullptr;
    EndSelectionChange();
    // A label editor opened by the press keeps the focus.
    if (itemAt(point) != nullptr && !hasFocus() && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::MouseFocusReason);
}

void CTreeCtrlEx::mouseMoveEvent(QMouseEvent* event)
{
    if (m_singleSelection) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (m_pressedItem != nullptr && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = point - m_pressPosition;
        const int distance = QApplication::startDragDistance();
        // Either axis is enough, and the distance must be exceeded: with a limit of 10 pixels, 10
        // is still a click and 11 a drag.
        if (std::abs(moved.x()) > distance || std::abs(moved.y()) > distance) {
            // Cancelled so that the release does not reduce the dragged selection to one item.
            // Clearing m_pressedItem makes the signal come once for each press.
            m_selectPending = false;
            QTreeWidgetItem* item = m_pressedItem;
            m_pressedItem = nullptr;
            emit BeginDrag(item, point);
        }
    }
    // Qt's own handling of a held button would select by dragging.
    if (event->buttons() == Qt::NoButton)
        QTreeWidget::mouseMoveEvent(event);
}

void CTreeCtrlEx::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftButtonDown = false;
    if (m_singleSelection || event->button() != Qt::LeftButton) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    FinishPress(event->modifiers(), event->position().toPoint());
}

void CTreeCtrlEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_singleSelection || event->button() != Qt::LeftButton) {
        QTreeWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Qt sends a double click in place of the second press, so the press is handled here; it opens
    // the change that the following release closes.
    mousePressEvent(event);
    QTreeWidgetItem* item = GetItemOnLabel(event->position().toPoint());
    if (item != nullptr && item->childCount() > 0 && !(event->modifiers() & Qt::ShiftModifier))
        Expand(item, kToggle);
    // Emitted by hand because the base handler is not called. The item is null when the double
    // click missed every label, so a slot must expect that.
    emit itemDoubleClicked(item, 0);
}

// --- Keys ---

void CTreeCtrlEx::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    m_navigationKeyDown = IsNavigationKey(key);
    if (m_singleSelection || !m_navigationKeyDown) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    // Ended by keyReleaseEvent, so every early return below leaves the change open on purpose.
    BeginSelectionChange();
    QTreeWidgetItem* caret = currentItem();
    if (key != Qt::Key_Up && key != Qt::Key_Down) {
        // Moves the caret the view's way (Left and Right also close and open).
        CursorAction action = MoveLeft;
        switch (key) {
        case Qt::Key_Left: action = MoveLeft; break;
        case Qt::Key_Right: action = MoveRight; break;
        case Qt::Key_Home: action = MoveHome; break;
        case Qt::Key_End: action = MoveEnd; break;
        case Qt::Key_PageUp: action = MovePageUp; break;
        case Qt::Key_PageDown: action = MovePageDown; break;
        default: return;  // Esc
        }
        // moveCursor also opens or closes items for Left and Right. A collapse falls inside the
        // open change, so OnCollapsed clears the marks and leaves the report to the release.
        QTreeWidgetItem* target = itemFromIndex(moveCursor(action, event->modifiers()));
        if (target != nullptr && target != currentItem()) {
            MakeCaret(target);
            scrollToItem(target);
        }
        return;
    }
    // Without a caret both arrows start at the first top-level item. At either end of the tree
    // `next` is null and the caret stays.
    QTreeWidgetItem* next = caret == nullptr ? topLevelItem(0)
                            : key == Qt::Key_Up ? GetPreviousVisibleItem(caret)
                                                : GetNextVisibleItem(caret);
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        if (next != nullptr) {
            // The caret keeps its mark here; MakeCaret then takes it as it moves to `next`.
            ClearSelection(true, caret);
            MakeCaret(next);
            scrollToItem(next);
        }
        m_anchorItem = currentItem();
        return;
    }
    if (next != nullptr) {
        // The anchor stays while the caret moves, so turning back shrinks the range: with the
        // anchor on row 3 and the caret on row 5, Shift+Up marks rows 3 to 4 and row 5 loses its
        // mark.
        if (m_anchorItem == nullptr)
            m_anchorItem = caret != nullptr ? caret : next;
        const bool nextWasSelected = IsItemSelected(next);
        MakeCaret(next);
        if (!(nextWasSelected && IsItemSelected(caret)))
            SelectRange(m_anchorItem, next);
        scrollToItem(next);
        OnSelectionExtendedByKey(next);
    }
    emit SelectionKeyDown(key);
}

void CTreeCtrlEx::keyReleaseEvent(QKeyEvent* event)
{
    const bool navigation = IsNavigationKey(event->key());
    m_navigationKeyDown = false;
    if (m_singleSelection || !navigation) {
        QTreeWidget::keyReleaseEvent(event);
        return;
    }
    // A release whose press went to another widget finds no change open, and the call then does
    // nothing.
    EndSelectionChange();
}

void CTreeCtrlEx::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    // The selected rows change colour with the focus.
    viewport()->update();
}

void CTreeCtrlEx::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}
