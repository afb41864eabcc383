// The translation data in the project file: what is written, what reads back, and how
// damaged or hand-edited files load.
#include <gtest/gtest.h>

#include <string>

#include "Publishing/Translation/TranslationSerialization.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlTestSupport.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Support/TestFiles.h"

namespace {

// Pins down the stored form of the translation table and what comes back from it. The tests save a
// table, its filters and the current language index into a parsed document and compare the
// resulting element as text, or load from such a document and compare a one-line dump. The
// document is the only link between saving and loading, so a read-back test has to save first.
// Damaged input runs through a list of cases that check the return value, the error text and the
// part of the data that was still read, since a failed load can leave a partly filled table.
std::string Website(const std::string& parts)
{
    return WebsiteText("", parts);
}

// The table's element with the namespace declarations taken out, for exact comparisons.
std::string StoredTable(const CXmlNode& document)
{
    // A missing element is reported here and then gives an empty string, so the caller's
    // comparison fails as well without GetXml being called on a null node.
    const CXmlNode element = XmlFindDescendant(document, "kx:translation-table");
    EXPECT_FALSE(element.IsNull());
    return element.IsNull() ? std::string() : WithoutNamespaceDeclarations(element.GetXml());
}

// "de,fr | Hello 2 [Hallo,] | current 1 | content-include *:KXTEXT"
std::string Dump(const TRANSLATION_TABLE& table, const TRANSLATION_FILTERS& filters, int current)
{
    // The four filter lists follow in a fixed order, whatever their order in the file. The two
    // resource flags are left out, so a test that cares about them has to check them itself.
    std::string text = DumpTranslationTable(table);
    text += " | current " + std::to_string(current);
    const auto pairs = [&text](const char* type, const TranslationFilterPairs& list) {
        for (const TRANSLATION_FILTER_PAIR& pair : list)
            text += std::string(" | ") + type + " " + pair.elementName + ":" + pair.attributeName;
    };
    pairs("content-include", filters.contentInclude);
    pairs("content-exclude", filters.contentExclude);
    pairs("layout-include", filters.layoutInclude);
    pairs("layout-exclude", filters.layoutExclude);
    return text;
}

}  // namespace

TEST(TranslationSerializationTest, AnEmptyTableIsWrittenAsItsThreeEmptyParts)
{
    CXmlNode document = ParseDocument(Website(""));
    TRANSLATION_TABLE table;
    TRANSLATION_FILTERS filters;
    // The index -1 stands for no current language and is stored as it is.
    ASSERT_EQ(SaveTranslationTable(table, filters, -1, document), 1) << GetErrorText();
    EXPECT_EQ(StoredTable(document),
              "<kx:translation-table translation-language-index=\"-1\">"
              "<kx:languages languages-count=\"0\"/>"
              "<kx:translation-items translation-items-count=\"0\"/>"
              "<kx:translation-filter/></kx:translation-table>");

    // Differs from the stored -1, so the check below proves that the load wrote the value.
    int current = 5;
    EXPECT_EQ(LoadTranslationTable(document, filters, table, current), 1) << GetErrorText();
    EXPECT_EQ(current, -1);
    // Nothing stands before the first bar because the table has neither languages nor rows.
    EXPECT_EQ(Dump(table, filters, current), " | current -1");
}

TEST(TranslationSerializationTest, RowsLanguagesAndFiltersReadBack)
{
    CXmlNode document = ParseDocument(Website(""));
    TRANSLATION_TABLE table;
    table.languages = {"de", "fr"};
    // The empty first text must keep its place: if it were dropped, "Bonjour" would move from
    // index 1 to index 0 and turn into German.
    table.items["Hello"] = {{"", "Bonjour"}, 2, 0};
    table.items["Bye"] = {{"Tschuess", ""}, 1, 1};
    // One text for two languages, and no references. The row is still written and read back
    // because it has a translation; an unused row without one disappears on loading.
    table.items["Gone"] = {{"Weg"}, 0, 0};
    TRANSLATION_FILTERS filters;
    ASSERT_EQ(SetDefaultTranslationFilters(filters), 1);
    filters.contentExclude.push_back({"kx:note", "*"});
    // Set so that the check after loading can show that the flag does not travel through the
    // document.
    filters.translateResourceSources = 1;
    ASSERT_EQ(SaveTranslationTable(table, filters, 1, document), 1) << GetErrorText();
    // The rows are written in key order, Bye, Gone, Hello, not in the order they were added.
    // localized-strings-count is the length of the row's own list, so Gone has 1 although there
    // are two languages. Empty texts are written as elements without content and keep their index.
    // Of the filters, the content pairs come before the layout pairs.
    EXPECT_EQ(StoredTable(document),
              "<kx:translation-table translation-language-index=\"1\">"
              "<kx:languages languages-count=\"2\">"
              "<kx:language language-name=\"de\" language-index=\"0\"/>"
              "<kx:language language-name=\"fr\" language-index=\"1\"/></kx:languages>"
              "<kx:translation-items translation-items-count=\"3\">"
              "<kx:translation-item reference-count=\"1\" bIgnore=\"ignore\" localized-strings-count=\"2\">"
              "<kx:original-string>Bye</kx:original-string>"
              "<kx:localized-string localized-string-index=\"0\">Tschuess</kx:localized-string>"
              "<kx:localized-string localized-string-index=\"1\"/></kx:translation-item>"
              "<kx:translation-item reference-count=\"0\" bIgnore=\"notignore\" localized-strings-count=\"1\">"
              "<kx:original-string>Gone</kx:original-string>"
              "<kx:localized-string localized-string-index=\"0\">Weg</kx:localized-string></kx:translation-item>"
              "<kx:translation-item reference-count=\"2\" bIgnore=\"notignore\" localized-strings-count=\"2\">"
              "<kx:original-string>Hello</kx:original-string>"
              "<kx:localized-string localized-string-index=\"0\"/>"
              "<kx:localized-string localized-string-index=\"1\">Bonjour</kx:localized-string>"
              "</kx:translation-item></kx:translation-items>"
              "<kx:translation-filter>"
              "<kx:filter-pair filter-type=\"content-include\" element-name=\"*\" attrib-name=\"KXTEXT\"/>"
              "<kx:filter-pair filter-type=\"content-exclude\" element-name=\"kx:note\" attrib-name=\"*\"/>"
              "<kx:filter-pair filter-type=\"layout-include\" element-name=\"*\" attrib-name=\"KXTEXT\"/>"
              "<kx:filter-pair filter-type=\"layout-include\" element-name=\"*\" attrib-name=\"KXCDATA\"/>"
              "</kx:translation-filter></kx:translation-table>");

    // Saving again replaces the stored table.
    ASSERT_EQ(SaveTranslationTable(table, filters, 1, document), 1);
    // Fresh objects, so whatever the dump shows must have come from the document.
    TRANSLATION_TABLE read;
    TRANSLATION_FILTERS readFilters;
    // Set before loading to show that the load leaves the flags as the caller had them, while it
    // replaces the filter lists.
    readFilters.translateResourceTargets = 1;
    int current = 0;
    ASSERT_EQ(LoadTranslationTable(document, readFilters, read, current), 1) << GetErrorText();
    // The trailing empty translation of Bye is not stored as text, so the row comes back shorter.
    EXPECT_EQ(Dump(read, readFilters, current),
              "de,fr | Bye 1 i [Tschuess] | Gone 0 [Weg] | Hello 2 [,Bonjour] | current 1"
              " | content-include *:KXTEXT | content-exclude kx:note:* | layout-include *:KXTEXT"
              " | layout-include *:KXCDATA");
    EXPECT_EQ(readFilters.translateResourceSources, 0);  // flags are not stored
    EXPECT_EQ(readFilters.translateResourceTargets, 1);
}

TEST(TranslationSerializationTest, DamagedAndHandEditedTablesLoadAsFarAsTheyCan)
{
    // The valid language list. Cases that need a wrong one spell it out: a comment in place of
    // "fr" still makes up the count of 2 and loads as "de" alone, while a third element exceeds
    // the count and ends the load after "de,fr".
    const std::string languages =
        "<kx:languages languages-count=\"2\"><kx:language language-name=\"de\" language-index=\"0\"/>"
        "<kx:language language-name=\"fr\" language-index=\"1\"/></kx:languages>";
    // A valid row for both languages. In the case with the same original twice, a second Hello is
    // laid over this one: count 5 and the ignore mark replace 2 and none, "Salut" replaces
    // "Bonjour", and the empty text at index 0 leaves "Hallo" in place.
    const std::string hello =
        "<kx:translation-item reference-count=\"2\" bIgnore=\"notignore\" localized-strings-count=\"2\">"
        "<kx:original-string>Hello</kx:original-string>"
        "<kx:localized-string localized-string-index=\"0\">Hallo</kx:localized-string>"
        "<kx:localized-string localized-string-index=\"1\">Bonjour</kx:localized-string></kx:translation-item>";
    // The count is passed apart from the body so that the two can disagree. With a count of 2 over
    // one row, the load returns 0, yet the dump still has that row and the filter.
    const auto items = [](int count, const std::string& body) {
        return "<kx:translation-items translation-items-count=\"" + std::to_string(count) + "\">" + body +
               "</kx:translation-items>";
    };
    // The filter comes last in the element, so its presence in a dump tells whether the load got
    // past the rows.
    const std::string filter =
        "<kx:translation-filter><kx:filter-pair filter-type=\"content-include\" element-name=\"*\" "
        "attrib-name=\"KXTEXT\"/></kx:translation-filter>";
    // The index is a string so that a case can pass something other than a number. An empty one
    // reads as 0, and "1st" reads as 1 because the characters after the digits are ignored.
    const auto table = [](const std::string& inner, const std::string& index = "1") {
        return "<kx:translation-table translation-language-index=\"" + index + "\">" + inner +
               "</kx:translation-table>";
    };
    // None means that there must be no error text at all. It is not the same as success: a
    // document without a table returns 0 and sets no text.
    enum Error { None, Args, Internal };
    struct Case {
        const char* name;
        std::string parts;
        int result;
        Error error;
        // Compared for failed loads too, so it records how much was read before or despite the
        // error.
        std::string dump;
    };
    // Expected after errors inside a row, since the load goes on to the filter. Errors in the
    // language list or in the order of the parts end the load earlier, and those dumps stop at the
    // index.
    const std::string filterDump = " | content-include *:KXTEXT";
    // The index is read before the parts, which is why "current 1" appears even where the
    // languages fail. Rows depend on the languages, so rows placed first are refused. Index 2 with
    // two languages is one past the end: the row Hi stays, its text is lost and the load returns
    // 0. An original text in a CDATA section loses its row. "Ignore" does not equal "ignore", so
    // that row loads as not ignored.
    const Case cases[] = {
        {"valid", table(languages + items(1, hello) + filter), 1, None,
         "de,fr | Hello 2 [Hallo,Bonjour] | current 1" + filterDump},
        {"no translation table", "", 0, None, " | current -1"},
        {"index without the attribute", table(languages + items(1, hello) + filter, ""), 1, None,
         "de,fr | Hello 2 [Hallo,Bonjour] | current 0" + filterDump},
        {"index with trailing characters", table(languages + items(1, hello) + filter, "1st"), 1, None,
         "de,fr | Hello 2 [Hallo,Bonjour] | current 1" + filterDump},
        {"unused untranslated row disappears",
         table(languages +
               items(1, "<kx:translation-item reference-count=\"0\" bIgnore=\"notignore\" "
                        "localized-strings-count=\"0\"><kx:original-string>Old</kx:original-string>"
                        "</kx:translation-item>") +
               filter),
         1, None, "de,fr | current 1" + filterDump},
        {"a comment counts as a language child",
         table("<kx:languages languages-count=\"2\"><kx:language language-name=\"de\" language-index=\"0\"/>"
               "<!-- fr to come --></kx:languages>" +
               items(0, "") + filter),
         1, None, "de | current 1" + filterDump},
        {"more language children than counted",
         table("<kx:languages languages-count=\"2\"><kx:language language-name=\"de\" language-index=\"0\"/>"
               "<kx:language language-name=\"fr\" language-index=\"1\"/><kx:extra/></kx:languages>" +
               items(0, "") + filter),
         0, Args, "de,fr | current 1"},
        {"a language without name",
         table("<kx:languages languages-count=\"1\"><kx:language language-name=\"\" language-index=\"0\"/>"
               "</kx:languages>" +
               items(0, "") + filter),
         0, Args, " | current 1"},
        {"rows before languages", table(items(1, hello) + languages + filter), 0, Args, " | current 1"},
        {"row count differs: rows unread, filter still read", table(languages + items(2, hello) + filter), 0, Args,
         "de,fr | Hello 2 [Hallo,Bonjour] | current 1" + filterDump},
        {"translation past the languages",
         table(languages +
               items(1, "<kx:translation-item reference-count=\"1\" bIgnore=\"notignore\" "
                        "localized-strings-count=\"1\"><kx:original-string>Hi</kx:original-string>"
                        "<kx:localized-string localized-string-index=\"2\">x</kx:localized-string>"
                        "</kx:translation-item>") +
               filter),
         0, Args, "de,fr | Hi 1 [] | current 1" + filterDump},
        {"original text in a CDATA section",
         table(languages +
               items(1, "<kx:translation-item reference-count=\"1\" bIgnore=\"notignore\" "
                        "localized-strings-count=\"0\"><kx:original-string><![CDATA[Hi]]></kx:original-string>"
                        "</kx:translation-item>") +
               filter),
         0, Internal, "de,fr | current 1" + filterDump},
        {"ignore mark in another case",
         table(languages +
               items(1, "<kx:translation-item reference-count=\"1\" bIgnore=\"Ignore\" "
                        "localized-strings-count=\"0\"><kx:original-string>Hi</kx:original-string>"
                        "</kx:translation-item>") +
               filter),
         1, None, "de,fr | Hi 1 [] | current 1" + filterDump},
        {"the same original twice",
         table(languages +
               items(2, hello +
                            "<kx:translation-item reference-count=\"5\" bIgnore=\"ignore\" "
                            "localized-strings-count=\"2\"><kx:original-string>Hello</kx:original-string>"
                            "<kx:localized-string localized-string-index=\"0\"/>"
                            "<kx:localized-string localized-string-index=\"1\">Salut</kx:localized-string>"
                            "</kx:translation-item>") +
               filter),
         1, None, "de,fr | Hello 5 i [Hallo,Salut] | current 1" + filterDump},
        {"unknown filter type",
         table(languages + items(0, "") +
               "<kx:translation-filter><kx:filter-pair filter-type=\"content\" element-name=\"*\" "
               "attrib-name=\"KXTEXT\"/></kx:translation-filter>"),
         0, Args, "de,fr | current 1"},
        {"foreign element in the filter",
         table(languages + items(0, "") + "<kx:translation-filter><kx:other/></kx:translation-filter>"), 0,
         Args, "de,fr | current 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlNode document = ParseDocument(Website(c.parts));
        TRANSLATION_TABLE read;
        // The stale row and the stale filter pair below must be gone from each dump. This shows
        // that the load clears what the caller passed in, even when the document has no table.
        read.items["stale"] = {};
        TRANSLATION_FILTERS filters;
        filters.layoutExclude.push_back({"stale", "stale"});
        // No case expects 99, so the load has to set the index each time; without a table it
        // becomes -1.
        int current = 99;
        // EXPECT lets the checks of error text and dump still run when the return value is wrong.
        EXPECT_EQ(LoadTranslationTable(document, filters, read, current), c.result);
        switch (c.error) {
        case None:
            // Cases without an error also follow failing ones, so the text of an earlier failure
            // must have been cleared by this point.
            EXPECT_FALSE(HasErrorText()) << GetErrorText();
            break;
        case Args:
            // Searches for a part of the text, because what stands in front of the colon is not
            // compared.
            EXPECT_NE(GetErrorText().find(" : Invalid arguments passed"), std::string::npos) << GetErrorText();
            break;
        case Internal:
            EXPECT_NE(GetErrorText().find(" : An internal error has occurred."), std::string::npos)
                << GetErrorText();
            break;
        }
        EXPECT_EQ(Dump(read, filters, current), c.dump);
        // This also holds for the case with empty parts: after its load the document has a table
        // element although none was passed in.
        EXPECT_FALSE(XmlFindDescendant(document, "kx:translation-table").IsNull());
    }
}

TEST(TranslationSerializationTest, AnIndentedProjectFileLoads)
{
    ScopedTempDir folder;
    const std::string path = folder / "indented.ksp";
    // Line breaks and indentation stand between the elements, one line ends in CR LF, and one
    // start tag runs over two lines. The counts of 1 must still match, so white space between
    // elements must not count as a child, unlike the comment in the damaged tables.
    WriteFileBytes(path, std::string("<?xml version=\"1.0\"?>\n<kx:website ") + kProgramNamespaceDeclarations +
                             ">\r\n"
                             "  <kx:content id=\"content\"/>\n"
                             "  <kx:layout/>\n"
                             "  <kx:translation-table translation-language-index=\"0\">\n"
                             "    <kx:languages languages-count=\"1\">\n"
                             "      <kx:language language-name=\"de\" language-index=\"0\"/>\n"
                             "    </kx:languages>\n"
                             "    <kx:translation-items translation-items-count=\"1\">\n"
                             "      <kx:translation-item reference-count=\"3\" bIgnore=\"notignore\"\n"
                             "                           localized-strings-count=\"1\">\n"
                             "        <kx:original-string>Hello world</kx:original-string>\n"
                             "        <kx:localized-string localized-string-index=\"0\">Hallo Welt</kx:localized-string>\n"
                             "      </kx:translation-item>\n"
                             "    </kx:translation-items>\n"
                             "    <kx:translation-filter>\n"
                             "      <kx:filter-pair filter-type=\"layout-include\" element-name=\"*\" attrib-name=\"KXCDATA\"/>\n"
                             "    </kx:translation-filter>\n"
                             "  </kx:translation-table>\n"
                             "</kx:website>\n");
    // Goes through the project loader and a real file, so the way the loader treats white space is
    // part of the test.
    const CXmlNode document = LoadProject(path);
    TRANSLATION_TABLE table;
    TRANSLATION_FILTERS filters;
    int current = -5;
    ASSERT_EQ(LoadTranslationTable(document, filters, table, current), 1) << GetErrorText();
    // The space inside "Hello world" and "Hallo Welt" is kept; just the layout between the
    // elements is passed over.
    EXPECT_EQ(Dump(table, filters, current), "de | Hello world 3 [Hallo Welt] | current 0 | layout-include *:KXCDATA");
}

TEST(TranslationSerializationTest, RefusedSavesReportFailureAndLeaveWhatWasWritten)
{
    CXmlNode document = ParseDocument(Website(""));
    TRANSLATION_TABLE table;
    table.languages = {"de"};
    // An original text is the key of its row and must not be empty, so this row makes the save
    // fail.
    table.items[""] = {{"leer"}, 1, 0};
    TRANSLATION_FILTERS filters;
    EXPECT_EQ(SaveTranslationTable(table, filters, 0, document), 0);
    EXPECT_NE(GetErrorText().find(" : Invalid arguments passed"), std::string::npos);
    // The parts are written in order and the save stops at the refused row. The languages are
    // complete, the item list already has its count of 1 but no item, and the filter element is
    // missing. A caller that gets 0 must therefore expect a partly written table in the document.
    EXPECT_EQ(StoredTable(document),
              "<kx:translation-table translation-language-index=\"0\">"
              "<kx:languages languages-count=\"1\"><kx:language language-name=\"de\" language-index=\"0\"/>"
              "</kx:languages><kx:translation-items translation-items-count=\"1\"/></kx:translation-table>");

    // Without the bad row the save gets past the items, so the next failure comes from the filter
    // pair with its empty element name.
    table.items.clear();
    filters.layoutExclude.push_back({"", "KXTEXT"});
    EXPECT_EQ(SaveTranslationTable(table, filters, 0, document), 0);
    // A null node is refused as well. The error text checked next belongs to this call, the last
    // of the three.
    EXPECT_EQ(SaveTranslationTable(table, filters, 0, CXmlNode()), 0);
    EXPECT_NE(GetErrorText().find(" : Invalid arguments passed"), std::string::npos);
}
