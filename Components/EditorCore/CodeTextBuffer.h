// CCodeTextBuffer: the text of one editor control as rows of code points, with a flag word per
// row (bookmarks), soft word wrap, an undo history of grouped records, and the views attached
// to it. Every change of the text goes through InsertText, DeleteText, Undo and Redo, which
// tell the views.
//
// Text enters and leaves as UTF-8 (LoadFromText, GetAllText, GetTextRange, GetLogicalLineText;
// the code-point forms serve the views); inside, a character is a code point, and positions,
// offsets and widths count code points. A logical line longer than the wrap width is stored as
// a first row and continuation rows. A text offset counts the characters of all earlier rows
// plus one separator for each row after the first that starts a logical line, so it does not
// depend on where rows are broken: undo records and positions carried across a change are
// offsets.
//
// Positions and offsets outside the text convert to -1 or (-1, -1), and the operations that
// get such a value do nothing. The buffer does not refuse changes when read-only; its callers
// test that. User-interface thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "Components/EditorCore/CodeTextPos.h"

class CCodeTextBuffer;
class CCodeTextBufferView;

// One row.
struct SLineInfo {
    std::u32string text;
    std::uint32_t flags = 0;
    // False for a continuation row made by wrapping.
    bool logicalStart = true;
};

// One undo step: an insertion or deletion of `text` between two text offsets. A deletion's
// text marks its line breaks with a value above U+10FFFF, apart from CR and LF characters
// inside rows.
struct SUndoRecord {
    static constexpr std::uint32_t kInsertion = 0x001;
    static constexpr std::uint32_t kGroupStart = 0x100;
    // A record after the first of a group that counts as one step toward the undo limit.
    static constexpr std::uint32_t kInsideStep = 0x200;

    std::uint32_t flags = 0;
    int startOffset = 0;
    int endOffset = 0;
    int action = 0;
    std::u32string text;
};

// Carries positions of the views across one insert or delete; handed to the views during the
// change's notification only.
class CUpdateContext {
public:
    CUpdateContext(const CUpdateContext&) = delete;
    CUpdateContext& operator=(const CUpdateContext&) = delete;
    virtual ~CUpdateContext() = default;

    // Where a position taken before the change lies after it, clamped into the live rows.
    virtual STextPos RecalcPoint(STextPos position) const = 0;

    int GetStartOffset() const { return m_start; }
    int GetLength() const { return m_length; }

protected:
    // Snapshots, before the change, the rows from `firstRow` to `lastRow` (the logical lines
    // the change touches); the rows outside them only shift.
    CUpdateContext(const CCodeTextBuffer* buffer, int start, int length, int firstRow,
                   int lastRow);

    // The text offset of a position in the rows as they were before the change.
    int OldPointToOffset(STextPos position) const;
    // The new offset as a position in the live rows, clamped into them.
    STextPos ClampedPoint(int offset) const;

    const CCodeTextBuffer* m_buffer;
    int m_start;
    int m_length;
    // Offset units the change adds (negative when it removes), for the rows after the snapshot.
    int m_offsetDelta = 0;

private:
    struct SRowShape {
        int length;
        bool logicalStart;
    };
    int m_firstRow;
    int m_oldRowCount;
    int m_firstRowStart;
    std::vector<SRowShape> m_snapshot;
};

class CCodeTextBuffer {
public:
    class CInsertContext : public CUpdateContext {
    public:
        CInsertContext(const CCodeTextBuffer* buffer, int start, int length, int firstRow,
                       int lastRow);
        // Offsets after the insertion point move up by its length; the point itself stays
        // in front of the inserted text.
        STextPos RecalcPoint(STextPos position) const override;
    };

    class CDeleteContext : public CUpdateContext {
    public:
        CDeleteContext(const CCodeTextBuffer* buffer, int start, int length, int firstRow,
                       int lastRow);
        // Offsets at or after the deleted range's end move down by its length; those inside
        // it go to its start.
        STextPos RecalcPoint(STextPos position) const override;
    };

    // Separators written between logical lines by the whole-text read.
    static constexpr int kLineEndCrLf = 0;
    static constexpr int kLineEndLfCr = 1;
    static constexpr int kLineEndLf = 2;

    static constexpr int kUndoLimit = 1024;
    static constexpr int kNoWrapWidth = 10000;
    static constexpr int kMinWrapWidth = 5;

    // Update hints handed to the views.
    static constexpr int kHintLongestRow = 0x0001;
    static constexpr int kHintRowCount = 0x0002;
    static constexpr int kHintOneRow = 0x0100;
    static constexpr int kHintFlagsOnly = 0x0200;
    static constexpr int kHintAll = 0x1000;

    // Row flags: bit n (0 to 9) is numbered bookmark n; any number of rows carry the plain one.
    static constexpr std::uint32_t kPlainBookmark = 0x80000;

    // Action codes of undo records.
    static constexpr int kActionUnknown = 0;
    static constexpr int kActionPaste = 1;
    static constexpr int kActionDeleteSelection = 2;
    static constexpr int kActionCut = 3;
    static constexpr int kActionTyping = 4;
    static constexpr int kActionBackspace = 5;
    static constexpr int kActionIndent = 6;
    static constexpr int kActionDragAndDrop = 7;
    static constexpr int kActionReplace = 8;
    static constexpr int kActionDelete = 9;
    static constexpr int kActionAutoIndent = 10;

    CCodeTextBuffer();
    CCodeTextBuffer(const CCodeTextBuffer&) = delete;
    CCodeTextBuffer& operator=(const CCodeTextBuffer&) = delete;
    virtual ~CCodeTextBuffer();

    // Fills a new buffer from UTF-8 text up to its first zero byte. Style -1 detects the line
    // end from the first LF: none or CR LF gives CR LF, LF CR gives LF CR, else LF. Only the
    // style's whole line end splits rows; other CR and LF characters stay in the rows. Always
    // true.
    bool LoadFromText(std::string_view text, int lineEndStyle = -1);
    // The whole text as UTF-8, logical lines joined with the style's line end (-1: the
    // buffer's). With `resetModified` the current state counts as saved.
    void GetAllText(std::string* text, int lineEndStyle = -1, bool resetModified = false);
    // Frees every row and undo record; the buffer counts as not loaded.
    void ReleaseAll();
    bool IsInitialized() const { return m_initialized; }

    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }
    virtual void SetModified(bool modified);
    bool IsModified() const { return m_modified; }
    int GetLineEndStyle() const { return m_lineEndStyle; }

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Row accessors answer 0, empty or false for a row outside the text.
    int GetRowLength(int row) const;
    std::u32string_view GetRowChars(int row) const;
    std::uint32_t GetRowFlags(int row) const;
    bool IsLogicalLineStart(int row) const;

    // From the position to the end of its logical line, continuation rows joined.
    void GetLogicalLineText(std::string* text, int ch, int row) const;
    void GetLogicalLineText(std::u32string* text, int ch, int row) const;
    // The text between two positions, `lineEnd` written where the next row starts a logical
    // line (not at a soft break).
    void GetTextRange(int startRow, int startCh, int endRow, int endCh, std::string* text,
                      std::string_view lineEnd = "\r\n") const;
    void GetTextRange(int startRow, int startCh, int endRow, int endCh, std::u32string* text,
                      std::u32string_view lineEnd = U"\r\n") const;
    // True at the end of a row that a continuation row follows.
    bool IsSoftBreakAt(int ch, int row) const;

    // The first row whose flags share a bit with the mask, or -1.
    int FindRowWithFlags(std::uint32_t mask) const;
    // -1 unless `flag` is exactly one bit; else as FindRowWithFlags.
    int FindFlaggedLine(std::uint32_t flag) const;
    // Sets or clears one flag bit (nothing for more or fewer bits). Row -1 means the first row
    // that carries it, and then `takeFromOtherRow` is ignored; otherwise setting with it first
    // clears the flag on the row that carries it.
    void SetRowFlag(int row, std::uint32_t flag, bool set, bool takeFromOtherRow);
    // The next or previous row with a plain bookmark, continuing from the other end; -1 when
    // there is none.
    int FindNextBookmarkRow(int row) const;
    int FindPrevBookmarkRow(int row) const;

    void AttachView(CCodeTextBufferView* view);
    void DetachView(CCodeTextBufferView* view);
    // Calls OnBufferChanged on every attached view in attach order.
    void NotifyViews(CCodeTextBufferView* source, CUpdateContext* context, int hint, int row);

    // Re-wraps the whole text at `width` columns (at least kMinWrapWidth).
    void SetWrapWidth(int width);
    int GetWrapWidth() const { return m_wrapWidth; }

    // Position and text offset. (0, row count) stands for the end of the last row; a row
    // beyond it gives -1. An offset outside the text gives (-1, -1). The start of a
    // continuation row shares its offset with the end of the row before and comes back as
    // that end.
    int PointToOffset(STextPos position) const;
    STextPos OffsetToPoint(int offset) const;

    // Inserts UTF-8 or code points at the position with an undo record; CR LF and a lone CR
    // break the line, a lone LF is an ordinary character. The end of the inserted text goes
    // to the out arguments (either may be null). True, or false for a position outside the
    // text.
    bool InsertText(CCodeTextBufferView* source, int row, int ch, std::string_view text,
                    int* endRow, int* endCh, int action);
    bool InsertText(CCodeTextBufferView* source, int row, int ch, std::u32string_view text,
                    int* endRow, int* endCh, int action);
    // Deletes between two positions with an undo record. False for a position outside the
    // text.
    bool DeleteText(CCodeTextBufferView* source, int startRow, int startCh, int endRow,
                    int endCh, int action);

    bool CanUndo() const;
    bool CanRedo() const;
    // Undoes or redoes one group; the position is where the cursor goes. False when there is
    // nothing to undo or redo.
    bool Undo(STextPos* position);
    bool Redo(STextPos* position);
    // The description of the group Undo resp. Redo would handle; empty when none.
    void DescribeUndo(std::string* text) const;
    void DescribeRedo(std::string* text) const;
    // The description of an action code; false (and empty text) above kActionAutoIndent.
    virtual bool DescribeAction(int action, std::string* text) const;

    // Opens an undo group. With `merge`, the records that follow join the group last recorded
    // (when there is one). The undo limit counts records, but with `oneStep` the group counts
    // as one record however many it holds, so that no part of it is ever dropped on its own
    // (a Replace All of thousands of matches stays one step that restores the whole text).
    void OpenUndoGroup(bool merge, bool oneStep = false);
    // Closes the open group; with a source view and a record applied, the view hears of the
    // group's last record (OnEditGroupDone) and the next record starts a new group.
    void EndUndoGroup(CCodeTextBufferView* source);

    // The history, for tests and diagnostics.
    const std::deque<SUndoRecord>& GetUndoRecords() const { return m_undo; }
    int GetUndoPosition() const { return m_undoPosition; }

private:
    friend class CUpdateContext;

    void RowsChangedFrom(int row);
    // Start offset of a row (after its separator), from the index of row starts, which is
    // extended as far as asked for.
    int RowStartOffset(int row) const;
    void ExtendRowStarts(int row) const;

    // First and last row of the logical line holding `row`.
    int LogicalLineFirstRow(int row) const;
    int LogicalLineLastRow(int row) const;
    // The rows joined into one, with all their flags.
    SLineInfo JoinRows(int firstRow, int lastRow) const;
    // Start indexes of the pieces of a line wrapped at `width`: breaks after white space where
    // there is some, no piece longer than the width.
    static std::vector<int> ComputeBreaks(std::u32string_view text, int width);
    // Appends the line as rows wrapped at `width`; the first row keeps its flags.
    static void AppendWrapped(std::vector<SLineInfo>* rows, SLineInfo line, int width);
    void ReplaceRows(int firstRow, int count, std::vector<SLineInfo> rows);

    // `recorded`: the text of a deletion record, whose line breaks are marked apart from the
    // characters.
    bool InsertTextAtOffset(CCodeTextBufferView* source, int offset, std::u32string_view text,
                            int* endOffset, bool recorded = false);
    bool DeleteTextAtOffset(CCodeTextBufferView* source, int start, int end);
    // Records in the open group, or in a group of its own when none is open.
    void RecordStep(CCodeTextBufferView* source, bool insertion, int start, int end,
                    std::u32string text, int action);
    void RecordUndoStep(bool insertion, int start, int end, std::u32string text, int action);

    bool m_initialized = false;
    bool m_readOnly = false;
    bool m_modified = false;
    int m_lineEndStyle = kLineEndCrLf;
    int m_undoLimit = kUndoLimit;
    int m_wrapWidth = kNoWrapWidth;
    std::vector<SLineInfo> m_rows;
    // A deque: the oldest records leave from the front once the limit is reached.
    std::deque<SUndoRecord> m_undo;
    int m_undoPosition = 0;
    // The undo position at which the text counts as unmodified; -1 once no undo or redo can
    // return to that state.
    int m_savedPosition = 0;
    bool m_inGroup = false;
    bool m_groupStart = false;
    // The open group counts as one record toward the limit.
    bool m_oneStepGroup = false;
    // The records that count toward the limit (those without kInsideStep).
    int m_countedRecords = 0;
    // The open group has recorded a step.
    bool m_groupRecorded = false;
    std::vector<CCodeTextBufferView*> m_views;

    // Start offsets of the rows, valid for the first m_rowStartsValid rows; a change drops
    // them from its first row on, and they are rebuilt when asked for.
    mutable std::vector<int> m_rowStarts;
    mutable int m_rowStartsValid = 0;
};
