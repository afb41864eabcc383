// What a text search needs to read of an editor's text: its rows and the conversions between
// positions and text offsets. The buffer's view implements it over the buffer; tests over a
// small fake.
#pragma once

#include <string>
#include <string_view>

#include "Components/EditorCore/CodeTextPos.h"

class CCodeTextSearchSource {
public:
    virtual ~CCodeTextSearchSource() = default;

    // At least 1 while a text is there; 0 for no text (nothing is found then).
    virtual int GetRowCount() const = 0;
    virtual std::u32string_view GetRowText(int row) const = 0;
    // False for a continuation row made by soft wrap.
    virtual bool IsLogicalLineStart(int row) const = 0;
    // From the position to the end of its logical line, continuation rows joined.
    virtual std::u32string GetLogicalLineText(STextPos from) const = 0;
    // -1 for a position outside the text.
    virtual int PositionToOffset(STextPos position) const = 0;
    // (-1, -1) for an offset past the end.
    virtual STextPos OffsetToPosition(int offset) const = 0;
};
