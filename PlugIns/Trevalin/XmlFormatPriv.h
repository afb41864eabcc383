// The text layout of a converted page written out as an XML file.
#pragma once

#include <optional>
#include <string>

struct _xmlDoc;

// Puts line breaks between the document's elements, saves it to `path`, loads the file again
// without white space between elements, deletes the file and gives the reloaded document's
// XML text; none when the file could not be saved or loaded again.
std::optional<std::string> FormatXmlText(_xmlDoc* document, const std::string& path);
