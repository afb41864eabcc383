// The conversion of a parsed page into the XML document the import hands to the host.
#pragma once

struct _xmlDoc;
class CHtmlDocument;

// Builds the converted page into the empty document: the root element with its converted
// descendants, scripts and styles gathered in the head, and one new title at the head's end.
// False when the page has no root element the document can hold. Throws CImportError when
// the XML library cannot create a node.
[[nodiscard]] bool ConvertHtmlPage(const CHtmlDocument& page, _xmlDoc* document);
