// CXmlParseException: a text that is not well-formed XML. The program's exception, with the
// place of the error in the text as its writer sees it.
#pragma once

#include <string>
#include <utility>

#include "Shared/Base/VeskException.h"

class CXmlParseException : public CVeskException {
public:
    // 1-based line and column; 0 when the parser named no place.
    CXmlParseException(std::string message, int line, int column)
        : CVeskException(std::move(message)), m_line(line), m_column(column)
    {
    }

    int GetLine() const { return m_line; }
    int GetColumn() const { return m_column; }

private:
    int m_line;
    int m_column;
};
