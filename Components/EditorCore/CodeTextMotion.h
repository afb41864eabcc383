// CCodeTextMotion: where the editor's movement keys take the cursor, computed over the rows
// of a buffer. Plain rules, so the views stay thin and the rules are tested without a window.
#pragma once

#include "Components/EditorCore/CodeTextPos.h"

class CCodeTextBuffer;

class CCodeTextMotion {
public:
    CCodeTextMotion(const CCodeTextBuffer& buffer, int tabSize);

    // One character left or right, over line ends; nothing at the text's ends.
    STextPos CharLeft(STextPos position) const;
    STextPos CharRight(STextPos position) const;
    // The previous or next word stop; at a row's start or end the move first crosses to the
    // neighbouring row (nothing at the text's ends). On an empty row the next word is one
    // step right.
    STextPos WordLeft(STextPos position) const;
    STextPos WordRight(STextPos position) const;
    // `rows` rows up (negative) or down, clamped into the text, at the expanded column and
    // clamped to the row's length; the position itself when no row is there.
    STextPos RowAtColumn(STextPos position, int rows, int column) const;
    // `rows` rows up or down, clamped into the text, the character clamped to the row.
    STextPos RowKeepingCharacter(STextPos position, int rows) const;
    // Home: the row's first non-blank character, or its start when already there.
    STextPos Home(STextPos position) const;
    STextPos End(STextPos position) const;
    STextPos TextEnd() const;

private:
    int RowLength(int row) const;

    const CCodeTextBuffer& m_buffer;
    int m_tabSize;
};
