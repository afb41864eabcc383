/*
 * Text moves both ways between the active property set and the editor: Reload copies the set's
 * value into the editor, and CommitText sends a differing text to the observers, then reloads.
 * Update drives both, committing when the set is about to change and reloading once it has.
 * m_enabled gates every commit and m_committing keeps one commit from starting another. Create has
 * to succeed before Reload or GetEditorText runs, because both use m_editor unchecked.
 */
#include "Content/Page/ContentTagEditorCtrl.h"

#include <QScopedValueRollback>

#include "App/Pages/VeskViewPage.h"
#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Components/Controls/TitleCtrl.h"
#include "Shared/Selection/VeskActiveProperties.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

CContentTagEditorCtrl::CContentTagEditorCtrl() = default;

CContentTagEditorCtrl::~CContentTagEditorCtrl() = default;

bool CContentTagEditorCtrl::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_editor = new CTextEditorCtrl(this);
    m_editor->setProperty("controlId", kEditorId);
    m_editor->ShowSelectionMargin(false);
    m_editor->setFrameShape(QFrame::StyledPanel);
    m_editor->setFocusPolicy(Qt::StrongFocus);
    m_editor->setEnabled(false);
    // The editor holds the keyboard focus itself, so its loss does not reach this pane's
    // focusOutEvent and needs this signal.
    connect(m_editor, &CTextEditorCtrl::focusLost, this, [this] {
        if (m_enabled)
            CommitText();
    });
    m_title = new CTitleCtrl(QStringLiteral("Element Text"));
    if (!m_title->Create(this, QRect(0, 0, 10, 18)))
        return false;
    setGeometry(rect);
    show();
    return true;
}

void CContentTagEditorCtrl::Bind(CVeskActiveProperties* activeProperties, CSubject* page)
{
    VESK_CHECK_ARGS(activeProperties != nullptr && page != nullptr);
    // Nothing is loaded here: the pane stays as Create left it until the set reports a change or
    // Reload is called.
    activeProperties->Attach(this);
    m_activeProperties = activeProperties;
    page->Attach(this);
}

CVeskActiveProperties* CContentTagEditorCtrl::GetActiveProperties() const
{
    VESK_CHECK_INTERNAL(m_activeProperties != nullptr);
    return m_activeProperties;
}

std::string CContentTagEditorCtrl::GetEditorText() const
{
    // The document keeps bare line feeds, whatever line end the editor's buffer took on.
    std::string text;
    if (m_editor->GetBuffer() != nullptr)
        m_editor->GetBuffer()->GetAllText(&text, CCodeTextBuffer::kLineEndLf);
    return text;
}

void CContentTagEditorCtrl::Reload()
{
    CVeskActiveProperties* properties = GetActiveProperties();
    if (!properties->HasProperty("id")) {
        m_enabled = false;
        m_editor->SetText({});
    } else {
        std::string text;
        properties->LookupProperty(kTextPropertyName, text);
        m_enabled = true;
        // An equal text is left alone. An empty one is always set, because GetEditorText also
        // returns an empty string when there is no buffer, so equality would prove nothing.
        if (text.empty() || GetEditorText() != text)
            m_editor->SetText(text);
        m_editor->SetWordWrap(true);
    }
    // Qt takes the focus from a widget being disabled; m_enabled is already false by then, so the
    // focus handlers commit nothing.
    m_editor->setEnabled(m_enabled);
    setEnabled(m_enabled);
}

void CContentTagEditorCtrl::CommitText()
{
    // The page commits pending edits before it runs the command this text becomes.
    if (!m_enabled || m_committing)
        return;
    CVeskActiveProperties* properties = GetActiveProperties();
    const std::string text = GetEditorText();
    std::string current;
    if (!properties->LookupProperty(kTextPropertyName, current) || current == text)
        return;
    EditorPropertyRecord record;
    record.name = kTextPropertyName;
    record.value = text;
    {
        // The rollback clears the flag even if an observer throws. The record lives on this stack
        // frame, so observers must copy what they keep.
        const QScopedValueRollback<bool> committing(m_committing, true);
        Notify(&record);
    }
    // Shows what the set holds now, whether or not an observer applied the text.
    Reload();
}

void CContentTagEditorCtrl::Update(NotificationRecord* record)
{
    if (record->sender == m_activeProperties && m_activeProperties != nullptr) {
        // CommitText can end in Reload, which may set m_enabled again, so the flag is cleared
        // after it. Until the "changed" notice arrives, a lost focus then cannot commit the old
        // text to the new elements.
        if (record->code == kActivePropertiesChanging) {
            if (m_enabled) {
                CommitText();
                m_enabled = false;
            }
        } else if (record->code == kActivePropertiesChanged ||
                   record->code == kActivePropertyValueChanged) {
            Reload();
        }
        return;
    }
    if (dynamic_cast<CVeskViewPage*>(record->sender) != nullptr &&
        record->code == CVeskViewPage::kCommitPaneEdits && m_enabled)
        CommitText();
}

void CContentTagEditorCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_editor == nullptr || m_title == nullptr)
        return;
    const QRect client = rect();
    // In a 200 by 100 pane the editor gets 190 by 77 pixels at (5, 18), just under the 18 pixel
    // title.
    m_editor->setGeometry(client.adjusted(5, 18, -5, -5));
    m_title->setGeometry(client.left(), client.top(), client.width(), 18);
}

void CContentTagEditorCtrl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_enabled)
        CommitText();
}
