#include "Content/Page/ContentPropertyCtrl.h"

#include <QScopedValueRollback>

#include <QHeaderView>
#include <algorithm>

#include "App/Pages/VeskViewPage.h"
#include "Shared/Selection/VeskActiveProperties.h"
#include "Shared/Base/VeskException.h"

namespace {

void NoButton(int /*row*/, QWidget* /*list*/, void* /*context*/) {}
void NoDoubleClick(int /*row*/, void* /*context*/) {}

}  // namespace

CContentPropertyCtrl::CContentPropertyCtrl(QWidget* parent)
    : CPropertiesCtrl(this, &RowName, &RowValue, &StoreRow, &NoButton, &NoButton, &NoDoubleClick,
                      parent)
{
}

CContentPropertyCtrl::~CContentPropertyCtrl() = default;

bool CContentPropertyCtrl::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    EnableBrowseButton(false);
    EnableWizardButton(false);
    Initialize();
    // Room for "element-name" and most attribute names.
    header()->resizeSection(0, kNameColumnWidth);
    setEnabled(false);
    setGeometry(rect);
    show();
    return true;
}

void CContentPropertyCtrl::SetActiveProperties(CVeskActiveProperties* activeProperties)
{
    VESK_CHECK_ARGS(activeProperties != nullptr);
    m_activeProperties = activeProperties;
    activeProperties->Attach(this);
}

void CContentPropertyCtrl::Refill()
{
    VESK_CHECK_INTERNAL(m_activeProperties != nullptr);
    m_names.clear();
    m_activeProperties->GetPropertyNames(&m_names, false);
    // Byte order: upper-case initials come before lower-case ones.
    std::sort(m_names.begin(), m_names.end());
    SetPropertyCount(static_cast<int>(m_names.size()));
    FitNameColumn();
    setEnabled(!m_names.empty());
}

void CContentPropertyCtrl::Update(NotificationRecord* record)
{
    if (record->sender == m_activeProperties && m_activeProperties != nullptr) {
        if (record->code == kActivePropertiesChanging && !m_storing)
            CommitEdit();
        else if (record->code == kActivePropertiesChanged ||
                 record->code == kActivePropertyValueChanged)
            Refill();
        return;
    }
    if (dynamic_cast<CVeskViewPage*>(record->sender) != nullptr &&
        record->code == CVeskViewPage::kCommitPaneEdits && !m_storing)
        CommitEdit();
}

const std::string& CContentPropertyCtrl::NameAt(int row) const
{
    VESK_CHECK_INTERNAL(row >= 0 && row < static_cast<int>(m_names.size()));
    return m_names[static_cast<std::size_t>(row)];
}

std::string CContentPropertyCtrl::RowName(int row, void* context)
{
    return static_cast<CContentPropertyCtrl*>(context)->NameAt(row);
}

std::string CContentPropertyCtrl::RowValue(int row, void* context)
{
    auto* self = static_cast<CContentPropertyCtrl*>(context);
    VESK_CHECK_INTERNAL(self->m_activeProperties != nullptr);
    return self->m_activeProperties->GetProperty(self->NameAt(row));
}

void CContentPropertyCtrl::StoreRow(int row, const std::string& value, void* context)
{
    auto* self = static_cast<CContentPropertyCtrl*>(context);
    // The page commits pending edits before it runs the command this value becomes; the edit
    // being stored must not be stored a second time from inside that.
    if (self->m_storing)
        return;
    AttributeValueRecord record;
    record.name = self->NameAt(row);
    record.value = value;
    const QScopedValueRollback<bool> storing(self->m_storing, true);
    self->Notify(&record);
}
