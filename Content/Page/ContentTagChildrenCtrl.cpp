/*
 * Shows the active children as rows and turns an edited row into a ChildValueRecord for the
 * observers. Refill takes the child keys, and the static callbacks get the pane back from their
 * context pointer and look up the child through its key on each call, so no element is held
 * between calls. Update reacts to two senders, the page and the bound child set, and m_storing
 * keeps an edit from being committed again while StoreRow is still sending it.
 */
#include "Content/Page/ContentTagChildrenCtrl.h"

#include <QHeaderView>
#include <QScopedValueRollback>

#include "App/Pages/VeskViewPage.h"
#include "Components/Properties/PropertiesCtrl.h"
#include "Components/Controls/TitleCtrl.h"
#include "Shared/Selection/VeskActiveChildren.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"

namespace {

void NoButton(int /*row*/, QWidget* /*list*/, void* /*context*/) {}

}  // namespace

CContentTagChildrenCtrl::CContentTagChildrenCtrl() = default;

CContentTagChildrenCtrl::~CContentTagChildrenCtrl() = default;

bool CContentTagChildrenCtrl::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_list = new CPropertiesCtrl(this, &RowName, &RowValue, &StoreRow, &NoButton, &NoButton,
                                 &DoubleClickRow, this);
    m_list->setProperty("controlId", kListId);
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->EnableBrowseButton(false);
    m_list->EnableWizardButton(false);
    m_list->Initialize();
    // Room for "<tag> id" names.
    m_list->header()->resizeSection(0, kNameColumnWidth);
    m_title = new CTitleCtrl(QStringLiteral("Element Children"));
    if (!m_title->Create(this, QRect(0, 0, 10, 18)))
        return false;
    setGeometry(rect);
    show();
    return true;
}

// Needed before the first Refill, which raises an internal failure while no child set is bound.
void CContentTagChildrenCtrl::Bind(CVeskActiveChildren* activeChildren,
                                   const CSharedPointer<CVeskSelection>& treeSelection)
{
    VESK_CHECK_ARGS(activeChildren != nullptr && treeSelection.Get() != nullptr);
    m_activeChildren = activeChildren;
    m_treeSelection = treeSelection;
    activeChildren->Attach(static_cast<CObserver*>(this));
}

void CContentTagChildrenCtrl::Refill()
{
    VESK_CHECK_INTERNAL(m_activeChildren != nullptr && m_list != nullptr);
    // The keys are replaced before the row count, because ChildAt accepts a row only when it lies
    // within both.
    m_keys.clear();
    m_activeChildren->GetChildKeys(&m_keys);
    m_list->SetPropertyCount(static_cast<int>(m_keys.size()));
}

void CContentTagChildrenCtrl::Update(NotificationRecord* record)
{
    if (m_list == nullptr)
        return;
    // The page asks before every command, save and undo: a typed value becomes a step first.
    if (dynamic_cast<CVeskViewPage*>(record->sender) != nullptr) {
        // While StoreRow is notifying, the page may ask for a commit for the very command that
        // edit causes; the flag skips that nested request.
        if (record->code == CVeskViewPage::kCommitPaneEdits && !m_storing)
            m_list->CommitEdit();
        return;
    }
    // Codes have a meaning only together with their sender, so the sender is compared before the
    // code is read.
    if (m_activeChildren == nullptr || record->sender != m_activeChildren)
        return;
    // The "changing" code commits while m_keys still holds the old keys, so the row being edited
    // still leads to its own child; "changed" then loads the new keys.
    if (record->code == kActivePropertiesChanged)
        Refill();
    else if (record->code == kActivePropertiesChanging && !m_storing)
        m_list->CommitEdit();
    else if (record->code == kActivePropertyValueChanged)
        m_list->viewport()->update();  // a child's text changed: its row shows it
}

CVeskElementPtr CContentTagChildrenCtrl::ChildAt(int row) const
{
    VESK_CHECK_ARGS(m_list != nullptr && row >= 0 && row < m_list->GetPropertyCount() &&
                    row < static_cast<int>(m_keys.size()));
    VESK_CHECK_INTERNAL(m_activeChildren != nullptr);
    CVeskElementPtr child = m_activeChildren->GetChildElement(m_keys[static_cast<std::size_t>(row)]);
    VESK_CHECK_INTERNAL(child.Get() != nullptr);
    return child;
}

std::string CContentTagChildrenCtrl::RowName(int row, void* context)
{
    const CVeskElementPtr child = static_cast<CContentTagChildrenCtrl*>(context)->ChildAt(row);
    // A child with tag "item" and id "a1" gives "<item> a1".
    return "<" + child->GetTagName() + "> " + child->GetProperty("id");
}

std::string CContentTagChildrenCtrl::RowValue(int row, void* context)
{
    return static_cast<CContentTagChildrenCtrl*>(context)->ChildAt(row)->GetProperty(
        kTextPropertyName);
}

void CContentTagChildrenCtrl::StoreRow(int row, const std::string& value, void* context)
{
    auto* self = static_cast<CContentTagChildrenCtrl*>(context);
    // The command this text becomes may end the edit being stored; it is stored once.
    if (self->m_storing)
        return;
    ChildValueRecord record;
    // Child and key are both read before Notify, since a Refill during the notification would
    // replace m_keys and the row could then stand for another child.
    record.child = self->ChildAt(row);
    record.value = value;
    record.key = self->m_keys[static_cast<std::size_t>(row)];
    // The rollback restores the flag even when an observer throws; otherwise later edits would be
    // dropped.
    const QScopedValueRollback<bool> storing(self->m_storing, true);
    self->Notify(&record);
}

void CContentTagChildrenCtrl::DoubleClickRow(int row, void* context)
{
    auto* self = static_cast<CContentTagChildrenCtrl*>(context);
    // A double click that fits no row is ignored here, whereas ChildAt would raise an exception
    // for it.
    if (self->m_list == nullptr || row < 0 || row >= self->m_list->GetPropertyCount() ||
        row >= static_cast<int>(self->m_keys.size()) || self->m_activeChildren == nullptr ||
        self->m_treeSelection.Get() == nullptr)
        return;
    const CVeskElementPtr child =
        self->m_activeChildren->GetChildElement(self->m_keys[static_cast<std::size_t>(row)]);
    if (child.Get() != nullptr)
        self->m_treeSelection->Select(child, true, true);
}

void CContentTagChildrenCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt can deliver a resize before Create has made both controls.
    if (m_list == nullptr || m_title == nullptr)
        return;
    const QRect client = rect();
    // The title takes the top 18 pixels and the list the rest, less a 5 pixel margin: a 200 by 100
    // pane gives a list of 190 by 77 at (5, 18).
    m_list->setGeometry(client.adjusted(5, 18, -5, -5));
    m_title->setGeometry(client.left(), client.top(), client.width(), 18);
}
