// The layout compiler's handlers of the content-bearing elements: kx:text (a run of text,
// fixed or computed), img (an image whose source is fixed or computed) and a (a link whose
// target is fixed or computed), and the warning every handler gives for an empty required
// attribute.
//
// CompileText, CompileImage and CompileLink themselves are declared with the other handlers
// in Publishing/Layout/LayoutCompiler.h; they build their output in the record's fragment and leave
// moving the remaining children and replacing the element to the dispatcher.
#pragma once

#include <string>

#include "Shared/Xml/XmlNode.h"

struct GenerationContext;

inline constexpr const char* kEmptyAttributeMessage =
    "The '%s' attribute of layout element {ELEMENT_ID%d} must not be empty";

// Reports kEmptyAttributeMessage for the attribute name and the element's kxid with the
// given kind (0 error, 2 warning).
void ReportEmptyAttribute(GenerationContext* context, int kind, const std::string& attributeName,
                          const CXmlNode& element);
