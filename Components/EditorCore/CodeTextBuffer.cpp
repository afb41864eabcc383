/*
 * Keeps text as rows of code points, where wrapping may spread a logical line over several rows,
 * and edits it through integer offsets. A character counts one unit, a break between logical lines
 * one and a wrap break none, so offsets survive rewrapping and the undo history can store them. An
 * edit joins the touched lines, changes and rewraps them, replaces the rows, then tells the views
 * through a context that maps old positions to new ones. InsertText and DeleteText also record the
 * edit; Undo and Redo replay records without recording.
 */
#include "Components/EditorCore/CodeTextBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "Components/EditorCore/CodeTextBufferView.h"
#include "Components/EditorCore/CodeTextUtf8.h"

namespace {

// White space in the C library's sense; no code point above ASCII is white space.
bool IsWrapSpace(char32_t c)
{
    return c == U' ' || (c >= U'\t' && c <= U'\r');
}

std::string_view LineEndOf(int style)
{
    switch (style) {
    case CCodeTextBuffer::kLineEndLfCr: return "\n\r";
    case CCodeTextBuffer::kLineEndLf: return "\n";
    default: return "\r\n";
    }
}

// The first LF alone decides, and text without one counts as CR LF. For "a LF b CR LF c" the
// answer is LF, so the later CR stays in its row as a character.
int DetectLineEndStyle(std::string_view text)
{
    const size_t lf = text.find('\n');
    if (lf == std::string_view::npos || (lf > 0 && text[lf - 1] == '\r'))
        return CCodeTextBuffer::kLineEndCrLf;
    if (lf + 1 < text.size() && text[lf + 1] == '\r')
        return CCodeTextBuffer::kLineEndLfCr;
    return CCodeTextBuffer::kLineEndLf;
}

bool IsSingleBit(std::uint32_t flag)
{
    return std::popcount(flag) == 1;
}

// Deleted text keeps its line breaks as this value, which is no code point, so that undo puts
// back exactly the rows it took: a CR or LF inside a row stays a character.
constexpr char32_t kRecordedLineBreak = 0x110000;

// The logical lines of inserted text: it breaks at every CR, and an LF right after a CR belongs
// to that break; a lone LF is an ordinary character. Recorded text breaks at the recorded
// line breaks only.
std::vector<std::u32string_view> SplitInsertedText(std::u32string_view text, bool recorded)
{
    // The pieces are views into `text`, which must outlive them. There is at least one, empty for
    // empty text, so the insertion can take the front piece unchecked. "a CR LF b CR c LF d" gives
    // "a", "b" and "c LF d".
    std::vector<std::u32string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != (recorded ? kRecordedLineBreak : U'\r'))
            continue;
        pieces.push_back(text.substr(start, i - start));
        if (!recorded && i + 1 < text.size() && text[i + 1] == U'\n')
            ++i;
        start = i + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Update contexts

CUpdateContext::CUpdateContext(const CCodeTextBuffer* buffer, int start, int length,
                               int firstRow, int lastRow)
    : m_buffer(buffer), m_start(start), m_length(length), m_firstRow(firstRow),
      m_oldRowCount(buffer->GetRowCount()), m_firstRowStart(buffer->RowStartOffset(firstRow))
{
    // Taken before the edit: once the rows are replaced, a position in the old layout can be read
    // from these lengths only.
    m_snapshot.reserve(lastRow - firstRow + 1);
    for (int row = firstRow; row <= lastRow; ++row)
        m_snapshot.push_back({buffer->GetRowLength(row), buffer->IsLogicalLineStart(row)});
}

// Gives the offset a position had in the old text, although the buffer already holds the new rows
// when views ask. The result is -1 for a row the old text did not have.
int CUpdateContext::OldPointToOffset(STextPos position) const
{
    if (position.row < 0 || position.row > m_oldRowCount)
        return -1;
    // Rows in front of the changed lines are as they were.
    if (position.row < m_firstRow)
        return m_buffer->PointToOffset(position);
    const int snapshotEnd = m_firstRow + static_cast<int>(m_snapshot.size());
    if (position.row < snapshotEnd) {
        int offset = m_firstRowStart;
        for (int row = m_firstRow; row < position.row; ++row) {
            offset += m_snapshot[row - m_firstRow].length;
            // A logical break is one unit and a wrap break none, the same count that
            // ExtendRowStarts uses.
            if (m_snapshot[row + 1 - m_firstRow].logicalStart)
                ++offset;
        }
        return offset + position.ch;
    }
    // Rows behind them only moved: by the change of the row count, and their offsets by the
    // offset units the change added or removed.
    const int liveRow = position.row + m_buffer->GetRowCount() - m_oldRowCount;
    // If the text grew from 10 to 12 rows, old row 8 is read at live row 10, and the inserted
    // units are then taken off its offset.
    const int live = m_buffer->PointToOffset({position.ch, liveRow});
    return live < 0 ? -1 : live - m_offsetDelta;
}

STextPos CUpdateContext::ClampedPoint(int offset) const
{
    // An offset outside the text comes back from OffsetToPoint as row -1, which the clamping turns
    // into the start of the text, so a view gets an existing place whenever there are rows.
    const int rowCount = m_buffer->GetRowCount();
    if (rowCount == 0)
        return {0, 0};
    STextPos position = m_buffer->OffsetToPoint(offset);
    position.row = std::clamp(position.row, 0, rowCount - 1);
    position.ch = std::clamp(position.ch, 0, m_buffer->GetRowLength(position.row));
    return position;
}

CCodeTextBuffer::CInsertContext::CInsertContext(const CCodeTextBuffer* buffer, int start,
                                                int length, int firstRow, int lastRow)
    : CUpdateContext(buffer, start, length, firstRow, lastRow)
{
    m_offsetDelta = length;
}

STextPos CCodeTextBuffer::CInsertContext::RecalcPoint(STextPos position) const
{
    int offset = OldPointToOffset(position);
    // A position exactly at the insertion point stays in front of the new text. Inserting 3 units
    // at 5 leaves 5 alone and turns 6 into 9.
    if (offset > m_start)
        offset += m_length;
    return ClampedPoint(offset);
}

CCodeTextBuffer::CDeleteContext::CDeleteContext(const CCodeTextBuffer* buffer, int start,
                                                int length, int firstRow, int lastRow)
    : CUpdateContext(buffer, start, length, firstRow, lastRow)
{
    m_offsetDelta = -length;
}

STextPos CCodeTextBuffer::CDeleteContext::RecalcPoint(STextPos position) const
{
    int offset = OldPointToOffset(position);
    // Positions inside the deleted range fall back to its start. Deleting 4 units from 10 turns 12
    // into 10 and 20 into 16.
    if (offset >= m_start + m_length)
        offset -= m_length;
    else if (offset > m_start)
        offset = m_start;
    return ClampedPoint(offset);
}

// ---------------------------------------------------------------------------------------------
// Loading and reading

CCodeTextBuffer::CCodeTextBuffer() = default;

CCodeTextBuffer::~CCodeTextBuffer() = default;

// Replaces the text together with the undo history and the state flags. A style outside the known
// range asks for detection. Rows are stored one for each line; splitting them to a width is left
// to SetWrapWidth and later edits.
bool CCodeTextBuffer::LoadFromText(std::string_view text, int lineEndStyle)
{
    // The text ends at its first NUL. Without one, find returns npos and the minimum keeps the
    // full size.
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    if (lineEndStyle < kLineEndCrLf || lineEndStyle > kLineEndLf)
        lineEndStyle = DetectLineEndStyle(text);
    m_lineEndStyle = lineEndStyle;

    m_rows.clear();
    m_rows.reserve(4096);
    const std::string_view lineEnd = LineEndOf(lineEndStyle);
    const size_t endLength = lineEnd.size();
    // A character that breaks a partial match is not tried again as the start of a new one,
    // so "CR CR LF" stays inside a row under CR LF.
    size_t matched = 0;
    size_t rowStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (matched == 0) {
            // Nothing but the line end's first character can start a match.
            const void* next = std::memchr(text.data() + i, lineEnd[0], text.size() - i);
            if (!next)
                break;
            i = static_cast<const char*>(next) - text.data();
        } else if (text[i] != lineEnd[matched]) {
            matched = 0;
            continue;
        }
        if (++matched < endLength)
            continue;
        SLineInfo row;
        // `i` is on the last character of the line end, which is left out. For "ab CR LF" it is 3,
        // and the row's length is 3 + 1 - 2 - 0 = 2.
        AppendDecodedUtf8(&row.text, text.substr(rowStart, i + 1 - endLength - rowStart));
        m_rows.push_back(std::move(row));
        matched = 0;
        rowStart = i + 1;
    }
    // What follows the last line end is a row as well, so empty text gives one empty row and text
    // ending in a line end gives an empty last row.
    SLineInfo last;
    AppendDecodedUtf8(&last.text, text.substr(rowStart));
    m_rows.push_back(std::move(last));
    RowsChangedFrom(0);

    m_initialized = true;
    m_readOnly = false;
    m_modified = false;
    m_inGroup = false;
    m_groupStart = false;
    m_groupRecorded = false;
    m_oneStepGroup = false;
    m_undoLimit = kUndoLimit;
    // A new text starts a new history.
    m_undo.clear();
    // The count and both positions index into the history, so they have to be reset together with
    // it.
    m_countedRecords = 0;
    m_undoPosition = 0;
    m_savedPosition = 0;
    NotifyViews(nullptr, nullptr, kHintAll, -1);
    return true;
}

void CCodeTextBuffer::GetAllText(std::string* text, int lineEndStyle, bool resetModified)
{
    text->clear();
    if (lineEndStyle < kLineEndCrLf || lineEndStyle > kLineEndLf)
        lineEndStyle = m_lineEndStyle;
    const std::string_view lineEnd = LineEndOf(lineEndStyle);
    // Room for the text when it is ASCII, and for the encoding of the longest row beyond it.
    size_t estimate = 0;
    // UTF-8 needs at most four bytes for a code point, hence four times the longest row as spare
    // room. The string still grows if other rows need more.
    size_t longest = 0;
    for (const SLineInfo& row : m_rows) {
        estimate += row.text.size() + lineEnd.size();
        longest = std::max(longest, row.text.size());
    }
    text->reserve(estimate + 4 * longest);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        AppendEncodedUtf8(text, m_rows[row].text);
        // A wrap break writes nothing, so the text comes out the same at any wrap width, and the
        // last row gets no line end.
        if (row + 1 < m_rows.size() && m_rows[row + 1].logicalStart)
            text->append(lineEnd);
    }
    if (resetModified) {
        m_modified = false;
        // Remembers this point of the history as saved, so that Undo and Redo can clear the
        // modified flag on returning to it.
        m_savedPosition = m_undoPosition;
    }
}

// Leaves no rows at all, whereas loading empty text leaves one. The views are not told.
void CCodeTextBuffer::ReleaseAll()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_undo.clear();
    m_countedRecords = 0;
    m_undoPosition = 0;
    m_savedPosition = 0;
    RowsChangedFrom(0);
    m_initialized = false;
}

void CCodeTextBuffer::SetModified(bool modified)
{
    m_modified = modified;
}

int CCodeTextBuffer::GetRowLength(int row) const
{
    // A row outside the text reads as length 0 instead of failing. The row getters that follow
    // answer likewise with empty text, no flags and false.
    return row >= 0 && row < GetRowCount() ? static_cast<int>(m_rows[row].text.size()) : 0;
}

std::u32string_view CCodeTextBuffer::GetRowChars(int row) const
{
    return row >= 0 && row < GetRowCount() ? std::u32string_view(m_rows[row].text)
                                           : std::u32string_view();
}

std::uint32_t CCodeTextBuffer::GetRowFlags(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[row].flags : 0;
}

bool CCodeTextBuffer::IsLogicalLineStart(int row) const
{
    return row >= 0 && row < GetRowCount() && m_rows[row].logicalStart;
}

void CCodeTextBuffer::GetLogicalLineText(std::u32string* text, int ch, int row) const
{
    text->clear();
    if (row < 0 || row >= GetRowCount())
        return;
    // `ch` counts within the given row, not within the logical line. Rows of the same line before
    // it are left out, and the continuation rows after it are taken whole.
    const std::u32string& first = m_rows[row].text;
    ch = std::clamp(ch, 0, static_cast<int>(first.size()));
    text->append(first, ch);
    for (int next = row + 1; next < GetRowCount() && !m_rows[next].logicalStart; ++next)
        text->append(m_rows[next].text);
}

void CCodeTextBuffer::GetLogicalLineText(std::string* text, int ch, int row) const
{
    std::u32string line;
    GetLogicalLineText(&line, ch, row);
    *text = EncodeUtf8(line);
}

void CCodeTextBuffer::GetTextRange(int startRow, int startCh, int endRow, int endCh,
                                   std::u32string* text, std::u32string_view lineEnd) const
{
    // A reversed or partly missing row range gives empty text, while character positions are
    // clamped to their rows.
    text->clear();
    if (startRow < 0 || endRow >= GetRowCount() || startRow > endRow)
        return;
    for (int row = startRow; row <= endRow; ++row) {
        const std::u32string& chars = m_rows[row].text;
        const int length = static_cast<int>(chars.size());
        const int from = row == startRow ? std::clamp(startCh, 0, length) : 0;
        const int to = row == endRow ? std::clamp(endCh, 0, length) : length;
        if (to > from)
            text->append(chars, from, to - from);
        // The line end goes in only where the next row starts a logical line, so wrapped text
        // comes out unbroken. DeleteText passes the recorded break here.
        if (row < endRow && m_rows[row + 1].logicalStart)
            text->append(lineEnd);
    }
}

void CCodeTextBuffer::GetTextRange(int startRow, int startCh, int endRow, int endCh,
                                   std::string* text, std::string_view lineEnd) const
{
    std::u32string range;
    GetTextRange(startRow, startCh, endRow, endCh, &range, DecodeUtf8(lineEnd));
    *text = EncodeUtf8(range);
}

bool CCodeTextBuffer::IsSoftBreakAt(int ch, int row) const
{
    // At such a place the end of this row and the start of the next have the same offset, so a
    // caller needs this test to tell them apart.
    return row >= 0 && row + 1 < GetRowCount() && ch == GetRowLength(row) &&
           !m_rows[row + 1].logicalStart;
}

// ---------------------------------------------------------------------------------------------
// Row flags and views

int CCodeTextBuffer::FindRowWithFlags(std::uint32_t mask) const
{
    for (int row = 0; row < GetRowCount(); ++row) {
        if (m_rows[row].flags & mask)
            return row;
    }
    return -1;
}

int CCodeTextBuffer::FindFlaggedLine(std::uint32_t flag) const
{
    // A mask of no bits or of several finds nothing here, unlike FindRowWithFlags, which accepts a
    // row with any of the bits.
    return IsSingleBit(flag) ? FindRowWithFlags(flag) : -1;
}

void CCodeTextBuffer::SetRowFlag(int row, std::uint32_t flag, bool set, bool takeFromOtherRow)
{
    if (!IsSingleBit(flag))
        return;
    // Row -1 stands for the first row that carries the flag, which lets a caller clear it without
    // knowing where it is. Setting it that way changes nothing.
    if (row == -1) {
        row = FindRowWithFlags(flag);
        if (row < 0)
            return;
        takeFromOtherRow = false;
    }
    if (row < 0 || row >= GetRowCount())
        return;
    const std::uint32_t old = m_rows[row].flags;
    const std::uint32_t flags = set ? old | flag : old & ~flag;
    // No change, no notification; the flag is not taken from another row either.
    if (flags == old)
        return;
    if (takeFromOtherRow && set) {
        // Searched before the new flag is stored, so the result cannot be the target row. Only the
        // first carrier loses the flag, which is enough as long as one row at a time has it.
        const int other = FindRowWithFlags(flag);
        if (other >= 0) {
            m_rows[other].flags &= ~flag;
            NotifyViews(nullptr, nullptr, kHintOneRow | kHintFlagsOnly, other);
        }
    }
    m_rows[row].flags = flags;
    NotifyViews(nullptr, nullptr, kHintOneRow | kHintFlagsOnly, row);
}

int CCodeTextBuffer::FindNextBookmarkRow(int row) const
{
    const int count = GetRowCount();
    // A negative row starts at the top, and a row past the end skips the first loop and goes on
    // from the top.
    int start = std::clamp(row, 0, count);
    if (GetRowFlags(row) & kPlainBookmark)
        ++start;
    for (int r = start; r < count; ++r) {
        if (m_rows[r].flags & kPlainBookmark)
            return r;
    }
    // The second search runs over the whole text, so a lone bookmark on the given row is found
    // again.
    for (int r = 0; r < count; ++r) {
        if (m_rows[r].flags & kPlainBookmark)
            return r;
    }
    return -1;
}

int CCodeTextBuffer::FindPrevBookmarkRow(int row) const
{
    const int count = GetRowCount();
    // The lower bound is -1 because std::clamp needs ordered bounds and the upper one is -1 in a
    // buffer without rows.
    int start = std::clamp(row, -1, count - 1);
    if (GetRowFlags(row) & kPlainBookmark)
        --start;
    for (int r = start; r >= 0; --r) {
        if (m_rows[r].flags & kPlainBookmark)
            return r;
    }
    for (int r = count - 1; r >= 0; --r) {
        if (m_rows[r].flags & kPlainBookmark)
            return r;
    }
    return -1;
}

void CCodeTextBuffer::AttachView(CCodeTextBufferView* view)
{
    // A view is listed once however often it attaches, so it hears of a change once and one
    // DetachView removes it.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CCodeTextBuffer::DetachView(CCodeTextBufferView* view)
{
    const auto found = std::find(m_views.begin(), m_views.end(), view);
    if (found != m_views.end())
        m_views.erase(found);
    if (m_views.empty())
        m_views.shrink_to_fit();
}

void CCodeTextBuffer::NotifyViews(CCodeTextBufferView* source, CUpdateContext* context,
                                  int hint, int row)
{
    // A view may detach itself while it is told.
    const std::vector<CCodeTextBufferView*> views = m_views;
    // The loop runs over the copy, and the look into the live list skips a view that an earlier
    // one caused to detach. A pointer is followed only after it was found there. Views attached
    // meanwhile are not told of this change.
    for (CCodeTextBufferView* view : views) {
        if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnBufferChanged(source, context, hint, row);
    }
}

// ---------------------------------------------------------------------------------------------
// Offsets

void CCodeTextBuffer::RowsChangedFrom(int row)
{
    // The mark only goes down here. Row starts up to it stay usable, and the rest is computed when
    // an offset is next asked for, so a run of edits costs no full recount.
    m_rowStartsValid = std::min(m_rowStartsValid, std::max(row, 0));
}

void CCodeTextBuffer::ExtendRowStarts(int row) const
{
    const int count = GetRowCount();
    // Resizing keeps the entries in front, and those below the valid mark are still right.
    if (static_cast<int>(m_rowStarts.size()) != count)
        m_rowStarts.resize(count);
    row = std::min(row, count - 1);
    for (int r = m_rowStartsValid; r <= row; ++r) {
        // Rows "abc", its continuation "de" and a new line "f" start at 0, 3 and 6: only the last
        // one has a line break before it.
        m_rowStarts[r] = r == 0 ? 0
                                : m_rowStarts[r - 1] + static_cast<int>(m_rows[r - 1].text.size()) +
                                      (m_rows[r].logicalStart ? 1 : 0);
    }
    m_rowStartsValid = std::max(m_rowStartsValid, row + 1);
}

// The row must exist; it indexes the cache without a check. Callers test the range first.
int CCodeTextBuffer::RowStartOffset(int row) const
{
    if (row >= m_rowStartsValid)
        ExtendRowStarts(row);
    return m_rowStarts[row];
}

// The row just past the last is accepted and means the end of the text; other rows outside give
// -1. `ch` is added as it is, so callers that need a real place check it themselves.
int CCodeTextBuffer::PointToOffset(STextPos position) const
{
    const int count = GetRowCount();
    if (position.row < 0 || position.row > count)
        return -1;
    if (count == 0)
        return 0;
    if (position.row == count)
        return RowStartOffset(count - 1) + GetRowLength(count - 1);
    return RowStartOffset(position.row) + position.ch;
}

STextPos CCodeTextBuffer::OffsetToPoint(int offset) const
{
    // Offset 0 is answered before the test for rows, so it is valid even in an empty buffer.
    if (offset == 0)
        return {0, 0};
    const int count = GetRowCount();
    if (offset < 0 || count == 0)
        return {-1, -1};
    auto rowEnd = [this](int row) { return m_rowStarts[row] + GetRowLength(row); };
    int row;
    // Inside the part with known starts a binary search will do. At a wrap break the earlier row
    // wins: with rows of 10 and 5 characters in one line, offset 10 is the end of row 0, not the
    // start of row 1.
    if (m_rowStartsValid > 0 && rowEnd(m_rowStartsValid - 1) >= offset) {
        // The first row whose end reaches the offset; row ends never decrease.
        int low = 0;
        int high = m_rowStartsValid - 1;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (rowEnd(middle) >= offset)
                high = middle;
            else
                low = middle + 1;
        }
        row = low;
    } else {
        // Behind the known starts the rows are measured one at a time until one reaches the
        // offset, so the cache grows no further than needed. Running out of rows means the offset
        // is past the end.
        row = m_rowStartsValid;
        for (;; ++row) {
            if (row >= count)
                return {-1, -1};
            ExtendRowStarts(row);
            if (rowEnd(row) >= offset)
                break;
        }
    }
    return {offset - m_rowStarts[row], row};
}

// ---------------------------------------------------------------------------------------------
// Wrapping

std::vector<int> CCodeTextBuffer::ComputeBreaks(std::u32string_view text, int width)
{
    // Returns the start index of each row. At width 10, "hello world foo" is probed at index 9,
    // inside "world"; the search back finds the space at 5, giving starts 0 and 6 and the rows
    // "hello " and "world foo". White space stays at the end of the row it closes.
    std::vector<int> breaks{0};
    const int length = static_cast<int>(text.size());
    // The probe is the last index of the current piece; the pieces end when it reaches the
    // last character.
    for (int probe = width - 1; probe < length - 1; probe += width) {
        if (IsWrapSpace(text[probe])) {
            breaks.push_back(probe + 1);
            continue;
        }
        int space = probe - 1;
        // `probe - width` is the last character of the previous piece, so the search never leaves
        // the current one.
        while (space > probe - width && !IsWrapSpace(text[space]))
            --space;
        if (space > probe - width) {
            breaks.push_back(space + 1);
            // The next piece is measured from the white space just used, not from the old probe.
            probe = space;
        } else {
            // A word longer than the width is cut after exactly the width.
            breaks.push_back(probe + 1);
        }
    }
    return breaks;
}

void CCodeTextBuffer::AppendWrapped(std::vector<SLineInfo>* rows, SLineInfo line, int width)
{
    if (static_cast<int>(line.text.size()) <= width) {
        rows->push_back(std::move(line));
        return;
    }
    const std::vector<int> breaks = ComputeBreaks(line.text, width);
    for (size_t piece = 0; piece < breaks.size(); ++piece) {
        const size_t end = piece + 1 < breaks.size() ? breaks[piece + 1] : line.text.size();
        SLineInfo row;
        row.text.assign(line.text, breaks[piece], end - breaks[piece]);
        // The first piece keeps the line's bookmarks.
        row.flags = piece == 0 ? line.flags : 0;
        // Later pieces must be continuation rows, else offsets would count a line break the text
        // does not have.
        row.logicalStart = piece == 0 && line.logicalStart;
        rows->push_back(std::move(row));
    }
}

SLineInfo CCodeTextBuffer::JoinRows(int firstRow, int lastRow) const
{
    SLineInfo line;
    // The joined line starts a logical line only if its first row did, so the rows given should
    // begin where a logical line begins.
    line.logicalStart = m_rows[firstRow].logicalStart;
    size_t length = 0;
    for (int row = firstRow; row <= lastRow; ++row)
        length += m_rows[row].text.size();
    line.text.reserve(length);
    for (int row = firstRow; row <= lastRow; ++row) {
        line.text.append(m_rows[row].text);
        // Bookmarks of continuation rows stay with their line.
        line.flags |= m_rows[row].flags;
    }
    return line;
}

int CCodeTextBuffer::LogicalLineFirstRow(int row) const
{
    while (row > 0 && !m_rows[row].logicalStart)
        --row;
    return row;
}

int CCodeTextBuffer::LogicalLineLastRow(int row) const
{
    while (row + 1 < GetRowCount() && !m_rows[row + 1].logicalStart)
        ++row;
    return row;
}

void CCodeTextBuffer::ReplaceRows(int firstRow, int count, std::vector<SLineInfo> rows)
{
    const int added = static_cast<int>(rows.size());
    // Existing slots are reused, and only the difference in number is inserted or erased, so the
    // rows behind move once. Either call can invalidate `first`, which is why the move below
    // starts from begin() again.
    const auto first = m_rows.begin() + firstRow;
    if (added > count)
        m_rows.insert(first + count, static_cast<size_t>(added - count), SLineInfo());
    else if (added < count)
        m_rows.erase(first + added, first + count);
    std::move(rows.begin(), rows.end(), m_rows.begin() + firstRow);
    RowsChangedFrom(firstRow);
}

void CCodeTextBuffer::SetWrapWidth(int width)
{
    // Joining every logical line and wrapping it again at the new width gives the same rows
    // as unwrapping the whole text and wrapping it again, in one pass over the rows.
    m_wrapWidth = std::max(width, kMinWrapWidth);
    std::vector<SLineInfo> rows;
    rows.reserve(m_rows.size());
    for (int row = 0; row < GetRowCount();) {
        const int last = LogicalLineLastRow(row);
        // A row that is a whole line is moved out rather than copied. It is not read again,
        // because the search for the next line's end looks forward only.
        SLineInfo line = last == row ? std::move(m_rows[row]) : JoinRows(row, last);
        AppendWrapped(&rows, std::move(line), m_wrapWidth);
        row = last + 1;
    }
    // Offsets stay the same, since wrap breaks count nothing, so the undo records remain good. Row
    // numbers kept elsewhere may not, and the views are not told here.
    m_rows = std::move(rows);
    RowsChangedFrom(0);
}

// ---------------------------------------------------------------------------------------------
// Editing

bool CCodeTextBuffer::InsertTextAtOffset(CCodeTextBufferView* source, int offset,
                                         std::u32string_view text, int* endOffset,
                                         bool recorded)
{
    const STextPos at = OffsetToPoint(offset);
    if (at.row < 0)
        return false;
    const std::vector<std::u32string_view> pieces = SplitInsertedText(text, recorded);
    // The inserted text adds its characters and one separator for each line break. (Counting
    // every character but CR gives the same for CR LF breaks, but not for a lone CR.)
    int length = static_cast<int>(pieces.size()) - 1;
    for (std::u32string_view piece : pieces)
        length += static_cast<int>(piece.size());
    *endOffset = offset + length;

    const int firstRow = LogicalLineFirstRow(at.row);
    const int lastRow = LogicalLineLastRow(at.row);
    // Has to be built before ReplaceRows, as it copies the old row lengths.
    CInsertContext context(this, offset, length, firstRow, lastRow);

    SLineInfo line = JoinRows(firstRow, lastRow);
    // Read while the row starts still describe the old rows; it is the insertion point within the
    // joined line.
    const size_t cut = offset - RowStartOffset(firstRow);
    std::u32string tail = line.text.substr(cut);
    line.text.resize(cut);
    line.text.append(pieces.front());
    std::vector<SLineInfo> rows;
    // Each break closes the current line and starts a fresh one without bookmarks, and the old
    // rest goes behind the last piece. Inserting "x CR y" between the letters of "ab" gives "ax"
    // and "yb".
    for (size_t piece = 1; piece < pieces.size(); ++piece) {
        AppendWrapped(&rows, std::move(line), m_wrapWidth);
        line = SLineInfo();
        line.text.assign(pieces[piece]);
    }
    line.text.append(tail);
    AppendWrapped(&rows, std::move(line), m_wrapWidth);
    ReplaceRows(firstRow, lastRow - firstRow + 1, std::move(rows));

    // Sent once the new rows are in place, because the context maps old positions with the help of
    // the live rows.
    NotifyViews(source, &context, kHintLongestRow | kHintRowCount, -1);
    if (!m_modified)
        SetModified(true);
    return true;
}

bool CCodeTextBuffer::DeleteTextAtOffset(CCodeTextBufferView* source, int start, int end)
{
    const STextPos from = OffsetToPoint(start);
    const STextPos to = OffsetToPoint(end);
    // Refusing a start behind the end also covers reversed positions passed to DeleteText.
    if (from.row < 0 || to.row < 0 || start > end)
        return false;
    const int firstRow = LogicalLineFirstRow(from.row);
    const int lastRow = LogicalLineLastRow(to.row);
    // The old layout of all touched lines is kept, from the first row of the first line to the
    // last row of the last.
    CDeleteContext context(this, start, end - start, firstRow, lastRow);

    // What stays of the first logical line before the start and of the last one after the end
    // becomes one line; the lines between go.
    const int lastLineFirstRow = LogicalLineFirstRow(to.row);
    SLineInfo line = JoinRows(firstRow, LogicalLineLastRow(from.row));
    line.text.resize(start - RowStartOffset(firstRow));
    const SLineInfo lastLine = JoinRows(lastLineFirstRow, lastRow);
    // With lines "abc" and "def", deleting from 2 to 5 keeps "ab" and, as the second line starts
    // at 4, "ef" from index 1, which gives "abef". When both ends are in one line, that line is
    // joined twice, once for each side.
    line.text.append(lastLine.text, end - RowStartOffset(lastLineFirstRow));
    std::vector<SLineInfo> rows;
    AppendWrapped(&rows, std::move(line), m_wrapWidth);
    ReplaceRows(firstRow, lastRow - firstRow + 1, std::move(rows));

    NotifyViews(source, &context, kHintLongestRow | kHintRowCount, -1);
    if (!m_modified)
        SetModified(true);
    return true;
}

bool CCodeTextBuffer::InsertText(CCodeTextBufferView* source, int row, int ch,
                                 std::u32string_view text, int* endRow, int* endCh, int action)
{
    // `ch` may equal the row's length, the place behind its last character.
    if (row < 0 || row >= GetRowCount() || ch < 0 || ch > GetRowLength(row))
        return false;
    // Rows hold code points only: a value above U+10FFFF would read as a recorded line break.
    std::u32string checked;
    if (std::any_of(text.begin(), text.end(), [](char32_t c) { return c > 0x10FFFF; })) {
        checked.assign(text);
        std::replace_if(checked.begin(), checked.end(), [](char32_t c) { return c > 0x10FFFF; },
                        U'\uFFFD');
        text = checked;
    }
    const int start = PointToOffset({ch, row});
    int end = start;
    if (!InsertTextAtOffset(source, start, text, &end))
        return false;
    const STextPos endPosition = OffsetToPoint(end);
    if (endRow)
        *endRow = endPosition.row;
    if (endCh)
        *endCh = endPosition.ch;
    // Recorded only after the insertion has succeeded, and with its CR and LF as given, so that
    // Redo splits it at the same places.
    RecordStep(source, true, start, end, std::u32string(text), action);
    return true;
}

bool CCodeTextBuffer::InsertText(CCodeTextBufferView* source, int row, int ch,
                                 std::string_view text, int* endRow, int* endCh, int action)
{
    // The decoded string is a temporary that lives until the call returns; what the history needs
    // is copied by then.
    return InsertText(source, row, ch, std::u32string_view(DecodeUtf8(text)), endRow, endCh,
                      action);
}

bool CCodeTextBuffer::DeleteText(CCodeTextBufferView* source, int startRow, int startCh,
                                 int endRow, int endCh, int action)
{
    if (startRow < 0 || startRow >= GetRowCount() || startCh < 0 ||
        startCh > GetRowLength(startRow) || endRow < 0 || endRow >= GetRowCount() ||
        endCh < 0 || endCh > GetRowLength(endRow))
        return false;
    std::u32string text;
    // Fetched before the deletion, which removes the text that Undo will have to put back.
    GetTextRange(startRow, startCh, endRow, endCh, &text,
                 std::u32string_view(&kRecordedLineBreak, 1));
    const int start = PointToOffset({startCh, startRow});
    const int end = PointToOffset({endCh, endRow});
    if (!DeleteTextAtOffset(source, start, end))
        return false;
    RecordStep(source, false, start, end, std::move(text), action);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Undo history

void CCodeTextBuffer::RecordStep(CCodeTextBufferView* source, bool insertion, int start,
                                 int end, std::u32string text, int action)
{
    // An edit inside an open group is only recorded, and closing the group is left to whoever
    // opened it. Any other edit gets a group of its own, so Undo takes it back alone.
    if (m_inGroup) {
        RecordUndoStep(insertion, start, end, std::move(text), action);
        return;
    }
    OpenUndoGroup(false);
    RecordUndoStep(insertion, start, end, std::move(text), action);
    EndUndoGroup(source);
}

void CCodeTextBuffer::RecordUndoStep(bool insertion, int start, int end, std::u32string text,
                                     int action)
{
    // The limit counts steps, not records: in a one-step group the records after the first count
    // nothing, so a large replacement does not push out older history by its size.
    const auto counts = [](const SUndoRecord& record) {
        return (record.flags & SUndoRecord::kInsideStep) == 0 ? 1 : 0;
    };
    // A new step ends the redo tail; a saved state in it can no longer be reached.
    if (m_savedPosition > m_undoPosition)
        m_savedPosition = -1;
    // The redo records leave the count before resize drops them.
    for (auto tail = m_undo.begin() + m_undoPosition; tail != m_undo.end(); ++tail)
        m_countedRecords -= counts(*tail);
    m_undo.resize(m_undoPosition);

    if (m_countedRecords >= m_undoLimit && !m_undo.empty()) {
        auto nextGroup = std::find_if(m_undo.begin() + 1, m_undo.end(), [](const SUndoRecord& r) {
            return (r.flags & SUndoRecord::kGroupStart) != 0;
        });
        // When the oldest group is the one still being recorded, only its oldest record goes,
        // so the history never loses its newest steps and always starts with a group.
        const bool oldestIsOpen = nextGroup == m_undo.end() && !m_groupStart;
        // With groups of 3 and 2 records, the 3 go. If the 3 are the only group and the new record
        // starts another, the search reaches the end and the whole history goes.
        const int dropped = oldestIsOpen ? 1 : static_cast<int>(nextGroup - m_undo.begin());
        for (auto record = m_undo.begin(); record != m_undo.begin() + dropped; ++record)
            m_countedRecords -= counts(*record);
        m_undo.erase(m_undo.begin(), m_undo.begin() + dropped);
        if (!m_undo.empty() && !(m_undo.front().flags & SUndoRecord::kGroupStart)) {
            // The count is corrected while the old flags are still there: a record inside a step
            // counted 0 and now adds 1, any other adds nothing.
            m_countedRecords += 1 - counts(m_undo.front());
            m_undo.front().flags |= SUndoRecord::kGroupStart;
            m_undo.front().flags &= ~SUndoRecord::kInsideStep;
        }
        // The saved position moves with the records. If the saved state was dropped it becomes -1,
        // which equals no undo position, so undoing can no longer make the text count as
        // unmodified.
        m_savedPosition = m_savedPosition >= dropped ? m_savedPosition - dropped : -1;
    }

    SUndoRecord record;
    record.flags = insertion ? SUndoRecord::kInsertion : 0;
    // The first record of a group marks where Undo stops. In a group merged into the previous one
    // no record gets the mark, and its first record still counts as a step.
    if (m_groupStart)
        record.flags |= SUndoRecord::kGroupStart;
    else if (m_oneStepGroup && m_groupRecorded)
        record.flags |= SUndoRecord::kInsideStep;
    m_groupStart = false;
    m_groupRecorded = true;
    record.startOffset = start;
    record.endOffset = end;
    record.action = action;
    record.text = std::move(text);
    m_countedRecords += counts(record);
    m_undo.push_back(std::move(record));
    m_undoPosition = static_cast<int>(m_undo.size());
}

void CCodeTextBuffer::OpenUndoGroup(bool merge, bool oneStep)
{
    m_inGroup = true;
    // Merging leaves out the start mark, so the new records join the group before and one Undo
    // takes back both. With nothing to undo there is no such group, and a start is forced.
    m_groupStart = !(merge && m_undoPosition > 0);
    m_groupRecorded = false;
    m_oneStepGroup = oneStep;
}

void CCodeTextBuffer::EndUndoGroup(CCodeTextBufferView* source)
{
    m_oneStepGroup = false;
    // Without a source view there is nobody to tell, and an empty history has nothing to report.
    if (!source || m_undoPosition == 0) {
        m_inGroup = false;
        return;
    }
    // The group is still open while the view is told. An edit made during that call is therefore
    // recorded without a group of its own, but its first record starts a new one and can be undone
    // separately.
    m_groupStart = true;
    // A group that recorded nothing has nothing to report: the last record belongs to an
    // earlier group, and acting on it again (an automatic indent after an old line break)
    // would change the text unasked.
    if (m_groupRecorded) {
        const SUndoRecord& last = m_undo[m_undoPosition - 1];
        if (last.flags & SUndoRecord::kInsertion) {
            source->OnEditGroupDone(last.action, last.text);
        } else {
            // The recorded break is no code point and must not reach the view, so deleted line
            // breaks are reported as CR LF whatever the buffer's line end style.
            std::u32string text;
            for (char32_t c : last.text) {
                if (c == kRecordedLineBreak)
                    text += U"\r\n";
                else
                    text += c;
            }
            source->OnEditGroupDone(last.action, text);
        }
    }
    m_inGroup = false;
}

bool CCodeTextBuffer::CanUndo() const
{
    return m_undoPosition > 0 && !m_readOnly;
}

bool CCodeTextBuffer::CanRedo() const
{
    return m_undoPosition < static_cast<int>(m_undo.size()) && !m_readOnly;
}

bool CCodeTextBuffer::Undo(STextPos* position)
{
    if (m_undoPosition <= 0)
        return false;
    STextPos cursor;
    // Runs backwards to the group's start. Each record is reverted on the text that stood right
    // after it was made, which is what its offsets refer to.
    while (m_undoPosition > 0) {
        // Copied: reverting records nothing, but the record must not be read while the
        // buffer changes.
        const SUndoRecord record = m_undo[--m_undoPosition];
        int end = record.startOffset;
        if (record.flags & SUndoRecord::kInsertion) {
            DeleteTextAtOffset(nullptr, record.startOffset, record.endOffset);
            cursor = OffsetToPoint(record.startOffset);
        } else {
            // Inserted as recorded text, so lines break at the recorded breaks only, and a CR that
            // was part of a row goes back into the row.
            InsertTextAtOffset(nullptr, record.startOffset, record.text, &end, true);
            cursor = OffsetToPoint(end);
        }
        if (record.flags & SUndoRecord::kGroupStart)
            break;
    }
    if (position)
        *position = cursor;
    // The edit functions have just set the flag, so it is decided anew here: back at the saved
    // position the text counts as unmodified.
    SetModified(m_undoPosition != m_savedPosition);
    return true;
}

bool CCodeTextBuffer::Redo(STextPos* position)
{
    const int count = static_cast<int>(m_undo.size());
    if (m_undoPosition >= count)
        return false;
    STextPos cursor;
    // One record runs in any case, as the first carries the start mark itself; the loop then ends
    // before the next group.
    do {
        const SUndoRecord record = m_undo[m_undoPosition++];
        int end = record.startOffset;
        if (record.flags & SUndoRecord::kInsertion) {
            // The text is the one first inserted, with ordinary CR breaks, so it is not passed as
            // recorded.
            InsertTextAtOffset(nullptr, record.startOffset, record.text, &end);
            cursor = OffsetToPoint(end);
        } else {
            DeleteTextAtOffset(nullptr, record.startOffset, record.endOffset);
            cursor = OffsetToPoint(record.startOffset);
        }
    } while (m_undoPosition < count && !(m_undo[m_undoPosition].flags & SUndoRecord::kGroupStart));
    if (position)
        *position = cursor;
    SetModified(m_undoPosition != m_savedPosition);
    return true;
}

bool CCodeTextBuffer::DescribeAction(int action, std::string* text) const
{
    // Indexed by the action's number, so the order has to follow the action constants, and a new
    // constant needs an entry here and a new upper bound below.
    static const char* const descriptions[] = {
        "Unknown", "Paste",       "Delete Selection", "Cut",    "Typing",     "Backspace",
        "Indent",  "Drag And Drop", "Replace",        "Delete", "Auto Indent",
    };
    text->clear();
    if (action < 0 || action > kActionAutoIndent)
        return false;
    *text = descriptions[action];
    return true;
}

void CCodeTextBuffer::DescribeUndo(std::string* text) const
{
    text->clear();
    // A group is named after its first record, so the search goes back from the undo position to
    // the start mark, or to the oldest record if none is met.
    for (int index = m_undoPosition - 1; index >= 0; --index) {
        if (m_undo[index].flags & SUndoRecord::kGroupStart || index == 0) {
            DescribeAction(m_undo[index].action, text);
            return;
        }
    }
}

void CCodeTextBuffer::DescribeRedo(std::string* text) const
{
    text->clear();
    // Undo stops at a group's start, so the record at the undo position is the first of the group
    // to redo, and the name matches the one DescribeUndo gave.
    if (m_undoPosition < static_cast<int>(m_undo.size()))
        DescribeAction(m_undo[m_undoPosition].action, text);
}
