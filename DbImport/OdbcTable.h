// COdbcTable: the table of an ODBC data source named in the "source" (table type "ODBC").
// It reads the whole current row at every move into a map by column name, compared exactly.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "DbImport/DbTable.h"

class COdbcSession;

class COdbcTable : public CDbTable {
public:
    COdbcTable();
    ~COdbcTable() override;

    int Open(const std::string& source) override;
    int Query(const std::string& statement) override;
    int MoveNext() override;
    int HasField(const std::string& name) override;
    // A null value reads as the empty text.
    int GetValue(const std::string& name, std::string& value) override;
    int IsEof() override;

private:
    int MoveFirst();
    // Fetches one row and loads it.
    int Move();
    int LoadCurrentRow();

    std::unique_ptr<COdbcSession> m_database;
    bool m_hasRecordset = false;
    bool m_eof = false;
    std::map<std::string, std::string> m_fields;
};
