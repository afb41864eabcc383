/*
 * Sorts the attributes of a layout element into those that shape the generated XSL and those
 * copied to the output. The text, page, image and link readers offer an attribute to
 * TranslateCommonAttribute first, then take the names of their own kind and leave the rest to
 * CollectOutputAttribute; the iterator reader keeps only its own names. Shared results gather in
 * the element's record, which must be set in the attribute context before a reader runs.
 * RewriteElementReferences stands apart and changes nodes of a tree in place.
 */
#include "Publishing/Layout/LayoutAttributes.h"

#include <strings.h>

#include <cctype>
#include <vector>

#include "Publishing/Common/BuildMessages.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr std::string_view kStylePrefix = "style-";
constexpr std::string_view kElementFunction = "kx:element";
constexpr const char* kKeyLookup = "key('object-search',";
// A reference with no "(" after it is found again on every round; the rounds are bounded so
// such a text cannot keep the rewriting busy.
constexpr int kMaxElementRewrites = 100;

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool StartsWithIgnoringCase(const std::string& text, std::string_view prefix)
{
    // The length is tested first, and the prefix is copied because strncasecmp takes a C string
    // while a string_view need not end in a null character.
    return text.size() >= prefix.size() &&
           strncasecmp(text.c_str(), std::string(prefix).c_str(), prefix.size()) == 0;
}

// Works byte by byte, so the copy has the same length and a position found in it also holds in the
// original, which RewriteElementFunction depends on. The cast to unsigned char is needed because
// tolower is undefined for negative values other than EOF.
std::string ToLowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The expression text of an attribute value: the marker removed, then once more when what
// is left is itself an expression value.
std::string ExpressionTextOf(const std::string& value)
{
    std::string text = StripExpressionMarker(value);
    StripExpressionText(text);
    return text;
}

// In the DOM a document node has no owner document, so it has to stand for itself.
CXmlNode OwnerDocumentOf(const CXmlNode& node)
{
    return node.GetNodeType() == kXmlNodeDocument ? node : node.GetOwnerDocument();
}

// Stores a value that is either fixed or an expression: the kind and the value (its
// expression text for an expression).
void StoreKindAndValue(const std::string& value, const char* expressionKind, std::string& kind,
                       std::string& stored)
{
    if (IsExpressionValue(value)) {
        kind = expressionKind;
        stored = StripExpressionMarker(value);
    } else {
        kind = "fixed";
        stored = value;
    }
}

// The context arrives as an untyped pointer and is cast to the type the reader names. Nothing can
// verify that type here, so a handler must pair each reader with its own attribute struct.
template <typename Attributes>
Attributes& CheckedAttributes(void* context, const std::string& name)
{
    VESK_CHECK_INTERNAL(context != nullptr && !name.empty());
    Attributes& attributes = *static_cast<Attributes*>(context);
    VESK_CHECK_INTERNAL(attributes.record != nullptr);
    return attributes;
}

}  // namespace

void StripExpressionText(std::string& text)
{
    if (IsExpressionValue(text))
        text = StripExpressionMarker(text);
}

// For example "a{b}" becomes "a{{b}}", which XSLT writes out as "a{b}" again.
std::string EscapeAttributeBraces(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        escaped += c;
        if (c == '{' || c == '}')
            escaped += c;
    }
    return escaped;
}

// Stops at the first translator that consumes the attribute. One that all three decline goes on to
// the caller: a class on a record without an output element is collected like an ordinary
// attribute, and an empty show-when is dropped by CollectOutputAttribute.
bool TranslateCommonAttribute(ElementCompileRecord* record, const std::string& name,
                              const std::string& value)
{
    return TranslateShowWhen(record, name, value) ||
           TranslateStyleAttribute(record, name, value) ||
           TranslateClassAttribute(record, name, value);
}

bool KeepsEmptyValue(const std::string& name)
{
    return strcasecmp(name.c_str(), "alt") == 0;
}

void CollectOutputAttribute(ElementCompileRecord* record, const std::string& name,
                            const std::string& value)
{
    VESK_CHECK_INTERNAL(record != nullptr);
    if (name.empty() || (value.empty() && !KeepsEmptyValue(name)) || StartsWith(name, "kx"))
        return;
    record->collectedAttributes.emplace_back(name, value);
}

// The condition is placed in one of two ways. When the record has an output fragment, the xsl:if
// goes around the fragment's children; otherwise the source element itself is moved into the
// xsl:if, which takes its place in the layout. A source without a parent only gets the condition
// stored in the record.
bool TranslateShowWhen(ElementCompileRecord* record, const std::string& name,
                       const std::string& value)
{
    VESK_CHECK_INTERNAL(record != nullptr);
    if (name != "show-when" || value.empty())
        return false;
    record->showWhen = value;
    StripExpressionText(record->showWhen);

    const CXmlNode& source = record->sourceNode;
    // A DOM node belongs to the document that creates it, so the xsl:if comes from the document of
    // the node it will surround.
    CXmlNode xslIf = OwnerDocumentOf(source).CreateElement("xsl:if");
    xslIf.SetAttribute("test", record->showWhen);
    RecordExpression(record->showWhen, source, "show-when", record->context);

    if (!record->outputFragment.IsNull()) {
        XmlWrapChildren(record->outputFragment, xslIf);
    } else {
        const CXmlNode parent = source.GetParentNode();
        if (!parent.IsNull()) {
            // The replacement must come first. Appending the source to the xsl:if would take it
            // out of its parent, and there would be no child left to replace.
            parent.ReplaceChild(xslIf, source);
            xslIf.AppendChild(source);
        }
    }
    return true;
}

// Builds the arguments of an XPath concat, not finished CSS. With style-color "red" and then
// style-width "=@w", the style text grows from 'color:','red' to 'color:','red',';','width:',@w,
// so fixed and computed values can stand side by side.
bool TranslateStyleAttribute(ElementCompileRecord* record, const std::string& name,
                             const std::string& value)
{
    VESK_CHECK_INTERNAL(record != nullptr);
    if (!StartsWithIgnoringCase(name, kStylePrefix) || value.empty())
        return false;
    const std::string property = name.substr(kStylePrefix.size());

    std::string styleValue;
    if (IsExpressionValue(value)) {
        styleValue = ExpressionTextOf(value);
        RecordExpression(styleValue, record->sourceNode, name, record->context);
    } else {
        styleValue = MakeXPathStringLiteral(value);
    }

    // The separator goes in front of each property but the first, so the list never ends in a
    // stray comma.
    if (!record->styleText.empty())
        record->styleText += ",';',";
    record->styleText += "'" + property + ":'," + styleValue;
    return true;
}

// A fixed class is set directly on the output element with its braces doubled. An expression
// cannot be a literal attribute, so it is handed to EmitValueOf to be computed when the stylesheet
// runs.
bool TranslateClassAttribute(ElementCompileRecord* record, const std::string& name,
                             const std::string& value)
{
    VESK_CHECK_INTERNAL(record != nullptr);
    if (name != "class" || value.empty() || record->outputElement.IsNull())
        return false;
    if (IsExpressionValue(value)) {
        if (record->sourceNode.IsNull())
            return true;
        const std::string expression = ExpressionTextOf(value);
        RecordExpression(expression, record->sourceNode, "class", record->context);
        // Recorded above, so the emitter is given no layout element to record it again.
        EmitValueOf("class", CXmlNode(), expression, CXmlNode(), true, record->outputElement,
                    record->context);
    } else {
        record->outputElement.SetAttribute("class", EscapeAttributeBraces(value));
    }
    return true;
}

void TranslateTextAttribute(void* textAttributes, const std::string& name,
                            const std::string& value)
{
    TextAttributes& attributes = CheckedAttributes<TextAttributes>(textAttributes, name);
    if (TranslateCommonAttribute(attributes.record, name, value))
        return;
    if (name == "disable-escaping") {
        if (!value.empty())
            attributes.disableEscaping = value;
        return;
    }
    CollectOutputAttribute(attributes.record, name, value);
}

// Only output is split into kind and value. The src, id and key values are stored as written, with
// any "=" marker still on them, so their user has to tell expressions from fixed values.
void TranslatePageAttribute(void* pageAttributes, const std::string& name,
                            const std::string& value)
{
    PageAttributes& attributes = CheckedAttributes<PageAttributes>(pageAttributes, name);
    if (TranslateCommonAttribute(attributes.record, name, value))
        return;
    if (name == "output") {
        if (IsExpressionValue(value)) {
            attributes.outputKind = "content";
            attributes.output = StripExpressionMarker(value);
        } else {
            attributes.outputKind = "fixed";
            attributes.output = value;
        }
    } else if (name == "src") {
        attributes.src = value;
    } else if (name == "id") {
        attributes.id = value;
    } else if (name == "key") {
        attributes.key = value;
    } else {
        CollectOutputAttribute(attributes.record, name, value);
    }
}

// Does not call TranslateCommonAttribute, so style and class attributes have no effect here and
// nothing is collected for output. The three bounds share one path: a first of "=$n" is stored as
// "$n" and recorded.
void TranslateIteratorAttribute(void* iteratorAttributes, const std::string& name,
                                const std::string& value)
{
    IteratorAttributes& attributes =
        CheckedAttributes<IteratorAttributes>(iteratorAttributes, name);
    std::string* stored = nullptr;
    if (name == "src") {
        attributes.src = value;
        return;
    }
    if (name == "first")
        stored = &attributes.first;
    else if (name == "last")
        stored = &attributes.last;
    else if (name == "step")
        stored = &attributes.step;
    else
        return;  // show-when and the rest are the iterator handler's or nobody's
    *stored = value;
    // An empty bound stays empty for the handler and is not recorded, since there is no expression
    // to check.
    if (!stored->empty()) {
        StripExpressionText(*stored);
        RecordExpression(*stored, attributes.record->sourceNode, name,
                         attributes.record->context);
    }
}

void TranslateImageAttribute(void* imageAttributes, const std::string& name,
                             const std::string& value)
{
    ImageAttributes& attributes = CheckedAttributes<ImageAttributes>(imageAttributes, name);
    if (TranslateCommonAttribute(attributes.record, name, value))
        return;
    // "=@img" gives kind "object" with src "@img", and "a.png" gives kind "fixed" with src
    // "a.png". Either way src is not collected, so writing it is left to the handler.
    if (name == "src")
        StoreKindAndValue(value, "object", attributes.srcKind, attributes.src);
    else
        CollectOutputAttribute(attributes.record, name, value);
}

void TranslateLinkAttribute(void* linkAttributes, const std::string& name,
                            const std::string& value)
{
    LinkAttributes& attributes = CheckedAttributes<LinkAttributes>(linkAttributes, name);
    if (TranslateCommonAttribute(attributes.record, name, value))
        return;
    if (name == "href")
        StoreKindAndValue(value, "object", attributes.hrefKind, attributes.href);
    else if (name == "page-splitter-number")
        attributes.pageSplitterNumber = value;
    else
        CollectOutputAttribute(attributes.record, name, value);
}

// Handles just the given node; the walk that calls it reaches the children. The names are gathered
// before any attribute is set, and a value is written back only when it differs, because
// RewriteElementFunction also returns true for a reference without "(" that it left alone.
void RewriteElementReferences(const CXmlNode& node, void* /*unused*/)
{
    if (node.IsNull())
        return;
    const int type = node.GetNodeType();
    if (type == kXmlNodeText || type == kXmlNodeCData) {
        std::string value;
        node.GetNodeValue(value);
        const std::string original = value;
        if (RewriteElementFunction(value) && value != original)
            node.SetNodeValue(value);
    } else if (type == kXmlNodeElement) {
        std::vector<std::string> names;
        XmlGetAttributeNames(node, names);
        for (const std::string& name : names) {
            // A namespace declaration holds a URI, not an expression, and changing it would rebind
            // the prefix.
            if (IsXmlnsAttributeName(name))
                continue;
            const std::string original = XmlGetAttribute(node, name);
            std::string value = original;
            if (RewriteElementFunction(value) && value != original)
                XmlSetAttribute(node, name, value);
        }
    }
}

// Replaces everything from the name through its "(" and keeps the arguments and the closing
// parenthesis: "kx:element('a')/b" becomes "key('object-search','a')/b". Blanks between the name
// and the "(" disappear with it.
bool RewriteElementFunction(std::string& text)
{
    size_t occurrence = ToLowerAscii(text).find(kElementFunction);
    if (occurrence == std::string::npos)
        return false;
    for (int round = 0; round < kMaxElementRewrites && occurrence != std::string::npos;
         ++round) {
        const size_t parenthesis = text.find('(', occurrence);
        // Later references stand after this one, so none of them has a "(" either.
        if (parenthesis == std::string::npos)
            break;
        text = text.substr(0, occurrence) + kKeyLookup + text.substr(parenthesis + 1);
        // The search starts over on the changed text, whose length is now different. The inserted
        // lookup does not contain the name, so the next hit is a reference not yet rewritten.
        occurrence = ToLowerAscii(text).find(kElementFunction);
    }
    return true;
}
