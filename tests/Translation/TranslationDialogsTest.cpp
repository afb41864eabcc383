// The small dialogs of the translation tool: find, filters, filter pair, import conflict.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "Translation/EditTranslationFilterDialog.h"
#include "Translation/FindTranslationStringDialog.h"
#include "Translation/ImportStringConflictDialog.h"
#include "Translation/NewFilterPairDialog.h"
#include "Translation/TranslationDialog.h"
#include "Translation/TranslationGridPaneCtrl.h"
#include "TranslationTestSupport.h"

namespace {

// Tests call Open themselves, which leaves them free to change `site` first. `pane` and `grid`
// point into `dialog` and are valid only while it lives.
class TranslationFindTest : public TranslationFixture {
protected:
    void Open()
    {
        dialog = std::make_unique<CTranslationDialog>(site);
        dialog->show();
        // Simulated keys and focus changes depend on an active window, so Open waits for it before
        // a test goes on.
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        pane = dialog->GetGridPane();
        grid = pane->GetGrid();
    }

    // The row and column of the focused cell. Rows count from 1, column 0 is the status, 1 the
    // original text, and language n stands in column n + 2; (-1, -1) means no focus.
    std::pair<int, int> Focus() const
    {
        int row = 0;
        int column = 0;
        grid->GetFocusCell(row, column);
        return {row, column};
    }

    std::unique_ptr<CTranslationDialog> dialog;
    CTranslationGridPaneCtrl* pane = nullptr;
    CTranslationGridCtrl* grid = nullptr;
};

// Joins the pairs in their stored order, so one comparison checks order, duplicates and count.
// {{"p", "KXTEXT"}, {"p", "KXCDATA"}} gives "p,KXTEXT p,KXCDATA", and an empty list gives "".
std::string Pairs(const TranslationFilterPairs& pairs)
{
    std::string text;
    for (const auto& pair : pairs) {
        text += (text.empty() ? "" : " ") + pair.elementName + "," + pair.attributeName;
    }
    return text;
}

// The same for the rows a list shows, taken from their displayed text, such as "<p, KXTEXT>".
std::string Rows(const QListWidget* list)
{
    std::string text;
    for (int row = 0; row < list->count(); ++row) {
        text += (row == 0 ? "" : " ") + list->item(row)->text().toStdString();
    }
    return text;
}

}  // namespace

TEST_F(TranslationFindTest, FindOpensSearchingAllTranslationsAndSearchesWhileOpen)
{
    Open();
    // The callback is registered before OnFind because the dialog is modal: the checks run while
    // OnFind is still waiting, and the reject at the end lets it return.
    WhenModalDialogShown<CFindTranslationStringDialog>([this](CFindTranslationStringDialog* find) {
        EXPECT_TRUE(find->GetModeButton(CFindTranslationStringDialog::kAllTranslationTexts)
                        ->isChecked());
        // With no text yet there is nothing to search for, and with all translations selected
        // there is no language to choose.
        EXPECT_FALSE(find->GetFindNextButton()->isEnabled());
        EXPECT_FALSE(find->GetChooseButton()->isEnabled());
        find->GetTextEdit()->setText("Pomme");
        EXPECT_TRUE(find->GetFindNextButton()->isEnabled());
        // Language texts need a language first.
        find->GetModeButton(CFindTranslationStringDialog::kLanguageTexts)->click();
        EXPECT_FALSE(find->GetFindNextButton()->isEnabled());
        EXPECT_TRUE(find->GetChooseButton()->isEnabled());
        // The picker counts from 0, so 1 selects the second language, "fr".
        WhenStringPickerShown(1);
        find->GetChooseButton()->click();
        EXPECT_EQ(find->GetLanguageDisplay()->text(), "fr");
        EXPECT_TRUE(find->GetFindNextButton()->isEnabled());
        find->GetMatchCaseBox()->setChecked(true);
        // Enter searches and keeps the dialog open.
        QTest::keyClick(find->GetTextEdit(), Qt::Key_Return);
        EXPECT_TRUE(find->isVisible());
        // "Pomme" is the French text of "apple", and language 1 stands in column 3.
        EXPECT_EQ(Focus(), std::make_pair(RowOf(*grid, "apple"), 3));
        find->reject();
    });
    pane->OnFind();
    EXPECT_TRUE(messages.empty());

    // Opened again: the last text, but all translations and cleared flags.
    WhenModalDialogShown<CFindTranslationStringDialog>([](CFindTranslationStringDialog* find) {
        EXPECT_EQ(find->GetTextEdit()->text(), "Pomme");
        EXPECT_TRUE(find->GetModeButton(CFindTranslationStringDialog::kAllTranslationTexts)
                        ->isChecked());
        EXPECT_FALSE(find->GetMatchCaseBox()->isChecked());
        EXPECT_FALSE(find->GetWholeWordBox()->isChecked());
        // -1 means that no language is chosen; "fr" from the first round is not kept.
        EXPECT_EQ(find->GetLanguage(), -1);
        find->reject();
    });
    pane->OnFind();
}

TEST_F(TranslationFindTest, NoMatchRemovesTheFocusAndTheNextSearchStartsAtTheTop)
{
    Open();
    // "Alt" is the German text of "Old", so the match is in column 2, the first language.
    const std::pair<int, int> old{RowOf(*grid, "Old"), 2};
    EXPECT_EQ(grid->FindNext("Alt", kTranslationSearchAllTexts, false, false), 1);
    EXPECT_EQ(Focus(), old);
    // The search goes on after the focused cell and does not wrap round at the end of the table,
    // so the only match is not found twice.
    EXPECT_EQ(grid->FindNext("Alt", kTranslationSearchAllTexts, false, false), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"No matches"});
    // Losing the focus is what sends the next search back to the top, where it finds the same cell
    // again.
    EXPECT_EQ(Focus(), std::make_pair(-1, -1));
    EXPECT_EQ(grid->FindNext("Alt", kTranslationSearchAllTexts, false, false), 1);
    EXPECT_EQ(Focus(), old);
    // The original texts are column 1; an empty text finds nothing and says nothing.
    EXPECT_EQ(grid->FindNext("apple", kTranslationSearchOriginals, false, false), 1);
    EXPECT_EQ(Focus(), std::make_pair(RowOf(*grid, "apple"), 1));
    EXPECT_EQ(grid->FindNext("", kTranslationSearchAllTexts, false, false), 0);
    // Still the one message from the failed search above.
    EXPECT_EQ(messages.size(), 1U);
}

TEST_F(TranslationFindTest, F3RepeatsTheLastSearchOnly)
{
    Open();
    ClickCell(*grid, RowOf(*grid, "Hello"), 2);
    // No search has been made in this dialog yet, so F3 has nothing to repeat: no message appears
    // and the focus stays.
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Focus(), std::make_pair(RowOf(*grid, "Hello"), 2));

    WhenModalDialogShown<CFindTranslationStringDialog>([](CFindTranslationStringDialog* find) {
        find->GetTextEdit()->setText("o");
        find->GetModeButton(CFindTranslationStringDialog::kOriginalTexts)->click();
        find->GetFindNextButton()->click();
        find->reject();
    });
    pane->OnFind();
    // "Hello" has an "o" too, but the focus in its column 2 is already past its original text.
    // "Old" matches because case is ignored.
    EXPECT_EQ(Focus(), std::make_pair(RowOf(*grid, "Old"), 1));
    QTest::keyClick(grid, Qt::Key_F3);
    // F3 works after the dialog has closed and keeps its mode: "Skip" has no "o", so the next
    // original text with one is "Two".
    EXPECT_EQ(Focus(), std::make_pair(RowOf(*grid, "Two\r\nlines\nhere"), 1));
}

TEST(TranslationFilterDialogTest, DefaultFiltersShowTextPairsAndGetTheirCDataPairsBack)
{
    TRANSLATION_FILTERS filters;
    SetDefaultTranslationFilters(filters);
    filters.translateResourceSources = 1;
    CEditTranslationFilterDialog dialog(&filters);
    // The defaults also hold a KXCDATA pair for "*", but a CDATA pair that accompanies a text pair
    // gets no row of its own.
    EXPECT_EQ(Rows(dialog.GetList(CEditTranslationFilterDialog::kContentInclude)), "<*, KXTEXT>");
    EXPECT_EQ(Rows(dialog.GetList(CEditTranslationFilterDialog::kLayoutInclude)), "<*, KXTEXT>");
    EXPECT_EQ(Rows(dialog.GetList(CEditTranslationFilterDialog::kContentExclude)), "");
    EXPECT_TRUE(dialog.GetSourcePathsBox()->isChecked());
    EXPECT_FALSE(dialog.GetTargetPathsBox()->isChecked());
    // The ticked box makes this OK a changed one, so the pair lists are built again from the rows
    // and the hidden CDATA pairs have to come back.
    dialog.GetTargetPathsBox()->setChecked(true);
    dialog.GetOkButton()->click();
    EXPECT_EQ(Pairs(filters.contentInclude), "*,KXTEXT *,KXCDATA");
    EXPECT_EQ(Pairs(filters.layoutInclude), "*,KXTEXT *,KXCDATA");
    EXPECT_EQ(filters.translateResourceTargets, 1);
    EXPECT_EQ(filters.translateResourceSources, 1);
}

TEST(TranslationFilterDialogTest, EveryTextPairCarriesItsCDataPair)
{
    // `pairs` goes into AddCDataCompanions and `stored` is the expected result, written as Pairs
    // writes it.
    struct Case {
        const char* name;
        TranslationFilterPairs pairs;
        const char* stored;
    };
    // Companions are appended after all existing pairs, in the order of the text pairs. A text
    // pair for "*" covers the other elements, so "title" beside it gets none; a repeated element
    // gets one; pairs that name other attributes get none.
    const Case cases[] = {
        {"two elements", {{"title", "KXTEXT"}, {"p", "KXTEXT"}},
         "title,KXTEXT p,KXTEXT title,KXCDATA p,KXCDATA"},
        {"after any element", {{"*", "KXTEXT"}, {"title", "KXTEXT"}},
         "*,KXTEXT title,KXTEXT *,KXCDATA"},
        {"attributes only", {{"img", "alt"}, {"*", "*"}}, "img,alt *,*"},
        {"same element twice", {{"p", "KXTEXT"}, {"p", "KXTEXT"}},
         "p,KXTEXT p,KXTEXT p,KXCDATA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // AddCDataCompanions changes its argument, and the table of cases is const, so each case
        // works on a copy.
        TranslationFilterPairs pairs = c.pairs;
        CEditTranslationFilterDialog::AddCDataCompanions(pairs);
        EXPECT_EQ(Pairs(pairs), c.stored);
    }
}

TEST(TranslationFilterDialogTest, PlusAndMinusEditTheListsAndCancelKeepsTheFilters)
{
    TRANSLATION_FILTERS filters;
    filters.contentInclude = {{"title", "KXTEXT"}, {"title", "KXCDATA"}};
    CEditTranslationFilterDialog dialog(&filters);
    const auto list = CEditTranslationFilterDialog::kContentInclude;
    // A CDATA pair entered by hand is not shown.
    EXPECT_EQ(Rows(dialog.GetList(list)), "<title, KXTEXT>");
    // Clicking the add button opens a modal dialog, so its answers are prepared first.
    WhenModalDialogShown<CNewFilterPairDialog>([](CNewFilterPairDialog* pair) {
        pair->GetElementEdit()->setText("p");
        pair->GetAttributeEdit()->setText("KXTEXT");
        pair->GetOkButton()->click();
    });
    dialog.GetAddButton(list)->click();
    EXPECT_EQ(Rows(dialog.GetList(list)), "<title, KXTEXT> <p, KXTEXT>");
    // "-" needs exactly one selected row.
    dialog.GetRemoveButton(list)->click();
    // No row is selected yet, so the click removes nothing; with both selected, further down, it
    // removes nothing either.
    EXPECT_EQ(dialog.GetList(list)->count(), 2);
    dialog.GetList(list)->item(0)->setSelected(true);
    dialog.GetList(list)->item(1)->setSelected(true);
    dialog.GetRemoveButton(list)->click();
    EXPECT_EQ(dialog.GetList(list)->count(), 2);
    dialog.GetList(list)->item(1)->setSelected(false);
    dialog.GetRemoveButton(list)->click();
    EXPECT_EQ(Rows(dialog.GetList(list)), "<p, KXTEXT>");

    // The row edits so far live in the dialog alone. Rejecting it must leave the caller's filters
    // as they were, with both "title" pairs.
    const TRANSLATION_FILTERS before = filters;
    dialog.reject();
    EXPECT_EQ(filters, before);
    // The dialog object still holds its edited rows after the reject, so OK can store them. The
    // hidden CDATA pair of "title" goes with its removed text row, and "p" gains one.
    dialog.GetOkButton()->click();
    EXPECT_EQ(Pairs(filters.contentInclude), "p,KXTEXT p,KXCDATA");
}

TEST(TranslationFilterDialogTest, OkWithoutAChangeKeepsEveryPair)
{
    TRANSLATION_FILTERS defaults;
    SetDefaultTranslationFilters(defaults);
    // "script" and "pre" have a CDATA pair but no text pair, while "p" has a text pair without its
    // companion. Building the lists again would add a pair for "p".
    TRANSLATION_FILTERS standalone;
    standalone.contentExclude = {{"script", "KXCDATA"}};
    standalone.layoutExclude = {{"pre", "KXCDATA"}, {"p", "KXTEXT"}};
    // Building this list again would put the text pair first, so an equal result shows that an
    // unchanged OK leaves the stored order alone.
    TRANSLATION_FILTERS reordered;
    reordered.contentInclude = {{"title", "KXCDATA"}, {"title", "KXTEXT"}};
    reordered.translateResourceTargets = 1;
    const std::pair<const char*, TRANSLATION_FILTERS> cases[] = {
        {"the defaults", defaults},
        {"CDATA pairs without a text pair", standalone},
        {"a CDATA pair before its text pair", reordered},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        // The dialog writes through the pointer it is given, so it gets a copy and `stored` stays
        // as the expected value.
        TRANSLATION_FILTERS filters = stored;
        CEditTranslationFilterDialog dialog(&filters);
        dialog.GetOkButton()->click();
        EXPECT_EQ(filters, stored);
    }

    // A CDATA pair of its own is a row like any other, kept by a changed OK and removed by "-".
    TRANSLATION_FILTERS filters = standalone;
    CEditTranslationFilterDialog dialog(&filters);
    const auto list = CEditTranslationFilterDialog::kContentExclude;
    EXPECT_EQ(Rows(dialog.GetList(list)), "<script, KXCDATA>");
    EXPECT_EQ(Rows(dialog.GetList(CEditTranslationFilterDialog::kLayoutExclude)),
              "<pre, KXCDATA> <p, KXTEXT>");
    // Any change makes OK build the lists again, even one that touches no list.
    dialog.GetTargetPathsBox()->setChecked(true);
    dialog.GetOkButton()->click();
    EXPECT_EQ(Pairs(filters.contentExclude), "script,KXCDATA");
    // The lone "pre" pair stays in its place, and "p" now gets the companion that the unchanged OK
    // did not add.
    EXPECT_EQ(Pairs(filters.layoutExclude), "pre,KXCDATA p,KXTEXT p,KXCDATA");
    // A second dialog starts from the stored result, so the "script" row must have survived the
    // round trip before "-" removes it.
    CEditTranslationFilterDialog again(&filters);
    again.GetList(list)->item(0)->setSelected(true);
    again.GetRemoveButton(list)->click();
    again.GetOkButton()->click();
    EXPECT_EQ(Pairs(filters.contentExclude), "");
}

TEST(TranslationFilterDialogTest, PairDialogNeedsBothNamesAndOffersTheSpecialNames)
{
    CNewFilterPairDialog dialog;
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    dialog.GetAllElementsButton()->click();
    EXPECT_EQ(dialog.GetElementName(), "*");
    // The element name alone is not enough; the attribute name is still empty.
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    // Each pair is a position in the picker and the name it must enter. The second choice replaces
    // the first one's text instead of adding to it.
    const std::pair<int, const char*> choices[] = {{1, "KXTEXT"}, {0, "*"}};
    for (const auto& [index, name] : choices) {
        WhenStringPickerShown(index);
        dialog.GetHelpChoiceButton()->click();
        EXPECT_EQ(dialog.GetAttributeName(), name);
    }
    EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
    // The button follows later edits as well: taking away one of the two names disables it again.
    dialog.GetElementEdit()->clear();
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
}

TEST(ImportStringConflictDialogTest, EachButtonEndsTheDialogWithItsChoice)
{
    struct Case {
        // The value both selects the button and is the result that GetChoice must return for it.
        int choice;
        const char* text;
    };
    // The ampersand marks the keyboard shortcut in a Qt button text and is part of what text()
    // returns. The four marked letters, S, k, O and v, differ.
    const Case cases[] = {{kImportConflictSkip, "&Skip"},
                          {kImportConflictSkipAll, "S&kip All"},
                          {kImportConflictOverwrite, "&Overwrite"},
                          {kImportConflictOverwriteAll, "O&verwrite All"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new dialog for each button, so neither the result nor the choice can be left over from
        // the case before.
        CImportStringConflictDialog dialog("Hallo", "Hallo!");
        EXPECT_EQ(dialog.GetExistingEdit()->toPlainText(), "Hallo");
        EXPECT_EQ(dialog.GetImportedEdit()->toPlainText(), "Hallo!");
        // A fatal check, since clicking a button with another meaning would make the following
        // results useless.
        ASSERT_EQ(dialog.GetChoiceButton(c.choice)->text(), c.text);
        dialog.GetChoiceButton(c.choice)->click();
        // All four choices accept the dialog, skipping included; Rejected is kept for Cancel.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetChoice(), c.choice);
    }
    CImportStringConflictDialog dialog("a", "b");
    dialog.GetCancelButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
