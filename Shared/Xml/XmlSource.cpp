// The line-broken source text of the XML source editors, renaming an element, and creating
// an element whose prefix is resolved where it will stand.
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlPriv.h"

namespace {

bool IsEmptyTextNode(const CXmlNode& node)
{
    if (node.GetNodeType() != kXmlNodeText)
        return false;
    std::string value;
    if (!node.GetNodeValue(value))
        return false;
    return value.empty();
}

// A new text node holding one line feed, in the document of the node.
CXmlNode MakeLineFeed(const CXmlNode& node)
{
    CXmlNode document = node.GetOwnerDocument();
    VESK_CHECK_INTERNAL(!document.IsNull());
    CXmlNode lineFeed = document.CreateTextNode("\n");
    VESK_CHECK_INTERNAL(!lineFeed.IsNull());
    return lineFeed;
}

}  // namespace

// Works on a deep clone in a new document, because the walk inserts text nodes that must not
// appear in the caller's tree.
std::string XmlIndent(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull());
    const std::string path = CreateUniqueTempFile(GetInstanceTempFolder()) + ".xml";
    CXmlNode document;
    VESK_CHECK_INTERNAL(XmlCreateDocument(document));
    document.AppendChild(node.CloneNode(true));
    XmlWalk(XmlToNode(document), nullptr, XmlIndentCallback);
    (void)XmlSaveDocument(document, path);
    // The line feeds are the point of the text, so the reload keeps white space.
    CXmlNode reloaded;
    VESK_CHECK_INTERNAL(XmlCreateDocument(reloaded));
    (void)XmlLoadFile(reloaded, path, true);
    TryDeleteFile(path);
    return XmlGetXml(reloaded);
}

// Adds line feeds only next to elements, so text content stays as it is: <a><b/><c/></a> becomes
// a, feed, b, feed, c, feed inside a, and the empty b and c each get one feed of their own. A feed
// already in place is a text node that is not empty, so a second pass adds nothing.
int XmlIndentCallback(const CXmlNode& node, void* /*context*/)
{
    VESK_CHECK_ARGS(!node.IsNull());
    if (node.GetNodeType() != kXmlNodeElement)
        return 0;
    const CXmlNode next = XmlSkipEmptyTextNodes(node.GetNextSibling());
    if (!next.IsNull() && next.GetNodeType() == kXmlNodeElement) {
        CXmlNode parent = node.GetParentNode();
        VESK_CHECK_INTERNAL(!parent.IsNull());
        parent.InsertBefore(MakeLineFeed(node), next);
    }
    const CXmlNode first = XmlSkipEmptyTextNodes(node.GetFirstChild());
    if (!first.IsNull() && first.GetNodeType() == kXmlNodeElement)
        node.InsertBefore(MakeLineFeed(node), first);
    // The skip runs forward from the last child, so null means either no children or an empty text
    // node at the end; both get the closing line feed.
    const CXmlNode last = XmlSkipEmptyTextNodes(node.GetLastChild());
    if (last.IsNull() || last.GetNodeType() == kXmlNodeElement)
        node.AppendChild(MakeLineFeed(node));
    return 0;
}

// Returns the given node or the first sibling after it that is not an empty text node, or null
// when none is left. Text of white space only is not empty and ends the search.
CXmlNode XmlSkipEmptyTextNodes(const CXmlNode& node)
{
    for (CXmlNode walk = node; !walk.IsNull(); walk = walk.GetNextSibling()) {
        if (!IsEmptyTextNode(walk))
            return walk;
    }
    return {};
}

// Renames by building a new element and putting it in the old one's place, so handles to the old
// element do not follow; callers continue with newElement, which is set only once the replacement
// has succeeded.
void XmlRenameElement(std::string_view newName, const CXmlNode& element, CXmlNode& newElement)
{
    const std::string name(newName);
    try {
        VESK_CHECK_INTERNAL(!element.IsNull());
        VESK_CHECK_INTERNAL(!element.GetOwnerDocument().IsNull());
        // The old element is the context, so a prefix declared on it or on its ancestors still
        // resolves; this needs the element to be in its tree.
        CXmlNode created = XmlCreateElementNS(name, element);
        VESK_CHECK_INTERNAL(!created.IsNull());
        CXmlNode parent = element.GetParentNode();
        // Checked before the children move, so an element without a parent is rejected with its
        // content still in place.
        VESK_CHECK_INTERNAL(!parent.IsNull());
        XmlMoveChildren(element, created);
        XmlCopyAttributes(element, created);
        parent.ReplaceChild(created, element);
        newElement = created;
    } catch (const CXmlDomError& e) {
        ThrowVeskException(FormatString("Incorrect XML element name: \"%s\"", name.c_str()) + ": " +
                               e.GetDescription(),
                           0, 0);
    }
}

CXmlNode XmlCreateElementNS(const std::string& qualifiedName, const CXmlNode& context)
{
    VESK_CHECK_ARGS(!context.IsNull());
    CXmlNode document = context.GetOwnerDocument();
    VESK_CHECK_INTERNAL(!document.IsNull());
    const std::string prefix = XmlGetNamePrefix(qualifiedName);
    // A name without a prefix gets no namespace lookup, so a default namespace in force at the
    // context is not passed on here.
    if (prefix.empty())
        return document.CreateElement(qualifiedName);
    // The declarations on the context node and its ancestors decide the URI.
    std::string uri;
    xmlNodePtr scope = XmlRawNode(context);
    // The lookup has to start at an element: a handle without a raw node supplies its nsElement,
    // and a text or attribute node its parent.
    if (scope == nullptr)
        scope = XmlNodeAccess::Ref(context)->nsElement;
    else if (scope->type != XML_ELEMENT_NODE)
        scope = scope->parent;
    if (scope != nullptr && scope->type == XML_ELEMENT_NODE) {
        xmlNsPtr ns = XmlLookupPrefix(scope, reinterpret_cast<const xmlChar*>(prefix.c_str()));
        if (ns != nullptr && ns->href != nullptr)
            uri = reinterpret_cast<const char*>(ns->href);
    }
    // The URI is still empty here when the prefix is not declared in scope.
    return document.CreateNode(kXmlNodeElement, qualifiedName, uri);
}

std::string XmlGetNamePrefix(const std::string& qualifiedName)
{
    // Cuts at the first colon: "kx:item" gives "kx", while "item" and ":item" both give an empty
    // prefix.
    const size_t colon = qualifiedName.find(':');
    return colon == std::string::npos ? std::string() : qualifiedName.substr(0, colon);
}
