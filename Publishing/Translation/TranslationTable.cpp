/*
 * Keeps the translation table in memory: a list of languages, one row per original text with its
 * translations, and beside them the current language and the filters. A row's localizedStrings run
 * parallel to table.languages but may be shorter; the missing tail means not translated yet. Calls
 * typically clear the thread's error text, check their arguments and then either do the work and
 * return 1 or refuse with 0. Adding or removing a language notifies the observers of the table,
 * and setting the current language notifies those of the data; edits of rows send nothing.
 */
#include "Publishing/Translation/TranslationTable.h"

#include <algorithm>
#include <exception>

#include "Publishing/Common/PublishingPriv.h"

namespace {

bool IsLanguageIndex(const std::vector<std::string>& languages, int index)
{
    return index >= 0 && static_cast<size_t>(index) < languages.size();
}

// The row of a non-empty original text; null with the argument-check text otherwise.
TRANSLATION_ITEM* FindRow(TRANSLATION_TABLE& table, const std::string& original)
{
    // The pointer leads into the table and holds until the row is erased. The error text is only
    // set here, so callers clear it first.
    if (!original.empty()) {
        auto found = table.items.find(original);
        if (found != table.items.end())
            return &found->second;
    }
    PUBLISHING_SET_INVALID_ARGS_TEXT();
    return nullptr;
}

const TRANSLATION_ITEM* FindRow(const TRANSLATION_TABLE& table, const std::string& original)
{
    return FindRow(const_cast<TRANSLATION_TABLE&>(table), original);
}

bool HasNonEmptyTranslation(const TRANSLATION_ITEM& item)
{
    return std::any_of(item.localizedStrings.begin(), item.localizedStrings.end(),
                       [](const std::string& text) { return !text.empty(); });
}

// Folds A to Z only: 'Q' is 81 and becomes 81 - 65 + 97 = 113, 'q'. Accented letters stay as they
// are, so their two cases differ even without match case.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Bytes from 0x80 up count as part of a word, so in UTF-8 text an accented letter beside a hit
// prevents a whole-word match. The cast is needed because a signed char would make these bytes
// negative.
bool IsWordByte(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z') || byte == '_';
}

// The caller must keep position + searched.size() within the text, as the loop condition of
// TextContains does.
bool MatchesAt(const std::string& text, size_t position, const std::string& searched,
               bool matchCase)
{
    for (size_t i = 0; i < searched.size(); ++i) {
        const char a = text[position + i];
        const char b = searched[i];
        if (matchCase ? a != b : LowerAscii(a) != LowerAscii(b))
            return false;
    }
    return true;
}

// Whether the text contains the searched text. Without match case an empty text never
// matches; with it, the plain substring rule holds (an empty search matches anything).
bool TextContains(const std::string& text, const std::string& searched, bool matchCase,
                  bool wholeWord)
{
    if (!matchCase && text.empty())
        return false;
    for (size_t position = 0; position + searched.size() <= text.size(); ++position) {
        if (!MatchesAt(text, position, searched, matchCase))
            continue;
        const size_t end = position + searched.size();
        // A hit inside a word is skipped and the search goes on: "cat" in "concat cat" is rejected
        // at position 3, after the n, and accepted at position 7, between the space and the end.
        if (wholeWord && ((position > 0 && IsWordByte(text[position - 1])) ||
                          (end < text.size() && IsWordByte(text[end]))))
            continue;
        return true;
    }
    return false;
}

// The text of a cell: column 0 is the original, column k + 1 the translation k.
const std::string& CellText(const TRANSLATION_TABLE::Row& row, int column)
{
    return column == 0 ? row.first : row.second.localizedStrings[static_cast<size_t>(column - 1)];
}

// Column 0 is the original, so the number of translations is also the last column: two
// translations give columns 0 to 2. Rows can differ in this.
int LastColumn(const TRANSLATION_TABLE::Row& row)
{
    return static_cast<int>(row.second.localizedStrings.size());
}

}  // namespace

// The rows are not widened; SetTranslation grows them when needed, and until then a translated row
// counts as incomplete. A name already in the list is accepted again; LanguageExists can tell
// beforehand.
int TRANSLATION_TABLE::AddLanguage(const std::string& name, TRANSLATION_TABLE& table)
{
    ClearErrorText();
    if (name.empty()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    table.languages.push_back(name);
    NotificationRecord record(kTranslationLanguageAdded);
    table.Notify(&record);
    return 1;
}

// The table is expected to be data.table, because SetCurrentLanguage checks the new index against
// data.table.languages.
int TRANSLATION_TABLE::RemoveLanguage(int index, TRANSLATION_TABLE& table, TRANSLATION_DATA& data)
{
    ClearErrorText();
    if (!IsLanguageIndex(table.languages, index)) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    const size_t position = static_cast<size_t>(index);
    // Rows lose the same position as the list, so later translations keep matching their
    // languages. Removing index 1 of three turns {"a", "b", "c"} into {"a", "c"}; a row with one
    // string has nothing there and stays as it is.
    for (auto& [original, item] : table.items) {
        if (position < item.localizedStrings.size())
            item.localizedStrings.erase(item.localizedStrings.begin() +
                                        static_cast<std::ptrdiff_t>(position));
    }
    table.languages.erase(table.languages.begin() + static_cast<std::ptrdiff_t>(position));
    // The removal is announced before the current language is adjusted, so an observer can still
    // see the old index here.
    TranslationLanguageRemovedRecord record(index);
    table.Notify(&record);

    // The current language keeps naming the same language under its new index.
    const int current = data.currentLanguage;
    // With index 1 removed, a current 1 becomes -1 and a current 2 becomes 1, while 0 and -1 stay
    // and send no record.
    if (current == index)
        (void)SetCurrentLanguage(-1, data);
    else if (current > index)
        (void)SetCurrentLanguage(current - 1, data);
    return 1;
}

int TRANSLATION_TABLE::RenameLanguage(int index, const std::string& name, TRANSLATION_TABLE& table)
{
    ClearErrorText();
    if (name.empty() || !IsLanguageIndex(table.languages, index)) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    // Translations are tied to the index, so they stay with the renamed language.
    table.languages[static_cast<size_t>(index)] = name;
    return 1;
}

int TRANSLATION_TABLE::GetLanguageCount(const TRANSLATION_TABLE& table, int& count)
{
    count = static_cast<int>(table.languages.size());
    return 1;
}

int TRANSLATION_TABLE::GetLanguageName(const std::vector<std::string>& languages, int index,
                                       std::string& name)
{
    ClearErrorText();
    if (!IsLanguageIndex(languages, index)) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    name = languages[static_cast<size_t>(index)];
    return 1;
}

// Counts the uses of a text: the first call creates the row with count 1, and three calls give 3.
// A row kept with count 0 for its translations comes back into use here with them intact. An empty
// text needs no row and counts as success.
int TRANSLATION_TABLE::AddString(const std::string& original, TRANSLATION_TABLE& table)
{
    ClearErrorText();
    if (original.empty())
        return 1;
    auto [entry, inserted] = table.items.try_emplace(original);
    if (inserted) {
        entry->second.referenceCount = 1;
        return 1;
    }
    if (entry->second.referenceCount < 0) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    ++entry->second.referenceCount;
    return 1;
}

int TRANSLATION_TABLE::SetTranslation(int languageIndex, const std::string& original,
                                      const std::string& localized, TRANSLATION_TABLE& table)
{
    ClearErrorText();
    if (!IsLanguageIndex(table.languages, languageIndex)) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    TRANSLATION_ITEM* item = FindRow(table, original);
    if (item == nullptr)
        return 0;
    const size_t position = static_cast<size_t>(languageIndex);
    // The gap is filled with empty texts: index 2 on a row without translations gives {"", "",
    // localized}. The row never shrinks here, even when the new text is empty.
    if (item->localizedStrings.size() < position + 1)
        item->localizedStrings.resize(position + 1);
    item->localizedStrings[position] = localized;
    return 1;
}

int TRANSLATION_TABLE::GetTranslation(int languageIndex, const std::string& original,
                                      const TRANSLATION_TABLE& table, std::string& text)
{
    ClearErrorText();
    if (!IsLanguageIndex(table.languages, languageIndex)) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    const TRANSLATION_ITEM* item = FindRow(table, original);
    if (item == nullptr)
        return 0;
    const size_t position = static_cast<size_t>(languageIndex);
    // A row shorter than the language list is normal, so a missing translation gives an empty text
    // with result 1.
    text = position < item->localizedStrings.size() ? item->localizedStrings[position]
                                                    : std::string();
    return 1;
}

int TRANSLATION_TABLE::GetReferenceCount(const std::string& original,
                                         const TRANSLATION_TABLE& table, int& count)
{
    ClearErrorText();
    const TRANSLATION_ITEM* item = FindRow(table, original);
    if (item == nullptr)
        return 0;
    if (item->referenceCount < 0) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    count = item->referenceCount;
    return 1;
}

int TRANSLATION_TABLE::GetLocalizedCount(const std::string& original,
                                         const TRANSLATION_TABLE& table, int& count)
{
    ClearErrorText();
    const TRANSLATION_ITEM* item = FindRow(table, original);
    if (item == nullptr)
        return 0;
    count = static_cast<int>(item->localizedStrings.size());
    return 1;
}

int TRANSLATION_TABLE::GetStringState(const std::string& original, const TRANSLATION_TABLE& table,
                                      int& state)
{
    ClearErrorText();
    const TRANSLATION_ITEM* item = FindRow(table, original);
    if (item == nullptr)
        return 0;
    if (item->localizedStrings.size() > table.languages.size()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    // The order decides when several cases hold: ignored wins over not in use, and both win over
    // the translations. With two languages {"a", "b"} is translated, while {"a"} and {"a", ""} are
    // incomplete. With no languages a row in use counts as translated, since 0 equals 0 and no
    // text is empty.
    if (item->ignore == 1)
        state = kTranslationStateIgnored;
    else if (item->referenceCount == 0)
        state = kTranslationStateNotInUse;
    else if (item->localizedStrings.size() == table.languages.size() &&
             std::none_of(item->localizedStrings.begin(), item->localizedStrings.end(),
                          [](const std::string& text) { return text.empty(); }))
        state = kTranslationStateTranslated;
    else
        state = kTranslationStateIncomplete;
    return 1;
}

int TRANSLATION_TABLE::ToggleIgnore(const std::string& original, TRANSLATION_TABLE& table)
{
    ClearErrorText();
    TRANSLATION_ITEM* item = FindRow(table, original);
    if (item == nullptr)
        return 0;
    // Swaps 0 and 1 and relies on the field holding nothing else, which SetIgnore ensures by
    // folding non-zero values to 1.
    item->ignore = 1 - item->ignore;
    return 1;
}

int TRANSLATION_TABLE::SetIgnore(const std::string& original, int ignore, TRANSLATION_TABLE& table)
{
    ClearErrorText();
    TRANSLATION_ITEM* item = FindRow(table, original);
    if (item == nullptr)
        return 0;
    item->ignore = ignore != 0 ? 1 : 0;
    return 1;
}

// Searches forward without wrapping round. Finding nothing is no failure: the result is then 1
// with found 0, while result 0 means bad arguments.
int TRANSLATION_TABLE::FindNextString(const RowList& rows, const std::string& text, int startRow,
                                      int startColumn, int searchMode, int languageCount,
                                      bool matchCase, bool wholeWord, int& found, int& row,
                                      int& column)
{
    ClearErrorText();
    found = 0;
    const bool badMode = searchMode < kTranslationSearchAllTexts ||
                         (searchMode >= 0 && searchMode >= languageCount);
    // The rows are dereferenced below without a further test, so a single null refuses the whole
    // search.
    if (badMode || std::find(rows.begin(), rows.end(), nullptr) != rows.end()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    const int rowCount = static_cast<int>(rows.size());

    if (searchMode == kTranslationSearchAllTexts) {
        const int firstRow = startRow < 0 ? 0 : startRow;
        for (int r = firstRow; r < rowCount; ++r) {
            // The start cell is left out, so passing the last hit finds the next one. Start row 2,
            // column 1 goes on at row 2, column 2, then at row 3 from column 0; -1 for both begins
            // at the first cell.
            const int firstColumn = r == firstRow && startColumn >= 0 ? startColumn + 1 : 0;
            for (int c = firstColumn; c <= LastColumn(*rows[static_cast<size_t>(r)]); ++c) {
                if (TextContains(CellText(*rows[static_cast<size_t>(r)], c), text, matchCase,
                                 wholeWord)) {
                    found = 1;
                    row = r;
                    column = c;
                    return 1;
                }
            }
        }
        return 1;
    }

    // Mode 0 is column 1, as in CellText. The start column plays no part here, and the search
    // begins in the row after the start row.
    column = searchMode + 1;
    for (int r = startRow < 0 ? 0 : startRow + 1; r < rowCount; ++r) {
        const TRANSLATION_TABLE::Row& candidate = *rows[static_cast<size_t>(r)];
        if (column > LastColumn(candidate))
            continue;  // no translation into that language
        if (TextContains(CellText(candidate, column), text, matchCase, wholeWord)) {
            found = 1;
            row = r;
            return 1;
        }
    }
    return 1;
}

// The fields are copied one by one, so no observer of the source comes along; a field added to the
// table or the data needs its own line here. Copying onto itself still detaches the observers.
void CopyTranslationDataWithoutObservers(const TRANSLATION_DATA& source, TRANSLATION_DATA& copy)
{
    copy.DetachAll();
    copy.table.DetachAll();
    if (&source == &copy)
        return;
    copy.table.items = source.table.items;
    copy.table.languages = source.table.languages;
    copy.filters = source.filters;
    copy.currentLanguage = source.currentLanguage;
}

int LanguageExists(const std::string& name, const std::vector<std::string>& languages, int& exists)
{
    ClearErrorText();
    if (name.empty()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    exists = std::find(languages.begin(), languages.end(), name) != languages.end() ? 1 : 0;
    return 1;
}

// An unknown name gives 0 and index -1 but no error text. Of equal names the first one counts.
int FindLanguageIndex(const std::string& name, const std::vector<std::string>& languages,
                      int& index)
{
    ClearErrorText();
    auto found = std::find(languages.begin(), languages.end(), name);
    if (found == languages.end()) {
        index = -1;
        return 0;
    }
    index = static_cast<int>(found - languages.begin());
    return 1;
}

int GetTranslationStateColor(int state, RgbColor& colour)
{
    ClearErrorText();
    switch (state) {
    case kTranslationStateTranslated:
        colour = {205, 250, 210};
        return 1;
    case kTranslationStateNotInUse:
        colour = {250, 220, 225};
        return 1;
    case kTranslationStateIncomplete:
        colour = {245, 245, 195};
        return 1;
    case kTranslationStateIgnored:
        colour = {210, 210, 210};
        return 1;
    default:
        // An unknown state is refused but still writes a colour, so a caller that goes on has a
        // defined value.
        colour = {255, 255, 255};
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
}

int SetReferenceCount(const std::string& original, int count, TRANSLATION_TABLE& table)
{
    ClearErrorText();
    if (original.empty() || count < 0) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    auto found = table.items.find(original);
    if (found == table.items.end())
        return 1;
    // A row with count 0 is kept only for its translations. If these are {"", ""} or there are
    // none, the row is erased together with its ignore flag.
    if (count > 0 || HasNonEmptyTranslation(found->second))
        found->second.referenceCount = count;
    else
        table.items.erase(found);
    return 1;
}

// Refuses an index outside the list and empties the text. For {"a", ""} index 1 gives an empty
// text with result 1, and index 2 gives 0.
int GetStringListItem(int index, const std::vector<std::string>& list, std::string& text)
{
    ClearErrorText();
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        text.clear();
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    text = list[static_cast<size_t>(index)];
    return 1;
}

// Only a negative index is refused. For {"a"} index 3 gives an empty text with result 1, which
// suits rows shorter than the language list.
int GetStringListItemOrEmpty(int index, const std::vector<std::string>& list, std::string& text)
{
    ClearErrorText();
    if (index < 0) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    text = static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                   : std::string();
    return 1;
}

// An empty entry is refused like an index outside the list, and the text keeps its old value.
int GetNonEmptyStringAt(const std::vector<std::string>& list, int index, std::string& text)
{
    ClearErrorText();
    if (index < 0 || static_cast<size_t>(index) >= list.size() ||
        list[static_cast<size_t>(index)].empty()) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    text = list[static_cast<size_t>(index)];
    return 1;
}

// The observers stay attached and get no record. The current language belongs to the data, so
// ResetTranslationData resets it separately.
int ClearTranslationTable(TRANSLATION_TABLE& table)
{
    ClearErrorText();
    table.items.clear();
    table.languages.clear();
    return 1;
}

int SetCurrentLanguage(int index, TRANSLATION_DATA& data)
{
    ClearErrorText();
    // The value -1 selects the original texts and is accepted even without languages. Another
    // index outside the list gives 0 without an error text and changes nothing.
    if (index != -1 && !IsLanguageIndex(data.table.languages, index))
        return 0;
    data.currentLanguage = index;
    NotificationRecord record(kTranslationCurrentLanguageChanged);
    data.Notify(&record);
    return 1;
}

int GetCurrentLanguage(const TRANSLATION_DATA& data, int& index)
{
    index = data.currentLanguage;
    return 1;
}

int GetCurrentLanguageName(const TRANSLATION_DATA& data, std::string& name)
{
    // With -1 there is no language to name, so the result is 1 with an empty name.
    name = IsLanguageIndex(data.table.languages, data.currentLanguage)
               ? data.table.languages[static_cast<size_t>(data.currentLanguage)]
               : std::string();
    return 1;
}

int ResetTranslationData(TRANSLATION_DATA& data)
{
    // The language is reset first, so the index never points into an emptied list, and observers
    // told of the change still find the old table.
    if (SetCurrentLanguage(-1, data) == 0)
        return 0;
    if (ClearTranslationTable(data.table) == 0)
        return 0;
    return ClearTranslationFilters(data.filters);
}

namespace {

int AttachObserver(CSubject& subject, CObserver* observer)
{
    ClearErrorText();
    if (observer == nullptr) {
        PUBLISHING_SET_INVALID_ARGS_TEXT();
        return 0;
    }
    // An exception from Attach becomes result 0 with its text, so callers handle it like a refused
    // argument.
    try {
        subject.Attach(observer);
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        return 0;
    }
    return 1;
}

}  // namespace

// Observers attached here hear of the current language; added and removed languages are reported
// by the table, through the function below.
int AttachTranslationDataObserver(TRANSLATION_DATA& data, CObserver* observer)
{
    return AttachObserver(data, observer);
}

int AttachTranslationTableObserver(TRANSLATION_TABLE& table, CObserver* observer)
{
    return AttachObserver(table, observer);
}
