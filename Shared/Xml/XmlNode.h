// The counted handle through which the program holds every DOM object: documents, elements,
// attributes (namespace declarations included), text, CDATA sections, comments, processing
// instructions, document types and document fragments.
//
// Ownership: a handle keeps the document of its node alive, so a node stays valid as long as
// any handle to it (or to another node of its document) lives. Nodes that are not in the tree
// (created and not yet inserted, removed, cloned, children of a fragment) belong to their
// document and are freed exactly once, when nothing refers to them any more. A node inserted
// into another document moves into that document (its handles follow it).
//
// Threads: a document and its nodes are used by one thread at a time; handles may be handed
// to another thread together with the document.
//
// The members mirror the parser's DOM. A member used on a null handle, or a change the DOM
// refuses, throws CXmlDomError (Shared/Xml/XmlDomError.h). Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CXmlNodeList;
struct XmlNodeRef;
struct XmlNodeAccess;

// Node types, with the parser's numbers.
inline constexpr int kXmlNodeElement = 1;
inline constexpr int kXmlNodeAttribute = 2;
inline constexpr int kXmlNodeText = 3;
inline constexpr int kXmlNodeCData = 4;
inline constexpr int kXmlNodeEntityReference = 5;
inline constexpr int kXmlNodeEntity = 6;
inline constexpr int kXmlNodeProcessingInstruction = 7;
inline constexpr int kXmlNodeComment = 8;
inline constexpr int kXmlNodeDocument = 9;
inline constexpr int kXmlNodeDocumentType = 10;
inline constexpr int kXmlNodeDocumentFragment = 11;
inline constexpr int kXmlNodeNotation = 12;

// Why the last load of a document failed; errorCode 0 when it did not fail.
struct XmlParseErrorInfo {
    unsigned errorCode = 0;
    std::string url;     // the file's path; empty for a text
    std::string reason;  // the parser's own words
    int line = 0;        // 1-based; 0 when unknown
    int linepos = 0;     // 1-based column; 0 when unknown
};

class CXmlNode {
public:
    CXmlNode() noexcept = default;
    CXmlNode(const CXmlNode& other) noexcept;
    CXmlNode(CXmlNode&& other) noexcept;
    CXmlNode& operator=(const CXmlNode& other) noexcept;
    CXmlNode& operator=(CXmlNode&& other) noexcept;
    ~CXmlNode();

    bool IsNull() const { return m_ref == nullptr; }
    explicit operator bool() const { return m_ref != nullptr; }
    // Two handles of the same node (or both null).
    friend bool operator==(const CXmlNode& a, const CXmlNode& b);

    // --- What the node is ---
    int GetNodeType() const;
    // The qualified name of elements and attributes ("kx:page", "xmlns:kx"), the target of a
    // processing instruction, the root name of a document type, and "#text",
    // "#cdata-section", "#comment", "#document", "#document-fragment" for the others.
    std::string GetNodeName() const;
    // The name without its prefix, and the prefix alone ("" without one).
    std::string GetBaseName() const;
    std::string GetPrefix() const;
    // The namespace the node's name is bound to; "" for none.
    std::string GetNamespaceURI() const;
    // The value of attributes, text, CDATA sections, comments and processing instructions.
    // False (value untouched) for nodes that have none: elements, documents, fragments.
    bool GetNodeValue(std::string& value) const;
    // Sets that value; nodes without a value refuse.
    void SetNodeValue(std::string_view value) const;
    // The concatenated text of the node and its descendants.
    std::string GetText() const;
    // The node's XML text: a document without XML declaration, a fragment as its children
    // one after another, an element with the namespace declarations it needs.
    std::string GetXml() const;

    // --- The tree ---
    // Attributes, documents and nodes out of the tree have no parent; a node directly under
    // a document has the document as parent.
    CXmlNode GetParentNode() const;
    CXmlNode GetFirstChild() const;
    CXmlNode GetLastChild() const;
    CXmlNode GetPreviousSibling() const;
    CXmlNode GetNextSibling() const;
    // The document the node belongs to; null for a document.
    CXmlNode GetOwnerDocument() const;
    bool HasChildNodes() const;
    CXmlNodeList GetChildNodes() const;

    // Inserting moves the node out of its old place (and into this node's document); a
    // fragment gives its children instead and is left empty. Each returns the inserted node.
    CXmlNode AppendChild(const CXmlNode& child) const;
    // A null reference node appends.
    CXmlNode InsertBefore(const CXmlNode& child, const CXmlNode& reference) const;
    // Puts newChild in oldChild's place; returns oldChild, now out of the tree.
    CXmlNode ReplaceChild(const CXmlNode& newChild, const CXmlNode& oldChild) const;
    // Takes the child out of the tree and returns it; it stays valid while held.
    CXmlNode RemoveChild(const CXmlNode& child) const;
    // A copy out of the tree, with the same namespaces; a document gives a new document.
    CXmlNode CloneNode(bool deep) const;
    // Merges adjacent text nodes throughout the subtree.
    void Normalize() const;

    // --- Attributes of an element; namespace declarations ("xmlns", "xmlns:kx") are
    // attributes too and come first ---
    bool HasAttributeMap() const;  // true for elements
    // The attribute nodes in map order; empty for nodes without attribute map.
    CXmlNodeList GetAttributes() const;
    // False (value untouched) when the element has no attribute of that qualified name.
    bool GetAttribute(std::string_view name, std::string& value) const;
    // Creates or replaces the attribute. The name must be a valid qualified name whose
    // prefix is bound in the element's scope (or "xml"); "xmlns:p" declares a namespace.
    void SetAttribute(std::string_view name, std::string_view value) const;
    // Removing a missing attribute does nothing. Names keep their namespaces when the
    // declaration they used is removed.
    void RemoveAttribute(std::string_view name) const;
    CXmlNode GetAttributeNode(std::string_view name) const;

    // --- Documents ---
    // The document's element, null when it has none.
    CXmlNode GetDocumentElement() const;
    // A new element of the name, out of the tree, in no namespace. A prefixed name whose
    // prefix is not bound is accepted: the name is kept as written, so that serialising the
    // element under a declaration of the prefix and parsing the text binds it.
    CXmlNode CreateElement(std::string_view name) const;
    // A new node of the type (element, text, CDATA section, comment, fragment); an element
    // of a namespace URI gets that namespace whatever declarations are in scope.
    CXmlNode CreateNode(int type, std::string_view name, std::string_view namespaceUri) const;
    CXmlNode CreateTextNode(std::string_view text) const;
    CXmlNode CreateCDATASection(std::string_view text) const;
    CXmlNode CreateComment(std::string_view text) const;
    CXmlNode CreateProcessingInstruction(std::string_view target, std::string_view data) const;
    CXmlNode CreateDocumentFragment() const;
    // Replaces the content of the document by the parsed text (or file). False when it does
    // not parse: the document is then empty and GetParseError says why. No network access;
    // external entities and DTDs are never read; internal entities are substituted; text
    // nodes holding only white space are dropped unless under xml:space="preserve".
    bool LoadXml(std::string_view text) const;
    bool Load(std::string_view path) const;
    XmlParseErrorInfo GetParseError() const;
    // Whether a text with a document type is validated against it when loaded (default on).
    bool GetValidateOnParse() const;
    void SetValidateOnParse(bool validate) const;

private:
    friend struct XmlNodeAccess;
    explicit CXmlNode(XmlNodeRef* ref) noexcept : m_ref(ref) {}

    XmlNodeRef* m_ref = nullptr;
};

using XmlNodeVector = std::vector<CXmlNode>;
