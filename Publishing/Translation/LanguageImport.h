// Taking the translations of one language from another project file into the project's
// translation table. The open-file dialog, the language picker and the conflict dialog of
// the translation tool are handed in as functions, so the import itself runs without a
// user interface.
//
// Results: 1 when the import ran through or the user cancelled at any point (`imported`
// tells whether texts were taken over), 0 on failure with the thread's error text. A file
// that cannot be loaded throws the project loader's exception.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Publishing/Translation/TranslationTable.h"
#include "Shared/Xml/XmlNode.h"

// What the open-file dialog shows. It also hides the read-only box, requires the file and
// its path to exist, and leaves the current folder unchanged.
struct OpenFileDialogRequest {
    std::string title;
    std::string filter;  // pairs of description and pattern, each ended by "|", then "|"
    std::string defaultExtension;
};

inline constexpr const char* kImportFileDialogTitle = "Open";
inline constexpr const char* kProjectFileDialogFilter =
    "Kestrune Project Files (*.ksp)|*.ksp|All Files (*.*)|*.*||";
inline constexpr const char* kProjectFileExtension = "ksp";
inline constexpr const char* kImportLanguageCaption = "Select Language To Be Imported";

// The conflict dialog's choices when it ends with IDOK.
inline constexpr int kImportConflictSkipAll = 0;
inline constexpr int kImportConflictOverwriteAll = 1;
inline constexpr int kImportConflictOverwrite = 2;
inline constexpr int kImportConflictSkip = 3;

struct LanguageImportDialogs {
    // The open-file dialog: IDOK with the chosen path, IDCANCEL, or anything else when the
    // dialog failed.
    std::function<int(const OpenFileDialogRequest& request, std::string& path)> chooseFile;
    // The string picker: true when a string was chosen, its index in `strings` in `chosen`.
    std::function<bool(const std::string& caption, const std::vector<std::string>& strings,
                       bool sort, int initialIndex, int& chosen)>
        chooseString;
    // The conflict dialog over the existing and the imported text: IDOK with one of the
    // kImportConflict choices, or IDCANCEL.
    std::function<int(const std::string& existingText, const std::string& importedText, int& choice)>
        resolveConflict;
};

// Valid for one import; both 0 at the start.
struct ImportConflictState {
    int skipAll = 0;
    int overwriteAll = 0;
};

[[nodiscard]] int ImportTranslationLanguage(TRANSLATION_TABLE& table, int& imported,
                                            const LanguageImportDialogs& dialogs);
// The file dialog and the project load: chosen 1 with the document, or 0 when the user
// cancelled (result 1 both); result 0, error text cleared, when the dialog failed.
[[nodiscard]] int SelectProjectFile(CXmlNode& document, int& chosen,
                                    const LanguageImportDialogs& dialogs);
// The language choice; adds the language to the table when it has none of that name, then
// merges.
[[nodiscard]] int ImportChosenLanguage(const TRANSLATION_TABLE& importedTable, TRANSLATION_TABLE& table,
                                       int& imported, const LanguageImportDialogs& dialogs);
// Decides every row the two tables share, then applies the decisions, unless the user
// cancelled a conflict (nothing is applied then).
[[nodiscard]] int MergeImportedLanguage(int importedLanguageIndex, const std::string& languageName,
                                        const TRANSLATION_TABLE& importedTable,
                                        TRANSLATION_TABLE& table, int& imported,
                                        const LanguageImportDialogs& dialogs);
// The decision for one row: take the imported text (take 1), keep the row (take 0), or
// cancelled 1 when the user cancelled the conflict dialog.
[[nodiscard]] int DecideImportConflict(const std::string& existingText, const std::string& importedText,
                                       ImportConflictState& state, int& take, int& cancelled,
                                       const LanguageImportDialogs& dialogs);
