// The content export and import of the Export Content and Import Content commands: a content
// file is an XML document whose root element goes into the project's kx:content, or, for a
// file the export wrote, whose root is a kx:content holding the elements.
//
// The project document's parts stay at the DOM level here; the content page wraps kx:content
// again after an import.
#pragma once

#include "Shared/Xml/XmlNode.h"

// A new document whose root is a copy of the project's kx:content (created empty in the
// project when it has none) without the program's internal attributes; the user's ids and
// data attributes stay. The caller saves it. A null document: argument failure; a content
// element or document that cannot be had throws "Error exporting content" with errno as code.
CXmlNode ExportContent(const CXmlNode& projectDocument);

// Appends a copy of the imported document's root element (or, when that root is kx:content,
// of each of its child elements) at the end of the project's kx:content, between line feeds,
// and then makes every id of kx:content unique. A copy holding kx:website, kx:layout or
// kx:content throws "Error importing content: reserved elements found" and changes nothing;
// a missing root or content element throws "Error importing content" with errno as code.
// Null documents: argument failure.
void ImportContent(const CXmlNode& importedDocument, const CXmlNode& projectDocument);

// True when the element or an element below it is named exactly kx:website, kx:layout or
// kx:content. A null element: argument failure.
bool ContainsReservedElements(const CXmlNode& element);
