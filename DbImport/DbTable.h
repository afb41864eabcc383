// CDbTable: a read-only cursor over the result of one SQL statement, the way the database
// import reads external data. An object serves one query: Open once, Query once, then
// IsEof, HasField and GetValue for the current row and MoveNext, then it is deleted, which
// closes the connection.
//
// Every operation reports failure by answering 0 with the reason in the thread's error text;
// nothing is thrown out of an operation. IsEof clears the error text on entry and HasField
// clears it when the column is missing, so after a zero answer of IsEof a non-empty error
// text means the test itself failed. A failed operation leaves the object fit only for
// deletion. User-interface thread only.
#pragma once

#include <string>
#include <string_view>

class CDbTable {
public:
    CDbTable() = default;
    CDbTable(const CDbTable&) = delete;
    CDbTable& operator=(const CDbTable&) = delete;
    virtual ~CDbTable() = default;

    // 1 when connected to the source.
    virtual int Open(const std::string& source) = 0;
    // 1 when the statement ran and the cursor stands on its first row, or the result is empty.
    virtual int Query(const std::string& statement) = 0;
    // 1 when the cursor moved one row on.
    virtual int MoveNext() = 0;
    // 1 when the result has a column of that name.
    virtual int HasField(const std::string& name) = 0;
    // 1 with the current row's value of the column as text.
    virtual int GetValue(const std::string& name, std::string& value) = 0;
    // Non-zero when the cursor stands past the last row.
    virtual int IsEof() = 0;
};

// Whether a "source" may go into a connection string: one holding ";", "{" or "}" could add
// keys of its own to it (a driver library to load, for one).
bool IsAcceptableDbSource(std::string_view source);
// Whether the statement only reads: its first word, after leading white space, is SELECT in
// any letter case. Not every driver honours a read-only connection.
bool IsReadingStatement(std::string_view statement);
