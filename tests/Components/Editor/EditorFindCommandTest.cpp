// The find and replace commands of the editor views, run through their real dialogs the way
// a user answers them.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "EditorWidgetTestSupport.h"
#include "Shared/Settings/ProfileFile.h"
#include "Shared/Base/UiServices.h"

namespace {

// Answers the next modal dialog as soon as it runs.
void WhenDialogOpens(std::function<void(QDialog&)> answer)
{
    // Call this before the key press that opens the dialog. The key click does not return while
    // the modal dialog runs, and the zero timer fires inside the dialog's own event loop. The
    // answer is captured by copy because this function has returned by then.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
        // Closes a dialog the answer left open; otherwise the key click that opened it would never
        // return.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Finds the field by object name and selects its contents first, so the typed text replaces
// whatever the dialog had filled in. A failed assertion leaves only this helper, and the calling
// answer carries on.
void Fill(QDialog& dialog, const char* field, const QString& text)
{
    auto* edit = dialog.findChild<QLineEdit*>(field);
    ASSERT_NE(edit, nullptr) << field;
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void Click(QDialog& dialog, const char* button)
{
    auto* push = dialog.findChild<QPushButton*>(button);
    ASSERT_NE(push, nullptr) << button;
    // A click on a disabled button would do nothing, and the test would fail later with a less
    // clear cause.
    ASSERT_TRUE(push->isEnabled()) << button;
    QTest::mouseClick(push, Qt::LeftButton);
}

// Collects message box texts in place of a user who reads them, answering each with IDOK so that
// no box waits for input.
class EditorFindCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            messages.push_back(text);
            return IDOK;
        });
    }
    // The hook captures this fixture, which is destroyed after each test, so it must not stay
    // installed.
    void TearDown() override { SetMessageBoxHook({}); }

    std::vector<std::string> messages;
};

TEST_F(EditorFindCommand, FindThenF3WrapsAndShiftF3SearchesTheRowForward)
{
    auto editor = MakeEditor("one Cat\ntwo cat three cat\nfour");
    // Find Next has nothing to repeat until a first search has been made.
    EXPECT_FALSE(editor->GetAction(CCodeTextView::kCmdFindNext)->isEnabled());
    WhenDialogOpens([](QDialog& dialog) {
        // Upper case on purpose: the text holds "Cat" and "cat", and the search must find both.
        Fill(dialog, "findWhat", "CAT");
        Click(dialog, "findNext");
    });
    QTest::keyClick(editor.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(SelectionText(*editor), "4,0-7,0");
    EXPECT_TRUE(editor->GetAction(CCodeTextView::kCmdFindNext)->isEnabled());
    EXPECT_EQ(GetProfileString("Editor\\Find", "FindWhat"), "CAT");

    // From the match in row 0, F3 visits the two in row 1 and then wraps to the first again,
    // without a message.
    const std::vector<const char*> f3 = {"4,1-7,1", "14,1-17,1", "4,0-7,0"};
    for (const char* expected : f3) {
        QTest::keyClick(editor.get(), Qt::Key_F3);
        EXPECT_EQ(SelectionText(*editor), expected);
    }
    // Find Previous takes the first match of the cursor's row from the cursor on.
    editor->MoveCaretTo({0, 1});
    QTest::keyClick(editor.get(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(SelectionText(*editor), "4,1-7,1");
    EXPECT_TRUE(messages.empty());
}

TEST_F(EditorFindCommand, AMissReportsTheTextAndChangesNothing)
{
    auto editor = MakeEditor("alpha\r\nbeta");
    // Finding must work in a read-only view, unlike replacing.
    editor->SetViewReadOnly(true);
    WhenDialogOpens([](QDialog& dialog) {
        Fill(dialog, "findWhat", "gamma");
        Click(dialog, "findNext");
        // The dialog stays open after a miss, so it has to be cancelled.
        Click(dialog, "cancel");
    });
    QTest::keyClick(editor.get(), Qt::Key_F, Qt::ControlModifier);
    // The first message comes from the dialog and the second from F3 repeating the same search.
    // Both counts are asserted because messages[1] is read below.
    ASSERT_EQ(messages.size(), 1u);
    QTest::keyClick(editor.get(), Qt::Key_F3);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Cannot find string\"gamma\"");
    EXPECT_EQ(SelectionText(*editor), "0,0-0,0");
}

TEST_F(EditorFindCommand, ReplaceAllInAWrappedSelectionStaysInsideIt)
{
    // The selection covers the first two "cat" only; the wider replacement re-wraps rows.
    auto editor = MakeEditor("cat cat cat cat cat cat\r\ncat");
    WrapAt(*editor, 8);
    // Both ends are converted from text offsets, since wrapping at 8 decides which row they fall
    // in. Offset 7 is the end of the second "cat": 3 + 1 + 3.
    const STextPos start = editor->GetBuffer()->OffsetToPoint(0);
    const STextPos end = editor->GetBuffer()->OffsetToPoint(7);
    editor->SetSelectionAnchor(start);
    editor->MoveCaretTo(end);
    editor->SetSelection(start, end);
    WhenDialogOpens([](QDialog& dialog) {
        auto* selection = dialog.findChild<QWidget*>("selection");
        ASSERT_NE(selection, nullptr);
        // The option is only looked at, not clicked. The replacement still stays inside the
        // selection, so the dialog starts out with it chosen.
        EXPECT_TRUE(selection->isEnabled());
        Fill(dialog, "findWhat", "cat");
        Fill(dialog, "replaceWith", "tiger");
        Click(dialog, "replaceAll");
        Click(dialog, "cancel");
    });
    QTest::keyClick(editor.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(editor->GetText(), "tiger tiger cat cat cat cat\r\ncat");
    EXPECT_EQ(messages.size(), 1u);
    // The selection comes back over the replaced text.
    std::u32string selected;
    STextPos from;
    STextPos to;
    // The ends are asked for again because the selection grew from 7 to 11 characters and the rows
    // have been wrapped anew.
    editor->GetSelection(from, to);
    editor->GetTextRange(from, to, selected);
    EXPECT_EQ(selected, U"tiger tiger");
    EXPECT_EQ(GetProfileString("Editor\\Replace", "ReplaceWith"), "tiger");
}

TEST_F(EditorFindCommand, ReplaceWithoutASelectionSearchesTheWholeText)
{
    auto editor = MakeEditor("a cat and a cat");
    WhenDialogOpens([](QDialog& dialog) {
        auto* selection = dialog.findChild<QWidget*>("selection");
        ASSERT_NE(selection, nullptr);
        EXPECT_FALSE(selection->isEnabled());
        Fill(dialog, "findWhat", "cat");
        Fill(dialog, "replaceWith", "dog");
        // The first click only finds and selects the "cat" at column 2. The second replaces it and
        // moves on to the next match at columns 12 to 15, which is why two clicks change one word.
        Click(dialog, "replace");
        Click(dialog, "replace");
        Click(dialog, "cancel");
    });
    QTest::keyClick(editor.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(editor->GetText(), "a dog and a cat");
    EXPECT_EQ(SelectionText(*editor), "12,0-15,0");
    // A read-only view opens no dialog: nothing here answers one.
    editor->SetViewReadOnly(true);
    // An opened dialog would hold this key click, so getting past the line is part of the check.
    QTest::keyClick(editor.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(editor->GetText(), "a dog and a cat");
}

// More matches than the undo history holds records: "Whole file" replaces them all wherever
// the caret stands, says how many, and one undo brings the whole text back.
TEST_F(EditorFindCommand, ReplaceAllOfTheWholeTextIsOneUndoStep)
{
    const int matches = CCodeTextBuffer::kUndoLimit + 500;
    std::string original;
    std::string replaced;
    for (int i = 0; i < matches; ++i) {
        original += "cat ";
        replaced += "dog ";
    }
    for (const bool caretAtEnd : {false, true}) {
        SCOPED_TRACE(caretAtEnd ? "caret after the matches" : "caret before them");
        // Both passes share one fixture, so the first pass's message has to go before the exact
        // comparison below.
        messages.clear();
        auto editor = MakeEditor(original);
        editor->MoveCaretTo({caretAtEnd ? editor->GetRowLength(0) : 0, 0});
        // An older, separate edit. It must still be undoable after the replacement, which would
        // fail if each match took a record of its own and pushed this one out of the history.
        TypeText(*editor, "!");
        // Puts the "!" on the side where it was typed: "cat " becomes "!cat " or "cat !".
        const auto typed = [caretAtEnd](const std::string& text) {
            return caretAtEnd ? text + "!" : "!" + text;
        };
        WhenDialogOpens([](QDialog& dialog) {
            Fill(dialog, "findWhat", "cat");
            Fill(dialog, "replaceWith", "dog");
            Click(dialog, "replaceAll");
            Click(dialog, "cancel");
        });
        QTest::keyClick(editor.get(), Qt::Key_H, Qt::ControlModifier);
        EXPECT_EQ(editor->GetText(), typed(replaced));
        EXPECT_EQ(messages, std::vector<std::string>{std::to_string(matches) + " occurrence(s) replaced."});

        // The first undo restores every match and leaves the "!"; the second removes the "!". Two
        // redos then bring both steps back in order.
        QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor->GetText(), typed(original));
        QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor->GetText(), original);
        QTest::keyClick(editor.get(), Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(editor.get(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(editor->GetText(), typed(replaced));
    }
}

TEST_F(EditorFindCommand, SearchesReachTheEndOfTheTextAfterEveryKindOfChange)
{
    auto editor = MakeEditor("first\r\nlast word");
    // The word occurs once, in the last line, so a search from the top must cover the whole text
    // to reach it. The row count is read afresh on each call because the steps between change it.
    auto findLast = [&](const char* step) {
        STextPos found;
        EXPECT_TRUE(editor->SearchText(U"word", {0, 0}, 0, false, found)) << step;
        EXPECT_EQ(found.row, editor->GetRowCount() - 1) << step;
    };
    findLast("loaded");
    TypeText(*editor, "a\rb");
    findLast("typed");
    // The pasted text mixes a lone "\r" with a lone "\n".
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ry\nz"));
    QTest::keyClick(editor.get(), Qt::Key_V, Qt::ControlModifier);
    findLast("pasted");
    QTest::keyClick(editor.get(), Qt::Key_Backspace);
    // With everything selected, Tab indents the rows, including the last one that holds the word.
    QTest::keyClick(editor.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_Tab);
    findLast("indented");
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    findLast("undone");
    // One redo after two undos, so the search also runs with the history partway.
    QTest::keyClick(editor.get(), Qt::Key_Y, Qt::ControlModifier);
    findLast("redone");
    // Wrapping may change the rows while the text itself stays the same.
    editor->SetWordWrap(true);
    findLast("wrapped");
}

} // namespace
