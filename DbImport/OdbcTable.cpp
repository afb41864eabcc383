/*
 * Connects to a named data source, runs one reading statement and keeps the current row in memory
 * as text. Query sets the flag that the moves and IsEof check, and it makes the first fetch
 * itself. HasField and GetValue look only at the map filled by the last move, so they make no
 * driver call.
 */
#include "DbImport/OdbcTable.h"

#include "Platform/OdbcSession.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/VeskException.h"

#define SET_INVALID_ARGS() SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str())

COdbcTable::COdbcTable() = default;

COdbcTable::~COdbcTable() = default;

int COdbcTable::Open(const std::string& source)
{
    m_database = std::make_unique<COdbcSession>();
    m_hasRecordset = false;
    std::string diagnostic;
    // The source is checked before it is joined into the connection string. A refused one leaves
    // the diagnostic empty, which selects the general message.
    if (!IsAcceptableDbSource(source) || !m_database->Connect("DSN=" + source + ";", diagnostic)) {
        if (diagnostic.empty())
            SetErrorText("Unable to connect to database: %s", source.c_str());
        else
            SetErrorText("%s", diagnostic.c_str());
        return 0;
    }
    return 1;
}

int COdbcTable::Query(const std::string& statement)
{
    // Cleared first, so that after a failed statement the moves and IsEof refuse to work.
    m_hasRecordset = false;
    m_eof = false;
    m_fields.clear();
    std::string diagnostic;
    if (m_database == nullptr || !IsReadingStatement(statement) ||
        !m_database->Execute(statement, diagnostic)) {
        if (diagnostic.empty())
            SetErrorText("Error while running sql query: %s", statement.c_str());
        else
            SetErrorText("%s", diagnostic.c_str());
        return 0;
    }
    // Must be set before the first fetch, because Move checks it.
    m_hasRecordset = true;
    return MoveFirst();
}

int COdbcTable::MoveFirst()
{
    // The cursor is forward-only: the first row is the first fetch after the statement ran.
    return Move();
}

int COdbcTable::MoveNext()
{
    return Move();
}

int COdbcTable::Move()
{
    if (!m_hasRecordset) {
        SET_INVALID_ARGS();
        return 0;
    }
    if (m_eof) {
        SetErrorText("MoveNext command failed.");
        return 0;
    }
    std::string diagnostic;
    const int fetched = m_database->Fetch(diagnostic);
    if (fetched < 0) {
        if (diagnostic.empty())
            SetErrorText("MoveNext command failed.");
        else
            SetErrorText("%s", diagnostic.c_str());
        return 0;
    }
    // Reaching the end is a success: the move answers 1 and leaves an empty map. Only a further
    // move from there fails.
    m_eof = fetched == 0;
    return LoadCurrentRow();
}

int COdbcTable::LoadCurrentRow()
{
    if (!m_hasRecordset) {
        SET_INVALID_ARGS();
        return 0;
    }
    m_fields.clear();
    if (m_eof)
        return 1;
    const auto& names = m_database->GetColumnNames();
    for (size_t column = 0; column < names.size(); ++column) {
        std::string value;
        std::string diagnostic;
        if (m_database->GetText(static_cast<int>(column), value, diagnostic) < 0) {
            if (diagnostic.empty())
                SetErrorText("MoveNext command failed.");
            else
                SetErrorText("%s", diagnostic.c_str());
            return 0;
        }
        // A later column of the same name wins.
        m_fields[names[column]] = value;
    }
    return 1;
}

int COdbcTable::HasField(const std::string& name)
{
    if (m_fields.count(name) != 0)
        return 1;
    ClearErrorText();
    return 0;
}

int COdbcTable::GetValue(const std::string& name, std::string& value)
{
    // Ask HasField first: indexing adds an empty entry for a name the map lacks, and HasField
    // would then find it.
    value = m_fields[name];
    return 1;
}

int COdbcTable::IsEof()
{
    if (!m_hasRecordset) {
        SET_INVALID_ARGS();
        return 0;
    }
    ClearErrorText();
    return m_eof ? 1 : 0;
}
