// The build was stopped by the user: thrown where generation or page writing sees the stop
// request, and caught by the build engine, which says what the stop left behind.
#pragma once

#include <string>

#include "Shared/Base/VeskException.h"

class CBuildStopped : public CVeskException {
public:
    // `pagesWritten`: the pages the interrupted writing pass had written whole; -1 when the stop
    // came before any page was written.
    explicit CBuildStopped(std::string message, int pagesWritten = -1)
        : CVeskException(std::move(message)), m_pagesWritten(pagesWritten)
    {
    }

    int GetPagesWritten() const { return m_pagesWritten; }

private:
    int m_pagesWritten;
};
