/*
 * Lets the text search read the live buffer by handing its calls on to it. The end of the text is
 * the one answer taken from this object's own state, so an instance holds good only while the
 * caller's number still matches the buffer.
 */
#include "Components/EditorCore/CodeTextBufferSearchSource.h"

#include <cassert>

#include "Components/EditorCore/CodeTextBuffer.h"

CCodeTextBufferSearchSource::CCodeTextBufferSearchSource(const CCodeTextBuffer& buffer,
                                                         int endOffset)
    : m_buffer(buffer), m_endOffset(endOffset)
{
}

int CCodeTextBufferSearchSource::GetRowCount() const
{
    return m_buffer.GetRowCount();
}

std::u32string_view CCodeTextBufferSearchSource::GetRowText(int row) const
{
    return m_buffer.GetRowChars(row);
}

bool CCodeTextBufferSearchSource::IsLogicalLineStart(int row) const
{
    return m_buffer.IsLogicalLineStart(row);
}

std::u32string CCodeTextBufferSearchSource::GetLogicalLineText(STextPos from) const
{
    std::u32string text;
    m_buffer.GetLogicalLineText(&text, from.ch, from.row);
    return text;
}

int CCodeTextBufferSearchSource::PositionToOffset(STextPos position) const
{
    const int last = m_buffer.GetRowCount() - 1;
    // Only the form (last row, its length) takes the stored number; row count with column 0, which
    // the buffer also reads as the end, goes to the buffer.
    if (position.row == last && position.ch == m_buffer.GetRowLength(last)) {
        assert(m_endOffset == m_buffer.PointToOffset({position.ch, position.row}) &&
               "the caller's end offset follows every change");
        return m_endOffset;
    }
    return m_buffer.PointToOffset({position.ch, position.row});
}

STextPos CCodeTextBufferSearchSource::OffsetToPosition(int offset) const
{
    const STextPos position = m_buffer.OffsetToPoint(offset);
    return {position.ch, position.row};
}
