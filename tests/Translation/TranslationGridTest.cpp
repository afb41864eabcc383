// The translation grid and the text panes below it, in the dialog, driven with the mouse and
// keys.
#include <QHeaderView>
#include <QTest>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Translation/TransLocalizedStrPaneCtrl.h"
#include "Translation/TransOriginalStrPaneCtrl.h"
#include "Translation/TranslationDialog.h"
#include "Translation/TranslationGridPaneCtrl.h"
#include "Translation/TranslationRecords.h"
#include "TranslationTestSupport.h"

namespace {

// The edits the translated-text pane hands back.
class EditLog : public CObserver {
public:
    // Other kinds of record fail the cast and are ignored. The log keeps the texts in the order
    // they arrive, so tests can check how many edits were handed back as well as what they were.
    void Update(NotificationRecord* record) override
    {
        if (auto* edited = dynamic_cast<TranslatedTextRecord*>(record)) {
            texts.push_back(edited->text);
        }
    }
    std::vector<std::string> texts;
};

// Open builds the dialog from `site`, so a test that needs another table changes `site` first. The
// pointers lead into the current dialog, and calling Open again replaces it and sets them anew.
class TranslationGridTest : public TranslationFixture {
protected:
    void Open()
    {
        dialog = std::make_unique<CTranslationDialog>(site);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        pane = dialog->GetGridPane();
        grid = pane->GetGrid();
        editor = dialog->GetLocalizedPane()->GetEditor();
        dialog->GetLocalizedPane()->Attach(&edits);
    }

    // Reads the grid pane's working copy, which receives edits while the dialog is open.
    // `language` counts from 0 and matches grid column language + 2, so Translation("Hello", 0) is
    // what column 2 shows.
    std::string Translation(const std::string& original, int language)
    {
        std::string text;
        EXPECT_EQ(TRANSLATION_TABLE::GetTranslation(language, original,
                                                    pane->GetWorkingCopy().table, text),
                  1);
        return text;
    }

    std::unique_ptr<CTranslationDialog> dialog;
    CTranslationGridPaneCtrl* pane = nullptr;
    CTranslationGridCtrl* grid = nullptr;
    CTextEditorCtrl* editor = nullptr;
    EditLog edits;
};

QString CellText(CTranslationGridCtrl* grid, int row, int column)
{
    // Grid rows count from 1 and model rows from 0, while the columns agree: grid row 1 is model
    // row 0.
    return grid->GetModel()->index(row - 1, column).data().toString();
}

QColor CellColour(CTranslationGridCtrl* grid, int row, int column)
{
    return grid->GetModel()->index(row - 1, column).data(Qt::BackgroundRole).value<QBrush>().color();
}

}  // namespace

TEST_F(TranslationGridTest, CellsShowTheirStatusTextAndColourOnOneLine)
{
    Open();
    const auto* model = grid->GetModel();
    // Status, original text and three languages. The check is fatal because the loop below reads
    // all five columns.
    ASSERT_EQ(model->columnCount(), 5);
    const char* headers[] = {"Status", "Original text", "de", "fr", "es"};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                  headers[column]);
        EXPECT_EQ(grid->columnWidth(column), 120);
    }
    // `original` is the key in the table and `shown` is the same text as its cell displays it;
    // `state` is used to look up the expected colour.
    struct Case {
        const char* original;
        const char* shown;
        const char* status;
        int state;
        const char* german;
    };
    // One row for each of the four states. A line break becomes one space whether it is "\r\n" or
    // "\n", so the last text reads "Two lines here".
    const Case cases[] = {
        {"Hello", "Hello", "Ok", kTranslationStateTranslated, "Hallo"},
        {"Old", "Old", "Unused", kTranslationStateNotInUse, "Alt"},
        {"Skip", "Skip", "Ignored", kTranslationStateIgnored, ""},
        {"Two\r\nlines\nhere", "Two lines here", "Not completed", kTranslationStateIncomplete,
         "Zwei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.original);
        const int row = RowOf(*grid, c.original);
        // CellText and CellColour subtract 1 from the row, so a text that was not found must stop
        // the test here.
        ASSERT_GT(row, 0);
        RgbColor colour;
        ASSERT_EQ(GetTranslationStateColor(c.state, colour), 1);
        EXPECT_EQ(CellText(grid, row, 0), c.status);
        EXPECT_EQ(CellColour(grid, row, 0), QColor(colour.red, colour.green, colour.blue));
        EXPECT_EQ(CellText(grid, row, 1), c.shown);
        // The original text has one fixed background in all states; only the status cell is
        // compared with the state's colour.
        EXPECT_EQ(CellColour(grid, row, 1), QColor(0xEE, 0xEE, 0xEB));
        EXPECT_EQ(CellText(grid, row, 2), c.german);
    }
    // The pane below shows the original text as it is.
    ClickCell(*grid, RowOf(*grid, "Two\r\nlines\nhere"), 1);
    EXPECT_EQ(dialog->GetOriginalPane()->GetEditor()->GetText(), "Two\r\nlines\nhere");
}

TEST_F(TranslationGridTest, HeaderClickSortsStablyAndKeepsTheFocus)
{
    Open();
    ClickCell(*grid, RowOf(*grid, "apple"), 3);
    ClickHeader(*grid, 0);
    // The status texts sort as Ignored, Not completed, Ok, Unused. "Hello" and "apple" are both Ok
    // and keep their earlier order.
    EXPECT_EQ(ShownOrder(*grid), "Skip|Two\r\nlines\nhere|Hello|apple|Old");
    int row = 0;
    int column = 0;
    grid->GetFocusCell(row, column);
    // The focus follows the text to its new row instead of staying at the old row number.
    EXPECT_EQ(row, RowOf(*grid, "apple"));
    EXPECT_EQ(column, 3);
    pane->GetCurrentCell(row, column);
    EXPECT_EQ(row, RowOf(*grid, "apple"));
    EXPECT_EQ(editor->GetText(), "Pomme");

    ClickHeader(*grid, 0);
    // The statuses are reversed, but "Hello" still comes before "apple": equal rows keep their
    // order in a descending sort too, so this is not the first result read backwards.
    EXPECT_EQ(ShownOrder(*grid), "Old|Hello|apple|Two\r\nlines\nhere|Skip");
    grid->GetFocusCell(row, column);
    EXPECT_EQ(row, RowOf(*grid, "apple"));
    EXPECT_EQ(column, 3);

    // Texts sort without regard to case.
    ClickHeader(*grid, 1);
    EXPECT_EQ(ShownOrder(*grid), "apple|Hello|Old|Skip|Two\r\nlines\nhere");
}

TEST_F(TranslationGridTest, TableWithoutLanguagesHasTwoColumnsAndRefusesTranslations)
{
    // The languages and each item's translations are emptied together, before Open, so the dialog
    // starts with a table that agrees with itself.
    site.table.languages.clear();
    for (auto& [original, item] : site.table.items) {
        item.localizedStrings.clear();
    }
    Open();
    EXPECT_EQ(grid->GetModel()->columnCount(), 2);
    // A leftover error text shows whether IsTranslationCell clears it: "no" is an ordinary answer
    // here and must not look like a failure.
    SetErrorText("stale");
    EXPECT_EQ(grid->IsTranslationCell(1, 1), 0);
    EXPECT_FALSE(HasErrorText());
    EXPECT_EQ(grid->SetCellTranslation(1, 1, "x"), 0);
    ClickCell(*grid, 1, 1);
    // A letter on an original text starts no edit, so the editor stays disabled and empty and the
    // dialog unmodified.
    QTest::keyClick(grid, Qt::Key_A);
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_EQ(editor->GetText(), "");
    EXPECT_EQ(dialog->IsModified(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TranslationGridTest, KeysOnTheGridStartAnEdit)
{
    Open();
    const int hello = RowOf(*grid, "Hello");
    // `enabled` and `text` describe the editor after the key; `caret` is checked only where the
    // editor is enabled.
    struct Case {
        const char* name;
        int column;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool enabled;
        std::string text;
        int caret;
    };
    // The typed character replaces the old translation instead of joining it: "a" on "Hallo" gives
    // "a". Delete starts an edit with an empty text.
    const Case cases[] = {
        {"letter", 2, Qt::Key_A, Qt::NoModifier, true, "a", 1},
        {"shifted letter", 2, Qt::Key_A, Qt::ShiftModifier, true, "A", 1},
        {"digit", 3, Qt::Key_7, Qt::NoModifier, true, "7", 1},
        {"delete", 2, Qt::Key_Delete, Qt::NoModifier, true, "", 0},
        {"status column", 0, Qt::Key_A, Qt::NoModifier, false, "", 0},
        {"original column", 1, Qt::Key_A, Qt::NoModifier, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickCell(*grid, hello, c.column);
        // A letter's key code is its capital, 'A' for Key_A, so the text is made lower case unless
        // Shift is held. Delete carries no text.
        const QString text = c.key == Qt::Key_Delete ? QString()
                             : c.modifiers & Qt::ShiftModifier
                                 ? QString(QChar(c.key))
                                 : QString(QChar(c.key)).toLower();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, text);
        QApplication::sendEvent(grid, &press);
        EXPECT_EQ(editor->isEnabled(), c.enabled);
        EXPECT_EQ(editor->GetText(), c.text);
        if (c.enabled) {
            // The editor takes the focus with the caret behind the character, so the keys typed
            // next continue the same text.
            EXPECT_TRUE(editor->hasFocus());
            EXPECT_EQ(editor->GetCursorPosition().ch, c.caret);
        }
    }
    // Each typed edit was stored when the next click left the editor, the last one (Delete)
    // when the status column was clicked; the grid's own search by the typed letter never
    // moved the focus.
    EXPECT_EQ(Translation("Hello", 0), "");
    // Language 0 went through "a", "A" and the empty text of Delete, while the digit was typed in
    // column 3, which is language 1.
    EXPECT_EQ(Translation("Hello", 1), "7");
    int row = 0;
    int column = 0;
    grid->GetFocusCell(row, column);
    EXPECT_EQ(row, hello);
}

TEST_F(TranslationGridTest, OtherTypedKeysLeaveTheFocusWhereItIs)
{
    // Rows whose texts start with the keys below, which a search by typed keys would reach.
    site.table.items["!Note"] = {{"Notiz"}, 1, 0};
    // The two escaped bytes are the UTF-8 form of "ä". The escape ends before the "h", which is
    // not a hexadecimal digit. The second text puts a leading "-" into column 3.
    site.table.items["Peach"] = {{"\xC3\xA4hnlich", "-p"}, 1, 0};
    site.table.items[".hidden"] = {{"versteckt"}, 1, 0};
    struct Case {
        const char* name;
        int column;
        Qt::Key key;
        const char* text;
    };
    // Each key is typed in the column where one of the added rows begins with it, so a search by
    // typed keys would have a target: "ä" in column 2 and "-" in column 3 both lead to "Peach".
    const Case cases[] = {
        {"exclamation mark", 1, Qt::Key_Exclam, "!"},
        {"period", 1, Qt::Key_Period, "."},
        {"umlaut", 2, Qt::Key_Adiaeresis, "\xC3\xA4"},
        {"minus", 3, Qt::Key_Minus, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh grid each time, so that no key joins the previous one into a longer search.
        Open();
        const int hello = RowOf(*grid, "Hello");
        ClickCell(*grid, hello, c.column);
        const std::string before = editor->GetText();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromUtf8(c.text));
        QApplication::sendEvent(grid, &press);
        int row = 0;
        int column = 0;
        grid->GetFocusCell(row, column);
        EXPECT_EQ(row, hello);
        EXPECT_EQ(column, c.column);
        // Unlike the letters and digits of the test above, these keys start no edit, so the editor
        // keeps its text and the dialog stays unmodified.
        EXPECT_EQ(editor->GetText(), before);
        EXPECT_EQ(dialog->IsModified(), 0);
    }
}

TEST_F(TranslationGridTest, LeavingTheEditorStoresOnlyChangedOrTypedText)
{
    Open();
    // The rows are looked up once; storing a translation does not sort the grid again, so the
    // numbers stay right.
    const int hello = RowOf(*grid, "Hello");
    const int apple = RowOf(*grid, "apple");

    // An edit is stored when another cell is clicked.
    ClickCell(*grid, hello, 2);
    editor->setFocus();
    // The caret goes to the end first, so that "!" is added to "Hallo" and does not land inside
    // it.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "!");
    ClickCell(*grid, apple, 2);
    EXPECT_EQ(Translation("Hello", 0), "Hallo!");
    EXPECT_EQ(edits.texts, std::vector<std::string>{"Hallo!"});
    EXPECT_EQ(dialog->IsModified(), 1);
    EXPECT_EQ(CellText(grid, hello, 2), "Hallo!");

    // Restoring the exact text hands nothing back.
    ClickCell(*grid, apple, 3);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End);
    // The text is changed and changed back. What counts on leaving is the difference from the
    // stored text, so the log keeps its single entry.
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Backspace);
    ClickCell(*grid, hello, 3);
    EXPECT_EQ(edits.texts.size(), 1U);

    // A typed key counts as a change even when it equals the translation.
    ClickCell(*grid, apple, 4);
    // Stores "m" directly in the table, without passing through the editor or the log. The next
    // click on the cell comes after that, so the typed "m" equals the stored text.
    ASSERT_TRUE(pane->GetGrid()->SetCellTranslation(apple, 4, "m"));
    ClickCell(*grid, apple, 4);
    QTest::keyClick(grid, Qt::Key_M);
    ClickCell(*grid, hello, 4);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(edits.texts, (std::vector<std::string>{"Hallo!", "m"}));
    EXPECT_EQ(Translation("apple", 2), "m");
}

TEST_F(TranslationGridTest, CopyButtonAppendsTheOriginalAndStoresWhenLeft)
{
    Open();
    const int hello = RowOf(*grid, "Hello");
    auto* copy = dialog->GetLocalizedPane()->GetCopyButton();
    ClickCell(*grid, hello, 1);
    // The button needs a translation cell; the original text's own column has nothing to copy
    // into.
    EXPECT_FALSE(copy->isEnabled());
    ClickCell(*grid, hello, 2);
    ASSERT_TRUE(copy->isEnabled());
    // The editor has the focus when the button is clicked. Were that to count as leaving the
    // editor, the edit would be handed back too early, which the empty log and the old translation
    // below rule out.
    editor->setFocus();
    QTest::mouseClick(copy, Qt::LeftButton);
    // The original is added behind the translation that is already there: "Hallo" and "Hello"
    // become "HalloHello".
    EXPECT_EQ(editor->GetText(), "HalloHello");
    EXPECT_TRUE(edits.texts.empty());
    EXPECT_EQ(Translation("Hello", 0), "Hallo");
    ClickCell(*grid, RowOf(*grid, "Old"), 2);
    EXPECT_EQ(Translation("Hello", 0), "HalloHello");
}

TEST_F(TranslationGridTest, ReturnStoresTheTypedTextAndMovesToTheNextRow)
{
    Open();
    const int old = RowOf(*grid, "Old");
    // Rows count from 1, so the row count is also the number of the last row.
    const int last = grid->GetModel()->rowCount();
    struct Case {
        const char* name;
        int row;
        Qt::Key key;
        int rowAfter;
    };
    // The second case starts in the row where the first one ended. On the last row there is no
    // next one, so the text is stored and the focus stays.
    const Case cases[] = {
        {"Return", old, Qt::Key_Return, old + 1},
        {"Enter", old + 1, Qt::Key_Enter, old + 2},
        {"Return on the last row", last, Qt::Key_Return, last},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickCell(*grid, c.row, 3);
        // The first key goes to the grid, replaces the translation with "b" and moves the focus to
        // the editor, which then receives "in" and the closing key.
        QTest::keyClick(grid, Qt::Key_B);
        QTest::keyClicks(editor, "in");
        QTest::keyClick(editor, c.key);
        std::string original;
        ASSERT_TRUE(grid->GetOriginalText(c.row, original));
        EXPECT_EQ(Translation(original, 1), "bin");
        EXPECT_EQ(CellText(grid, c.row, 3), "bin");
        int row = 0;
        int column = 0;
        grid->GetFocusCell(row, column);
        EXPECT_EQ(row, c.rowAfter);
        EXPECT_EQ(column, 3);
        // The grid has the focus again, so the next letter could start an edit in the new row at
        // once.
        EXPECT_TRUE(grid->hasFocus());
        ASSERT_TRUE(grid->GetOriginalText(c.rowAfter, original));
        // The editor has moved on with the focus and shows the new row's French text; on the last
        // row that is the "bin" just stored.
        EXPECT_EQ(editor->GetText(), Translation(original, 1));
    }
}
