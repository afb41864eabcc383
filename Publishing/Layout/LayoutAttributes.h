// Translation of layout attributes while the layout compiler turns an element into XSL: the
// common attributes (show-when, style-*, class), the attribute readers of the kind handlers,
// and the rewriting of kx:element(...) references into lookups of the "object-search" key.
//
// A translator either consumes an attribute (stores it for its handler or changes the compiled
// tree) or leaves it to be copied to the generated HTML element. Expressions are recorded for
// the check after the compilation (Publishing/Common/BuildMessages.h), never validated here.
//
// A literal value that a translator sets on a literal result element has its braces doubled
// (EscapeAttributeBraces), so XSLT does not read it as an attribute value template.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Publishing/Layout/LayoutCompiler.h"
#include "Shared/LayoutModel/LayoutFunctions.h"  // MakeXPathStringLiteral, JoinXPathConcat

// --- Attribute contexts of the kind handlers: the element's record plus what the reader of
// that kind fills for its handler ---

struct TextAttributes {
    ElementCompileRecord* record = nullptr;
    std::string disableEscaping;
};

struct PageAttributes {
    ElementCompileRecord* record = nullptr;
    std::string outputKind = "fixed";  // "fixed" or "content"
    std::string output;
    std::string src;
    std::string id;
    std::string key;
};

struct IteratorAttributes {
    ElementCompileRecord* record = nullptr;
    std::string src;
    std::string first;
    std::string last;
    std::string step;
};

struct ImageAttributes {
    ElementCompileRecord* record = nullptr;
    std::string srcKind = "fixed";  // "fixed" or "object"
    std::string src;
};

struct LinkAttributes {
    ElementCompileRecord* record = nullptr;
    std::string hrefKind = "fixed";  // "fixed" or "object"
    std::string href;
    std::string pageSplitterNumber;
};

// --- Value helpers ---

// When the text is an expression value ("=" as its first non-blank character), replaces it
// by its expression text; other texts stay as they are.
void StripExpressionText(std::string& text);

// The text with every "{" and "}" doubled: a literal attribute value of a literal result
// element, safe from being read as an attribute value template.
std::string EscapeAttributeBraces(std::string_view text);

// --- Common attributes (record, name, value); true when the attribute was consumed ---

// show-when, then style-*, then class.
bool TranslateCommonAttribute(ElementCompileRecord* record, const std::string& name,
                              const std::string& value);
// Whether an empty value of the attribute is written all the same: an empty alt text says that
// an image is only decoration. Other empty attributes are left out.
bool KeepsEmptyValue(const std::string& name);
// Appends (name, value) to the collected attributes unless the name is empty or begins with
// "kx", or the value is empty and not one KeepsEmptyValue keeps.
void CollectOutputAttribute(ElementCompileRecord* record, const std::string& name,
                            const std::string& value);
// "show-when" with a non-empty value: the element's output goes into an xsl:if.
bool TranslateShowWhen(ElementCompileRecord* record, const std::string& name,
                       const std::string& value);
// "style-..." (prefix ignoring case) with a non-empty value: one more property of the style
// concat in the record's style text.
bool TranslateStyleAttribute(ElementCompileRecord* record, const std::string& name,
                             const std::string& value);
// "class" with a non-empty value on a record with an output element.
bool TranslateClassAttribute(ElementCompileRecord* record, const std::string& name,
                             const std::string& value);

// --- Attribute readers of the kind handlers, shaped as XmlAttributeCallback (Shared/Xml/Xml.h)
// so a handler passes them to XmlForEachAttribute with its attribute context. A null context
// or an empty name is the internal error ---

void TranslateTextAttribute(void* textAttributes, const std::string& name,
                            const std::string& value);
void TranslatePageAttribute(void* pageAttributes, const std::string& name,
                            const std::string& value);
void TranslateIteratorAttribute(void* iteratorAttributes, const std::string& name,
                                const std::string& value);
void TranslateImageAttribute(void* imageAttributes, const std::string& name,
                             const std::string& value);
void TranslateLinkAttribute(void* linkAttributes, const std::string& name,
                            const std::string& value);

// --- Element references ---

// Children-first walk callback (NodeTreeVisitCallback; the context is ignored): rewrites the
// kx:element references in the value of a text or CDATA node, or in every attribute of an
// element except namespace declarations. A null node is ignored.
void RewriteElementReferences(const CXmlNode& node, void* unused);
// Rewrites every kx:element ... ( (name ignoring case) into key('object-search', and returns
// true when the text held a reference.
bool RewriteElementFunction(std::string& text);
