// The translation table of a project (every original text of the site with one localized
// string per language, and the list of languages) and the project's translation data (the
// table, the filters and the language that builds produce), with the operations on them.
//
// Results: the operations return 1 on success and 0 on failure, with the reason in the
// calling thread's error text. A lookup that only finds nothing returns 0 with the error
// text cleared, so callers tell an absent entry from a failure by HasErrorText.
//
// Observers: the table notifies code 0 when a language was added and code 1 (with a
// TranslationLanguageRemovedRecord) when one was removed; the data notifies code 0 when its
// current language was set. Renaming a language, clearing, loading and row changes send
// nothing. An exception raised by an observer passes to the caller.
//
// Copies: the assignment and copy construction of TRANSLATION_TABLE and TRANSLATION_DATA
// copy the observer lists as well, so the observers also hear what the copy sends. A build
// and the translation tool's working copy take a copy without observers
// (CopyTranslationDataWithoutObservers): a build runs on another thread, and the tool's
// changes reach the project's observers only when the user confirms them.
//
// Threads: the project's data belongs to the user-interface thread; a build only reads its
// own copy. Nothing is locked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Publishing/Translation/TranslationFilters.h"
#include "Shared/Base/Observer.h"

struct TRANSLATION_DATA;

// Notification codes of TRANSLATION_TABLE and TRANSLATION_DATA.
inline constexpr int kTranslationLanguageAdded = 0;
inline constexpr int kTranslationLanguageRemoved = 1;
inline constexpr int kTranslationCurrentLanguageChanged = 0;

// Code 1 of a TRANSLATION_TABLE: the index the removed language had.
struct TranslationLanguageRemovedRecord : NotificationRecord {
    int languageIndex = -1;

    explicit TranslationLanguageRemovedRecord(int index)
        : NotificationRecord(kTranslationLanguageRemoved), languageIndex(index)
    {
    }
};

// One row: the translations of one original text.
struct TRANSLATION_ITEM {
    // Position i holds the translation into language i; the vector may be shorter than the
    // language list (a missing position reads as untranslated) but never longer.
    std::vector<std::string> localizedStrings;
    int referenceCount = 0;  // occurrences in the site at the last refresh; never negative
    int ignore = 0;          // 0 or 1

    friend bool operator==(const TRANSLATION_ITEM&, const TRANSLATION_ITEM&) = default;
};

// Row states (GetStringState) and their colours (GetTranslationStateColor).
inline constexpr int kTranslationStateTranslated = 0;
inline constexpr int kTranslationStateNotInUse = 1;
inline constexpr int kTranslationStateIncomplete = 2;
inline constexpr int kTranslationStateIgnored = 3;

struct RgbColor {
    int red = 255;
    int green = 255;
    int blue = 255;

    friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

// Search modes of FindNextString besides a language index.
inline constexpr int kTranslationSearchAllTexts = -2;
inline constexpr int kTranslationSearchOriginals = -1;

struct TRANSLATION_TABLE : CSubject {
    // Keyed by the original text (never empty), ordered byte by byte, case-sensitively; this
    // is also the order in which rows are written to the project file.
    using Items = std::map<std::string, TRANSLATION_ITEM>;
    using Row = Items::value_type;
    // Rows in the order a view shows them; columns are 0 for the original text and k + 1
    // for the translation into language k.
    using RowList = std::vector<const Row*>;

    Items items;
    std::vector<std::string> languages;  // a language is its index in this list

    TRANSLATION_TABLE() = default;
    TRANSLATION_TABLE(const TRANSLATION_TABLE&) = default;
    TRANSLATION_TABLE& operator=(const TRANSLATION_TABLE&) = default;
    ~TRANSLATION_TABLE() override = default;

    // Appends a language (the name must not be empty) and notifies code 0.
    [[nodiscard]] static int AddLanguage(const std::string& name, TRANSLATION_TABLE& table);
    // Removes the language and its translations, notifies code 1 with the index, then keeps
    // the data's current language naming the same language (-1 when it was the removed one).
    [[nodiscard]] static int RemoveLanguage(int index, TRANSLATION_TABLE& table,
                                            TRANSLATION_DATA& data);
    [[nodiscard]] static int RenameLanguage(int index, const std::string& name,
                                            TRANSLATION_TABLE& table);
    static int GetLanguageCount(const TRANSLATION_TABLE& table, int& count);
    [[nodiscard]] static int GetLanguageName(const std::vector<std::string>& languages, int index,
                                             std::string& name);

    // An empty original does nothing; a new one becomes a row with count 1; a known one
    // gains one occurrence.
    [[nodiscard]] static int AddString(const std::string& original, TRANSLATION_TABLE& table);
    // Stores the translation, growing the row with empty translations up to the index.
    [[nodiscard]] static int SetTranslation(int languageIndex, const std::string& original,
                                            const std::string& localized,
                                            TRANSLATION_TABLE& table);
    [[nodiscard]] static int GetTranslation(int languageIndex, const std::string& original,
                                            const TRANSLATION_TABLE& table, std::string& text);
    [[nodiscard]] static int GetReferenceCount(const std::string& original,
                                               const TRANSLATION_TABLE& table, int& count);
    // The length of the row's translation vector, empty entries included.
    [[nodiscard]] static int GetLocalizedCount(const std::string& original,
                                               const TRANSLATION_TABLE& table, int& count);
    // One of the kTranslationState values.
    [[nodiscard]] static int GetStringState(const std::string& original,
                                            const TRANSLATION_TABLE& table, int& state);
    [[nodiscard]] static int ToggleIgnore(const std::string& original, TRANSLATION_TABLE& table);
    [[nodiscard]] static int SetIgnore(const std::string& original, int ignore,
                                       TRANSLATION_TABLE& table);

    // Looks for the next cell after (startRow, startColumn) whose text contains `text`.
    // searchMode: kTranslationSearchAllTexts, kTranslationSearchOriginals, or a language
    // index below languageCount. `found` is 1 when a cell matched; row and column then
    // name it. With wholeWord the match must neither follow nor precede a letter, digit,
    // underscore or non-ASCII byte. Result 1 whether or not a cell matched.
    [[nodiscard]] static int FindNextString(const RowList& rows, const std::string& text,
                                            int startRow, int startColumn, int searchMode,
                                            int languageCount, bool matchCase, bool wholeWord,
                                            int& found, int& row, int& column);
};

struct TRANSLATION_DATA : CSubject {
    TRANSLATION_TABLE table;
    TRANSLATION_FILTERS filters;
    int currentLanguage = -1;  // the language builds produce; -1 for the original texts

    TRANSLATION_DATA() = default;
    TRANSLATION_DATA(const TRANSLATION_DATA&) = default;
    TRANSLATION_DATA& operator=(const TRANSLATION_DATA&) = default;
    ~TRANSLATION_DATA() override = default;
};

// Copies the table, the filters and the current language into `copy`, whose two subjects
// end with no observers: the form a build takes.
void CopyTranslationDataWithoutObservers(const TRANSLATION_DATA& source, TRANSLATION_DATA& copy);

// `exists` is 1 when a language of exactly that name is in the list. An empty name is refused.
[[nodiscard]] int LanguageExists(const std::string& name, const std::vector<std::string>& languages,
                                 int& exists);
// The index of the first language of that name; -1 and result 0 (error text cleared) when
// there is none.
[[nodiscard]] int FindLanguageIndex(const std::string& name,
                                    const std::vector<std::string>& languages, int& index);
// White and result 0 for a state outside 0-3.
[[nodiscard]] int GetTranslationStateColor(int state, RgbColor& colour);
// A count above 0 is stored; 0 is stored when the row holds a non-empty translation, else
// the row is removed. No such row: nothing, result 1.
[[nodiscard]] int SetReferenceCount(const std::string& original, int count,
                                    TRANSLATION_TABLE& table);
// Entry `index` of the list; refused (and `text` emptied) outside the list.
[[nodiscard]] int GetStringListItem(int index, const std::vector<std::string>& list,
                                    std::string& text);
// Entry `index`, or the empty text past the end; a negative index is refused.
[[nodiscard]] int GetStringListItemOrEmpty(int index, const std::vector<std::string>& list,
                                           std::string& text);
// Entry `index`; refused outside the list or when the entry is empty.
[[nodiscard]] int GetNonEmptyStringAt(const std::vector<std::string>& list, int index,
                                      std::string& text);
// Removes every row and every language; notifies nothing. Result 1.
int ClearTranslationTable(TRANSLATION_TABLE& table);
// Stores -1 or a valid language index and notifies the data's observers with code 0 (also
// when the value does not change). Any other index: result 0, no error text, no change.
[[nodiscard]] int SetCurrentLanguage(int index, TRANSLATION_DATA& data);
int GetCurrentLanguage(const TRANSLATION_DATA& data, int& index);
// The current language's name; empty for -1 and for an index outside the list. Result 1.
int GetCurrentLanguageName(const TRANSLATION_DATA& data, std::string& name);
// Current language -1, then an empty table, then empty filter lists; 0 when a step fails.
[[nodiscard]] int ResetTranslationData(TRANSLATION_DATA& data);
// Attach the observer; a failure becomes the thread's error text and result 0.
[[nodiscard]] int AttachTranslationDataObserver(TRANSLATION_DATA& data, CObserver* observer);
[[nodiscard]] int AttachTranslationTableObserver(TRANSLATION_TABLE& table, CObserver* observer);
