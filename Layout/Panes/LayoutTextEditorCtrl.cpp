/*
 * Shows one text property of the active set and sends a changed text out as a record. Update
 * drives it: a set that has changed is loaded through SetActiveProperties and Refresh, and a set
 * about to change gets the pending text committed and is then dropped. Refresh turns m_editing on
 * when the set has the property, and the automatic commits run only then. m_committing is shared
 * by Commit and OnBrowse and keeps Commit from starting again while a record is being delivered.
 */
#include "Layout/Panes/LayoutTextEditorCtrl.h"

#include <QScopedValueRollback>

#include "App/Pages/VeskUiUtils.h"
#include "App/Pages/VeskViewPage.h"
#include "Components/EditorCore/CodeTextBuffer.h"
#include "Layout/Panes/LayoutPageRecords.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/LayoutActiveProperties.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

CLayoutTextEditorCtrl::CLayoutTextEditorCtrl(QWidget* parent) : CTextEditorCtrl(parent) {}

CLayoutTextEditorCtrl::~CLayoutTextEditorCtrl() = default;

bool CLayoutTextEditorCtrl::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    setFocusPolicy(Qt::StrongFocus);
    SetText({});
    ShowSelectionMargin(false);
    setEnabled(false);
    m_editing = false;
    setGeometry(rect);
    show();
    return true;
}

void CLayoutTextEditorCtrl::ObserveProperties(CVeskActiveProperties* activeProperties)
{
    if (activeProperties != nullptr)
        activeProperties->Attach(this);
}

void CLayoutTextEditorCtrl::SetActiveProperties(CVeskActiveProperties* activeProperties)
{
    VESK_CHECK_INTERNAL(activeProperties != nullptr);
    m_activeProperties = activeProperties;
    Refresh();
}

std::string CLayoutTextEditorCtrl::GetEditorText() const
{
    // The document keeps bare line feeds, whatever line end the editor's buffer took on.
    std::string text;
    // Without a buffer the text stays empty.
    if (GetBuffer() != nullptr)
        GetBuffer()->GetAllText(&text, CCodeTextBuffer::kLineEndLf);
    return text;
}

void CLayoutTextEditorCtrl::Refresh()
{
    VESK_CHECK_INTERNAL(m_activeProperties != nullptr);
    if (m_activeProperties->HasProperty(kCDataPropertyName)) {
        m_editing = true;
        const std::string text = m_activeProperties->GetProperty(kCDataPropertyName);
        // When the set reports back the value this editor has just sent, both texts agree and the
        // buffer is left alone.
        if (text != GetEditorText())
            SetText(text);
        SetWordWrap(true);
        setEnabled(true);
    } else {
        m_editing = false;
        SetText({});
        SetWordWrap(true);
        setEnabled(false);
    }
}

void CLayoutTextEditorCtrl::Commit()
{
    // The page commits pending edits before it runs the command this text becomes.
    if (m_activeProperties == nullptr || m_committing)
        return;
    const std::string text = GetEditorText();
    // The comparison uses the set's present value, not the one Refresh loaded, so a text that has
    // already been stored is not sent twice.
    if (text == m_activeProperties->GetProperty(kCDataPropertyName))
        return;
    LayoutTextRecord record;
    record.text = text;
    record.name = kCDataPropertyName;
    // Observers may run a command that asks for pending edits or takes the focus, and both lead
    // back here. The rollback restores the flag on every way out, an exception included.
    const QScopedValueRollback<bool> committing(m_committing, true);
    Notify(&record);
}

void CLayoutTextEditorCtrl::OnBrowse()
{
    // The cast also yields null when no set is held, so one test covers a missing set and a set of
    // another kind.
    auto* properties = dynamic_cast<CLayoutActiveProperties*>(m_activeProperties);
    if (!m_editing || properties == nullptr)
        return;
    std::vector<NameValuePair> pairs;
    if (EditLayoutPropertyValue(this, kCDataPropertyName, properties, &pairs)) {
        if (pairs.size() != 1)
            return;
        LayoutTextRecord record;
        record.text = pairs.front().value;
        record.name = pairs.front().name;
        // The editor still holds the old text here. A Commit during the delivery could find it
        // different from the newly stored value and send it, undoing the wizard's change.
        const QScopedValueRollback<bool> committing(m_committing, true);
        Notify(&record);
        return;
    }
    if (HasErrorText())
        ShowErrorText("%s");
}

void CLayoutTextEditorCtrl::Update(NotificationRecord* record)
{
    if (auto* properties = dynamic_cast<CVeskActiveProperties*>(record->sender)) {
        if (record->code == kActivePropertiesChanging) {
            if (m_editing && m_activeProperties == properties)
                Commit();
            // m_editing can stay true after this, but Commit returns at once on the null pointer
            // until a later record brings a set again.
            m_activeProperties = nullptr;
        } else if (record->code == kActivePropertiesChanged ||
                   record->code == kActivePropertyValueChanged) {
            SetActiveProperties(properties);
        }
        return;
    }
    if (dynamic_cast<CVeskViewPage*>(record->sender) != nullptr &&
        record->code == CVeskViewPage::kCommitPaneEdits && m_editing)
        Commit();
}

void CLayoutTextEditorCtrl::focusOutEvent(QFocusEvent* event)
{
    CTextEditorCtrl::focusOutEvent(event);
    if (m_editing)
        Commit();
}
