// The refresh commands over a content tree, with the SQLite source.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Content/Commands/ContentCommandTestSupport.h"
#include "Content/Commands/RefreshAllContentDatabaseCmd.h"
#include "Content/Commands/RefreshContentDatabaseCmd.h"
#include "Content/Commands/RefreshSelectedContentDatabaseCmd.h"
#include "DbImport/DbTestSupport.h"
#include "Shared/Base/ErrorTextStore.h"

namespace {

// The template of database `id`: one query whose row is <i>$[id]</i>. Every element has an
// id, as in a project the content page has loaded.
std::string Template(const std::string& id, const std::string& sql,
                     const std::string& tableType = "ODBC")
{
    // The SQL goes into a double-quoted attribute unescaped, so it must not hold a double quote,
    // an ampersand or a less-than sign.
    return "<kx:result-template id=\"" + id + "-t\"><kx:query id=\"" + id +
           "-q\" source=\"KestruneTest\" sql-query=\"" + sql + "\" table-type=\"" + tableType +
           "\"><i id=\"" + id + "-i\">$[id]</i></kx:query></kx:result-template>";
}

// A database whose result stands first, as an older project may have it.
std::string Database(const std::string& id, const std::string& attributes,
                     const std::string& resultTemplate)
{
    // With the result ahead of the template, a refresh has to move it as well as fill it, which
    // Refreshed then makes visible.
    return "<kx:database id=\"" + id + "\"" + attributes + "><kx:result id=\"" + id +
           "-r\"><old id=\"" + id + "-old\"/></kx:result>" + resultTemplate + "</kx:database>";
}

// The database after a refresh: the result last, holding `rows`.
std::string Refreshed(const std::string& id, const std::string& attributes,
                      const std::string& resultTemplate, const std::string& rows)
{
    // Tests compare this with the written XML as exact text, so the namespace declaration, the
    // attribute order and the position of the result all matter. The result keeps its id, for
    // example db-r.
    return "<kx:database xmlns:kx=\"" + std::string(kProgramNamespaceUri) + "\" id=\"" + id +
           "\"" + attributes + ">" + resultTemplate + "<kx:result id=\"" + id + "-r\">" + rows +
           "</kx:result></kx:database>";
}

class RefreshCommandsTest : public ::testing::Test {
protected:
    // The returned value is dropped; the call is made for its effect, before a query names
    // KestruneTest.
    void SetUp() override { TestDataSources::Get(); }
};

TEST_F(RefreshCommandsTest, RefreshPutsTheResultLastWithItsIdAndUndoes)
{
    // The same template text goes into the input and into the expected output, since a refresh
    // must leave the template as it was.
    const std::string t = Template("db", "select id from items where id in (1, 2) order by id");
    // The paragraph after the database shows that its neighbours are left alone.
    ContentFixture f(Database("db", "", t) + "<p id=\"p\"/>");
    // The command is handed over by unique_ptr, so the test keeps no pointer to it and works
    // through the stack from here on.
    ASSERT_TRUE(f.Run(std::make_unique<CRefreshContentDatabaseCmd>("", f["db"], f.content)))
        << GetErrorText();
    // The row copies' ids are unique within the content: the template holds "db-i".
    const std::string after =
        Refreshed("db", "", t, "<i id=\"db-i1\">1</i><i id=\"db-i2\">2</i>") + "<p id=\"p\"/>";
    EXPECT_EQ(f.Xml(), after);

    f.stack.Undo();
    // Undo brings back the old row but not the old place: the result is expected after the
    // template, although the input had it in front.
    EXPECT_EQ(f.Xml(), Refreshed("db", "", t, "<old id=\"db-old\"/>") + "<p id=\"p\"/>");
    f.stack.Redo();
    EXPECT_EQ(f.Xml(), after);
}

TEST_F(RefreshCommandsTest, RequeryAllTakesTheAlwaysDatabasesAndRestoresTheSelection)
{
    // Only a carries the attribute, in capitals to show that letter case does not matter; b has
    // none and must keep its old row.
    ContentFixture f(Database("a", " refresh=\"ALWAYS\"", Template("a", "select id from items where id = 3")) +
                     Database("b", "", Template("b", "select id from items")));
    // The selected element lies in the database that is not refreshed, so its later return cannot
    // come from the refresh of a.
    f.Select("b-old");
    auto command = std::make_unique<CRefreshAllContentDatabaseCmd>(&f.info, f.content, "");
    ASSERT_TRUE(f.Run(std::move(command))) << GetErrorText();
    EXPECT_NE(f.Xml().find("<kx:result id=\"a-r\"><i id=\"a-i1\">3</i></kx:result>"), std::string::npos)
        << f.Xml();
    EXPECT_NE(f.Xml().find("<kx:result id=\"b-r\"><old id=\"b-old\"/></kx:result>"), std::string::npos);
    // Running the command empties the selection, and Undo must restore it together with the rows.
    EXPECT_EQ(f.SelectedIds(), "");
    f.stack.Undo();
    EXPECT_EQ(f.SelectedIds(), "b-old");
    EXPECT_NE(f.Xml().find("<kx:result id=\"a-r\"><old id=\"a-old\"/></kx:result>"), std::string::npos);
}

TEST_F(RefreshCommandsTest, NothingToRequery)
{
    ContentFixture f(Database("a", " refresh=\"never\"", Template("a", "select id from items")));
    // Asked directly on a temporary command, without running it, since availability is the only
    // thing checked.
    EXPECT_FALSE(CRefreshAllContentDatabaseCmd(&f.info, f.content, "").CanExecute());
    // The result is inside a database but is none itself, so there is nothing to requery.
    f.Select("a-r");
    EXPECT_FALSE(CRefreshSelectedContentDatabaseCmd(&f.info, "", f.content).CanExecute());
    // No pane of the content has ever had the focus: there is no selection to look at.
    CVeskSelectionInfo unfocused;
    EXPECT_FALSE(CRefreshSelectedContentDatabaseCmd(&unfocused, "", f.content).CanExecute());
}

TEST_F(RefreshCommandsTest, RequerySelectedTakesASelectedDatabaseWhateverItsRefresh)
{
    ContentFixture f(Database("a", "", Template("a", "select id from items where id = 1")) +
                     Database("b", "", Template("b", "select id from items where id = 1")));
    // Two ids separated by a space: b is a database, while a-old only lies within one. Therefore b
    // is refreshed and a is not, though neither has a refresh attribute.
    f.Select("b a-old");
    ASSERT_TRUE(f.Run(std::make_unique<CRefreshSelectedContentDatabaseCmd>(&f.info, "", f.content)))
        << GetErrorText();
    EXPECT_NE(f.Xml().find("<kx:result id=\"b-r\"><i id=\"b-i1\">1</i></kx:result>"), std::string::npos)
        << f.Xml();
    EXPECT_NE(f.Xml().find("<kx:result id=\"a-r\"><old id=\"a-old\"/></kx:result>"), std::string::npos);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The error is compared in full, and the content must have databases a and b because the test
// selects both.
struct FailureCase {
    const char* name;
    std::string content;
    std::string error;
};

// Derives straight from the parameterized base and so does not inherit the SetUp above; the test
// calls TestDataSources::Get itself.
class RefreshFailureTest : public ::testing::TestWithParam<FailureCase> {};

// A failed refresh leaves every database as it was and records nothing, also when a database
// before it was refreshed already.
TEST_P(RefreshFailureTest, LeavesTheContentAndRecordsNothing)
{
    TestDataSources::Get();
    ContentFixture f(GetParam().content);
    // Selected beforehand because a successful requery empties the selection; after a failure both
    // ids must still be there.
    f.Select("a b");
    const std::string before = f.Xml();
    EXPECT_FALSE(f.Run(std::make_unique<CRefreshAllContentDatabaseCmd>(&f.info, f.content, "")));
    EXPECT_EQ(GetErrorText(), GetParam().error);
    EXPECT_EQ(f.Xml(), before);
    EXPECT_FALSE(f.stack.CanUndo());
    EXPECT_EQ(f.SelectedIds(), "a b");
}

// A database that refreshes without error stands in front in both cases, so the failure comes when
// there is already something to take back.
const std::string kFirst = Database("a", " refresh=\"always\"", Template("a", "select id from items"));

// In the first case b has a table type that is rejected when its query runs. In the second b has
// three children, a template, a result and a paragraph, where the Database builder makes only the
// first two kinds.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshFailureTest,
    ::testing::Values(
        FailureCase{"SecondTableTypeBad",
                    kFirst + Database("b", " refresh=\"always\"",
                                      Template("b", "select id from items", "Access")),
                    "Query error. table-type attribute is incorrect."},
        FailureCase{"ThirdChild",
                    kFirst +
                        "<kx:database id=\"b\" refresh=\"always\"><kx:result-template id=\"b-t\"/>"
                        "<kx:result id=\"b-r\"/><p id=\"b-p\"/></kx:database>",
                    "Database element syntax error."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
