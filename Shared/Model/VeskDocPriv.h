// Inside the project document and the element model: DOM-error conversion, the failure that
// carries the thread's last system error, empty program elements, and the save that replaces
// a file only once the new content is safely on disk.
#pragma once

#include <string>
#include <string_view>

#include "Shared/Xml/XmlDomError.h"
#include "Shared/Xml/XmlNode.h"

// Rethrows a DOM failure as a plain CVeskException with the same description and code.
[[noreturn]] void ThrowConvertedDomError(const CXmlDomError& error);

// The internal failure of the location, with errno as its system error code.
[[noreturn]] void ThrowInternalErrorWithLastError(const char* sourceFile, int line);
#define VESK_THROW_INTERNAL_ERROR_WITH_LAST_ERROR()                                             \
    ThrowInternalErrorWithLastError(__FILE__, __LINE__)

// A new, empty element "<name/>" parsed with the program's namespace declarations; it stays
// held by the fragment it was parsed into.
CXmlNode ParseEmptyProgramElement(std::string_view qualifiedName);

// Saves the document's text (XmlDocumentFileText) through a CReplacingFile beside the target,
// flushed to disk, so the target is replaced only once the new content is safely there. The
// target is the file the path's symbolic links lead to, so the links stay. Temporary files of
// earlier saves of the target whose writer is gone (killed, its lock released) are removed
// first. Throws CVeskException with the system's reason and errno as its code; the target is
// then untouched and the new file removed.
void SaveDocumentReplacing(const CXmlNode& document, const std::string& path);
