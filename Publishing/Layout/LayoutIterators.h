// The layout compiler's handlers of the elements that repeat or frame content: kx:iterator
// (an xsl:for-each over the nodes its src selects, narrowed by first, last and step) and
// kx:page (one html-page of the html-pages document with its html, head and body, or one
// html-page per selected node when the page has a src and is split into numbered files).
//
// CompileIterator and CompilePage are declared with the other handlers in
// Publishing/Layout/LayoutCompiler.h.
#pragma once

#include <string>

#include "Shared/Xml/XmlNode.h"

struct ElementCompileRecord;
struct GenerationContext;
struct PageAttributes;

inline constexpr const char* kProcessingPageMessage = "Processing page: ";
inline constexpr const char* kEmptyPageOutputMessage =
    "The 'output' attribute of the <kx:page> element {ELEMENT_ID%d} should not be empty. Using "
    "page 'id' with .htm extension as output file name.";
inline constexpr const char* kGeneratorName = "Dolvane Kestrune";
inline constexpr const char* kNestedPageMessage =
    "The <kx:page> element {ELEMENT_ID%d} stands inside another page: a page cannot hold a page.";

// The XPath predicate that keeps the positions from first to last (each may be empty) and,
// with a step, every step-th of them counted from first: "[position() >= 2 and
// position() <= 5]", "[position() mod 3 = 1 mod 3]", or "" when all three are empty. The
// texts are used as written (numbers or expressions).
std::string BuildPositionPredicate(const std::string& first, const std::string& last,
                                   const std::string& step);

// True when the record's show-when text has at least 7 characters, begins with "false" in any
// case and ends with "()" (false(), FALSE ()): the one test that leaves a page out.
bool IsShowWhenFalse(const ElementCompileRecord& record);

// A page with a src: one html-page per node the src selects, its target numbered by
// kx:getPagePos() unless the output is already an expression.
void CompileSplitPage(PageAttributes* attributes, const CXmlNode& htmlPage);

// The html skeleton inside the html-page: compiled header content, html with head (the page's
// kx:head content, then the generator meta element) and body (the page's plain attributes
// and style, the kx:body content), then the compiled footer content. The body becomes the
// record's continue node.
void CompilePageDocument(const CXmlNode& htmlPage, ElementCompileRecord& record,
                         GenerationContext* context);
