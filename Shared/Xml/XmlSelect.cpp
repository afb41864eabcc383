// XPath selection over documents, the declaration of the program's two prefixes, and the
// small vocabularies the dialogs build XPath text from.
#include <memory>

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlPriv.h"

namespace {

const xmlChar* ToXml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// A text shown to the user and its XPath form.
struct LabelAndXPath {
    const char* label;
    const char* xpath;
};

// Any value but HasChild and ThisElement reads as ElementText.
LabelAndXPath ContentValueKindEntry(ContentValueKind kind)
{
    switch (kind) {
    case ContentValueKind::HasChild:
        return {"Has child", "node()"};
    case ContentValueKind::ThisElement:
        return {"This element", ""};
    default:
        return {"Element text", "text()"};
    }
}

constexpr LabelAndXPath kShowWhenOperators[] = {
    {"=", "="}, {"not =", "!="}, {">", ">"}, {">=", ">="}, {"<", "<"}, {"<=", "<="},
};

// The nodes the expression selects from the document, with kx and xsl bound.
XmlNodeVector Select(xmlDocPtr doc, std::string_view expression)
{
    XmlErrorScope errors;
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> context(xmlXPathNewContext(doc),
                                                                           xmlXPathFreeContext);
    VESK_CHECK_INTERNAL(context != nullptr);
    // Errors reach the scope through the thread's handler, which receives them with the
    // parser's message (a context handler would get them without).
    context->node = reinterpret_cast<xmlNodePtr>(doc);
    if (xmlXPathRegisterNs(context.get(), ToXml(kProgramPrefix), ToXml(kProgramNamespaceUri)) != 0 ||
        xmlXPathRegisterNs(context.get(), ToXml("xsl"), ToXml(kXslNamespaceUri)) != 0)
        VESK_THROW_INTERNAL_ERROR();
    const std::string text(expression);
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> result(
        xmlXPathEvalExpression(ToXml(text.c_str()), context.get()), xmlXPathFreeObject);
    if (result == nullptr || errors.HasError()) {
        std::string description = errors.Description();
        if (description.empty())
            description = "The expression cannot be evaluated.";
        ThrowXmlDomError(description + ": " + text, kXmlErrorFail);
    }
    if (result->type != XPATH_NODESET)
        ThrowXmlDomError("The expression does not select nodes: " + text, kXmlErrorFail);
    XmlNodeVector nodes;
    xmlNodeSetPtr set = result->nodesetval;
    for (int i = 0; set != nullptr && i < set->nodeNr; ++i) {
        xmlNodePtr node = set->nodeTab[i];
        // Namespace nodes of the namespace axis are copies that belong to no tree.
        if (node == nullptr || node->type == XML_NAMESPACE_DECL)
            continue;
        nodes.push_back(XmlWrap(node));
    }
    return nodes;
}

}  // namespace

void XmlDeclareNamespaces(const CXmlNode& node)
{
    if (node.IsNull())
        return;
    CXmlNode first = node.GetFirstChild();
    if (first.IsNull() || first.GetNodeType() != kXmlNodeElement)
        return;
    XmlSetAttribute(first, "xmlns:kx", kProgramNamespaceUri);
    XmlSetAttribute(first, "xmlns:xsl", kXslNamespaceUri);
}

void XmlSelectNodes(const CXmlNode& document, std::string_view expression, XmlNodeVector& nodes)
{
    VESK_CHECK_INTERNAL(!document.IsNull());
    VESK_CHECK_INTERNAL(document.GetNodeType() == kXmlNodeDocument);
    XmlInitialize();
    try {
        XmlDeclareNamespaces(document);
        XmlNodeVector selected = Select(reinterpret_cast<xmlDocPtr>(XmlRawNode(document)),
                                        expression);
        nodes.insert(nodes.end(), selected.begin(), selected.end());
    } catch (const CXmlDomError& e) {
        ThrowVeskException(e.GetDescription(), e.GetCode(), 0);
    }
}

std::string GetContentValueKindLabel(ContentValueKind kind)
{
    return ContentValueKindEntry(kind).label;
}

std::string GetContentValueKindXPath(ContentValueKind kind)
{
    return ContentValueKindEntry(kind).xpath;
}

int GetShowWhenOperators(std::vector<std::string>& operators)
{
    for (const LabelAndXPath& op : kShowWhenOperators)
        operators.push_back(op.label);
    return 1;
}

int ShowWhenOperatorToXPath(const std::string& op, std::string& xpath)
{
    for (const LabelAndXPath& candidate : kShowWhenOperators) {
        if (op == candidate.label) {
            xpath = candidate.xpath;
            return 1;
        }
    }
    SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
    return 0;
}
