/*
 * Adds editing to CCodeTextView: typing, deletion, indenting, clipboard, undo, replace and text
 * drops. Commands arrive through ExecuteCommand and characters through OnChar; both change the
 * text through m_buffer and then set cursor and selection anew, mostly with PlaceCursor. Edits of
 * several steps run between OpenUndoGroup and EndUndoGroup, which must be paired on every path. A
 * position that has to outlast an edit is kept as a text offset, because rows can be continuations
 * of a longer line and row numbers may shift. STextPos is written column first, {ch, row}, while
 * the buffer's calls take row first.
 */
#include "Components/Editor/CodeEditView.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <algorithm>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/EditorCore/CodeTextRules.h"
#include "Components/Editor/CodeViewFindTarget.h"
#include "Components/Editor/EditReplaceDlg.h"
#include "Components/EditorCore/EditorStrings.h"
#include "Shared/Base/StringFormat.h"

namespace {

// Width in pixels of the strips along the text area's edges in which a drag scrolls the view.
constexpr int kDropScrollEdge = 5;
// Milliseconds between two scroll steps.
constexpr int kDropScrollMs = 100;

// Converts to whole code points, so a character outside the basic plane, two QChars in Qt, becomes
// one element and one column here.
std::u32string FromQString(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    return std::u32string(codePoints.begin(), codePoints.end());
}

} // namespace

CCodeEditView::CCodeEditView(QWidget* parent) : CCodeTextView(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    m_dropScrollTimer = new QTimer(this);
    m_dropScrollTimer->setObjectName(QStringLiteral("dropScrollTimer"));
    m_dropScrollTimer->setInterval(kDropScrollMs);
    connect(m_dropScrollTimer, &QTimer::timeout, this, &CCodeEditView::OnDropScrollTimer);

    AddAction(kCmdPaste, tr("&Paste"),
              {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    AddAction(kCmdCut, tr("Cu&t"),
              {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    AddAction(kCmdDelete, tr("&Delete"), {QKeySequence(Qt::Key_Delete)});
    AddAction(kCmdBackspace, tr("Delete Back"), {QKeySequence(Qt::Key_Backspace)});
    AddAction(kCmdTab, tr("Indent"), {QKeySequence(Qt::Key_Tab)});
    AddAction(kCmdUntab, tr("Unindent"), {QKeySequence(Qt::SHIFT | Qt::Key_Tab)});
    AddAction(kCmdOverwrite, tr("Overwrite"), {QKeySequence(Qt::Key_Insert)})->setCheckable(true);
    // Undo and Redo get no text here because UpdateActions writes it, naming the edit concerned.
    AddAction(kCmdUndo, QString(),
              {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    AddAction(kCmdRedo, QString(), {QKeySequence(Qt::CTRL | Qt::Key_Y)});
    AddAction(kCmdReplace, tr("&Replace..."), {QKeySequence(Qt::CTRL | Qt::Key_H)});
    // The base constructor cannot reach this class's versions of these two functions, so they run
    // here, after the actions that UpdateActions looks up exist.
    ResetViewState();
    UpdateActions();
}

CCodeEditView::~CCodeEditView() = default;

bool CCodeEditView::QueryEditable() const
{
    return m_buffer && !m_buffer->IsReadOnly();
}

void CCodeEditView::ResetViewState()
{
    CCodeTextView::ResetViewState();
    m_overwrite = false;
    m_autoIndent = true;
}

// QueryEditable asks the buffer and not m_viewReadOnly, so the flag takes effect on editing only
// through the buffer.
void CCodeEditView::SetViewReadOnly(bool readOnly)
{
    m_viewReadOnly = readOnly;
    if (m_buffer)
        m_buffer->SetReadOnly(readOnly);
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CCodeEditView::IsCommandEnabled(int id) const
{
    switch (id) {
    case kCmdPaste:
        return HasClipboardText();
    case kCmdCut:
        return IsSelection();
    case kCmdUndo:
        return m_buffer && m_buffer->CanUndo();
    case kCmdRedo:
        return m_buffer && m_buffer->CanRedo();
    // These stay enabled even in a read-only text; the functions behind them, or ExecuteCommand
    // for Replace, test QueryEditable themselves. Overwrite changes only the view's mode.
    case kCmdDelete:
    case kCmdBackspace:
    case kCmdTab:
    case kCmdUntab:
    case kCmdOverwrite:
    case kCmdReplace:
        return true;
    default:
        return CCodeTextView::IsCommandEnabled(id);
    }
}

void CCodeEditView::UpdateActions()
{
    CCodeTextView::UpdateActions();
    if (QAction* overwrite = m_actions.value(kCmdOverwrite))
        overwrite->setChecked(m_overwrite);
    std::string description;
    // With something to undo the text is the format filled with the edit's description; otherwise
    // it is the plain word. Redo below follows the same pattern.
    if (QAction* undo = m_actions.value(kCmdUndo)) {
        if (m_buffer && m_buffer->CanUndo()) {
            m_buffer->DescribeUndo(&description);
            undo->setText(QString::fromStdString(
                FormatString(GetEditorString(kStrUndoFormat).c_str(), description.c_str())));
        } else {
            undo->setText(QString::fromStdString(GetEditorString(kStrUndo)));
        }
    }
    if (QAction* redo = m_actions.value(kCmdRedo)) {
        if (m_buffer && m_buffer->CanRedo()) {
            m_buffer->DescribeRedo(&description);
            redo->setText(QString::fromStdString(
                FormatString(GetEditorString(kStrRedoFormat).c_str(), description.c_str())));
        } else {
            redo->setText(QString::fromStdString(GetEditorString(kStrRedo)));
        }
    }
}

// False means that the view has no such command. A known but disabled command answers true, so the
// caller takes it as handled although nothing happened.
bool CCodeEditView::ExecuteCommand(int id)
{
    if (!m_actions.contains(id))
        return false;
    if (!IsCommandEnabled(id))
        return true;
    switch (id) {
    case kCmdPaste:
        Paste();
        return true;
    case kCmdCut:
        Cut();
        return true;
    case kCmdDelete:
        DeleteForward();
        return true;
    case kCmdBackspace:
        DeleteBack();
        return true;
    case kCmdTab:
        Tab();
        return true;
    case kCmdUntab:
        Untab();
        return true;
    case kCmdOverwrite:
        m_overwrite = !m_overwrite;
        UpdateActions();
        return true;
    case kCmdUndo:
        UndoOrRedo(false);
        return true;
    case kCmdRedo:
        UndoOrRedo(true);
        return true;
    case kCmdReplace:
        if (QueryEditable())
            OnReplaceCommand();
        return true;
    default:
        return CCodeTextView::ExecuteCommand(id);
    }
}

// Ends most edits: cursor and anchor fall together, which drops the selection, and the position is
// scrolled into view.
void CCodeEditView::PlaceCursor(STextPos position)
{
    m_cursor = m_anchor = position;
    SetSelection(position, position);
    m_idealColumn = -1;
    ResetCaretBlink();
    MakePointVisible(position);
}

// Answers whether text was deleted, which OnChar uses to decide about overwriting. It does not
// test QueryEditable; OnChar, Tab and Paste do so before they call it.
bool CCodeEditView::DeleteCurrentSelection()
{
    if (!IsSelection() || !m_buffer)
        return false;
    STextPos start;
    STextPos end;
    GetSelection(start, end);
    // The start lies before the deleted text, so its offset stays valid, while its row and column
    // may differ once the rows are laid out again.
    const int offset = m_buffer->PointToOffset(start);
    m_buffer->DeleteText(this, start.row, start.ch, end.row, end.ch,
                         CCodeTextBuffer::kActionDeleteSelection);
    PlaceCursor(m_buffer->OffsetToPoint(offset));
    return true;
}

// Handles Enter (13) and printable characters, and ignores the other control characters and all
// typing while a mouse button is down.
void CCodeEditView::OnChar(char32_t c)
{
    if (IsMouseButtonDown() || !m_buffer)
        return;
    if (c == 13) {
        // In overwrite mode Enter only moves to the start of the next row. On the last row there
        // is none, so it inserts a line end as in insert mode.
        if (m_overwrite && m_cursor.row < GetRowCount() - 1) {
            PlaceCursor({0, m_cursor.row + 1});
            return;
        }
        m_buffer->OpenUndoGroup(false);
        // The undo group is already open here and has to be closed before leaving.
        if (!QueryEditable()) {
            m_buffer->EndUndoGroup(this);
            return;
        }
        DeleteCurrentSelection();
        int endRow = m_cursor.row;
        int endCh = m_cursor.ch;
        m_buffer->InsertText(this, m_cursor.row, m_cursor.ch, std::u32string_view(U"\r\n"),
                             &endRow, &endCh, CCodeTextBuffer::kActionTyping);
        // The cursor must be on the new row before the group ends, because OnEditGroupDone takes
        // the indent from the row above m_cursor.
        PlaceCursor({endCh, endRow});
    } else if (c < 32) {
        return;
    } else if (QueryEditable()) {
        m_buffer->OpenUndoGroup(c != U' ');
        // A deleted selection already made room, so overwriting takes no further character. At the
        // end of a row there is nothing to overwrite and the character is appended.
        if (!DeleteCurrentSelection() && m_overwrite && m_cursor.ch < GetRowLength(m_cursor.row)) {
            m_buffer->DeleteText(this, m_cursor.row, m_cursor.ch, m_cursor.row, m_cursor.ch + 1,
                                 CCodeTextBuffer::kActionTyping);
        }
        int endRow = m_cursor.row;
        int endCh = m_cursor.ch;
        const char32_t text[1] = {c};
        m_buffer->InsertText(this, m_cursor.row, m_cursor.ch, std::u32string_view(text, 1),
                             &endRow, &endCh, CCodeTextBuffer::kActionTyping);
        PlaceCursor({endCh, endRow});
    } else {
        return;
    }
    MakePointVisible(m_cursor);
    m_buffer->EndUndoGroup(this);
}

// Auto-indent: after a typed line end it repeats the white space that starts the row above. If
// that row is "    foo", four spaces are inserted and the cursor lands in column 4. The test for
// exactly "\r\n" under the typing action keeps pasted text and typed characters out, and overwrite
// mode does not indent.
void CCodeEditView::OnEditGroupDone(int action, std::u32string_view text)
{
    if (!m_autoIndent || m_appending || action != CCodeTextBuffer::kActionTyping ||
        text != U"\r\n" || m_overwrite || !m_buffer || m_cursor.row == 0)
        return;
    const std::u32string_view above = m_buffer->GetRowChars(m_cursor.row - 1);
    const int indent = CountLeadingWhiteSpace(above);
    if (indent == 0)
        return;
    // above only views the row's characters, so the indent is copied before the insertion changes
    // the buffer.
    const std::u32string copy(above.substr(0, static_cast<size_t>(indent)));
    int endRow = m_cursor.row;
    int endCh = m_cursor.ch;
    m_buffer->InsertText(nullptr, m_cursor.row, m_cursor.ch, copy, &endRow, &endCh,
                         CCodeTextBuffer::kActionAutoIndent);
    PlaceCursor({endCh, endRow});
}

// Deletes the selection, or without one the character or line end after the cursor. At the end of
// the text there is nothing to delete.
void CCodeEditView::DeleteForward()
{
    if (!QueryEditable())
        return;
    STextPos start;
    STextPos end;
    GetSelection(start, end);
    if (start == end) {
        start = end = m_cursor;
        const int rows = GetRowCount();
        // With the cursor at {3, 7} inside the row, the range runs to {4, 7}. At the end of row 7
        // it runs to {0, 8} and takes the line end.
        if (start.ch < GetRowLength(start.row)) {
            end = {start.ch + 1, start.row};
        } else if (start.row < rows - 1) {
            // A continuation row follows without a line end: its first character goes.
            end = m_buffer->IsLogicalLineStart(start.row + 1) ? STextPos{0, start.row + 1}
                                                               : STextPos{1, start.row + 1};
        } else {
            return;
        }
    }
    const int offset = m_buffer->PointToOffset(start);
    // Drops the selection before the text under it goes.
    PlaceCursor(start);
    m_buffer->DeleteText(this, start.row, start.ch, end.row, end.ch,
                         CCodeTextBuffer::kActionDelete);
    PlaceCursor(m_buffer->OffsetToPoint(offset));
}

// A selection is deleted just as by the Delete key; otherwise the character or line end before the
// cursor goes.
void CCodeEditView::DeleteBack()
{
    if (IsSelection()) {
        DeleteForward();
        return;
    }
    if (!QueryEditable())
        return;
    STextPos start;
    STextPos end = m_cursor;
    if (end.ch > 0) {
        start = {end.ch - 1, end.row};
    } else if (end.row > 0) {
        const int previous = GetRowLength(end.row - 1);
        // At the start of row 8, with row 7 holding 20 characters, the range is {20, 7} to {0, 8},
        // which joins the two lines. If row 8 only continues row 7, it is {19, 7} to {20, 7}.
        if (m_buffer->IsLogicalLineStart(end.row)) {
            start = {previous, end.row - 1};
        } else {
            // No line end lies between the rows: the last character of the row above goes.
            start = {std::max(previous - 1, 0), end.row - 1};
            end = {previous, end.row - 1};
        }
    } else {
        return;
    }
    const int offset = m_buffer->PointToOffset(start);
    m_buffer->DeleteText(this, start.row, start.ch, end.row, end.ch,
                         CCodeTextBuffer::kActionBackspace);
    PlaceCursor(m_buffer->OffsetToPoint(offset));
}

// Gives the rows that Tab and Untab shift. A selection within one row answers false and leaves
// first and last unset.
bool CCodeEditView::GetSelectedRows(int& first, int& last) const
{
    STextPos start;
    STextPos end;
    GetSelection(start, end);
    if (start.row == end.row)
        return false;
    first = start.row;
    // A selection that ends in column 0 has no character in its last row, so that row is left out:
    // {4, 2} to {0, 5} gives rows 2 to 4.
    last = end.ch == 0 ? end.row - 1 : end.row;
    return true;
}

// Selects from the start of row first to a text offset, with the cursor at the end, so that a
// repeated Tab or Untab acts on the same rows.
void CCodeEditView::SelectRows(int first, int endOffset)
{
    const STextPos start{0, first};
    const STextPos end = m_buffer->OffsetToPoint(endOffset);
    m_anchor = start;
    m_cursor = end;
    SetSelection(start, end);
    m_idealColumn = -1;
    MakePointVisible(m_cursor);
}

// Indents the selected rows by one tab each when the selection spans rows. Otherwise it types a
// tab over the selection, or in overwrite mode moves the cursor without changing the text.
void CCodeEditView::Tab()
{
    if (!QueryEditable())
        return;
    int first = 0;
    int last = 0;
    if (GetSelectedRows(first, last)) {
        const int rows = GetRowCount();
        // The selection will end at the start of the row after the last one, or at the end of the
        // text when no row follows.
        const STextPos end = last + 1 < rows ? STextPos{0, last + 1}
                                             : STextPos{GetRowLength(last), last};
        int endOffset = m_buffer->PointToOffset(end);
        SetHorizontalScrollLock(true);
        m_buffer->OpenUndoGroup(false);
        // From the last row up, so that the rows above keep their places.
        for (int row = last; row >= first; --row) {
            m_buffer->InsertText(this, row, 0, std::u32string_view(U"\t"), nullptr, nullptr,
                                 CCodeTextBuffer::kActionIndent);
            // Every inserted tab lies before the end and pushes it on by one: three rows move an
            // end offset of 50 to 53.
            ++endOffset;
        }
        // The selection is set while the scroll lock is still held and the undo group still open;
        // both are released afterwards.
        SelectRows(first, endOffset);
        m_buffer->EndUndoGroup(this);
        SetHorizontalScrollLock(false);
        RecalcHorzScrollBar();
        return;
    }
    // Past the row's last character there is nothing to step over, so a tab is inserted there even
    // in overwrite mode.
    if (m_overwrite && m_cursor.ch < GetRowLength(m_cursor.row)) {
        PlaceCursor({FindNextTabStop(GetRowChars(m_cursor.row), m_cursor.ch, GetTabSize()),
                     m_cursor.row});
        return;
    }
    m_buffer->OpenUndoGroup(false);
    DeleteCurrentSelection();
    int endRow = m_cursor.row;
    int endCh = m_cursor.ch;
    m_buffer->InsertText(this, m_cursor.row, m_cursor.ch, std::u32string_view(U"\t"), &endRow,
                         &endCh, CCodeTextBuffer::kActionTyping);
    PlaceCursor({endCh, endRow});
    m_buffer->EndUndoGroup(this);
}

// Takes one indent step from each selected row. Without a selection across rows it deletes nothing
// and only moves the cursor back to the previous tab stop.
void CCodeEditView::Untab()
{
    if (!QueryEditable())
        return;
    int first = 0;
    int last = 0;
    if (GetSelectedRows(first, last)) {
        const int rows = GetRowCount();
        const STextPos end = last + 1 < rows ? STextPos{0, last + 1}
                                             : STextPos{GetRowLength(last), last};
        int endOffset = m_buffer->PointToOffset(end);
        SetHorizontalScrollLock(true);
        m_buffer->OpenUndoGroup(false);
        for (int row = last; row >= first; --row) {
            // A row without leading white space to remove gives 0 and is skipped, so endOffset
            // shrinks only by what was really deleted: lengths 1, 0 and 4 move it from 50 to 45.
            const int length = GetUnindentLength(GetRowChars(row), GetTabSize());
            if (length > 0) {
                m_buffer->DeleteText(this, row, 0, row, length, CCodeTextBuffer::kActionIndent);
                endOffset -= length;
            }
        }
        SelectRows(first, endOffset);
        m_buffer->EndUndoGroup(this);
        SetHorizontalScrollLock(false);
        RecalcHorzScrollBar();
        return;
    }
    if (m_cursor.ch == 0)
        return;
    PlaceCursor({FindPrevTabStop(GetRowChars(m_cursor.row), m_cursor.ch, GetTabSize()),
                 m_cursor.row});
}

void CCodeEditView::Cut()
{
    if (!QueryEditable() || !IsSelection())
        return;
    STextPos start;
    STextPos end;
    GetSelection(start, end);
    std::u32string text;
    // The clipboard gets "\n" between lines; Paste converts back with ToEditorLineEnds. The text
    // is copied before the deletion, while start and end still describe it.
    GetTextRange(start, end, text, U"\n");
    SetClipboardText(text);
    const int offset = m_buffer->PointToOffset(start);
    PlaceCursor(start);
    m_buffer->DeleteText(this, start.row, start.ch, end.row, end.ch, CCodeTextBuffer::kActionCut);
    PlaceCursor(m_buffer->OffsetToPoint(offset));
}

void CCodeEditView::Paste()
{
    if (!QueryEditable())
        return;
    // Deleting the selection and inserting the text share one group. It is closed outside the
    // condition below, so it also ends when the clipboard gives no text.
    m_buffer->OpenUndoGroup(false);
    DeleteCurrentSelection();
    std::u32string text;
    if (GetClipboardText(text) && !text.empty()) {
        int endRow = m_cursor.row;
        int endCh = m_cursor.ch;
        m_buffer->InsertText(this, m_cursor.row, m_cursor.ch, ToEditorLineEnds(text), &endRow,
                             &endCh, CCodeTextBuffer::kActionPaste);
        PlaceCursor({endCh, endRow});
    }
    m_buffer->EndUndoGroup(this);
}

void CCodeEditView::UndoOrRedo(bool redo)
{
    if (!m_buffer)
        return;
    STextPos position;
    const bool done = redo ? m_buffer->Redo(&position) : m_buffer->Undo(&position);
    // A negative row means there is no place to go to, and the cursor stays where it is.
    if (done && position.row >= 0)
        PlaceCursor(position);
    UpdateActions();
}

// Unlike typing, this leaves the new text selected, with the cursor at its end. The text goes in
// as given, without converting line ends.
bool CCodeEditView::ReplaceSelection(std::u32string_view text)
{
    if (!IsSelection() || !m_buffer)
        return false;
    DeleteCurrentSelection();
    // Read after the deletion, which has put m_cursor where the new text belongs.
    const STextPos start = m_cursor;
    int endRow = start.row;
    int endCh = start.ch;
    m_buffer->InsertText(this, start.row, start.ch, text, &endRow, &endCh,
                         CCodeTextBuffer::kActionReplace);
    m_anchor = m_cursor = {endCh, endRow};
    SetSelection(start, m_cursor);
    m_idealColumn = -1;
    MakePointVisible(m_cursor);
    return true;
}

// Runs the replace dialog modally over this view. A selection becomes the dialog's block and is
// restored afterwards; without one the whole file is searched from the cursor, and the cursor
// stays where the replacements left it.
void CCodeEditView::OnReplaceCommand()
{
    CCodeViewFindTarget target(*this, this);
    CEditReplaceDlg dialog(target, this);
    // Loaded before the scope and the offsets are set, so the values set below have the last word.
    dialog.LoadProfile();
    if (IsSelection()) {
        GetSelection(m_savedSelStart, m_savedSelEnd);
        // While this flag is set, OnBufferChanged moves the saved ends along with each change of
        // the text.
        m_selectionSaved = true;
        dialog.SetSelectionScopeAllowed(true);
        dialog.SetScope(CEditReplaceDlg::kScopeSelection);
        const int start = m_buffer->PointToOffset(m_savedSelStart);
        dialog.SetBlock(start, m_buffer->PointToOffset(m_savedSelEnd));
        dialog.SetStartOffset(start);
    } else {
        dialog.SetSelectionScopeAllowed(false);
        dialog.SetScope(CEditReplaceDlg::kScopeWholeFile);
        dialog.SetStartOffset(m_buffer->PointToOffset(m_cursor));
    }
    SetShowInactiveSelection(true);
    dialog.exec();
    SetShowInactiveSelection(false);
    if (m_selectionSaved) {
        // The saved ends moved with every replacement made meanwhile. A replacement that ends
        // at the selection's end leaves that end in front of it, so when the dialog kept the
        // selection as its block, its block (kept across replacements) gives the extent.
        m_selectionSaved = false;
        if (dialog.GetScope() == CEditReplaceDlg::kScopeSelection) {
            const STextPos blockStart = m_buffer->OffsetToPoint(dialog.GetBlockStart());
            const STextPos blockEnd = m_buffer->OffsetToPoint(dialog.GetBlockEnd());
            // A negative row marks an offset without a position; the saved ends are then used as
            // they are.
            if (blockStart.row >= 0 && blockEnd.row >= 0) {
                m_savedSelStart = blockStart;
                m_savedSelEnd = blockEnd;
            }
        }
        m_anchor = m_savedSelStart;
        m_cursor = m_savedSelEnd;
        SetSelection(m_savedSelStart, m_savedSelEnd);
        m_idealColumn = -1;
        UpdateCaret();
    }
    // The dialog stores its values in the profile as it closes.
}

void CCodeEditView::OnBufferChanged(CCodeTextBufferView* source, CUpdateContext* context,
                                    int hint, int row)
{
    CCodeTextView::OnBufferChanged(source, context, hint, row);
    // Outside OnReplaceCommand no selection is saved and nothing more is done. Without a context
    // there is nothing to recalculate the points with.
    if (context && m_selectionSaved) {
        m_savedSelStart = context->RecalcPoint(m_savedSelStart);
        m_savedSelEnd = context->RecalcPoint(m_savedSelEnd);
    }
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

Qt::DropActions CCodeEditView::GetDropEffectMask() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

// A finished move removes the dragged original, while a copy leaves it. The deletion carries the
// same action code as the insertion in DoDropText.
void CCodeEditView::OnDragSourceDone(Qt::DropAction effect)
{
    if (effect != Qt::MoveAction || !QueryEditable())
        return;
    m_buffer->DeleteText(this, m_draggedStart.row, m_draggedStart.ch, m_draggedEnd.row,
                         m_draggedEnd.ch, CCodeTextBuffer::kActionDragAndDrop);
}

// Inserts the text at the drop point and selects it. False means that nothing was inserted, and
// dropEvent then reports no action to the drag's source.
bool CCodeEditView::DoDropText(const std::u32string& text, QPoint point)
{
    if (!m_buffer)
        return false;
    const STextPos position = ShiftedPosition(point);
    // Text dropped onto itself only places the cursor. Answering false matters here: a reported
    // move would make OnDragSourceDone delete the text.
    if (m_draggingText && IsInsideSelection(position)) {
        PlaceCursor(position);
        return false;
    }
    int endRow = position.row;
    int endCh = position.ch;
    m_buffer->InsertText(this, position.row, position.ch, ToEditorLineEnds(text), &endRow,
                         &endCh, CCodeTextBuffer::kActionDragAndDrop);
    m_anchor = position;
    m_cursor = {endCh, endRow};
    SetSelection(position, m_cursor);
    m_idealColumn = -1;
    MakePointVisible(m_cursor);
    return true;
}

void CCodeEditView::ShowDropIndicator(QPoint point)
{
    // The cursor is saved only on the first call of a drag; later calls just move the drop caret,
    // so HideDropIndicator can bring back the original cursor.
    if (!m_dropIndicator) {
        m_dropIndicator = true;
        m_savedCursor = m_cursor;
        SetCursorHidden(true);
    }
    m_dropCaret = ShiftedPosition(point);
    viewport()->update();
}

void CCodeEditView::HideDropIndicator()
{
    if (!m_dropIndicator)
        return;
    m_dropIndicator = false;
    m_dropCaret.reset();
    m_cursor = m_savedCursor;
    SetCursorHidden(false);
    viewport()->update();
}

// Dropping moves the text unless Ctrl is held, which copies it.
Qt::DropAction CCodeEditView::DropActionFor(Qt::KeyboardModifiers modifiers) const
{
    return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

void CCodeEditView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the presence of text counts here; dragMoveEvent and dropEvent also require an editable
    // buffer.
    if (!event->mimeData()->hasText()) {
        HideDropIndicator();
        event->ignore();
        return;
    }
    // Kept for OnDropScrollTimer, which runs without an event while the mouse rests near an edge.
    m_dropPoint = event->position().toPoint();
    m_dropModifiers = event->modifiers();
    ShowDropIndicator(m_dropPoint);
    event->setDropAction(DropActionFor(event->modifiers()));
    event->accept();
    m_dropScrollTimer->start();
}

void CCodeEditView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText() || !QueryEditable()) {
        HideDropIndicator();
        event->ignore();
        return;
    }
    m_dropPoint = event->position().toPoint();
    m_dropModifiers = event->modifiers();
    ShowDropIndicator(m_dropPoint);
    event->setDropAction(DropActionFor(event->modifiers()));
    event->accept();
}

void CCodeEditView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropScrollTimer->stop();
    HideDropIndicator();
    event->accept();
}

void CCodeEditView::dropEvent(QDropEvent* event)
{
    m_dropScrollTimer->stop();
    // The indicator goes first because hiding it restores the saved cursor, which would otherwise
    // undo the cursor that DoDropText sets.
    HideDropIndicator();
    if (QueryEditable() && event->mimeData()->hasText() &&
        DoDropText(FromQString(event->mimeData()->text()), event->position().toPoint())) {
        event->setDropAction(DropActionFor(event->modifiers()));
        event->accept();
        return;
    }
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

// Scrolls by one row or one column per tick while the drag rests in an edge strip. In a viewport
// 400 pixels high, y below 5 scrolls up and y from 395 on scrolls down. The vertical strips are
// tested first, so a corner scrolls vertically.
void CCodeEditView::OnDropScrollTimer()
{
    // dragMoveEvent can hide the indicator without stopping the timer; the next tick then stops it
    // here.
    if (!m_dropIndicator) {
        m_dropScrollTimer->stop();
        return;
    }
    const QPoint point = m_dropPoint;
    const int rows = GetRowCount();
    bool scroll = true;
    int top = GetTopRow();
    int column = GetFirstVisibleColumn();
    if (point.y() < kDropScrollEdge)
        top = std::max(0, top - 1);
    else if (point.y() >= viewport()->height() - kDropScrollEdge)
        top = std::min(std::max(0, rows - 1), top + 1);
    else if (point.x() >= GetMarginWidth() && point.x() < GetMarginWidth() + kDropScrollEdge)
        column = std::max(0, column - 1);
    else if (point.x() >= viewport()->width() - kDropScrollEdge)
        column = std::min(std::max(0, GetLongestRowLength() - 1), column + 1);
    else
        scroll = false;
    // Already at the limit, or outside every strip: the timer runs on, as the mouse may still
    // reach an edge.
    if (!scroll || (top == GetTopRow() && column == GetFirstVisibleColumn()))
        return;
    // The old drop caret belongs to the text position before the scroll, so it is dropped and then
    // worked out again for the same mouse point.
    m_dropCaret.reset();
    ScrollToRow(top);
    ScrollToColumn(column);
    ShowDropIndicator(point);
}
