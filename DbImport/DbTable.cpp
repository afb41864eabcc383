/*
 * Two checks on the characters of a source and of a statement, for a table to make before it uses
 * them; neither sets an error text.
 */
#include "DbImport/DbTable.h"

#include <cctype>

bool IsAcceptableDbSource(std::string_view source)
{
    return source.find_first_of(";{}") == std::string_view::npos;
}

bool IsReadingStatement(std::string_view statement)
{
    size_t start = 0;
    while (start < statement.size() && std::isspace(static_cast<unsigned char>(statement[start])))
        ++start;
    constexpr std::string_view kSelect = "select";
    if (statement.size() - start < kSelect.size())
        return false;
    for (size_t i = 0; i < kSelect.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(statement[start + i])) != kSelect[i])
            return false;
    }
    // The keyword must end here: "SELECT*" and a bare "select" pass, "selected" does not.
    const size_t after = start + kSelect.size();
    if (after == statement.size())
        return true;
    const unsigned char next = static_cast<unsigned char>(statement[after]);
    return !(std::isalnum(next) || next == '_');
}
