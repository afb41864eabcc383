/*
 * Keeps the two texts of an import failure and takes the out-of-memory wording from the C library.
 */
#include "PlugIns/Trevalin/ImportError.h"

#include <cerrno>
#include <cstring>
#include <utility>

CImportError::CImportError(std::string description, std::string reason)
    : m_description(std::move(description)), m_reason(std::move(reason))
{
}

std::string OutOfMemoryReason()
{
    return std::strerror(ENOMEM);
}
