/*
 * Fills the attribute list from the active property set and reports edits made in it. Refill keeps
 * a sorted copy of the set's names, which GetRowNames hands to the base list, so a row number is
 * an index into that copy; SendValue passes an edit on without touching the set.
 */
#include "Content/Page/ContentPropertyCtrl.h"

#include <algorithm>

#include "Shared/Selection/VeskActiveProperties.h"

namespace {

void NoButton(int /*row*/, QWidget* /*list*/, void* /*context*/) {}
void NoDoubleClick(int /*row*/, void* /*context*/) {}

}  // namespace

CContentPropertyCtrl::CContentPropertyCtrl(QWidget* parent)
    : CAttributeListCtrl(&NoButton, &NoButton, &NoDoubleClick, parent)
{
}

CContentPropertyCtrl::~CContentPropertyCtrl() = default;

bool CContentPropertyCtrl::Create(QWidget* parent, const QRect& rect, int id)
{
    EnableBrowseButton(false);
    EnableWizardButton(false);
    // Room for "element-name" and most attribute names.
    Place(parent, rect, id, kNameColumnWidth);
    return true;
}

void CContentPropertyCtrl::Refill()
{
    m_names.clear();
    RequireActiveProperties()->GetPropertyNames(&m_names, false);
    // Byte order: upper-case initials come before lower-case ones.
    std::sort(m_names.begin(), m_names.end());
    // Set only after the sort, so that the rows are counted over names already in their final
    // order.
    SetPropertyCount(static_cast<int>(m_names.size()));
    FitNameColumn();
    setEnabled(!m_names.empty());
}

void CContentPropertyCtrl::SendValue(const std::string& name, const std::string& value)
{
    AttributeValueRecord record;
    record.name = name;
    record.value = value;
    NotifyStoring(&record);
}
