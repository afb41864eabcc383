/*
 * Puts a DOM-style interface over libxml2 trees: a handle holds a counted reference, the calls
 * unwrap it to the raw node, work on libxml2's structures and wrap the result in a new handle. A
 * namespace declaration is no node in libxml2, so its handle has a null raw node and a separate
 * raw namespace; the methods either branch on that first or treat the null as "not applicable".
 * Errors leave as DOM errors thrown by the small helpers at the top. New nodes are registered as
 * detached with the document's owner, which also holds the parse settings and the last parse
 * error, and the insert, replace and remove calls then link or unlink them.
 */
#include "Shared/Xml/XmlNode.h"

#include <libxml/tree.h>

#include "Shared/Base/StringFormat.h"
#include "Shared/Xml/XmlDomError.h"
#include "Shared/Xml/XmlNodeList.h"
#include "Shared/Xml/XmlPriv.h"

namespace {

// The pointer is into the given string, so it is valid only while that string lives unchanged.
// Callers holding a string_view copy it into a std::string first, which also supplies the
// terminating zero libxml2 expects.
const xmlChar* ToXml(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// libxml2 uses null for absent strings, and building a std::string from null is undefined, so null
// becomes the empty string here.
std::string ToString(const xmlChar* text)
{
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

[[noreturn]] void ThrowNullReference()
{
    ThrowXmlDomError("Invalid pointer: the node reference is null.", kXmlErrorPointer);
}

[[noreturn]] void ThrowWrongType(const char* operation)
{
    ThrowXmlDomError(FormatString("%s is not allowed on a node of this type.", operation),
                     kXmlErrorInvalidArg);
}

bool IsDocument(xmlNodePtr node)
{
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}

// The xmlNode of a handle that must not be null (namespace declarations give null).
xmlNodePtr NodeOf(const CXmlNode& handle)
{
    if (handle.IsNull())
        ThrowNullReference();
    return XmlRawNode(handle);
}

// A namespace declaration has no raw node and is refused with the same error as a node of another
// type; the operation text becomes the start of the message.
xmlNodePtr ElementOf(const CXmlNode& handle, const char* operation)
{
    xmlNodePtr node = NodeOf(handle);
    if (node == nullptr || node->type != XML_ELEMENT_NODE)
        ThrowWrongType(operation);
    return node;
}

xmlDocPtr DocumentOf(const CXmlNode& handle, const char* operation)
{
    xmlNodePtr node = NodeOf(handle);
    if (node == nullptr || !IsDocument(node))
        ThrowWrongType(operation);
    // The cast holds because xmlDoc and xmlNode begin with the same fields, the type among them.
    return reinterpret_cast<xmlDocPtr>(node);
}

// A child handle of a node that must exist and be a plain node.
xmlNodePtr ChildOf(const CXmlNode& handle)
{
    if (handle.IsNull())
        ThrowNullReference();
    xmlNodePtr node = XmlRawNode(handle);
    if (node == nullptr)
        ThrowXmlDomError("This node cannot be inserted at this position.", kXmlErrorInvalidArg);
    return node;
}

// Nodes whose children the DOM shows (attributes and document types show none).
bool ShowsChildren(xmlNodePtr node)
{
    // libxml2 keeps an attribute's value as child text nodes, so without this test the value would
    // appear as children.
    return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_FRAG_NODE ||
           IsDocument(node);
}

// Attributes and documents stand outside sibling chains.
bool HasSiblings(xmlNodePtr node)
{
    // libxml2 links attributes to each other through next and prev and to their element through
    // parent. Testing the type here keeps those links from showing up as DOM siblings and parents.
    return node->type != XML_ATTRIBUTE_NODE && !IsDocument(node);
}

// Looks only at declarations made on this element, not at inherited ones. The name must be "xmlns"
// or start with "xmlns:", as IsDeclarationName ensures: the prefix is whatever follows the first
// six characters, so "xmlns:kx" searches for "kx".
xmlNsPtr FindDeclaration(xmlNodePtr element, std::string_view name)
{
    if (name == "xmlns") {
        for (xmlNsPtr ns = element->nsDef; ns != nullptr; ns = ns->next) {
            if (ns->prefix == nullptr)
                return ns;
        }
        return nullptr;
    }
    const std::string prefix(name.substr(6));
    for (xmlNsPtr ns = element->nsDef; ns != nullptr; ns = ns->next) {
        if (ns->prefix != nullptr && prefix == reinterpret_cast<const char*>(ns->prefix))
            return ns;
    }
    return nullptr;
}

bool IsDeclarationName(std::string_view name)
{
    // The colon is part of the comparison, so a name such as "xmlnsfoo" counts as an ordinary
    // attribute. Taking substr from position 0 is fine for names shorter than six characters.
    return name == "xmlns" || name.substr(0, 6) == "xmlns:";
}

// Matches the qualified name as text, not the namespace URI: two prefixes bound to the same URI
// name different attributes here.
xmlAttrPtr FindAttribute(xmlNodePtr element, std::string_view name)
{
    for (xmlAttrPtr attr = element->properties; attr != nullptr; attr = attr->next) {
        if (XmlQualifiedName(reinterpret_cast<xmlNodePtr>(attr)) == name)
            return attr;
    }
    return nullptr;
}

// Compares namespace pointers, not URIs, and covers the element and its own attributes but not its
// descendants.
bool UsesNamespace(xmlNodePtr element, xmlNsPtr ns)
{
    if (element->ns == ns)
        return true;
    for (xmlAttrPtr attr = element->properties; attr != nullptr; attr = attr->next) {
        if (attr->ns == ns)
            return true;
    }
    return false;
}

// Adds or changes a declaration on the element. The checks run before the tree is touched, so a
// refused name or value leaves the element as it was.
void SetDeclaration(xmlNodePtr element, std::string_view name, std::string_view value)
{
    const bool isDefault = name == "xmlns";
    const std::string prefix = isDefault ? std::string() : std::string(name.substr(6));
    // The prefix must be a plain name without a colon, and "xml" and "xmlns" are reserved by the
    // namespace rules. "xmlns:" yields an empty prefix, which fails the name check.
    if (!isDefault && (xmlValidateNCName(ToXml(prefix), 0) != 0 || prefix == "xml" ||
                       prefix == "xmlns"))
        ThrowXmlDomError(FormatString("\"%s\" is not a valid namespace declaration name.",
                                      std::string(name).c_str()),
                         kXmlErrorInvalidArg);
    // XML 1.0 namespaces allow an empty value only for the default declaration, where it means "no
    // namespace".
    if (!isDefault && value.empty())
        ThrowXmlDomError(FormatString("The prefix \"%s\" cannot be bound to an empty namespace.",
                                      prefix.c_str()),
                         kXmlErrorInvalidArg);
    const std::string href(value);
    if (xmlNsPtr existing = FindDeclaration(element, name)) {
        // Setting the same value again succeeds even while the element uses the declaration,
        // because this comes before the use check.
        if (ToString(existing->href) == href)
            return;
        // Nodes point at the xmlNs itself, so a new URI for a prefix in use would move the element
        // or its attributes to another namespace.
        if (UsesNamespace(element, existing))
            ThrowXmlDomError(FormatString("The element uses the prefix of \"%s\"; its namespace "
                                          "cannot be changed.",
                                          std::string(name).c_str()),
                             kXmlErrorInvalidArg);
        // The old declaration has to leave the element before the new one is made: xmlNewNs
        // returns null when the element already declares the same prefix.
        XmlMoveDeclarationToFloating(element, existing);
    }
    xmlNsPtr created = xmlNewNs(element, ToXml(href), isDefault ? nullptr : ToXml(prefix));
    if (created == nullptr)
        ThrowXmlDomError("The namespace declaration cannot be added.", kXmlErrorFail);
    // Names of the subtree that used this namespace without a declaration now use this one.
    XmlFixNamespaceRefs(element);
}

// The word passed in "what" goes into the message, such as "element" or "attribute". The zero
// given to xmlValidateQName means that blanks around the name are not tolerated.
void CheckQualifiedName(std::string_view name, const char* what)
{
    const std::string text(name);
    if (xmlValidateQName(ToXml(text), 0) != 0)
        ThrowXmlDomError(FormatString("\"%s\" is not a valid XML %s name.", text.c_str(), what),
                         kXmlErrorInvalidArg);
}

// "kx:page" gives "kx"; a name without a colon gives the empty string, which callers take as "no
// prefix".
std::string PrefixOf(const std::string& qualifiedName)
{
    const size_t colon = qualifiedName.find(':');
    return colon == std::string::npos ? std::string() : qualifiedName.substr(0, colon);
}

// "kx:page" gives "page"; a name without a colon comes back whole.
std::string LocalNameOf(const std::string& qualifiedName)
{
    const size_t colon = qualifiedName.find(':');
    return colon == std::string::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Handle

CXmlNode::CXmlNode(const CXmlNode& other) noexcept : m_ref(other.m_ref)
{
    // Relaxed order is enough for the increment: the other handle already holds a reference, so
    // the count cannot reach zero meanwhile.
    if (m_ref != nullptr)
        m_ref->refs.fetch_add(1, std::memory_order_relaxed);
}

CXmlNode::CXmlNode(CXmlNode&& other) noexcept : m_ref(other.m_ref)
{
    // The reference changes hands without touching the count, so the source must be emptied or its
    // destructor would release it a second time.
    other.m_ref = nullptr;
}

CXmlNode& CXmlNode::operator=(const CXmlNode& other) noexcept
{
    if (this != &other) {
        // The copy takes the new reference first; after the swap it holds the old one and releases
        // it at the end of this block.
        CXmlNode copy(other);
        std::swap(m_ref, copy.m_ref);
    }
    return *this;
}

CXmlNode& CXmlNode::operator=(CXmlNode&& other) noexcept
{
    if (this != &other) {
        // The handle's former reference ends up in the local and is released here at once, instead
        // of lingering in the moved-from handle.
        CXmlNode taken(std::move(other));
        std::swap(m_ref, taken.m_ref);
    }
    return *this;
}

CXmlNode::~CXmlNode()
{
    // The reference is null for an empty or moved-from handle, so Release has to accept null.
    XmlNodeAccess::Release(m_ref);
}

bool operator==(const CXmlNode& a, const CXmlNode& b)
{
    if (a.m_ref == b.m_ref)
        return true;
    if (a.m_ref == nullptr || b.m_ref == nullptr)
        return false;
    // Separate reference records for the same target still compare equal, so equality means the
    // same node, not equal content. Two null handles were already found equal above.
    return a.m_ref->target == b.m_ref->target;
}

// ---------------------------------------------------------------------------------------
// What the node is

int CXmlNode::GetNodeType() const
{
    if (IsNull())
        ThrowNullReference();
    xmlNodePtr node = XmlRawNode(*this);
    // No raw node means a namespace declaration, which the DOM presents as an attribute.
    if (node == nullptr)
        return kXmlNodeAttribute;
    switch (node->type) {
    case XML_ELEMENT_NODE:
        return kXmlNodeElement;
    case XML_ATTRIBUTE_NODE:
        return kXmlNodeAttribute;
    case XML_TEXT_NODE:
        return kXmlNodeText;
    case XML_CDATA_SECTION_NODE:
        return kXmlNodeCData;
    case XML_ENTITY_REF_NODE:
        return kXmlNodeEntityReference;
    case XML_ENTITY_NODE:
    case XML_ENTITY_DECL:
        return kXmlNodeEntity;
    case XML_PI_NODE:
        return kXmlNodeProcessingInstruction;
    case XML_COMMENT_NODE:
        return kXmlNodeComment;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return kXmlNodeDocument;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE:
        return kXmlNodeDocumentType;
    case XML_DOCUMENT_FRAG_NODE:
        return kXmlNodeDocumentFragment;
    case XML_NOTATION_NODE:
        return kXmlNodeNotation;
    // Node kinds of libxml2 without a DOM counterpart here, such as attribute declarations in a
    // DTD, report 0.
    default:
        return 0;
    }
}

std::string CXmlNode::GetNodeName() const
{
    if (IsNull())
        ThrowNullReference();
    // Declarations must be handled before the switch, since their raw node is null and would be
    // dereferenced there.
    if (xmlNsPtr ns = XmlRawNamespace(*this))
        return XmlDeclarationName(ns);
    xmlNodePtr node = XmlRawNode(*this);
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        return XmlQualifiedName(node);
    case XML_TEXT_NODE:
        return "#text";
    case XML_CDATA_SECTION_NODE:
        return "#cdata-section";
    case XML_COMMENT_NODE:
        return "#comment";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return "#document";
    case XML_DOCUMENT_FRAG_NODE:
        return "#document-fragment";
    // For a processing instruction the libxml2 name is its target; a document type or an entity
    // gives its own name.
    default:
        return ToString(node->name);
    }
}

std::string CXmlNode::GetBaseName() const
{
    const int type = GetNodeType();
    // Only element and attribute names are split at the colon; others, such as "#text", are
    // returned whole. The declaration "xmlns:kx" has the base name "kx", while plain "xmlns" keeps
    // its whole name.
    if (type != kXmlNodeElement && type != kXmlNodeAttribute)
        return GetNodeName();
    return LocalNameOf(GetNodeName());
}

// Works on the qualified name, so the declaration "xmlns:kx" reports the prefix "xmlns" and the
// default declaration "xmlns" reports none.
std::string CXmlNode::GetPrefix() const
{
    const int type = GetNodeType();
    if (type != kXmlNodeElement && type != kXmlNodeAttribute)
        return {};
    return PrefixOf(GetNodeName());
}

std::string CXmlNode::GetNamespaceURI() const
{
    if (IsNull())
        ThrowNullReference();
    // The namespace specification binds the declarations themselves to this fixed URI.
    if (XmlRawNamespace(*this) != nullptr)
        return "http://www.w3.org/2000/xmlns/";
    xmlNodePtr node = XmlRawNode(*this);
    // The type is tested before ns is read because xmlDoc differs from xmlNode beyond the common
    // fields; on a document, ns would read unrelated data.
    if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns != nullptr)
        return ToString(node->ns->href);
    return {};
}

// False means that this kind of node has no value, as with elements and documents, and leaves the
// output string untouched. An empty value still returns true.
bool CXmlNode::GetNodeValue(std::string& value) const
{
    if (IsNull())
        ThrowNullReference();
    if (xmlNsPtr ns = XmlRawNamespace(*this)) {
        value = ToString(ns->href);
        return true;
    }
    xmlNodePtr node = XmlRawNode(*this);
    switch (node->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        value = XmlContent(node);
        return true;
    default:
        return false;
    }
}

void CXmlNode::SetNodeValue(std::string_view value) const
{
    if (IsNull())
        ThrowNullReference();
    if (xmlNsPtr ns = XmlRawNamespace(*this)) {
        XmlNodeRef* ref = XmlNodeAccess::Ref(*this);
        // A declaration that stands on no element, because it was removed or came from CloneNode,
        // has nothing to be changed on.
        if (ref->nsElement == nullptr)
            ThrowWrongType("Changing a removed namespace declaration");
        // Takes the same path as SetAttribute, so the same refusals apply: an empty value for a
        // prefix, or a new value for a prefix the element uses.
        SetDeclaration(ref->nsElement, XmlDeclarationName(ns), value);
        return;
    }
    xmlNodePtr node = XmlRawNode(*this);
    const std::string text(value);
    switch (node->type) {
    case XML_ATTRIBUTE_NODE:
        XmlSetAttributeValue(reinterpret_cast<xmlAttrPtr>(node), value);
        return;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        // For these node types libxml2 stores the characters as given, without looking for entity
        // references, so the text needs no escaping.
        xmlNodeSetContentLen(node, ToXml(text), static_cast<int>(text.size()));
        return;
    default:
        ThrowWrongType("Setting the node value");
    }
}

// Unlike GetNodeValue this also answers for elements and documents, with the content XmlContent
// gives, and does not tell a missing value from an empty one.
std::string CXmlNode::GetText() const
{
    if (IsNull())
        ThrowNullReference();
    if (xmlNsPtr ns = XmlRawNamespace(*this))
        return ToString(ns->href);
    xmlNodePtr node = XmlRawNode(*this);
    if (node->type == XML_DTD_NODE)
        return {};
    return XmlContent(node);
}

std::string CXmlNode::GetXml() const
{
    if (IsNull())
        ThrowNullReference();
    if (xmlNsPtr ns = XmlRawNamespace(*this))
        return XmlSerializeDeclaration(ns);
    return XmlSerialize(XmlRawNode(*this));
}

// ---------------------------------------------------------------------------------------
// The tree

CXmlNode CXmlNode::GetParentNode() const
{
    xmlNodePtr node = NodeOf(*this);
    // An attribute reports no parent although libxml2 links it to its element; declarations and
    // documents give a null handle as well.
    if (node == nullptr || !HasSiblings(node) || node->parent == nullptr)
        return {};
    return XmlWrap(node->parent);
}

CXmlNode CXmlNode::GetFirstChild() const
{
    xmlNodePtr node = NodeOf(*this);
    if (node == nullptr || !ShowsChildren(node))
        return {};
    return XmlWrap(node->children);
}

CXmlNode CXmlNode::GetLastChild() const
{
    xmlNodePtr node = NodeOf(*this);
    if (node == nullptr || !ShowsChildren(node))
        return {};
    return XmlWrap(node->last);
}

CXmlNode CXmlNode::GetPreviousSibling() const
{
    xmlNodePtr node = NodeOf(*this);
    if (node == nullptr || !HasSiblings(node))
        return {};
    return XmlWrap(node->prev);
}

CXmlNode CXmlNode::GetNextSibling() const
{
    xmlNodePtr node = NodeOf(*this);
    if (node == nullptr || !HasSiblings(node))
        return {};
    return XmlWrap(node->next);
}

CXmlNode CXmlNode::GetOwnerDocument() const
{
    if (IsNull())
        ThrowNullReference();
    xmlNodePtr node = XmlRawNode(*this);
    // A document has no owner document. Declarations pass this test with their null raw node, and
    // their document is found through the handle's owner.
    if (node != nullptr && IsDocument(node))
        return {};
    return XmlWrapDocument(XmlOwnerOf(*this));
}

bool CXmlNode::HasChildNodes() const
{
    xmlNodePtr node = NodeOf(*this);
    return node != nullptr && ShowsChildren(node) && node->children != nullptr;
}

// The children are collected during the call, so the vector does not follow later changes to the
// tree. Nodes that show no children give an empty list rather than an error.
CXmlNodeList CXmlNode::GetChildNodes() const
{
    xmlNodePtr node = NodeOf(*this);
    XmlNodeVector children;
    if (node != nullptr && ShowsChildren(node)) {
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
            children.push_back(XmlWrap(child));
    }
    return CXmlNodeList(std::move(children));
}

CXmlNode CXmlNode::AppendChild(const CXmlNode& child) const
{
    // A null reference handle stands for "at the end".
    return InsertBefore(child, CXmlNode());
}

CXmlNode CXmlNode::InsertBefore(const CXmlNode& child, const CXmlNode& reference) const
{
    xmlNodePtr parent = NodeOf(*this);
    if (parent == nullptr)
        ThrowWrongType("Inserting children");
    xmlNodePtr node = ChildOf(child);
    // Only a null handle means appending. A handle to a namespace declaration is not null but has
    // no raw node, so ChildOf throws for it.
    xmlNodePtr before = reference.IsNull() ? nullptr : ChildOf(reference);
    XmlInsertNode(parent, node, before);
    return child;
}

CXmlNode CXmlNode::ReplaceChild(const CXmlNode& newChild, const CXmlNode& oldChild) const
{
    xmlNodePtr parent = NodeOf(*this);
    if (parent == nullptr)
        ThrowWrongType("Replacing children");
    xmlNodePtr replacement = ChildOf(newChild);
    xmlNodePtr old = ChildOf(oldChild);
    if (old->parent != parent)
        ThrowXmlDomError("The node to replace is not a child of this node.", kXmlErrorInvalidArg);
    // Without this, replacing a child by itself would go on to detach it and lose it from the
    // parent.
    if (replacement == old)
        return oldChild;
    // The new node goes in first because the old one marks the position. If the insertion throws,
    // the detach below is not reached.
    XmlInsertNode(parent, replacement, old);
    XmlDetachNode(old);
    return oldChild;
}

CXmlNode CXmlNode::RemoveChild(const CXmlNode& child) const
{
    xmlNodePtr parent = NodeOf(*this);
    xmlNodePtr node = ChildOf(child);
    // The parent test alone would let an attribute through, since libxml2 gives it the element as
    // parent. HasSiblings refuses it; RemoveAttribute is the call for attributes.
    if (parent == nullptr || node->parent != parent || !HasSiblings(node))
        ThrowXmlDomError("The node to remove is not a child of this node.", kXmlErrorInvalidArg);
    XmlDetachNode(node);
    return child;
}

CXmlNode CXmlNode::CloneNode(bool deep) const
{
    if (IsNull())
        ThrowNullReference();
    if (xmlNsPtr ns = XmlRawNamespace(*this)) {
        XmlDocOwner& owner = XmlOwnerOf(*this);
        xmlNsPtr copy = XmlFloatingNamespace(owner.Doc(), ns->href, ns->prefix);
        // The copy is wrapped without an element, so it can be read, but SetNodeValue refuses to
        // change it.
        return XmlWrapNamespace(copy, nullptr, owner);
    }
    xmlNodePtr node = XmlRawNode(*this);
    if (IsDocument(node)) {
        xmlDocPtr copy = xmlCopyDoc(reinterpret_cast<xmlDocPtr>(node), deep ? 1 : 0);
        if (copy == nullptr)
            ThrowXmlDomError("The document cannot be copied.", kXmlErrorFail);
        CXmlNode document = XmlNewDocumentHandle(copy);
        // The setting lives in the owner and not in the xmlDoc, so xmlCopyDoc does not bring it
        // along.
        XmlOwnerOf(document).validateOnParse = XmlOwnerOf(*this).validateOnParse;
        return document;
    }
    return XmlWrap(XmlCloneRaw(node, deep));
}

void CXmlNode::Normalize() const
{
    xmlNodePtr node = NodeOf(*this);
    // Nodes without visible children, and namespace declarations, are left alone without an error.
    if (node != nullptr && ShowsChildren(node))
        XmlNormalizeRaw(node);
}

// ---------------------------------------------------------------------------------------
// Attributes

bool CXmlNode::HasAttributeMap() const
{
    xmlNodePtr node = NodeOf(*this);
    return node != nullptr && node->type == XML_ELEMENT_NODE;
}

CXmlNodeList CXmlNode::GetAttributes() const
{
    XmlNodeVector attributes;
    if (HasAttributeMap()) {
        xmlNodePtr element = XmlRawNode(*this);
        XmlDocOwner& owner = XmlOwnerOf(*this);
        // libxml2 keeps declarations apart from ordinary attributes. Both lists are joined here,
        // declarations first, so that the caller sees every xmlns entry as an attribute.
        for (xmlNsPtr ns = element->nsDef; ns != nullptr; ns = ns->next)
            attributes.push_back(XmlWrapNamespace(ns, element, owner));
        for (xmlAttrPtr attr = element->properties; attr != nullptr; attr = attr->next)
            attributes.push_back(XmlWrap(reinterpret_cast<xmlNodePtr>(attr)));
    }
    return CXmlNodeList(std::move(attributes));
}

// The return value separates a missing attribute, false with the output untouched, from one that
// is present but empty.
bool CXmlNode::GetAttribute(std::string_view name, std::string& value) const
{
    xmlNodePtr element = ElementOf(*this, "Reading an attribute");
    if (IsDeclarationName(name)) {
        xmlNsPtr ns = FindDeclaration(element, name);
        if (ns == nullptr)
            return false;
        value = ToString(ns->href);
        return true;
    }
    xmlAttrPtr attr = FindAttribute(element, name);
    if (attr == nullptr)
        return false;
    value = XmlContent(reinterpret_cast<xmlNodePtr>(attr));
    return true;
}

// Declarations go to SetDeclaration; an existing attribute only gets a new value, so handles to it
// keep seeing the same node. Only a new attribute needs its prefix resolved.
void CXmlNode::SetAttribute(std::string_view name, std::string_view value) const
{
    xmlNodePtr element = ElementOf(*this, "Setting an attribute");
    if (IsDeclarationName(name)) {
        SetDeclaration(element, name, value);
        return;
    }
    CheckQualifiedName(name, "attribute");
    if (xmlAttrPtr existing = FindAttribute(element, name)) {
        XmlSetAttributeValue(existing, value);
        return;
    }
    const std::string qualified(name);
    const std::string prefix = PrefixOf(qualified);
    // An attribute without a prefix belongs to no namespace, even where a default namespace is in
    // force, so null is the right value for it.
    xmlNsPtr ns = nullptr;
    if (!prefix.empty()) {
        ns = XmlLookupPrefix(element, ToXml(prefix));
        // An element made by CreateNode can carry a namespace that no element in the tree declares
        // yet. After creating "kx:page" with a URI, setting "kx:id" finds no declaration, and the
        // element's own namespace is taken.
        if (ns == nullptr && element->ns != nullptr && element->ns->prefix != nullptr &&
            prefix == ToString(element->ns->prefix))
            ns = element->ns;
        if (ns == nullptr)
            ThrowXmlDomError(FormatString("The prefix \"%s\" of the attribute \"%s\" is not "
                                          "declared.",
                                          prefix.c_str(), qualified.c_str()),
                             kXmlErrorInvalidArg);
    }
    const std::string local = LocalNameOf(qualified);
    // Created without a value, which is then set through the same function as for existing
    // attributes, so both paths treat the text alike.
    xmlAttrPtr created = xmlNewNsProp(element, ns, ToXml(local), nullptr);
    if (created == nullptr)
        ThrowXmlDomError("The attribute cannot be added.", kXmlErrorFail);
    XmlSetAttributeValue(created, value);
}

// Removing an attribute or declaration that is not there is silently accepted.
void CXmlNode::RemoveAttribute(std::string_view name) const
{
    xmlNodePtr element = ElementOf(*this, "Removing an attribute");
    if (IsDeclarationName(name)) {
        if (xmlNsPtr ns = FindDeclaration(element, name))
            XmlMoveDeclarationToFloating(element, ns);
        return;
    }
    xmlAttrPtr attr = FindAttribute(element, name);
    if (attr == nullptr)
        return;
    auto* node = reinterpret_cast<xmlNodePtr>(attr);
    // Unlinking comes before the possible free, or the element's attribute list would keep
    // pointing at released memory. The free is conditional because a handle from GetAttributeNode
    // may still refer to the attribute.
    XmlDetachNode(node);
    XmlFreeIfUnreferenced(node);
}

CXmlNode CXmlNode::GetAttributeNode(std::string_view name) const
{
    xmlNodePtr element = ElementOf(*this, "Reading an attribute");
    if (IsDeclarationName(name))
        return XmlWrapNamespace(FindDeclaration(element, name), element, XmlOwnerOf(*this));
    return XmlWrap(reinterpret_cast<xmlNodePtr>(FindAttribute(element, name)));
}

// ---------------------------------------------------------------------------------------
// Documents

CXmlNode CXmlNode::GetDocumentElement() const
{
    xmlDocPtr doc = DocumentOf(*this, "Reading the document element");
    // Comments and processing instructions before the root element are skipped by libxml2; a
    // document without an element yields a null pointer to wrap.
    return XmlWrap(xmlDocGetRootElement(doc));
}

CXmlNode CXmlNode::CreateElement(std::string_view name) const
{
    xmlDocPtr doc = DocumentOf(*this, "Creating an element");
    CheckQualifiedName(name, "element");
    const std::string text(name);
    if (PrefixOf(text) == "xmlns")
        ThrowXmlDomError(FormatString("\"%s\" is not a valid XML element name.", text.c_str()),
                         kXmlErrorInvalidArg);
    // The whole qualified name becomes the node's name and no namespace is attached, even if there
    // is a prefix. CreateNode with a URI stores the local name and a namespace instead.
    xmlNodePtr node = xmlNewDocNode(doc, nullptr, ToXml(text), nullptr);
    if (node == nullptr)
        ThrowXmlDomError("The element cannot be created.", kXmlErrorFail);
    // A node outside the tree is not reached when the document is freed, so the owner has to know
    // about it.
    XmlOwnerOf(*this).AddDetached(node);
    return XmlWrap(node);
}

// The name and the URI matter for elements only; the other supported types ignore them and start
// out empty. Attributes and processing instructions end in the error of the default case.
CXmlNode CXmlNode::CreateNode(int type, std::string_view name, std::string_view namespaceUri) const
{
    xmlDocPtr doc = DocumentOf(*this, "Creating a node");
    xmlNodePtr node = nullptr;
    switch (type) {
    case kXmlNodeElement: {
        if (namespaceUri.empty())
            return CreateElement(name);
        CheckQualifiedName(name, "element");
        const std::string text(name);
        const std::string prefix = PrefixOf(text);
        if (prefix == "xmlns" || prefix == "xml")
            ThrowXmlDomError(FormatString("\"%s\" is not a valid XML element name.", text.c_str()),
                             kXmlErrorInvalidArg);
        const std::string uri(namespaceUri);
        // The new element is in no tree and has no declaration to point at, so its namespace is
        // kept with the document. An empty prefix is passed as null, libxml2's form of a default
        // namespace.
        xmlNsPtr ns = XmlFloatingNamespace(doc, ToXml(uri), prefix.empty() ? nullptr : ToXml(prefix));
        node = xmlNewDocNode(doc, ns, ToXml(LocalNameOf(text)), nullptr);
        break;
    }
    case kXmlNodeText:
        return CreateTextNode("");
    case kXmlNodeCData:
        return CreateCDATASection("");
    case kXmlNodeComment:
        return CreateComment("");
    case kXmlNodeDocumentFragment:
        return CreateDocumentFragment();
    default:
        ThrowXmlDomError(FormatString("Nodes of type %d cannot be created.", type),
                         kXmlErrorInvalidArg);
    }
    // Only the element case with a URI gets here, since the other cases return or throw.
    if (node == nullptr)
        ThrowXmlDomError("The node cannot be created.", kXmlErrorFail);
    XmlOwnerOf(*this).AddDetached(node);
    return XmlWrap(node);
}

namespace {

// Common end of the factory methods below: a null from libxml2 becomes an error, and the node is
// registered with the owner before a handle to it is given out.
CXmlNode AddCreated(const CXmlNode& document, xmlNodePtr node)
{
    if (node == nullptr)
        ThrowXmlDomError("The node cannot be created.", kXmlErrorFail);
    XmlOwnerOf(document).AddDetached(node);
    return XmlWrap(node);
}

}  // namespace

CXmlNode CXmlNode::CreateTextNode(std::string_view text) const
{
    xmlDocPtr doc = DocumentOf(*this, "Creating a text node");
    const std::string value(text);
    return AddCreated(*this, xmlNewDocTextLen(doc, ToXml(value), static_cast<int>(value.size())));
}

CXmlNode CXmlNode::CreateCDATASection(std::string_view text) const
{
    xmlDocPtr doc = DocumentOf(*this, "Creating a CDATA section");
    const std::string value(text);
    return AddCreated(*this, xmlNewCDataBlock(doc, ToXml(value), static_cast<int>(value.size())));
}

CXmlNode CXmlNode::CreateComment(std::string_view text) const
{
    xmlDocPtr doc = DocumentOf(*this, "Creating a comment");
    // The temporary string lives until the end of the full expression, which is long enough
    // because libxml2 copies the text.
    return AddCreated(*this, xmlNewDocComment(doc, ToXml(std::string(text))));
}

CXmlNode CXmlNode::CreateProcessingInstruction(std::string_view target, std::string_view data) const
{
    xmlDocPtr doc = DocumentOf(*this, "Creating a processing instruction");
    const std::string name(target);
    // A target may not contain a colon under the namespace rules, hence the stricter name check
    // than for elements.
    if (xmlValidateNCName(ToXml(name), 0) != 0)
        ThrowXmlDomError(FormatString("\"%s\" is not a valid processing instruction target.",
                                      name.c_str()),
                         kXmlErrorInvalidArg);
    return AddCreated(*this, xmlNewDocPI(doc, ToXml(name), ToXml(std::string(data))));
}

CXmlNode CXmlNode::CreateDocumentFragment() const
{
    xmlDocPtr doc = DocumentOf(*this, "Creating a document fragment");
    return AddCreated(*this, xmlNewDocFragment(doc));
}

bool CXmlNode::LoadXml(std::string_view text) const
{
    return XmlLoadText(*this, text, false);
}

bool CXmlNode::Load(std::string_view path) const
{
    return XmlLoadFile(*this, path, false);
}

XmlParseErrorInfo CXmlNode::GetParseError() const
{
    // Called only for its checks: it throws for a null handle or a node that is no document.
    // Otherwise XmlOwnerOf would answer for any node of the document.
    DocumentOf(*this, "Reading the parse error");
    return XmlOwnerOf(*this).parseError;
}

bool CXmlNode::GetValidateOnParse() const
{
    DocumentOf(*this, "Reading validateOnParse");
    return XmlOwnerOf(*this).validateOnParse;
}

void CXmlNode::SetValidateOnParse(bool validate) const
{
    DocumentOf(*this, "Setting validateOnParse");
    // The method is const because the handle stays the same; the setting is stored in the owner
    // and so is seen through other handles of this document.
    XmlOwnerOf(*this).validateOnParse = validate;
}
