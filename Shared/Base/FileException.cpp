/*
 * Builds the message of a file failure from its error number, or takes a ready description, and
 * keeps path and number beside it.
 */
#include "Shared/Base/FileException.h"

#include "Platform/SystemError.h"
#include "Shared/Base/StringFormat.h"

namespace {

std::string Describe(int error)
{
    // An empty system sentence is replaced: 9999 without one gives "Unknown error 9999".
    std::string text = SystemErrorDescription(static_cast<unsigned>(error));
    return text.empty() ? FormatString("Unknown error %d", error) : text;
}

}  // namespace

CFileException::CFileException(std::string path, int error)
    : std::runtime_error(Describe(error)), m_path(std::move(path)), m_error(error)
{
}

CFileException::CFileException(std::string path, int error, const std::string& description)
    : std::runtime_error(description), m_path(std::move(path)), m_error(error)
{
}

void ThrowFileException(const std::string& path, int error)
{
    throw CFileException(path, error);
}
