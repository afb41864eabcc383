// The text layout of a converted page written out as an XML file.
#pragma once

#include <optional>
#include <string>

struct _xmlDoc;

// Writes the source text of every script and style as escaped text inside its CDATA section,
// as the page's other text already is, so that the document stays well-formed once the
// section markers are taken out of its XML text.
void EscapeSourceSections(_xmlDoc* document);

// Puts line breaks between the document's elements, saves it to `path`, loads the file again
// without white space between elements, deletes the file and gives the reloaded document's
// XML text; none when the file could not be saved or loaded again.
std::optional<std::string> FormatXmlText(_xmlDoc* document, const std::string& path);
