// The two tables against the real drivers: SQLite through "KestruneTest", fruit.mdb through
// the MDB Tools driver.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DbImport/AdoTable.h"
#include "DbImport/OdbcTable.h"
#include "DbImport/DbTestSupport.h"
#include "Shared/Base/ErrorTextStore.h"

namespace {

// Picks the table class and, through SourceOf, the database that goes with it.
enum class Kind { Odbc, Ado };

std::unique_ptr<CDbTable> MakeTable(Kind kind)
{
    if (kind == Kind::Ado)
        return std::make_unique<CAdoTable>();
    return std::make_unique<COdbcTable>();
}

std::string SourceOf(Kind kind)
{
    // Needed for both kinds, because ODBCINI has to be set before the first ODBC call, whichever
    // table makes it.
    TestDataSources::Get();
    return kind == Kind::Ado ? FruitMdbPath() : std::string(kTestDataSource);
}

// The column is looked up in the result of the statement; hasColumn is the exact answer, 1 or 0.
struct TableCase {
    const char* name;
    Kind kind;
    const char* statement;
    const char* column;
    int hasColumn;
};

class DbTableTest : public ::testing::TestWithParam<TableCase> {};

// The statement runs, the column test answers as the table compares names, and a missing
// column answers 0 with an empty error text.
TEST_P(DbTableTest, OpensQueriesAndTestsColumns)
{
    const TableCase& c = GetParam();
    auto table = MakeTable(c.kind);
    // The steps build on one another, so a failed open or query ends the test here and prints the
    // stored error text.
    ASSERT_EQ(table->Open(SourceOf(c.kind)), 1) << GetErrorText();
    ASSERT_EQ(table->Query(c.statement), 1) << GetErrorText();
    ASSERT_EQ(table->IsEof(), 0);
    EXPECT_EQ(table->HasField(c.column), c.hasColumn);
    // An old text is planted first, so the empty text below proves that HasField clears it and
    // does not merely leave it alone.
    SetErrorText("left over");
    EXPECT_EQ(table->HasField("no such column"), 0);
    EXPECT_EQ(GetErrorText(), "");
}

// The two kinds differ in how they compare names. ODBC finds "name" but not "Name", even when the
// statement asks for NAME; ADO finds FRUIT for Fruit, and "vit b6" without the brackets that the
// statement needs around a name with a blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbTableTest,
    ::testing::Values(
        TableCase{"OdbcExactName", Kind::Odbc, "select id, name from items", "name", 1},
        // Column names come back as the table declares them, and are compared exactly.
        TableCase{"OdbcOtherCase", Kind::Odbc, "select ID, NAME from items", "Name", 0},
        TableCase{"AdoOtherCase", Kind::Ado, "select Fruit from Dried", "FRUIT", 1},
        TableCase{"AdoBracketedName", Kind::Ado, "select [Vit B6] from Fruit", "vit b6", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DbTableEmptyResult, AnswersOneAndIsAtItsEndAtOnce)
{
    // No row is not a failure: the query still answers 1, and only IsEof tells the difference.
    const std::pair<Kind, const char*> cases[] = {
        {Kind::Odbc, "select id from empty"},
        {Kind::Ado, "select Fruit from Dried where Fruit = 'Nothing'"},
    };
    for (const auto& [kind, statement] : cases) {
        auto table = MakeTable(kind);
        ASSERT_EQ(table->Open(SourceOf(kind)), 1) << GetErrorText();
        EXPECT_EQ(table->Query(statement), 1) << statement;
        EXPECT_NE(table->IsEof(), 0) << statement;
        EXPECT_EQ(GetErrorText(), "");
    }
}

TEST(DbTableValues, ReadRowsInOrderAsText)
{
    auto table = MakeTable(Kind::Odbc);
    ASSERT_EQ(table->Open(SourceOf(Kind::Odbc)), 1);
    ASSERT_EQ(table->Query("select name, note, id from items order by id"), 1);
    std::string rows;
    // IsEof is asked before the first read, so the loop would also hold for a result without rows.
    while (!table->IsEof()) {
        std::string name, note, id;
        EXPECT_EQ(table->GetValue("name", name), 1);
        EXPECT_EQ(table->GetValue("note", note), 1);
        EXPECT_EQ(table->GetValue("id", id), 1);
        rows += id + ":" + name + ":" + note + ";";
        // Leaving the last row still answers 1 and brings the table to its end. Only the further
        // call after the loop answers 0 with an error text.
        ASSERT_EQ(table->MoveNext(), 1);
    }
    // A null reads as empty text; UTF-8 comes back unchanged.
    EXPECT_EQ(rows, "1:l'eau:wet;2:$[id]:;3:Ærø:island;");
    EXPECT_EQ(table->MoveNext(), 0);
    EXPECT_EQ(GetErrorText(), "MoveNext command failed.");
}

TEST(DbTableValues, AdoNullCannotBeReadAndTheRowsGoOn)
{
    auto table = MakeTable(Kind::Ado);
    ASSERT_EQ(table->Open(SourceOf(Kind::Ado)), 1);
    ASSERT_EQ(table->Query("select Fruit, [Vit B6] from Fruit"), 1);
    int rows = 0;
    // If no row is named Kumquat, this text stays and the comparison at the end fails.
    std::string kumquat = "not found";
    for (; !table->IsEof(); ++rows) {
        std::string fruit, b6;
        ASSERT_EQ(table->GetValue("Fruit", fruit), 1);
        if (fruit == "Kumquat") {
            EXPECT_EQ(table->GetValue("Vit B6", b6), 0);
            // Copied at once, because the error text is shared and later calls on the table may
            // replace it.
            kumquat = GetErrorText();
            EXPECT_EQ(b6, "");
        }
        ASSERT_EQ(table->MoveNext(), 1);
    }
    // The unreadable field must not end the loop early, so the count covers the rows after it as
    // well.
    EXPECT_EQ(rows, 37);
    EXPECT_EQ(kumquat, "Unable to get a value of 'Vit B6' field.");
}

struct FailureCase {
    const char* name;
    Kind kind;
    std::string source;  // "" for the kind's own
    // Also decides which step is tested: with null the open has to answer 0, otherwise the open
    // must succeed and the query has to answer 0.
    const char* statement;  // null: the open fails
    std::string error;
};

class DbTableFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DbTableFailureTest, FailsWithTheReason)
{
    const FailureCase& c = GetParam();
    auto table = MakeTable(c.kind);
    TestDataSources::Get();
    // An empty source is replaced by the working one of the kind, so that a query case gets as far
    // as its query.
    const std::string source = c.source.empty() ? SourceOf(c.kind) : c.source;
    const int opened = table->Open(source);
    if (c.statement == nullptr) {
        EXPECT_EQ(opened, 0);
    } else {
        ASSERT_EQ(opened, 1) << GetErrorText();
        EXPECT_EQ(table->Query(c.statement), 0);
    }
    EXPECT_EQ(GetErrorText(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DbTableFailureTest,
    ::testing::Values(
        FailureCase{"UnknownDataSource", Kind::Odbc, "NoSuchSource", nullptr,
                    "[unixODBC][Driver Manager]Data source name not found and no default driver "
                    "specified"},
        // Connection-string keys of its own are refused before any connection is tried.
        FailureCase{"SourceWithKeys", Kind::Odbc, "KestruneTest;LoadExt=x", nullptr,
                    "Unable to connect to database: KestruneTest;LoadExt=x"},
        FailureCase{"MissingFile", Kind::Ado, "/nonexistent/fruit.mdb", nullptr,
                    "Unable to connect to database: /nonexistent/fruit.mdb"},
        FailureCase{"OdbcWrites", Kind::Odbc, "", "delete from items",
                    "Error while running sql query: delete from items"},
        FailureCase{"AdoUnknownTable", Kind::Ado, "", "select x from Nothing",
                    "Error while running sql query: select x from Nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DbTableWrites, AreRefusedAndTheRowsStay)
{
    // Leading blanks and capital letters do not get a writing statement through, and "selected" is
    // refused although it begins with the letters of select.
    for (const char* statement : {"delete from items", "  DELETE from items", "selected"}) {
        COdbcTable table;
        ASSERT_EQ(table.Open(SourceOf(Kind::Odbc)), 1);
        EXPECT_EQ(table.Query(statement), 0) << statement;
    }
    // Counted past the driver, in the database file itself: a refusal that came after the deletion
    // would show here.
    EXPECT_EQ(TestDataSources::Get().CountRows("items"), 3);
}

TEST(DbTableOrder, OperationsBeforeTheQueryFail)
{
    // Before a query IsEof answers 0, the same value as for a table standing on a row. Only the
    // error text tells the two apart, so a caller has to query successfully before looping on
    // IsEof.
    COdbcTable odbc;
    EXPECT_EQ(odbc.IsEof(), 0);
    EXPECT_NE(GetErrorText().find("Invalid arguments passed"), std::string::npos);
    EXPECT_EQ(odbc.MoveNext(), 0);
    EXPECT_NE(GetErrorText().find("OdbcTable"), std::string::npos);
    // The ADO table gives the same 0 but has its own wording, which is compared in full.
    CAdoTable ado;
    EXPECT_EQ(ado.IsEof(), 0);
    EXPECT_EQ(GetErrorText(), "IsEof function error.");
}

} // namespace
