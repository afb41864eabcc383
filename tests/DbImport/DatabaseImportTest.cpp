// The import of a result template: the queries run against the real drivers, the result is
// compared as XML text.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "DbImport/DatabaseImport.h"
#include "DbImport/DbTestSupport.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Xml/Xml.h"

namespace {

// A kx:query on the SQLite source; `rows` is its row template.
std::string OdbcQuery(const std::string& sql, const std::string& rows,
                      const std::string& tableType = "ODBC")
{
    // The arguments go into the attributes as they are, without XML escaping. SQL text here
    // therefore quotes its strings with single quotes, and a double quote, an ampersand or a
    // less-than sign would need to be escaped by the caller.
    return "<kx:query source=\"KestruneTest\" sql-query=\"" + sql + "\" table-type=\"" +
           tableType + "\">" + rows + "</kx:query>";
}

std::string MdbQuery(const std::string& source, const std::string& sql, const std::string& rows)
{
    // Here the source is a file path instead of a data source name, and it is pasted unescaped as
    // well.
    return "<kx:query source=\"" + source + "\" sql-query=\"" + sql +
           "\" table-type=\"ADO\">" + rows + "</kx:query>";
}

// The text has two meanings, so a case must check the answer along with it: 1 goes with the
// result's XML, 0 with an error text.
struct ImportOutcome {
    int answer = 0;
    std::string text;  // the result's inner XML, or the error text on failure
};

ImportOutcome Import(const std::string& templateBody, const std::string& projectFolder = "")
{
    // Sets ODBCINI and makes the SQLite database. It has to come before the import, which may make
    // the first ODBC call of the process.
    TestDataSources::Get();
    // Both elements are parsed with the program's namespace declarations, so the kx prefix is
    // known without being declared in each test body.
    const CXmlNode templateCopy = XmlParseElement(
        kProgramNamespaceDeclarations, "<kx:result-template>" + templateBody + "</kx:result-template>");
    const CXmlNode result = XmlParseElement(kProgramNamespaceDeclarations, "<kx:result/>");
    ImportOutcome outcome;
    outcome.answer = ImportDatabaseQuery(templateCopy, projectFolder, result);
    // On failure the error text is taken at once and the result element is not looked at.
    if (outcome.answer == 0) {
        outcome.text = GetErrorText();
        return outcome;
    }
    // Only the children are written out, so the expected strings do not contain the kx:result
    // element itself. Text between elements is a child too and is kept.
    for (CXmlNode child = result.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
        outcome.text += child.GetXml();
    return outcome;
}

struct ImportCase {
    const char* name;
    // A std::string, because most bodies are put together at run time by OdbcQuery and MdbQuery,
    // some of them nested.
    std::string body;
    int answer;
    std::string expected;
};

class DatabaseImportTest : public ::testing::TestWithParam<ImportCase> {};

TEST_P(DatabaseImportTest, BuildsTheResult)
{
    const ImportCase& c = GetParam();
    const ImportOutcome outcome = Import(c.body);
    // The text is printed with a wrong answer, so an unexpected failure shows its reason.
    EXPECT_EQ(outcome.answer, c.answer) << outcome.text;
    EXPECT_EQ(outcome.text, c.expected);
}

// The order by matters: the expected strings list the rows as 1, 2, 3, and SQL promises no order
// without it.
const std::string kItemsById = "select id, name, note from items order by id";

// Item 2 is named "$[id]", so RowsInOrder expects that text and not 2, which shows that inserted
// values are not searched again. In NestedByQuotedValue the name l'eau has to reach the inner
// query as 'l''eau' to find the part drop. In NestedNegativeNumberAfterAMinus neg is 0 - 1 = -1,
// so the inner condition is item_id = 2 - (-1) = 3, and without ferry only harbour remains. Pasted
// as 2--1, the rest would be an SQL comment, and item_id = 2 would give mark instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseImportTest,
    ::testing::Values(
        ImportCase{"NoQueryCopiesTheTemplate",
                   "<p class=\"$[id]\">text <![CDATA[$[x]]]><!-- $[id] --><?pi $[id]?></p>", 1,
                   "<p class=\"$[id]\">text <![CDATA[$[x]]]><!-- $[id] --><?pi $[id]?></p>"},
        ImportCase{"EmptyResultLeavesTheTextAround",
                   "before" + OdbcQuery("select id from empty", "<i>$[id]</i>") + "after", 1,
                   "beforeafter"},
        // Blanks inside the brackets do not count; a value holding a placeholder stands as it is.
        ImportCase{"RowsInOrder",
                   OdbcQuery(kItemsById, "<i n=\"$[ id ]\">$[name ]</i>"), 1,
                   "<i n=\"1\">l'eau</i><i n=\"2\">$[id]</i><i n=\"3\">Ærø</i>"},
        ImportCase{"TwoPlaceholdersInOneValue",
                   OdbcQuery("select id, note from items where id = 1",
                             "<i v=\"$[id]-$[note]\"><![CDATA[$[note]]]><!--$[note]--><?pi $[note]?></i>"),
                   1, "<i v=\"1-wet\"><![CDATA[wet]]><!--$[note]--><?pi $[note]?></i>"},
        ImportCase{"UnmatchedPlaceholdersStay",
                   OdbcQuery("select id from items where id = 1", "<i>$[nope] x]y $[id $[open</i>"),
                   1, "<i>$[nope] x]y $[id $[open</i>"},
        ImportCase{"NullIsEmptyText",
                   OdbcQuery("select note from items where id = 2", "<i>[$[note]]</i>"), 1,
                   "<i>[]</i>"},
        ImportCase{"SeveralRowTemplateElementsForEveryRow",
                   OdbcQuery(kItemsById, "<a>$[id]</a><b>$[id]</b>"), 1,
                   "<a>1</a><b>1</b><a>2</a><b>2</b><a>3</a><b>3</b>"},
        // Master and detail: a quoted outer value, its quotes doubled, and a bare number.
        ImportCase{"NestedByQuotedValue",
                   OdbcQuery("select name from items where id in (1, 3) order by id",
                             "<g>" +
                                 OdbcQuery("select part from parts where item_name = '$[name]'",
                                           "<p>$[part]</p>") +
                                 "</g>"),
                   1, "<g><p>drop</p></g><g><p>ferry</p><p>harbour</p></g>"},
        ImportCase{"NestedByNumber",
                   OdbcQuery(kItemsById,
                             "<g n=\"$[id]\">" +
                                 OdbcQuery("select part from parts where item_id = $[id] order by part",
                                           "<p>$[part]</p>") +
                                 "</g>"),
                   1,
                   "<g n=\"1\"><p>drop</p></g><g n=\"2\"><p>mark</p></g>"
                   "<g n=\"3\"><p>ferry</p><p>harbour</p></g>"},
        // A negative value after a minus sign must not start a comment that hides the rest.
        ImportCase{"NestedNegativeNumberAfterAMinus",
                   OdbcQuery("select 0 - id as neg from items where id = 1",
                             "<g>" +
                                 OdbcQuery("select part from parts where item_id = 2-$[neg] and "
                                           "part != 'ferry' order by part",
                                           "<p>$[part]</p>") +
                                 "</g>"),
                   1, "<g><p>harbour</p></g>"},
        ImportCase{"NestedUnquotedTextRefused",
                   OdbcQuery(kItemsById,
                             "<g>" +
                                 OdbcQuery("select part from parts where item_name = $[name]",
                                           "<p>$[part]</p>") +
                                 "</g>"),
                   0, "Query error. sql-query attribute is incorrect."},
        ImportCase{"TableTypeInAnyCase",
                   OdbcQuery("select id from items where id = 3", "<i>$[id]</i>", "oDbC"), 1,
                   "<i>3</i>"},
        ImportCase{"ThirdTableTypeRefused",
                   OdbcQuery("select id from items", "<i/>", "SQL"), 0,
                   "Query error. table-type attribute is incorrect."},
        ImportCase{"FirstMissingAttributeNamed",
                   "<kx:query table-type=\"ODBC\"><i/></kx:query>", 0,
                   "Query error. source attribute is missing."},
        ImportCase{"SourceWithKeysRefused",
                   "<kx:query source=\"KestruneTest;Driver=SQLite3\" sql-query=\"select id from "
                   "items\" table-type=\"ODBC\"><i/></kx:query>",
                   0, "Unable to connect to database: KestruneTest;Driver=SQLite3"},
        ImportCase{"WritingStatementRefused",
                   OdbcQuery("delete from items", "<i/>"), 0,
                   "Error while running sql query: delete from items"},
        ImportCase{"MdbRowsInFileOrder",
                   MdbQuery(KESTRUNE_FRUIT_MDB, "select Fruit from Dried", "<f>$[FRUIT]</f>"), 1,
                   "<f>Apple</f><f>Apricot</f><f>Banana</f><f>Blueberry</f><f>Cherry</f>"
                   "<f>Cranberry</f><f>Date</f><f>Fig</f><f>Grapes</f><f>Peach</f>"
                   "<f>Strawberry</f><f>Tomato</f>"},
        ImportCase{"MdbLowerCaseColumnAndBracketedTable",
                   MdbQuery(KESTRUNE_FRUIT_MDB, "select fruit from [Veggie Salad]",
                            "<f>$[Fruit]</f>"),
                   1, "<f>Avocado</f><f>Carrots</f><f>Pepper, Red Bell</f><f>Tomato</f>"},
        ImportCase{"MdbMissingFile",
                   MdbQuery("/nonexistent/fruit.mdb", "select Fruit from Dried", "<f/>"), 0,
                   "Unable to connect to database: /nonexistent/fruit.mdb"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DatabaseImportRows, WritingStatementLeavesTheRows)
{
    EXPECT_EQ(Import(OdbcQuery("delete from items", "<i/>")).answer, 0);
    // The count goes through libsqlite3 and not through the import, so it shows what is really in
    // the file: the three rows inserted at the start.
    EXPECT_EQ(TestDataSources::Get().CountRows("items"), 3);
}

// A null field of the .mdb file keeps its text in template form; the rows go on.
TEST(DatabaseImportRows, MdbNullKeepsThePlaceholder)
{
    // Called for its check alone: a missing file is reported with the command that fetches it,
    // before the import fails with a less helpful text.
    FruitMdbPath();
    const ImportOutcome outcome = Import(
        MdbQuery(KESTRUNE_FRUIT_MDB, "select Fruit, [Vit B6] from Fruit", "<f b6=\"$[Vit B6]\">$[Fruit]</f>"));
    ASSERT_EQ(outcome.answer, 1) << outcome.text;
    EXPECT_NE(outcome.text.find("<f b6=\"$[Vit B6]\">Kumquat</f>"), std::string::npos) << outcome.text;
    EXPECT_NE(outcome.text.find("<f b6=\"$[Vit B6]\">Lychee</f>"), std::string::npos);
    // Each row writes one f element with an attribute, so "<f " with its blank matches opening
    // tags and not "</f>". The search goes on from at + 1, since starting at the same place would
    // find the same tag for ever.
    size_t rows = 0;
    for (size_t at = outcome.text.find("<f "); at != std::string::npos; at = outcome.text.find("<f ", at + 1))
        ++rows;
    // The rows after Kumquat and Lychee must be there too; a null that ended the import would give
    // a smaller number.
    EXPECT_EQ(rows, 37u);
}

// A relative database file is taken from the project folder of a saved project and from the
// current folder of an untitled one; a data source name stays a name.
TEST(DatabaseImportSources, RelativeSources)
{
    // The file is copied to data/fruit.mdb below a temporary folder, which then plays the project
    // folder and, further down, the current folder.
    const std::string mdb = FruitMdbPath();
    ScopedTempDir project;
    std::filesystem::create_directories(project / "data");
    std::filesystem::copy_file(mdb, project / "data/fruit.mdb");
    const std::string dried = MdbQuery("data/fruit.mdb", "select Fruit from Dried where Fruit = 'Fig'", "<f>$[Fruit]</f>");
    // The C++ literal holds one backslash, so the source reads data\fruit.mdb. It has to find the
    // same file as the slash form; another fruit is selected so that the two results differ.
    const std::string backslashed = MdbQuery("data\\fruit.mdb", "select Fruit from Dried where Fruit = 'Date'", "<f>$[Fruit]</f>");

    EXPECT_EQ(Import(dried, project.Path()).text, "<f>Fig</f>");
    EXPECT_EQ(Import(backslashed, project.Path()).text, "<f>Date</f>");
    // The failing import is used to see the resolved path, since the error text names the file
    // after the project folder has been put in front of it.
    const ImportOutcome elsewhere = Import(MdbQuery("data/none.mdb", "select Fruit from Dried", "<f/>"), project.Path());
    EXPECT_EQ(elsewhere.text, "Unable to connect to database: " + project.Path() + "/data/none.mdb");
    // An older project's drive-letter path counts as relative here.
    const ImportOutcome drive = Import(MdbQuery("C:\\Sites\\fruit.mdb", "select Fruit from Dried", "<f/>"), project.Path());
    // C:\Sites\fruit.mdb gets the project folder in front and its backslashes turned into slashes,
    // which gives the project path followed by /C:/Sites/fruit.mdb.
    EXPECT_EQ(drive.text, "Unable to connect to database: " + project.Path() + "/C:/Sites/fruit.mdb");

    // The current folder belongs to the whole process, so it is remembered here and put back right
    // after the import, before other tests can depend on it.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(project.Path());
    // An empty project folder stands for an untitled project. The same query as above must now
    // find the file through the current folder.
    const ImportOutcome untitled = Import(dried, "");
    std::filesystem::current_path(before);
    EXPECT_EQ(untitled.text, "<f>Fig</f>");

    // With a project folder given, "KestruneTest" must still reach the driver manager as a name.
    // Turned into a path below the project, it would not match the entry in odbc.ini.
    EXPECT_EQ(Import(OdbcQuery("select id from items where id = 1", "<i>$[id]</i>"), project.Path()).text,
              "<i>1</i>");
}

} // namespace
