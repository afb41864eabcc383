/*
 * Keeps two collections in step: m_resources, in the order the records were added, and the list
 * rows, sorted by id. Each row carries its record's index as item data, so every step from a row
 * to a record goes through that index and not through the row's position. Create has to succeed
 * before SetResources or the handlers run, because they use the list and the buttons. Add, edit
 * and delete change records and rows together and set m_modified, while SetResources replaces both
 * and leaves that flag alone. Selection changes drive the buttons; clicks drive the preview
 * through m_preview.
 */
#include "App/Upload/ResourcesCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "App/Services/ListEditing.h"
#include "App/Preview/PreviewBrowserCtrl.h"
#include "App/Pages/ProjectPathSeam.h"
#include "App/Upload/ResourcePropertiesDialog.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/ListCtrlEx.h"
#include "Components/Controls/TitleCtrl.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/VeskException.h"

namespace {

// Rows sort by id without regard to case, as the list control of the old system did.
class ResourceItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The tree widget calls this to place rows while sorting is on. Ids that differ only in case,
    // such as "Logo" and "logo", compare as equal, so neither goes before the other.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

// Gives the index into m_resources that AddRow stored, which usually differs from the row's
// position once the list is sorted.
quintptr ItemData(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::UserRole).value<quintptr>();
}

// The resource's source as a path: a relative one is taken from the project's folder.
std::string SourcePath(const SiteResource& resource)
{
    // With the project file in /work and a source of img/a.png, the result joins /work and
    // img/a.png. An absolute source, or any source while there is no project path, comes back as
    // stored.
    const std::string project = GetProjectPath();
    if (!resource.source.empty() && IsRelativePath(resource.source) && !project.empty())
        return JoinPath(GetFolderPart(project), resource.source);
    return resource.source;
}

}  // namespace

CResourcesCtrl::CResourcesCtrl() = default;

bool CResourcesCtrl::Create(QWidget* parent, const QRect& rect, int id, const QFont& font)
{
    setParent(parent);
    setProperty("controlId", id);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    m_list = new CListCtrlEx(this);
    m_list->setProperty("controlId", kListId);
    m_list->setColumnCount(1);
    m_list->header()->hide();
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    // Key presses arrive at the list itself but mouse events at its viewport, so eventFilter has
    // to watch both.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);

    struct ButtonSpec {
        // A reference to the member pointer, so the loop below stores each new button straight
        // into its member.
        CButtonSSL*& button;
        int id;
        int image;
        const char* tip;
    };
    const ButtonSpec buttons[] = {
        {m_addButton, kAddId, 188, "Adds a new resource"},
        {m_deleteButton, kDeleteId, 189, "Deletes one or more selected resources"},
        {m_editButton, kEditId, 190, "Edits a single selected resource"},
    };
    for (const ButtonSpec& spec : buttons) {
        spec.button = new CButtonSSL(QString(), this);
        spec.button->setProperty("controlId", spec.id);
        spec.button->setFixedSize(16, 16);
        spec.button->SetBitmapImage(spec.image, QColor(0, 255, 255));
        spec.button->SetToolTipText(QString::fromUtf8(spec.tip));
    }
    m_title = new CTitleCtrl(QStringLiteral("Resources"));
    if (!m_title->Create(this, QRect(0, 0, 10, 18)))
        return false;

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CResourcesCtrl::ApplyEnabling);
    connect(m_list, &QTreeWidget::itemClicked, this, &CResourcesCtrl::OnClicked);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CResourcesCtrl::OnEdit);
    connect(m_addButton, &QAbstractButton::clicked, this, &CResourcesCtrl::OnAdd);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &CResourcesCtrl::OnDelete);
    connect(m_editButton, &QAbstractButton::clicked, this, &CResourcesCtrl::OnEdit);
    // Sizing comes after the children exist, because resizeEvent moves all of them without
    // checking for null.
    setGeometry(rect);
    ApplyEnabling();
    // setParent hides a widget, so it has to be shown again explicitly.
    show();
    return true;
}

// Makes the row for the record at `index`. It does not touch m_resources, so the caller stores the
// record there first.
void CResourcesCtrl::AddRow(const SiteResource& resource, int index)
{
    // The id is set before the item joins the list, so sorting places the row by its real text.
    auto* item = new ResourceItem;
    item->setText(0, QString::fromStdString(resource.id));
    item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(index));
    // A resource whose file is gone says so where the user looks: the build cannot copy it.
    const std::string source = SourcePath(resource);
    if (!PathExists(source)) {
        item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
        item->setToolTip(0, QString::fromStdString(FormatString(kMissingSourceTip, source.c_str())));
    }
    m_list->addTopLevelItem(item);
}

void CResourcesCtrl::SetResources(const SiteResourceList& resources)
{
    VESK_CHECK_INTERNAL(m_list != nullptr);
    m_list->clear();
    m_resources = resources;
    // Sorting once after filling is far cheaper than sorting each row in.
    m_list->setSortingEnabled(false);
    for (int index = 0; index < m_resources.GetCount(); ++index)
        AddRow(m_resources.GetAt(index), index);
    // Switching sorting back on sorts the rows at once and lets rows added later find their own
    // place.
    m_list->setSortingEnabled(true);
    ApplyEnabling();
    // The preview showed a file of the list before: another project's list starts without it.
    if (m_preview)
        m_preview({});
}

void CResourcesCtrl::SetPreviewBrowser(CPreviewBrowserCtrl* browser)
{
    // QPointer turns null when the browser is deleted, so a later click does nothing instead of
    // reaching a dead widget.
    m_preview = [browser = QPointer<CPreviewBrowserCtrl>(browser)](const std::string& path) {
        if (browser)
            browser->ShowFile(QString::fromStdString(path));
    };
}

// Returns a record index, not a row number, and -1 when nothing or more than one row is selected.
int CResourcesCtrl::GetSelectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.size() == 1 ? static_cast<int>(ItemData(selected.front())) : -1;
}

void CResourcesCtrl::ApplyEnabling()
{
    // No selection turns both buttons off, one row turns both on, and three rows leave only Delete
    // on.
    const auto count = m_list->selectedItems().size();
    m_deleteButton->setEnabled(count >= 1);
    m_editButton->setEnabled(count == 1);
}

void CResourcesCtrl::OnAdd()
{
    SiteResource resource;
    resource.binary = 1;
    // The index -1 says that the record being edited is not in the list yet.
    CResourcePropertiesDialog dialog(&resource, m_resources, -1, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The record is added first, and the index Add returns becomes the new row's item data.
    // Cancelling returns before this, so neither the list nor the flag changes.
    AddRow(resource, m_resources.Add(resource));
    m_modified = true;
}

void CResourcesCtrl::OnEdit()
{
    // A double click or the Space key gets here without the Edit button's enabling, so the
    // selection is checked again.
    const int index = GetSelectedIndex();
    if (index < 0)
        return;
    // The dialog works on the stored record itself, not on a copy, so there is nothing to write
    // back after it is accepted.
    CResourcePropertiesDialog dialog(&m_resources.GetAt(index), m_resources, index, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The row is rebuilt rather than changed, so that AddRow checks the source again and the
    // warning icon and tip match it. The record keeps its place, so the index stays valid.
    delete m_list->selectedItems().front();
    AddRow(m_resources.GetAt(index), index);
    // A changed id may have moved the row, so it is looked up by its index.
    const int row = m_list->FindItemData(index);
    m_list->setCurrentItem(m_list->topLevelItem(row));
    m_modified = true;
}

void CResourcesCtrl::OnDelete()
{
    std::vector<int> rows;
    for (QTreeWidgetItem* item : m_list->selectedItems())
        rows.push_back(m_list->indexOfTopLevelItem(item));
    if (rows.empty())
        return;
    // No is the default button, and any answer but Yes leaves everything as it was.
    if (ShowMessageBox("Are you sure you want to delete the item?",
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    std::sort(rows.begin(), rows.end());
    std::vector<int> removed;
    // The record indexes are read before the rows are destroyed. They come in row order, that is
    // by id, and so need a sort of their own below.
    for (int row : rows)
        removed.push_back(static_cast<int>(ItemData(m_list->topLevelItem(row))));
    if (rows.size() > 1)
        m_list->setUpdatesEnabled(false);
    // Going from the last row up keeps the positions still to be removed valid.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        delete m_list->takeTopLevelItem(*row);
    // Remove the records from the last index on, then shift every row's index past each
    // removed record down by the number of removed records before it.
    std::sort(removed.begin(), removed.end());
    for (auto index = removed.rbegin(); index != removed.rend(); ++index)
        m_resources.RemoveAt(*index);
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        const auto data = static_cast<int>(ItemData(item));
        // Example: records 1 and 3 of five are removed. The row with index 4 has two removed
        // records before it and becomes 2, index 2 becomes 1, and index 0 stays. lower_bound
        // counts them, which needs `removed` sorted.
        const auto before = std::lower_bound(removed.begin(), removed.end(), data) - removed.begin();
        item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(data - before));
    }
    m_list->setUpdatesEnabled(true);
    const int focus = GetFocusAfterDelete(rows, m_list->topLevelItemCount());
    // NoUpdate moves the current item without selecting it, so another press of Delete does not
    // remove a row the user did not choose.
    if (focus >= 0)
        m_list->setCurrentItem(m_list->topLevelItem(focus), 0, QItemSelectionModel::NoUpdate);
    m_list->setFocus(Qt::OtherFocusReason);
    m_modified = true;
    ApplyEnabling();
}

void CResourcesCtrl::OnClicked()
{
    if (!m_preview)
        return;
    // With no row or several rows selected there is no single file to show, so the handler gets
    // the empty path.
    const int index = GetSelectedIndex();
    if (index < 0) {
        m_preview({});
        return;
    }
    m_preview(SourcePath(m_resources.GetAt(index)));
}

bool CResourcesCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // A click below the rows clears the selection without an item's click: the preview must
    // follow it too, once the list has handled the click.
    if (m_list != nullptr && watched == m_list->viewport() &&
        event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            m_list->itemAt(mouse->position().toPoint()) == nullptr)
            QMetaObject::invokeMethod(this, &CResourcesCtrl::OnClicked, Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Shift and Ctrl are tested, so Delete with Alt still counts as plain. Returning true
        // below keeps the list from acting on the key too.
        const bool plain = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) == 0;
        if (key->key() == Qt::Key_Delete && plain) {
            OnDelete();
            return true;
        }
        if (key->key() == Qt::Key_Space) {
            OnEdit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CResourcesCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At a width of 200 the buttons stand at 182, 161 and 140, the title is 114 wide, the list 190
    // and its column 170. The max calls keep sizes from going negative when a splitter squeezes
    // the pane.
    const int w = width();
    const int editX = w - 18;
    const int deleteX = editX - 21;
    const int addX = deleteX - 21;
    m_editButton->move(editX, 1);
    m_deleteButton->move(deleteX, 1);
    m_addButton->move(addX, 1);
    m_title->setGeometry(0, 0, std::max(addX - 26, 0), 18);
    m_list->setGeometry(5, 18, std::max(w - 10, 0), std::max(height() - 18 - 5, 0));
    m_list->setColumnWidth(0, std::max(m_list->width() - 20, 0));
}
