/*
 * Copies one language's texts from another project file into the project's table, row by row, for
 * the originals both tables have. Control runs from the file choice through loading and the
 * language choice to the merge, and each stage returns early on failure or cancel. The merge works
 * in two passes: it first settles every row, asking the user about conflicts, and then writes the
 * chosen texts. Cancelling is a success with nothing imported, so callers have to look at both the
 * result and `imported`.
 */
#include "Publishing/Translation/LanguageImport.h"

#include "Publishing/Common/PublishingPriv.h"
#include "Publishing/Translation/TranslationSerialization.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"

namespace {

// A row may hold fewer texts than there are languages; a missing one reads as empty, which the
// import treats as not translated.
std::string TranslationAt(const TRANSLATION_ITEM& item, int language)
{
    const size_t position = static_cast<size_t>(language);
    return position < item.localizedStrings.size() ? item.localizedStrings[position] : std::string();
}

}  // namespace

int ImportTranslationLanguage(TRANSLATION_TABLE& table, int& imported, const LanguageImportDialogs& dialogs)
{
    ClearErrorText();
    imported = 0;
    CXmlNode document;
    int chosen = 0;
    if (SelectProjectFile(document, chosen, dialogs) == 0)
        return 0;
    if (chosen == 0)
        return 1;
    // The file is loaded into a table of its own, so the project's table is untouched until a
    // language has been chosen. The filters and the language index read along with it are not used
    // further.
    TRANSLATION_TABLE importedTable;
    TRANSLATION_FILTERS importedFilters;
    int importedLanguage = -1;
    if (LoadTranslationTable(document, importedFilters, importedTable, importedLanguage) == 0)
        return 0;
    return ImportChosenLanguage(importedTable, table, imported, dialogs);
}

int SelectProjectFile(CXmlNode& document, int& chosen, const LanguageImportDialogs& dialogs)
{
    ClearErrorText();
    chosen = 0;
    if (!dialogs.chooseFile) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    const OpenFileDialogRequest request{kImportFileDialogTitle, kProjectFileDialogFilter,
                                        kProjectFileExtension};
    std::string path;
    const int answer = dialogs.chooseFile(request, path);
    // `chosen` is still 0 here, which tells the caller to stop without an error.
    if (answer == IDCANCEL)
        return 1;
    if (answer != IDOK) {
        ClearErrorText();
        return 0;
    }
    document = LoadProject(path);
    chosen = 1;
    return 1;
}

int ImportChosenLanguage(const TRANSLATION_TABLE& importedTable, TRANSLATION_TABLE& table,
                         int& imported, const LanguageImportDialogs& dialogs)
{
    ClearErrorText();
    imported = 0;
    if (!dialogs.chooseString) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    int chosen = -1;
    if (!dialogs.chooseString(kImportLanguageCaption, importedTable.languages, false, -1, chosen))
        return 1;
    // An index outside the list and a language with an empty name are both refused before the
    // project's table is changed.
    if (chosen < 0 || static_cast<size_t>(chosen) >= importedTable.languages.size() ||
        importedTable.languages[static_cast<size_t>(chosen)].empty()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    const std::string name = importedTable.languages[static_cast<size_t>(chosen)];
    int exists = 0;
    if (LanguageExists(name, table.languages, exists) == 0)
        return 0;
    // The language has to be in the table before the merge, which treats a name it cannot find as
    // an internal error.
    if (exists == 0 && TRANSLATION_TABLE::AddLanguage(name, table) == 0)
        return 0;
    return MergeImportedLanguage(chosen, name, importedTable, table, imported, dialogs);
}

// The same language can sit at different positions in the two tables, for example 2 in the
// imported one and 0 in the project's. `importedLanguageIndex` is valid only for the imported
// table and `target` only for the project's; they must not be mixed up.
int MergeImportedLanguage(int importedLanguageIndex, const std::string& languageName,
                          const TRANSLATION_TABLE& importedTable, TRANSLATION_TABLE& table,
                          int& imported, const LanguageImportDialogs& dialogs)
{
    ClearErrorText();
    imported = 0;
    int target = -1;
    if (FindLanguageIndex(languageName, table.languages, target) == 0) {
        PUBLISHING_SET_INTERNAL_ERROR_TEXT();
        return 0;
    }
    if (importedLanguageIndex < 0 ||
        static_cast<size_t>(importedLanguageIndex) >= importedTable.languages.size()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }

    // Decide every row first: a cancelled conflict leaves every row as it was.
    std::vector<int> decisions;
    decisions.reserve(table.items.size());
    ImportConflictState state;
    for (const auto& [original, item] : table.items) {
        auto other = importedTable.items.find(original);
        if (other == importedTable.items.end()) {
            // A row the other file lacks still gets an entry, because the second pass matches
            // decisions to rows by position.
            decisions.push_back(0);
            continue;
        }
        int take = 0;
        int cancelled = 0;
        if (DecideImportConflict(TranslationAt(item, target),
                                 TranslationAt(other->second, importedLanguageIndex), state, take,
                                 cancelled, dialogs) == 0)
            return 0;
        if (cancelled != 0)
            return 1;
        decisions.push_back(take);
    }

    // This loop relies on visiting the rows in the same order as the first one, so no row may be
    // added or removed in between.
    size_t row = 0;
    for (auto& [original, item] : table.items) {
        if (decisions[row++] == 0)
            continue;
        // at() finds its row, since a decision other than 0 is made only for originals present in
        // the imported table.
        const std::string text =
            TranslationAt(importedTable.items.at(original), importedLanguageIndex);
        if (TRANSLATION_TABLE::SetTranslation(target, original, text, table) == 0)
            return 0;
    }
    imported = 1;
    return 1;
}

int DecideImportConflict(const std::string& existingText, const std::string& importedText,
                         ImportConflictState& state, int& take, int& cancelled,
                         const LanguageImportDialogs& dialogs)
{
    ClearErrorText();
    take = 0;
    cancelled = 0;
    // Filling an empty translation is no conflict, so it happens without a question and even after
    // "skip all": existing "" and imported "Hallo" give take 1.
    if (existingText.empty()) {
        take = importedText.empty() ? 0 : 1;
        return 1;
    }
    // An empty imported text never replaces an existing one, and equal texts need no question.
    if (importedText.empty() || existingText == importedText || state.skipAll != 0)
        return 1;
    if (state.overwriteAll != 0) {
        take = 1;
        return 1;
    }
    if (!dialogs.resolveConflict) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    // Starting at -1, which is none of the choices, makes a dialog that ends with IDOK but sets no
    // choice end in the internal error below.
    int choice = -1;
    const int answer = dialogs.resolveConflict(existingText, importedText, choice);
    if (answer == IDCANCEL) {
        cancelled = 1;
        return 1;
    }
    if (answer == IDOK) {
        switch (choice) {
        case kImportConflictSkip:
            return 1;
        case kImportConflictSkipAll:
            // The state is shared by all rows of one merge, so later conflicts are settled without
            // a dialog; rows already decided keep their decision.
            state.skipAll = 1;
            return 1;
        case kImportConflictOverwrite:
            take = 1;
            return 1;
        case kImportConflictOverwriteAll:
            take = 1;
            state.overwriteAll = 1;
            return 1;
        default:
            break;
        }
    }
    PUBLISHING_SET_INTERNAL_ERROR_TEXT();
    return 0;
}
