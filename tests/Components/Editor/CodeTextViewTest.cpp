// The drawing view driven as a user drives it: keys, clicks, the wheel, drags and the
// commands of its key table.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "EditorWidgetTestSupport.h"

namespace {

// One key press of a case. Modifiers may be left out and then mean none.
struct SKey {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Keys and cursors run in parallel: cursors[i] is expected after keys[i]. The same editor serves
// the whole case, so a key starts where the one before it ended.
struct SMoveCase {
    const char* name;
    const char* text;
    STextPos start;
    std::vector<SKey> keys;
    // The cursor after each key.
    std::vector<const char*> cursors;
};

TEST(CodeTextViewKeys, MovementsStopWhereAUserExpects)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Row 0 of the tab case begins with one tab, so character 1 stands in column 4 and Down lands
    // on character 4 of the plain row. In the short-row case the cursor wants column 10, stops at
    // 2 in "ab", and goes back to 10 in the next long row.
    const std::vector<SMoveCase> cases = {
        {"home toggles between the indent and the row start", "    indented", {8, 0},
         {{Qt::Key_Home}, {Qt::Key_Home}, {Qt::Key_Home}}, {"4,0", "0,0", "4,0"}},
        {"next word stops at the comma, then at the second word", "word, word", {0, 0},
         {{Qt::Key_Right, ctrl}, {Qt::Key_Right, ctrl}}, {"4,0", "6,0"}},
        {"previous word goes back over them", "word, word", {10, 0},
         {{Qt::Key_Left, ctrl}, {Qt::Key_Left, ctrl}, {Qt::Key_Left, ctrl}},
         {"6,0", "4,0", "0,0"}},
        {"the remembered column survives a short row", "a long row here\nab\na long row again",
         {10, 0}, {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Up}, {Qt::Key_Up}},
         {"2,1", "10,2", "2,1", "10,0"}},
        {"tabs count as columns", "\tx\nabcdefgh", {1, 0}, {{Qt::Key_Down}}, {"4,1"}},
        {"left at the start and right at the end do nothing", "ab\ncd", {0, 0},
         {{Qt::Key_Left}, {Qt::Key_End, ctrl}, {Qt::Key_Right}}, {"0,0", "2,1", "2,1"}},
        {"left and right cross line ends", "ab\ncd", {2, 0},
         {{Qt::Key_Right}, {Qt::Key_Left}, {Qt::Key_End}, {Qt::Key_Home, ctrl}},
         {"0,1", "2,0", "2,0", "0,0"}},
    };
    for (const SMoveCase& c : cases) {
        auto editor = MakeEditor(c.text);
        editor->MoveCaretTo(c.start);
        editor->SetSelectionAnchor(c.start);
        // Guards the loop below, which uses one index for both lists.
        ASSERT_EQ(c.keys.size(), c.cursors.size()) << c.name;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            QTest::keyClick(editor.get(), static_cast<Qt::Key>(c.keys[i].key), c.keys[i].modifiers);
            EXPECT_EQ(PosText(editor->GetCursorPosition()), c.cursors[i])
                << c.name << ", key " << i;
        }
    }
}

TEST(CodeTextViewKeys, ShiftDownTwiceExtendsFromTheAnchor)
{
    auto editor = MakeEditor("abcd\nefgh\nijkl\nmnop");
    QTest::keyClick(editor.get(), Qt::Key_Right);
    QTest::keyClick(editor.get(), Qt::Key_Right);
    QTest::keyClick(editor.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(editor.get(), Qt::Key_Down, Qt::ShiftModifier);
    // The cursor goes down two rows in the same column, while the anchor stays at character 2 of
    // row 0.
    EXPECT_EQ(SelectionText(*editor), "2,0-2,2");
    EXPECT_EQ(PosText(editor->GetSelectionAnchor()), "2,0");
    // A plain move then collapses the selection at its end.
    QTest::keyClick(editor.get(), Qt::Key_Right);
    // The key that collapses the selection does not move further: the cursor stays at 2 and does
    // not go on to 3.
    EXPECT_EQ(SelectionText(*editor), "2,2-2,2");
}

// The last row gets no line end, because that would add an empty row and the count would be one
// too high.
std::string NumberedRows(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "row " + std::to_string(i) + (i + 1 < count ? "\n" : "");
    return text;
}

TEST(CodeTextViewScrolling, TheWheelScrollsOneRowPerNotchAndAtLeastOne)
{
    auto editor = MakeEditor(NumberedRows(100));
    SendWheel(*editor, -240);
    EXPECT_EQ(editor->GetTopRow(), 2);
    // Half a notch would round down to nothing, yet it has to scroll one row.
    SendWheel(*editor, -60);
    EXPECT_EQ(editor->GetTopRow(), 3);
    SendWheel(*editor, 120);
    EXPECT_EQ(editor->GetTopRow(), 2);
    // The scroll bar has to follow the view when the wheel moves it.
    EXPECT_EQ(editor->verticalScrollBar()->value(), 2);
}

TEST(CodeTextViewScrolling, ScrollBarsAreDisabledNotHiddenWhenAllFits)
{
    auto editor = MakeEditor("short\ntext");
    EXPECT_TRUE(editor->verticalScrollBar()->isVisible());
    EXPECT_FALSE(editor->verticalScrollBar()->isEnabled());
    editor->SetText(NumberedRows(100));
    EXPECT_TRUE(editor->verticalScrollBar()->isEnabled());
}

TEST(CodeTextViewScrolling, RowsDeletedAboveTheTopKeepTheTopRowsText)
{
    auto editor = MakeEditor(NumberedRows(60));
    SendWheel(*editor, -120 * 20);
    ASSERT_EQ(editor->GetTopRow(), 20);
    CCodeTextBuffer* buffer = editor->GetBuffer();
    // Goes straight to the buffer, so the view learns of the edit as it would from any other
    // source. These arguments give the row before the character, unlike STextPos: from the start
    // of row 0 to the start of row 5.
    ASSERT_TRUE(buffer->DeleteText(nullptr, 0, 0, 5, 0, CCodeTextBuffer::kActionDelete));
    // Five rows above the top are gone, so 20 becomes 15 and the same text stays in place.
    EXPECT_EQ(editor->GetTopRow(), 15);
    EXPECT_EQ(std::u32string(editor->GetRowChars(editor->GetTopRow())), U"row 20");
}

TEST(CodeTextViewMouse, MarginClicksSelectRowsAndCtrlSelectsAll)
{
    auto editor = MakeEditor("first\nsecond\nlast");
    QWidget* viewport = editor->viewport();
    // Half a row down, so that the click falls clearly within the first row.
    const int y = editor->GetRowHeight() / 2;
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    // The selection runs to the start of the next row and so includes the line end.
    EXPECT_EQ(SelectionText(*editor), "0,0-0,1");
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 2 * editor->GetRowHeight() + y));
    // No row follows the last one, so its selection stops at the end of its own text.
    EXPECT_EQ(SelectionText(*editor), "0,2-4,2");
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, QPoint(5, y));
    EXPECT_EQ(SelectionText(*editor), "0,0-4,2");

    // With the margin hidden it is one pixel wide, and x 0 still counts as the margin.
    editor->ShowSelectionMargin(false);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                      QPoint(0, editor->GetRowHeight() + y));
    EXPECT_EQ(SelectionText(*editor), "0,1-0,2");
}

TEST(CodeTextViewMouse, ClicksRoundToTheNearestCharacterAndCtrlSelectsWords)
{
    auto editor = MakeEditor("alpha beta gamma");
    QWidget* viewport = editor->viewport();
    const int w = editor->GetCharWidth();
    const int y = editor->GetRowHeight() / 2;
    // Text begins behind the margin, so the column positions below are counted from here.
    const int left = editor->GetMarginWidth();
    // The right half of "b" rounds to the boundary after it.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(left + 6 * w + w * 3 / 4, y));
    // The "b" is character 6 and the click is three quarters into it, so the cursor goes to 7.
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "7,0");
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, QPoint(left + 8 * w + 1, y));
    // The click on character 8 selects all of "beta", from 6 to 10.
    EXPECT_EQ(SelectionText(*editor), "6,0-10,0");
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(left + 13 * w + 1, y));
    // Ctrl+click left the anchor at the clicked character, inside the word.
    EXPECT_EQ(SelectionText(*editor), "8,0-13,0");
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(left + 1 * w + 1, y));
    EXPECT_EQ(SelectionText(*editor), "0,0-5,0");
}

TEST(CodeTextViewMouse, ADragAboveTheWindowScrollsThreeRowsPerTick)
{
    auto editor = MakeEditor(NumberedRows(100));
    SendWheel(*editor, -120 * 50);
    ASSERT_EQ(editor->GetTopRow(), 50);
    QWidget* viewport = editor->viewport();
    const QPoint inside = CellPoint(*editor, {2, 52});
    // Pressing the button already starts the scroll timer, before the pointer has left the window.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, inside);
    auto* timer = editor->findChild<QTimer*>(QStringLiteral("dragScrollTimer"));
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());

    // Just above the window: one row per tick; far above: three.
    SendMouseMove(*editor, QPoint(inside.x(), -2), Qt::LeftButton);
    // Sent directly to the timer, the event stands for one interval passing, so the number of
    // ticks is exact.
    QTimerEvent tick(timer->timerId());
    QApplication::sendEvent(timer, &tick);
    EXPECT_EQ(editor->GetTopRow(), 49);
    SendMouseMove(*editor, QPoint(inside.x(), -3 * editor->GetRowHeight()), Qt::LeftButton);
    QApplication::sendEvent(timer, &tick);
    // Three rows above the window the step is three rows per tick: 49, 46, 43.
    EXPECT_EQ(editor->GetTopRow(), 46);
    QApplication::sendEvent(timer, &tick);
    EXPECT_EQ(editor->GetTopRow(), 43);
    // The selection follows the pointer, three rows above the new top.
    EXPECT_EQ(PosText(editor->GetSelectionAnchor()), "2,52");
    // The pointer is three rows above the top row 43, which makes row 40. The anchor stays where
    // the button was pressed.
    EXPECT_EQ(editor->GetCursorPosition().row, 40);

    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(inside.x(), 0));
    EXPECT_FALSE(timer->isActive());
}

TEST(CodeTextViewBookmarks, NumberedBookmarksMoveAndPlainOnesCycle)
{
    auto editor = MakeEditor(NumberedRows(12));
    CCodeTextBuffer* buffer = editor->GetBuffer();
    // Moves by keys from the start of the text, so the cursor ends at character 0 of the wanted
    // row.
    auto goToRow = [&](int row) {
        QTest::keyClick(editor.get(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(editor.get(), Qt::Key_Down);
    };
    goToRow(5);
    QTest::keyClick(editor.get(), Qt::Key_3, Qt::ControlModifier);
    // Bookmark number n is bit n of the row's flags, so Ctrl+3 sets the value 8.
    EXPECT_EQ(buffer->GetRowFlags(5), 1u << 3);
    goToRow(9);
    QTest::keyClick(editor.get(), Qt::Key_3, Qt::ControlModifier);
    // A numbered bookmark exists once. Setting it in row 9 takes it away from row 5.
    EXPECT_EQ(buffer->GetRowFlags(5), 0u);
    EXPECT_EQ(buffer->GetRowFlags(9), 1u << 3);
    goToRow(0);
    QTest::keyClick(editor.get(), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "0,9");

    // Plain bookmarks: F2 is disabled until one exists, then goes round.
    EXPECT_FALSE(editor->GetAction(CCodeTextView::kCmdNextBookmark)->isEnabled());
    goToRow(2);
    QTest::keyClick(editor.get(), Qt::Key_F2, Qt::ControlModifier);
    goToRow(7);
    QTest::keyClick(editor.get(), Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(editor->GetAction(CCodeTextView::kCmdNextBookmark)->isEnabled());
    // From row 7 the search passes row 9, whose bookmark is a numbered one, and goes round to row
    // 2. Shift+F2 then goes round the other way, back to row 7.
    QTest::keyClick(editor.get(), Qt::Key_F2);
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "0,2");
    QTest::keyClick(editor.get(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "0,7");
    QTest::keyClick(editor.get(), Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+F2 removed both plain bookmarks, so no row is found and the command is disabled
    // again.
    EXPECT_EQ(buffer->FindRowWithFlags(CCodeTextBuffer::kPlainBookmark), -1);
    EXPECT_FALSE(editor->GetAction(CCodeTextView::kCmdNextBookmark)->isEnabled());
}

TEST(CodeTextViewClipboard, CopyUsesLfAndAnEmptySelectionLeavesTheClipboard)
{
    auto editor = MakeEditor("one\r\ntwo\r\nthree");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(editor.get(), Qt::Key_C, Qt::ControlModifier);
    // Copying without a selection must not empty the clipboard, which may hold text the user still
    // needs.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_FALSE(editor->GetAction(CCodeTextView::kCmdCopy)->isEnabled());
    QTest::keyClick(editor.get(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+Insert is the second copy key. The buffer's CR LF line ends reach the clipboard as LF.
    QTest::keyClick(editor.get(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo\nthree"));
}

TEST(CodeTextViewFind, AMatchAcrossASoftBreakIsSelectedOverBothRows)
{
    auto editor = MakeEditor("alpha betagamma delta");
    // Width 10 gives the rows "alpha ", "betagamma " and "delta", all belonging to one line.
    WrapAt(*editor, 10);
    ASSERT_EQ(std::u32string(editor->GetRowChars(1)), U"betagamma ");
    STextPos found;
    ASSERT_TRUE(editor->SearchText(U"ha beta", {0, 0}, 0, false, found));
    EXPECT_EQ(PosText(found), "3,0");
    editor->SelectFoundText(found, 7);
    // The match of 7 characters starts at 3. Three of them, "ha ", fill the rest of the first row,
    // so the other four end at character 4 of row 1.
    EXPECT_EQ(SelectionText(*editor), "3,0-4,1");
}

TEST(CodeTextViewKeys, TheViewsKeysWinOverWindowShortcutsAndTabStaysInside)
{
    QWidget window;
    auto* selectAll = new QAction(&window);
    // The window claims Ctrl+A as well, so the key could go to either of them.
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    window.addAction(selectAll);
    int windowShortcuts = 0;
    QObject::connect(selectAll, &QAction::triggered, [&] { ++windowShortcuts; });
    auto* editor = new CTextEditorCtrl(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 250);
    editor->resize(300, 200);
    editor->SetText("some text");
    window.show();
    // Shortcuts and keyboard focus depend on an active window. Without one, the count of 0 below
    // would prove nothing.
    QApplication::setActiveWindow(&window);
    editor->setFocus();

    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(windowShortcuts, 0);
    EXPECT_EQ(SelectionText(*editor), "0,0-9,0");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(editor->hasFocus());
    // Tab went into the text, where it replaced the selected "some text", and did not move the
    // focus to the other field.
    EXPECT_EQ(editor->GetText(), "\t");
}

TEST(CodeTextViewFocus, LosingTheFocusEndsADragAndTellsTheParent)
{
    QWidget window;
    auto* editor = new CTextEditorCtrl(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 250);
    editor->resize(300, 200);
    editor->SetText("alpha beta");
    window.show();
    QApplication::setActiveWindow(&window);
    editor->setFocus();
    int lost = 0;
    QObject::connect(editor, &CCodeTextView::focusLost, [&] { ++lost; });
    // The button is pressed and not released, so the drag is still going on when the focus leaves.
    QTest::mousePress(editor->viewport(), Qt::LeftButton, Qt::NoModifier,
                      CellPoint(*editor, {1, 0}));
    auto* timer = editor->findChild<QTimer*>(QStringLiteral("dragScrollTimer"));
    ASSERT_TRUE(timer->isActive());
    other->setFocus();
    EXPECT_EQ(lost, 1);
    // No release will reach the view now, so losing the focus has to stop the timer, or the view
    // would go on scrolling.
    EXPECT_FALSE(timer->isActive());
}

TEST(CodeTextViewMouse, ThePointerShowsWhatAClickWouldDo)
{
    auto editor = MakeEditor("alpha beta");
    // Selects the whole row, so that the pointer can be tried over selected text.
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ShiftModifier);
    QWidget* viewport = editor->viewport();
    SendMouseMove(*editor, QPoint(3, 5), Qt::NoButton);
    EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor) << "the margin's own arrow";
    SendMouseMove(*editor, CellPoint(*editor, {2, 0}), Qt::NoButton);
    // Over the selection a press would start a drag of the text, which the arrow shows.
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    SendMouseMove(*editor, CellPoint(*editor, {2, 1}) + QPoint(200, 0), Qt::NoButton);
    // This point lies below the single row and to the right of its text, where a click just places
    // the cursor.
    EXPECT_EQ(viewport->cursor().shape(), Qt::IBeamCursor);
}

TEST(CodeTextViewWrap, WordWrapFollowsTheWidthAndKeepsTheCursorsText)
{
    auto editor = MakeEditor("alpha beta gamma delta epsilon zeta eta theta iota kappa");
    QTest::keyClick(editor.get(), Qt::Key_End);
    // What the frame and the scroll bar take from the width. Adding it to the margin and 12
    // character cells gives a text area of exactly 12 columns.
    const int chrome = editor->width() - editor->viewport()->width();
    editor->resize(chrome + editor->GetMarginWidth() + 12 * editor->GetCharWidth(), 240);
    editor->SetWordWrap(true);
    // The text has 56 characters, so rows of at most 12 make at least five of them.
    EXPECT_GT(editor->GetRowCount(), 4);
    for (int row = 0; row < editor->GetRowCount(); ++row)
        EXPECT_LE(editor->GetRowLength(row), 12) << row;
    // The cursor stood at the end of the text before wrapping, so it must now be at the end of the
    // last row.
    const STextPos end = editor->GetCursorPosition();
    EXPECT_EQ(end.row, editor->GetRowCount() - 1);
    EXPECT_EQ(end.ch, editor->GetRowLength(end.row));
    // Wider: fewer rows; off: one row again, the cursor still at the end.
    editor->resize(chrome + editor->GetMarginWidth() + 30 * editor->GetCharWidth(), 240);
    for (int row = 0; row < editor->GetRowCount(); ++row)
        EXPECT_LE(editor->GetRowLength(row), 30) << row;
    EXPECT_LT(editor->GetRowCount(), 4);
    editor->SetWordWrap(false);
    EXPECT_EQ(editor->GetRowCount(), 1);
    // With wrapping off, the position counts in the single row again: 56, its full length.
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "56,0");
}

// Whether a cell of the first row holds any pixel of the text colour.
bool CellHasInk(CCodeTextView& view, const QImage& image, int column)
{
    // The match is exact. Blended pixels at the edges of a letter do not count, but one fully
    // covered pixel is enough.
    const QColor ink = view.GetIndexColor(kColourNormalText);
    // Takes the text as not scrolled sideways: column 0 begins right behind the margin.
    const int left = view.GetMarginWidth() + column * view.GetCharWidth();
    for (int y = 0; y < view.GetRowHeight(); ++y) {
        for (int x = left; x < left + view.GetCharWidth(); ++x) {
            if (QColor(image.pixel(x, y)) == ink)
                return true;
        }
    }
    return false;
}

TEST(CodeTextViewPainting, LongRowsStayOnTheGridOfCells)
{
    // Eighty narrow letters and three wide ones fill the cells 0 to 82. If letters were placed by
    // their natural widths, the row would drift away from the grid.
    auto editor = MakeEditor(std::string(80, 'i') + "WWW", {1200, 100});
    // The cells 83 and 84 must lie inside the image, or reading them would say nothing about
    // overflowing text.
    ASSERT_GT(editor->GetVisibleColumns(), 90);
    QImage image(editor->viewport()->size(), QImage::Format_RGB32);
    editor->viewport()->render(&image);
    EXPECT_TRUE(CellHasInk(*editor, image, 0));
    EXPECT_TRUE(CellHasInk(*editor, image, 82));
    EXPECT_FALSE(CellHasInk(*editor, image, 83)) << "the text ran past its cells";
    EXPECT_FALSE(CellHasInk(*editor, image, 84));
}

TEST(CodeTextViewCaches, RowLengthsAndTheLongestRowFollowEveryEdit)
{
    auto editor = MakeEditor("a\tb\nthe longest row of all\n\tx\nshort\n\t\tdeep\nend");
    // Compares the edited view with a new one made from the same text. The new one has no earlier
    // state to carry over, so a difference points to a value that an edit failed to update.
    auto checkAgainstAFreshView = [&](const char* step) {
        auto fresh = MakeEditor(editor->GetText());
        // Leaves the lambda on a mismatch, so that the loop does not ask for rows that one of the
        // views lacks.
        ASSERT_EQ(editor->GetRowCount(), fresh->GetRowCount()) << step;
        for (int row = 0; row < fresh->GetRowCount(); ++row)
            EXPECT_EQ(editor->GetExpandedLength(row), fresh->GetExpandedLength(row))
                << step << ", row " << row;
        EXPECT_EQ(editor->GetLongestRowLength(), fresh->GetLongestRowLength()) << step;
        EXPECT_EQ(editor->horizontalScrollBar()->maximum(),
                  fresh->horizontalScrollBar()->maximum()) << step;
    };
    // Fill the caches first, as painting does.
    EXPECT_EQ(editor->GetLongestRowLength(), 22);
    editor->MoveCaretTo({2, 3});
    // Splits "short" into "sh" and "ort". The rows below move down by one, and their stored
    // lengths must move with them.
    TypeText(*editor, "\r");
    checkAgainstAFreshView("a line split below the longest row");
    editor->MoveCaretTo({0, 1});
    editor->SetSelectionAnchor({0, 1});
    // Selects the 22-column row together with its line end. After Delete the longest row is the
    // one with two tabs and "deep", 8 + 4 = 12 columns, so the maximum has to be found anew and
    // not just raised.
    QTest::keyClick(editor.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    checkAgainstAFreshView("the longest row deleted");
    editor->MoveCaretTo({0, 0});
    QTest::keyClick(editor.get(), Qt::Key_Tab);
    QTest::keyClick(editor.get(), Qt::Key_Backspace);
    QTest::keyClick(editor.get(), Qt::Key_Backspace);
    checkAgainstAFreshView("typing in the first row");
    // Undo changes the text without any typing, so it has to keep the stored lengths up to date as
    // well.
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    checkAgainstAFreshView("undone");
}

} // namespace
