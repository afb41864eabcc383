// The result tree of the shipped raw.xsl for one page, built directly.
//
// raw.xsl writes every element by its local name without namespace, attributes in a
// namespace by their local name and the others as they are, unwraps kx: elements, writes
// the text inside kx:raw and inside kx:cdata marked disable-output-escaping="yes" unescaped
// (elements in there are handled as anywhere else; comments and processing instructions in
// there vanish), copies comments and drops processing instructions. The tree below is made
// with the calls libxslt makes for each of those rules, so that the same serialiser gives
// the same bytes; a page holding anything else goes back to the stylesheet itself.
#include "Shared/Xml/XmlHtmlPagePriv.h"

#include <memory>
#include <mutex>
#include <string>

#include <libxml/HTMLtree.h>
#include <libxml/parserInternals.h>

#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlPriv.h"
#include "XmlShippedPageStylesheet.h"

namespace {

bool SameNamespace(xmlNsPtr a, xmlNsPtr b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return xmlStrEqual(a->href, b->href) && xmlStrEqual(a->prefix, b->prefix);
}

bool SameNodeList(xmlNodePtr a, xmlNodePtr b);

bool SameNode(xmlNodePtr a, xmlNodePtr b)
{
    if (a->type != b->type || !xmlStrEqual(a->name, b->name))
        return false;
    if (a->type != XML_ELEMENT_NODE)
        return xmlStrEqual(a->content, b->content) && SameNodeList(a->children, b->children);
    if (!SameNamespace(a->ns, b->ns))
        return false;
    xmlNsPtr nsA = a->nsDef;
    xmlNsPtr nsB = b->nsDef;
    for (; nsA != nullptr && nsB != nullptr; nsA = nsA->next, nsB = nsB->next) {
        if (!SameNamespace(nsA, nsB))
            return false;
    }
    if (nsA != nullptr || nsB != nullptr)
        return false;
    xmlAttrPtr attrA = a->properties;
    xmlAttrPtr attrB = b->properties;
    for (; attrA != nullptr && attrB != nullptr; attrA = attrA->next, attrB = attrB->next) {
        if (!xmlStrEqual(attrA->name, attrB->name) || !SameNamespace(attrA->ns, attrB->ns) ||
            !SameNodeList(attrA->children, attrB->children))
            return false;
    }
    if (attrA != nullptr || attrB != nullptr)
        return false;
    return SameNodeList(a->children, b->children);
}

bool SameNodeList(xmlNodePtr a, xmlNodePtr b)
{
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        if (!SameNode(a, b))
            return false;
    }
    return a == nullptr && b == nullptr;
}

// The shipped raw.xsl, parsed once as the program folder's copy is loaded. Kept for the
// process.
xmlNodePtr ShippedPageStylesheetRoot()
{
    static xmlDocPtr shipped = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        shipped = XmlParseText(kShippedPageStylesheetText, std::string(), false, false, false).doc;
    });
    return shipped != nullptr ? xmlDocGetRootElement(shipped) : nullptr;
}

struct StringDeleter {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using OwnedString = std::unique_ptr<xmlChar, StringDeleter>;

const xmlChar* const kProgramNamespace = BAD_CAST kProgramNamespaceUri;

bool InProgramNamespace(xmlNodePtr node)
{
    return node->ns != nullptr && xmlStrEqual(node->ns->href, kProgramNamespace);
}

class PageResultBuilder {
public:
    explicit PageResultBuilder(xmlDocPtr result) : m_result(result) {}

    // False once a node turned up that the builder leaves to the stylesheet.
    bool Complete() const { return m_complete; }

    // xsl:apply-templates over the children, in the default mode or in the mode of kx:raw.
    void ApplyTemplates(xmlNodePtr parent, xmlNodePtr target, bool raw)
    {
        for (xmlNodePtr child = parent->children; child != nullptr && m_complete;
             child = child->next) {
            switch (child->type) {
            case XML_ELEMENT_NODE:
                Element(child, target);
                break;
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (raw)
                    ValueOfUnescaped(child->content, target);
                else
                    CopyText(child, target);
                break;
            case XML_COMMENT_NODE:
                if (!raw)
                    Add(target, xmlNewDocComment(m_result, child->content));
                break;
            case XML_PI_NODE:
                break;
            default:
                m_complete = false;
                break;
            }
        }
    }

private:
    void Add(xmlNodePtr target, xmlNodePtr node)
    {
        VESK_CHECK_INTERNAL(node != nullptr);
        // Merges a text with a text of the same kind before it, as the transform's result
        // tree does.
        VESK_CHECK_INTERNAL(xmlAddChild(target, node) != nullptr);
    }

    // The built-in rule for text: a copy that keeps the text's own escaping mark.
    void CopyText(xmlNodePtr text, xmlNodePtr target)
    {
        if (text->content == nullptr)
            return;
        xmlNodePtr copy = xmlNewDocText(m_result, text->content);
        VESK_CHECK_INTERNAL(copy != nullptr);
        if (text->name == xmlStringTextNoenc)
            copy->name = xmlStringTextNoenc;
        Add(target, copy);
    }

    // xsl:value-of with disable-output-escaping="yes": nothing for an empty string.
    void ValueOfUnescaped(const xmlChar* value, xmlNodePtr target)
    {
        if (value == nullptr || value[0] == 0)
            return;
        xmlNodePtr text = xmlNewDocText(m_result, value);
        VESK_CHECK_INTERNAL(text != nullptr);
        text->name = xmlStringTextNoenc;
        Add(target, text);
    }

    void Element(xmlNodePtr element, xmlNodePtr target)
    {
        if (InProgramNamespace(element)) {
            ApplyTemplates(element, target, WritesRawText(element));
            return;
        }
        // xsl:element refuses a name that is no QName, and looks a prefix up in the
        // stylesheet.
        if (xmlValidateNCName(element->name, 0) != 0) {
            m_complete = false;
            return;
        }
        xmlNodePtr copy = xmlNewDocNode(m_result, nullptr, element->name, nullptr);
        VESK_CHECK_INTERNAL(copy != nullptr);
        Add(target, copy);
        for (xmlAttrPtr attr = element->properties; attr != nullptr && m_complete;
             attr = attr->next)
            Attribute(attr, copy);
        if (m_complete)
            ApplyTemplates(element, copy, false);
    }

    // kx:raw, and kx:cdata whose disable-output-escaping attribute says "yes".
    bool WritesRawText(xmlNodePtr element)
    {
        if (xmlStrEqual(element->name, BAD_CAST "raw"))
            return true;
        if (!xmlStrEqual(element->name, BAD_CAST "cdata"))
            return false;
        for (xmlAttrPtr attr = element->properties; attr != nullptr; attr = attr->next) {
            if (attr->ns == nullptr &&
                xmlStrEqual(attr->name, BAD_CAST "disable-output-escaping")) {
                const OwnedString value(AttributeValue(attr));
                return xmlStrEqual(value.get(), BAD_CAST "yes");
            }
        }
        return false;
    }

    // The attribute's children joined as libxslt reads them: null for none. Only texts are
    // taken; anything else leaves the page to the stylesheet.
    xmlChar* AttributeValue(xmlAttrPtr attr)
    {
        for (xmlNodePtr child = attr->children; child != nullptr; child = child->next) {
            if (child->type != XML_TEXT_NODE) {
                m_complete = false;
                return nullptr;
            }
        }
        return xmlNodeListGetString(attr->doc, attr->children, 1);
    }

    void Attribute(xmlAttrPtr attr, xmlNodePtr target)
    {
        const OwnedString value(AttributeValue(attr));
        if (!m_complete)
            return;
        if (attr->ns == nullptr) {
            // xsl:copy
            VESK_CHECK_INTERNAL(xmlSetNsProp(target, nullptr, attr->name, value.get()) != nullptr);
            return;
        }
        // xsl:attribute name="{local-name()}" holding xsl:value-of select=".": the string
        // value, empty for none; a name the instruction refuses goes to the stylesheet.
        if (xmlValidateNCName(attr->name, 0) != 0 || xmlStrEqual(attr->name, BAD_CAST "xmlns")) {
            m_complete = false;
            return;
        }
        const xmlChar* text = value.get() != nullptr ? value.get() : BAD_CAST "";
        VESK_CHECK_INTERNAL(xmlSetNsProp(target, nullptr, attr->name, text) != nullptr);
    }

    xmlDocPtr m_result;
    bool m_complete = true;
};

struct DocumentDeleter {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

}  // namespace

bool XmlIsShippedPageStylesheet(xmlNodePtr stylesheetRoot)
{
    xmlNodePtr shipped = ShippedPageStylesheetRoot();
    return stylesheetRoot != nullptr && shipped != nullptr && SameNode(stylesheetRoot, shipped);
}

xmlDocPtr XmlBuildHtmlPageResult(xmlNodePtr page)
{
    // The document the transform makes for method="html" without a document type.
    std::unique_ptr<xmlDoc, DocumentDeleter> result(htmlNewDocNoDtD(nullptr, nullptr));
    VESK_CHECK_INTERNAL(result != nullptr);
    result->charset = XML_CHAR_ENCODING_UTF8;
    result->encoding = xmlStrdup(BAD_CAST "UTF-8");
    PageResultBuilder builder(result.get());
    builder.ApplyTemplates(page, reinterpret_cast<xmlNodePtr>(result.get()), false);
    return builder.Complete() ? result.release() : nullptr;
}
