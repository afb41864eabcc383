// CAdoTable: the table of a database file (table type "ADO", as project files name it). It
// reads Access .mdb files through the MDB Tools ODBC driver, matches column names ignoring
// case, and reads each value when it is asked for; a null value cannot be read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DbImport/DbTable.h"

class COdbcSession;

class CAdoTable : public CDbTable {
public:
    CAdoTable();
    ~CAdoTable() override;

    // The source is the path of the file; a relative one is taken from the current folder.
    int Open(const std::string& source) override;
    int Query(const std::string& statement) override;
    int MoveNext() override;
    int HasField(const std::string& name) override;
    int GetValue(const std::string& name, std::string& value) override;
    int IsEof() override;

private:
    // One value of the current row, read from the driver when first asked for.
    struct Cell {
        bool null = false;
        std::string text;
    };

    int Fetch();
    int FindColumn(const std::string& name) const;

    std::unique_ptr<COdbcSession> m_connection;
    bool m_hasRecordset = false;
    bool m_eof = true;
    // The driver gives the values of a row in ascending column order only: asking for a
    // column reads every unread one before it too.
    std::vector<Cell> m_row;
    int m_columnsRead = 0;
};
