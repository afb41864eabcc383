/*
 * Shows model elements as a tree and keeps it in step with the model and with a shared selection.
 * Items carry the element id as their data, and notices from elements and from the selection
 * arrive at Update, which finds the items by that id. A selection must be bound before the tree is
 * filled, because a refill ends by marking the selected elements. Dragging runs from press to
 * release through the mouse events, with a timer for scrolling at the edges and opening items
 * under a resting pointer. It ends in a notification, not in a change to the tree itself.
 */
#include "Components/Trees/VeskElementsTreeCtrl.h"

#include <QItemSelection>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <iterator>
#include <memory>

#include "Components/Trees/VeskElementsTreeRecords.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"

namespace {

// Redrawing off for a refill, on again and the window repainted on every way out.
class RedrawOff {
public:
    explicit RedrawOff(QTreeWidget* tree) : m_tree(tree) { m_tree->setUpdatesEnabled(false); }
    ~RedrawOff()
    {
        m_tree->setUpdatesEnabled(true);
        m_tree->viewport()->update();
    }
    // A copy would switch updating on again while the first guard still needs it off.
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    QTreeWidget* m_tree;
};

// Counts an item as within itself and gives false for a null item, so an unset pointer may be
// passed.
bool IsWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* subtree)
{
    for (; item != nullptr; item = item->parent()) {
        if (item == subtree)
            return true;
    }
    return false;
}

// Follows last children while they are expanded, giving the item drawn lowest in the open part of
// the subtree. A closed or childless item gives itself.
QTreeWidgetItem* LowestShownDescendant(QTreeWidgetItem* item)
{
    while (item->isExpanded() && item->childCount() > 0)
        item = item->child(item->childCount() - 1);
    return item;
}

// Visits a parent before its children, closed branches included. The visitor may expand or
// collapse items but must not remove them, since rows are counted during the walk.
void ForEachItem(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& visit)
{
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        visit(item);
        for (int row = 0; row < item->childCount(); ++row)
            walk(item->child(row));
    };
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        walk(tree->topLevelItem(row));
}

} // namespace

CVeskElementsTreeCtrl::CVeskElementsTreeCtrl(QWidget* parent) : CTreeCtrlEx(parent) {}

CVeskElementsTreeCtrl::~CVeskElementsTreeCtrl()
{
    m_dragTimer.stop();
    m_dragImage = QPixmap();
    m_viewStates.clear();
    m_selection = CSharedPointer<CVeskSelection>();
}

// --- Overridables ---

int CVeskElementsTreeCtrl::GetMaxLabelLength()
{
    return 30;
}

// False from here makes Create return false and keeps InitializeImages from running.
bool CVeskElementsTreeCtrl::InitializeWindow()
{
    return true;
}

bool CVeskElementsTreeCtrl::InitializeImages()
{
    return true;
}

unsigned CVeskElementsTreeCtrl::GetTreeStyle()
{
    return kHasButtons | kHasLines | kLinesAtRoot | kShowSelectionAlways;
}

// Builds the label from the tag name and the first line of the text property, shortened to
// GetMaxLabelLength. A text of "ab", a line feed and "cd" appears as "ab..." after the tag.
QString CVeskElementsTreeCtrl::GetItemText(CVeskElement* element)
{
    VESK_CHECK_ARGS(element != nullptr);
    // UTF-32 holds one code point per unit, so the shortening below cannot split a surrogate pair.
    std::u32string text = QString::fromStdString(element->GetProperty(kTextPropertyName)).toStdU32String();
    bool cut = false;
    if (const size_t lineFeed = text.find(U'\n'); lineFeed != std::u32string::npos) {
        text.resize(lineFeed);
        cut = true;
    }
    // A negative length would become a huge size_t, so it is raised to zero first.
    const size_t maximum = static_cast<size_t>(std::max(GetMaxLabelLength(), 0));
    if (text.size() >= maximum) {
        text.resize(maximum);
        cut = true;
    }
    QString label = QString::fromStdU32String(text);
    if (cut)
        label += "...";
    // Both arguments are filled in at once, so a "%2" inside the tag name or text is not taken for
    // a placeholder.
    return QString("<%1> %2").arg(QString::fromStdString(element->GetTagName()), label);
}

// A negative index means no icon; MakeItem also ignores an index past the end of m_images.
int CVeskElementsTreeCtrl::GetItemImage(CVeskElement*)
{
    return -1;
}

// While this gives false, Update ignores property changes. An override has to accept the
// properties its labels are made from, so that Relabel runs for them.
bool CVeskElementsTreeCtrl::IsLabelProperty(const std::string&, CVeskElement*)
{
    return false;
}

// --- Creation and binding ---

bool CVeskElementsTreeCtrl::Create(const QRect& rect, QWidget* parent, int controlId)
{
    setParent(parent);
    setGeometry(rect);
    setFrameShape(QFrame::StyledPanel);
    setProperty("controlId", controlId);
    const unsigned style = GetTreeStyle();
    // Without kLinesAtRoot the top-level items get no expand controls.
    setRootIsDecorated((style & kLinesAtRoot) != 0);
    // Qt hides a widget when its parent is set, so it has to be shown explicitly.
    show();
    return EnsureInitialized();
}

bool CVeskElementsTreeCtrl::EnsureInitialized()
{
    if (m_initialized)
        return true;
    m_initialized = true;
    return InitializeWindow() && InitializeImages();
}

void CVeskElementsTreeCtrl::SetSelection(CSharedPointer<CVeskSelection> selection)
{
    VESK_CHECK_ARGS(selection.Get() != nullptr);
    // A replaced selection is detached so that it stops notifying a tree that no longer follows
    // it.
    if (m_selection.Get() != nullptr && m_selection.Get() != selection.Get())
        m_selection->Detach(this);
    // Attaching comes before the move, which gives the pointer away to m_selection.
    selection->Attach(this);
    m_selection = std::move(selection);
}

// --- Notifications ---

void CVeskElementsTreeCtrl::NotifyTree(NotificationRecord* record)
{
    VESK_CHECK_INTERNAL(m_selection.Get() != nullptr);
    CVeskSelection* selection = m_selection.Get();
    // The receiver may change the selection in answer to the notice. Detached, the tree does not
    // get that change back as a Reselect in the middle of its own event.
    selection->Detach(this);
    // The destructor attaches the tree again even if Notify throws.
    struct Reattach {
        CVeskSelection* selection;
        CObserver* tree;
        ~Reattach() { selection->Attach(tree); }
    } reattach{selection, this};
    Notify(record);
}

void CVeskElementsTreeCtrl::NotifyId(int code, int id)
{
    ElementIdRecord record(code, id);
    NotifyTree(&record);
}

void CVeskElementsTreeCtrl::OnItemSelected(QTreeWidgetItem* item)
{
    // A press that changes the selection no longer waits to become a drag, so moving on from it
    // does not reach StartDrag.
    m_pressPending = false;
    NotifyId(kTreeItemSelected, static_cast<int>(GetItemData(item)));
}

void CVeskElementsTreeCtrl::OnItemDeselected(QTreeWidgetItem* item)
{
    m_pressPending = false;
    NotifyId(kTreeItemDeselected, static_cast<int>(GetItemData(item)));
}

// The begin and end notices concern no single element, so they carry -1 in place of an id.
void CVeskElementsTreeCtrl::OnBeginSelectionChange()
{
    NotifyId(kTreeChangeBegins, -1);
}

void CVeskElementsTreeCtrl::OnEndSelectionChange()
{
    NotifyId(kTreeChangeEnded, -1);
}

void CVeskElementsTreeCtrl::focusInEvent(QFocusEvent* event)
{
    CTreeCtrlEx::focusInEvent(event);
    // A tree on a dialog may take the focus before it is bound; no exception crosses an event.
    ElementIdRecord record(kTreeFocusGained, -1);
    // NotifyTree insists on a bound selection, so an unbound tree sends the record directly.
    if (m_selection.Get() != nullptr)
        NotifyTree(&record);
    else
        Notify(&record);
}

void CVeskElementsTreeCtrl::focusOutEvent(QFocusEvent* event)
{
    CTreeCtrlEx::focusOutEvent(event);
    ElementIdRecord record(kTreeFocusLost, -1);
    if (m_selection.Get() != nullptr)
        NotifyTree(&record);
    else
        Notify(&record);
}

// --- Filling ---

QTreeWidgetItem* CVeskElementsTreeCtrl::MakeItem(CVeskElement* element)
{
    VESK_CHECK_ARGS(element != nullptr);
    // Held by unique_ptr so that an exception on the way frees the item. After the release, the
    // caller must put it into the tree or under a parent.
    auto item = std::make_unique<QTreeWidgetItem>();
    item->setText(0, GetItemText(element));
    const int image = GetItemImage(element);
    if (image >= 0 && image < static_cast<int>(m_images.size()))
        item->setIcon(0, m_images[static_cast<size_t>(image)]);
    SetItemData(item.get(), static_cast<quint32>(element->GetId()));
    // Every later notice about the element finds its item without a walk.
    CacheItemForData(static_cast<quint32>(element->GetId()), item.get());
    return item.release();
}

// Adds the element's descendants depth first, in the order GetChildren gives them. The element's
// own item is left to the caller.
void CVeskElementsTreeCtrl::AddSubtree(QTreeWidgetItem* item, const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    for (const CVeskElementPtr& child : children) {
        VESK_CHECK_INTERNAL(child.Get() != nullptr);
        QTreeWidgetItem* childItem = MakeItem(child.Get());
        item->addChild(childItem);
        AddSubtree(childItem, child);
    }
}

// Reselect comes last because it looks up the items that `fill` creates. It also requires a bound
// selection, so SetSelection has to be called before the tree is filled.
void CVeskElementsTreeCtrl::Refill(const std::function<void()>& fill, bool expandAll)
{
    RedrawOff redrawOff(this);
    DeleteAllItems();
    fill();
    if (expandAll)
        ExpandAllItems(nullptr, kExpand);
    Reselect(true);
}

void CVeskElementsTreeCtrl::ShowChildrenOf(const CVeskElementPtr& root, bool expandAll)
{
    Refill(
        [&] {
            // A null root leaves the tree empty. The root itself gets no item, only its
            // descendants do.
            if (root.Get() == nullptr)
                return;
            // Built apart and added at once: one insertion into the view, not one per item.
            std::unique_ptr<QTreeWidgetItem> holder = std::make_unique<QTreeWidgetItem>();
            // If a check fails part-way, the holder deletes the items built so far.
            AddSubtree(holder.get(), root);
            // takeChildren hands the items over, so they outlive the holder.
            addTopLevelItems(holder->takeChildren());
        },
        expandAll);
}

void CVeskElementsTreeCtrl::ShowElements(const std::vector<CVeskElementPtr>& elements,
                                         bool expandAll)
{
    Refill(
        [&] {
            // Here the given elements become top-level items themselves, with their descendants
            // below them.
            std::unique_ptr<QTreeWidgetItem> holder = std::make_unique<QTreeWidgetItem>();
            for (const CVeskElementPtr& element : elements) {
                VESK_CHECK_INTERNAL(element.Get() != nullptr);
                QTreeWidgetItem* item = MakeItem(element.Get());
                holder->addChild(item);
                AddSubtree(item, element);
            }
            addTopLevelItems(holder->takeChildren());
        },
        expandAll);
}

void CVeskElementsTreeCtrl::Reselect(bool reveal)
{
    VESK_CHECK_INTERNAL(m_selection.Get() != nullptr);
    if (m_selection->IsEmpty()) {
        ClearSelection(false);
        return;
    }
    RedrawOff redrawOff(this);
    ClearSelection(false);
    // The first item found becomes the caret; the other marks go to the view as one change of
    // as few ranges as there are runs of neighbouring rows: a change per item costs the view
    // a pass over its ranges each time, and every range end is an index the view keeps up to
    // date through each later insertion and removal.
    std::map<std::pair<QTreeWidgetItem*, int>, QModelIndex> marked;  // by (parent, row)
    for (auto element = m_selection->Begin(); element != m_selection->End(); ++element) {
        QTreeWidgetItem* item = FindItemByData(static_cast<quint32>((*element)->GetId()));
        // A selected element may have no item in this tree; it is passed over.
        if (item == nullptr)
            continue;
        if (currentItem() == nullptr) {
            MakeCaret(item);
        } else {
            const QModelIndex index = indexFromItem(item);
            // The map sorts by parent and then by row, so neighbouring rows end up side by side
            // whatever order the selection has.
            marked.emplace(std::make_pair(item->parent(), index.row()), index);
        }
        // Revealing opens the item's whole subtree and scrolls to it; otherwise only its ancestors
        // are opened.
        if (reveal) {
            ExpandAllItems(item, kExpand);
            scrollToItem(item);
        } else {
            RevealItem(item);
        }
    }
    QItemSelection marks;
    for (auto run = marked.begin(); run != marked.end();) {
        auto last = run;
        // A run grows while the parent stays the same and the row goes up by one. Rows 2, 3 and 5
        // under one parent give two ranges, 2 to 3 and 5 alone.
        for (auto next = std::next(run); next != marked.end() &&
                                         next->first.first == run->first.first &&
                                         next->first.second == last->first.second + 1;
             ++next)
            last = next;
        marks.select(run->second, last->second);
        run = std::next(last);
    }
    if (!marks.isEmpty())
        selectionModel()->select(marks, QItemSelectionModel::Select);
    // What is selected is in view: a selection made elsewhere (a new element, a find, a drop
    // into a closed element) shows, and a click then never leaves a hidden item selected.
    if (!reveal && currentItem() != nullptr)
        scrollToItem(currentItem());
}

// Opens the closed ancestors but leaves the item's own state as it is.
void CVeskElementsTreeCtrl::RevealItem(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* parent = item->parent(); parent != nullptr; parent = parent->parent()) {
        if (!parent->isExpanded())
            parent->setExpanded(true);
    }
}

// --- Following the model ---

void CVeskElementsTreeCtrl::Update(NotificationRecord* record)
{
    // Notices from elements are about structure or properties and return from this branch; what
    // follows concerns the selection alone.
    if (dynamic_cast<CVeskElement*>(record->sender) != nullptr) {
        if (record->code == kElementInserted || record->code == kElementRemoved) {
            const auto* tree = dynamic_cast<const ElementTreeRecord*>(record);
            VESK_CHECK_ARGS(tree != nullptr);
            if (record->code == kElementInserted)
                InsertAddedChild(tree->element);
            else
                RemoveChildItem(tree->element);
        } else if (record->code == kElementPropertyChanged) {
            const auto* property = dynamic_cast<const ElementPropertyRecord*>(record);
            VESK_CHECK_ARGS(property != nullptr);
            if (IsLabelProperty(property->propertyName, property->element))
                Relabel(property->element);
        }
        return;
    }
    // A notice from a selection other than the bound one is ignored. Passing false keeps a mere
    // selection change from opening whole subtrees.
    if (m_selection.Get() != nullptr && record->sender == m_selection.Get() &&
        record->code == kSelectionChanged)
        Reselect(false);
}

void CVeskElementsTreeCtrl::InsertAddedChild(const CVeskElementPtr& child)
{
    VESK_CHECK_ARGS(child.Get() != nullptr);
    // From here on the child's own changes reach Update; RemoveChildItem ends this.
    child->Attach(this);
    const CVeskElementPtr parent = child->GetParent();
    VESK_CHECK_INTERNAL(parent.Get() != nullptr);
    const CVeskElementPtr previous = parent->GetPreviousChild(child);
    // A parent without an item, such as the root given to ShowChildrenOf, makes the child a
    // top-level item.
    QTreeWidgetItem* parentItem =
        topLevelItemCount() > 0 ? FindItemByData(static_cast<quint32>(parent->GetId())) : nullptr;
    QTreeWidgetItem* previousItem =
        previous.Get() != nullptr ? FindItemByData(static_cast<quint32>(previous->GetId()))
                                  : nullptr;
    QTreeWidgetItem* item = MakeItem(child.Get());
    // The view's index of an item finds its row from the last one it gave, or searching from
    // the back; the item's own search from the front made appending n children quadratic.
    const int row = previousItem != nullptr && previousItem->parent() == parentItem
                        ? indexFromItem(previousItem).row() + 1
                        : 0;
    // After a sibling in row 4 the new item goes to row 5; without a previous item under the same
    // parent it goes to row 0.
    if (parentItem != nullptr)
        parentItem->insertChild(row, item);
    else
        insertTopLevelItem(row, item);
    const int id = child->GetId();
    CacheItemForData(static_cast<quint32>(id), item);
    // The element may already be selected when its insertion is announced, so the new item takes
    // its mark now.
    if (m_selection.Get() != nullptr && m_selection->Contains(id))
        SetItemSelected(item, true);
}

void CVeskElementsTreeCtrl::RemoveChildItem(const CVeskElementPtr& child)
{
    VESK_CHECK_ARGS(child.Get() != nullptr);
    child->Detach(this);
    QTreeWidgetItem* item = FindItemByData(static_cast<quint32>(child->GetId()));
    // An element that was not shown needs no more than the detaching.
    if (item == nullptr)
        return;
    // The view drops the marks of the rows it removes; only the caret must move to another
    // marked item first. Unmarking each item apart would make the view split its ranges
    // once per item.
    if (item == currentItem())
        SetItemSelected(item, false);
    VESK_CHECK_INTERNAL(DeleteItem(item));
}

void CVeskElementsTreeCtrl::Relabel(CVeskElement* element)
{
    VESK_CHECK_INTERNAL(element != nullptr);
    QTreeWidgetItem* item = FindItemByData(static_cast<quint32>(element->GetId()));
    VESK_CHECK_INTERNAL(item != nullptr);
    item->setText(0, GetItemText(element));
}

// --- View states ---

void CVeskElementsTreeCtrl::SaveViewState(int elementId)
{
    // The entry is created on first use; saving again under the same id overwrites the scroll
    // positions and the flags of the present items.
    ViewState& state = m_viewStates[elementId];
    state.horizontal = horizontalScrollBar()->value();
    state.vertical = verticalScrollBar()->value();
    ForEachItem(this, [&](QTreeWidgetItem* item) {
        state.expanded[GetItemData(item)] = item->isExpanded();
    });
}

void CVeskElementsTreeCtrl::RestoreViewState(int elementId)
{
    const auto found = m_viewStates.find(elementId);
    // With nothing saved under this id, the tree stays as it is.
    if (found == m_viewStates.end())
        return;
    const ViewState& state = found->second;
    scheduleDelayedItemsLayout();
    ForEachItem(this, [&](QTreeWidgetItem* item) {
        const auto entry = state.expanded.find(GetItemData(item));
        // Items the saved state does not know, such as ones added since, are closed.
        Expand(item, entry != state.expanded.end() && entry->second ? kExpand : kCollapse);
    });
    // The layout must be finished before the scroll values are set. A scroll bar clamps a value to
    // its range, and the range depends on which items are open.
    executeDelayedItemsLayout();
    updateGeometries();
    horizontalScrollBar()->setValue(state.horizontal);
    verticalScrollBar()->setValue(state.vertical);
}

// Drops the item pointers kept for dragging when they lie in the subtree; null stands for the
// whole tree. It has to run while the items still exist, since IsWithin walks up their parents.
void CVeskElementsTreeCtrl::ForgetItems(QTreeWidgetItem* subtree)
{
    if (subtree == nullptr || IsWithin(m_lastToggled, subtree))
        m_lastToggled = nullptr;
    if (subtree == nullptr || IsWithin(m_marker.target, subtree))
        m_marker = {};
    if (subtree == nullptr || IsWithin(m_shownMark.target, subtree)) {
        EraseMarker();
        m_shownMark = {};
    }
}

// --- Dragging ---

TreeDropPosition CVeskElementsTreeCtrl::GetDropPosition(QPoint point, QTreeWidgetItem* item) const
{
    // The marker and the final drop both go through here, so the same geometry decides what is
    // shown and what is done.
    return ComputeTreeDropPosition(point, item, indentation(), [this](QTreeWidgetItem* of) {
        return GetLabelRect(of);
    });
}

void CVeskElementsTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // The press is noted before the base class handles it, so that a selection change during that
    // handling can clear m_pressPending again.
    if (event->button() == Qt::LeftButton) {
        m_pressPoint = event->position().toPoint();
        m_pressPending = true;
    }
    CTreeCtrlEx::mousePressEvent(event);
}

void CVeskElementsTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        DragMove(point);
    } else if (m_pressPending && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = point - m_pressPoint;
        // Compares squared distances, so a drag starts 10 pixels away: a move of 6 by 8 gives 36 +
        // 64 = 100 and is just enough. The item is the one under the press, not the one the
        // pointer has reached.
        if (moved.x() * moved.x() + moved.y() * moved.y() >= 100) {
            if (QTreeWidgetItem* item = itemAt(m_pressPoint))
                StartDrag(item, point);
        }
    }
    CTreeCtrlEx::mouseMoveEvent(event);
}

void CVeskElementsTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    CTreeCtrlEx::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPending = false;
    if (m_dragging)
        EndDrag(event->position().toPoint(), event->modifiers());
}

void CVeskElementsTreeCtrl::StartDrag(QTreeWidgetItem* item, QPoint point)
{
    if (!m_dragEnabled || m_dragging)
        return;
    // A position left from an earlier drag could equal the first new one, and DragOver would then
    // skip drawing it.
    m_marker = {};
    // The picture of the pressed item alone, even when several are selected, half seen.
    const QRect row = visualItemRect(item).united(GetLabelRect(item));
    const QPixmap picture = viewport()->grab(row);
    m_dragImage = QPixmap(picture.size());
    m_dragImage.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is drawn from.
        QPainter painter(&m_dragImage);
        painter.setOpacity(0.6);
        painter.drawPixmap(0, 0, picture);
    }
    m_dragging = true;
    m_dragImagePoint = point;
    m_lastDragPoint = point;
    m_dragImageShown = true;
    viewport()->update();
}

void CVeskElementsTreeCtrl::DragMove(QPoint point)
{
    // Kept for OnDragTimer, which gets no pointer position of its own.
    m_lastDragPoint = point;
    DragOver(point);
    QTreeWidgetItem* item = itemAt(point);
    // Once the pointer is off the item last toggled, resting on that item may toggle it again.
    if (item != m_lastToggled)
        m_lastToggled = nullptr;
    const int height = viewport()->height();
    const bool inTop = point.y() >= 0 && point.y() <= kEdgeZone;
    const bool inBottom = point.y() >= height - kEdgeZone && point.y() <= height;
    // Each such move starts the wait afresh, so a pointer that keeps moving here pushes the
    // scrolling or opening back.
    if (inTop || inBottom || (item != nullptr && item->childCount() > 0 && !item->isExpanded()))
        ArmDragTimer(kHoverDelay);
}

void CVeskElementsTreeCtrl::DragOver(QPoint point)
{
    QTreeWidgetItem* item = itemAt(point);
    // Off the items, the picture and the mark stay where they last were.
    if (item == nullptr)
        return;
    const QRect oldImage(m_dragImagePoint, m_dragImage.size());
    m_dragImagePoint = point;
    // Covers the picture's old place as well as its new one, so no trail is left behind.
    viewport()->update(oldImage.united(QRect(point, m_dragImage.size())));
    const TreeDropPosition position = GetDropPosition(point, item);
    // m_marker is the last computed position and m_shownMark the one on screen. They differ when
    // DrawMarker refuses a target, and remembering the refused one saves trying it again on the
    // next move.
    if (!(position == m_marker))
        DrawMarker(position);
    m_marker = position;
}

void CVeskElementsTreeCtrl::DrawMarker(const TreeDropPosition& position)
{
    // Never a mark on a dragged item; the old one then stays.
    if (position.target == nullptr || IsItemSelected(position.target))
        return;
    EraseMarker();
    QTreeWidgetItem* target = position.target;
    const QRect label = GetLabelRect(target);
    const int step = label.left() - indentation();
    QRect row(0, label.top(), viewport()->width(), label.height());
    // Lines for before and after start at the item's step, while the line for into starts at the
    // label, one indent further right, to show the deeper level.
    switch (position.kind) {
    case kDropBefore:
        m_markLine = QLine(step, label.top(), step + kDropIntoOffset, label.top());
        break;
    case kDropAfter: {
        // The line goes below the whole open subtree, because the drop lands after it.
        // QRect::bottom() is top + height - 1, so a label at 40 with height 20 gives 59 and a line
        // at 60.
        const int bottom = GetLabelRect(LowestShownDescendant(target)).bottom() + 1;
        m_markLine = QLine(step, bottom, step + kDropIntoOffset, bottom);
        row.setBottom(bottom);
        break;
    }
    default:
        m_markLine = QLine(label.left(), label.bottom() + 1, label.left() + kDropIntoOffset,
                           label.bottom() + 1);
        break;
    }
    m_shownMark = position;
    // The margin takes in the width of the pen and the dot above the line. EraseMarker repaints
    // this same rectangle later.
    m_markerRect = row.adjusted(-2, -2, 2, 2);
    viewport()->update(m_markerRect);
}

void CVeskElementsTreeCtrl::EraseMarker()
{
    if (m_shownMark.target == nullptr)
        return;
    m_shownMark = {};
    viewport()->update(m_markerRect);
}

// Starting a running timer restarts it, so the new interval replaces the old one.
void CVeskElementsTreeCtrl::ArmDragTimer(int interval)
{
    m_dragTimerInterval = interval;
    m_dragTimer.start(interval, this);
}

// An item does not count as its own ancestor, so a selected item with no other selected item below
// it gives false.
bool CVeskElementsTreeCtrl::IsAncestorOfSelected(QTreeWidgetItem* item) const
{
    std::vector<QTreeWidgetItem*> selected;
    GetSelectedItems(&selected);
    for (QTreeWidgetItem* dragged : selected) {
        if (dragged != item && IsWithin(dragged, item))
            return true;
    }
    return false;
}

bool CVeskElementsTreeCtrl::ScrollAtEdge(QPoint point, bool up)
{
    // The item in the top corner, compared before and after the step, tells whether anything
    // scrolled.
    QTreeWidgetItem* first = itemAt(QPoint(1, 1));
    m_dragImageShown = false;
    EraseMarker();
    // Forgotten so that DragOver draws the mark anew even if the position comes out the same.
    m_marker = {};
    verticalScrollBar()->triggerAction(up ? QAbstractSlider::SliderSingleStepSub
                                          : QAbstractSlider::SliderSingleStepAdd);
    m_dragImageShown = true;
    if (itemAt(QPoint(1, 1)) != first) {
        DragOver(point);
        return true;
    }
    // At the end of the scroll range the repeating stops, and the false result lets OnDragTimer go
    // on to the item under the pointer.
    m_dragTimer.stop();
    return false;
}

void CVeskElementsTreeCtrl::OnDragTimer()
{
    if (!m_dragging) {
        m_dragTimer.stop();
        return;
    }
    // The first tick follows a wait of kHoverDelay; further ones come at kRepeatInterval until the
    // timer is stopped or a move arms it again.
    ArmDragTimer(kRepeatInterval);
    const QPoint point = m_lastDragPoint;
    const int height = viewport()->height();
    if (point.y() >= 0 && point.y() <= kEdgeZone) {
        if (ScrollAtEdge(point, true))
            return;
    } else if (point.y() >= height - kEdgeZone && point.y() <= height) {
        if (ScrollAtEdge(point, false))
            return;
    }
    QTreeWidgetItem* item = itemAt(point);
    // Opening or closing an ancestor of a dragged item would hide what is dragged.
    if (item == nullptr || item->childCount() == 0 || item == m_lastToggled ||
        IsAncestorOfSelected(item))
        return;
    // One toggle per visit: the timer stops, and m_lastToggled keeps the item from flipping back
    // while the pointer stays on it.
    m_dragTimer.stop();
    m_dragImageShown = false;
    EraseMarker();
    m_marker = {};
    Expand(item, item->isExpanded() ? kCollapse : kExpand);
    viewport()->update();
    // Opening or closing shifts the rows, so the position under the resting pointer is worked out
    // again.
    DragOver(point);
    m_dragImageShown = true;
    m_lastToggled = item;
}

void CVeskElementsTreeCtrl::timerEvent(QTimerEvent* event)
{
    CTreeCtrlEx::timerEvent(event);
    // The view's other timers arrive here too, so the id is compared first.
    if (event->timerId() == m_dragTimer.timerId())
        OnDragTimer();
}

void CVeskElementsTreeCtrl::EndDrag(QPoint point, Qt::KeyboardModifiers modifiers)
{
    // The drag state is cleared before Drop sends its notice, so whoever changes the tree in
    // answer finds no drag in progress.
    m_dragTimer.stop();
    m_dragImageShown = false;
    EraseMarker();
    m_dragging = false;
    m_dragImage = QPixmap();
    viewport()->update();
    QTreeWidgetItem* item = itemAt(point);
    if (item == nullptr)
        return;
    const int mode = (modifiers & Qt::ControlModifier) ? kDropCopy : kDropMove;
    // Worked out from the release point, since m_marker holds the position of an earlier move.
    const TreeDropPosition position = GetDropPosition(point, item);
    Drop(position.kind, mode, position.target);
}

void CVeskElementsTreeCtrl::Drop(int kind, int mode, QTreeWidgetItem* target)
{
    std::vector<QTreeWidgetItem*> selected;
    GetSelectedItems(&selected);
    // One refused item refuses the whole drop, so no notice goes out for part of a selection.
    for (QTreeWidgetItem* item : selected) {
        if (!IsTreeDropAllowed(item, kind, mode, target))
            return;
    }
    // Sent with the tree still attached to its selection: the page moves or copies the items
    // while it is told, and the tree must see the moved items selected.
    TreeDropRecord record(kind, mode, static_cast<int>(GetItemData(target)));
    Notify(&record);
}

void CVeskElementsTreeCtrl::paintEvent(QPaintEvent* event)
{
    CTreeCtrlEx::paintEvent(event);
    if (m_shownMark.target == nullptr && !(m_dragging && m_dragImageShown))
        return;
    // A scrolling view is painted through its viewport, where the base class has already drawn the
    // items; the picture and the mark go on top.
    QPainter painter(viewport());
    if (m_dragging && m_dragImageShown && !m_dragImage.isNull())
        painter.drawPixmap(m_dragImagePoint, m_dragImage);
    // Over the picture, which would otherwise hide the mark right under the pointer.
    if (m_shownMark.target != nullptr) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(m_markLine);
        painter.drawPoint(m_markLine.p1() - QPoint(0, 1));
    }
}
