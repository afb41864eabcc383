// CCodeTextBufferSearchSource: a buffer's rows as the text search reads them.
#pragma once

#include "Components/EditorCore/CodeTextSearchSource.h"

class CCodeTextBuffer;

class CCodeTextBufferSearchSource : public CCodeTextSearchSource {
public:
    // `endOffset` is the text offset of the text's end, as the caller keeps it across
    // changes: a whole-text search asks for it every time, and the buffer would count it over
    // every row after a change.
    CCodeTextBufferSearchSource(const CCodeTextBuffer& buffer, int endOffset);

    int GetRowCount() const override;
    std::u32string_view GetRowText(int row) const override;
    bool IsLogicalLineStart(int row) const override;
    std::u32string GetLogicalLineText(STextPos from) const override;
    int PositionToOffset(STextPos position) const override;
    STextPos OffsetToPosition(int offset) const override;

private:
    const CCodeTextBuffer& m_buffer;
    int m_endOffset;
};
