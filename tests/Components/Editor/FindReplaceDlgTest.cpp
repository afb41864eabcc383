/*
 * Drives the find and the replace dialog with clicks and key presses against an in-memory text,
 * and checks the text, the selection, the messages and the stored profile values that result. The
 * dialogs talk to the fake editor in offsets; the fake turns these into row positions, runs the
 * row-wise search and turns the hit back into an offset, so soft-wrapped rows take part in the
 * searches. Message boxes are answered by a hook and collected. The profile file is shared by the
 * tests, so it is deleted before and after each one.
 */
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Components/EditorCore/CodeTextRules.h"
#include "Components/EditorCore/CodeTextSearchSource.h"
#include "Components/Editor/EditReplaceDlg.h"
#include "Components/Editor/FindReplaceTarget.h"
#include "Components/Editor/FindTextDlg.h"
#include "Shared/Settings/ProfileFile.h"
#include "Shared/Base/UiServices.h"

namespace {

// A plain stand-in for the editing view: the text is one string with "\n" between logical
// lines, shown as rows soft-wrapped every `wrapWidth` characters (0: no wrap) and re-wrapped
// after every replacement; searches run through the editor's own row-wise search.
class CFakeEditor : public CFindReplaceTarget, public CCodeTextSearchSource {
public:
    explicit CFakeEditor(std::u32string text, int wrapWidth = 0)
        : m_text(std::move(text)), m_wrapWidth(wrapWidth)
    {
        // The rows have to exist before the first search: until they are built GetRowCount() is 0
        // and OffsetToPosition() gives {-1, -1} for any offset.
        Wrap();
    }

    std::string Text() const { return QString::fromStdU32String(m_text).toStdString(); }
    std::string Selected() const
    {
        return QString::fromStdU32String(m_text.substr(m_selStart, m_selEnd - m_selStart))
            .toStdString();
    }
    int SelectionStart() const { return m_selStart; }
    int RowCount() const { return GetRowCount(); }
    // Half-open range of offsets, where a "\n" counts as one and a soft break as nothing. The
    // range is not checked against the text.
    void Select(int start, int end)
    {
        m_selStart = start;
        m_selEnd = end;
    }

    // The offset is written only on a hit; on a miss the caller's value stays as it was. The
    // leading "::" is needed because this member hides the free function of the same name.
    bool SearchText(std::u32string_view what, int startOffset, int flags, bool wrap,
                    int& foundOffset) override
    {
        STextPos found;
        if (!::SearchText(*this, what, OffsetToPosition(startOffset), flags, wrap, found))
            return false;
        foundOffset = PositionToOffset(found);
        return true;
    }
    bool SearchTextInBlock(std::u32string_view what, int startOffset, int blockStartOffset,
                           int blockEndOffset, int flags, bool wrap, int& foundOffset) override
    {
        STextPos found;
        if (!::SearchTextInBlock(*this, what, OffsetToPosition(startOffset),
                                 OffsetToPosition(blockStartOffset),
                                 OffsetToPosition(blockEndOffset), flags, wrap, found))
            return false;
        foundOffset = PositionToOffset(found);
        return true;
    }
    // A plain sum is enough even when the match lies across a soft break, since the break takes up
    // no offset.
    void SelectFoundText(int offset, int length) override { Select(offset, offset + length); }
    // An empty selection is refused, so a replacement can't turn into an insertion. Afterwards the
    // selection covers the new text, and the rows are rebuilt at once because their stored starts
    // and lengths describe the old text.
    bool ReplaceSelection(std::u32string_view text) override
    {
        if (m_selStart == m_selEnd)
            return false;
        m_text.replace(m_selStart, m_selEnd - m_selStart, text);
        m_selEnd = m_selStart + static_cast<int>(text.size());
        Wrap();
        return true;
    }

    int GetRowCount() const override { return static_cast<int>(m_rows.size()); }
    // The result points into m_text and is valid only until the next replacement.
    std::u32string_view GetRowText(int row) const override
    {
        return std::u32string_view(m_text).substr(m_rows[row].start, m_rows[row].length);
    }
    bool IsLogicalLineStart(int row) const override { return m_rows[row].logicalStart; }
    // Gives the rest of the logical line from the position on, across soft breaks and without the
    // "\n". On the last line the search finds no "\n", and npos as the count takes everything that
    // is left.
    std::u32string GetLogicalLineText(STextPos from) const override
    {
        const std::size_t start = PositionToOffset(from);
        const std::size_t end = m_text.find(U'\n', start);
        return m_text.substr(start, end == std::u32string::npos ? end : end - start);
    }
    int PositionToOffset(STextPos position) const override
    {
        return position.row < GetRowCount() ? m_rows[position.row].start + position.ch
                                            : -1;
    }
    // The first row whose end reaches the offset wins, so an offset on a soft break belongs to the
    // end of the earlier row. With "abcdef" wrapped at 4, offset 4 gives {4, 0} and not {0, 1};
    // offset 5 gives {1, 1}. An offset past the text gives {-1, -1}.
    STextPos OffsetToPosition(int offset) const override
    {
        for (int row = 0; row < GetRowCount(); ++row) {
            if (offset <= m_rows[row].start + m_rows[row].length)
                return {offset - m_rows[row].start, row};
        }
        return {-1, -1};
    }

private:
    // Cuts strictly by width, without looking for spaces: "aa bb" at width 4 becomes {0, 4, true}
    // and {4, 1, false}. A text ending in "\n" gets a last empty row, as the loop stops only at
    // the end of the text.
    void Wrap()
    {
        m_rows.clear();
        std::size_t lineStart = 0;
        while (true) {
            const std::size_t end = std::min(m_text.find(U'\n', lineStart), m_text.size());
            int start = static_cast<int>(lineStart);
            bool first = true;
            // The body runs at least once, so that an empty logical line still gets its row.
            do {
                int length = static_cast<int>(end) - start;
                if (m_wrapWidth > 0)
                    length = std::min(length, m_wrapWidth);
                m_rows.push_back({start, length, first});
                start += length;
                first = false;
            } while (start < static_cast<int>(end));
            if (end == m_text.size())
                break;
            lineStart = end + 1;
        }
    }

    // Start is an offset into the whole text; length leaves out the "\n" that may follow the row.
    struct SRow {
        int start;
        int length;
        bool logicalStart;
    };
    std::u32string m_text;
    int m_wrapWidth;
    std::vector<SRow> m_rows;
    int m_selStart = 0;
    int m_selEnd = 0;
};

// Answers every message box and keeps its text.
class FindReplaceDlgTest : public ::testing::Test {
protected:
    // The hook replaces the modal box, which would otherwise wait for a user. It captures this
    // fixture, so TearDown() has to replace it before the fixture is gone.
    void SetUp() override
    {
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            m_messages.push_back(text);
            return IDOK;
        });
        std::remove(GetProfileFilePath().c_str());
    }
    void TearDown() override
    {
        SetMessageBoxHook({});
        std::remove(GetProfileFilePath().c_str());
    }

    // Looks the control up by object name at any depth. A missing one is reported with its name,
    // but the null pointer is still returned: the fatal ASSERT form can't be used in a function
    // that returns a value.
    template <typename T>
    static T* Child(QWidget& dialog, const char* name)
    {
        T* child = dialog.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void Click(QWidget& dialog, const char* name)
    {
        QTest::mouseClick(Child<QPushButton>(dialog, name), Qt::LeftButton);
    }

    std::vector<std::string> m_messages;
};

}  // namespace

TEST_F(FindReplaceDlgTest, FindNextNeedsAFindText)
{
    CFakeEditor editor(U"abc");
    CFindTextDlg find(editor);
    CEditReplaceDlg replace(editor);
    // The casts give both list elements the same type, without which the loop's type could not be
    // deduced.
    for (QDialog* dialog : {static_cast<QDialog*>(&find), static_cast<QDialog*>(&replace)}) {
        dialog->show();
        QPushButton* findNext = Child<QPushButton>(*dialog, "findNext");
        EXPECT_FALSE(findNext->isEnabled());
        QTest::keyClicks(Child<QLineEdit>(*dialog, "findWhat"), "b");
        EXPECT_TRUE(findNext->isEnabled());
        QTest::keyClick(Child<QLineEdit>(*dialog, "findWhat"), Qt::Key_Backspace);
        EXPECT_FALSE(findNext->isEnabled());
    }
}

// Tab walks the fields top to bottom, the boxes, the options' group (entered at its first
// button) and the buttons, and wraps back to the text to find.
TEST_F(FindReplaceDlgTest, TabWalksTheControlsInReadingOrder)
{
    CFakeEditor editor(U"abc");
    CFindTextDlg find(editor);
    CEditReplaceDlg replace(editor);
    replace.SetScope(CEditReplaceDlg::kScopeWholeFile);
    const struct {
        QDialog* dialog;
        std::vector<std::string> order;
    } cases[] = {
        {&find, {"findWhat", "wholeWord", "matchCase", "up", "findNext", "cancel", "findWhat"}},
        {&replace,
         {"findWhat", "replaceWith", "wholeWord", "matchCase", "selection", "findNext", "replace",
          "replaceAll", "cancel", "findWhat"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.dialog->windowTitle().toStdString());
        test.dialog->show();
        test.dialog->activateWindow();
        // Without an active window QApplication::focusWidget() may be null, and the walk below
        // dereferences it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(test.dialog));
        auto* findWhat = Child<QLineEdit>(*test.dialog, "findWhat");
        // The text has to be there before the walk: with an empty one "findNext" is disabled, and
        // Tab skips disabled controls.
        findWhat->setText("b");
        findWhat->setFocus(Qt::OtherFocusReason);
        std::vector<std::string> walked = {QApplication::focusWidget()->objectName().toStdString()};
        // The last name in the order is the field the walk began at, so the seven names of the
        // find dialog take six Tab presses and the ten of the replace dialog nine.
        for (std::size_t step = 1; step < test.order.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        EXPECT_EQ(walked, test.order);
        test.dialog->hide();
    }
}

// The group's title ("Direction", "Replace in") is drawn on the frame's top line, not above
// the frame: the rows of its letters hold the frame's top line.
TEST_F(FindReplaceDlgTest, GroupTitlesSitOnTheirFrames)
{
    CFakeEditor editor(U"abc");
    CFindTextDlg find(editor);
    CEditReplaceDlg replace(editor);
    for (QDialog* dialog : {static_cast<QDialog*>(&find), static_cast<QDialog*>(&replace)}) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QGroupBox* box = dialog->findChild<QGroupBox*>();
        ASSERT_NE(box, nullptr);
        SCOPED_TRACE(box->title().toStdString());
        const QImage image = box->grab().toImage();
        // The top right corner serves as the background sample, which needs the frame's line to
        // run below row 0 there.
        const QRgb background = image.pixel(image.width() - 1, 0);
        const int titleRight = 12 + box->fontMetrics().horizontalAdvance(box->title());
        // The frame's top line: the first row drawn all along from the title's end to the
        // box's right edge.
        const int from = titleRight + 4;
        const int to = image.width() - 6;
        // With too few columns the nine-tenths test below would say little about a line.
        ASSERT_GT(to - from, 10);
        int lineRow = -1;
        for (int y = 0; y < image.height() && lineRow < 0; ++y) {
            int drawn = 0;
            for (int x = from; x < to; ++x)
                drawn += image.pixel(x, y) != background ? 1 : 0;
            // A row counts as the line when over nine tenths of its columns differ from the
            // background: of 100 columns at least 91. Letters or a short mark don't reach that.
            if (drawn > (to - from) * 9 / 10)
                lineRow = y;
        }
        // The title's letters: the rows with ink left of its end, above the first radio button.
        int textTop = -1;
        int textBottom = -1;
        // The scan stops above the first radio button, so its label can't be taken for the title.
        const int firstChild = box->findChild<QRadioButton*>()->y();
        for (int y = 0; y < firstChild; ++y) {
            for (int x = titleRight - 10; x < titleRight; ++x) {
                if (qGray(image.pixel(x, y)) < 100) {
                    textTop = textTop < 0 ? y : textTop;
                    textBottom = y;
                }
            }
        }
        // Both searches must have found something first, because -1 would make the comparisons
        // below meaningless.
        ASSERT_GE(lineRow, 0);
        ASSERT_GE(textTop, 0);
        EXPECT_GE(lineRow, textTop);
        EXPECT_LE(lineRow, textBottom);
    }
}

TEST_F(FindReplaceDlgTest, FindMissResetsTheStartAndStaysOpen)
{
    CFakeEditor editor(U"one two\none");
    CFindTextDlg dialog(editor);
    // Offset 5 lies inside "two", so the reset to 0 after the miss can be seen.
    dialog.SetStartOffset(5);
    dialog.SetFindText("three");
    dialog.show();
    Click(dialog, "findNext");
    EXPECT_EQ(m_messages, std::vector<std::string>{"Cannot find string\"three\""});
    EXPECT_EQ(dialog.GetStartOffset(), 0);
    EXPECT_TRUE(dialog.isVisible());

    dialog.SetFindText("ONE");
    dialog.SetSearchUp(true);
    // The up flag is the only one set. Case is therefore ignored, and "ONE" matches the "one" at
    // offset 0, the very offset the miss put the start back to.
    EXPECT_EQ(dialog.GetSearchFlags(), kSearchUp);
    Click(dialog, "findNext");
    EXPECT_EQ(editor.Selected(), "one");
    EXPECT_EQ(editor.SelectionStart(), 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_messages.size(), 1U);
}

TEST_F(FindReplaceDlgTest, ReplaceFirstSelectsThenReplacesAndSelectsTheNext)
{
    CFakeEditor editor(U"cat cat\ncat");
    CEditReplaceDlg dialog(editor);
    dialog.SetSelectionScopeAllowed(false);
    dialog.SetScope(CEditReplaceDlg::kScopeWholeFile);
    // The three "cat" stand at 0, 4 and 8. A start of 1 is past the beginning of the first, so the
    // first click selects the one at 4 and changes nothing.
    dialog.SetStartOffset(1);
    dialog.SetFindText("cat");
    dialog.SetReplaceText("mouse");
    dialog.show();
    EXPECT_FALSE(Child<QRadioButton>(dialog, "selection")->isEnabled());

    Click(dialog, "replace");
    EXPECT_EQ(editor.Text(), "cat cat\ncat");
    EXPECT_EQ(editor.SelectionStart(), 4);
    Click(dialog, "replace");
    // "mouse" is two longer than "cat", so the last match moves from 8 to 10 and is selected
    // there.
    EXPECT_EQ(editor.Text(), "cat mouse\ncat");
    EXPECT_EQ(editor.SelectionStart(), 10);
    EXPECT_EQ(editor.Selected(), "cat");
    Click(dialog, "replace");
    EXPECT_EQ(editor.Text(), "cat mouse\nmouse");
    // The "cat" at 0 is still in the text, yet the search reports a miss: it runs to the end and
    // does not wrap around.
    EXPECT_EQ(m_messages, std::vector<std::string>{"Cannot find string\"cat\""});

    // After the miss the search starts over at the beginning.
    Click(dialog, "findNext");
    EXPECT_EQ(editor.SelectionStart(), 0);
    Click(dialog, "findNext");
    EXPECT_EQ(editor.SelectionStart(), 0);
    // The second Find Next looks past the match at 0, misses and leaves the selection alone, which
    // makes the second message.
    EXPECT_EQ(m_messages.size(), 2U);
}

// The block's end has to move with each replacement. In "abc abc abc" with block 0 to 7, the first
// "z" moves the end to 5 and the second to 3. Left at 7, it would take in the third "abc", by then
// at 4 to 7. In the widening case an end left at 5 would lose the second "ab", which has moved to
// 5.
TEST_F(FindReplaceDlgTest, TableReplaceAllInASelection)
{
    struct Case {
        const char* name;
        std::u32string text;
        int wrapWidth;
        int blockStart, blockEnd;
        const char* find;
        const char* replacement;
        std::string result;
    };
    const Case cases[] = {
        {"a longer replacement widens a one-row block", U"ab ab ab x", 0, 0, 5, "ab", "abcd",
         "abcd abcd ab x"},
        {"a shorter replacement narrows it", U"abc abc abc", 0, 0, 7, "abc", "z", "z z abc"},
        {"rows re-wrap under the replacements", U"aa bb aa bb aa bb aa", 4, 3, 17, "aa", "xxxxx",
         "aa bb xxxxx bb xxxxx bb aa"},
        {"over several logical lines, wrapped", U"aa aa\naa aa\naa", 3, 3, 11, "aa", "a-a-a",
         "aa a-a-a\na-a-a a-a-a\naa"},
        {"a match running past the block end stays", U"abab ab", 2, 0, 3, "ab", "X", "Xab ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        CFakeEditor editor(c.text, c.wrapWidth);
        editor.Select(c.blockStart, c.blockEnd);
        CEditReplaceDlg dialog(editor);
        dialog.SetScope(CEditReplaceDlg::kScopeSelection);
        dialog.SetBlock(c.blockStart, c.blockEnd);
        dialog.SetStartOffset(c.blockStart);
        dialog.SetFindText(c.find);
        dialog.SetReplaceText(c.replacement);
        dialog.show();
        // Nothing forbids the selection scope here, so its button is enabled, unlike in the test
        // above.
        EXPECT_TRUE(Child<QRadioButton>(dialog, "selection")->isEnabled());
        Click(dialog, "replaceAll");
        EXPECT_EQ(editor.Text(), c.result);
        // One message for the whole run, however many matches were replaced.
        EXPECT_EQ(m_messages.size(), 1U);
    }
}

TEST_F(FindReplaceDlgTest, ReplaceAllWithoutAMatchShowsOneMessage)
{
    CFakeEditor editor(U"abc");
    CEditReplaceDlg dialog(editor);
    dialog.SetScope(CEditReplaceDlg::kScopeWholeFile);
    dialog.SetFindText("x");
    dialog.show();
    Click(dialog, "replaceAll");
    EXPECT_EQ(editor.Text(), "abc");
    EXPECT_EQ(m_messages, std::vector<std::string>{"Cannot find string\"x\""});
}

TEST_F(FindReplaceDlgTest, ProfileValuesWrittenWhenTheDialogsClose)
{
    CFakeEditor editor(U"abc");
    {
        CFindTextDlg dialog(editor);
        dialog.LoadProfile();
        EXPECT_EQ(dialog.GetFindText(), "");
        dialog.SetFindText("f\u00e9nd");
        dialog.SetWholeWord(true);
        dialog.show();
        // The default comes back, so nothing is written while the dialog is open; closing it
        // writes, even through Cancel.
        EXPECT_EQ(GetProfileString("Editor\\Find", "FindWhat", "none"), "none");
        Click(dialog, "cancel");
    }
    EXPECT_EQ(GetProfileString("Editor\\Find", "FindWhat"), "f\xc3\xa9nd");
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(GetProfileInt("Editor\\Find", "WholeWord", -1), 1);
    EXPECT_EQ(GetProfileInt("Editor\\Find", "MatchCase", -1), 0);
    {
        CFindTextDlg dialog(editor);
        dialog.LoadProfile();
        EXPECT_EQ(dialog.GetFindText(), "f\u00e9nd");
        EXPECT_TRUE(dialog.GetWholeWord());
        EXPECT_FALSE(dialog.GetMatchCase());
    }
    {
        CEditReplaceDlg dialog(editor);
        dialog.LoadProfile();
        dialog.SetFindText("a");
        dialog.SetReplaceText("b");
        dialog.SetMatchCase(true);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(GetProfileString("Editor\\Replace", "FindWhat"), "a");
    EXPECT_EQ(GetProfileString("Editor\\Replace", "ReplaceWith"), "b");
    EXPECT_EQ(GetProfileInt("Editor\\Replace", "MatchCase", -1), 1);
    EXPECT_EQ(GetProfileInt("Editor\\Replace", "WholeWord", -1), 0);
    // The replace dialog keeps its values in a section of its own, so "a" has not overwritten the
    // find dialog's text.
    EXPECT_EQ(GetProfileString("Editor\\Find", "FindWhat"), "f\xc3\xa9nd");
}
