/*
 * Turns a cursor position into the one a movement key leads to, leaving the buffer unchanged and
 * keeping no cursor state. The methods here handle crossing between rows and clamping to the text,
 * while the stops and column mapping inside a row come from the text rules. The row passed in must
 * exist and the text needs at least one row, since the clamps run from 0 to the last row's index.
 */
#include "Components/EditorCore/CodeTextMotion.h"

#include <algorithm>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/EditorCore/CodeTextRules.h"

CCodeTextMotion::CCodeTextMotion(const CCodeTextBuffer& buffer, int tabSize)
    : m_buffer(buffer), m_tabSize(tabSize)
{
}

int CCodeTextMotion::RowLength(int row) const
{
    return m_buffer.GetRowLength(row);
}

STextPos CCodeTextMotion::CharLeft(STextPos position) const
{
    if (position.ch > 0)
        return {position.ch - 1, position.row};
    if (position.row > 0)
        return {RowLength(position.row - 1), position.row - 1};
    return position;
}

STextPos CCodeTextMotion::CharRight(STextPos position) const
{
    if (position.ch < RowLength(position.row))
        return {position.ch + 1, position.row};
    if (position.row < m_buffer.GetRowCount() - 1)
        return {0, position.row + 1};
    return position;
}

STextPos CCodeTextMotion::WordLeft(STextPos position) const
{
    if (position.ch == 0) {
        if (position.row == 0)
            return position;
        // The step goes on from the end of the row above: below a row "foo bar" the cursor lands
        // at 4, not at 7.
        position = {RowLength(position.row - 1), position.row - 1};
    }
    return {FindPrevWordStop(m_buffer.GetRowChars(position.row), position.ch), position.row};
}

STextPos CCodeTextMotion::WordRight(STextPos position) const
{
    // Without this case an empty row would fall into the crossing below, and the step would also
    // pass the next row's first word.
    if (RowLength(position.row) == 0)
        return CharRight(position);
    if (position.ch >= RowLength(position.row)) {
        if (position.row >= m_buffer.GetRowCount() - 1)
            return position;
        position = {0, position.row + 1};
    }
    return {FindNextWordStop(m_buffer.GetRowChars(position.row), position.ch), position.row};
}

STextPos CCodeTextMotion::RowAtColumn(STextPos position, int rows, int column) const
{
    const int row = std::clamp(position.row + rows, 0, m_buffer.GetRowCount() - 1);
    // On the first or last row the character stays as it is, even when `column` maps elsewhere.
    if (row == position.row)
        return position;
    return {std::min(ColumnToCharacterAt(m_buffer.GetRowChars(row), column, m_tabSize),
                     RowLength(row)),
            row};
}

STextPos CCodeTextMotion::RowKeepingCharacter(STextPos position, int rows) const
{
    const int row = std::clamp(position.row + rows, 0, m_buffer.GetRowCount() - 1);
    return {std::min(position.ch, RowLength(row)), row};
}

STextPos CCodeTextMotion::Home(STextPos position) const
{
    return {FindHomeCharacter(m_buffer.GetRowChars(position.row), position.ch), position.row};
}

STextPos CCodeTextMotion::End(STextPos position) const
{
    return {RowLength(position.row), position.row};
}

STextPos CCodeTextMotion::TextEnd() const
{
    const int last = m_buffer.GetRowCount() - 1;
    return {RowLength(last), last};
}
