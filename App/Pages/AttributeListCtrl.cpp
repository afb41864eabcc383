/*
 * Shows a property set as rows and turns row edits into notifications. The base control pulls
 * names and values through static callbacks that get this object as their context, and hands an
 * edited value to StoreRow, from where it passes through the derived class's SendValue to the
 * observers. In the other direction, Update commits an open edit before the set changes and
 * refills the rows afterwards. The m_storing flag joins the two paths: while a value is on its way
 * out, requests to commit are ignored.
 */
#include "App/Pages/AttributeListCtrl.h"

#include <QHeaderView>
#include <QScopedValueRollback>

#include "App/Pages/VeskViewPage.h"
#include "Shared/Selection/VeskActiveProperties.h"
#include "Shared/Base/VeskException.h"

// The context handed to the base must be a CAttributeListCtrl pointer, because the callbacks cast
// the void pointer straight back to that type. With several base classes, a pointer to another
// base could hold a different address.
CAttributeListCtrl::CAttributeListCtrl(ButtonCallback browse, ButtonCallback wizard,
                                       DoubleClickCallback doubleClick, QWidget* parent)
    : CPropertiesCtrl(this, &RowName, &RowValue, &StoreRow, browse, wizard, doubleClick, parent)
{
}

CAttributeListCtrl::~CAttributeListCtrl() = default;

void CAttributeListCtrl::Place(QWidget* parent, const QRect& rect, int id, int nameWidth)
{
    setParent(parent);
    setProperty("controlId", id);
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    Initialize();
    header()->resizeSection(0, nameWidth);
    setEnabled(false);
    setGeometry(rect);
    show();
}

void CAttributeListCtrl::SetActiveProperties(CVeskActiveProperties* activeProperties)
{
    VESK_CHECK_ARGS(activeProperties != nullptr);
    m_activeProperties = activeProperties;
    activeProperties->Attach(this);
}

CVeskActiveProperties* CAttributeListCtrl::RequireActiveProperties() const
{
    VESK_CHECK_INTERNAL(m_activeProperties != nullptr);
    return m_activeProperties;
}

void CAttributeListCtrl::Update(NotificationRecord* record)
{
    // The null test keeps a record without a sender from matching a list that has no set yet.
    if (record->sender == m_activeProperties && m_activeProperties != nullptr) {
        // The edit must be committed while the set still stands for the old elements. During a
        // store this notice comes from the value's own command, so committing again would send the
        // same edit twice.
        if (record->code == kActivePropertiesChanging && !m_storing)
            CommitEdit();
        else if (record->code == kActivePropertiesChanged ||
                 record->code == kActivePropertyValueChanged)
            Refill();
        return;
    }
    // The sender's type is tested along with the code, so an equal code from another kind of
    // subject is not taken for a commit request.
    if (dynamic_cast<CVeskViewPage*>(record->sender) != nullptr &&
        record->code == CVeskViewPage::kCommitPaneEdits && !m_storing)
        CommitEdit();
}

const std::string& CAttributeListCtrl::NameAt(int row) const
{
    const std::vector<std::string>& names = GetRowNames();
    VESK_CHECK_INTERNAL(row >= 0 && row < static_cast<int>(names.size()));
    return names[static_cast<std::size_t>(row)];
}

std::string CAttributeListCtrl::RowName(int row, void* context)
{
    VESK_CHECK_INTERNAL(context != nullptr);
    return static_cast<CAttributeListCtrl*>(context)->NameAt(row);
}

std::string CAttributeListCtrl::RowValue(int row, void* context)
{
    VESK_CHECK_INTERNAL(context != nullptr);
    auto* self = static_cast<CAttributeListCtrl*>(context);
    // The value is looked up by the row's name at each call and not kept here, so the set stays
    // the one source of values.
    return self->RequireActiveProperties()->GetProperty(self->NameAt(row));
}

void CAttributeListCtrl::StoreRow(int row, const std::string& value, void* context)
{
    VESK_CHECK_INTERNAL(context != nullptr);
    auto* self = static_cast<CAttributeListCtrl*>(context);
    // The page commits pending edits before it runs the command this value becomes; the edit
    // being stored must not be stored a second time from inside that.
    if (self->m_storing)
        return;
    self->SendValue(self->NameAt(row), value);
}

void CAttributeListCtrl::NotifyStoring(NotificationRecord* record)
{
    // The rollback restores the former value, not plain false, so a nested call leaves the flag
    // set for the outer one. It also does so when an observer throws.
    const QScopedValueRollback<bool> storing(m_storing, true);
    Notify(record);
}
