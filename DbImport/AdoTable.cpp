/*
 * Runs reading statements on a database through ODBC and hands out the result row by row, as text
 * looked up by column name. Open must succeed before Query, which moves to the first row; MoveNext
 * advances and GetValue reads the current row. Query and MoveNext share Fetch, which resets the
 * row cache that GetValue fills on demand. Failures return 0 with an error text; HasField and
 * IsEof also return 0 as a plain answer, with that text cleared.
 */
#include "DbImport/AdoTable.h"

#include <clocale>
#include <cwctype>
#include <filesystem>
#include <locale.h>

#include "Platform/OdbcSession.h"
#include "Shared/Base/ErrorTextStore.h"

namespace {

// The next code point of UTF-8 text; a byte that starts no valid sequence stands for itself.
char32_t NextCodePoint(const std::string& text, size_t& i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length <= 1 || i + static_cast<size_t>(length) > text.size()) {
        ++i;
        return lead;
    }
    // Keeps the lead byte's payload bits: for C3 A9 the mask is 1F, leaving 3, and the loop makes
    // (3 << 6) | 29 = E9, the code point of é.
    char32_t c = lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(length);
    return c;
}

char32_t FoldLetterCase(char32_t c)
{
    if (c < 0x80)
        return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
    // Created once and independent of the process locale. If it cannot be created, letters beyond
    // ASCII match only in the same case.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (unicode == static_cast<locale_t>(0) || c > 0x10FFFF)
        return c;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), unicode));
}

// Column names compared as the letters they hold, whatever their case and encoding length.
bool EqualNamesIgnoringCase(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (FoldLetterCase(NextCodePoint(a, i)) != FoldLetterCase(NextCodePoint(b, j)))
            return false;
    }
    // Both names must be used up: "ID" against "ID2" ends the loop with one character left over.
    return i == a.size() && j == b.size();
}

} // namespace

CAdoTable::CAdoTable() = default;

CAdoTable::~CAdoTable() = default;

int CAdoTable::Open(const std::string& source)
{
    m_connection = std::make_unique<COdbcSession>();
    m_hasRecordset = false;
    std::string diagnostic;
    bool connected = false;
    if (IsAcceptableDbSource(source) && !source.empty()) {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(source, error);
        connected = !error && m_connection->Connect(
                                  "DRIVER=MDBTools;DBQ=" + path.string() + ";", diagnostic);
    }
    if (!connected) {
        // A failed Open drops any earlier connection as well, and Query then fails on its null
        // test.
        m_connection.reset();
        SetErrorText("Unable to connect to database: %s", source.c_str());
        return 0;
    }
    return 1;
}

int CAdoTable::Query(const std::string& statement)
{
    m_hasRecordset = false;
    m_eof = true;
    m_row.clear();
    std::string diagnostic;
    if (m_connection == nullptr || !IsReadingStatement(statement) ||
        !m_connection->Execute(statement, diagnostic)) {
        SetErrorText("Error while running sql query: %s", statement.c_str());
        return 0;
    }
    m_hasRecordset = true;
    // A result without rows is no failure: Fetch returns 1 with m_eof set.
    if (Fetch() == 0) {
        SetErrorText("Error while running sql query: %s", statement.c_str());
        return 0;
    }
    return 1;
}

int CAdoTable::Fetch()
{
    std::string diagnostic;
    const int fetched = m_connection->Fetch(diagnostic);
    if (fetched < 0)
        return 0;
    m_eof = fetched == 0;
    m_row.assign(m_eof ? 0 : m_connection->GetColumnNames().size(), Cell());
    // No cell of the new row has been read yet; GetValue counts up from here.
    m_columnsRead = 0;
    return 1;
}

int CAdoTable::MoveNext()
{
    // Stepping past the last row succeeds and sets m_eof; one more call fails.
    if (!m_hasRecordset || m_eof || Fetch() == 0) {
        SetErrorText("MoveNext command failed.");
        return 0;
    }
    return 1;
}

int CAdoTable::FindColumn(const std::string& name) const
{
    if (!m_hasRecordset)
        return -1;
    const auto& names = m_connection->GetColumnNames();
    for (size_t column = 0; column < names.size(); ++column) {
        if (EqualNamesIgnoringCase(names[column], name))
            return static_cast<int>(column);
    }
    return -1;
}

int CAdoTable::HasField(const std::string& name)
{
    if (!m_hasRecordset) {
        SetErrorText("HasField function error.");
        return 0;
    }
    if (FindColumn(name) >= 0)
        return 1;
    // An absent column is an answer, not an error; the cleared text tells the two apart.
    ClearErrorText();
    return 0;
}

int CAdoTable::GetValue(const std::string& name, std::string& value)
{
    value.clear();
    const int column = FindColumn(name);
    if (column < 0 || m_eof || static_cast<size_t>(column) >= m_row.size()) {
        SetErrorText("Unable to get a value of '%s' field.", name.c_str());
        return 0;
    }
    // Columns are read left to right and once per row, since ODBC drivers may refuse to go back.
    // Asking for column 3 first reads 0 to 3; column 1 then comes from m_row.
    while (m_columnsRead <= column) {
        Cell& cell = m_row[static_cast<size_t>(m_columnsRead)];
        std::string diagnostic;
        const int got = m_connection->GetText(m_columnsRead, cell.text, diagnostic);
        if (got < 0) {
            SetErrorText("Unable to get a value of '%s' field.", name.c_str());
            return 0;
        }
        cell.null = got == 0;
        ++m_columnsRead;
    }
    const Cell& cell = m_row[static_cast<size_t>(column)];
    // A null value is reported as a failure, which keeps it distinct from an empty text.
    if (cell.null) {
        SetErrorText("Unable to get a value of '%s' field.", name.c_str());
        return 0;
    }
    value = cell.text;
    return 1;
}

int CAdoTable::IsEof()
{
    ClearErrorText();
    if (!m_hasRecordset) {
        SetErrorText("IsEof function error.");
        return 0;
    }
    return m_eof ? 1 : 0;
}
