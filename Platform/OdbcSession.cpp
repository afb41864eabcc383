/*
 * Wraps the ODBC handle chain of environment, connection and statement behind a session whose
 * calls build on each other: Connect, then Execute, then Fetch for each row and GetText for its
 * columns. All of them work on the one Handles object, and Execute replaces the statement and the
 * column names together. m_columnNames also sets the range of columns that GetText accepts, so it
 * is cleared whenever a new statement starts or describing the result fails. Each call empties
 * `diagnostic` first, so a refusal made here, without asking the driver, leaves it empty.
 */
#include "Platform/OdbcSession.h"

#include <sql.h>
#include <sqlext.h>

namespace {

// SQL_NO_DATA counts as a failure here, so Fetch and GetText test for it before they call this.
bool Succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// The message of the handle's first diagnostic record; empty when there is none.
std::string FirstDiagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    if (handle == SQL_NULL_HANDLE)
        return std::string();
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    std::vector<SQLCHAR> message(1024);
    SQLRETURN rc = SQLGetDiagRec(type, handle, 1, state, &nativeError, message.data(),
                                 static_cast<SQLSMALLINT>(message.size()), &length);
    // A message that did not fit reports its full length, and the same record can be read again.
    // With 1500 bytes, the first call fills the 1024-byte buffer and sets length to 1500; the
    // second gets 1501 bytes, one of them for the terminator.
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
        message.resize(static_cast<size_t>(length) + 1);
        rc = SQLGetDiagRec(type, handle, 1, state, &nativeError, message.data(),
                           static_cast<SQLSMALLINT>(message.size()), &length);
    }
    if (!Succeeded(rc))
        return std::string();
    return std::string(reinterpret_cast<const char*>(message.data()));
}

} // namespace

// Members start as null handles, so the destructor can clean up after a Connect that stopped at
// any step.
struct COdbcSession::Handles {
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    bool connected = false;

    ~Handles()
    {
        // ODBC wants children released before their parents: the statement, then the connection,
        // which must be disconnected before it is freed, then the environment.
        if (statement != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
        if (connection != SQL_NULL_HDBC) {
            if (connected)
                SQLDisconnect(connection);
            SQLFreeHandle(SQL_HANDLE_DBC, connection);
        }
        if (environment != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, environment);
    }
};

// m_handles is set here and never reset, which is why the other methods dereference it without a
// check.
COdbcSession::COdbcSession() : m_handles(std::make_unique<Handles>()) {}

// Defined here because unique_ptr can only delete Handles where the struct is complete; the header
// merely declares it.
COdbcSession::~COdbcSession() = default;

bool COdbcSession::Connect(const std::string& connectionString, std::string& diagnostic)
{
    diagnostic.clear();
    Handles& h = *m_handles;
    // The connection handle outlives a failed SQLDriverConnect, so a later call on the same
    // session stops here, whether or not the first one connected.
    if (h.connection != SQL_NULL_HDBC)
        return false;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.environment)))
        return false;
    // The ODBC version must be set before a connection handle can be allocated from the
    // environment.
    if (!Succeeded(SQLSetEnvAttr(h.environment, SQL_ATTR_ODBC_VERSION,
                                 reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        diagnostic = FirstDiagnostic(SQL_HANDLE_ENV, h.environment);
        return false;
    }
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, h.environment, &h.connection))) {
        // A failed allocation leaves no usable new handle, so the diagnostic is read from the
        // parent; Execute does likewise with the connection.
        diagnostic = FirstDiagnostic(SQL_HANDLE_ENV, h.environment);
        return false;
    }
    // Drivers that know the attribute refuse writes; the callers refuse them on their own too,
    // since some drivers ignore it.
    SQLSetConnectAttr(h.connection, SQL_ATTR_ACCESS_MODE,
                      reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    SQLSMALLINT outLength = 0;
    // The completed connection string is not wanted, hence the null output buffer of length 0. The
    // const_cast only satisfies the C signature, as this argument is input.
    SQLRETURN rc = SQLDriverConnect(
        h.connection, nullptr,
        reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str())),
        static_cast<SQLSMALLINT>(connectionString.size()), nullptr, 0, &outLength,
        SQL_DRIVER_NOPROMPT);
    if (!Succeeded(rc)) {
        diagnostic = FirstDiagnostic(SQL_HANDLE_DBC, h.connection);
        return false;
    }
    // Set only now, so that the destructor disconnects nothing but an established connection.
    h.connected = true;
    return true;
}

bool COdbcSession::Execute(const std::string& statement, std::string& diagnostic)
{
    diagnostic.clear();
    m_columnNames.clear();
    Handles& h = *m_handles;
    if (!h.connected)
        return false;
    // Freeing the old statement closes its cursor and drops its unread rows; resetting the handle
    // keeps the destructor from freeing it twice if the allocation below fails.
    if (h.statement != SQL_NULL_HSTMT) {
        SQLFreeHandle(SQL_HANDLE_STMT, h.statement);
        h.statement = SQL_NULL_HSTMT;
    }
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, h.connection, &h.statement))) {
        diagnostic = FirstDiagnostic(SQL_HANDLE_DBC, h.connection);
        return false;
    }
    SQLSetStmtAttr(h.statement, SQL_ATTR_CURSOR_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    SQLRETURN rc = SQLExecDirect(h.statement,
                                 reinterpret_cast<SQLCHAR*>(const_cast<char*>(statement.c_str())),
                                 static_cast<SQLINTEGER>(statement.size()));
    // A statement that changes nothing answers SQL_NO_DATA; it has no result to read.
    if (!Succeeded(rc)) {
        diagnostic = FirstDiagnostic(SQL_HANDLE_STMT, h.statement);
        return false;
    }
    SQLSMALLINT count = 0;
    if (!Succeeded(SQLNumResultCols(h.statement, &count))) {
        diagnostic = FirstDiagnostic(SQL_HANDLE_STMT, h.statement);
        return false;
    }
    // ODBC numbers columns from 1, while m_columnNames and GetText count from 0.
    for (SQLSMALLINT column = 1; column <= count; ++column) {
        std::vector<SQLCHAR> name(256);
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT dataType = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        rc = SQLDescribeCol(h.statement, column, name.data(), static_cast<SQLSMALLINT>(name.size()),
                            &nameLength, &dataType, &size, &digits, &nullable);
        // nameLength excludes the terminator, so a name of 255 bytes fits the 256-byte buffer and
        // one of 256 does not; that one is read again into 257 bytes.
        if (Succeeded(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
            name.resize(static_cast<size_t>(nameLength) + 1);
            rc = SQLDescribeCol(h.statement, column, name.data(),
                                static_cast<SQLSMALLINT>(name.size()), &nameLength, &dataType,
                                &size, &digits, &nullable);
        }
        if (!Succeeded(rc)) {
            diagnostic = FirstDiagnostic(SQL_HANDLE_STMT, h.statement);
            // Names gathered so far are dropped, so a failed Execute never leaves a partial column
            // list.
            m_columnNames.clear();
            return false;
        }
        m_columnNames.emplace_back(reinterpret_cast<const char*>(name.data()));
    }
    return true;
}

int COdbcSession::Fetch(std::string& diagnostic)
{
    diagnostic.clear();
    Handles& h = *m_handles;
    if (h.statement == SQL_NULL_HSTMT)
        return -1;
    SQLRETURN rc = SQLFetch(h.statement);
    // The end of the rows is tested first, or it would be reported as a failure with a diagnostic.
    if (rc == SQL_NO_DATA)
        return 0;
    if (!Succeeded(rc)) {
        diagnostic = FirstDiagnostic(SQL_HANDLE_STMT, h.statement);
        return -1;
    }
    return 1;
}

int COdbcSession::GetText(int column, std::string& value, std::string& diagnostic)
{
    diagnostic.clear();
    value.clear();
    Handles& h = *m_handles;
    if (h.statement == SQL_NULL_HSTMT || column < 0 ||
        column >= static_cast<int>(m_columnNames.size()))
        return -1;
    // Long values arrive in parts. For 10000 bytes the indicator gives what is left before each
    // call, 10000, 5905 and 1810, so the loop appends 4095, 4095 and 1810 bytes.
    char buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(h.statement, static_cast<SQLUSMALLINT>(column + 1), SQL_C_CHAR,
                                  buffer, sizeof(buffer), &indicator);
        if (rc == SQL_NO_DATA)
            return 1;  // a long value read to its end in an earlier pass
        if (!Succeeded(rc)) {
            diagnostic = FirstDiagnostic(SQL_HANDLE_STMT, h.statement);
            return -1;
        }
        // Must come before the length is worked out: SQL_NULL_DATA is negative and would turn into
        // a huge size_t.
        if (indicator == SQL_NULL_DATA)
            return 0;
        // The buffer holds a terminated part; a part that did not fit fills it but for the
        // terminator, and the next call gives the rest.
        size_t part = (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof(buffer)))
                          ? sizeof(buffer) - 1
                          : static_cast<size_t>(indicator);
        value.append(buffer, part);
        // Truncation answers SQL_SUCCESS_WITH_INFO and so goes round again. If the value was in
        // fact complete and the driver only added a warning, the next call gives SQL_NO_DATA and
        // the loop ends there.
        if (rc == SQL_SUCCESS)
            return 1;
    }
}
