// The translation table and data: language and row operations with their notifications,
// row states, the search, copies with and without observers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Publishing/Translation/TranslationTable.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Publishing/Build/SiteTestSupport.h"

namespace {

// Writes one line per notification: "table:0", "table:1(<index>)" or "data:0(<current>)".
class RecordingObserver : public CObserver {
public:
    // Grows in arrival order and is emptied only by a test, so comparing the whole vector checks
    // the order as well as the content.
    std::vector<std::string> events;

    // One observer can be attached to both the data and its table, because the type of the sender
    // decides the prefix. A sender of neither type leaves no line.
    void Update(NotificationRecord* record) override
    {
        if (auto* data = dynamic_cast<TRANSLATION_DATA*>(record->sender)) {
            // The current language is read while the notification runs, so "data:0(0)" also shows
            // that the new value was stored before the observers were told.
            events.push_back("data:" + std::to_string(record->code) + "(" +
                             std::to_string(data->currentLanguage) + ")");
        } else if (dynamic_cast<TRANSLATION_TABLE*>(record->sender) != nullptr) {
            std::string event = "table:" + std::to_string(record->code);
            // Only the record of a removed language carries an index; another table record gives
            // the bare "table:<code>".
            if (auto* removed = dynamic_cast<TranslationLanguageRemovedRecord*>(record))
                event += "(" + std::to_string(removed->languageIndex) + ")";
            events.push_back(event);
        }
    }
};

// Flattens languages, rows and current language into one string, so a single comparison also
// catches changes that an operation should not have made. A row reads as original, reference
// count, an "i" if ignored, then its translations.
std::string Dump(const TRANSLATION_DATA& data)
{
    return DumpTranslationTable(data.table) + " | current " + std::to_string(data.currentLanguage);
}

// Writes the members directly instead of calling the operations. The three rows cover a full, a
// partly filled and an untranslated row, and the current language 1 leaves one language on each
// side for the removal cases.
void Fill(TRANSLATION_DATA& data)
{
    data.table.languages = {"de", "fr", "it"};
    // The initialiser gives the translations in language order, then the reference count, then the
    // ignore flag. The translations may be fewer than the languages, as in the next two rows.
    data.table.items["Hello"] = {{"Hallo", "Bonjour", "Ciao"}, 2, 0};
    data.table.items["Bye"] = {{"Tschuess"}, 1, 0};
    data.table.items["Unused"] = {{}, 1, 0};
    data.currentLanguage = 1;
}

// The size is compared first because the subtraction is unsigned: with a text shorter than the
// tail it would wrap round to a huge position.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Each case runs one operation on freshly filled data and checks four things: the result, the
// error text, the complete dump and the notifications.
TEST(TranslationTableTest, OperationsChangeTheTableAndNotifyAsDocumented)
{
    using Op = std::function<int(TRANSLATION_DATA&)>;
    struct Case {
        const char* name;
        Op op;
        int result;
        // Separate from the result, because a call can return 0 without an error text: setting the
        // current language to 3 with three languages does so.
        bool refused;  // error text " : Invalid arguments passed"
        // Short rows show how the columns move. Removing language 0 turns Bye from [Tschuess] into
        // [], while removing language 1 leaves it alone. Writing language 2 of the same row fills
        // the gap with an empty cell: [Tschuess,,Ciao].
        const char* dump;
        // Listed in sending order, the table before the data. Removing language 0 moves the
        // current language from 1 to 0 and sends both; removing language 2 leaves it at 1, so only
        // the table reports. Removing language 1 resets it to -1.
        std::vector<std::string> events;
    };
    // The dump of the filled data, expected wherever an operation must change nothing. It has to
    // outlive the cases, which keep pointers from its c_str(). Capitals sort before small letters,
    // so an added "hello" comes after "Unused".
    const std::string start =
        "de,fr,it | Bye 1 [Tschuess] | Hello 2 [Hallo,Bonjour,Ciao] | Unused 1 [] | current 1";
    // A count of 0 deletes a row only if it has no translations: "Unused" disappears, while "Bye"
    // stays with count 0 so that its text is not lost. Adding a known string raises its count,
    // here from 2 to 3, and adding the empty string succeeds without making a row.
    const Case cases[] = {
        {"add language", [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::AddLanguage("es", d.table); },
         1, false, "de,fr,it,es | Bye 1 [Tschuess] | Hello 2 [Hallo,Bonjour,Ciao] | Unused 1 [] | current 1",
         {"table:0"}},
        {"add empty language", [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::AddLanguage("", d.table); },
         0, true, start.c_str(), {}},
        {"remove language before the current one",
         [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::RemoveLanguage(0, d.table, d); }, 1, false,
         "fr,it | Bye 1 [] | Hello 2 [Bonjour,Ciao] | Unused 1 [] | current 0", {"table:1(0)", "data:0(0)"}},
        {"remove the current language",
         [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::RemoveLanguage(1, d.table, d); }, 1, false,
         "de,it | Bye 1 [Tschuess] | Hello 2 [Hallo,Ciao] | Unused 1 [] | current -1",
         {"table:1(1)", "data:0(-1)"}},
        {"remove language after the current one",
         [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::RemoveLanguage(2, d.table, d); }, 1, false,
         "de,fr | Bye 1 [Tschuess] | Hello 2 [Hallo,Bonjour] | Unused 1 [] | current 1", {"table:1(2)"}},
        {"remove language past the end",
         [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::RemoveLanguage(3, d.table, d); }, 0, true,
         start.c_str(), {}},
        {"rename language",
         [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::RenameLanguage(0, "German", d.table); }, 1, false,
         "German,fr,it | Bye 1 [Tschuess] | Hello 2 [Hallo,Bonjour,Ciao] | Unused 1 [] | current 1", {}},
        {"rename to the empty name",
         [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::RenameLanguage(0, "", d.table); }, 0, true,
         start.c_str(), {}},
        {"add a new string", [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::AddString("hello", d.table); },
         1, false,
         "de,fr,it | Bye 1 [Tschuess] | Hello 2 [Hallo,Bonjour,Ciao] | Unused 1 [] | hello 1 [] | current 1",
         {}},
        {"add a known string", [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::AddString("Hello", d.table); },
         1, false, "de,fr,it | Bye 1 [Tschuess] | Hello 3 [Hallo,Bonjour,Ciao] | Unused 1 [] | current 1", {}},
        {"add the empty string", [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::AddString("", d.table); },
         1, false, start.c_str(), {}},
        {"translate into the third language of a short row",
         [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::SetTranslation(2, "Bye", "Ciao", d.table); }, 1,
         false, "de,fr,it | Bye 1 [Tschuess,,Ciao] | Hello 2 [Hallo,Bonjour,Ciao] | Unused 1 [] | current 1",
         {}},
        {"translate a missing row",
         [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::SetTranslation(0, "Nope", "x", d.table); }, 0, true,
         start.c_str(), {}},
        {"translate into a missing language",
         [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::SetTranslation(3, "Bye", "x", d.table); }, 0, true,
         start.c_str(), {}},
        {"count 0 removes an untranslated row",
         [](TRANSLATION_DATA& d) { return SetReferenceCount("Unused", 0, d.table); }, 1, false,
         "de,fr,it | Bye 1 [Tschuess] | Hello 2 [Hallo,Bonjour,Ciao] | current 1", {}},
        {"count 0 keeps a translated row", [](TRANSLATION_DATA& d) { return SetReferenceCount("Bye", 0, d.table); },
         1, false, "de,fr,it | Bye 0 [Tschuess] | Hello 2 [Hallo,Bonjour,Ciao] | Unused 1 [] | current 1", {}},
        {"negative count", [](TRANSLATION_DATA& d) { return SetReferenceCount("Bye", -1, d.table); }, 0, true,
         start.c_str(), {}},
        {"count of a missing row", [](TRANSLATION_DATA& d) { return SetReferenceCount("Nope", 4, d.table); }, 1,
         false, start.c_str(), {}},
        {"toggle ignore", [](TRANSLATION_DATA& d) { return TRANSLATION_TABLE::ToggleIgnore("Bye", d.table); }, 1,
         false, "de,fr,it | Bye 1 i [Tschuess] | Hello 2 [Hallo,Bonjour,Ciao] | Unused 1 [] | current 1", {}},
        {"set current language", [](TRANSLATION_DATA& d) { return SetCurrentLanguage(2, d); }, 1, false,
         "de,fr,it | Bye 1 [Tschuess] | Hello 2 [Hallo,Bonjour,Ciao] | Unused 1 [] | current 2", {"data:0(2)"}},
        {"set the same current language", [](TRANSLATION_DATA& d) { return SetCurrentLanguage(1, d); }, 1, false,
         start.c_str(), {"data:0(1)"}},
        {"set the original language", [](TRANSLATION_DATA& d) { return SetCurrentLanguage(-1, d); }, 1, false,
         "de,fr,it | Bye 1 [Tschuess] | Hello 2 [Hallo,Bonjour,Ciao] | Unused 1 [] | current -1",
         {"data:0(-1)"}},
        {"set a current language past the end", [](TRANSLATION_DATA& d) { return SetCurrentLanguage(3, d); }, 0,
         false, start.c_str(), {}},
        {"reset", [](TRANSLATION_DATA& d) { return ResetTranslationData(d); }, 1, false, " | current -1",
         {"data:0(-1)"}},
        {"clear the table", [](TRANSLATION_DATA& d) { return ClearTranslationTable(d.table); }, 1, false,
         " | current 1", {}},
    };
    for (const Case& c : cases) {
        // Puts the case name into each failure message, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        TRANSLATION_DATA data;
        Fill(data);
        RecordingObserver observer;
        // Both subjects get the same observer, so their notifications land in one list and their
        // relative order can be compared.
        ASSERT_EQ(AttachTranslationDataObserver(data, &observer), 1);
        ASSERT_EQ(AttachTranslationTableObserver(data.table, &observer), 1);
        // A leftover text is planted so that a successful operation has to clear it; without this,
        // one that never touched the error text would pass too.
        SetErrorText("stale");
        EXPECT_EQ(c.op(data), c.result);
        if (c.refused)
            EXPECT_TRUE(EndsWith(GetErrorText(), " : Invalid arguments passed")) << GetErrorText();
        else
            EXPECT_FALSE(HasErrorText()) << GetErrorText();
        EXPECT_EQ(Dump(data), c.dump);
        EXPECT_EQ(observer.events, c.events);
    }
}

// The outputs start with values that differ from the expected ones, so a query that returns
// without writing its output is noticed.
TEST(TranslationTableTest, QueriesReadRowsAndRefuseUnknownOnes)
{
    TRANSLATION_DATA data;
    Fill(data);
    std::string text = "x";
    // "Bye" has one cell but the table has three languages, so language 2 is valid and merely
    // untranslated: the call succeeds and replaces "x" with an empty text.
    EXPECT_EQ(TRANSLATION_TABLE::GetTranslation(2, "Bye", data.table, text), 1);
    EXPECT_EQ(text, "");
    int count = -1;
    EXPECT_EQ(TRANSLATION_TABLE::GetLocalizedCount("Bye", data.table, count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(TRANSLATION_TABLE::GetReferenceCount("Hello", data.table, count), 1);
    EXPECT_EQ(count, 2);
    // Rows are found by exact case, so "hello" does not match "Hello". Reading the count of a
    // missing row is an error, whereas SetReferenceCount accepts a missing row and does nothing.
    EXPECT_EQ(TRANSLATION_TABLE::GetReferenceCount("hello", data.table, count), 0);
    EXPECT_TRUE(HasErrorText());

    int flag = -1;
    // The result says whether the question could be answered and the flag holds the answer: "FR"
    // gives 1 with flag 0, while an empty name gives 0.
    EXPECT_EQ(LanguageExists("fr", data.table.languages, flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(LanguageExists("FR", data.table.languages, flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(LanguageExists("", data.table.languages, flag), 0);
    int index = 7;
    EXPECT_EQ(FindLanguageIndex("it", data.table.languages, index), 1);
    EXPECT_EQ(index, 2);
    // Unlike LanguageExists, this returns 0 for a language that is absent, and it overwrites the
    // old index 2 with -1.
    EXPECT_EQ(FindLanguageIndex("es", data.table.languages, index), 0);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(HasErrorText());  // absent, not failed

    std::string name = "x";
    EXPECT_EQ(GetCurrentLanguageName(data, name), 1);
    EXPECT_EQ(name, "fr");
    data.currentLanguage = -1;
    EXPECT_EQ(GetCurrentLanguageName(data, name), 1);
    EXPECT_EQ(name, "");
    // An index beyond the languages is treated like -1: success with an empty name, so the result
    // alone does not reveal a bad index.
    data.currentLanguage = 9;
    EXPECT_EQ(GetCurrentLanguageName(data, name), 1);
    EXPECT_EQ(name, "");

    // The three getters differ at the edges of this two-item list. The plain one refuses index 2,
    // the first past the end. The "OrEmpty" one accepts 5 as empty but refuses -1. The "NonEmpty"
    // one refuses index 1, which exists but holds an empty string.
    const std::vector<std::string> list = {"a", ""};
    EXPECT_EQ(GetStringListItem(2, list, text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(GetStringListItemOrEmpty(5, list, text), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(GetStringListItemOrEmpty(-1, list, text), 0);
    EXPECT_EQ(GetNonEmptyStringAt(list, 1, text), 0);
    EXPECT_EQ(GetNonEmptyStringAt(list, 0, text), 1);
    EXPECT_EQ(text, "a");
}

TEST(TranslationTableTest, OriginalsDifferingInCaseAreTwoRows)
{
    TRANSLATION_TABLE table;
    ASSERT_EQ(TRANSLATION_TABLE::AddString("Home", table), 1);
    ASSERT_EQ(TRANSLATION_TABLE::AddString("home", table), 1);
    ASSERT_EQ(TRANSLATION_TABLE::AddString("home", table), 1);
    // Three additions make two rows, because the second "home" only raises the count of the
    // existing row from 1 to 2.
    ASSERT_EQ(table.items.size(), 2u);
    EXPECT_EQ(table.items.at("Home").referenceCount, 1);
    EXPECT_EQ(table.items.at("home").referenceCount, 2);
}

// Checks the state derived from a row and the colour derived from that state in one pass.
TEST(TranslationTableTest, StatesAndTheirColours)
{
    struct Case {
        const char* name;
        std::vector<std::string> languages;
        TRANSLATION_ITEM item;
        int result;
        int state;
        RgbColor colour;
    };
    // The cases fix the precedence. An ignored row is state 3 even with count 0 and no
    // translations; a count of 0 gives state 1 even when every language is translated; only then
    // does a missing or empty cell decide between 2 and 0. Without languages nothing can be
    // missing, so the state is 0.
    const Case cases[] = {
        {"every language translated", {"de", "fr"}, {{"a", "b"}, 1, 0}, 1, 0, {205, 250, 210}},
        {"no languages at all", {}, {{}, 1, 0}, 1, 0, {205, 250, 210}},
        {"no longer in the site", {"de"}, {{"a"}, 0, 0}, 1, 1, {250, 220, 225}},
        {"one language missing", {"de", "fr"}, {{"a"}, 1, 0}, 1, 2, {245, 245, 195}},
        {"an empty translation", {"de", "fr"}, {{"a", ""}, 1, 0}, 1, 2, {245, 245, 195}},
        {"ignored wins", {"de"}, {{}, 0, 1}, 1, 3, {210, 210, 210}},
        {"more translations than languages", {"de"}, {{"a", "b"}, 1, 0}, 0, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRANSLATION_TABLE table;
        table.languages = c.languages;
        table.items["text"] = c.item;
        int state = -1;
        EXPECT_EQ(TRANSLATION_TABLE::GetStringState("text", table, state), c.result);
        // A row with more translations than languages is refused, so there is no state or colour
        // to compare.
        if (c.result == 0)
            continue;
        EXPECT_EQ(state, c.state);
        RgbColor colour;
        EXPECT_EQ(GetTranslationStateColor(state, colour), 1);
        EXPECT_EQ(colour, c.colour);
    }
    // 4 is the first value above the highest state. The colour starts as something other than
    // white to show that a refused state still sets the output to white.
    RgbColor colour{1, 2, 3};
    EXPECT_EQ(GetTranslationStateColor(4, colour), 0);
    EXPECT_EQ(colour, (RgbColor{255, 255, 255}));
}

// Column 0 of a row is its original and column n + 1 is its translation into language n, so a hit
// in "fr", language 1, is reported as column 2.
TEST(TranslationTableTest, FindNextStringWalksCellsAfterTheStart)
{
    TRANSLATION_TABLE table;
    table.languages = {"de", "fr"};
    table.items["a Cat"] = {{"eine Katze", "un chat"}, 1, 0};
    // Has no "fr" cell, which lets the cases check that a search in that language passes over the
    // row.
    table.items["b dog"] = {{"ein Hund"}, 1, 0};
    table.items["c catalogue"] = {{"", "catalogue"}, 1, 0};
    table.items["d bird"] = {{"Vogel", "oiseau"}, 1, 0};
    // The search takes pointers to the map's rows, so row numbers are positions in this list, and
    // the table must outlive it with its rows in place.
    TRANSLATION_TABLE::RowList rows;
    for (const TRANSLATION_TABLE::Row& row : table.items)
        rows.push_back(&row);

    struct Case {
        const char* name;
        std::string text;
        // The mode is -2 for all texts, -1 for originals only, or a language index. A start row of
        // -1 means before the first row. With -1 or a language the start column has no effect, as
        // the case with column 5 shows.
        int startRow, startColumn, mode;
        bool matchCase, wholeWord;
        int result, found, row, column;
    };
    // The start cell itself is not searched. "cat" from row 0, column 0 passes "eine Katze", "un
    // chat" and the dog row, then hits "c catalogue" at row 2, column 0. With match case, "Cat"
    // from the same cell finds nothing, since the only capitalised one is the start cell.
    const Case cases[] = {
        {"all texts from the beginning", "cat", -1, -1, -2, false, false, 1, 1, 0, 0},
        {"all texts after a cell", "cat", 0, 0, -2, false, false, 1, 1, 2, 0},
        {"all texts: rest of the start row first", "oiseau", 3, 1, -2, false, false, 1, 1, 3, 2},
        {"all texts: column after the start column", "catalogue", 2, 1, -2, false, false, 1, 1, 2, 2},
        {"all texts: next rows from their original", "d bird", 2, 2, -2, false, false, 1, 1, 3, 0},
        {"match case", "Cat", 0, 0, -2, true, false, 1, 0, -5, -5},
        {"whole word", "cat", -1, -1, -2, false, true, 1, 1, 0, 0},
        {"whole word skips catalogue", "cat", 0, 0, -2, false, true, 1, 0, -5, -5},
        {"originals after the start row", "cat", 0, 5, -1, false, false, 1, 1, 2, 0},
        {"one language, rows without it skipped", "e", -1, 0, 1, false, false, 1, 1, 2, 2},
        {"one language, no match", "hund", 1, 0, 1, false, false, 1, 0, -5, 2},
        {"start row past the end", "a", 9, 0, -2, false, false, 1, 0, -5, -5},
        {"mode below -2", "a", 0, 0, -3, false, false, 0, 0, -5, -5},
        {"language past the count", "a", 0, 0, 2, false, false, 0, 0, -5, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1 because even a refused search must set it to 0, whereas -5 marks a row or
        // column left unwritten. A search in one language writes its column even without a hit:
        // "hund" ends with row -5 and column 2.
        int found = -1;
        int row = -5;
        int column = -5;
        // The argument 2 after the mode is the number of languages, which makes 0 and 1 the valid
        // language modes and 2 the first refused one.
        EXPECT_EQ(TRANSLATION_TABLE::FindNextString(rows, c.text, c.startRow, c.startColumn, c.mode, 2,
                                                    c.matchCase, c.wholeWord, found, row, column),
                  c.result);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
}

// Plain assignment carries the observers along, while CopyTranslationDataWithoutObservers leaves
// the target with none; both copy the content.
TEST(TranslationTableTest, CopiesKeepOrDropTheObservers)
{
    TRANSLATION_DATA source;
    source.table.languages = {"de", "fr", "it"};
    source.table.items["Hello"] = {{"Hallo"}, 1, 0};
    source.filters.translateResourceTargets = 1;
    source.currentLanguage = 2;
    RecordingObserver observer;
    ASSERT_EQ(AttachTranslationDataObserver(source, &observer), 1);
    ASSERT_EQ(AttachTranslationTableObserver(source.table, &observer), 1);

    TRANSLATION_DATA working;
    // The observers of the data and of its table both come along, as the events further down show.
    working = source;
    std::string text = "x";
    // The copied row still has a single cell, and the languages beyond it read as empty instead of
    // failing.
    for (int language = 1; language < 3; ++language) {
        EXPECT_EQ(TRANSLATION_TABLE::GetTranslation(language, "Hello", working.table, text), 1);
        EXPECT_EQ(text, "");
    }
    EXPECT_EQ(TRANSLATION_TABLE::GetTranslation(0, "Hello", working.table, text), 1);
    EXPECT_EQ(text, "Hallo");
    EXPECT_EQ(working.filters.translateResourceTargets, 1);
    EXPECT_EQ(working.currentLanguage, 2);
    // The working copy's observers hear what the copy sends.
    ASSERT_EQ(TRANSLATION_TABLE::AddLanguage("es", working.table), 1);
    // Index 3 is valid only because "es" was just added to this copy, giving it four languages.
    ASSERT_EQ(SetCurrentLanguage(3, working), 1);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"table:0", "data:0(3)"}));
    // The languages are copied, not shared: the addition to the working copy leaves the source at
    // three.
    EXPECT_EQ(source.table.languages.size(), 3u);

    // Drops the working copy's events, so that anything recorded from here on could only come from
    // the build copy.
    observer.events.clear();
    TRANSLATION_DATA build;
    CopyTranslationDataWithoutObservers(working, build);
    EXPECT_TRUE(build.GetObservers().empty());
    EXPECT_TRUE(build.table.GetObservers().empty());
    EXPECT_EQ(build.table.items, working.table.items);
    EXPECT_EQ(build.table.languages, working.table.languages);
    EXPECT_EQ(build.currentLanguage, 3);
    // Language 3 is the current one, so with observers this removal would report from the table
    // and from the data. An empty list therefore proves that both are silent.
    ASSERT_EQ(TRANSLATION_TABLE::RemoveLanguage(3, build.table, build), 1);
    EXPECT_TRUE(observer.events.empty());
    // A build's copy that had observers loses them when it is replaced.
    CopyTranslationDataWithoutObservers(source, working);
    EXPECT_TRUE(working.GetObservers().empty());
    // The source is only read: its own observer stays attached while the target's are dropped.
    EXPECT_EQ(source.GetObservers().size(), 1u);
}
