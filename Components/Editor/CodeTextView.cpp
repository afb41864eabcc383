/*
 * Shows the rows of a CCodeTextBuffer in a scroll area and handles cursor, selection, colouring,
 * find, bookmarks, copying and the start of a text drag. Keys and menu actions meet in
 * ExecuteCommand under one set of ids. Changes of the buffer come back through OnBufferChanged,
 * which repairs the caches and carries cursor, anchor, selection and top row over the change. Row
 * lengths, colour cookies, screen sizes and fonts are worked out when first needed. Positions
 * count characters in a row, whereas painting and horizontal scrolling count columns with tabs
 * expanded.
 */
#include "Components/Editor/CodeTextView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QtMath>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>

#include "Components/Editor/CodeEditView.h"
#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/EditorCore/CodeTextBufferSearchSource.h"
#include "Components/Editor/CodeTextIcons.h"
#include "Components/Editor/CodeTextKeys.h"
#include "Components/EditorCore/CodeTextMotion.h"
#include "Components/Editor/CodeViewFindTarget.h"
#include "Components/Editor/FindTextDlg.h"
#include "Components/EditorCore/CodeTextRules.h"

namespace {

constexpr int kDragTimerMs = 100;
constexpr std::uint32_t kNumberedBookmarkMask = 0x3ff;

QString ToQString(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// toUcs4 joins surrogate pairs, so one char32_t is one code point. Lengths therefore differ from
// QString's: a character above 0xffff counts 1 here and 2 there.
std::u32string FromQString(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    return std::u32string(codePoints.begin(), codePoints.end());
}

// One hook shared by all views, empty until SetDragRunner fills it. While it is empty,
// StartTextDrag runs the platform's own drag through QDrag::exec.
CCodeTextView::DragRunner& DragRunnerHook()
{
    static CCodeTextView::DragRunner runner;
    return runner;
}

} // namespace

CCodeTextView::CCodeTextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without tracking, Qt sends move events only while a button is down, and UpdatePointerShape
    // could not follow the hovering pointer.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // Qt no longer clears the viewport before a paint, so paintEvent has to cover the whole dirty
    // area itself, including the space below the last row.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_baseFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_baseFont.setBold(false);
    m_baseFont.setItalic(false);

    m_dragTimer = new QTimer(this);
    m_dragTimer->setObjectName(QStringLiteral("dragScrollTimer"));
    m_dragTimer->setInterval(kDragTimerMs);
    connect(m_dragTimer, &QTimer::timeout, this, &CCodeTextView::OnDragTimer);
    m_caretTimer = new QTimer(this);
    // Each tick flips the caret between on and off; UpdateCaret starts and stops this timer, and
    // ResetCaretBlink restarts its period.
    connect(m_caretTimer, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        UpdateCaret();
    });

    // The new value came from the bar itself, so ScrollToRow is told not to write it back.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_topRow)
            ScrollToRow(value, false);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_firstColumn)
            ScrollToColumn(value, false);
    });

    // ExecuteCommand refuses ids that have no action, so the movement commands get one too,
    // without text or shortcut.
    for (int id = 37100; id <= 37125; ++id)
        AddAction(id, QString(), {});
    AddAction(kCmdFind, tr("&Find..."), {QKeySequence(Qt::CTRL | Qt::Key_F)});
    AddAction(kCmdFindNext, tr("Find &Next"), {QKeySequence(Qt::Key_F3)});
    AddAction(kCmdFindPrevious, tr("Find &Previous"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    AddAction(kCmdToggleBookmark, tr("Toggle Bookmark"), {QKeySequence(Qt::CTRL | Qt::Key_F2)});
    AddAction(kCmdNextBookmark, tr("Next Bookmark"), {QKeySequence(Qt::Key_F2)});
    AddAction(kCmdPrevBookmark, tr("Previous Bookmark"), {QKeySequence(Qt::SHIFT | Qt::Key_F2)});
    AddAction(kCmdClearBookmarks, tr("Clear All Bookmarks"),
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2)});
    for (int n = 0; n <= 9; ++n) {
        AddAction(kCmdBookmarkSet0 + n, tr("Toggle Bookmark %1").arg(n),
                  {QKeySequence(Qt::CTRL | (Qt::Key_0 + n))});
        AddAction(kCmdBookmarkGo0 + n, tr("Go to Bookmark %1").arg(n),
                  {QKeySequence(Qt::ALT | (Qt::Key_0 + n))});
    }
    AddAction(kCmdCopy, tr("&Copy"),
              {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    AddAction(kCmdSelectAll, tr("Select &All"), {QKeySequence(Qt::CTRL | Qt::Key_A)});

    // Has to follow the creation of the timers, because the reset stops m_dragTimer. Called from a
    // constructor, it runs this class's version and not an override.
    ResetViewState();
}

CCodeTextView::~CCodeTextView()
{
    // Takes the view off the buffer, which may outlive it and would otherwise keep a pointer to a
    // destroyed view.
    DetachFromBuffer();
}

QAction* CCodeTextView::AddAction(int id, const QString& text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setShortcuts(keys);
    // The view handles its keys itself; the shortcuts show in menus and act only there.
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    m_actions.insert(id, action);
    return action;
}

// Refreshes the enabled state of all actions before handing one out, so a menu built from the
// result shows the present state. An unknown id gives null.
QAction* CCodeTextView::GetAction(int id)
{
    UpdateActions();
    return m_actions.value(id, nullptr);
}

void CCodeTextView::UpdateActions()
{
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
        it.value()->setEnabled(IsCommandEnabled(it.key()));
}

// Ids not listed here count as enabled. Find Next and Find Previous wait for a first search, which
// OnFindCommand records; the three plain bookmark commands depend on m_bookmarkExists, which
// numbered bookmarks do not set.
bool CCodeTextView::IsCommandEnabled(int id) const
{
    switch (id) {
    case kCmdFindNext:
    case kCmdFindPrevious:
        return m_lastSearch;
    case kCmdNextBookmark:
    case kCmdPrevBookmark:
    case kCmdClearBookmarks:
        return m_bookmarkExists;
    case kCmdCopy:
        return IsSelection();
    default:
        return true;
    }
}

// The result tells whether the id belongs to this view, not whether anything happened: a known but
// disabled command returns true. An id that has an action but no branch here returns false, which
// leaves it to a derived class.
bool CCodeTextView::ExecuteCommand(int id)
{
    if (!m_actions.contains(id))
        return false;
    if (!IsCommandEnabled(id))
        return true;
    if (id >= 37100 && id <= 37125) {
        MoveCommand(id);
    } else if (id >= kCmdBookmarkSet0 && id <= kCmdBookmarkSet0 + 9) {
        ToggleNumberedBookmark(id - kCmdBookmarkSet0);
    } else if (id >= kCmdBookmarkGo0 && id <= kCmdBookmarkGo0 + 9) {
        GoNumberedBookmark(id - kCmdBookmarkGo0);
    } else {
        switch (id) {
        case kCmdFind:
            OnFindCommand();
            break;
        case kCmdFindNext:
            FindNext(false);
            break;
        case kCmdFindPrevious:
            FindNext(true);
            break;
        case kCmdToggleBookmark:
            ToggleBookmark();
            break;
        case kCmdNextBookmark:
            GoNextBookmark();
            break;
        case kCmdPrevBookmark:
            GoPrevBookmark();
            break;
        case kCmdClearBookmarks:
            ClearAllBookmarks();
            break;
        case kCmdCopy:
            Copy();
            break;
        case kCmdSelectAll:
            SelectAll();
            break;
        default:
            return false;
        }
    }
    return true;
}

int CCodeTextView::CommandForKey(int key, Qt::KeyboardModifiers modifiers) const
{
    return GetEditorCommandForKey(key, modifiers);
}

// ---------------------------------------------------------------------------------------------
// Buffer

void CCodeTextView::AttachToBuffer(CCodeTextBuffer* buffer)
{
    // Detaching first keeps the view registered with one buffer at a time. A null buffer is
    // allowed: the view then behaves as one empty row.
    DetachFromBuffer();
    m_buffer = buffer;
    m_endOffset = -1;
    if (m_buffer)
        m_buffer->AttachView(this);
    // The reset comes before the scroll bars, since their ranges are computed from the row caches,
    // which still describe the previous buffer until then.
    ResetViewState();
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
    viewport()->update();
}

void CCodeTextView::DetachFromBuffer()
{
    if (m_buffer) {
        m_buffer->DetachView(this);
        m_buffer = nullptr;
    }
}

// Returns to the state of a freshly attached view: tab size 4, no wrapping flag, cursor and
// selection at {0, 0}, no drag in progress. The caches are emptied before ResizeRowCaches, so each
// row starts again with the unknown length -1.
void CCodeTextView::ResetViewState()
{
    m_tabSize = 4;
    m_topRow = 0;
    m_firstColumn = 0;
    m_wordWrap = false;
    DropFontCaches();
    m_screenRows = -1;
    m_screenColumns = -1;
    m_longestRow = -1;
    m_cookies.clear();
    m_expandedLengths.clear();
    ResizeRowCaches();
    m_cursor = m_anchor = m_selStart = m_selEnd = STextPos{};
    m_idealColumn = -1;
    m_draggingSelection = m_wordSelection = m_rowSelection = false;
    m_preparingToDrag = m_draggingText = false;
    m_dragTimer->stop();
    m_showInactiveSelection = false;
    m_bookmarkExists = false;
    viewport()->update();
}

void CCodeTextView::DropFontCaches()
{
    for (auto& font : m_fonts)
        font.reset();
    m_lineHeight = -1;
    m_charWidth = -1;
}

// The two caches have different shapes. m_cookies holds values for an unbroken run of rows from
// the top, so it is only cut here and never padded; m_expandedLengths has one slot per row, with
// -1 for a length not yet measured.
void CCodeTextView::ResizeRowCaches()
{
    const size_t rows = static_cast<size_t>(GetRowCount());
    m_cookies.resize(std::min(m_cookies.size(), rows));
    m_expandedLengths.resize(rows, -1);
}

void CCodeTextView::OnBufferChanged(CCodeTextBufferView* /*source*/, CUpdateContext* context,
                                    int hint, int row)
{
    if (!context || (hint & CCodeTextBuffer::kHintAll)) {
        // Only inserts and deletes come with a context; anything else may change the text.
        m_endOffset = -1;
    } else if (m_endOffset >= 0) {
        // With a known end of 100, inserting 5 gives 105 and deleting 5 gives 95, which spares
        // GetEndOffset from asking the buffer again after each keystroke.
        const bool insertion = dynamic_cast<const CCodeTextBuffer::CInsertContext*>(context);
        m_endOffset += insertion ? context->GetLength() : -context->GetLength();
    }
    // A change of everything has no usable old positions, so the view starts afresh and skips the
    // repairs below.
    if (hint & CCodeTextBuffer::kHintAll) {
        ResetViewState();
        RecalcVertScrollBar();
        RecalcHorzScrollBar();
        return;
    }
    if (hint & CCodeTextBuffer::kHintOneRow) {
        if (row >= 0) {
            // The colouring state flows downwards, so a change in row 7 leaves the cookies of rows
            // 0 to 6 valid and drops the rest. Lengths do not depend on other rows, so just the
            // one is forgotten.
            m_cookies.resize(std::min(m_cookies.size(), static_cast<size_t>(row)));
            if (row < static_cast<int>(m_expandedLengths.size()))
                m_expandedLengths[static_cast<size_t>(row)] = -1;
        }
        viewport()->update();
    } else {
        const size_t rows = static_cast<size_t>(GetRowCount());
        // Cleared before ShiftRowCaches, which sets it when the longest length survived the
        // change; the kHintLongestRow branch below reads it and clears it again.
        m_longestRowKept = false;
        // An insert or delete without a row number can be worked out precisely from its context.
        // Otherwise everything from the given row down is dropped, and a negative row drops it
        // all.
        if (row < 0 && context && m_buffer) {
            ShiftRowCaches(*context);
        } else {
            const size_t first = static_cast<size_t>(std::max(row, 0));
            m_cookies.resize(std::min({m_cookies.size(), first, rows}));
            m_expandedLengths.resize(std::min(m_expandedLengths.size(), first));
        }
        m_expandedLengths.resize(rows, -1);
        viewport()->update();
    }
    // The stored positions still refer to the text before the change; the context maps them to the
    // same place in the new text. The dragged range is carried along too, so it stays right if the
    // drop inserts text above it.
    if (context) {
        m_cursor = context->RecalcPoint(m_cursor);
        m_selStart = context->RecalcPoint(m_selStart);
        m_selEnd = context->RecalcPoint(m_selEnd);
        m_anchor = context->RecalcPoint(m_anchor);
        if (m_draggingText) {
            m_draggedStart = context->RecalcPoint(m_draggedStart);
            m_draggedEnd = context->RecalcPoint(m_draggedEnd);
        }
        // Following the start of the top row keeps the same text at the top of the window when
        // rows are added or removed above it. If that place now lies at a soft break, the row
        // after the break is taken.
        const STextPos top = context->RecalcPoint({0, m_topRow});
        m_topRow = top.row;
        if (m_buffer && m_buffer->IsSoftBreakAt(top.ch, top.row))
            m_topRow = top.row + 1;
        UpdateCaret();
    }
    if (hint & CCodeTextBuffer::kHintRowCount)
        RecalcVertScrollBar();
    // The longest row is measured again unless ShiftRowCaches has just confirmed it. While
    // m_horzScrollLocked is set, the bar keeps its old range.
    if (hint & CCodeTextBuffer::kHintLongestRow) {
        if (!m_longestRowKept)
            m_longestRow = -1;
        m_longestRowKept = false;
        if (!m_horzScrollLocked)
            RecalcHorzScrollBar();
    }
}

// Runs after the buffer has changed, while m_expandedLengths still has one slot per old row.
// Example: 10 rows, and a line end is inserted in row 4. Now rows is 11, first.row 4, last.row 5
// and delta 1, so keptFrom is 5: the old rows 5 to 9 become 6 to 10. One old slot is erased and
// two unknown ones are inserted, giving 11 slots.
void CCodeTextView::ShiftRowCaches(const CUpdateContext& context)
{
    // Only the logical lines the change touched have new text: the rows before them keep
    // their cookies and lengths, the rows after them keep their lengths and only shift.
    const int rows = m_buffer->GetRowCount();
    const int oldRows = static_cast<int>(m_expandedLengths.size());
    const int start = context.GetStartOffset();
    const bool insertion = dynamic_cast<const CCodeTextBuffer::CInsertContext*>(&context);
    STextPos first = m_buffer->OffsetToPoint(start);
    STextPos last = m_buffer->OffsetToPoint(insertion ? start + context.GetLength() : start);
    // The buffer could not place the change, so nothing in the caches can be matched to a row any
    // more.
    if (first.row < 0 || last.row < 0) {
        m_cookies.clear();
        m_expandedLengths.clear();
        return;
    }
    // With wrapping, an edit can move the soft breaks of its whole logical line, so the range is
    // widened to complete lines at both ends.
    while (first.row > 0 && !m_buffer->IsLogicalLineStart(first.row))
        --first.row;
    while (last.row + 1 < rows && !m_buffer->IsLogicalLineStart(last.row + 1))
        ++last.row;
    // The cookie of the row before the change is the changed row's start state: it holds.
    m_cookies.resize(std::min(m_cookies.size(), static_cast<size_t>(first.row)));
    const int delta = rows - oldRows;
    const int keptFrom = last.row + 1 - delta; // first unchanged row after the change, old
    // The old and new row counts do not fit together, for instance because the cache did not cover
    // all old rows; just the lengths before the change are kept.
    if (keptFrom < first.row || keptFrom > oldRows) {
        m_expandedLengths.resize(std::min(oldRows, first.row));
        return;
    }
    // The longest row stays known unless one of the replaced rows may have been it.
    bool longestKept = m_longestRow >= 0;
    // A replaced row rules the old maximum out if its length is unknown or equals that maximum.
    // With a longest row of 80, replacing one of 80 forces a new measurement, while replacing one
    // of 60 does not.
    for (int row = std::min(first.row, oldRows); row < keptFrom && longestKept; ++row) {
        const int length = m_expandedLengths[static_cast<size_t>(row)];
        longestKept = length >= 0 && length < m_longestRow;
    }
    const auto firstKept = m_expandedLengths.begin() + keptFrom;
    const auto firstChanged = m_expandedLengths.begin() + std::min(first.row, oldRows);
    // Typing inside a line leaves the row count as it was; the slots are then reset in place and
    // the tail of the vector need not move.
    if (delta == 0) {
        std::fill(firstChanged, firstKept, -1);
    } else {
        const auto at = m_expandedLengths.erase(firstChanged, firstKept);
        m_expandedLengths.insert(at, static_cast<size_t>(last.row + 1 - first.row), -1);
    }
    if (!longestKept)
        return;
    // The unchanged rows are known to fit the old maximum, so measuring the new ones is enough to
    // bring it up to date, without a walk over the whole text.
    for (int row = first.row; row <= last.row; ++row) {
        int& length = m_expandedLengths[static_cast<size_t>(row)];
        length = ::GetExpandedLength(GetRowChars(row), m_tabSize);
        m_longestRow = std::max(m_longestRow, length);
    }
    m_longestRowKept = true;
}

// Computed on demand from the last row's end and then kept current by OnBufferChanged; -1 means
// unknown, and it stays -1 without a buffer.
int CCodeTextView::GetEndOffset() const
{
    if (m_endOffset < 0 && m_buffer) {
        const int last = m_buffer->GetRowCount() - 1;
        m_endOffset = m_buffer->PointToOffset({m_buffer->GetRowLength(last), last});
    }
    return m_endOffset;
}

// Without a buffer this and the row getters below describe a single empty row, so the cursor at
// {0, 0} remains a valid position and callers need no special case.
int CCodeTextView::GetRowCount() const
{
    return m_buffer ? m_buffer->GetRowCount() : 1;
}

int CCodeTextView::GetRowLength(int row) const
{
    return m_buffer ? m_buffer->GetRowLength(row) : 0;
}

std::u32string_view CCodeTextView::GetRowChars(int row) const
{
    return m_buffer ? m_buffer->GetRowChars(row) : std::u32string_view();
}

std::uint32_t CCodeTextView::GetRowFlags(int row) const
{
    return m_buffer ? m_buffer->GetRowFlags(row) : 0;
}

// Returns the row's length in columns with tabs expanded, measuring it at the first request. A row
// outside the text gives 0.
int CCodeTextView::GetExpandedLength(int row)
{
    if (row < 0 || row >= GetRowCount())
        return 0;
    ResizeRowCaches();
    int& length = m_expandedLengths[static_cast<size_t>(row)];
    if (length < 0)
        length = ::GetExpandedLength(GetRowChars(row), m_tabSize);
    return length;
}

// Measures the rows that are still unknown and keeps the maximum. The full walk happens just after
// m_longestRow was set to -1; otherwise the stored value is returned at once.
int CCodeTextView::GetLongestRowLength()
{
    if (m_longestRow < 0) {
        m_longestRow = 0;
        ResizeRowCaches();
        for (size_t row = 0; row < m_expandedLengths.size(); ++row) {
            int& length = m_expandedLengths[row];
            if (length < 0)
                length = ::GetExpandedLength(GetRowChars(static_cast<int>(row)), m_tabSize);
            m_longestRow = std::max(m_longestRow, length);
        }
    }
    return m_longestRow;
}

void CCodeTextView::GetTextRange(STextPos start, STextPos end, std::u32string& text,
                                 std::u32string_view lineEnd) const
{
    text.clear();
    if (m_buffer)
        m_buffer->GetTextRange(start.row, start.ch, end.row, end.ch, &text, lineEnd);
}

void CCodeTextView::GetLogicalLineText(std::u32string& text, STextPos from) const
{
    text.clear();
    if (m_buffer)
        m_buffer->GetLogicalLineText(&text, from.ch, from.row);
}

// ---------------------------------------------------------------------------------------------
// Appearance

void CCodeTextView::SetParseMode(int mode)
{
    m_parseMode = mode;
    // Cookies are states of the old mode's colouring and mean nothing to the new one. Row lengths
    // do not depend on the mode and stay.
    m_cookies.clear();
    viewport()->update();
}

void CCodeTextView::ShowSelectionMargin(bool show)
{
    if (show == m_selectionMargin)
        return;
    m_selectionMargin = show;
    // The margin takes its width from the text area, so the number of visible columns has to be
    // counted again before the horizontal bar is set.
    m_screenColumns = -1;
    viewport()->update();
    RecalcHorzScrollBar();
}

int CCodeTextView::GetMarginWidth() const
{
    return m_selectionMargin ? kMarginWidth : 1;
}

QFont CCodeTextView::GetStyledFont(bool italic, bool bold, bool underline)
{
    // Bold counts 1, italic 2 and underline 4, so each combination has its own slot: bold with
    // underline is 5.
    const size_t index = (italic ? 2 : 0) + (bold ? 1 : 0) + (underline ? 4 : 0);
    if (!m_fonts[index]) {
        QFont font = m_baseFont;
        // Every character advances by exactly one whole cell, so that text drawn as one
        // string stays on the grid of cells that positions and clicks use.
        const qreal advance = QFontMetricsF(m_baseFont).horizontalAdvance(QLatin1Char('X'));
        const int cell = std::max(1, qRound(advance));
        // An advance of 7.6 pixels gives a cell of 8 and a spacing of 0.4. GetRowHeight rounds the
        // same width in the same way, so m_charWidth agrees with the fonts made here.
        font.setLetterSpacing(QFont::AbsoluteSpacing, cell - advance);
        font.setItalic(italic);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        font.setUnderline(underline);
        m_fonts[index] = font;
    }
    return *m_fonts[index];
}

// Measures height and character width together; GetCharWidth calls it for that side effect. Both
// are at least 1, because other methods divide by them.
int CCodeTextView::GetRowHeight()
{
    if (m_lineHeight < 0) {
        const QFontMetricsF metrics(m_baseFont);
        m_lineHeight = std::max(1, qCeil(metrics.height()));
        m_charWidth = std::max(1, qRound(metrics.horizontalAdvance(QLatin1Char('X'))));
    }
    return m_lineHeight;
}

int CCodeTextView::GetCharWidth()
{
    GetRowHeight();
    return m_charWidth;
}

// Counts rows that fit completely: 400 pixels at 18 per row give 22, and the partly visible row
// below them is still painted but not counted.
int CCodeTextView::GetVisibleRows()
{
    if (m_screenRows < 0)
        m_screenRows = viewport()->height() / GetRowHeight();
    return m_screenRows;
}

int CCodeTextView::GetVisibleColumns()
{
    // A viewport narrower than the margin would give a negative count, hence the lower limit of 0.
    if (m_screenColumns < 0)
        m_screenColumns = std::max(0, (viewport()->width() - GetMarginWidth()) / GetCharWidth());
    return m_screenColumns;
}

QColor CCodeTextView::GetIndexColor(int index) const
{
    const QPalette& colours = palette();
    switch (index) {
    case kColourBeyondText:
    case kColourTextBackground:
        return colours.color(QPalette::Base);
    case kColourNormalText:
        return colours.color(QPalette::Text);
    case kColourSelectionMargin:
        return colours.color(QPalette::Button);
    case kColourSelectionBackground:
        return QColor(0, 0, 0);
    case kColourSelectedText:
        return QColor(255, 255, 255);
    case kColourXmlTag:
        return QColor(0, 0, 255);
    case kColourXmlComment:
        return QColor(128, 128, 128);
    case kColourXmlQuotedValue:
        return QColor(255, 0, 0);
    case kColourXmlAttribute:
        return QColor(0, 128, 192);
    case kColourCdataMarker:
        return QColor(0, 0, 255);
    case kColourLogError:
        return QColor(255, 0, 0);
    case kColourLogWarning:
        return QColor(250, 153, 0);
    case kColourLogLink:
        return QColor(0, 0, 255);
    default:
        return QColor(255, 0, 0);
    }
}

bool CCodeTextView::GetUnderline(int index) const
{
    return index == kColourLogLink;
}

bool CCodeTextView::IsBoldIndex(int /*index*/) const
{
    return false;
}

bool CCodeTextView::IsItalicIndex(int /*index*/) const
{
    return false;
}

// An invalid colour stands for no wish: DrawRow then uses the normal background and the colour of
// the text's own index. An override can set either one alone.
void CCodeTextView::GetRowColors(int /*row*/, QColor& background, QColor& text) const
{
    background = QColor();
    text = QColor();
}

int CCodeTextView::ColourRow(int cookie, int row, std::vector<SColourBlock>* blocks)
{
    return ::ColourRow(m_parseMode, cookie, GetRowChars(row), blocks);
}

// A cookie is the colouring state at the end of a row and the start state of the next. Missing
// ones are computed downwards from the last known row: with three cookies stored, asking for row 5
// colours rows 3, 4 and 5. The cost for a row far below can therefore reach over all rows above
// it.
int CCodeTextView::GetRowCookie(int row)
{
    if (row < 0 || row >= GetRowCount())
        return 0;
    while (static_cast<int>(m_cookies.size()) <= row) {
        const int next = static_cast<int>(m_cookies.size());
        const int previous = next == 0 ? 0 : m_cookies.back();
        m_cookies.push_back(ColourRow(previous, next, nullptr));
    }
    return m_cookies[static_cast<size_t>(row)];
}

QString CCodeTextView::ExpandTabs(std::u32string_view chars, int offset, int count) const
{
    return ToQString(::ExpandTabs(chars, offset, count, m_tabSize));
}

void CCodeTextView::SetWordWrap(bool wrap)
{
    // The buffer is wrapped again just when the flag changes. Turning wrapping off passes the
    // width that stands for no wrapping instead of a column count.
    if (wrap != m_wordWrap && m_buffer)
        RewrapBuffer(wrap ? GetVisibleColumns() : CCodeTextBuffer::kNoWrapWidth);
    m_wordWrap = wrap;
}

// Wrapping changes the row and character of a place in the text but not its offset. All stored
// positions are therefore turned into offsets before SetWrapWidth and back into positions after
// it; the order of these three steps is essential.
void CCodeTextView::RewrapBuffer(int width)
{
    if (!m_buffer)
        return;
    auto toOffset = [this](STextPos position) { return m_buffer->PointToOffset(position); };
    const int cursor = toOffset(m_cursor);
    const int selStart = toOffset(m_selStart);
    const int selEnd = toOffset(m_selEnd);
    const int anchor = toOffset(m_anchor);
    const int draggedStart = toOffset(m_draggedStart);
    const int draggedEnd = toOffset(m_draggedEnd);
    const int top = toOffset({0, m_topRow});
    m_buffer->SetWrapWidth(width);
    auto toPosition = [this](int offset) {
        const STextPos position = m_buffer->OffsetToPoint(offset);
        // An offset the buffer cannot place falls back to the start of the text, which keeps row
        // numbers from going negative.
        return position.row < 0 ? STextPos{} : position;
    };
    m_cursor = toPosition(cursor);
    m_selStart = toPosition(selStart);
    m_selEnd = toPosition(selEnd);
    m_anchor = toPosition(anchor);
    if (m_draggingText) {
        m_draggedStart = toPosition(draggedStart);
        m_draggedEnd = toPosition(draggedEnd);
    }
    const STextPos topPosition = toPosition(top);
    m_topRow = topPosition.row + (m_buffer->IsSoftBreakAt(topPosition.ch, topPosition.row) ? 1 : 0);
    // Reports the new rows as a change without a context and without a row: both caches are
    // dropped and both scroll bars recalculated, while the positions just converted are left
    // alone.
    OnBufferChanged(nullptr, nullptr,
                    CCodeTextBuffer::kHintLongestRow | CCodeTextBuffer::kHintRowCount, -1);
    UpdateCaret();
}

// ---------------------------------------------------------------------------------------------
// Painting

void CCodeTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const int rows = GetRowCount();
    const int lineHeight = GetRowHeight();
    const int margin = GetMarginWidth();
    const int width = viewport()->width();
    const QRect dirty = event->rect();
    for (int y = 0, screenRow = 0; y < viewport()->height(); y += lineHeight, ++screenRow) {
        // Rows outside the dirty area are skipped; the loop still counts them, since screenRow
        // decides which text row belongs at y.
        if (y + lineHeight <= dirty.top() || y > dirty.bottom())
            continue;
        // Screen rows below the text get -1, for which margin and row painting fill just the
        // background.
        const int row = m_topRow + screenRow < rows ? m_topRow + screenRow : -1;
        DrawMarginStrip(painter, QRect(0, y, margin, lineHeight), row);
        DrawRow(painter, QRect(margin, y, width - margin, lineHeight), row);
    }
    const int charWidth = GetCharWidth();
    // Both carets are drawn after the rows, or the rows would cover them. A caret left of the
    // first visible column is left out, because its x would fall into the margin.
    if (m_dropCaret) {
        const QPoint at = PositionToPoint(*m_dropCaret);
        if (ExpandedColumn(*m_dropCaret) >= m_firstColumn)
            painter.fillRect(QRect(at.x(), at.y(), 2, lineHeight), QColor(128, 128, 128));
    }
    if (m_focused && !m_cursorHidden && m_caretOn && CursorExpandedColumn() >= m_firstColumn) {
        const QPoint at = PositionToPoint(m_cursor);
        painter.fillRect(QRect(at.x(), at.y(), 2, lineHeight), GetIndexColor(kColourNormalText));
    }
    (void)charWidth;
}

// A row can carry several bookmarks but shows one icon: the lowest of 1 to 9, then number 0, then
// the plain bookmark. With the bits for 1 and 3 set, the loop stops at n = 1 and picks icon 3.
void CCodeTextView::DrawMarginStrip(QPainter& painter, const QRect& rect, int row)
{
    if (!m_selectionMargin) {
        painter.fillRect(rect, GetIndexColor(kColourTextBackground));
        return;
    }
    painter.fillRect(rect, GetIndexColor(kColourSelectionMargin));
    if (row < 0)
        return;
    const std::uint32_t flags = GetRowFlags(row);
    int icon = -1;
    for (int n = 1; n <= 9 && icon < 0; ++n) {
        if (flags & (1u << n))
            icon = n + 2;
    }
    if (icon < 0 && (flags & 1u))
        icon = 12;
    if (icon < 0 && (flags & CCodeTextBuffer::kPlainBookmark))
        icon = 13;
    if (icon >= 0) {
        const QPixmap& picture = GetBookmarkIcon(icon);
        painter.drawPixmap(rect.left() + 2, rect.top() + (rect.height() - picture.height()) / 2,
                           picture);
    }
}

void CCodeTextView::DrawRow(QPainter& painter, const QRect& rect, int row)
{
    painter.fillRect(rect, GetIndexColor(kColourBeyondText));
    if (row < 0)
        return;
    QColor background;
    QColor textColour;
    GetRowColors(row, background, textColour);
    if (!background.isValid())
        background = GetIndexColor(kColourTextBackground);

    const std::u32string_view chars = GetRowChars(row);
    const int length = static_cast<int>(chars.size());
    std::vector<SColourBlock> blocks;
    if (length > 0) {
        // The row's start state is the cookie of the row above, and asking for it fills the cache
        // up to there. The row's own end state can thus be stored in its slot or appended right
        // behind without leaving a gap.
        const int cookie = row > 0 ? GetRowCookie(row - 1) : 0;
        blocks.reserve(static_cast<size_t>(length) + 1);
        const int endCookie = ColourRow(cookie, row, &blocks);
        if (row < static_cast<int>(m_cookies.size()))
            m_cookies[static_cast<size_t>(row)] = endCookie;
        else if (row == static_cast<int>(m_cookies.size()))
            m_cookies.push_back(endCookie);
    }

    const int charWidth = GetCharWidth();
    // The x of column 0, which lies left of the rectangle when the view is scrolled: left 20,
    // cells of 8 and first column 10 give -60. The clip set below keeps such text off the margin.
    const int originX = rect.left() - charWidth * m_firstColumn;
    const int ascent = QFontMetrics(GetStyledFont(false, false, false)).ascent();
    const bool showSelection = m_focused || m_showInactiveSelection;
    STextPos selStart;
    STextPos selEnd;
    GetSelection(selStart, selEnd);
    int selFrom = 0;
    int selTo = 0;
    // In a selection over several rows, the first row is marked from its start character, the last
    // up to its end character and the rows between completely. Without one in this row, selFrom
    // and selTo both stay 0.
    if (showSelection && selStart != selEnd && selStart.row <= row && row <= selEnd.row) {
        selFrom = selStart.row == row ? selStart.ch : 0;
        selTo = selEnd.row == row ? selEnd.ch : length;
    }
    const int lastVisibleColumn = m_firstColumn + rect.width() / charWidth + 1;

    painter.save();
    painter.setClipRect(rect);
    // One piece: characters [from, to) in one colour index, split by the selection.
    auto drawPiece = [&](int from, int to, int colour) {
        auto drawPart = [&](int a, int b, bool selected) {
            if (a >= b)
                return;
            const int startColumn = GetExpandedColumn(chars, a, m_tabSize);
            const int endColumn = GetExpandedColumn(chars, b, m_tabSize);
            // Parts scrolled out on either side are skipped, so the cost of a very long row
            // depends mostly on what is visible.
            if (endColumn < m_firstColumn || startColumn > lastVisibleColumn)
                return;
            const QRect cells(originX + startColumn * charWidth, rect.top(),
                              (endColumn - startColumn) * charWidth, rect.height());
            painter.fillRect(cells, selected ? GetIndexColor(kColourSelectionBackground)
                                             : background);
            QColor pen = selected ? GetIndexColor(kColourSelectedText) : GetIndexColor(colour);
            if (!selected && colour == kColourNormalText && textColour.isValid())
                pen = textColour;
            painter.setPen(pen);
            painter.setFont(GetStyledFont(IsItalicIndex(colour), IsBoldIndex(colour),
                                          GetUnderline(colour)));
            const QString text = ToQString(::ExpandTabs(chars, a, b - a, m_tabSize));
            bool ascii = true;
            for (QChar c : text)
                ascii = ascii && c.unicode() < 0x80;
            if (ascii) {
                // Every ASCII character of the monospace font is one cell wide.
                painter.drawText(originX + startColumn * charWidth, rect.top() + ascent, text);
                return;
            }
            // Character by character, so that the grid of cells holds for every script.
            for (int i = 0; i < text.size();) {
                const int column = startColumn + static_cast<int>(i);
                const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                          ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                          : text.at(i).unicode();
                const int units = code > 0xffff ? 2 : 1;
                if (column >= m_firstColumn - 1 && column <= lastVisibleColumn && code != U' ')
                    painter.drawText(originX + column * charWidth, rect.top() + ascent,
                                     text.mid(i, units));
                i += units;
            }
        };
        // Cuts the piece into the parts before, inside and after the selection; drawPart ignores
        // empty ones. A piece 2 to 10 with characters 4 to 6 selected gives [2, 4), [4, 6) and [6,
        // 10). With no selection the first two are empty and the third draws the whole piece.
        drawPart(from, std::min(to, std::max(from, selFrom)), false);
        drawPart(std::max(from, selFrom), std::min(to, selTo), true);
        drawPart(std::max(from, std::max(selTo, selFrom)), to, false);
    };

    if (blocks.empty()) {
        drawPiece(0, length, kColourNormalText);
    } else {
        // Characters before the first block have no colour of their own and are drawn as normal
        // text.
        drawPiece(0, blocks.front().position, kColourNormalText);
        for (size_t i = 0; i < blocks.size(); ++i) {
            // A block stores just its start; it runs to the start of the next one, and the last
            // block to the row's end.
            const int to = i + 1 < blocks.size() ? blocks[i + 1].position : length;
            drawPiece(blocks[i].position, std::min(to, length), blocks[i].colour);
        }
    }
    // The selection runs on past the row's end: one cell shows the line end.
    if (showSelection && selStart != selEnd && selStart.row <= row && row < selEnd.row &&
        !(selStart.row == row && selStart.ch > length)) {
        const int column = GetExpandedColumn(chars, length, m_tabSize);
        painter.fillRect(QRect(originX + column * charWidth, rect.top(), charWidth, rect.height()),
                         GetIndexColor(kColourSelectionBackground));
    }
    painter.restore();
}

void CCodeTextView::changeEvent(QEvent* event)
{
    // The palette colours are read anew at each paint, so a repaint is enough to show a new
    // palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        viewport()->update();
    QAbstractScrollArea::changeEvent(event);
}

void CCodeTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The cached sizes must go first: the wrapping below and both scroll bars ask for the new
    // ones.
    m_screenRows = -1;
    m_screenColumns = -1;
    // Wrapped text follows the window's width. A viewport without room for one column is left out,
    // so the buffer keeps its previous wrap width.
    if (m_wordWrap && m_buffer && GetVisibleColumns() > 0) {
        RewrapBuffer(GetVisibleColumns());
        m_longestRow = -1;
        std::fill(m_expandedLengths.begin(), m_expandedLengths.end(), -1);
    }
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
}

// ---------------------------------------------------------------------------------------------
// Positions and scrolling

int CCodeTextView::ExpandedColumn(STextPos position) const
{
    return GetExpandedColumn(GetRowChars(position.row), position.ch, m_tabSize);
}

int CCodeTextView::CursorExpandedColumn() const
{
    return ExpandedColumn(m_cursor);
}

// Points outside the text are moved to the nearest row and to column 0 or later, so the result
// names an existing row. The const_cast is needed because row height and character width are
// measured on first use.
STextPos CCodeTextView::PointToPosition(QPoint point) const
{
    auto* self = const_cast<CCodeTextView*>(this);
    const int rows = GetRowCount();
    int row = m_topRow + point.y() / self->GetRowHeight();
    row = std::clamp(row, 0, std::max(rows - 1, 0));
    int column = (point.x() - GetMarginWidth());
    // Integer division would turn -5 / 8 into 0. The explicit -1 makes a point left of the text
    // mean one column before the first visible one: with first column 10 it gives 9.
    column = column < 0 ? -1 : column / self->GetCharWidth();
    column = std::max(0, column + m_firstColumn);
    const std::u32string_view chars = GetRowChars(row);
    if (chars.empty())
        return {0, row};
    return {ColumnToCharacterAt(chars, column, m_tabSize), row};
}

// The reverse of PointToPosition, giving the top left corner of the cell. The result can be
// negative or beyond the viewport for positions out of sight.
QPoint CCodeTextView::PositionToPoint(STextPos position) const
{
    auto* self = const_cast<CCodeTextView*>(this);
    return QPoint((ExpandedColumn(position) - m_firstColumn) * self->GetCharWidth() +
                      GetMarginWidth(),
                  (position.row - m_topRow) * self->GetRowHeight());
}

int CCodeTextView::ColumnToChar(int row, int column) const
{
    return ::ColumnToChar(GetRowChars(row), column, m_tabSize);
}

// Half a cell is added so that a click picks the nearest gap between characters. With cells of 8
// pixels, a click 3 pixels into a character lands before it (11 would be the next cell, 7 is not)
// and one 5 pixels in lands after it.
STextPos CCodeTextView::ShiftedPosition(QPoint point) const
{
    auto* self = const_cast<CCodeTextView*>(this);
    return PointToPosition(point + QPoint(self->GetCharWidth() / 2, 0));
}

// Scrolls as little as possible. With top row 10 and 20 visible rows, row 35 gives the new top 35
// - 20 + 1 = 16, which puts it in the last full row; a row above the top becomes the top. Columns
// work the same way.
void CCodeTextView::MakePointVisible(STextPos position)
{
    const int rows = GetRowCount();
    const int visible = std::max(1, GetVisibleRows());
    int top = m_topRow;
    if (position.row >= top + visible)
        top = position.row - visible + 1;
    else if (position.row < top)
        top = position.row;
    top = std::clamp(top, 0, std::max(rows - 1, 0));
    if (top != m_topRow)
        ScrollToRow(top);

    const int column = ExpandedColumn(position);
    const int visibleColumns = std::max(1, GetVisibleColumns());
    int first = m_firstColumn;
    if (column >= first + visibleColumns)
        first = column - visibleColumns + 1;
    else if (column < first)
        first = column;
    // Needs the longest row, which may measure the whole text if that length is unknown.
    first = std::clamp(first, 0, std::max(GetLongestRowLength() - 1, 0));
    if (first != m_firstColumn)
        ScrollToColumn(first);
    UpdateCaret();
}

// Sets the top row without checking the range, so callers limit it first. trackScrollBar is false
// when the bar itself asked for the move.
void CCodeTextView::ScrollToRow(int row, bool trackScrollBar)
{
    if (row == m_topRow)
        return;
    m_topRow = row;
    viewport()->update();
    if (trackScrollBar) {
        // The bar's range ends earlier than the view may scroll, so setValue can settle on a
        // smaller number. With its signals blocked, that number does not come back and pull the
        // view up.
        const QSignalBlocker block(verticalScrollBar());
        verticalScrollBar()->setValue(row);
    }
    UpdateCaret();
}

void CCodeTextView::ScrollToColumn(int column, bool trackScrollBar)
{
    if (column == m_firstColumn)
        return;
    m_firstColumn = column;
    viewport()->update();
    if (trackScrollBar) {
        const QSignalBlocker block(horizontalScrollBar());
        horizontalScrollBar()->setValue(column);
    }
    UpdateCaret();
}

void CCodeTextView::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    // The view scrolls through ScrollToRow and ScrollToColumn.
}

void CCodeTextView::RecalcVertScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker block(bar);
    const int rows = GetRowCount();
    const int visible = GetVisibleRows();
    // When the whole text fits, a leftover scroll position would hide rows that no enabled bar
    // could bring back, so the view returns to the top.
    if (visible >= rows && m_topRow > 0) {
        m_topRow = 0;
        viewport()->update();
        UpdateCaret();
    }
    bar->setEnabled(visible < rows);
    // With 100 rows and 30 visible the range is 0 to 70; at 70 the last row stands at the bottom.
    bar->setRange(0, std::max(0, rows - visible));
    // A page step keeps one row of the previous page in sight.
    bar->setPageStep(std::max(1, visible - 1));
    bar->setSingleStep(1);
    bar->setValue(m_topRow);
}

void CCodeTextView::RecalcHorzScrollBar()
{
    QScrollBar* bar = horizontalScrollBar();
    const QSignalBlocker block(bar);
    const int longest = GetLongestRowLength();
    const int visible = GetVisibleColumns();
    // Same rule as for the rows: once the longest row fits, the view returns to column 0.
    if (visible >= longest && m_firstColumn > 0) {
        m_firstColumn = 0;
        viewport()->update();
        UpdateCaret();
    }
    bar->setEnabled(visible < longest);
    bar->setRange(0, std::max(0, longest - visible));
    bar->setPageStep(std::max(1, visible - 1));
    bar->setSingleStep(1);
    bar->setValue(m_firstColumn);
}

void CCodeTextView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    // A wheel notch is 120 units and scrolls one row, so 360 gives three. Smaller deltas, as
    // touchpads send them, still move one row.
    const int steps = std::max(1, std::abs(delta) / 120);
    const int rows = GetRowCount();
    const int top = std::clamp(m_topRow + (delta > 0 ? -steps : steps), 0,
                               std::max(0, rows - 1));
    ScrollToRow(top);
    event->accept();
}

// Repaints the given rows as far as they are on screen; a negative last row means down to the
// bottom. With top row 10 and a height of 18, rows 8 to 12 give the band from 0 to 54.
void CCodeTextView::InvalidateRows(int first, int last, bool includeMargin)
{
    const int lineHeight = GetRowHeight();
    const int top = (std::max(first, m_topRow) - m_topRow) * lineHeight;
    const int bottom = last < 0 ? viewport()->height()
                                : (last - m_topRow + 1) * lineHeight;
    if (bottom <= top)
        return;
    const int left = includeMargin ? 0 : GetMarginWidth();
    viewport()->update(QRect(left, top, viewport()->width() - left, bottom - top));
}

// ---------------------------------------------------------------------------------------------
// Cursor and selection

void CCodeTextView::MoveCaretTo(STextPos position)
{
    m_cursor = position;
    // Read from the new cursor, so it has to follow the assignment. The selection and the anchor
    // are left as they are.
    m_idealColumn = CursorExpandedColumn();
    UpdateCaret();
}

// Stores both ends in the order given, so the start may lie after the end; GetSelection sorts
// them. The repaint spans the old and the new range, which also wipes the old marking, and is
// skipped when both are empty.
void CCodeTextView::SetSelection(STextPos start, STextPos end)
{
    const STextPos oldFirst = std::min(m_selStart, m_selEnd);
    const STextPos oldLast = std::max(m_selStart, m_selEnd);
    m_selStart = start;
    m_selEnd = end;
    const STextPos newFirst = std::min(start, end);
    const STextPos newLast = std::max(start, end);
    if (oldFirst == oldLast && newFirst == newLast)
        return;
    InvalidateRows(std::min(oldFirst.row, newFirst.row), std::max(oldLast.row, newLast.row), false);
}

void CCodeTextView::GetSelection(STextPos& start, STextPos& end) const
{
    start = std::min(m_selStart, m_selEnd);
    end = std::max(m_selStart, m_selEnd);
}

// The range is half open: with a selection from character 3 to 7 in one row, 3 is inside and 7 is
// not. An empty selection contains nothing.
bool CCodeTextView::IsInsideSelection(STextPos position) const
{
    STextPos start;
    STextPos end;
    GetSelection(start, end);
    if (start == end || position.row < start.row || position.row > end.row)
        return false;
    if (position.row > start.row && position.row < end.row)
        return true;
    if (start.row == end.row)
        return position.ch >= start.ch && position.ch < end.ch;
    if (position.row == start.row)
        return position.ch >= start.ch;
    return position.ch < end.ch;
}

// The cursor goes to the end of the text, but the view does not scroll there.
void CCodeTextView::SelectAll()
{
    const int last = GetRowCount() - 1;
    m_cursor = {GetRowLength(last), last};
    SetSelection({0, 0}, m_cursor);
    m_anchor = {0, 0};
    UpdateCaret();
}

void CCodeTextView::SetShowInactiveSelection(bool show)
{
    m_showInactiveSelection = show;
    viewport()->update();
}

void CCodeTextView::SetCursorHidden(bool hidden)
{
    m_cursorHidden = hidden;
    UpdateCaret();
}

void CCodeTextView::UpdateCaret()
{
    const bool shown = m_focused && !m_cursorHidden;
    // A running timer is left alone, so frequent calls do not disturb the rhythm. The flash time
    // is a full cycle, so 1000 ms means 500 on and 500 off; with 0 the timer never starts and the
    // caret stays steady.
    if (shown && !m_caretTimer->isActive()) {
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        if (flash > 0)
            m_caretTimer->start(flash / 2);
    } else if (!shown) {
        m_caretTimer->stop();
    }
    viewport()->update();
}

// Shows the caret at once and begins a new period, so it does not vanish right after a key or
// click.
void CCodeTextView::ResetCaretBlink()
{
    m_caretOn = true;
    if (m_caretTimer->isActive())
        m_caretTimer->start();
}

bool CCodeTextView::IsLinkAt(STextPos /*position*/)
{
    return false;
}

STextPos CCodeTextView::WordStartAt(STextPos position) const
{
    return {FindWordStart(GetRowChars(position.row), position.ch), position.row};
}

STextPos CCodeTextView::WordEndAt(STextPos position) const
{
    return {FindWordEnd(GetRowChars(position.row), position.ch), position.row};
}

void CCodeTextView::MoveCommand(int id)
{
    if (!m_buffer)
        return;
    // Odd offsets from 37100 extend the selection, and the id below names the movement: 37105 is
    // 37104 with Shift. 37113, scroll down, is odd but has no Shift form.
    const bool extend = (id - 37100) % 2 == 1 && id != 37113;
    const int plain = extend ? id - 1 : id;
    STextPos start;
    STextPos end;
    GetSelection(start, end);
    // A plain move away from a selection goes to its edge instead of one step from the cursor:
    // Left to the start, Right to the end.
    const bool collapse = IsSelection() && !extend;
    const CCodeTextMotion motion(*m_buffer, m_tabSize);
    const int rows = GetRowCount();
    const int page = std::max(1, GetVisibleRows() - 1);
    STextPos position = m_cursor;
    bool keepColumn = false;
    // The column that Up and Down aim for; -1 means that the last change of the cursor left it
    // open, so it is taken from the cursor now.
    if (m_idealColumn < 0)
        m_idealColumn = CursorExpandedColumn();

    switch (plain) {
    case 37100: // Left
        position = collapse ? start : motion.CharLeft(position);
        break;
    case 37102: // Right
        position = collapse ? end : motion.CharRight(position);
        break;
    case 37104: // previous word
        position = collapse ? start : motion.WordLeft(position);
        break;
    case 37106: // next word
        position = collapse ? end : motion.WordRight(position);
        break;
    case 37108: // Up
    case 37110: // Down
        // The ideal column survives vertical moves. Going down from column 40 through a row of 5
        // characters and on to a long one brings the cursor back to column 40.
        keepColumn = true;
        if (collapse)
            position = plain == 37108 ? start : end;
        position = motion.RowAtColumn(position, plain == 37108 ? -1 : 1, m_idealColumn);
        break;
    case 37112: // scroll up
        // Scrolling leaves cursor and selection where they are, hence the return before the common
        // ending.
        if (m_topRow > 0)
            ScrollToRow(m_topRow - 1);
        return;
    case 37113: // scroll down
        if (m_topRow < rows - 1)
            ScrollToRow(m_topRow + 1);
        return;
    case 37114: // page up
        // View and cursor move by the same number of rows, one less than the visible ones, so the
        // cursor keeps roughly its place on screen.
        ScrollToRow(std::max(0, m_topRow - page));
        position = motion.RowKeepingCharacter(position, -page);
        break;
    case 37116: // page down
        ScrollToRow(std::min(rows - 1, m_topRow + page));
        position = motion.RowKeepingCharacter(position, page);
        break;
    case 37118: // End
        position = motion.End(position);
        break;
    case 37120: // Home
        position = motion.Home(position);
        break;
    case 37122: // Ctrl+Home
        position = {0, 0};
        break;
    case 37124: // Ctrl+End
        position = motion.TextEnd();
        break;
    default:
        return;
    }
    m_cursor = position;
    // Without Shift the anchor follows the cursor and the selection becomes empty; with Shift the
    // anchor stays and the selection reaches from it to the cursor.
    if (!extend)
        m_anchor = position;
    SetSelection(m_anchor, m_cursor);
    if (!keepColumn)
        m_idealColumn = CursorExpandedColumn();
    ResetCaretBlink();
    MakePointVisible(m_cursor);
}

// ---------------------------------------------------------------------------------------------
// Keys

bool CCodeTextView::event(QEvent* event)
{
    // Qt asks with this event before it looks for a matching shortcut. Accepting it makes the key
    // arrive in keyPressEvent as a normal key press.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The view's own keys win over the window's shortcuts while it has the focus.
        if (CommandForKey(key->key(), key->modifiers()) != 0) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Qt calls this for Tab before the key press is delivered; returning false leaves the focus here
// and lets the key reach keyPressEvent.
bool CCodeTextView::focusNextPrevChild(bool /*next*/)
{
    // Tab and Shift+Tab are the editor's own keys.
    return false;
}

// The command table comes first, then Enter, then text. Tab, Backspace and Delete carry text of
// their own in Qt, so they must be caught as commands before the text branch.
void CCodeTextView::keyPressEvent(QKeyEvent* event)
{
    const int command = CommandForKey(event->key(), event->modifiers());
    if (command != 0) {
        ExecuteCommand(command);
        // Menus and buttons that show the actions see their state follow the key.
        UpdateActions();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            OnChar(13);
            event->accept();
            return;
        }
    }
    const QString text = event->text();
    if (!text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (char32_t c : FromQString(text)) {
            // Control characters are dropped here; Enter has already been handled above and
            // reaches OnChar as 13.
            if (c >= 32 && c != 127)
                OnChar(c);
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CCodeTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // Takes the text the input method has finished, which may be several characters; text still
    // being composed is not shown.
    for (char32_t c : FromQString(event->commitString())) {
        if (c >= 32 || c == 13)
            OnChar(c);
    }
    event->accept();
}

// This view accepts no typing; keys and input methods call it for each character, and
// CCodeEditView overrides it to insert them.
void CCodeTextView::OnChar(char32_t /*c*/) {}

// ---------------------------------------------------------------------------------------------
// Focus and mouse

void CCodeTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_focused = true;
    m_caretOn = true;
    // The selection is drawn just while the view has the focus, unless m_showInactiveSelection is
    // set, so gaining or losing it changes the picture.
    if (IsSelection())
        viewport()->update();
    UpdateCaret();
}

void CCodeTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_focused = false;
    UpdateCaret();
    if (IsSelection())
        viewport()->update();
    // The button's release may go elsewhere once the focus is lost, which would leave the timer
    // scrolling on.
    if (m_draggingSelection)
        EndMouseDrag();
    emit focusLost();
}

bool CCodeTextView::viewportEvent(QEvent* event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

// The timer goes on scrolling while the pointer rests outside the viewport, where no move events
// arrive.
void CCodeTextView::StartMouseDrag()
{
    m_draggingSelection = true;
    m_dragTimer->start();
}

void CCodeTextView::EndMouseDrag()
{
    m_draggingSelection = false;
    m_wordSelection = false;
    m_rowSelection = false;
    m_dragTimer->stop();
}

void CCodeTextView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastMousePoint = point;
    m_mouseButtonsDown = static_cast<int>(event->buttons());
    // A right click inside the selection keeps it, so a context menu can act on it; elsewhere it
    // moves the cursor there first. Ignoring the event passes it on to the parent.
    if (event->button() == Qt::RightButton) {
        const STextPos position = ShiftedPosition(point);
        if (!IsInsideSelection(position)) {
            m_cursor = m_anchor = position;
            SetSelection(position, position);
            m_idealColumn = -1;
            UpdateCaret();
        }
        event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int rows = GetRowCount();
    if (point.x() < GetMarginWidth()) {
        if (ctrl) {
            SelectAll();
            return;
        }
        const int row = PointToPosition(point).row;
        m_cursor = {0, row};
        if (!shift)
            m_anchor = m_cursor;
        // A selected row includes its line end, so the range ends at the start of the next row:
        // row 4 gives {0, 4} to {0, 5}. The last row has no next one and ends at its length.
        const STextPos rowEnd = row + 1 < rows ? STextPos{0, row + 1} : STextPos{GetRowLength(row), row};
        // With Shift, the range is stretched to take in the old anchor, whether that lies above or
        // below the clicked row.
        const STextPos from = std::min(m_anchor, STextPos{0, row});
        SetSelection(from, std::max(rowEnd, m_anchor));
        m_idealColumn = CursorExpandedColumn();
        m_rowSelection = true;
        StartMouseDrag();
        UpdateCaret();
        return;
    }
    const STextPos position = ShiftedPosition(point);
    // A press on selected text may begin a drag or be a simple click, so the selection is left
    // alone for now. mouseMoveEvent starts the drag once the pointer has gone far enough;
    // otherwise mouseReleaseEvent treats it as a click.
    if (!shift && IsInsideSelection(position)) {
        m_preparingToDrag = true;
        m_dragStartPoint = point;
        return;
    }
    m_cursor = position;
    if (!shift)
        m_anchor = position;
    // Ctrl selects whole words, and m_wordSelection keeps it so while the drag goes on.
    if (ctrl) {
        const STextPos first = WordStartAt(std::min(m_anchor, m_cursor));
        const STextPos last = WordEndAt(std::max(m_anchor, m_cursor));
        m_cursor = last;
        SetSelection(first, last);
        m_wordSelection = true;
    } else {
        SetSelection(m_anchor, m_cursor);
    }
    m_idealColumn = CursorExpandedColumn();
    ResetCaretBlink();
    StartMouseDrag();
    UpdateCaret();
}

void CCodeTextView::UpdateDragSelection(QPoint point, bool /*final*/)
{
    const STextPos position = ShiftedPosition(point);
    const int rows = GetRowCount();
    if (m_rowSelection) {
        // Rows are selected as long as the pointer stays in the margin. With the anchor in row 5
        // and the pointer in row 3 the selection is {0, 3} to {0, 6} and the cursor goes to {0,
        // 3}, the moving end.
        if (point.x() < GetMarginWidth()) {
            const int from = std::min(m_anchor.row, position.row);
            const int to = std::max(m_anchor.row, position.row);
            const STextPos end = to + 1 < rows ? STextPos{0, to + 1} : STextPos{GetRowLength(to), to};
            m_cursor = position.row >= m_anchor.row ? end : STextPos{0, from};
            SetSelection({0, from}, end);
            UpdateCaret();
            return;
        }
        // Once the pointer enters the text, the drag goes on by characters and does not return to
        // rows.
        m_rowSelection = false;
        viewport()->setCursor(Qt::IBeamCursor);
    }
    if (m_wordSelection) {
        // The anchor keeps the place of the press; both ends are widened afresh each time, so the
        // word under the anchor stays selected when the pointer crosses to its other side.
        const STextPos first = WordStartAt(std::min(m_anchor, position));
        const STextPos last = WordEndAt(std::max(m_anchor, position));
        m_cursor = position < m_anchor ? first : last;
        SetSelection(first, last);
    } else {
        m_cursor = position;
        SetSelection(m_anchor, m_cursor);
    }
    m_idealColumn = CursorExpandedColumn();
    UpdateCaret();
}

void CCodeTextView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastMousePoint = point;
    if (m_preparingToDrag && (event->buttons() & Qt::LeftButton)) {
        // Below the system's drag distance a small tremble of the hand does not start a drag.
        if ((point - m_dragStartPoint).manhattanLength() >= QApplication::startDragDistance())
            StartTextDrag();
        return;
    }
    if (m_draggingSelection) {
        UpdateDragSelection(point, false);
        return;
    }
    UpdatePointerShape(point);
}

// The margin comes first, then the selection, then links: a link inside the selection shows the
// arrow, since a press there prepares a drag.
void CCodeTextView::UpdatePointerShape(QPoint point)
{
    if (point.x() < GetMarginWidth()) {
        viewport()->setCursor(GetMarginCursor());
        return;
    }
    const STextPos position = ShiftedPosition(point);
    if (IsInsideSelection(position)) {
        viewport()->setCursor(Qt::ArrowCursor);
    } else if (IsLinkAt(position)) {
        viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        viewport()->setCursor(Qt::IBeamCursor);
    }
}

void CCodeTextView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_mouseButtonsDown = static_cast<int>(event->buttons());
    if (event->button() != Qt::LeftButton)
        return;
    if (m_draggingSelection) {
        // Takes in the release point before EndMouseDrag clears the row and word modes that this
        // update depends on.
        UpdateDragSelection(point, true);
        EndMouseDrag();
    }
    // The press on the selection did not become a drag, so it now has the effect of a normal
    // click: the cursor goes there and the selection is dropped.
    if (m_preparingToDrag) {
        m_preparingToDrag = false;
        const STextPos position = ShiftedPosition(point);
        m_cursor = m_anchor = position;
        SetSelection(position, position);
        m_idealColumn = CursorExpandedColumn();
        UpdateCaret();
    }
}

void CCodeTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_mouseButtonsDown = static_cast<int>(event->buttons());
    if (event->button() != Qt::LeftButton || m_draggingSelection)
        return;
    const QPoint point = event->position().toPoint();
    if (point.x() < GetMarginWidth())
        return;
    const STextPos position = ShiftedPosition(point);
    m_anchor = WordStartAt(position);
    m_cursor = WordEndAt(position);
    SetSelection(m_anchor, m_cursor);
    m_idealColumn = CursorExpandedColumn();
    // Holding the button after the double click extends the selection word by word, starting from
    // the anchor at the beginning of the first word.
    m_wordSelection = true;
    StartMouseDrag();
    UpdateCaret();
}

void CCodeTextView::OnDragTimer()
{
    const QPoint point = m_lastMousePoint;
    const int lineHeight = GetRowHeight();
    const int rows = GetRowCount();
    bool scrolled = false;
    if (point.y() < 0) {
        // The further outside, the faster: with rows of 18 pixels, a pointer at y = -10 scrolls
        // one row per tick and one at -30 scrolls three. The lower edge works the same way, and
        // columns move one per tick.
        const int top = std::max(0, m_topRow - (point.y() < -lineHeight ? 3 : 1));
        scrolled = top != m_topRow;
        ScrollToRow(top);
    } else if (point.y() >= viewport()->height()) {
        const int step = point.y() >= viewport()->height() + lineHeight ? 3 : 1;
        const int top = std::min(std::max(0, rows - 1), m_topRow + step);
        scrolled = top != m_topRow;
        ScrollToRow(top);
    }
    if (point.x() < 0) {
        const int first = std::max(0, m_firstColumn - 1);
        scrolled = scrolled || first != m_firstColumn;
        ScrollToColumn(first);
    } else if (point.x() >= viewport()->width()) {
        const int first = std::min(std::max(0, GetLongestRowLength() - 1), m_firstColumn + 1);
        scrolled = scrolled || first != m_firstColumn;
        ScrollToColumn(first);
    }
    // The pointer has not moved, but other text now lies under it, so the selection has to follow.
    // If nothing scrolled, the move events have already done the work.
    if (scrolled)
        UpdateDragSelection(point, false);
}

// ---------------------------------------------------------------------------------------------
// Find

bool CCodeTextView::SearchText(std::u32string_view what, STextPos start, int flags, bool wrap,
                               STextPos& found) const
{
    if (!m_buffer)
        return false;
    // The search source gets the cached end offset, so it need not be computed anew for each
    // search.
    return ::SearchText(CCodeTextBufferSearchSource(*m_buffer, GetEndOffset()), what, start,
                        flags, wrap, found);
}

bool CCodeTextView::SearchTextInBlock(std::u32string_view what, STextPos start,
                                      STextPos blockStart, STextPos blockEnd, int flags,
                                      bool wrap, STextPos& found) const
{
    if (!m_buffer)
        return false;
    return ::SearchTextInBlock(CCodeTextBufferSearchSource(*m_buffer, GetEndOffset()), what,
                               start, blockStart, blockEnd, flags, wrap, found);
}

void CCodeTextView::SelectFoundText(STextPos start, int length)
{
    if (!m_buffer)
        return;
    // Adding the length to an offset, and not to the character, lets a match reach over the end of
    // a row. If the end cannot be placed, the selection is empty at the start of the match.
    STextPos end = m_buffer->OffsetToPoint(m_buffer->PointToOffset(start) + length);
    if (end.row < 0)
        end = start;
    m_anchor = m_cursor = end;
    SetSelection(start, end);
    m_idealColumn = CursorExpandedColumn();
    UpdateCaret();
    MakePointVisible(m_cursor);
}

void CCodeTextView::FindNext(bool invertDirection)
{
    if (!m_lastSearch)
        return;
    // The exclusive or turns the direction round: after an upward search, Find Previous goes down.
    const int flags = m_lastSearchFlags ^ (invertDirection ? kSearchUp : 0);
    STextPos found;
    // Searches from the cursor and goes on past the end of the text, so a failure means that the
    // text does not occur in the searched range at all.
    if (!SearchText(m_lastFindWhat, m_cursor, flags, true, found)) {
        ShowSearchNotFound(m_lastFindWhat);
        return;
    }
    SelectFoundText(found, static_cast<int>(m_lastFindWhat.size()));
    m_repeatedSearch = true;
}

void CCodeTextView::OnFindCommand()
{
    // The cast gives null for a view that cannot edit, so the target knows whether it has an
    // editing view behind it.
    CCodeViewFindTarget target(*this, dynamic_cast<CCodeEditView*>(this));
    CFindTextDlg dialog(target, this);
    if (m_lastSearch) {
        dialog.SetFindText(ToQString(m_lastFindWhat));
        dialog.SetMatchCase(m_lastSearchFlags & kSearchMatchCase);
        dialog.SetWholeWord(m_lastSearchFlags & kSearchWholeWord);
        dialog.SetSearchUp(m_lastSearchFlags & kSearchUp);
    } else {
        dialog.LoadProfile();
    }
    STextPos start;
    STextPos end;
    GetSelection(start, end);
    // A selection within one row replaces the remembered text; one over several rows is not used
    // as a search text.
    if (start != end && start.row == end.row) {
        std::u32string selected;
        GetTextRange(start, end, selected);
        dialog.SetFindText(ToQString(selected));
    }
    dialog.SetStartOffset(m_buffer ? m_buffer->PointToOffset(m_cursor) : 0);
    // The dialog takes the focus, and without this the found text would not be seen as selected
    // while it is open.
    SetShowInactiveSelection(true);
    dialog.exec();
    SetShowInactiveSelection(false);
    // The dialog stores its values in the profile as it closes.
    m_lastSearch = true;
    // Read after exec returns, however the dialog was closed; from then on Find Next is enabled
    // and uses these values.
    m_lastFindWhat = FromQString(dialog.GetFindText());
    m_lastSearchFlags = dialog.GetSearchFlags();
    UpdateActions();
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

void CCodeTextView::GoToRow(int row)
{
    // The bookmark searches give a negative row when they find nothing, and the cursor then stays
    // where it is.
    if (row < 0)
        return;
    m_cursor = m_anchor = {0, row};
    SetSelection(m_cursor, m_cursor);
    m_idealColumn = 0;
    MakePointVisible(m_cursor);
}

void CCodeTextView::ToggleBookmark()
{
    if (!m_buffer)
        return;
    const int row = m_cursor.row;
    const bool set = !(m_buffer->GetRowFlags(row) & CCodeTextBuffer::kPlainBookmark);
    m_buffer->SetRowFlag(row, CCodeTextBuffer::kPlainBookmark, set, false);
    // Asks the buffer and does not just copy the new state, because after removing one bookmark
    // others may remain.
    m_bookmarkExists = m_buffer->FindRowWithFlags(CCodeTextBuffer::kPlainBookmark) >= 0;
}

void CCodeTextView::GoNextBookmark()
{
    if (m_buffer)
        GoToRow(m_buffer->FindNextBookmarkRow(m_cursor.row));
}

void CCodeTextView::GoPrevBookmark()
{
    if (m_buffer)
        GoToRow(m_buffer->FindPrevBookmarkRow(m_cursor.row));
}

void CCodeTextView::ClearAllBookmarks()
{
    if (!m_buffer)
        return;
    // Clears the plain bookmarks; numbered ones use other bits and stay.
    for (int row = 0; row < m_buffer->GetRowCount(); ++row) {
        if (m_buffer->GetRowFlags(row) & CCodeTextBuffer::kPlainBookmark)
            m_buffer->SetRowFlag(row, CCodeTextBuffer::kPlainBookmark, false, false);
    }
    m_bookmarkExists = false;
}

void CCodeTextView::ToggleNumberedBookmark(int number)
{
    if (!m_buffer || number < 0 || number > 9)
        return;
    // Number 3 becomes the bit 0x8, the same bit that DrawMarginStrip tests for its icon.
    const std::uint32_t flag = 1u << number;
    const bool set = !(m_buffer->GetRowFlags(m_cursor.row) & flag);
    m_buffer->SetRowFlag(m_cursor.row, flag, set, true);
}

void CCodeTextView::GoNumberedBookmark(int number)
{
    if (!m_buffer || number < 0 || number > 9)
        return;
    GoToRow(m_buffer->FindFlaggedLine(1u << number));
}

// ---------------------------------------------------------------------------------------------
// Clipboard and drag source

void CCodeTextView::Copy()
{
    if (!IsSelection())
        return;
    STextPos start;
    STextPos end;
    GetSelection(start, end);
    std::u32string text;
    // Lines are joined with a single line feed, whatever line ends the buffer uses.
    GetTextRange(start, end, text, U"\n");
    SetClipboardText(text);
}

bool CCodeTextView::SetClipboardText(const std::u32string& text)
{
    // An empty text leaves the clipboard's contents in place.
    if (text.empty())
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(ToQString(text));
    return true;
}

// On false the caller's string is unchanged. The text comes as the clipboard holds it;
// ToEditorLineEnds can convert its line ends.
bool CCodeTextView::GetClipboardText(std::u32string& text) const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText())
        return false;
    text = FromQString(data->text());
    return true;
}

bool CCodeTextView::HasClipboardText() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

std::u32string CCodeTextView::ToEditorLineEnds(std::u32string_view text)
{
    std::u32string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Puts a carriage return before a line feed that lacks one: "a\nb\r\nc" becomes
        // "a\r\nb\r\nc". A carriage return standing alone is passed through.
        if (text[i] == U'\n' && (i == 0 || text[i - 1] != U'\r'))
            result.push_back(U'\r');
        result.push_back(text[i]);
    }
    return result;
}

// Returns null without a selection; otherwise the caller owns the result. It also records the
// dragged range, which OnBufferChanged keeps up to date while the drag runs.
QMimeData* CCodeTextView::MakeDragData()
{
    STextPos start;
    STextPos end;
    GetSelection(start, end);
    if (start == end)
        return nullptr;
    std::u32string text;
    GetTextRange(start, end, text, U"\n");
    m_draggedStart = start;
    m_draggedEnd = end;
    auto* data = new QMimeData;
    data->setText(ToQString(text));
    return data;
}

Qt::DropActions CCodeTextView::GetDropEffectMask() const
{
    return Qt::CopyAction;
}

void CCodeTextView::OnDragSourceDone(Qt::DropAction /*effect*/) {}

void CCodeTextView::SetDragRunner(DragRunner runner)
{
    DragRunnerHook() = std::move(runner);
}

void CCodeTextView::StartTextDrag()
{
    m_preparingToDrag = false;
    QMimeData* data = MakeDragData();
    // Deleting null is harmless, so this one branch serves both a missing selection and a missing
    // buffer. Past this point setMimeData hands the data over to the drag.
    if (!data || !m_buffer) {
        delete data;
        return;
    }
    // The group stays open for the whole drag, so the insertion by a drop in this buffer and
    // anything OnDragSourceDone changes can be undone in one step.
    m_buffer->OpenUndoGroup(false);
    m_draggingText = true;
    QDrag drag(this);
    drag.setMimeData(data);
    const Qt::DropActions allowed = GetDropEffectMask();
    // Blocks until the drop or its cancelling. During that time the buffer may change and the
    // view's event handlers may run.
    const Qt::DropAction effect = DragRunnerHook()
                                      ? DragRunnerHook()(drag, allowed)
                                      : drag.exec(allowed, Qt::CopyAction);
    if (effect != Qt::IgnoreAction)
        OnDragSourceDone(effect);
    m_draggingText = false;
    // The drag swallows the button's release, so mouseReleaseEvent did not see it and the state is
    // read afresh.
    m_mouseButtonsDown = static_cast<int>(QGuiApplication::mouseButtons());
    // Checked again, since the buffer may have been detached while the drag was running.
    if (m_buffer)
        m_buffer->EndUndoGroup(this);
}

void CCodeTextView::AppendText(std::u32string_view text)
{
    if (!m_buffer)
        return;
    const int last = m_buffer->GetRowCount() - 1;
    // Starts at the old end of the text; InsertText moves both values to the end of what it
    // inserted, and the cursor is placed there.
    int endRow = last;
    int endCh = m_buffer->GetRowLength(last);
    m_appending = true;
    m_buffer->OpenUndoGroup(false);
    m_buffer->InsertText(this, last, endCh, text, &endRow, &endCh,
                         CCodeTextBuffer::kActionTyping);
    m_buffer->EndUndoGroup(this);
    m_appending = false;
    // The selection is dropped and the cursor goes behind the new text, but the view does not
    // scroll to it; a caller who wants that has to ask for it.
    m_cursor = m_anchor = {endCh, endRow};
    SetSelection(m_cursor, m_cursor);
    m_idealColumn = -1;
    UpdateCaret();
}
