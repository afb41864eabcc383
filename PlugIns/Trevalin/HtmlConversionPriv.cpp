#include "PlugIns/Trevalin/HtmlConversionPriv.h"

#include <algorithm>
#include <gumbo.h>
#include <libxml/tree.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PlugIns/Trevalin/GumboTreePriv.h"
#include "PlugIns/Trevalin/HtmlAttributesPriv.h"
#include "PlugIns/Trevalin/HtmlDocument.h"
#include "PlugIns/Trevalin/HtmlTextPriv.h"
#include "PlugIns/Trevalin/ImportError.h"

namespace {

struct FreeXmlNode {
    void operator()(xmlNode* node) const { xmlFreeNode(node); }
};
// A node not yet in the document, freed when the conversion fails before it is placed.
using OwnedXmlNode = std::unique_ptr<xmlNode, FreeXmlNode>;

const xmlChar* XmlText(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

[[noreturn]] void ThrowNotCreated(const std::string& what)
{
    throw CImportError(what + " could not be created.", OutOfMemoryReason());
}

OwnedXmlNode NewElement(xmlDoc* document, const std::string& name)
{
    OwnedXmlNode element(xmlNewDocNode(document, nullptr, XmlText(name), nullptr));
    if (!element)
        ThrowNotCreated("The XML element \"" + name + "\"");
    return element;
}

OwnedXmlNode NewCDataSection(xmlDoc* document, const std::string& text)
{
    OwnedXmlNode section(xmlNewCDataBlock(document, XmlText(text), static_cast<int>(text.size())));
    if (!section)
        ThrowNotCreated("A CDATA section");
    return section;
}

void SetAttribute(xmlNode* element, const std::string& name, const std::string& value)
{
    if (xmlSetProp(element, XmlText(name), XmlText(value)) == nullptr)
        ThrowNotCreated("The XML attribute \"" + name + "\"");
}

xmlNode* AppendChild(xmlNode* parent, OwnedXmlNode child)
{
    xmlNode* added = xmlAddChild(parent, child.get());
    if (added == nullptr)
        ThrowNotCreated("A child of the XML element");
    child.release();
    return added;
}

// The attribute's name as the page wrote it: names the parser put in the xlink, xml or
// xmlns namespace of foreign content get their prefix back.
std::string QualifiedName(const GumboAttribute& attribute)
{
    const std::string name = attribute.name;
    switch (attribute.attr_namespace) {
    case GUMBO_ATTR_NAMESPACE_XLINK:
        return "xlink:" + name;
    case GUMBO_ATTR_NAMESPACE_XML:
        return "xml:" + name;
    case GUMBO_ATTR_NAMESPACE_XMLNS:
        return name == "xmlns" ? name : "xmlns:" + name;
    case GUMBO_ATTR_NAMESPACE_NONE:
        break;
    }
    return name;
}

std::string AttributeValue(const GumboElement& element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    if (attribute == nullptr || attribute->attr_namespace != GUMBO_ATTR_NAMESPACE_NONE)
        return {};
    return RemoveXmlIllegalCharacters(attribute->value);
}

void ConvertAttributes(const GumboElement& element, const std::string& tagName, xmlNode* target)
{
    std::vector<std::string> names;
    std::vector<std::string> values;
    names.reserve(element.attributes.length);
    values.reserve(element.attributes.length);
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        names.push_back(QualifiedName(*attribute));
        values.push_back(RemoveXmlIllegalCharacters(attribute->value));
    }
    std::vector<HtmlAttribute> attributes;
    for (std::size_t i = 0; i < names.size(); ++i)
        attributes.push_back({names[i], values[i]});

    for (const HtmlAttribute& attribute : CollectAttributes(tagName, attributes)) {
        if (!IsCopiedAttribute(attribute.name))
            continue;
        const std::string text = ReportedAttributeText(tagName, attribute);
        if (text.empty())
            continue;
        // A failure with one attribute costs only that attribute.
        try {
            SetAttribute(target, std::string(attribute.name), CleanUrlAttribute(text));
        } catch (const CImportError&) {
        }
    }

    const std::string className = AttributeValue(element, "class");
    if (!className.empty())
        SetAttribute(target, "class", className);
    const std::string style = NormaliseStyleText(AttributeValue(element, "style"));
    if (!style.empty())
        SetAttribute(target, "style", style);
}

// One node of the page: an element with its attributes (and, with the content flag, its
// inner source text as one CDATA section), or a text as one CDATA section; null for any
// other node and for an element whose name the document cannot hold.
OwnedXmlNode ConvertHtmlNode(const GumboNode* node, xmlDoc* document, bool content)
{
    if (IsTextNode(node)) {
        const std::string text = RemoveXmlIllegalCharacters(node->v.text.text);
        return NewCDataSection(document, EncodeTextNode(text));
    }
    if (!IsElementNode(node))
        return nullptr;

    const std::string name = ElementName(node);
    if (IsEndTagName(name) || !IsValidElementName(name))
        return nullptr;
    OwnedXmlNode element = NewElement(document, name);
    ConvertAttributes(node->v.element, name, element.get());
    if (content) {
        const std::string innerText = RemoveXmlIllegalCharacters(ChildText(node));
        AppendChild(element.get(), NewCDataSection(document, innerText));
    }
    return element;
}

bool IsStyleOrScript(const std::string& name)
{
    return name == "style" || name == "script";
}

bool IsConvertedInPlace(const std::string& name)
{
    return !IsStyleOrScript(name) && name != "title";
}

// Elements that stand on lines of their own, so that white space beside them shows nothing.
bool IsBlockElement(const GumboNode* node)
{
    static constexpr std::string_view kBlockElements[] = {
        "address", "article", "aside", "blockquote", "body", "caption", "center", "col", "colgroup",
        "dd", "details", "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure",
        "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header",
        "hgroup", "hr", "html", "legend", "li", "listing", "main", "menu", "nav", "noframes", "ol",
        "optgroup", "option", "p", "plaintext", "pre", "section", "summary", "table", "tbody", "td",
        "tfoot", "th", "thead", "title", "tr", "ul", "xmp",
    };
    const std::string name = ElementName(node);
    return std::find(std::begin(kBlockElements), std::end(kBlockElements), name) !=
           std::end(kBlockElements);
}

// What becomes of the page's text nodes that hold only white space below an element.
enum class WhitespaceMode {
    Dropped,        // in html and head, where it never shows
    BetweenInline,  // kept only between two siblings that are no blocks
    Kept,           // in preformatted content
};

WhitespaceMode ChildWhitespaceMode(WhitespaceMode parentMode, const std::string& name)
{
    if (parentMode == WhitespaceMode::Kept || name == "pre" || name == "textarea" ||
        name == "listing" || name == "plaintext" || name == "xmp") {
        return WhitespaceMode::Kept;
    }
    if (name == "html" || name == "head")
        return WhitespaceMode::Dropped;
    return WhitespaceMode::BetweenInline;
}

bool IsShownWhitespace(const GumboVector& siblings, unsigned index, WhitespaceMode mode)
{
    if (mode != WhitespaceMode::BetweenInline)
        return mode == WhitespaceMode::Kept;
    if (index == 0 || index + 1 >= siblings.length)
        return false;
    return !IsBlockElement(static_cast<const GumboNode*>(siblings.data[index - 1])) &&
           !IsBlockElement(static_cast<const GumboNode*>(siblings.data[index + 1]));
}

// The head: the first element named "head" on the chain of first children from the
// document node.
xmlNode* FindFirstChildByName(xmlNode* node, std::string_view name)
{
    for (; node != nullptr; node = node->children) {
        if (node->type == XML_ELEMENT_NODE && node->name != nullptr &&
            name == reinterpret_cast<const char*>(node->name)) {
            return node;
        }
    }
    return nullptr;
}

// A head for a root element that has none, placed first so that later lookups find it.
xmlNode* CreateHeadElement(xmlNode* root, xmlDoc* document)
{
    OwnedXmlNode head = NewElement(document, "head");
    if (root->children == nullptr)
        return AppendChild(root, std::move(head));
    xmlNode* added = xmlAddPrevSibling(root->children, head.get());
    if (added == nullptr)
        ThrowNotCreated("The XML element \"head\"");
    head.release();
    return added;
}

void AppendToHead(OwnedXmlNode node, xmlDoc* document)
{
    xmlNode* head = FindFirstChildByName(document->children, "head");
    if (head == nullptr)
        head = CreateHeadElement(xmlDocGetRootElement(document), document);
    AppendChild(head, std::move(node));
}

// The walk over the page below its root, in document order. It keeps its own stack, so that
// no depth of nesting can exhaust the thread's.
void ConvertChildren(const GumboNode* htmlRoot, xmlNode* xmlRoot, xmlDoc* document)
{
    struct Frame {
        const GumboNode* node;
        xmlNode* target;
        unsigned next;
        WhitespaceMode whitespace;
    };
    std::vector<Frame> stack{{htmlRoot, xmlRoot, 0, WhitespaceMode::Dropped}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const GumboVector* children = ChildNodes(frame.node);
        if (children == nullptr || frame.next >= children->length) {
            stack.pop_back();
            continue;
        }
        const unsigned index = frame.next++;
        const auto* child = static_cast<const GumboNode*>(children->data[index]);
        const std::string name = ElementName(child);
        if (IsStyleOrScript(name)) {
            if (OwnedXmlNode converted = ConvertHtmlNode(child, document, true))
                AppendToHead(std::move(converted), document);
        } else if (IsElementNode(child) && !IsEndTagName(name) && !IsValidElementName(name)) {
            // A name XML cannot hold (office markup such as "o:p" or "st1:place"): the element
            // goes, its content stays in its place.
            const Frame unwrapped{child, frame.target, 0, frame.whitespace};
            stack.push_back(unwrapped);
        } else if (IsConvertedInPlace(name)) {
            if (child->type == GUMBO_NODE_WHITESPACE &&
                !IsShownWhitespace(*children, index, frame.whitespace)) {
                continue;
            }
            OwnedXmlNode converted = ConvertHtmlNode(child, document, false);
            if (!converted)
                continue;
            xmlNode* added = AppendChild(frame.target, std::move(converted));
            if (IsElementNode(child)) {
                const WhitespaceMode mode = ChildWhitespaceMode(frame.whitespace, name);
                stack.push_back({child, added, 0, mode});
            }
        }
    }
}

void AddTitle(const CHtmlDocument& page, xmlDoc* document)
{
    OwnedXmlNode title = NewElement(document, "title");
    const std::string text = page.Title();
    if (!text.empty()) {
        OwnedXmlNode textNode(xmlNewDocText(document, XmlText(text)));
        if (!textNode)
            ThrowNotCreated("The title's text");
        AppendChild(title.get(), std::move(textNode));
    }
    AppendToHead(std::move(title), document);
}

}  // namespace

bool ConvertHtmlPage(const CHtmlDocument& page, xmlDoc* document)
{
    const GumboNode* htmlRoot = page.Root();
    if (htmlRoot == nullptr)
        return false;
    OwnedXmlNode root = ConvertHtmlNode(htmlRoot, document, false);
    if (!root || root->type != XML_ELEMENT_NODE)
        return false;
    xmlNode* xmlRoot = root.release();
    xmlDocSetRootElement(document, xmlRoot);
    ConvertChildren(htmlRoot, xmlRoot, document);
    AddTitle(page, document);
    return true;
}
