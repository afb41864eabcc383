/*
 * Carries the XML source of one element into a text buffer and back out again. ShowElementSource
 * fills a buffer owned by the control with the indented source of a copy of the element, and
 * ApplySource hands the edited text to the observers in a record on which they write their
 * verdict. The base view is merely attached to the buffer, so a replacement or teardown detaches
 * it first. The element itself is neither parsed into nor changed here.
 */
#include "Components/Editor/XmlEditorCtrl.h"

#include <algorithm>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlParseException.h"

CXmlEditorCtrl::CXmlEditorCtrl(QWidget* parent) : CCodeEditView(parent)
{
    SetParseMode(kParseModeXml);
}

CXmlEditorCtrl::~CXmlEditorCtrl()
{
    // The members die before the base class does, so the view has to let go of the buffer while it
    // still exists.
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
    // LoadFromText clears the read-only flag, so the view's setting is put back after it.
    m_ownBuffer->SetReadOnly(IsViewReadOnly());
    UpdateActions();
}

void CXmlEditorCtrl::ShowElementSource()
{
    if (!m_element.Get())
        return;
    std::string text;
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

void XmlSourceRecord::SetErrorPlace(const std::exception& error)
{
    const auto* parse = dynamic_cast<const CXmlParseException*>(&error);
    errorLine = parse != nullptr ? parse->GetLine() : 0;
    errorColumn = parse != nullptr ? parse->GetColumn() : 0;
}

bool CXmlEditorCtrl::ApplySource(std::string* errorText)
{
    XmlSourceRecord record;
    record.source = GetText();
    record.element = m_element;
    // The answer is read straight from the record after this call, so an observer has to fill it
    // in before returning.
    Notify(&record);
    if (errorText)
        *errorText = record.errorText;
    if (record.failed && record.errorLine > 0)
        MoveCaretToLine(record.errorLine, record.errorColumn);
    return !record.failed;
}

void CXmlEditorCtrl::MoveCaretToLine(int line, int column)
{
    const CCodeTextBuffer* buffer = GetBuffer();
    if (buffer == nullptr || buffer->GetRowCount() == 0 || line < 1)
        return;
    // The row that starts the logical line; a line past the text is the text's end.
    int row = 0;
    for (int lines = 1; lines < line; ++lines) {
        do
            ++row;
        while (row < buffer->GetRowCount() && !buffer->IsLogicalLineStart(row));
        if (row >= buffer->GetRowCount()) {
            const int last = buffer->GetRowCount() - 1;
            PlaceCursor({buffer->GetRowLength(last), last});
            return;
        }
    }
    int lastRow = row;
    while (lastRow + 1 < buffer->GetRowCount() && !buffer->IsLogicalLineStart(lastRow + 1))
        ++lastRow;
    // The column counts over all wrapped rows of the line. With rows of 80 and 40 characters,
    // column 100 is 99 units behind the line's start and lands on the second row at character 19.
    const int lineStart = buffer->PointToOffset({0, row});
    const int lineEnd = buffer->PointToOffset({buffer->GetRowLength(lastRow), lastRow});
    const int offset = std::min(lineStart + std::max(column, 1) - 1, lineEnd);
    PlaceCursor(buffer->OffsetToPoint(offset));
}
