// Importing one language of another project file, with scripted stand-ins for the dialogs.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Publishing/Translation/LanguageImport.h"
#include "Publishing/Translation/TranslationSerialization.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Support/TestFiles.h"

namespace {

// What the dialogs answer, and what they were shown.
struct Script {
    // Modal result of the file dialog: IDOK goes on, IDCANCEL ends the import without an error,
    // and another value such as -1 makes it fail.
    int fileAnswer = IDOK;
    std::string path;
    bool languageChosen = true;
    // Index into the languages of the imported file, not into those of the project.
    int language = 0;
    // Used from front to back, one pair per conflict. Once the queue is empty a further conflict
    // is answered with IDCANCEL, so an unplanned question shows up as a cancelled import.
    std::deque<std::pair<int, int>> conflictAnswers;  // modal result, choice

    // One entry per dialog in the order of the calls. Comparing the whole list also proves that no
    // further dialog was opened.
    std::vector<std::string> shown;

    // The callbacks capture this, so the Script has to stay alive and in place for as long as the
    // returned dialogs are used.
    LanguageImportDialogs Dialogs()
    {
        LanguageImportDialogs dialogs;
        dialogs.chooseFile = [this](const OpenFileDialogRequest& request, std::string& chosen) {
            shown.push_back("file " + request.title + " " + request.filter + " " + request.defaultExtension);
            chosen = path;
            return fileAnswer;
        };
        dialogs.chooseString = [this](const std::string& caption, const std::vector<std::string>& strings,
                                      bool sort, int initial, int& chosen) {
            std::string text = "pick " + caption + ":";
            for (const std::string& s : strings)
                text += " " + s;
            // The sort flag and the initial index are logged too: "fr en -1" means the list was
            // passed unsorted and with -1 as the initial index.
            shown.push_back(text + (sort ? " sorted" : "") + " " + std::to_string(initial));
            chosen = language;
            return languageChosen;
        };
        dialogs.resolveConflict = [this](const std::string& existing, const std::string& imported, int& choice) {
            shown.push_back("conflict " + existing + "/" + imported);
            if (conflictAnswers.empty())
                return IDCANCEL;
            // Copies the pair, because pop_front destroys the element that a reference would point
            // to.
            const auto [answer, value] = conflictAnswers.front();
            conflictAnswers.pop_front();
            choice = value;
            return answer;
        };
        return dialogs;
    }
};

// A project file holding the table (or no translation table at all).
std::string WriteProject(const ScopedTempDir& folder, const TRANSLATION_TABLE* table)
{
    // The name is fixed, so a second call with the same folder replaces the earlier project file.
    const std::string path = folder / "other.ksp";
    const CXmlNode document = NewProject();
    if (table != nullptr) {
        // EXPECT is used here because ASSERT needs a function that returns void.
        EXPECT_EQ(SaveTranslationTable(*table, TRANSLATION_FILTERS(), -1, document), 1);
    }
    SaveProject(document, path);
    return path;
}

}  // namespace

TEST(LanguageImportTest, ImportMergesSharedRowsAsTheUserDecides)
{
    // The script picks index 1, "en", so the "fr" texts must not reach the project. D exists only
    // in this table and is not added to the project, as the expected rows show.
    TRANSLATION_TABLE imported;
    imported.languages = {"fr", "en"};
    imported.items["A"] = {{"a-fr", "a-en"}, 1, 0};
    imported.items["B"] = {{"", "b-en"}, 1, 0};
    imported.items["D"] = {{"d-fr", "d-en"}, 1, 0};

    // result and importedFlag are separate outcomes: a cancelled import gives 1 and 0, a failed
    // one 0 and 0, and a finished one 1 and 1.
    struct Case {
        const char* name;
        TRANSLATION_TABLE project;
        std::deque<std::pair<int, int>> answers;
        int result;
        int importedFlag;
        std::string rows;
        std::vector<std::string> conflicts;
    };
    // Row C is missing from the imported file and has to come through each case unchanged.
    const auto table = [](std::vector<std::string> languages, std::vector<std::string> a,
                          std::vector<std::string> b) {
        TRANSLATION_TABLE t;
        t.languages = std::move(languages);
        t.items["A"] = {std::move(a), 1, 0};
        t.items["B"] = {std::move(b), 1, 0};
        t.items["C"] = {{"c"}, 1, 0};
        return t;
    };
    // In the first case B has no texts while "en" becomes the second language, so the row is
    // padded to [,b-en]. With x and y in the project, A and B conflict in turn, and an "all"
    // answer at A settles B without a second dialog. In the cancel case A was already answered
    // with overwrite, yet x remains: the decisions take effect only after the last conflict is
    // settled.
    const Case cases[] = {
        {"a new language is added and filled", table({"de"}, {"a-de"}, {}), {}, 1, 1,
         "de,en | A 1 [a-de,a-en] | B 1 [,b-en] | C 1 [c]", {}},
        {"equal and empty texts need no decision", table({"en"}, {"a-en"}, {"b-en"}), {}, 1, 1,
         "en | A 1 [a-en] | B 1 [b-en] | C 1 [c]", {}},
        {"overwrite all at the first conflict", table({"en"}, {"x"}, {"y"}), {{IDOK, kImportConflictOverwriteAll}},
         1, 1, "en | A 1 [a-en] | B 1 [b-en] | C 1 [c]", {"conflict x/a-en"}},
        {"skip all at the first conflict", table({"en"}, {"x"}, {"y"}), {{IDOK, kImportConflictSkipAll}}, 1, 1,
         "en | A 1 [x] | B 1 [y] | C 1 [c]", {"conflict x/a-en"}},
        {"skip, then overwrite", table({"en"}, {"x"}, {"y"}),
         {{IDOK, kImportConflictSkip}, {IDOK, kImportConflictOverwrite}}, 1, 1, "en | A 1 [x] | B 1 [b-en] | C 1 [c]",
         {"conflict x/a-en", "conflict y/b-en"}},
        {"cancel at the second conflict applies nothing", table({"en"}, {"x"}, {"y"}),
         {{IDOK, kImportConflictOverwrite}, {IDCANCEL, 0}}, 1, 0, "en | A 1 [x] | B 1 [y] | C 1 [c]",
         {"conflict x/a-en", "conflict y/b-en"}},
        {"an unknown answer fails", table({"en"}, {"x"}, {"y"}), {{IDOK, 9}}, 0, 0, "en | A 1 [x] | B 1 [y] | C 1 [c]",
         {"conflict x/a-en"}},
    };
    ScopedTempDir folder;
    const std::string path = WriteProject(folder, &imported);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        script.path = path;
        script.language = 1;
        script.conflictAnswers = c.answers;
        // The import changes the table it is given, so it works on a copy of the constant case.
        TRANSLATION_TABLE project = c.project;
        // Starts at a value that is neither outcome, so the check fails unless the import sets the
        // flag itself, even when it returns 0.
        int importedFlag = -1;
        EXPECT_EQ(ImportTranslationLanguage(project, importedFlag, script.Dialogs()), c.result);
        EXPECT_EQ(importedFlag, c.importedFlag);
        EXPECT_EQ(DumpTranslationTable(project), c.rows);
        std::vector<std::string> expected = {
            "file Open Kestrune Project Files (*.ksp)|*.ksp|All Files (*.*)|*.*|| ksp",
            "pick Select Language To Be Imported: fr en -1"};
        expected.insert(expected.end(), c.conflicts.begin(), c.conflicts.end());
        EXPECT_EQ(script.shown, expected);
    }
}

TEST(LanguageImportTest, CancelledDialogsAndUnusableFiles)
{
    ScopedTempDir folder;
    TRANSLATION_TABLE imported;
    imported.languages = {"fr"};
    imported.items["A"] = {{"a-fr"}, 1, 0};
    const std::string withTable = WriteProject(folder, &imported);
    TRANSLATION_TABLE project;
    // The project has one row and no languages. The dump further down, " | A 1 []", therefore
    // begins with an empty language list.
    project.items["A"] = {{}, 1, 0};
    int flag = -1;

    Script cancelFile;
    cancelFile.fileAnswer = IDCANCEL;
    EXPECT_EQ(ImportTranslationLanguage(project, flag, cancelFile.Dialogs()), 1);
    EXPECT_EQ(flag, 0);

    Script failedFile;
    failedFile.fileAnswer = -1;
    EXPECT_EQ(ImportTranslationLanguage(project, flag, failedFile.Dialogs()), 0);

    Script cancelLanguage;
    cancelLanguage.path = withTable;
    cancelLanguage.languageChosen = false;
    EXPECT_EQ(ImportTranslationLanguage(project, flag, cancelLanguage.Dialogs()), 1);
    EXPECT_EQ(flag, 0);

    Script badIndex;
    badIndex.path = withTable;
    // The file has one language, so 0 is the last valid index and 1 is just past the end.
    badIndex.language = 1;
    EXPECT_EQ(ImportTranslationLanguage(project, flag, badIndex.Dialogs()), 0);
    EXPECT_NE(GetErrorText().find(" : Invalid arguments passed"), std::string::npos);
    // Covers the four attempts so far: neither the cancelled nor the failed ones added a language
    // or a text.
    EXPECT_EQ(DumpTranslationTable(project), " | A 1 []");

    Script noTable;
    // Overwrites the file that withTable points to, so this step has to come after the scripts
    // that read the table from it.
    noTable.path = WriteProject(folder, nullptr);
    EXPECT_EQ(ImportTranslationLanguage(project, flag, noTable.Dialogs()), 0);
    EXPECT_EQ(flag, 0);

    Script notAProject;
    notAProject.path = folder / "broken.ksp";
    // The tag is cut off, so the document cannot be parsed. This comes out as an exception,
    // whereas a readable project without a table gives the return value 0.
    WriteFileBytes(notAProject.path, "<kx:website");
    bool threw = false;
    try {
        (void)ImportTranslationLanguage(project, flag, notAProject.Dialogs());
    } catch (const CVeskException& e) {
        // A position of 0 means that the message begins with this text; a different message leaves
        // threw false and fails the test.
        threw = std::string(e.what()).find("Error loading Kestrune document") == 0;
    }
    EXPECT_TRUE(threw);
}
