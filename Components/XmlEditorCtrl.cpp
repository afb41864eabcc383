/*
 * Shows an element's XML source in a code view and hands the edited text to observers. Each new
 * source gets a fresh buffer that the control owns and the view is merely attached to, so the view
 * is detached before a buffer is released. ApplySource applies nothing itself: it sends text and
 * element in a record and reads the observers' answer from it.
 */
#include "Components/XmlEditorCtrl.h"

#include "Components/CodeTextBuffer.h"
#include "Shared/VeskElement.h"
#include "Shared/VeskException.h"
#include "Shared/Xml.h"

CXmlEditorCtrl::CXmlEditorCtrl(QWidget* parent) : CCodeEditView(parent)
{
    SetParseMode(kParseModeXml);
}

CXmlEditorCtrl::~CXmlEditorCtrl()
{
    DetachFromBuffer();
    if (m_ownBuffer)
        m_ownBuffer->ReleaseAll();
    m_element.Reset();
    DetachAll();
}

void CXmlEditorCtrl::SetElement(const CVeskElementPtr& element)
{
    m_element = element;
}

void CXmlEditorCtrl::ReplaceBuffer(const std::string& text)
{
    DetachFromBuffer();
    if (m_ownBuffer) {
        m_ownBuffer->ReleaseAll();
        m_ownBuffer.reset();
    }
    try {
        m_ownBuffer = std::make_unique<CCodeTextBuffer>();
    } catch (const std::bad_alloc&) {
        VESK_THROW_INTERNAL_ERROR();
    }
    m_ownBuffer->LoadFromText(text, -1);
    AttachToBuffer(m_ownBuffer.get());
    // The read-only state belongs to the buffer, so the view's is carried over to each new one.
    m_ownBuffer->SetReadOnly(IsViewReadOnly());
    UpdateActions();
}

void CXmlEditorCtrl::ShowElementSource()
{
    if (!m_element.Get())
        return;
    std::string text;
    // A null copy leaves the text empty, which clears the view.
    const CXmlNode copy = m_element->CloneXmlElement(true);
    if (copy)
        text = XmlIndent(copy);
    ReplaceBuffer(text);
    viewport()->update();
}

std::string CXmlEditorCtrl::GetText() const
{
    std::string text;
    if (m_ownBuffer)
        m_ownBuffer->GetAllText(&text, -1, false);
    return text;
}

bool CXmlEditorCtrl::ApplySource(std::string* errorText)
{
    XmlSourceRecord record;
    record.source = GetText();
    record.element = m_element;
    Notify(&record);
    if (errorText)
        *errorText = record.errorText;
    return !record.failed;
}
