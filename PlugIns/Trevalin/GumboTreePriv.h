// Reading gumbo's tree of a page: children, element names and texts of its nodes.
#pragma once

#include <gumbo.h>
#include <string>

// The child nodes of a document or element node; null for any other node.
const GumboVector* ChildNodes(const GumboNode* node);
// Whether the node is an element (a template element included).
bool IsElementNode(const GumboNode* node);
// Whether the node holds text (white space only, CDATA in foreign content included).
bool IsTextNode(const GumboNode* node);
// The element's tag name in lower case, as the page wrote it for a tag the parser does not
// know; empty for a node that is no element.
std::string ElementName(const GumboNode* node);
// The texts of the node's text children, joined.
std::string ChildText(const GumboNode* node);
