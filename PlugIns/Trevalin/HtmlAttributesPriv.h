// Which attributes of an HTML element the import copies, and with which value. The page's
// attributes are judged as a browser's element object would report them: a value that only
// repeats what a fresh element of the same tag has is no attribute of the page, and a typed
// value that is false or 0 is none either.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One attribute as the HTML parser gives it: the name in its case, the decoded value.
struct HtmlAttribute {
    std::string_view name;
    std::string_view value;
};

// The attributes of an element of `tagName` (lower case) that are candidates for copying,
// in the page's order: those with a valid name whose value differs from a fresh element's.
// "class" and "style" are never among them; the element's class and style are set apart.
std::vector<HtmlAttribute> CollectAttributes(std::string_view tagName,
                                             const std::vector<HtmlAttribute>& attributes);

// False for the attributes the import never copies: "disabled" and "nowrap".
bool IsCopiedAttribute(std::string_view name);

// The text of a candidate attribute as the element reports it, or the empty text when the
// value is absent, false or 0: a boolean attribute gives its own name, a number of 0 and an
// empty value give nothing, any other value itself.
std::string ReportedAttributeText(std::string_view tagName, const HtmlAttribute& attribute);
