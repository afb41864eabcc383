// Embedded expressions and script blocks in the texts of the layout: "{{" XPath "}}" blocks
// whose value is inserted, "{$" ... "$}" script templates compiled into JavaScript functions
// of the stylesheet's script block (with "<$" code "$>" blocks inside them), the values of
// placeholder parameters, and the check that names the layout elements whose recorded
// expressions do not compile once the compiled stylesheet has failed.
//
// Unclosed blocks are build errors naming the layout element; the block then runs to the
// end of the text and is still compiled.
#pragma once

#include <string>
#include <string_view>

#include "Shared/Xml/XmlNode.h"

struct GenerationContext;
struct TRANSLATION_DATA;

inline constexpr const char* kUnclosedExpressionMessage =
    "The XSL expression is not closed in layout element {ELEMENT_ID%d}.";
inline constexpr const char* kUnclosedScriptMessage =
    "The XSL script is not closed by \"$}\" in the layout element {ELEMENT_ID%d}.";
inline constexpr const char* kUnclosedScriptBlockMessage =
    "The XSL script block is not closed by \"$>\" in the layout element {ELEMENT_ID%d}.";

// The text as the inside of a JavaScript string literal in double quotes: backslash, double
// quote, line feed, carriage return, tab, U+2028 and U+2029 escaped.
std::string EscapeJavaScriptString(std::string_view text);

// Emits the text's fixed runs and its "{{...}}" and "{$...$}" blocks in order, through
// EmitTextRun, before the before node of the target (at its end when null). The source
// element is the layout element that holds the text. A null source element or target:
// argument failure.
void CompileEmbeddedText(const CXmlNode& sourceElement, const CXmlNode& before,
                         const std::string& text, bool raw, const CXmlNode& target,
                         GenerationContext* context);

// Scanners of one block at the position: true when the opening delimiter is there. The
// content (trimmed of blanks) runs to the closing delimiter and the end just after it; with
// no closing delimiter the content runs to the end of the text, the end is the text's length
// and the block's error is reported for the element id.
bool ScanXslExpression(GenerationContext* context, int elementId, const std::string& text,
                       int position, int* end, std::string* content);
bool ScanScriptExpression(GenerationContext* context, int elementId, const std::string& text,
                          int position, int* end, std::string* content);
bool ScanScriptBlock(GenerationContext* context, int elementId, const std::string& text,
                     int position, int* end, std::string* content);

// Turns the text of one "{$...$}" block into the script function f<n>__ (appended to the
// context's script blocks; n from the context's counter) and emits its call as an
// expression run. A null source element or target: argument failure.
void CompileScriptExpression(const CXmlNode& sourceElement, const CXmlNode& before,
                             const std::string& scriptText, bool raw, const CXmlNode& target,
                             GenerationContext* context);

// One XPath expression whose string value is the text with its "{{...}}" blocks evaluated;
// an expression value gives its expression text. The element (may be null) is the one named
// by the error of an unclosed block.
std::string TextToXPathExpression(const std::string& text, GenerationContext* context,
                                  const CXmlNode& element = CXmlNode());

// For a value node whose only child is a text node, appends to the target an xsl:value-of
// calling kx:setParam with the quoted name and the value text as an XPath expression.
void AppendSetParam(const std::string& name, const CXmlNode& valueNode,
                    GenerationContext* context, const CXmlNode& target);

// After the transform with the compiled stylesheet failed: reports every recorded expression
// that does not compile or run on its own. True when at least one failed. A null layout
// element: argument failure.
bool ValidateRecordedExpressions(const CXmlNode& layout, GenerationContext* context,
                                 const TRANSLATION_DATA* translationData);
bool CheckExpressionsByTestStylesheet(const CXmlNode& layout, GenerationContext* context);
