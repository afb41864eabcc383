// The editing view driven by keys, the clipboard and drops: what the text becomes and how
// undo takes it back.
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "EditorWidgetTestSupport.h"

namespace {

std::string TextOf(const CTextEditorCtrl& editor)
{
    return editor.GetText();
}

// The space begins a new undo step, so "ab cd" is made of the steps "ab" and " cd". Ctrl+Z takes
// back the second and Alt+Backspace, the other undo key, the first. Redo then brings back one
// step, "ab", and not the whole text.
TEST(CodeEditViewTyping, AWordAfterASpaceIsOneUndoStep)
{
    auto editor = MakeEditor("");
    TypeText(*editor, "ab cd");
    EXPECT_EQ(TextOf(*editor), "ab cd");
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(*editor), "ab");
    QTest::keyClick(editor.get(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(TextOf(*editor), "");
    // Nothing is left to undo after two steps, so the letters were not recorded one by one.
    EXPECT_FALSE(editor->GetBuffer()->CanUndo());
    QTest::keyClick(editor.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(TextOf(*editor), "ab");
}

TEST(CodeEditViewTyping, EnterCopiesTheIndentAsAnUndoStepOfItsOwn)
{
    auto editor = MakeEditor("\t\tindented");
    QTest::keyClick(editor.get(), Qt::Key_End);
    QTest::keyClick(editor.get(), Qt::Key_Return);
    // The text had no line end of its own, so the new one is CR LF. The two tabs of the row above
    // follow it.
    EXPECT_EQ(TextOf(*editor), "\t\tindented\r\n\t\t");
    // Positions are written as character, then row: character 2 of row 1, just after the copied
    // tabs.
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "2,1");
    std::string description;
    editor->GetBuffer()->DescribeUndo(&description);
    EXPECT_EQ(description, "Auto Indent");
    // The menu text carries the description of the step that would be undone next. It falls back
    // to plain "Undo" once the steps are used up, as checked at the end.
    EXPECT_EQ(editor->GetAction(CCodeEditView::kCmdUndo)->text(),
              QStringLiteral("&Undo Auto Indent\tCtrl+Z"));
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    // The first undo removes just the copied indent and leaves the line end, which is the step
    // below it.
    EXPECT_EQ(TextOf(*editor), "\t\tindented\r\n");
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(*editor), "\t\tindented");
    EXPECT_EQ(editor->GetAction(CCodeEditView::kCmdUndo)->text(), QStringLiteral("&Undo\tCtrl+Z"));
    EXPECT_FALSE(editor->GetAction(CCodeEditView::kCmdUndo)->isEnabled());
}

TEST(CodeEditViewTyping, OverwriteReplacesInsideARowAndAppendsAtItsEnd)
{
    auto editor = MakeEditor("abc\nxyz");
    QTest::keyClick(editor.get(), Qt::Key_Insert);
    EXPECT_TRUE(editor->GetAction(CCodeEditView::kCmdOverwrite)->isChecked());
    // Puts the cursor between "a" and "b", so that the typed "B" replaces the "b".
    QTest::keyClick(editor.get(), Qt::Key_Right);
    TypeText(*editor, "B");
    EXPECT_EQ(TextOf(*editor), "aBc\nxyz");
    // At the row's end there is no character to replace. "D" is added and the line end survives,
    // otherwise "xyz" would be pulled up into this row.
    QTest::keyClick(editor.get(), Qt::Key_End);
    TypeText(*editor, "D");
    EXPECT_EQ(TextOf(*editor), "aBcD\nxyz");
    // Enter in overwrite mode only moves to the next row.
    QTest::keyClick(editor.get(), Qt::Key_Return);
    EXPECT_EQ(TextOf(*editor), "aBcD\nxyz");
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "0,1");
}

TEST(CodeEditViewTyping, InputMethodTextAndCharactersBeyondTheBmpAreOneCharacterEach)
{
    // The literal is split before "b" because a hex escape takes every hex digit that follows, and
    // "b" is one.
    auto editor = MakeEditor("a\xF0\x9F\x98\x80" "b");
    QTest::keyClick(editor.get(), Qt::Key_Right);
    QTest::keyClick(editor.get(), Qt::Key_Right);
    // The emoji takes two UTF-16 units but counts as one character, so two key presses reach 2 and
    // pass the whole emoji.
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "2,0");
    QInputMethodEvent compose;
    // The commit string holds a letter, a tab and a currency sign. The tab is dropped, so the
    // cursor advances by two, from 2 to 4.
    compose.setCommitString(QString::fromUtf8("\xC3\xA9\t\xE2\x82\xAC"));
    QApplication::sendEvent(editor.get(), &compose);
    // Control characters of a commit string are dropped.
    EXPECT_EQ(editor->GetText(), "a\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC" "b");
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "4,0");
    QTest::keyClick(editor.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(editor.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(editor.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(editor.get(), Qt::Key_C, Qt::ControlModifier);
    // Three steps to the left cover three characters including the emoji. The copied text must
    // hold it whole and not half of its surrogate pair.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC"));
}

// One key press and its outcome. A wrapWidth of 0 means no wrapping. The cursor is given as
// character and row, where rows are the displayed ones, so with wrapping row 1 can be the
// continuation of the same line.
struct SDeleteCase {
    const char* name;
    const char* text;
    int wrapWidth;
    STextPos cursor;
    Qt::Key key;
    const char* expected;
    const char* cursorAfter;
};

TEST(CodeEditViewDelete, DeleteAndBackspaceAcrossLineEndsAndSoftBreaks)
{
    // At width 10 the text "abcdefgh ijklmnop" breaks after the space, giving rows of 9 and 8
    // characters. The break is not part of the text, so Delete at {9, 0} removes the "i" and
    // Backspace at {0, 1} removes the space. Backspace at {1, 1} also removes the "i", and the
    // cursor is then reported as "9,0", the end of the first row, not as "0,1".
    const std::vector<SDeleteCase> cases = {
        {"delete at a row's end joins the next line", "ab\r\ncd", 0, {2, 0}, Qt::Key_Delete,
         "abcd", "2,0"},
        {"delete at a soft break takes the continuation's first character",
         "abcdefgh ijklmnop", 10, {9, 0}, Qt::Key_Delete, "abcdefgh jklmnop", "9,0"},
        {"delete at the very end does nothing", "ab", 0, {2, 0}, Qt::Key_Delete, "ab", "2,0"},
        {"backspace at a row start takes the line end", "ab\r\ncd", 0, {0, 1},
         Qt::Key_Backspace, "abcd", "2,0"},
        {"backspace at a continuation start takes the character before", "abcdefgh ijklmnop",
         10, {0, 1}, Qt::Key_Backspace, "abcdefghijklmnop", "8,0"},
        {"backspace after a continuation's first character takes one character",
         "abcdefgh ijklmnop", 10, {1, 1}, Qt::Key_Backspace, "abcdefgh jklmnop", "9,0"},
        {"backspace at the start does nothing", "ab", 0, {0, 0}, Qt::Key_Backspace, "ab", "0,0"},
    };
    for (const SDeleteCase& c : cases) {
        auto editor = MakeEditor(c.text);
        if (c.wrapWidth > 0)
            WrapAt(*editor, c.wrapWidth);
        // Comes after wrapping, because the row in c.cursor counts wrapped rows.
        editor->MoveCaretTo(c.cursor);
        // With the anchor at the cursor nothing is selected, so the key acts on a single
        // character.
        editor->SetSelectionAnchor(c.cursor);
        QTest::keyClick(editor.get(), c.key);
        EXPECT_EQ(TextOf(*editor), c.expected) << c.name;
        EXPECT_EQ(PosText(editor->GetCursorPosition()), c.cursorAfter) << c.name;
    }
}

TEST(CodeEditViewIndent, TabIndentsTheSelectedRowsInOneStep)
{
    auto editor = MakeEditor("row0\nrow1\nrow2\nrow3\nrow4\nrow5\nrow6");
    QTest::keyClick(editor.get(), Qt::Key_Down);
    QTest::keyClick(editor.get(), Qt::Key_Down);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor.get(), Qt::Key_Right);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor.get(), Qt::Key_Down, Qt::ShiftModifier);
    // The cursor goes from character 3 of row 2 down to row 5 and then to that row's start. The
    // selection ends before the first character of row 5.
    QTest::keyClick(editor.get(), Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_EQ(SelectionText(*editor), "3,2-0,5");
    QTest::keyClick(editor.get(), Qt::Key_Tab);
    // Row 5 is not indented, since the selection covers none of its characters. Row 2 is indented
    // at its start although the selection began inside it.
    EXPECT_EQ(TextOf(*editor), "row0\nrow1\n\trow2\n\trow3\n\trow4\nrow5\nrow6");
    // The selection now begins at the start of row 2, so it takes in the new tab.
    EXPECT_EQ(SelectionText(*editor), "0,2-0,5");
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    // One undo removes the three tabs together.
    EXPECT_EQ(TextOf(*editor), "row0\nrow1\nrow2\nrow3\nrow4\nrow5\nrow6");
}

TEST(CodeEditViewIndent, ShiftTabTakesOneIndentFromEachRow)
{
    auto editor = MakeEditor("  \tx\n      y\n\t\tz\nw\n   v");
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(editor.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    // One indent is up to four columns, however it is written. Two spaces and a tab reach column 4
    // and go together, six spaces lose four, two tabs lose one, three spaces go entirely, and "w"
    // has nothing to lose.
    EXPECT_EQ(TextOf(*editor), "x\n  y\n\tz\nw\nv");
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(*editor), "  \tx\n      y\n\t\tz\nw\n   v");
    // Without a selection over rows it only moves the cursor back to a tab stop.
    editor->MoveCaretTo({6, 1});
    editor->SetSelectionAnchor({6, 1});
    editor->SetSelection({6, 1}, {6, 1});
    QTest::keyClick(editor.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    // The cursor stood after six spaces, and the tab stop before column 6 is column 4.
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "4,1");
    EXPECT_EQ(TextOf(*editor), "  \tx\n      y\n\t\tz\nw\n   v");
}

TEST(CodeEditViewClipboard, AnLfPasteBecomesRowsAndCopiesBackWithLf)
{
    auto editor = MakeEditor("start\r\nend");
    QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\r\nthree"));
    QTest::keyClick(editor.get(), Qt::Key_End);
    QTest::keyClick(editor.get(), Qt::Key_V, Qt::ControlModifier);
    // The bare LF in the pasted text becomes CR LF like the line ends around it, while the CR LF
    // that was already there is not doubled.
    EXPECT_EQ(TextOf(*editor), "startone\r\ntwo\r\nthree\r\nend");
    EXPECT_EQ(editor->GetRowCount(), 4);
    // The cursor ends behind the pasted text, after "three" in row 2.
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "5,2");
    QTest::keyClick(editor.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("startone\ntwo\nthree\nend"));
    // Cut: the text goes to the clipboard and out of the buffer, in one undo step.
    QTest::keyClick(editor.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(TextOf(*editor), "");
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+A left the whole text selected for the cut, and a single undo brings all four rows
    // back.
    EXPECT_EQ(TextOf(*editor), "startone\r\ntwo\r\nthree\r\nend");
}

TEST(CodeEditViewReadOnly, RefusesEveryChangeButCopiesAndSearches)
{
    // Built by hand so that the view is read-only before it gets its text. SetText() still works
    // then; the refusal concerns what the user does.
    auto editor = std::make_unique<CTextEditorCtrl>();
    editor->SetViewReadOnly(true);
    editor->resize(400, 240);
    editor->SetText("alpha\r\nbeta");
    editor->show();
    editor->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    TypeText(*editor, "x\r");
    // Selects "alpha", so that the deleting, indenting and cutting keys below have something they
    // could change.
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ShiftModifier);
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Tab})
        QTest::keyClick(editor.get(), key);
    for (Qt::Key key : {Qt::Key_V, Qt::Key_X, Qt::Key_Z})
        QTest::keyClick(editor.get(), key, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(TextOf(*editor), "alpha\r\nbeta");
    // The empty undo history shows that the keys made no change at all, not even one that was
    // taken back.
    EXPECT_FALSE(editor->GetBuffer()->CanUndo());
    EXPECT_FALSE(editor->GetAction(CCodeEditView::kCmdUndo)->isEnabled());

    QTest::keyClick(editor.get(), Qt::Key_C, Qt::ControlModifier);
    // The copy also proves that the selection survived all the refused keys.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alpha"));
    STextPos found;
    // With flags of 0 the search ignores case, so "BETA" finds "beta" in row 1.
    EXPECT_TRUE(editor->SearchText(U"BETA", {0, 0}, 0, false, found));
    EXPECT_EQ(PosText(found), "0,1");
}

// Runs a drag out of the view as a drop onto its own viewport at `target`.
void DropOntoItselfAt(CTextEditorCtrl& editor, QPoint target)
{
    // The runner takes the place of the drag loop and delivers enter, move and drop directly, in
    // the order a real drag would. It is kept in static state and runs after this function has
    // returned, so target is copied while the editor is held by reference and must still exist.
    CCodeTextView::SetDragRunner([&editor, target](QDrag& drag, Qt::DropActions allowed) {
        QWidget* viewport = editor.viewport();
        QDragEnterEvent enter(target, allowed, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(target, allowed, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(target, allowed, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // The view that started the drag receives this result. A refused drop must therefore
        // report that nothing was done.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    });
}

// Starts a drag by pressing inside the selection and moving just beyond the distance at which Qt
// regards a press as a drag. The runner works during that move, so DropOntoItselfAt() has to be
// called first.
void DragSelectionFrom(CTextEditorCtrl& editor, STextPos from)
{
    const QPoint press = CellPoint(editor, from);
    QTest::mousePress(editor.viewport(), Qt::LeftButton, Qt::NoModifier, press);
    SendMouseMove(editor, press + QPoint(QApplication::startDragDistance() + 2, 0),
                  Qt::LeftButton);
    // Removes the runner, which refers to the caller's editor, before that editor is destroyed.
    CCodeTextView::SetDragRunner({});
}

TEST(CodeEditViewDragDrop, AMoveInsideTheViewUndoesInOneStep)
{
    auto editor = MakeEditor("abc def ghi");
    QTest::keyClick(editor.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(SelectionText(*editor), "0,0-4,0");
    // The target is the end of the text counted before anything moves. Once "abc " has left the
    // front, the same place is character 7, where the moved text then begins.
    DropOntoItselfAt(*editor, CellPoint(*editor, {11, 0}));
    DragSelectionFrom(*editor, {1, 0});
    EXPECT_EQ(TextOf(*editor), "def ghiabc ");
    EXPECT_EQ(SelectionText(*editor), "7,0-11,0");
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(*editor), "abc def ghi");
    // Removing the text and inserting it elsewhere form one step, so nothing remains after one
    // undo.
    EXPECT_FALSE(editor->GetBuffer()->CanUndo());
}

TEST(CodeEditViewDragDrop, DroppingASelectionOntoItselfChangesNothing)
{
    auto editor = MakeEditor("abc def ghi");
    QTest::keyClick(editor.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    // Character 2 lies inside the selection from 0 to 4. The drop leaves the text and the undo
    // history alone and just places the cursor there.
    DropOntoItselfAt(*editor, CellPoint(*editor, {2, 0}));
    DragSelectionFrom(*editor, {1, 0});
    EXPECT_EQ(TextOf(*editor), "abc def ghi");
    EXPECT_FALSE(editor->GetBuffer()->CanUndo());
    EXPECT_EQ(PosText(editor->GetCursorPosition()), "2,0");
}

TEST(CodeEditViewDragDrop, DroppedLfTextBecomesRows)
{
    auto editor = MakeEditor("ab");
    QMimeData data;
    data.setText(QStringLiteral("x\ny"));
    const QPoint target = CellPoint(*editor, {1, 0});
    // The source offers both copy and move, and the held Ctrl key makes the view choose copy.
    QDragEnterEvent enter(target, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::ControlModifier);
    QApplication::sendEvent(editor->viewport(), &enter);
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(target, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::ControlModifier);
    QApplication::sendEvent(editor->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // The drop lands between "a" and "b", and its LF is stored as CR LF.
    EXPECT_EQ(TextOf(*editor), "ax\r\nyb");
}

TEST(CodeEditViewDragDrop, ADragRestingAtAnEdgeScrollsOnEachTick)
{
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "row " + std::to_string(i) + "\n";
    auto editor = MakeEditor(text);
    // One notch of 120 scrolls one row, so thirty notches bring row 30 to the top and leave room
    // to scroll both ways.
    SendWheel(*editor, -120 * 30);
    ASSERT_EQ(editor->GetTopRow(), 30);
    QMimeData data;
    data.setText(QStringLiteral("dragged"));
    // Two pixels below the upper edge lies within the zone where a resting drag scrolls.
    QDragEnterEvent enter(QPoint(60, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &enter);
    auto* timer = editor->findChild<QTimer*>(QStringLiteral("dropScrollTimer"));
    ASSERT_NE(timer, nullptr);
    // The event is sent to the timer by hand, so it fires at once and the test neither waits nor
    // depends on the interval.
    QTimerEvent tick(timer->timerId());
    QApplication::sendEvent(timer, &tick);
    QApplication::sendEvent(timer, &tick);
    // Two ticks at the upper edge go two rows up, from 30 to 28.
    EXPECT_EQ(editor->GetTopRow(), 28);
    const int bottom = editor->viewport()->height() - 2;
    QDragMoveEvent move(QPoint(60, bottom), Qt::CopyAction | Qt::MoveAction, &data,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &move);
    QApplication::sendEvent(timer, &tick);
    // At the lower edge the same tick scrolls down, one row to 29.
    EXPECT_EQ(editor->GetTopRow(), 29);
    QDragLeaveEvent leave;
    QApplication::sendEvent(editor->viewport(), &leave);
    EXPECT_FALSE(timer->isActive());
    // The leave event stopped the timer, so a late tick with its old number must not scroll any
    // more.
    QApplication::sendEvent(timer, &tick);
    EXPECT_EQ(editor->GetTopRow(), 29);
    EXPECT_EQ(editor->GetText(), text) << "nothing was dropped";
}

} // namespace
