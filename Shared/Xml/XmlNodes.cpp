// Node-level functions: conversions, child lists, structural edits, identity, values,
// attributes, and the text and CDATA content of elements.
#include <memory>

#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlPriv.h"
#include "Shared/Xml/XmlVariantNode.h"

namespace {

// Appends the children of the given node type, after merging adjacent text nodes.
void GetChildrenOfType(const CXmlNode& element, int type, XmlNodeVector& nodes)
{
    VESK_CHECK_ARGS(!element.IsNull());
    // Merging comes first so that split text counts as one entry: the children "a", "b", an
    // element and "c" give two text nodes, "ab" and "c". So asking for the list can change the
    // tree, and it does so through the whole subtree, not just among the children.
    element.Normalize();
    for (const CXmlNode& child : element.GetChildNodes().GetNodes()) {
        if (child.GetNodeType() == type)
            nodes.push_back(child);
    }
}

// Works on a copied list of the children, because taking a child out of the tree breaks the
// sibling links a live walk would follow. Adjacent text nodes are not merged first; each is
// removed on its own. A removed node nobody else holds is freed when the copied list goes away.
void RemoveChildrenOfType(const CXmlNode& node, int type)
{
    VESK_CHECK_ARGS(!node.IsNull());
    XmlNodeVector children;
    XmlGetChildNodes(node, children);
    for (const CXmlNode& child : children) {
        if (child.GetNodeType() == type)
            node.RemoveChild(child);
    }
}

// The first child of the type after normalising; null when there is none.
CXmlNode FindFirstChildOfType(const CXmlNode& element, int type)
{
    // After this the first text child holds the whole run of text that starts there, so a caller
    // that reads or sets its value deals with the full run and not with a fragment of it.
    element.Normalize();
    const CXmlNodeList children = element.GetChildNodes();
    for (int i = 0; i < children.GetLength(); ++i) {
        CXmlNode child = children.GetItem(i);
        VESK_CHECK_INTERNAL(!child.IsNull());
        if (child.GetNodeType() == type)
            return child;
    }
    return {};
}

// The first child of the type; when there is none and `create` is set, an empty one appended
// at the end.
CXmlNode FirstChildOfType(const CXmlNode& element, int type, bool create)
{
    VESK_CHECK_INTERNAL(!element.IsNull());
    CXmlNode found = FindFirstChildOfType(element, type);
    if (!found.IsNull() || !create)
        return found;
    // Nodes are made by their document, and a document has no owner document, so creating a child
    // works below an element but fails the check when the handle is the document itself.
    CXmlNode document = element.GetOwnerDocument();
    VESK_CHECK_INTERNAL(!document.IsNull());
    CXmlNode created = document.CreateNode(type, "", "");
    element.AppendChild(created);
    // Inserting moves the node itself and makes no copy, so this handle refers to the child now in
    // the tree.
    return created;
}

// Removes the children of the type and puts one holding the text at the end.
void ReplaceContentOfType(const CXmlNode& element, int type, std::string_view text)
{
    // Removing first makes the lookup below find nothing and append a new node. An element holding
    // the text "x" and then a child b, given "y", ends up with b followed by "y": the text does
    // not return to its old place.
    RemoveChildrenOfType(element, type);
    CXmlNode child = FirstChildOfType(element, type, true);
    VESK_CHECK_INTERNAL(!child.IsNull());
    child.SetNodeValue(text);
}

int CountPrecedingSiblings(const CXmlNode& node)
{
    int count = 0;
    for (CXmlNode walk = node.GetPreviousSibling(); !walk.IsNull(); walk = walk.GetPreviousSibling())
        ++count;
    return count;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Conversions

CXmlNode XmlToElement(const CXmlNode& node)
{
    // Nothing is converted: the same handle comes back once its type is checked. A null handle
    // fails as a bad argument, any node other than an element as an internal error.
    VESK_CHECK_ARGS(!node.IsNull());
    VESK_CHECK_INTERNAL(node.GetNodeType() == kXmlNodeElement);
    return node;
}

CXmlNode XmlToNode(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull());
    return node;
}

Variant XmlToVariant(const CXmlNode& node)
{
    // A null handle is allowed here, unlike in the other conversions, and becomes an empty
    // Variant.
    if (node.IsNull())
        return Variant();
    return std::shared_ptr<VariantObject>(std::make_shared<CXmlVariantNode>(node));
}

// ---------------------------------------------------------------------------------------
// Child lists

void XmlGetChildNodes(const CXmlNode& node, XmlNodeVector& nodes)
{
    VESK_CHECK_ARGS(!node.IsNull());
    // Replaces what the vector held, while XmlNodeListToVector and XmlCloneNodes add to its end.
    nodes = node.GetChildNodes().GetNodes();
}

void XmlGetChildElements(const CXmlNode& node, XmlNodeVector& elements)
{
    VESK_CHECK_ARGS(!node.IsNull());
    elements.clear();
    for (const CXmlNode& child : node.GetChildNodes().GetNodes()) {
        if (child.GetNodeType() == kXmlNodeElement)
            elements.push_back(child);
    }
}

void XmlNodeListToVector(const CXmlNodeList& list, XmlNodeVector& nodes)
{
    // Reads by index and not with NextNode, so the cursor of the caller's list stays where it is.
    for (int i = 0; i < list.GetLength(); ++i)
        nodes.push_back(list.GetItem(i));
}

// ---------------------------------------------------------------------------------------
// Structural edits

void XmlAppendChild(const CXmlNode& parent, const CXmlNode& node)
{
    VESK_CHECK_ARGS(!parent.IsNull() && !node.IsNull());
    parent.AppendChild(node);
}

void XmlInsertBefore(const CXmlNode& parent, const CXmlNode& node, const CXmlNode& reference)
{
    // The reference is not checked, because a null one has a meaning: the node is then appended as
    // the last child.
    VESK_CHECK_ARGS(!parent.IsNull() && !node.IsNull());
    parent.InsertBefore(node, reference);
}

void XmlRemoveNode(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull());
    CXmlNode parent = node.GetParentNode();
    // Attributes, documents and nodes already out of the tree have no parent and are refused as
    // bad arguments.
    VESK_CHECK_ARGS(!parent.IsNull());
    parent.RemoveChild(node);
}

void XmlRemoveChildren(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull());
    XmlNodeVector children;
    XmlGetChildNodes(node, children);
    for (const CXmlNode& child : children)
        node.RemoveChild(child);
}

void XmlReplaceNodeWithNodes(const CXmlNode& node, const XmlNodeVector& nodes)
{
    VESK_CHECK_ARGS(!node.IsNull());
    CXmlNode parent = node.GetParentNode();
    VESK_CHECK_ARGS(!parent.IsNull());
    // Checked before anything moves, so a bad list leaves the tree as it was.
    for (const CXmlNode& entry : nodes)
        VESK_CHECK_INTERNAL(!entry.IsNull());
    // Each entry goes directly before the same node, which keeps the list's order: with entries a
    // and b the parent holds a, node and then a, b, node. The node is the reference point, so it
    // can only be removed after the loop. An empty list just removes the node.
    for (const CXmlNode& entry : nodes)
        parent.InsertBefore(entry, node);
    parent.RemoveChild(node);
}

void XmlCloneNodes(const XmlNodeVector& source, XmlNodeVector& destination)
{
    // The copies are deep and out of the tree; they stay with the document of their source until
    // they are inserted elsewhere.
    for (const CXmlNode& node : source)
        destination.push_back(node.CloneNode(true));
}

// ---------------------------------------------------------------------------------------
// Identity

bool XmlIsSameNode(const CXmlNode& a, const CXmlNode& b)
{
    if (a.IsNull() && b.IsNull())
        return true;
    if (a.IsNull() || b.IsNull())
        return false;
    CXmlNode left = a;
    CXmlNode right = b;
    while (!left.IsNull()) {
        if (right.IsNull())
            break;
        if (CountPrecedingSiblings(left) != CountPrecedingSiblings(right))
            return false;
        left = left.GetParentNode();
        right = right.GetParentNode();
    }
    return left.IsNull() && right.IsNull();
}

bool XmlIsChildOf(const CXmlNode& child, const CXmlNode& parent)
{
    VESK_CHECK_ARGS(!child.IsNull() && !parent.IsNull());
    // A node without a parent gives a null handle here, which does not match the non-null parent,
    // so the answer is false and not an error.
    return XmlIsSameNode(child.GetParentNode(), parent);
}

// ---------------------------------------------------------------------------------------
// Values and attributes

std::string XmlGetNodeValue(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull());
    std::string value;
    // A node type without a value becomes an error, so an empty result means that the value itself
    // is empty.
    if (!node.GetNodeValue(value))
        ThrowXmlDomError("Type mismatch: the node has no value.", kXmlErrorFail);
    return value;
}

void XmlSetNodeValue(const CXmlNode& node, std::string_view text)
{
    VESK_CHECK_ARGS(!node.IsNull());
    node.SetNodeValue(text);
}

std::string XmlGetAttribute(const CXmlNode& element, std::string_view name)
{
    VESK_CHECK_ARGS(!element.IsNull());
    std::string value;
    // The result is ignored on purpose of the contract: a missing attribute and an empty one both
    // give "". GetAttributeNode tells them apart.
    element.GetAttribute(name, value);
    return value;
}

void XmlSetAttribute(const CXmlNode& element, std::string_view name, std::string_view value)
{
    VESK_CHECK_ARGS(!element.IsNull());
    element.SetAttribute(name, value);
}

void XmlGetAttributeNames(const CXmlNode& node, std::vector<std::string>& names)
{
    VESK_CHECK_ARGS(!node.IsNull());
    // A node that cannot carry attributes is an error, while an element that has none simply adds
    // no names.
    if (!node.HasAttributeMap())
        ThrowXmlDomError("Invalid pointer: the node has no attributes.", kXmlErrorPointer);
    for (const CXmlNode& attribute : node.GetAttributes().GetNodes()) {
        VESK_CHECK_INTERNAL(!attribute.IsNull());
        names.push_back(attribute.GetNodeName());
    }
}

std::string XmlGetAttributeNodeValue(const CXmlNode& attribute)
{
    VESK_CHECK_ARGS(!attribute.IsNull());
    return XmlGetNodeValue(attribute);
}

void XmlCopyAttributes(const CXmlNode& source, const CXmlNode& destination)
{
    VESK_CHECK_ARGS(!source.IsNull() && !destination.IsNull());
    std::vector<std::string> names;
    // The names start with the namespace declarations, so a prefix the source declares is already
    // bound on the destination when the attributes using it are set. Attributes the destination
    // has under other names stay.
    XmlGetAttributeNames(source, names);
    for (const std::string& name : names) {
        const std::string value = XmlGetAttribute(source, name);
        const std::string uri = source.GetAttributeNode(name).GetNamespaceURI();
        // A prefixed attribute keeps its namespace even where no declaration binds the
        // prefix yet (the destination may still be out of the tree).
        if (XmlGetNamePrefix(name).empty() || IsXmlnsAttributeName(name) || uri.empty())
            XmlSetAttribute(destination, name, value);
        else
            XmlSetNamespacedAttribute(XmlRawNode(XmlToElement(destination)), name, uri, value);
    }
}

// Tests the qualified names of attributes and namespace declarations on the element and on the
// elements below it, and removes those the callback accepts. The callback sees "xmlns" or
// "xmlns:kx" for declarations and names such as "kx:id" for attributes. An explicit stack replaces
// recursion, so deep trees do not use up the call stack.
void XmlRemoveAttributesWhere(const CXmlNode& element, bool (*accepts)(std::string_view name))
{
    VESK_CHECK_ARGS(!element.IsNull() && accepts != nullptr);
    // A walk over the raw tree: a handle per element and a list of names per element made
    // this a third of the time of saving a large project. A document or fragment given
    // stands for the elements below it.
    std::vector<xmlNodePtr> pending{XmlRawNode(element)};
    std::vector<std::string> names;
    while (!pending.empty()) {
        xmlNodePtr current = pending.back();
        pending.pop_back();
        if (current->type == XML_ELEMENT_NODE) {
            names.clear();
            for (xmlNsPtr ns = current->nsDef; ns != nullptr; ns = ns->next) {
                std::string name = "xmlns";
                if (ns->prefix != nullptr)
                    name += ":" + std::string(reinterpret_cast<const char*>(ns->prefix));
                if (accepts(name))
                    names.push_back(std::move(name));
            }
            for (xmlAttrPtr attribute = current->properties; attribute != nullptr;
                 attribute = attribute->next) {
                std::string name = XmlQualifiedName(reinterpret_cast<xmlNodePtr>(attribute));
                if (accepts(name))
                    names.push_back(std::move(name));
            }
            // Removal waits until both lists have been walked, because RemoveAttribute changes
            // those lists. A handle is made only for an element that loses something.
            if (!names.empty()) {
                const CXmlNode wrapped = XmlWrap(current);
                for (const std::string& name : names)
                    wrapped.RemoveAttribute(name);
            }
        } else if (current->type != XML_DOCUMENT_NODE && current->type != XML_DOCUMENT_FRAG_NODE) {
            continue;
        }
        // Children are pushed from last to first so that they are taken off the stack in document
        // order: a, b, c are pushed as c, b, a, and a comes off first.
        for (xmlNodePtr child = current->last; child != nullptr; child = child->prev) {
            if (child->type == XML_ELEMENT_NODE)
                pending.push_back(child);
        }
    }
}

CXmlNode XmlCloneElementInto(const CXmlNode& element, const CXmlNode& document,
                             bool (*drops)(std::string_view name))
{
    VESK_CHECK_ARGS(!element.IsNull() && !document.IsNull());
    xmlNodePtr source = XmlRawNode(element);
    xmlNodePtr target = XmlRawNode(document);
    // The handle of a namespace declaration is not null but has no raw node, so the raw pointers
    // are checked as well. The target may be a document or a node in it, since the doc field of a
    // libxml2 document refers to the document itself.
    VESK_CHECK_ARGS(source != nullptr && source->type == XML_ELEMENT_NODE && target != nullptr);
    return XmlWrap(XmlCloneElementInto(source, target->doc, drops));
}

void XmlRemoveEmptyAttributes(const CXmlNode& element)
{
    VESK_CHECK_ARGS(!element.IsNull());
    // The names are collected before anything is removed, so the removals cannot disturb the walk.
    // Only this element is treated, not the elements below it.
    std::vector<std::string> names;
    XmlGetAttributeNames(element, names);
    for (const std::string& name : names) {
        if (!XmlGetAttribute(element, name).empty())
            continue;
        VESK_CHECK_INTERNAL(!element.GetAttributeNode(name).IsNull());
        element.RemoveAttribute(name);
    }
}

// ---------------------------------------------------------------------------------------
// Text and CDATA content

CXmlNode XmlGetTextChild(const CXmlNode& element, bool create)
{
    // Without create, a null handle means that the element has no text child. Adjacent text is
    // merged in either case.
    return FirstChildOfType(element, kXmlNodeText, create);
}

void XmlGetTextChildren(const CXmlNode& element, XmlNodeVector& nodes)
{
    GetChildrenOfType(element, kXmlNodeText, nodes);
}

void XmlRemoveTextChildren(const CXmlNode& node)
{
    RemoveChildrenOfType(node, kXmlNodeText);
}

void XmlReplaceElementText(const CXmlNode& element, std::string_view text)
{
    VESK_CHECK_ARGS(!element.IsNull());
    ReplaceContentOfType(element, kXmlNodeText, text);
}

CXmlNode XmlGetCDataChild(const CXmlNode& element)
{
    // Creation is always asked for, so looking up the section of an element that has none adds an
    // empty one to the tree.
    return FirstChildOfType(element, kXmlNodeCData, true);
}

void XmlGetCDataChildren(const CXmlNode& element, XmlNodeVector& nodes)
{
    // Normalising joins text nodes only, so neighbouring CDATA sections come back as separate
    // entries.
    GetChildrenOfType(element, kXmlNodeCData, nodes);
}

void XmlRemoveCDataChildren(const CXmlNode& node)
{
    RemoveChildrenOfType(node, kXmlNodeCData);
}

void XmlReplaceElementCData(const CXmlNode& element, std::string_view text)
{
    VESK_CHECK_ARGS(!element.IsNull());
    // A refusal by the DOM leaves here as the program's own exception with the same description,
    // whereas XmlReplaceElementText lets CXmlDomError pass. The argument check stands outside the
    // try and is not converted.
    try {
        ReplaceContentOfType(element, kXmlNodeCData, text);
    } catch (const CXmlDomError& e) {
        ThrowVeskException(e.GetDescription(), 0, 0);
    }
}
