// How the layout compiler points the user at layout elements: the origin ids passed down a
// subtree, the user expressions recorded for the check after the compilation, and the one
// path by which its messages reach the build and its error count.
//
// Messages name a layout element as "{ELEMENT_ID" followed by its id and "}", which the
// output view turns into a link.
#pragma once

#include <string>

#include "Publishing/Common/GenerationContext.h"
#include "Shared/Xml/XmlNode.h"

inline constexpr const char* kOriginIdAttribute = "kxsupid";

inline constexpr const char* kInvalidExpressionMessage =
    "Invalid XSL expression (%s) in layout element {ELEMENT_ID%d} in attribute: %s";
inline constexpr const char* kOriginElementMessage =
    "Error might be also caused by this layout element: {ELEMENT_ID%s}";

// Passes the message to the context's callback (unless quiet) and counts errors.
void ReportBuildMessage(GenerationContext* context, int kind, const std::string& text);

// Records a non-empty expression with the element's kxid and kxsupid for the check after the
// compilation. A null element: argument failure.
void RecordExpression(const std::string& expression, const CXmlNode& element,
                      const std::string& attributeName, GenerationContext* context);

// When the node is an element carrying kxsupid, copies it to every element of its subtree.
void PropagateOriginId(const CXmlNode& node);

// Walk callback: sets kxsupid (context: const std::string*) on element nodes. Always 0.
int SetOriginIdCallback(const CXmlNode& node, void* originId);

// Reports a recorded expression that failed its check: the invalid-expression error naming
// the element (or, for an element without id, its origin), and for an element with both an
// id and an origin the second error naming the origin.
void ReportExpressionFailure(GenerationContext* context, const ExpressionRecord& record);
