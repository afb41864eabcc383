/*
 * Shows the layout's pages as rows sorted by their "id" text and keeps them in step with the
 * document and the shared selection. Init attaches the list to the document, the selection and the
 * pages; their notifications come in through Update, which inserts, deletes or reselects rows. Row
 * changes made by the user go the other way, from OnRowsSelectionChanged to the list's observers.
 * The counters m_applying and m_removing silence that outgoing path while the code itself changes
 * rows, so a change is not echoed back to where it came from.
 */
#include "Layout/Panes/LayoutPagesListCtrl.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionRecords.h"

namespace {

// Rows are sorted by their text regardless of case; texts equal but for case keep a fixed
// order.
bool SortsBefore(const QString& left, const QString& right)
{
    const int folded = QString::compare(left, right, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(left, right, Qt::CaseSensitive) < 0;
}

// Reads back the element id that InsertRow stored with the row. FindRow searches for the same
// quintptr form, so the three casts must stay alike.
int ItemId(const QTreeWidgetItem* item)
{
    return static_cast<int>(item->data(0, Qt::UserRole).value<quintptr>());
}

} // namespace

CLayoutPagesListCtrl::CLayoutPagesListCtrl(QWidget* parent) : CListCtrlEx(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setFrameShape(QFrame::StyledPanel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // InsertRow finds the sorted place itself, and Qt's own sorting would move rows behind its
    // back.
    setSortingEnabled(false);
    setUniformRowHeights(true);
    // The column keeps the width FitColumn gives it, so a long page name brings up the horizontal
    // scroll bar.
    header()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CLayoutPagesListCtrl::OnRowsSelectionChanged);
}

CLayoutPagesListCtrl::~CLayoutPagesListCtrl()
{
    // Before the rows go, so that their removal reaches nobody.
    DetachFromAllSubjects();
    DetachAll();
}

bool CLayoutPagesListCtrl::Create(const QRect& rect, QWidget* parent, int id)
{
    if (parent == nullptr)
        return false;
    setParent(parent);
    setObjectName(QStringLiteral("pages%1").arg(id));
    setGeometry(rect);
    show();
    return true;
}

void CLayoutPagesListCtrl::Init(const CVeskElementPtr& layoutDocument,
                                const CSharedPointer<CVeskSelection>& selection)
{
    VESK_CHECK_ARGS(layoutDocument.Get() != nullptr && selection.Get() != nullptr);
    m_document = layoutDocument;
    // Set before the rows are made, because InsertRow asks the selection whether a new row starts
    // out selected.
    m_selection = selection;
    m_document->Attach(this);
    m_selection->Attach(this);
    m_selection->SetSource(m_document, this);
    std::vector<CVeskElementPtr> pages;
    m_document->GetChildren(&pages);
    for (const CVeskElementPtr& page : pages) {
        if (GetLayoutElementKind(page) != LayoutElementKind::Page)
            continue;
        InsertRow(page);
        // Attaching to the page itself brings its property changes to Update, where a new "id"
        // moves the row.
        page->Attach(this);
    }
}

void CLayoutPagesListCtrl::GetPageIdsInOrder(std::vector<int>* ids) const
{
    VESK_CHECK_ARGS(ids != nullptr);
    ids->clear();
    ids->reserve(topLevelItemCount());
    // The order is that of the rows, sorted by page name, and not the order of the pages in the
    // layout.
    for (int row = 0; row < topLevelItemCount(); ++row)
        ids->push_back(ItemId(topLevelItem(row)));
}

int CLayoutPagesListCtrl::FindRow(int elementId) const
{
    return FindItemData(static_cast<quintptr>(elementId));
}

void CLayoutPagesListCtrl::Update(NotificationRecord* record)
{
    if (record == nullptr)
        return;
    if (record->sender == m_document.Get()) {
        OnDocumentNotify(record);
        return;
    }
    if (m_selection.Get() != nullptr && record->sender == m_selection.Get()) {
        if (record->code == kSelectionChanged)
            ApplySelection();
        return;
    }
    // A page: its "id" decides the row's text and place.
    auto* changed = dynamic_cast<ElementPropertyRecord*>(record);
    if (record->code != kElementPropertyChanged || changed == nullptr)
        return;
    VESK_CHECK_INTERNAL(dynamic_cast<CVeskElement*>(record->sender) != nullptr);
    if (changed->propertyName != "id" || changed->element == nullptr)
        return;
    // GetId is the number that identifies the element, while the "id" property is the page's name,
    // so the row is still found after a rename. Deleting and inserting it again puts it in its new
    // sorted place, and InsertRow restores its highlight from the selection.
    const CVeskElementPtr page(changed->element);
    DeleteRow(page->GetId());
    InsertRow(page);
}

void CLayoutPagesListCtrl::OnDocumentNotify(NotificationRecord* record)
{
    switch (record->code) {
    case kElementInserted: {
        auto* inserted = dynamic_cast<ElementTreeRecord*>(record);
        if (inserted == nullptr || inserted->element.Get() == nullptr ||
            GetLayoutElementKind(inserted->element) != LayoutElementKind::Page)
            return;
        // The document reports its own children only; the sort decides the place.
        InsertRow(inserted->element);
        inserted->element->Attach(this);
        return;
    }
    case kElementRemoving: {
        auto* removing = dynamic_cast<ElementTreeRecord*>(record);
        // The document reports every element of a removed subtree; only pages have rows.
        if (removing == nullptr || removing->element.Get() == nullptr ||
            GetLayoutElementKind(removing->element) != LayoutElementKind::Page)
            return;
        // DeleteRow raises an internal failure for a missing row, so a page that has none is left
        // out here.
        if (FindRow(removing->element->GetId()) < 0)
            return;
        DeleteRow(removing->element->GetId());
        removing->element->Detach(this);
        return;
    }
    case kDocumentUpdateBegin:
    case kDocumentUpdateEnd: {
        auto* update = dynamic_cast<DocumentUpdateRecord*>(record);
        // Only the outermost update bracket, at depth 0, counts; nested ones neither stop nor
        // resume painting.
        if (update == nullptr || update->depth != 0)
            return;
        if (record->code == kDocumentUpdateBegin) {
            m_inBracket = true;
            setUpdatesEnabled(false);
            return;
        }
        // Cleared before FitColumn, which would otherwise just mark the fit as pending again.
        m_inBracket = false;
        if (m_fitPending)
            FitColumn();
        setUpdatesEnabled(true);
        viewport()->update();
        return;
    }
    default:
        return;
    }
}

void CLayoutPagesListCtrl::InsertRow(const CVeskElementPtr& page)
{
    VESK_CHECK_ARGS(page.Get() != nullptr);
    const QString text = QString::fromStdString(page->GetProperty("id"));
    // The first row that sorts after the new one.
    int low = 0;
    int high = topLevelItemCount();
    // Binary search. With rows "about", "index", "page" and a new "Index", the middle row 1 sorts
    // after it (equal but for case, and a capital sorts first), so high becomes 1; row 0 does not,
    // so low becomes 1 and the row goes in at 1. A text equal to an existing one lands after it.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (SortsBefore(text, topLevelItem(middle)->text(0)))
            high = middle;
        else
            low = middle + 1;
    }
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<quintptr>(page->GetId())));
    // Highlighting the new row only mirrors what the selection already holds, so it must not be
    // reported as a user's choice. A counter rather than a flag lets such sections nest.
    ++m_applying;
    insertTopLevelItem(low, item);
    if (m_selection.Get() != nullptr && m_selection->Contains(page->GetId()))
        item->setSelected(true);
    --m_applying;
    FitColumn();
}

void CLayoutPagesListCtrl::DeleteRow(int elementId)
{
    const int row = FindRow(elementId);
    VESK_CHECK_INTERNAL(row >= 0);
    // Taking out a selected row makes Qt signal a deselection. Reported, it would drop the page
    // from the shared selection, and a renamed page would lose its highlight.
    ++m_removing;
    delete takeTopLevelItem(row);
    FitColumn();
    --m_removing;
}

void CLayoutPagesListCtrl::ApplySelection()
{
    // Collects the full set of rows to highlight while comparing it with what is shown. Selected
    // elements without a row here are simply passed over.
    QItemSelection rows;
    bool same = true;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        const bool selected = m_selection->Contains(ItemId(item));
        same = same && selected == item->isSelected();
        if (!selected)
            continue;
        const QModelIndex index = indexFromItem(item);
        rows.select(index, index);
    }
    // The rows already show it (the list itself asked for the change).
    if (same)
        return;
    ++m_applying;
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect |
                                       QItemSelectionModel::Rows);
    --m_applying;
}

void CLayoutPagesListCtrl::FitColumn()
{
    // Measuring the column for each row would be wasted work during a bulk change, so within a
    // bracket the fit is only noted and done once at its end.
    if (m_inBracket) {
        m_fitPending = true;
        return;
    }
    m_fitPending = false;
    resizeColumnToContents(0);
}

void CLayoutPagesListCtrl::OnRowsSelectionChanged(const QItemSelection& selected,
                                                  const QItemSelection& deselected)
{
    if (m_applying > 0 || m_removing > 0)
        return;
    // Ids are gathered before the first Notify, so an observer that changes the rows cannot
    // invalidate the indexes still to be read. Deselected rows come first: a click on B while A is
    // selected sends batch begin, A unselected, B selected, batch end. A single toggled row goes
    // out without the batch records.
    std::vector<ElementIdRecord> records;
    for (const QModelIndex& index : deselected.indexes()) {
        if (index.column() == 0 && index.isValid())
            records.emplace_back(kSourceItemUnselected, ItemId(itemFromIndex(index)));
    }
    for (const QModelIndex& index : selected.indexes()) {
        if (index.column() == 0 && index.isValid())
            records.emplace_back(kSourceItemSelected, ItemId(itemFromIndex(index)));
    }
    if (records.empty())
        return;
    // Several rows at once change the selection in one step.
    const bool batch = records.size() > 1;
    if (batch) {
        ElementIdRecord begin(kSourceBatchBegin, -1);
        Notify(&begin);
    }
    for (ElementIdRecord& record : records)
        Notify(&record);
    if (batch) {
        ElementIdRecord end(kSourceBatchEnd, -1);
        Notify(&end);
    }
}

void CLayoutPagesListCtrl::focusInEvent(QFocusEvent* event)
{
    CListCtrlEx::focusInEvent(event);
    // The focus records concern the list as a whole, so they carry -1 in place of an element id.
    ElementIdRecord record(kSourceFocusGained, -1);
    Notify(&record);
}

void CLayoutPagesListCtrl::focusOutEvent(QFocusEvent* event)
{
    CListCtrlEx::focusOutEvent(event);
    ElementIdRecord record(kSourceFocusLost, -1);
    Notify(&record);
}

void CLayoutPagesListCtrl::mousePressEvent(QMouseEvent* event)
{
    // Focus is asked for ahead of the base class, whose handling of the press changes the selected
    // rows and so sends the selection records.
    if (event->button() == Qt::LeftButton)
        TakeFocus();
    CListCtrlEx::mousePressEvent(event);
}

bool CLayoutPagesListCtrl::viewportEvent(QEvent* event)
{
    // Painting of the rows arrives as an event of the viewport, so it is counted here and then
    // handled as usual.
    if (event->type() == QEvent::Paint)
        ++m_paintCount;
    return CListCtrlEx::viewportEvent(event);
}

void CLayoutPagesListCtrl::TakeKeyboardFocus() { setFocus(Qt::OtherFocusReason); }
