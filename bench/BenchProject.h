// A project held as text, parsed into a document for a benchmark's page.
#pragma once

#include <string>

#include "Shared/Xml/Xml.h"

inline CXmlNode ParseProject(const std::string& text)
{
    CXmlNode document;
    XmlCreateDocument(document);
    document.LoadXml(text);
    return document;
}
