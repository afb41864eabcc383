// CCodeTextView: the editor's window over a CCodeTextBuffer. It paints the rows in the system
// monospace font with a selection margin and syntax colours, keeps the cursor, the selection
// and the scroll position, runs the movement, find, bookmark and clipboard commands of its
// keys, and can be the source of a text drag. It changes no text: CCodeEditView adds editing.
//
// The view does not own its buffer; the owner attaches it and detaches it before deleting it.
// Its commands are QActions carrying their command ids (GetAction), kept current by
// UpdateActions; while the view has the focus its own keys win over window shortcuts.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Components/EditorCore/CodeTextBufferView.h"
#include "Components/EditorCore/CodeTextColourers.h"
#include "Components/EditorCore/CodeTextPos.h"

class CCodeTextBuffer;
class QAction;
class QDrag;
class QMimeData;
class QTimer;

class CCodeTextView : public QAbstractScrollArea, public CCodeTextBufferView {
    Q_OBJECT

public:
    // Command ids of the view's actions.
    static constexpr int kCmdLeft = 37100; // 37100 to 37125: movements, even ids plain,
    static constexpr int kCmdCtrlEnd = 37124; // odd ids extending the selection
    static constexpr int kCmdFindPrevious = 37126;
    static constexpr int kCmdBookmarkSet0 = 37200; // Ctrl+0 .. Ctrl+9
    static constexpr int kCmdBookmarkGo0 = 37210;  // Alt+0 .. Alt+9
    static constexpr int kCmdToggleBookmark = 37223;
    static constexpr int kCmdNextBookmark = 37224;
    static constexpr int kCmdPrevBookmark = 37225;
    static constexpr int kCmdClearBookmarks = 37226;
    static constexpr int kCmdCopy = 57634;
    static constexpr int kCmdFind = 57636;
    static constexpr int kCmdFindNext = 57640;
    static constexpr int kCmdSelectAll = 57642;

    static constexpr int kMarginWidth = 20;

    explicit CCodeTextView(QWidget* parent = nullptr);
    ~CCodeTextView() override;

    // Attaching resets the view (cursor at the start, word wrap off).
    void AttachToBuffer(CCodeTextBuffer* buffer);
    void DetachFromBuffer();
    CCodeTextBuffer* GetBuffer() const { return m_buffer; }

    // Appearance.
    void SetParseMode(int mode);
    int GetParseMode() const { return m_parseMode; }
    void ShowSelectionMargin(bool show);
    bool IsSelectionMarginShown() const { return m_selectionMargin; }
    void SetWordWrap(bool wrap);
    bool GetWordWrap() const { return m_wordWrap; }
    int GetTabSize() const { return m_tabSize; }
    QFont GetStyledFont(bool italic, bool bold, bool underline);
    int GetRowHeight();
    int GetCharWidth();
    int GetVisibleRows();
    int GetVisibleColumns();
    int GetMarginWidth() const;
    int GetLongestRowLength();
    virtual QColor GetIndexColor(int index) const;
    virtual bool GetUnderline(int index) const;
    virtual bool IsBoldIndex(int index) const;
    virtual bool IsItalicIndex(int index) const;
    // Row colours for row flags; none are defined, so both stay unset (invalid).
    virtual void GetRowColors(int row, QColor& background, QColor& text) const;
    // Colour blocks of a row (none given: the cookie only); the row's end cookie.
    virtual int ColourRow(int cookie, int row, std::vector<SColourBlock>* blocks);
    // The end cookie of a row, computed forward from the last known one.
    int GetRowCookie(int row);
    QString ExpandTabs(std::u32string_view chars, int offset, int count) const;

    // The rows; without a buffer one empty row.
    virtual int GetRowCount() const;
    virtual int GetRowLength(int row) const;
    virtual std::u32string_view GetRowChars(int row) const;
    virtual std::uint32_t GetRowFlags(int row) const;
    virtual int GetExpandedLength(int row);
    virtual void GetTextRange(STextPos start, STextPos end, std::u32string& text,
                              std::u32string_view lineEnd = U"\r\n") const;
    virtual void GetLogicalLineText(std::u32string& text, STextPos from) const;

    // Cursor and selection.
    STextPos GetCursorPosition() const { return m_cursor; }
    // Moves the cursor without scrolling.
    void MoveCaretTo(STextPos position);
    void SetSelectionAnchor(STextPos position) { m_anchor = position; }
    STextPos GetSelectionAnchor() const { return m_anchor; }
    void SetSelection(STextPos start, STextPos end);
    // The ordered selection.
    void GetSelection(STextPos& start, STextPos& end) const;
    bool IsSelection() const { return m_selStart != m_selEnd; }
    bool IsInsideSelection(STextPos position) const;
    void SelectAll();
    void MakePointVisible(STextPos position);
    // Client (viewport) pixels and positions.
    STextPos PointToPosition(QPoint point) const;
    QPoint PositionToPoint(STextPos position) const;
    // The character whose expanded position is nearest to the column.
    int ColumnToChar(int row, int column) const;
    void ScrollToRow(int row, bool trackScrollBar = true);
    void ScrollToColumn(int column, bool trackScrollBar = true);
    int GetTopRow() const { return m_topRow; }
    int GetFirstVisibleColumn() const { return m_firstColumn; }
    void InvalidateRows(int first, int last = -1, bool includeMargin = true);
    void SetShowInactiveSelection(bool show);
    // True over a link word; the view shows the hand there.
    virtual bool IsLinkAt(STextPos position);

    // Find (flags of CodeTextRules.h).
    bool SearchText(std::u32string_view what, STextPos start, int flags, bool wrap,
                    STextPos& found) const;
    bool SearchTextInBlock(std::u32string_view what, STextPos start, STextPos blockStart,
                           STextPos blockEnd, int flags, bool wrap, STextPos& found) const;
    void SelectFoundText(STextPos start, int length);
    // The last search of this view (what Find Next repeats).
    bool HasLastSearch() const { return m_lastSearch; }
    const std::u32string& GetLastSearchText() const { return m_lastFindWhat; }
    int GetLastSearchFlags() const { return m_lastSearchFlags; }
    void FindNext(bool invertDirection);

    // Bookmarks on the cursor's row.
    void ToggleBookmark();
    void GoNextBookmark();
    void GoPrevBookmark();
    void ClearAllBookmarks();
    void ToggleNumberedBookmark(int number);
    void GoNumberedBookmark(int number);

    // Clipboard. Text leaves the editor with LF line ends.
    void Copy();
    virtual bool SetClipboardText(const std::u32string& text);
    virtual bool GetClipboardText(std::u32string& text) const;
    virtual bool HasClipboardText() const;

    // Drag source: the selected text (LF line ends) and the dragged range; none without a
    // selection.
    virtual QMimeData* MakeDragData();
    virtual Qt::DropActions GetDropEffectMask() const;
    virtual void OnDragSourceDone(Qt::DropAction effect);
    bool IsDraggingText() const { return m_draggingText; }
    // Runs a drag out of the view and answers its effect; tests replace it (empty: QDrag).
    using DragRunner = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions allowed)>;
    static void SetDragRunner(DragRunner runner);

    // Appends at the end of the text as one "Typing" group, also when read-only; no scrolling.
    void AppendText(std::u32string_view text);

    // Commands.
    QAction* GetAction(int id);
    // Refreshes enable state, check marks and texts of the actions.
    virtual void UpdateActions();
    virtual bool IsCommandEnabled(int id) const;
    // Runs a command if enabled; false when the id is not one of this view's.
    virtual bool ExecuteCommand(int id);

    // Buffer callbacks.
    void OnBufferChanged(CCodeTextBufferView* source, CUpdateContext* context, int hint,
                         int row) override;
    virtual void ResetViewState();

signals:
    // Sent after the view lost the focus and did its own steps.
    void focusLost();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

    virtual void DrawRow(QPainter& painter, const QRect& rect, int row);
    virtual void DrawMarginStrip(QPainter& painter, const QRect& rect, int row);
    // A typed character (code point 32 or more, or 13 for Enter); the text view ignores it.
    virtual void OnChar(char32_t c);
    virtual void OnFindCommand();
    // Text dropped or pasted from outside: every LF without a CR before it becomes CR LF.
    static std::u32string ToEditorLineEnds(std::u32string_view text);

    // The command a key gives, or 0.
    int CommandForKey(int key, Qt::KeyboardModifiers modifiers) const;
    QAction* AddAction(int id, const QString& text, const QList<QKeySequence>& keys);
    void ResetCaretBlink();
    void UpdateCaret();
    void RecalcVertScrollBar();
    void RecalcHorzScrollBar();
    void RewrapBuffer(int width);
    bool IsMouseButtonDown() const { return m_mouseButtonsDown != 0; }
    void SetCursorHidden(bool hidden);
    void SetHorizontalScrollLock(bool locked) { m_horzScrollLocked = locked; }
    // The position under a client point moved half a character right, as clicks round.
    STextPos ShiftedPosition(QPoint point) const;

    CCodeTextBuffer* m_buffer = nullptr;
    STextPos m_cursor;
    STextPos m_anchor;
    STextPos m_selStart;
    STextPos m_selEnd;
    int m_idealColumn = -1;
    int m_topRow = 0;
    int m_firstColumn = 0;
    bool m_focused = false;
    bool m_cursorHidden = false;
    bool m_showInactiveSelection = false;
    bool m_horzScrollLocked = false;
    bool m_bookmarkExists = false;
    // Drag of text out of the view.
    bool m_preparingToDrag = false;
    bool m_draggingText = false;
    STextPos m_draggedStart;
    STextPos m_draggedEnd;
    QHash<int, QAction*> m_actions;
    // Set while AppendText runs: its group is no typing of the user's.
    bool m_appending = false;
    // Drop caret of the editing view (grey), shown when valid.
    std::optional<STextPos> m_dropCaret;

private:
    void MoveCommand(int id);
    void GoToRow(int row);
    void SelectWordsBetween(STextPos anchor, STextPos cursor);
    void UpdateDragSelection(QPoint point, bool final);
    void OnDragTimer();
    void StartMouseDrag();
    void EndMouseDrag();
    void StartTextDrag();
    int ExpandedColumn(STextPos position) const;
    STextPos WordStartAt(STextPos position) const;
    STextPos WordEndAt(STextPos position) const;
    int CursorExpandedColumn() const;
    void UpdatePointerShape(QPoint point);
    void DropFontCaches();
    void ResizeRowCaches();
    void ShiftRowCaches(const CUpdateContext& context);
    // The text offset of the end of the text (kept across inserts and deletes).
    int GetEndOffset() const;

    int m_parseMode = kParseModeNone;
    bool m_selectionMargin = true;
    bool m_wordWrap = false;
    int m_tabSize = 4;
    QFont m_baseFont;
    std::array<std::optional<QFont>, 8> m_fonts;
    int m_lineHeight = -1;
    int m_charWidth = -1;
    int m_screenRows = -1;
    int m_screenColumns = -1;
    int m_longestRow = -1;
    // Set when a change kept the longest row length valid.
    bool m_longestRowKept = false;
    mutable int m_endOffset = -1;
    std::vector<int> m_cookies;
    std::vector<int> m_expandedLengths;

    // Mouse selection drag.
    bool m_draggingSelection = false;
    bool m_wordSelection = false;
    bool m_rowSelection = false;
    QPoint m_lastMousePoint;
    QPoint m_dragStartPoint;
    int m_mouseButtonsDown = 0;
    QTimer* m_dragTimer = nullptr;
    QTimer* m_caretTimer = nullptr;
    bool m_caretOn = true;

    // Last search.
    bool m_lastSearch = false;
    std::u32string m_lastFindWhat;
    int m_lastSearchFlags = 0;
    bool m_repeatedSearch = false;

};
