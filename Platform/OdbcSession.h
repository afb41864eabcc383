// One read-only ODBC connection and one statement on it, over the unixODBC driver manager:
// the handles (environment, connection, statement), freed together when the session ends,
// and the drivers' diagnostics as text. Nothing of the ODBC headers leaks out of here.
//
// Threads: a session is used by one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

class COdbcSession {
public:
    COdbcSession();
    ~COdbcSession();
    COdbcSession(const COdbcSession&) = delete;
    COdbcSession& operator=(const COdbcSession&) = delete;

    // Connects with the connection string, never asking the user for what is missing; the
    // connection is set read-only first. False with the text of the first diagnostic record
    // in `diagnostic` (empty when the driver gave none).
    bool Connect(const std::string& connectionString, std::string& diagnostic);
    // Runs the statement once on a forward-only cursor and reads its column names. Needs a
    // connection; a second call closes the first cursor. False with the diagnostic text.
    bool Execute(const std::string& statement, std::string& diagnostic);
    // The names of the result's columns, as the driver describes them, in column order.
    const std::vector<std::string>& GetColumnNames() const { return m_columnNames; }
    // 1 on the next row, 0 past the last one, -1 on failure (with the diagnostic text).
    int Fetch(std::string& diagnostic);
    // The value of a column (0-based) of the current row as UTF-8 text, however long. 1 with
    // the value, 0 for a null, -1 on failure. Columns are read in ascending order, each once
    // per row, as every driver allows.
    int GetText(int column, std::string& value, std::string& diagnostic);

private:
    struct Handles;
    std::unique_ptr<Handles> m_handles;
    std::vector<std::string> m_columnNames;
};
