// Text rules of the HTML import: the page's bytes as UTF-8, the references written into the
// converted document, and the names and values it accepts. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

// The file's bytes as UTF-8: bytes that are valid UTF-8 stay (a leading byte-order mark is
// dropped), anything else is read as Windows-1252. Throws CImportError when the system has no
// converter for Windows-1252.
std::string DecodePageBytes(std::string_view bytes);

// Drops the characters an XML document cannot hold: controls other than tab, line feed and
// carriage return, U+FFFE and U+FFFF.
std::string RemoveXmlIllegalCharacters(std::string_view text);

// Every character of 128 or more as "&#N;" with its decimal code point (one reference also
// for a character outside the basic plane); the rest unchanged.
std::string EncodeNonAscii(std::string_view text);
// EncodeNonAscii, with "<", ">" and "&" written as references too, so that text of the page
// stays text wherever the converted document is written out as markup.
std::string EncodeTextNode(std::string_view text);
// A leading "about:blank" or else "about:" removed. Attribute values keep their characters:
// a reference here would be written out as text, its "&" escaped.
std::string CleanUrlAttribute(std::string_view value);

// ASCII letters in lower case.
std::string LowerCaseText(std::string_view text);
// ASCII case-insensitive comparison.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// A name the HTML parser gives to a stray end tag.
bool IsEndTagName(std::string_view name);
// An element name that the document can hold without a namespace: an XML name without ":".
bool IsValidElementName(std::string_view name);
// An attribute name that the document can hold: an XML name without ":", or one in the
// always-declared "xml:" namespace; "xmlns" and "xmlns:..." would be namespace declarations
// and are refused.
bool IsValidAttributeName(std::string_view name);

// The inline style as a style object gives it back: its declarations as "name: value" joined
// by "; ", names in lower case, declarations without a name or a value left out.
std::string NormaliseStyleText(std::string_view style);
// The text without ASCII white space at either end.
std::string_view TrimWhitespace(std::string_view text);
// Runs of ASCII white space as one space, none at either end.
std::string CollapseWhitespace(std::string_view text);
