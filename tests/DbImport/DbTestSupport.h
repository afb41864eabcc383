// The data sources of the database tests: a SQLite database made with libsqlite3 behind the
// ODBC data source "KestruneTest" (an odbc.ini of the test's own, named by ODBCINI before the
// process's first ODBC call), and the real Access file fruit.mdb that scripts/install-deps
// fetches.
#pragma once

#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Support/TestFiles.h"

inline constexpr const char* kTestDataSource = "KestruneTest";

// items: l'eau, a row whose name is "$[id]" and whose note is NULL, Ærø. parts: the detail
// rows of items, by id and by name. empty: no rows.
inline constexpr const char* kTestDatabaseSql =
    "CREATE TABLE items (id INTEGER, name TEXT, note TEXT);"
    "INSERT INTO items VALUES (1, 'l''eau', 'wet'), (2, '$[id]', NULL), (3, 'Ærø', 'island');"
    "CREATE TABLE parts (item_id INTEGER, item_name TEXT, part TEXT);"
    "INSERT INTO parts VALUES (1, 'l''eau', 'drop'), (2, '$[id]', 'mark'),"
    " (3, 'Ærø', 'ferry'), (3, 'Ærø', 'harbour');"
    "CREATE TABLE empty (id INTEGER);";

class TestDataSources {
public:
    // Made once per process, before the first ODBC call.
    static const TestDataSources& Get()
    {
        static const TestDataSources sources;
        return sources;
    }

    std::string Folder() const { return m_folder.Path(); }
    std::string SqlitePath() const { return m_folder / "test.sqlite"; }

    // The rows of a table, counted through libsqlite3.
    int CountRows(const std::string& table) const
    {
        sqlite3* db = nullptr;
        int count = -1;
        if (sqlite3_open_v2(SqlitePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            const std::string sql = "SELECT count(*) FROM " + table;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                count = sqlite3_column_int(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return count;
    }

private:
    TestDataSources()
    {
        sqlite3* db = nullptr;
        char* error = nullptr;
        if (sqlite3_open(SqlitePath().c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, kTestDatabaseSql, nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << "cannot make the SQLite database: " << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        const std::string ini = m_folder / "odbc.ini";
        // NoCreat: a wrong path must not silently give an empty database.
        WriteFileBytes(ini, std::string("[") + kTestDataSource + "]\nDriver=SQLite3\nDatabase=" +
                                SqlitePath() + "\nNoCreat=1\n");
        setenv("ODBCINI", ini.c_str(), 1);
        // The driver manager unloads a driver with its last connection; held here, the drivers
        // stay loaded, so the leak check at exit can name the driver libraries whose own
        // leaks tests/DbImport/driver-leaks.supp lists.
        for (const char* driver : {"libsqlite3odbc.so", "libmdbodbc.so"})
            dlopen((std::string(KESTRUNE_ODBC_DRIVER_DIR) + "/" + driver).c_str(),
                   RTLD_NOW | RTLD_GLOBAL);
    }

    ScopedTempDir m_folder;
};

// The Access test file; a missing one fails the test with the command that fetches it.
inline std::string FruitMdbPath()
{
    const std::string path = KESTRUNE_FRUIT_MDB;
    EXPECT_TRUE(std::filesystem::exists(path))
        << path << " is missing: run scripts/install-deps, which fetches it";
    return path;
}
