// Inside the XML layer: libxml2 set-up, per-thread error capture, the ownership of documents
// and detached nodes behind CXmlNode, tree surgery that keeps namespaces and ownership
// right, parsing and serialising. Only the Shared/Xml/*.cpp files include it.
//
// Ownership model: every document the layer hands out belongs to an XmlDocOwner (found
// through xmlDoc::_private). A node that has handles carries an XmlNodeRef in its _private
// field; the ref holds the owner, so the document lives while any handle does. Nodes out of
// the tree are kept in the owner's detached set and freed when nobody refers to them, or
// with the owner. Namespace references of nodes point either to a declaration in scope or
// to a "floating" declaration kept in the document's oldNs list (a node out of the tree, a
// node whose declaration was removed); serialising declares what a text needs.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>

#include "Shared/Xml/XmlNode.h"

// Initialises libxml2 and libxslt once for the process; every entry point calls it.
void XmlInitialize();

// ---- Errors ----

struct XmlCapturedError {
    int domain = 0;
    int code = 0;
    int level = 0;
    int line = 0;
    int column = 0;
    std::string file;
    std::string message;
};

// Collects what libxml2 and libxslt report on this thread while it lives (scopes nest).
class XmlErrorScope {
public:
    XmlErrorScope();
    ~XmlErrorScope();
    XmlErrorScope(const XmlErrorScope&) = delete;
    XmlErrorScope& operator=(const XmlErrorScope&) = delete;

    void AddStructured(const xmlError& error);
    // A message that arrives as printf-style text, possibly in pieces.
    void AddText(const std::string& text);

    // The first report of level error or worse; null when there is none.
    const XmlCapturedError* FirstError() const;
    bool HasError() const { return FirstError() != nullptr; }
    // The error messages on one line, in order, without repeats.
    std::string Description() const;

    static XmlErrorScope* Current();

private:
    void FlushText();

    XmlErrorScope* m_previous;
    void* m_savedStructuredContext;
    xmlStructuredErrorFunc m_savedStructured;
    void* m_savedGenericContext;
    xmlGenericErrorFunc m_savedGeneric;
    std::vector<XmlCapturedError> m_errors;
    std::string m_pendingText;
};

// The transforms' check of file reads (XSLT_SECPREF_READ_FILE): 1 when the path lies in a
// folder that CXmlProjectFolderScope allows, else 0 with the refusal reported.
int XmlCheckTransformRead(xsltSecurityPrefsPtr prefs, xsltTransformContextPtr context,
                          const char* path);

// While one lives on this thread, the entity loader refuses every external entity and DTD.
class XmlUntrustedInputScope {
public:
    XmlUntrustedInputScope();
    ~XmlUntrustedInputScope();
    XmlUntrustedInputScope(const XmlUntrustedInputScope&) = delete;
    XmlUntrustedInputScope& operator=(const XmlUntrustedInputScope&) = delete;
};

// ---- Ownership ----

struct XmlNodeRef;

class XmlDocOwner : public std::enable_shared_from_this<XmlDocOwner> {
public:
    static std::shared_ptr<XmlDocOwner> Create(xmlDocPtr doc);
    ~XmlDocOwner();
    XmlDocOwner(const XmlDocOwner&) = delete;
    XmlDocOwner& operator=(const XmlDocOwner&) = delete;

    xmlDocPtr Doc() const { return m_doc; }
    // Installs a new tree; the old one is freed once none of its nodes is referenced.
    void ReplaceDoc(xmlDocPtr doc);

    void AddDetached(xmlNodePtr node) { m_detached.insert(node); }
    void RemoveDetached(xmlNodePtr node) { m_detached.erase(node); }
    bool IsDetached(xmlNodePtr node) const { return m_detached.count(node) != 0; }

    XmlParseErrorInfo parseError;
    bool validateOnParse = true;
    XmlNodeRef* docRef = nullptr;  // the ref of the document node, when it has handles

private:
    explicit XmlDocOwner(xmlDocPtr doc) : m_doc(doc) {}
    bool CanFreeNow(xmlDocPtr doc) const;

    xmlDocPtr m_doc;
    std::vector<xmlDocPtr> m_retired;
    std::unordered_set<xmlNodePtr> m_detached;
};

XmlDocOwner* XmlOwnerOfDoc(xmlDocPtr doc);

struct XmlNodeRef {
    std::atomic<int> refs{1};
    void* target = nullptr;  // an xmlNode (xmlDoc, xmlAttr) or, for declarations, an xmlNs
    bool isNamespace = false;
    xmlNodePtr nsElement = nullptr;  // the element declaring the namespace; null once removed
    std::shared_ptr<XmlDocOwner> owner;
};

struct XmlNodeAccess {
    static XmlNodeRef* Ref(const CXmlNode& node) { return node.m_ref; }
    // Wraps a ref whose count already includes the new handle.
    static CXmlNode Make(XmlNodeRef* ref) { return CXmlNode(ref); }
    static void Release(XmlNodeRef* ref);
};

// A handle of the node (null for null). The node must belong to an owned document.
CXmlNode XmlWrap(xmlNodePtr node);
CXmlNode XmlWrapDocument(XmlDocOwner& owner);
CXmlNode XmlWrapNamespace(xmlNsPtr ns, xmlNodePtr element, XmlDocOwner& owner);
// A new document in the layer's care.
CXmlNode XmlNewDocumentHandle(xmlDocPtr doc);

// The node behind a handle: null for a null handle and for namespace declarations.
xmlNodePtr XmlRawNode(const CXmlNode& node);
// The declaration behind a handle of a namespace declaration, else null.
xmlNsPtr XmlRawNamespace(const CXmlNode& node);
XmlDocOwner& XmlOwnerOf(const CXmlNode& node);

// ---- Names and namespaces ----

// "prefix:name" of elements and attributes.
std::string XmlQualifiedName(xmlNodePtr node);
// Names compared with std::tolower on each byte.
bool XmlEqualsIgnoringCase(std::string_view a, std::string_view b);
// "xmlns" or "xmlns:prefix".
std::string XmlDeclarationName(xmlNsPtr ns);
bool XmlSamePrefix(const xmlChar* a, const xmlChar* b);
// The document's declaration of the xml prefix.
xmlNsPtr XmlXmlNamespace(xmlDocPtr doc);
// A declaration of the document's oldNs list with that URI and prefix, made when missing.
xmlNsPtr XmlFloatingNamespace(xmlDocPtr doc, const xmlChar* href, const xmlChar* prefix);
// Takes the declaration off the element; names that used it keep their namespace.
void XmlMoveDeclarationToFloating(xmlNodePtr element, xmlNsPtr ns);
// Makes every namespace reference of the subtree point to the declaration in scope that
// binds it, or to a floating one of the document.
void XmlFixNamespaceRefs(xmlNodePtr root);
// The declaration that binds the prefix at the node, ignoring floating ones; null if none.
xmlNsPtr XmlLookupPrefix(xmlNodePtr node, const xmlChar* prefix);

// ---- Tree surgery ----

// Takes the node out of its parent; it stays in its document as a detached node.
void XmlDetachNode(xmlNodePtr node);
// Frees a detached node at once when no handle refers to it or to anything inside it.
void XmlFreeIfUnreferenced(xmlNodePtr node);
// Inserts under the DOM's rules (throws CXmlDomError): moves the node, adopts it from
// another document, spreads a fragment's children. A null reference appends.
void XmlInsertNode(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr reference);
// A detached copy in the same document.
xmlNodePtr XmlCloneRaw(xmlNodePtr node, bool deep);
// A detached deep copy of an element made in `target` (its own document or another) in one
// walk, without the attributes and declarations whose qualified name `drops` accepts (null
// keeps all). Names come from the target's dictionary, texts are plain allocations; the
// namespace references are what XmlFixNamespaceRefs makes of them.
xmlNodePtr XmlCloneElementInto(xmlNodePtr element, xmlDocPtr target,
                               bool (*drops)(std::string_view name));
void XmlNormalizeRaw(xmlNodePtr node);
// Creates or replaces the attribute with the namespace it had where it came from: the
// declaration in scope when it binds the prefix to that URI, else a floating one.
void XmlSetNamespacedAttribute(xmlNodePtr element, const std::string& qualifiedName,
                               const std::string& uri, std::string_view value);
// Sets an attribute's value as plain text.
void XmlSetAttributeValue(xmlAttrPtr attribute, std::string_view value);
std::string XmlContent(xmlNodePtr node);

// A new document (the caller frees it) holding a copy of the node, or of the children of a
// document or fragment (of any node with `childrenOnly`), with every namespace it uses
// declared; document types are left out.
xmlDocPtr XmlCopyToStandaloneDocument(xmlNodePtr node, bool childrenOnly = false);

// ---- Text ----

std::string XmlSerialize(xmlNodePtr node);
// Appends XmlSerialize's text to `text`.
void XmlSerializeTo(xmlNodePtr node, std::string& text);
std::string XmlSerializeDeclaration(xmlNsPtr ns);
// The CRC-32 of XmlSerialize's text of an element, computed as the text is written.
std::uint32_t XmlSerializedCrc32(xmlNodePtr element);

struct XmlParseResult {
    xmlDocPtr doc = nullptr;  // null on failure
    XmlParseErrorInfo error;
};
// Parses with no network, no external entities or DTDs and internal entities substituted.
// `forceUtf8` ignores the encoding the text declares (a text already in memory).
XmlParseResult XmlParseText(std::string_view text, const std::string& url, bool forceUtf8,
                            bool validate, bool keepWhitespace);
// Loads text or a file into the document (see CXmlNode::LoadXml); keepWhitespace keeps the
// text nodes that hold only white space.
bool XmlLoadText(const CXmlNode& document, std::string_view text, bool keepWhitespace);
bool XmlLoadFile(const CXmlNode& document, std::string_view path, bool keepWhitespace);
// Clears what copies of nodes took along of the originals' handles: the private data of every
// node, attribute and namespace of a document that no handle refers to yet.
void XmlClearPrivateData(xmlDocPtr doc);
// Installs a transform's result tree in the document as the tree that its text (written by
// the XML output method) would give when loaded after `prefix` with LoadXml, without writing
// and parsing the text: adjacent texts joined, empty and blank texts dropped, the prefix's
// document type added. False, with the result left as it was, when only the text would tell
// (text written without escaping, a section or comment the writer would split or the parser
// would change, a character the parser refuses, a namespace not declared, anything but one
// element at the top); the caller then writes and parses the text. On true the document owns
// the result.
// `prepared`: XmlPrepareTransformResult was already called on the result and said yes.
bool XmlInstallTransformResult(const CXmlNode& document, xmlDocPtr result, std::string_view prefix,
                               bool prepared = false);
// The part of XmlInstallTransformResult that works on the result alone (it touches no other
// document, so results may be prepared on several threads at once): false, with the result as
// it was, when only its text would tell; else the result is as the installed tree will be.
bool XmlPrepareTransformResult(xmlDocPtr result);
