// XML text of nodes and node lists, copies of content into fragments, and the stylesheet
// element of a generated stylesheet.
#include "Shared/Base/DirUtils.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlPriv.h"

std::string XmlGetXml(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull());
    return node.GetXml();
}

std::uint32_t XmlGetXmlCrc32(const CXmlNode& element)
{
    VESK_CHECK_ARGS(element.GetNodeType() == kXmlNodeElement);
    return XmlSerializedCrc32(XmlRawNode(element));
}

std::string XmlNodeListToXml(const CXmlNodeList& nodes)
{
    // Walked on a copy, so the caller's list keeps its cursor.
    CXmlNodeList list = nodes;
    if (list.GetLength() == 0)
        return {};
    CXmlNode first = list.NextNode();
    VESK_CHECK_INTERNAL(!first.IsNull());
    CXmlNode document = first.GetOwnerDocument();
    VESK_CHECK_INTERNAL(!document.IsNull());
    CXmlNode fragment = document.CreateDocumentFragment();
    // The first node was taken only to reach its document. Without going back, the loop would skip
    // it and run out of nodes one step early.
    list.Reset();
    for (int i = 0; i < list.GetLength(); ++i) {
        CXmlNode node = list.NextNode();
        VESK_CHECK_INTERNAL(!node.IsNull());
        // Appending a node that has a parent would move it, so clones keep the listed nodes in
        // their own trees.
        fragment.AppendChild(node.CloneNode(true));
    }
    return XmlGetXml(fragment);
}

// The fragment comes from a new document rather than from the first node, so an empty vector needs
// no special case.
std::string XmlNodesToXml(const XmlNodeVector& nodes)
{
    CXmlNode document;
    VESK_CHECK_INTERNAL(XmlCreateDocument(document));
    CXmlNode fragment = document.CreateDocumentFragment();
    VESK_CHECK_INTERNAL(!fragment.IsNull());
    for (const CXmlNode& node : nodes) {
        VESK_CHECK_ARGS(!node.IsNull());
        fragment.AppendChild(node.CloneNode(true));
    }
    return XmlGetXml(fragment);
}

// A null node or an empty path fails the check outside the try block; only failures of serialising
// or writing turn into 0, and their cause is dropped.
int XmlWriteToFile(const CXmlNode& node, std::string_view path)
{
    VESK_CHECK_ARGS(!node.IsNull() && !path.empty());
    try {
        WriteTextFile(XmlGetXml(node), path);
        return 1;
    } catch (...) {
        return 0;
    }
}

CXmlNode XmlCloneChildrenToFragment(const CXmlNode& node)
{
    VESK_CHECK_INTERNAL(!node.IsNull());
    CXmlNode document = node.GetOwnerDocument();
    if (document.IsNull())
        return {};
    CXmlNode fragment = document.CreateDocumentFragment();
    if (fragment.IsNull())
        return {};
    XmlCopyChildren(node, fragment);
    return fragment;
}

void XmlCopyContentOfNamedChildren(const CXmlNode& node, std::string_view name,
                                   const CXmlNode& destination, bool remove)
{
    // The children are gathered before the loop, so removing one does not disturb the walk over
    // the rest.
    XmlNodeVector children;
    XmlGetChildNodes(node, children);
    for (const CXmlNode& child : children) {
        if (child.GetNodeType() != kXmlNodeElement || !XmlEqualsIgnoringCase(child.GetNodeName(), name))
            continue;
        // Only the content is copied, not the matching child itself: for the name "item",
        // <Item><a/></Item> adds just <a/>. This must come before the removal.
        XmlCopyChildren(child, destination);
        if (remove)
            XmlRemoveNode(child);
    }
}

CXmlNode XmlGetStylesheetElement(const CXmlNode& document)
{
    // Null is reported as a CXmlDomError, so callers that handle DOM errors catch it along with
    // the others.
    if (document.IsNull())
        ThrowXmlDomError("Invalid pointer: the document reference is null.", kXmlErrorPointer);
    return XmlFindDescendant(document, "xsl:stylesheet");
}
