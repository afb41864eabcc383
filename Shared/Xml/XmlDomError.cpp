/*
 * Raises DOM failures as CXmlDomError, which keeps its description and code in the CVeskException
 * base.
 */
#include "Shared/Xml/XmlDomError.h"

CXmlDomError::CXmlDomError(std::string description, unsigned code)
    : CVeskException(std::move(description), code, 0)
{
}

void ThrowXmlDomError(const std::string& description, unsigned code)
{
    throw CXmlDomError(description, code);
}
