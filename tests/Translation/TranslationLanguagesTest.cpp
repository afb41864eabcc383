// The language commands, the import of a language from another project file, and confirming
// or cancelling the translation dialog: what reaches the project's data and its observers.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Components/Editor/TextEditorCtrl.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Support/TestFiles.h"
#include "Translation/NewTranslationLanguageDialog.h"
#include "Translation/RenameTranslationLanguageDialog.h"
#include "Translation/TransLocalizedStrPaneCtrl.h"
#include "Translation/TransOriginalStrPaneCtrl.h"
#include "Translation/TranslationDialog.h"
#include "Translation/TranslationGridPaneCtrl.h"
#include "TranslationTestSupport.h"

namespace {

// Drives the dialog through the pane's own command handlers, with the answers to the modal windows
// queued up front. Expected texts are compared with the table that the base fixture puts into
// site, whose languages are de, fr and es, in that order.
class TranslationLanguagesTest : public TranslationFixture {
protected:
    // Builds a new dialog over site and refetches pane and grid, which belong to the dialog and
    // would otherwise still point into the previous one. The window has to be active before the
    // tests send it keys and focus changes.
    void Open()
    {
        dialog = std::make_unique<CTranslationDialog>(site);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        pane = dialog->GetGridPane();
        grid = pane->GetGrid();
    }

    void AddLanguage(const std::string& name)
    {
        // The handler is registered before the command runs, because OnAddLanguage does not return
        // until the modal dialog has been closed. The name is captured by value.
        WhenModalDialogShown<CNewTranslationLanguageDialog>(
            [name](CNewTranslationLanguageDialog* asked) {
                asked->GetNameEdit()->setText(QString::fromStdString(name));
                asked->GetOkButton()->click();
            });
        pane->OnAddLanguage();
    }

    // The index is a position in the current language list, not a grid column: with de, fr, es,
    // index 1 is fr, which stands in column 3. The yes for the confirmation message and the choice
    // for the picker must both be waiting before the command starts.
    void RemoveLanguage(int index)
    {
        answers.push_back(IDYES);
        WhenStringPickerShown(index);
        pane->OnRemoveLanguage();
    }

    // Chooses the language with "Browse...", as the rename requires.
    void RenameLanguage(int index, const std::string& name)
    {
        WhenModalDialogShown<CRenameTranslationLanguageDialog>(
            [index, name](CRenameTranslationLanguageDialog* asked) {
                // The picker opens from inside the rename dialog, so its answer is queued here,
                // right before the click that opens it.
                WhenStringPickerShown(index);
                asked->GetBrowseButton()->click();
                asked->GetNewNameEdit()->setText(QString::fromStdString(name));
                asked->GetOkButton()->click();
            });
        pane->OnRenameLanguage();
    }

    // "Import Language..." takes the language at `language` from the project file at `path`
    // and overwrites every conflicting text.
    void UseImportFile(const std::string& path, int language)
    {
        // Starts from the pane's present set of dialogs and replaces three callbacks, so whatever
        // else the set holds is kept when it is handed back.
        LanguageImportDialogs dialogs = pane->GetImportDialogs();
        dialogs.chooseFile = [path](const OpenFileDialogRequest&, std::string& chosen) {
            chosen = path;
            return IDOK;
        };
        // The language is chosen by its index in the imported file, not in the open project: for
        // OtherProjectText, 0 is de and 1 is it.
        dialogs.chooseString = [language](const std::string&, const std::vector<std::string>&,
                                          bool, int, int& chosen) {
            chosen = language;
            return true;
        };
        dialogs.resolveConflict = [](const std::string&, const std::string&, int& choice) {
            choice = kImportConflictOverwriteAll;
            return IDOK;
        };
        pane->SetImportDialogs(dialogs);
    }

    // Joins the column headers with commas. Status and the original text come first, so language i
    // stands in column i + 2.
    std::string Headers() const
    {
        std::string text;
        for (int column = 0; column < grid->GetModel()->columnCount(); ++column) {
            text += (column == 0 ? "" : ",") + grid->GetModel()
                                                   ->headerData(column, Qt::Horizontal,
                                                                Qt::DisplayRole)
                                                   .toString()
                                                   .toStdString();
        }
        return text;
    }

    // Owns the window that pane and grid point into; both pointers are stale once this is reset or
    // replaced, until Open sets them again.
    std::unique_ptr<CTranslationDialog> dialog;
    CTranslationGridPaneCtrl* pane = nullptr;
    CTranslationGridCtrl* grid = nullptr;
};

// The second project: "de" and "it", rows shared with the fixture and one of its own.
std::string OtherProjectText()
{
    // The German texts for Hello, Old and apple differ from the fixture's, so importing de meets
    // three conflicts, while it is a language the fixture lacks and arrives as a new one. Zebra
    // exists here alone, and the import is expected to add no row for it.
    return WebsiteText(
        "",
        "<kx:translation-table translation-language-index=\"-1\">"
        "<kx:languages languages-count=\"2\">"
        "<kx:language language-name=\"de\" language-index=\"0\"/>"
        "<kx:language language-name=\"it\" language-index=\"1\"/></kx:languages>"
        "<kx:translation-items translation-items-count=\"4\">"
        "<kx:translation-item reference-count=\"1\" bIgnore=\"notignore\" localized-strings-count=\"2\">"
        "<kx:original-string>Hello</kx:original-string>"
        "<kx:localized-string localized-string-index=\"0\">Hallo!</kx:localized-string>"
        "<kx:localized-string localized-string-index=\"1\">Ciao</kx:localized-string></kx:translation-item>"
        "<kx:translation-item reference-count=\"1\" bIgnore=\"notignore\" localized-strings-count=\"2\">"
        "<kx:original-string>Old</kx:original-string>"
        "<kx:localized-string localized-string-index=\"0\">Uralt</kx:localized-string>"
        "<kx:localized-string localized-string-index=\"1\">Vecchio</kx:localized-string></kx:translation-item>"
        "<kx:translation-item reference-count=\"1\" bIgnore=\"notignore\" localized-strings-count=\"2\">"
        "<kx:original-string>Zebra</kx:original-string>"
        "<kx:localized-string localized-string-index=\"0\">Zebra</kx:localized-string>"
        "<kx:localized-string localized-string-index=\"1\">Zebra</kx:localized-string></kx:translation-item>"
        "<kx:translation-item reference-count=\"1\" bIgnore=\"notignore\" localized-strings-count=\"2\">"
        "<kx:original-string>apple</kx:original-string>"
        "<kx:localized-string localized-string-index=\"0\">Apfel2</kx:localized-string>"
        "<kx:localized-string localized-string-index=\"1\">Mela</kx:localized-string></kx:translation-item>"
        "</kx:translation-items><kx:translation-filter/></kx:translation-table>");
}

}  // namespace

// The refusal must leave the columns as they were, without a second fr at the end.
TEST_F(TranslationLanguagesTest, AddingAnExistingNameOnlySaysSo)
{
    Open();
    AddLanguage("fr");
    EXPECT_EQ(messages, std::vector<std::string>{"Language name already exists."});
    EXPECT_EQ(Headers(), "Status,Original text,de,fr,es");
}

TEST_F(TranslationLanguagesTest, RenamingToAnExistingNameOnlySaysSo)
{
    // The first pair gives fr the name of another language; the second gives es its own name,
    // which is refused in the same way.
    const std::pair<int, const char*> renames[] = {{1, "de"}, {2, "es"}};
    Open();
    for (const auto& [index, name] : renames) {
        SCOPED_TRACE(name);
        messages.clear();
        RenameLanguage(index, name);
        EXPECT_EQ(messages, std::vector<std::string>{"Language name already exists."});
        EXPECT_EQ(Headers(), "Status,Original text,de,fr,es");
        EXPECT_EQ(dialog->IsModified(), 0);
    }
    // Confirming after the refused renames shows that none of them was recorded as a pending
    // change: the project keeps its languages and its observers hear nothing.
    dialog->GetLocalizedPane()->GetOkButton()->click();
    EXPECT_EQ(site.table.languages, (std::vector<std::string>{"de", "fr", "es"}));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TranslationLanguagesTest, RemovingTheLanguageOfTheCurrentCellClearsIt)
{
    Open();
    // Column 3 is fr, the language with index 1, so the removal below takes away the very column
    // that holds the current cell.
    ClickCell(*grid, RowOf(*grid, "Hello"), 3);
    CTextEditorCtrl* editor = dialog->GetLocalizedPane()->GetEditor();
    ASSERT_EQ(editor->GetText(), "Bonjour");
    RemoveLanguage(1);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "All localized texts associated with 'fr' language will be lost."});
    EXPECT_EQ(Headers(), "Status,Original text,de,es");
    // Both start at 0, a valid cell, so the -1 expected below must have been written by
    // GetCurrentCell.
    int row = 0;
    int column = 0;
    pane->GetCurrentCell(row, column);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
    // With no current cell there is nothing to store a typed text in, so the editor is both
    // emptied and disabled.
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_EQ(editor->GetText(), "");
}

TEST_F(TranslationLanguagesTest, LanguageChangesReachTheProjectOnceOnConfirmationOnly)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        // The OK pass changes site itself, so the project, its upload settings and the log are
        // emptied and SetUp fills them again before the Cancel pass.
        site = TRANSLATION_DATA();
        uploads = UPLOAD_SETTINGS_SET();
        log.lines.clear();
        SetUp();
        Open();
        AddLanguage("it");
        RemoveLanguage(0);
        EXPECT_EQ(Headers(), "Status,Original text,fr,es,it");
        // Nothing reached the project while the dialog is open.
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(uploads.versions.size(), 4U);
        // The changes are listed in the order they were made: kind 0 adds it, with -1 as it has no
        // index yet, and kind 1 removes index 0, which needs no name.
        EXPECT_EQ(pane->GetPendingLanguages(),
                  (std::vector<PendingLanguageChange>{{0, -1, "it"}, {1, 0, ""}}));
        // Drops the confirmation text left by RemoveLanguage, so that what follows holds just the
        // messages of OK or Cancel.
        messages.clear();
        if (confirm) {
            dialog->GetLocalizedPane()->GetOkButton()->click();
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(log.lines, (std::vector<std::string>{"add", "remove 0"}));
            // Every entry loses its first text along with de: Hello goes from [Hallo,Bonjour,Hola]
            // to [Bonjour,Hola], and Old, which had a German text alone, is left with two empty
            // ones. The new it adds no text to the rows.
            EXPECT_EQ(DumpTranslationTable(site.table),
                      "fr,es,it | Hello 1 [Bonjour,Hola] | Old 0 [,] | Skip 1 i [] | "
                      "Two\r\nlines\nhere 1 [] | apple 1 [Pomme,Manzana]");
            // One language came and one went, so the count is back at four: one version for the
            // original texts and three for the languages.
            EXPECT_EQ(uploads.versions.size(), 4U);
            EXPECT_TRUE(messages.empty());
        } else {
            dialog->GetLocalizedPane()->GetCancelButton()->click();
            EXPECT_EQ(messages, std::vector<std::string>{"Changes will be lost."});
            EXPECT_TRUE(log.lines.empty());
            EXPECT_EQ(site.table.languages, (std::vector<std::string>{"de", "fr", "es"}));
            EXPECT_EQ(uploads.versions.size(), 4U);
        }
        // The dialog writes to site on confirmation, so it is destroyed before the next pass
        // replaces the contents of site.
        dialog.reset();
    }
}

// A rename frees the old name for a later add, so the changes must be replayed in the order they
// were made. If the add of de ran before the rename of de to Deutsch, the name would still be
// taken.
TEST_F(TranslationLanguagesTest, RenamesAreReplayedInTheirPlaceOnConfirmation)
{
    struct Step {
        char command;  // 'a' add, 'r' remove, 'n' rename
        // Counts in the list as the earlier steps left it; -1 for an add, which does not use it.
        int index;
        const char* name;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> languages;
        // The observers' log lists adds and removals; a rename leaves no line in it.
        std::vector<std::string> notified;
    };
    // The third case runs from de,fr,es to fr,es, then French,es, then French,es,fr and ends as
    // French,es,fr,de. In the fourth, the language renamed twice is still index 2 when it is
    // removed, so the log shows "remove 2" and then the add of es.
    const Case cases[] = {
        {"rename, then add the old name",
         {{'n', 0, "Deutsch"}, {'a', -1, "de"}},
         {"Deutsch", "fr", "es", "de"},
         {"add"}},
        {"rename, add the old name, remove it",
         {{'n', 0, "Deutsch"}, {'a', -1, "de"}, {'r', 3, ""}},
         {"Deutsch", "fr", "es"},
         {"add", "remove 3"}},
        {"remove, rename, add the old name and the removed one",
         {{'r', 0, ""}, {'n', 0, "French"}, {'a', -1, "fr"}, {'a', -1, "de"}},
         {"French", "es", "fr", "de"},
         {"remove 0", "add", "add"}},
        {"rename twice, remove the renamed one",
         {{'n', 2, "Spanisch"}, {'n', 2, "Castellano"}, {'r', 2, ""}, {'a', -1, "es"}},
         {"de", "fr", "es"},
         {"remove 2", "add"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site = TRANSLATION_DATA();
        uploads = UPLOAD_SETTINGS_SET();
        log.lines.clear();
        SetUp();
        Open();
        for (const auto& step : c.steps) {
            if (step.command == 'a') {
                AddLanguage(step.name);
            } else if (step.command == 'r') {
                RemoveLanguage(step.index);
            } else {
                RenameLanguage(step.index, step.name);
            }
        }
        // Checks the working copy before OK, so that a mismatch in site afterwards points to the
        // replay and not to the commands.
        ASSERT_EQ(pane->GetWorkingCopy().table.languages, c.languages);
        messages.clear();
        dialog->GetLocalizedPane()->GetOkButton()->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(site.table.languages, c.languages);
        EXPECT_EQ(log.lines, c.notified);
        // One upload version for the original texts and one per language.
        EXPECT_EQ(uploads.versions.size(), c.languages.size() + 1);
        dialog.reset();
    }
}

TEST_F(TranslationLanguagesTest, RenameTakesTheLanguageChosenWithBrowse)
{
    Open();
    // Typed by hand, the old name chooses no language.
    WhenModalDialogShown<CRenameTranslationLanguageDialog>([](CRenameTranslationLanguageDialog* asked) {
        // OK is disabled while the fields are empty and enabled once both hold text. That check
        // does not look at how the old name got there, so the hand-typed one gets past the button
        // and is refused by the command.
        EXPECT_FALSE(asked->GetOkButton()->isEnabled());
        asked->GetOldNameEdit()->setText("de");
        asked->GetNewNameEdit()->setText("Deutsch");
        EXPECT_TRUE(asked->GetOkButton()->isEnabled());
        asked->GetOkButton()->click();
    });
    pane->OnRenameLanguage();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_NE(messages[0].find("Invalid arguments passed"), std::string::npos) << messages[0];
    EXPECT_EQ(Headers(), "Status,Original text,de,fr,es");
    EXPECT_EQ(dialog->IsModified(), 0);

    WhenModalDialogShown<CRenameTranslationLanguageDialog>([](CRenameTranslationLanguageDialog* asked) {
        // Index 2 in the picker is es, and Browse writes that name into the old name field.
        WhenStringPickerShown(2);
        asked->GetBrowseButton()->click();
        EXPECT_EQ(asked->GetOldNameEdit()->text(), "es");
        asked->GetNewNameEdit()->setText("Spanisch");
        asked->GetOkButton()->click();
    });
    pane->OnRenameLanguage();
    EXPECT_EQ(Headers(), "Status,Original text,de,fr,Spanisch");
    EXPECT_EQ(dialog->IsModified(), 1);
}

TEST_F(TranslationLanguagesTest, ImportTakesTextsAsTheConflictsAreAnswered)
{
    ScopedTempDir folder;
    const std::string path = folder / "other.ksp";
    WriteFileBytes(path, OtherProjectText());
    struct Case {
        const char* name;
        // What the file picker returns; IDCANCEL ends the import before a language or a conflict
        // comes up.
        int fileAnswer;
        std::vector<std::pair<int, int>> answers;  // modal result, choice
        std::string rows;
        std::vector<std::string> conflicts;
        std::vector<std::string> shown;
    };
    // The table as the fixture has it, expected wherever the import changes nothing.
    const std::string unchanged = "de,fr,es | Hello 1 [Hallo,Bonjour,Hola] | Old 0 [Alt,,] | "
                                  "Skip 1 i [] | Two\r\nlines\nhere 1 [Zwei] | "
                                  "apple 1 [Apfel,Pomme,Manzana]";
    // The "all" answers also settle the conflict being asked about: after "overwrite all" on Old,
    // both Old and apple take the imported text, and apple is not asked. In the cancel case Hello
    // had already been answered with overwrite, yet its text stays Hallo, so a cancelled import
    // drops the answers given before.
    const Case cases[] = {
        {"skip each", IDOK,
         {{IDOK, kImportConflictSkip}, {IDOK, kImportConflictSkip}, {IDOK, kImportConflictSkip}},
         unchanged,
         {"Hallo/Hallo!", "Alt/Uralt", "Apfel/Apfel2"},
         {"Import successful."}},
        {"overwrite, then skip all", IDOK,
         {{IDOK, kImportConflictOverwrite}, {IDOK, kImportConflictSkipAll}},
         "de,fr,es | Hello 1 [Hallo!,Bonjour,Hola] | Old 0 [Alt,,] | Skip 1 i [] | "
         "Two\r\nlines\nhere 1 [Zwei] | apple 1 [Apfel,Pomme,Manzana]",
         {"Hallo/Hallo!", "Alt/Uralt"},
         {"Import successful."}},
        {"skip, then overwrite all", IDOK,
         {{IDOK, kImportConflictSkip}, {IDOK, kImportConflictOverwriteAll}},
         "de,fr,es | Hello 1 [Hallo,Bonjour,Hola] | Old 0 [Uralt,,] | Skip 1 i [] | "
         "Two\r\nlines\nhere 1 [Zwei] | apple 1 [Apfel2,Pomme,Manzana]",
         {"Hallo/Hallo!", "Alt/Uralt"},
         {"Import successful."}},
        {"cancel", IDOK, {{IDOK, kImportConflictOverwrite}, {IDCANCEL, 0}}, unchanged,
         {"Hallo/Hallo!", "Alt/Uralt"}, {}},
        {"no file", IDCANCEL, {}, unchanged, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // No case confirms the dialog, so site stays untouched and each pass can open it again
        // without a new SetUp.
        Open();
        std::vector<std::string> conflicts;
        // A copy, because the callback takes answers off its front while the case itself is const.
        // It hides the fixture's own answers, which serve the message boxes.
        auto answers = c.answers;
        LanguageImportDialogs dialogs = pane->GetImportDialogs();
        dialogs.chooseFile = [&](const OpenFileDialogRequest&, std::string& chosen) {
            chosen = path;
            return c.fileAnswer;
        };
        dialogs.chooseString = [](const std::string&, const std::vector<std::string>&, bool, int,
                                  int& chosen) {
            chosen = 0;
            return true;
        };
        dialogs.resolveConflict = [&](const std::string& existing, const std::string& imported,
                                      int& choice) {
            conflicts.push_back(existing + "/" + imported);
            // A question beyond the scripted ones is cancelled, and it also shows up as an extra
            // entry in conflicts.
            if (answers.empty()) {
                return IDCANCEL;
            }
            const auto [result, value] = answers.front();
            answers.erase(answers.begin());
            choice = value;
            return result;
        };
        pane->SetImportDialogs(dialogs);
        // ShownOrder joins the shown original texts with "|", so this is the length of that text;
        // a row added for Zebra would make it longer.
        const int before = static_cast<int>(ShownOrder(*grid).size());
        pane->OnImportLanguage();
        EXPECT_EQ(DumpTranslationTable(pane->GetWorkingCopy().table), c.rows);
        EXPECT_EQ(conflicts, c.conflicts);
        EXPECT_EQ(messages, c.shown);
        // An import that ran to its end counts as a change even when every conflict was skipped
        // and the table is the same as before.
        EXPECT_EQ(dialog->IsModified(), c.shown.empty() ? 0 : 1);
        EXPECT_EQ(static_cast<int>(ShownOrder(*grid).size()), before);
        dialog.reset();
    }
}

TEST_F(TranslationLanguagesTest, ImportedLanguageReachesTheUploadSettingsOnceOnConfirmation)
{
    ScopedTempDir folder;
    const std::string path = folder / "other.ksp";
    WriteFileBytes(path, OtherProjectText());
    Open();
    // Language 1 of the file is it. The project has no texts for it yet, so nothing conflicts and
    // it is appended behind es.
    UseImportFile(path, 1);
    pane->OnImportLanguage();
    EXPECT_EQ(messages, std::vector<std::string>{"Import successful."});
    EXPECT_EQ(Headers(), "Status,Original text,de,fr,es,it");
    EXPECT_TRUE(log.lines.empty());
    dialog->GetLocalizedPane()->GetOkButton()->click();
    EXPECT_EQ(log.lines, std::vector<std::string>{"add"});
    // The four versions of the fixture plus one for it.
    EXPECT_EQ(uploads.versions.size(), 5U);
    EXPECT_EQ(site.table.languages, (std::vector<std::string>{"de", "fr", "es", "it"}));
    std::string text;
    // The new language has index 3, after de, fr and es.
    ASSERT_EQ(TRANSLATION_TABLE::GetTranslation(3, "Hello", site.table, text), 1);
    EXPECT_EQ(text, "Ciao");
}

TEST_F(TranslationLanguagesTest, ImportKeepsTheFocusOnItsEntryAndShowsItsNewText)
{
    ScopedTempDir folder;
    const std::string path = folder / "other.ksp";
    WriteFileBytes(path, OtherProjectText());
    Open();
    // The second click on the same header turns the order round, which puts Hello in row 3 rather
    // than in row 0, where the table's order has it.
    ClickHeader(*grid, 1);
    ClickHeader(*grid, 1);
    // Descending without regard to case, so apple comes last. The table's own order is by bytes,
    // where lower case follows upper case, and apple is last there as well.
    ASSERT_EQ(ShownOrder(*grid), "Two\r\nlines\nhere|Skip|Old|Hello|apple");
    ClickCell(*grid, RowOf(*grid, "Hello"), 2);
    CTextEditorCtrl* editor = dialog->GetLocalizedPane()->GetEditor();
    ASSERT_EQ(editor->GetText(), "Hallo");
    UseImportFile(path, 0);
    pane->OnImportLanguage();
    ASSERT_EQ(messages, std::vector<std::string>{"Import successful."});

    // The rows stand in the table's order again; the focus cell is still Hello's "de".
    ASSERT_EQ(ShownOrder(*grid), "Hello|Old|Skip|Two\r\nlines\nhere|apple");
    int row = 0;
    int column = 0;
    // The grid's focus cell and the pane's current cell are asked separately, and both must have
    // moved with Hello from row 3 to row 0.
    grid->GetFocusCell(row, column);
    EXPECT_EQ(row, RowOf(*grid, "Hello"));
    EXPECT_EQ(column, 2);
    pane->GetCurrentCell(row, column);
    EXPECT_EQ(row, RowOf(*grid, "Hello"));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(dialog->GetOriginalPane()->GetEditor()->GetText(), "Hello");
    EXPECT_EQ(editor->GetText(), "Hallo!");

    // A typed translation lands on the focused entry.
    QTest::keyClick(grid, Qt::Key_X);
    // Moves to another cell before the working copy is read, so that the typed text is no longer
    // an edit in progress.
    ClickCell(*grid, RowOf(*grid, "Old"), 2);
    const auto& items = pane->GetWorkingCopy().table.items;
    EXPECT_EQ(items.at("Hello").localizedStrings[0], "x");
    // This entry now stands in row 3, where Hello was before the import. A focus kept by row
    // number would have put the x here.
    EXPECT_EQ(items.at("Two\r\nlines\nhere").localizedStrings[0], "Zwei");
}

TEST_F(TranslationLanguagesTest, ImportKeepsTheColumnWidthsTheUserSet)
{
    ScopedTempDir folder;
    const std::string path = folder / "other.ksp";
    WriteFileBytes(path, OtherProjectText());
    Open();
    // Widens the original text and narrows fr, so that a reset to one common width would show in
    // both directions.
    grid->setColumnWidth(1, 260);
    grid->setColumnWidth(3, 70);
    UseImportFile(path, 1);
    pane->OnImportLanguage();
    ASSERT_EQ(Headers(), "Status,Original text,de,fr,es,it");
    // The two changed columns keep 260 and 70, the untouched ones stay at 120, and the column
    // added for it gets the default width.
    const int widths[] = {120, 260, 120, 70, 120, CTranslationGridCtrl::kColumnWidth};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(grid->columnWidth(column), widths[column]) << "column " << column;
    }
}

TEST_F(TranslationLanguagesTest, CancelAsksOnlyAfterAChange)
{
    Open();
    // Unchanged: closes at once.
    dialog->reject();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(dialog->isVisible());

    // The first dialog was closed but still exists; Open replaces it with a new one and renews the
    // pointers.
    Open();
    ASSERT_TRUE(grid->SetCellTranslation(RowOf(*grid, "Old"), 3, "Vieux"));
    pane->OnIgnore();  // no current cell: says why
    ClickCell(*grid, RowOf(*grid, "Old"), 3);
    // Removes the message of the first OnIgnore, so that the count below starts with the question
    // asked by Cancel.
    messages.clear();
    pane->OnIgnore();
    ASSERT_EQ(dialog->IsModified(), 1);
    // The first answer declines to lose the changes and keeps the dialog open; the second lets
    // Escape close it. Escape must therefore ask the same question as the button.
    answers = {IDCANCEL, IDOK};
    dialog->GetLocalizedPane()->GetCancelButton()->click();
    EXPECT_EQ(messages, std::vector<std::string>{"Changes will be lost."});
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(messages.size(), 2U);
    EXPECT_FALSE(dialog->isVisible());
    // The translation and the ignore flag were set in the working copy, so the project still has
    // its old values. Index 1 is fr, shown in column 3.
    EXPECT_EQ(site.table.items["Old"].localizedStrings[1], "");
    EXPECT_EQ(site.table.items["Old"].ignore, 0);
}

TEST_F(TranslationLanguagesTest, DialogKeepsItsMinimumSize)
{
    Open();
    // Asks for far less than the minimum, so the sizes below come from the dialog's own limit.
    dialog->resize(200, 100);
    EXPECT_GE(dialog->width(), 750);
    EXPECT_GE(dialog->height(), 400);
    // The grid takes the upper half, the original text the third quarter.
    EXPECT_NEAR(pane->height(), dialog->height() / 2, 10);
    // A quarter of the height, within 10 pixels to leave room for splitter handles and rounding:
    // about 100 at a height of 400.
    EXPECT_NEAR(dialog->GetLocalizedPane()->height(), dialog->height() / 4, 10);
}

TEST_F(TranslationLanguagesTest, OkStoresTheEditInProgressFirst)
{
    Open();
    ClickCell(*grid, RowOf(*grid, "Old"), 3);
    CTextEditorCtrl* editor = dialog->GetLocalizedPane()->GetEditor();
    editor->setFocus();
    QTest::keyClicks(editor, "Vieux");
    // click() on a button does not move the keyboard focus, so the editor gets no focus loss that
    // could store the text. OK has to take over the pending edit itself before it writes to the
    // project.
    dialog->GetLocalizedPane()->GetOkButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(site.table.items["Old"].localizedStrings[1], "Vieux");
    EXPECT_TRUE(messages.empty());
}

TEST_F(TranslationLanguagesTest, HelpAsksForTheDialogsTopicAndKeepsItOpen)
{
    std::vector<unsigned> requested;
    SetHelpRequestHandler([&](unsigned id) { requested.push_back(id); });
    Open();
    dialog->GetLocalizedPane()->GetHelpButton()->click();
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    // The handler refers to the local vector above, so it is taken out again before the test
    // returns.
    SetHelpRequestHandler({});
    // The same topic twice, once for the button and once for F1: the dialog's template number
    // added to the common base.
    EXPECT_EQ(requested, (std::vector<unsigned>{kDialogHelpIdBase + CTranslationDialog::kTemplateId,
                                                kDialogHelpIdBase + CTranslationDialog::kTemplateId}));
    EXPECT_TRUE(dialog->isVisible());
}
