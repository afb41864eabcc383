/*
 * Connects counted handles to raw libxml2 trees and does the parsing, copying and writing of those
 * trees. One shared owner frees a document; a wrapped node finds its counted reference through
 * _private. Nodes taken out of a tree wait on the owner's detached list until no handle refers to
 * their subtree. Moves and copies end by resolving namespace references, and a declaration no
 * longer in reach is replaced by one on the document's floating list, oldNs. Parser messages go to
 * the innermost error scope of the thread. XmlInitialize installs the loaders and transform limits
 * that the rest relies on.
 */
#include "Shared/Xml/XmlPriv.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <optional>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/uri.h>
#include <libxml/valid.h>
#include <libxml/xmlsave.h>
#include <libxslt/documents.h>
#include <libxslt/extensions.h>
#include <libxslt/security.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include "Platform/XmlAdoptPriv.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/FileException.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/Utils.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/XmlDomError.h"
#include "Shared/Xml/XmlNodeList.h"

namespace {

// The innermost live scope of this thread, or null. Both error handlers deliver to it and drop the
// message when there is none.
thread_local XmlErrorScope* t_errorScope = nullptr;
// A depth and not a flag, so that the end of an inner scope does not lift the refusal an outer one
// still needs.
thread_local int t_untrustedInput = 0;
// While a transform reads a document or a stylesheet: whether the file itself was opened.
thread_local bool t_readingTransformFile = false;
thread_local bool t_transformFileOpened = false;
// The loaders in place before XmlInitialize installed the ones below. Both are written once there
// and then only read; the replacements call them, so they must be set before a replacement can
// run.
xmlExternalEntityLoader g_defaultEntityLoader = nullptr;
xsltDocLoaderFunc g_defaultDocumentLoader = nullptr;

const xmlChar* ToXml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

const char* FromXml(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

// libxml2 uses null for an absent string. It becomes an empty one here, so code that must tell
// absent from empty has to test the pointer itself.
std::string ToString(const xmlChar* text)
{
    return text != nullptr ? std::string(FromXml(text)) : std::string();
}

// Owns a string that libxml2 allocated.
struct XmlString {
    explicit XmlString(xmlChar* text) : value(text) {}
    ~XmlString() { xmlFree(value); }
    // A copy would free the same string a second time.
    XmlString(const XmlString&) = delete;
    XmlString& operator=(const XmlString&) = delete;
    std::string Get() const { return ToString(value); }
    xmlChar* value;
};

std::string Trim(std::string text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // A text of nothing but blanks has no first character to keep. Otherwise both ends are
    // inclusive: in "  a b " the first is 2 and the last 4, so 3 characters are taken.
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool IsNetworkUrl(const char* url)
{
    return url != nullptr && std::strstr(url, "://") != nullptr &&
           std::strncmp(url, "file://", 7) != 0;
}

// External entities and DTDs of the texts the layer parses are never read, and nothing is
// ever fetched over the network. A transform may still read local files (document(),
// xsl:import): the file itself, which libxslt opens first, but nothing it refers to.
xmlParserInputPtr RefusingEntityLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    if (t_untrustedInput > 0 || IsNetworkUrl(url))
        return nullptr;
    if (t_readingTransformFile) {
        // The first request during such a read is for the file itself. A second one comes from
        // something the file names, such as its DTD or an external entity, and gets nothing. The
        // mark is set before the file is opened, so a failed opening uses up the one request too.
        if (t_transformFileOpened)
            return nullptr;
        t_transformFileOpened = true;
    }
    return g_defaultEntityLoader(url, id, ctxt);
}

xmlDocPtr LoadTransformFile(const xmlChar* uri, xmlDictPtr dict, int options, void* context,
                            xsltLoadType type)
{
    // The outer values are put back afterwards, so a read started inside another neither uses up
    // nor renews the single opening allowed to the outer one.
    const bool reading = t_readingTransformFile;
    const bool opened = t_transformFileOpened;
    t_readingTransformFile = true;
    t_transformFileOpened = false;
    // XML_PARSE_NONET is added to whatever options the caller passes, so a stylesheet's own
    // options cannot leave it out.
    xmlDocPtr doc = g_defaultDocumentLoader(uri, dict, options | XML_PARSE_NONET, context, type);
    t_readingTransformFile = reading;
    t_transformFileOpened = opened;
    return doc;
}

// Set while a text too large for the parser's usual limits is read: the parser then no longer
// watches how far entities expand, so only entities that stand for a character or two (as
// nbsp does) may be declared; one whose value names another entity (the way an expansion bomb
// grows), a longer one (which a file of references would multiply) or a parameter entity stops
// the reading.
thread_local bool* t_largeTextRefused = nullptr;
// Counted in UTF-8 bytes after character references have been replaced: a value written as the
// reference to character 160 is 2 bytes long and passes, a value of 9 bytes is refused.
constexpr int kLargeTextEntityBytes = 8;

// Takes the place of libxml2's own declaration handler while a large text is read. An external
// general entity arrives without content, so the length and the loop let it pass; reading it is
// then up to the entity loader, which refuses during a parse.
void GuardedEntityDeclaration(void* user, const xmlChar* name, int type, const xmlChar* publicId,
                              const xmlChar* systemId, xmlChar* content)
{
    bool refused = type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY ||
                   xmlStrlen(content) > kLargeTextEntityBytes;
    // Character references are replaced in the value by now; an "&" left names an entity.
    for (const xmlChar* c = content; c != nullptr && *c != 0 && !refused; ++c)
        refused = c[0] == '&' && c[1] != '#';
    // The flag tells XmlParseText that the reading ended because of an entity, so that it keeps
    // the result of its first reading. The refused entity is not declared, and stopping the parser
    // keeps the rest of the text from being read.
    if (refused) {
        if (t_largeTextRefused != nullptr)
            *t_largeTextRefused = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(user));
        return;
    }
    xmlSAX2EntityDecl(user, name, type, publicId, systemId, content);
}

void StructuredErrorHandler(void* /*context*/, xmlErrorPtr error)
{
    // The context argument is unused because the scope is found per thread: an error reaches the
    // scope of the thread that caused it, whichever scope was current when the handler was
    // installed.
    if (t_errorScope != nullptr && error != nullptr)
        t_errorScope->AddStructured(*error);
}

void GenericErrorHandler(void* /*context*/, const char* format, ...)
{
    if (t_errorScope == nullptr || format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    // One message may arrive in several calls, so the formatted piece goes to AddText, which
    // gathers pieces until a line ends.
    std::string text = FormatStringV(format, args);
    va_end(args);
    t_errorScope->AddText(text);
}

// Null and empty text count as blank, so StripBlankText drops empty text nodes too. Only the four
// white space characters of XML are blank; a no-break space is content.
bool IsBlankText(const xmlChar* text)
{
    if (text == nullptr)
        return true;
    for (; *text != 0; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

// Whether white space inside the element is kept: its xml:space, else what its parent had.
bool PreservesSpace(xmlNodePtr element, bool inherited)
{
    // Any value other than the two known ones leaves the inherited setting. Below an element with
    // "preserve", a child without the attribute keeps its blanks, while a child with "default"
    // loses them again, for itself and its descendants.
    XmlString space(xmlGetNsProp(element, ToXml("space"), XML_XML_NAMESPACE));
    if (space.value != nullptr) {
        if (xmlStrEqual(space.value, ToXml("preserve")))
            return true;
        if (xmlStrEqual(space.value, ToXml("default")))
            return false;
    }
    return inherited;
}

// Drops the text nodes that hold only white space, except under xml:space="preserve".
void StripBlankText(xmlNodePtr parent, bool preserve)
{
    xmlNodePtr child = parent->children;
    while (child != nullptr) {
        // The next sibling is read before the child may be freed. Nodes are freed without a look
        // at handles, so this may only run on a tree that no handle refers to yet, as after
        // parsing.
        xmlNodePtr next = child->next;
        if (child->type == XML_TEXT_NODE && !preserve && IsBlankText(child->content)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            // The child's setting goes down by value, so it ends with the child and does not reach
            // the siblings that follow. Blank CDATA sections are not text nodes here and stay.
            StripBlankText(child, PreservesSpace(child, preserve));
        }
        child = next;
    }
}

bool HasProxy(xmlNodePtr node)
{
    // A non-null _private is the counted reference of a live handle. Attributes and namespace
    // declarations can have handles as well, but they are not in the list of children and need
    // walks of their own.
    if (node->_private != nullptr)
        return true;
    if (node->type == XML_ELEMENT_NODE) {
        for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next) {
            if (ns->_private != nullptr)
                return true;
        }
        for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next) {
            if (attr->_private != nullptr)
                return true;
        }
    }
    return false;
}

// True when a handle refers to the node or to anything inside it.
bool SubtreeHasProxies(xmlNodePtr node)
{
    if (HasProxy(node))
        return true;
    if (node->type == XML_ATTRIBUTE_NODE || node->type == XML_DTD_NODE)
        return false;
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
        if (SubtreeHasProxies(child))
            return true;
    }
    return false;
}

bool TreeHasProxies(xmlDocPtr doc)
{
    // A declaration taken off its element moves to this list and may still be held by a handle, so
    // the list is searched as well as the tree. Detached nodes are not reached from here;
    // CanFreeNow looks at them separately.
    for (xmlNsPtr ns = doc->oldNs; ns != nullptr; ns = ns->next) {
        if (ns->_private != nullptr)
            return true;
    }
    for (xmlNodePtr child = doc->children; child != nullptr; child = child->next) {
        if (SubtreeHasProxies(child))
            return true;
    }
    return false;
}

// Points every handle inside the subtree at the owner of the document it moved into.
void RetargetProxies(xmlNodePtr node, const std::shared_ptr<XmlDocOwner>& owner)
{
    // A handle keeps a document alive through its owner. If it kept the old owner after a move,
    // the new document could be freed under it. The assignment may drop a hold on the old owner,
    // which is why InsertOne keeps one of its own during the walk.
    if (node->_private != nullptr)
        static_cast<XmlNodeRef*>(node->_private)->owner = owner;
    if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_FRAG_NODE)
        return;
    for (xmlNsPtr ns = node->nsDef; node->type == XML_ELEMENT_NODE && ns != nullptr;
         ns = ns->next) {
        if (ns->_private != nullptr)
            static_cast<XmlNodeRef*>(ns->_private)->owner = owner;
    }
    for (xmlAttrPtr attr = node->type == XML_ELEMENT_NODE ? node->properties : nullptr;
         attr != nullptr; attr = attr->next) {
        if (attr->_private != nullptr)
            static_cast<XmlNodeRef*>(attr->_private)->owner = owner;
    }
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        RetargetProxies(child, owner);
}

// Links by hand because xmlAddChild would merge neighbouring text nodes and free one of them, and
// a handle may refer to that node. The node must already be unlinked and belong to the parent's
// document. A null reference links it at the end.
void LinkChild(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr reference)
{
    node->parent = parent;
    if (reference != nullptr) {
        node->next = reference;
        node->prev = reference->prev;
        if (reference->prev != nullptr)
            reference->prev->next = node;
        else
            parent->children = node;
        reference->prev = node;
    } else {
        node->next = nullptr;
        node->prev = parent->last;
        if (parent->last != nullptr)
            parent->last->next = node;
        else
            parent->children = node;
        parent->last = node;
    }
}

bool IsDocumentNode(xmlNodePtr node)
{
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}

bool IsFloating(xmlDocPtr doc, xmlNsPtr ns)
{
    // Compares addresses: another declaration with the same prefix and URI does not count.
    for (xmlNsPtr floating = doc->oldNs; floating != nullptr; floating = floating->next) {
        if (floating == ns)
            return true;
    }
    return false;
}

// Finds the declaration a name should point to in its present place. The scope is ordered from
// outermost to innermost, so a search from the end meets the nearest declaration of the prefix
// first. One with the same URI is taken; otherwise the name gets a floating declaration, which
// keeps its namespace without being in scope.
xmlNsPtr ResolveNamespace(xmlNsPtr ns, xmlDocPtr doc, const std::vector<xmlNsPtr>& scope)
{
    if (ns == nullptr)
        return nullptr;
    if (ns->prefix != nullptr && xmlStrEqual(ns->prefix, ToXml("xml")))
        return XmlXmlNamespace(doc);
    for (size_t i = scope.size(); i-- > 0;) {
        if (!XmlSamePrefix(scope[i]->prefix, ns->prefix))
            continue;
        if (scope[i] == ns)
            return ns;
        if (xmlStrEqual(scope[i]->href, ns->href))
            return scope[i];
        // The nearest declaration of the prefix hides those farther out. With p bound to u1
        // outside and to u2 inside, a name in u1 cannot use the outer p here, so the search ends
        // and the name gets a floating p for u1.
        break;
    }
    if (IsFloating(doc, ns))
        return ns;
    return XmlFloatingNamespace(doc, ns->href, ns->prefix);
}

void FixRefsIn(xmlNodePtr node, xmlDocPtr doc, std::vector<xmlNsPtr>& scope)
{
    if (node->type == XML_ATTRIBUTE_NODE) {
        node->ns = ResolveNamespace(node->ns, doc, scope);
        return;
    }
    if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_FRAG_NODE)
        return;
    // An element's own declarations count for its own name and attributes, so they join the scope
    // before anything is resolved. Going back to the mark afterwards hides them from the element's
    // siblings.
    const size_t mark = scope.size();
    if (node->type == XML_ELEMENT_NODE) {
        for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next)
            scope.push_back(ns);
        node->ns = ResolveNamespace(node->ns, doc, scope);
        for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next)
            attr->ns = ResolveNamespace(attr->ns, doc, scope);
    }
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        FixRefsIn(child, doc, scope);
    scope.resize(mark);
}

// True when libxml2 would write the URI of a declaration so that the text does not parse.
bool UriNeedsEscaping(const xmlChar* uri)
{
    return uri != nullptr && std::strpbrk(FromXml(uri), "&<>\"\t\n\r") != nullptr;
}

// True when every namespace the subtree uses is declared inside it, so its text needs no
// declaration added. Then every declaration of the subtree has been seen, and
// `escapedUris`, when given, tells whether one of them has a URI that needs escaping.
bool IsNamespaceComplete(xmlNodePtr node, std::vector<xmlNsPtr>& scope,
                         bool* escapedUris = nullptr)
{
    if (node->type != XML_ELEMENT_NODE)
        return true;
    const size_t mark = scope.size();
    for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next) {
        scope.push_back(ns);
        if (escapedUris != nullptr && UriNeedsEscaping(ns->href))
            *escapedUris = true;
    }
    // The nearest declaration of the prefix must be the very object the name points to. One with
    // an equal URI at another address gives false; the caller then takes a slower way, which still
    // gives the right text.
    auto declared = [&scope](xmlNsPtr ns) {
        if (ns == nullptr || (ns->prefix != nullptr && xmlStrEqual(ns->prefix, ToXml("xml"))))
            return true;
        for (size_t i = scope.size(); i-- > 0;) {
            if (XmlSamePrefix(scope[i]->prefix, ns->prefix))
                return scope[i] == ns;
        }
        return false;
    };
    bool complete = declared(node->ns);
    for (xmlAttrPtr attr = node->properties; complete && attr != nullptr; attr = attr->next)
        complete = declared(attr->ns);
    for (xmlNodePtr child = node->children; complete && child != nullptr; child = child->next)
        complete = IsNamespaceComplete(child, scope, escapedUris);
    scope.resize(mark);
    return complete;
}

int AppendToString(void* context, const char* buffer, int length)
{
    static_cast<std::string*>(context)->append(buffer, static_cast<size_t>(length));
    // The writer expects the number of bytes taken; returning the full length reports that all of
    // them were.
    return length;
}

// The value as it stands between double quotes in an attribute of the document.
std::string EscapeAttributeValue(xmlDocPtr doc, const xmlChar* value)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    VESK_CHECK_INTERNAL(buffer != nullptr);
    // A null value is written like an empty one. The document is passed along because libxml2 lets
    // its encoding decide how some characters are written, which is what CWithoutDocumentEncoding
    // makes use of.
    xmlAttrSerializeTxtContent(buffer, doc, nullptr, value != nullptr ? value : ToXml(""));
    std::string text = FromXml(xmlBufferContent(buffer));
    xmlBufferFree(buffer);
    return text;
}

// libxml2 writes the URI of a namespace declaration between quotes as it stands, so an "&"
// or "<" in it would give a text that does not parse. While the object lives, every
// declaration in the subtree whose URI needs it holds the URI escaped like attribute values.
class CEscapedNamespaceUris {
public:
    explicit CEscapedNamespaceUris(xmlNodePtr node)
    {
        // When a constructor throws, its destructor does not run, so the URIs already replaced
        // have to be put back here.
        try {
            Escape(node);
        } catch (...) {
            Restore();
            throw;
        }
    }
    ~CEscapedNamespaceUris() { Restore(); }
    CEscapedNamespaceUris(const CEscapedNamespaceUris&) = delete;
    CEscapedNamespaceUris& operator=(const CEscapedNamespaceUris&) = delete;

private:
    void Escape(xmlNodePtr node)
    {
        if (node->type != XML_ELEMENT_NODE)
            return;
        for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next) {
            if (!UriNeedsEscaping(ns->href))
                continue;
            const std::string text = EscapeAttributeValue(node->doc, ns->href);
            xmlChar* escaped = xmlStrdup(ToXml(text.c_str()));
            VESK_CHECK_INTERNAL(escaped != nullptr);
            // The old pointer is kept, not freed, because the declaration gets the same string
            // back. Until then the tree differs from its normal state: no namespace may be looked
            // up by URI and no declaration freed while the object lives.
            m_originals.emplace_back(ns, ns->href);
            ns->href = escaped;
        }
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
            Escape(child);
    }

    void Restore()
    {
        // The escaped copy belongs to this object and is freed; the original string goes back to
        // its declaration.
        for (const auto& [ns, original] : m_originals) {
            xmlFree(const_cast<xmlChar*>(ns->href));
            ns->href = original;
        }
        m_originals.clear();
    }

    std::vector<std::pair<xmlNsPtr, const xmlChar*>> m_originals;
};

// Writes the node's text to the callback in pieces. Without `escapedUris` the caller knows
// that no declaration of the subtree needs its URI escaped (a walk less for a large tree).
void DumpNodeTo(xmlNodePtr node, xmlOutputWriteCallback write, void* context,
                bool escapedUris = true)
{
    // Declared before the writer is opened and destroyed on return, so the URIs stay escaped until
    // the last piece has been written.
    std::optional<CEscapedNamespaceUris> escaped;
    if (escapedUris)
        escaped.emplace(node);
    // XML_SAVE_AS_XML keeps the XML form even for a tree in an HTML document, and no XML
    // declaration is written before the node.
    xmlSaveCtxtPtr save = xmlSaveToIO(write, nullptr, context, "UTF-8",
                                      XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
    VESK_CHECK_INTERNAL(save != nullptr);
    xmlSaveTree(save, node);
    // Closing flushes what is still buffered; without it the end of the text would not reach the
    // callback.
    xmlSaveClose(save);
}

// Adds each piece to a running checksum, so a large element's text is not held in memory as a
// whole.
int AppendToCrc(void* context, const char* buffer, int length)
{
    auto* crc = static_cast<std::uint32_t*>(context);
    *crc = Crc32Append(*crc, buffer, static_cast<size_t>(length));
    return length;
}

// The declarations a standalone copy of an element (XmlCopyToStandaloneDocument) adds for
// the namespaces its subtree uses from outside: each on the first element that needs it
// where no added one is in scope, after the element's own, for the element's name first and
// then its attributes'. While the object lives the element's subtree holds them, so its text
// is the copy's text. Only where that is plain to foresee: each such namespace is the
// declaration in scope above the element, and no declaration inside the subtree uses its
// prefix or URI; otherwise Applies() is false and nothing is added.
class CStandaloneDeclarations {
public:
    explicit CStandaloneDeclarations(xmlNodePtr root) : m_root(root)
    {
        // Both walks finish before the tree is changed, so a case the class does not handle leaves
        // the element exactly as it was.
        m_applies = CollectInside(root) && Collect(root);
        if (!m_applies) {
            m_added.clear();
            return;
        }
        for (auto& [element, ns] : m_added) {
            xmlNsPtr copy = xmlNewNs(nullptr, ns->href, ns->prefix);
            VESK_CHECK_INTERNAL(copy != nullptr);
            xmlNsPtr* tail = &element->nsDef;
            while (*tail != nullptr)
                tail = &(*tail)->next;
            *tail = copy;
            ns = copy;
        }
    }
    ~CStandaloneDeclarations()
    {
        for (const auto& [element, added] : m_added) {
            xmlNsPtr* link = &element->nsDef;
            while (*link != added)
                link = &(*link)->next;
            *link = nullptr;
            xmlFreeNs(added);
        }
    }
    CStandaloneDeclarations(const CStandaloneDeclarations&) = delete;
    CStandaloneDeclarations& operator=(const CStandaloneDeclarations&) = delete;

    bool Applies() const { return m_applies; }

private:
    bool CollectInside(xmlNodePtr node)
    {
        if (node->type != XML_ELEMENT_NODE)
            return true;
        for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next)
            m_inside.push_back(ns);
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
            CollectInside(child);
        return true;
    }

    // Whether the reference needs no declaration, or one this class can add.
    bool Need(xmlNodePtr element, xmlNsPtr ns, std::vector<xmlNsPtr>& scope)
    {
        if (ns == nullptr || (ns->prefix != nullptr && xmlStrEqual(ns->prefix, ToXml("xml"))))
            return true;
        // A nearer declaration of the same prefix that is another object hides the one wanted, so
        // the search stops there and the outer declaration is examined next.
        for (size_t i = scope.size(); i-- > 0;) {
            if (XmlSamePrefix(scope[i]->prefix, ns->prefix)) {
                if (scope[i] == ns)
                    return true;
                break;
            }
        }
        // The name must point to the very declaration that its prefix finds above the root. A
        // floating declaration, or one hidden by a nearer one, does not qualify, and neither does
        // anything used by a root without a parent.
        if (m_root->parent == nullptr || XmlLookupPrefix(m_root->parent, ns->prefix) != ns)
            return false;
        for (xmlNsPtr inside : m_inside) {
            if (XmlSamePrefix(inside->prefix, ns->prefix) || xmlStrEqual(inside->href, ns->href))
                return false;
        }
        m_added.emplace_back(element, ns);
        // Once added, the declaration serves the descendants too. Collect drops it when it leaves
        // the element, so two sibling elements that use the same outer prefix each get their own,
        // while an element and its child share one.
        scope.push_back(ns);
        return true;
    }

    bool Collect(xmlNodePtr node)
    {
        if (node->type != XML_ELEMENT_NODE)
            return true;
        const size_t mark = m_scope.size();
        for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next)
            m_scope.push_back(ns);
        // The element's name is asked for before its attributes, and both before the children.
        // This order decides the order of the added declarations and so the text, which has to
        // match the standalone copy.
        bool ok = Need(node, node->ns, m_scope);
        for (xmlAttrPtr attr = node->properties; ok && attr != nullptr; attr = attr->next)
            ok = Need(node, attr->ns, m_scope);
        for (xmlNodePtr child = node->children; ok && child != nullptr; child = child->next)
            ok = Collect(child);
        m_scope.resize(mark);
        return ok;
    }

    xmlNodePtr m_root;
    bool m_applies = false;
    // The declarations found anywhere in the subtree, whereas m_scope holds only those that apply
    // at the element being visited.
    std::vector<xmlNsPtr> m_inside;
    std::vector<xmlNsPtr> m_scope;
    // Each element with a declaration it lacks. The pair first holds the outer declaration and,
    // once the constructor has linked it, the copy added to the element.
    std::vector<std::pair<xmlNodePtr, xmlNsPtr>> m_added;
};

// Writing the text of a copy in another document: attribute values are written as they are
// in a document without encoding.
class CWithoutDocumentEncoding {
public:
    explicit CWithoutDocumentEncoding(xmlDocPtr doc) : m_doc(doc), m_encoding(doc->encoding)
    {
        // The pointer is only set aside, not freed, and returns when the object ends; the document
        // must outlive this object.
        doc->encoding = nullptr;
    }
    ~CWithoutDocumentEncoding() { m_doc->encoding = m_encoding; }
    CWithoutDocumentEncoding(const CWithoutDocumentEncoding&) = delete;
    CWithoutDocumentEncoding& operator=(const CWithoutDocumentEncoding&) = delete;

private:
    xmlDocPtr m_doc;
    const xmlChar* m_encoding;
};

std::string SerializeAttribute(xmlAttrPtr attribute)
{
    const std::string value = XmlContent(reinterpret_cast<xmlNodePtr>(attribute));
    return XmlQualifiedName(reinterpret_cast<xmlNodePtr>(attribute)) + "=\"" +
           EscapeAttributeValue(attribute->doc, ToXml(value.c_str())) + "\"";
}

// Deep or shallow copy of an element into `target`. xmlDOMWrapCloneNode puts every text and
// attribute value of the copy into the target's dictionary, which never shrinks and whose
// lookups slow down as it fills (each save of a 5 MB project added some 300,000 strings and
// took seconds); without the dictionary the copy's strings are plain allocations, which
// libxml2 frees as such.
int CloneElementOutsideDictionary(xmlNodePtr node, xmlDocPtr source, xmlDocPtr target, int deep,
                                  xmlNodePtr* copy)
{
    // The dictionary is taken away only for the call, since the document's other strings live in
    // it and freeing them later has to find it again.
    xmlDictPtr dictionary = target->dict;
    target->dict = nullptr;
    const int result = xmlDOMWrapCloneNode(nullptr, source, node, copy, target, nullptr, deep, 0);
    target->dict = dictionary;
    return result;
}

// Gives the copy of a subtree the line numbers of the original, which messages about
// stylesheets and scripts quote.
void CopyLineNumbers(xmlNodePtr original, xmlNodePtr copy)
{
    // Walks both trees in step, which relies on the copy having the same shape. At the top the
    // copy has no siblings, so the loop ends after one step even when the original has more.
    for (; original != nullptr && copy != nullptr; original = original->next, copy = copy->next) {
        copy->line = original->line;
        if (original->type == XML_ELEMENT_NODE)
            CopyLineNumbers(original->children, copy->children);
    }
}

xmlNodePtr CopyForStandalone(xmlNodePtr node, xmlDocPtr source, xmlDocPtr target)
{
    xmlNodePtr copy = nullptr;
    switch (node->type) {
    case XML_ELEMENT_NODE:
        if (CloneElementOutsideDictionary(node, source, target, 1, &copy) != 0)
            copy = nullptr;
        else
            CopyLineNumbers(node, copy);
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        copy = xmlDocCopyNode(node, target, 1);
        break;
    // Other kinds, such as a document type, give null, and the caller leaves them out of the copy.
    default:
        break;
    }
    return copy;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& reason)
{
    try {
        bytes = ReadWholeFile(path);
        return true;
    } catch (const CFileException& e) {
        // The exception becomes a reason text, because a file that cannot be read is reported as a
        // load error and not thrown.
        reason = e.what();
        return false;
    }
}

// A local path for "file://" URLs; other paths unchanged.
std::string LocalPathOf(std::string_view path)
{
    if (path.substr(0, 7) != "file://")
        return std::string(path);
    std::string rest(path.substr(7));
    XmlString unescaped(reinterpret_cast<xmlChar*>(
        xmlURIUnescapeString(rest.c_str(), static_cast<int>(rest.size()), nullptr)));
    return unescaped.Get();
}

void FreeParserContext(xmlParserCtxtPtr context)
{
    xmlFreeParserCtxt(context);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Set-up and errors

void XmlInitialize()
{
    static std::once_flag once;
    // Each parse calls this as well as program start; the flag makes the later calls cheap and
    // lets threads that arrive together wait for the first one.
    std::call_once(once, [] {
        xmlInitParser();
        xsltInit();
        // Otherwise made by the first stylesheet parse, without a lock: two builds' threads
        // parsing at once would race for it.
        xsltInitGlobals();
        // The old loaders are saved before the new ones are installed, because the new ones call
        // them.
        g_defaultEntityLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(RefusingEntityLoader);
        g_defaultDocumentLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(LoadTransformFile);
        // libxslt reports compile errors through one process-wide function; it hands them to
        // the scope of the thread that compiles.
        xsltSetGenericErrorFunc(nullptr, GenericErrorHandler);
        // Reading files is decided case by case by XmlCheckTransformRead; writing, making
        // directories and network access are refused outright. As defaults these settings apply to
        // transforms that bring none of their own, so the object is kept for the life of the
        // program.
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_FILE, XmlCheckTransformRead);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(prefs);
    });
}

// Programs that use the layer initialise libxml2 while they start, on the main thread.
[[maybe_unused]] const bool g_initialisedAtStart = (XmlInitialize(), true);

XmlErrorScope::XmlErrorScope()
    : m_previous(t_errorScope),
      m_savedStructuredContext(xmlStructuredErrorContext),
      m_savedStructured(xmlStructuredError),
      m_savedGenericContext(xmlGenericErrorContext),
      m_savedGeneric(xmlGenericError)
{
    // The scope before this one and its handlers are kept in the members and come back when it
    // ends. Scopes must therefore end in reverse order and on the thread that made them, as local
    // variables do.
    t_errorScope = this;
    xmlSetStructuredErrorFunc(nullptr, StructuredErrorHandler);
    xmlSetGenericErrorFunc(nullptr, GenericErrorHandler);
}

XmlErrorScope::~XmlErrorScope()
{
    t_errorScope = m_previous;
    xmlSetStructuredErrorFunc(m_savedStructuredContext, m_savedStructured);
    xmlSetGenericErrorFunc(m_savedGenericContext, m_savedGeneric);
}

XmlErrorScope* XmlErrorScope::Current()
{
    return t_errorScope;
}

void XmlErrorScope::AddStructured(const xmlError& error)
{
    // Text still waiting for its line end came before this error, so it is stored first to keep
    // the messages in order.
    FlushText();
    XmlCapturedError captured;
    captured.domain = error.domain;
    captured.code = error.code;
    captured.level = error.level;
    captured.line = error.line;
    // libxml2 passes the column of a parser error in int2.
    captured.column = error.int2;
    captured.file = ToString(reinterpret_cast<const xmlChar*>(error.file));
    captured.message = Trim(error.message != nullptr ? error.message : "");
    m_errors.push_back(std::move(captured));
}

void XmlErrorScope::AddText(const std::string& text)
{
    m_pendingText += text;
    // Pieces such as "runtime error: " and "file a.xsl" with a line end become one message. Until
    // the line end arrives they only wait.
    if (!m_pendingText.empty() && m_pendingText.back() == '\n')
        FlushText();
}

void XmlErrorScope::FlushText()
{
    std::string text = Trim(std::move(m_pendingText));
    // The text was moved from above; clearing gives the buffer a known state for the next message.
    m_pendingText.clear();
    if (text.empty())
        return;
    XmlCapturedError captured;
    // Plain text carries no level, code or position, so each such message counts as an error, and
    // its code stays at the default.
    captured.level = XML_ERR_ERROR;
    captured.message = std::move(text);
    m_errors.push_back(std::move(captured));
}

const XmlCapturedError* XmlErrorScope::FirstError() const
{
    // A message whose last piece had no line end is still waiting and must count too. The returned
    // pointer is into the list, so it is valid only until another message is added.
    const_cast<XmlErrorScope*>(this)->FlushText();
    for (const XmlCapturedError& error : m_errors) {
        if (error.level >= XML_ERR_ERROR)
            return &error;
    }
    return nullptr;
}

std::string XmlErrorScope::Description() const
{
    const_cast<XmlErrorScope*>(this)->FlushText();
    std::string text;
    std::string last;
    for (const XmlCapturedError& error : m_errors) {
        // Warnings are left out, and so is an error that repeats the one just before it: the
        // messages A, A, B, A give "A B A".
        if (error.level < XML_ERR_ERROR || error.message.empty() || error.message == last)
            continue;
        last = error.message;
        std::string line = ReplaceAll(ReplaceAll(error.message, "\r", " "), "\n", " ");
        if (!text.empty())
            text += ' ';
        text += line;
    }
    return text;
}

XmlUntrustedInputScope::XmlUntrustedInputScope()
{
    ++t_untrustedInput;
}

XmlUntrustedInputScope::~XmlUntrustedInputScope()
{
    --t_untrustedInput;
}

// ---------------------------------------------------------------------------------------
// Ownership

std::shared_ptr<XmlDocOwner> XmlDocOwner::Create(xmlDocPtr doc)
{
    VESK_CHECK_INTERNAL(doc != nullptr);
    std::shared_ptr<XmlDocOwner> owner(new XmlDocOwner(doc));
    // On a document _private holds the owner, on other nodes the counted reference; XmlOwnerOfDoc
    // relies on this. The pointer is not counted, so document and owner do not keep each other
    // alive.
    doc->_private = owner.get();
    return owner;
}

XmlDocOwner::~XmlDocOwner()
{
    // Detached nodes first: they may use their document's dictionary and floating namespaces.
    for (xmlNodePtr node : m_detached)
        xmlFreeNode(node);
    m_detached.clear();
    xmlFreeDoc(m_doc);
    for (xmlDocPtr doc : m_retired)
        xmlFreeDoc(doc);
}

bool XmlDocOwner::CanFreeNow(xmlDocPtr doc) const
{
    // A detached node still depends on its document's strings and floating namespaces, even when
    // no handle refers to the tree itself.
    for (xmlNodePtr node : m_detached) {
        if (node->doc == doc)
            return false;
    }
    return !TreeHasProxies(doc);
}

void XmlDocOwner::ReplaceDoc(xmlDocPtr doc)
{
    VESK_CHECK_INTERNAL(doc != nullptr);
    // Existing handles of the document are pointed at the new tree and so see the new content.
    // Handles to nodes of the old tree must go on working, so while there are any, or detached
    // nodes, the old tree is kept until the owner ends.
    doc->_private = this;
    xmlDocPtr old = m_doc;
    m_doc = doc;
    if (docRef != nullptr)
        docRef->target = doc;
    if (CanFreeNow(old))
        xmlFreeDoc(old);
    else
        m_retired.push_back(old);
}

XmlDocOwner* XmlOwnerOfDoc(xmlDocPtr doc)
{
    VESK_CHECK_INTERNAL(doc != nullptr && doc->_private != nullptr);
    return static_cast<XmlDocOwner*>(doc->_private);
}

void XmlNodeAccess::Release(XmlNodeRef* ref)
{
    // fetch_sub gives the count from before the call, so 1 means that this was the last handle;
    // all others stop here.
    if (ref == nullptr || ref->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Keeps the document alive until the node is dealt with.
    std::shared_ptr<XmlDocOwner> owner = std::move(ref->owner);
    if (ref->isNamespace) {
        static_cast<xmlNsPtr>(ref->target)->_private = nullptr;
    } else {
        auto* node = static_cast<xmlNodePtr>(ref->target);
        if (IsDocumentNode(node)) {
            owner->docRef = nullptr;
        } else {
            // The back pointer is cleared first, or the search for handles in the subtree would
            // find this one and keep the node. A node with a parent belongs to its tree and stays.
            node->_private = nullptr;
            if (node->parent == nullptr)
                XmlFreeIfUnreferenced(node);
        }
    }
    delete ref;
}

CXmlNode XmlWrap(xmlNodePtr node)
{
    if (node == nullptr)
        return {};
    // A document's _private holds its owner and not a counted reference, so it must not reach the
    // lookup below.
    if (IsDocumentNode(node))
        return XmlWrapDocument(*XmlOwnerOfDoc(reinterpret_cast<xmlDocPtr>(node)));
    // A node has at most one counted reference, found through _private; further handles share it.
    // A second one would leave a dangling pointer in the node when the first was released.
    if (node->_private != nullptr) {
        auto* ref = static_cast<XmlNodeRef*>(node->_private);
        ref->refs.fetch_add(1, std::memory_order_relaxed);
        return XmlNodeAccess::Make(ref);
    }
    auto* ref = new XmlNodeRef;
    ref->target = node;
    ref->owner = XmlOwnerOfDoc(node->doc)->shared_from_this();
    node->_private = ref;
    return XmlNodeAccess::Make(ref);
}

CXmlNode XmlWrapDocument(XmlDocOwner& owner)
{
    // The owner knows the document's reference only by a plain pointer, which Release clears,
    // while the reference holds the owner. Counting in both directions would keep the document
    // alive for good.
    if (owner.docRef != nullptr) {
        owner.docRef->refs.fetch_add(1, std::memory_order_relaxed);
        return XmlNodeAccess::Make(owner.docRef);
    }
    auto* ref = new XmlNodeRef;
    ref->target = owner.Doc();
    ref->owner = owner.shared_from_this();
    owner.docRef = ref;
    return XmlNodeAccess::Make(ref);
}

// A namespace declaration does not record the element it stands on, so the caller passes both the
// element and the owner.
CXmlNode XmlWrapNamespace(xmlNsPtr ns, xmlNodePtr element, XmlDocOwner& owner)
{
    if (ns == nullptr)
        return {};
    if (ns->_private != nullptr) {
        auto* ref = static_cast<XmlNodeRef*>(ns->_private);
        ref->refs.fetch_add(1, std::memory_order_relaxed);
        return XmlNodeAccess::Make(ref);
    }
    auto* ref = new XmlNodeRef;
    ref->target = ns;
    ref->isNamespace = true;
    ref->nsElement = element;
    ref->owner = owner.shared_from_this();
    ns->_private = ref;
    return XmlNodeAccess::Make(ref);
}

CXmlNode XmlNewDocumentHandle(xmlDocPtr doc)
{
    // From here the owner is responsible for freeing the document. The local pointer ends with
    // this function, so the returned handle alone keeps the document alive.
    std::shared_ptr<XmlDocOwner> owner = XmlDocOwner::Create(doc);
    return XmlWrapDocument(*owner);
}

xmlNodePtr XmlRawNode(const CXmlNode& node)
{
    XmlNodeRef* ref = XmlNodeAccess::Ref(node);
    // The target of a declaration's handle is an xmlNs and must not be read as a node. Callers
    // thus get null both for a null handle and for a declaration, and use XmlRawNamespace for the
    // latter.
    if (ref == nullptr || ref->isNamespace)
        return nullptr;
    return static_cast<xmlNodePtr>(ref->target);
}

xmlNsPtr XmlRawNamespace(const CXmlNode& node)
{
    XmlNodeRef* ref = XmlNodeAccess::Ref(node);
    if (ref == nullptr || !ref->isNamespace)
        return nullptr;
    return static_cast<xmlNsPtr>(ref->target);
}

XmlDocOwner& XmlOwnerOf(const CXmlNode& node)
{
    XmlNodeRef* ref = XmlNodeAccess::Ref(node);
    VESK_CHECK_INTERNAL(ref != nullptr);
    return *ref->owner;
}

// ---------------------------------------------------------------------------------------
// Names and namespaces

bool XmlEqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast is needed because tolower is undefined for negative values, which bytes above
        // 127 are where char is signed. Bytes are compared one by one, so a UTF-8 sequence is not
        // folded as one letter.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string XmlQualifiedName(xmlNodePtr node)
{
    std::string name = ToString(node->name);
    if (node->ns != nullptr && node->ns->prefix != nullptr)
        return ToString(node->ns->prefix) + ":" + name;
    return name;
}

std::string XmlDeclarationName(xmlNsPtr ns)
{
    if (ns->prefix == nullptr)
        return "xmlns";
    return "xmlns:" + ToString(ns->prefix);
}

bool XmlSamePrefix(const xmlChar* a, const xmlChar* b)
{
    // Null stands for the default namespace and matches only another null, not an empty string.
    if (a == nullptr || b == nullptr)
        return a == b;
    return xmlStrEqual(a, b) != 0;
}

xmlNsPtr XmlXmlNamespace(xmlDocPtr doc)
{
    // With the document given as the node, libxml2 returns the declaration at the head of oldNs
    // and creates it when the list is empty.
    return xmlSearchNs(doc, reinterpret_cast<xmlNodePtr>(doc), ToXml("xml"));
}

xmlNsPtr XmlFloatingNamespace(xmlDocPtr doc, const xmlChar* href, const xmlChar* prefix)
{
    if (prefix != nullptr && xmlStrEqual(prefix, ToXml("xml")))
        return XmlXmlNamespace(doc);
    xmlNsPtr last = XmlXmlNamespace(doc);  // also makes sure the xml one comes first
    VESK_CHECK_INTERNAL(last != nullptr);
    for (xmlNsPtr ns = doc->oldNs; ns != nullptr; ns = ns->next) {
        // An entry with the same prefix and URI is reused, so moving or copying many nodes of one
        // namespace does not make the list grow with each of them.
        if (XmlSamePrefix(ns->prefix, prefix) && xmlStrEqual(ns->href, href))
            return ns;
        last = ns;
    }
    // Made without an element, the declaration is owned by nobody until it is linked below; the
    // document then frees it with the rest of its list. It goes to the end, which leaves the xml
    // declaration at the head.
    xmlNsPtr created = xmlNewNs(nullptr, href, prefix);
    VESK_CHECK_INTERNAL(created != nullptr);
    last->next = created;
    return created;
}

// Moves the declaration instead of freeing it, because names in the tree and handles may still
// point to the object. They keep their namespace although no element declares it any more. Its
// handle loses the element but stays valid.
void XmlMoveDeclarationToFloating(xmlNodePtr element, xmlNsPtr ns)
{
    xmlNsPtr* link = &element->nsDef;
    while (*link != nullptr && *link != ns)
        link = &(*link)->next;
    VESK_CHECK_INTERNAL(*link == ns);
    *link = ns->next;
    ns->next = nullptr;
    xmlNsPtr last = XmlXmlNamespace(element->doc);
    VESK_CHECK_INTERNAL(last != nullptr);
    while (last->next != nullptr)
        last = last->next;
    last->next = ns;
    if (ns->_private != nullptr)
        static_cast<XmlNodeRef*>(ns->_private)->nsElement = nullptr;
}

void XmlFixNamespaceRefs(xmlNodePtr root)
{
    // The ancestors are found from the inside out and then read backwards, because
    // ResolveNamespace needs the outermost declarations first. For a node in b in a the list is b,
    // a, and the scope holds those of a and then those of b.
    std::vector<xmlNodePtr> ancestors;
    for (xmlNodePtr parent = root->parent; parent != nullptr && parent->type == XML_ELEMENT_NODE;
         parent = parent->parent)
        ancestors.push_back(parent);
    std::vector<xmlNsPtr> scope;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        for (xmlNsPtr ns = (*it)->nsDef; ns != nullptr; ns = ns->next)
            scope.push_back(ns);
    }
    FixRefsIn(root, root->doc, scope);
}

xmlNsPtr XmlLookupPrefix(xmlNodePtr node, const xmlChar* prefix)
{
    if (prefix != nullptr && xmlStrEqual(prefix, ToXml("xml")))
        return XmlXmlNamespace(node->doc);
    // The nearest element that declares the prefix wins; a null prefix looks for the default
    // namespace. Starting from a node that is not an element finds nothing except xml.
    for (xmlNodePtr element = node; element != nullptr && element->type == XML_ELEMENT_NODE;
         element = element->parent) {
        for (xmlNsPtr ns = element->nsDef; ns != nullptr; ns = ns->next) {
            if (XmlSamePrefix(ns->prefix, prefix))
                return ns;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Tree surgery

void XmlDetachNode(xmlNodePtr node)
{
    VESK_CHECK_INTERNAL(node != nullptr && node->parent != nullptr);
    // The order matters: with the parent gone no ancestor is in scope, so fixing the references
    // replaces each one to an outer declaration by a floating one. Otherwise the node would point
    // into elements that may be freed before it.
    xmlUnlinkNode(node);
    if (node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE)
        XmlFixNamespaceRefs(node);
    // From now on no tree frees the node, so the owner takes it on its list and frees it at the
    // latest when the document ends.
    XmlOwnerOfDoc(node->doc)->AddDetached(node);
}

void XmlFreeIfUnreferenced(xmlNodePtr node)
{
    if (node == nullptr || node->parent != nullptr)
        return;
    XmlDocOwner* owner = XmlOwnerOfDoc(node->doc);
    // A handle to anything inside the subtree keeps the whole of it. Nodes that are not on the
    // detached list are left alone.
    if (!owner->IsDetached(node) || SubtreeHasProxies(node))
        return;
    // Taken off the list before it is freed, since the owner would otherwise free it again at its
    // end.
    owner->RemoveDetached(node);
    xmlFreeNode(node);
}

namespace {

const char* kInsertRefused = "This node cannot be inserted at this position.";

bool IsAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr node)
{
    for (xmlNodePtr walk = node; walk != nullptr; walk = walk->parent) {
        if (walk == candidate)
            return true;
    }
    return false;
}

// The excepted node is the one being inserted, so a document's own element can be moved to another
// place under that document.
bool HasElementChild(xmlNodePtr parent, xmlNodePtr except)
{
    for (xmlNodePtr child = parent->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && child != except)
            return true;
    }
    return false;
}

// Checks without changing anything, so a refused insertion leaves both the tree and the node where
// they were. Attributes, documents and document types fall to the default case and are refused.
void CheckInsertable(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr reference)
{
    const bool parentIsDocument = IsDocumentNode(parent);
    if (!parentIsDocument && parent->type != XML_ELEMENT_NODE &&
        parent->type != XML_DOCUMENT_FRAG_NODE)
        ThrowXmlDomError("This node type cannot have children.", kXmlErrorInvalidArg);
    if (reference != nullptr && reference->parent != parent)
        ThrowXmlDomError("The reference node is not a child of this node.", kXmlErrorInvalidArg);
    switch (node->type) {
    case XML_ELEMENT_NODE:
        if (parentIsDocument && HasElementChild(parent, node))
            ThrowXmlDomError("Only one top level element is allowed in an XML document.",
                             kXmlErrorInvalidArg);
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        if (parentIsDocument)
            ThrowXmlDomError("Text cannot be inserted at the top level of a document.",
                             kXmlErrorInvalidArg);
        break;
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        break;
    case XML_DOCUMENT_FRAG_NODE:
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
            CheckInsertable(parent, child, nullptr);
        break;
    default:
        ThrowXmlDomError(kInsertRefused, kXmlErrorInvalidArg);
    }
    // Such an insertion would make the tree a ring, and walks up or down it would not end.
    if (IsAncestorOrSelf(node, parent))
        ThrowXmlDomError("A node cannot be inserted into itself or its descendants.",
                         kXmlErrorInvalidArg);
}

void InsertOne(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr reference)
{
    // A node placed before itself is already in place; going on would unlink the very node that
    // marks the position.
    if (node == reference)
        return;
    xmlDocPtr target = IsDocumentNode(parent) ? reinterpret_cast<xmlDocPtr>(parent) : parent->doc;
    // Moving the handles to another owner may drop the last other hold on the source document,
    // which is still in use here.
    std::shared_ptr<XmlDocOwner> sourceOwner = XmlOwnerOfDoc(node->doc)->shared_from_this();
    if (node->parent != nullptr)
        xmlUnlinkNode(node);
    // In the tree the node is freed with its new document; if it stayed on the old list it would
    // be freed twice.
    sourceOwner->RemoveDetached(node);
    if (node->doc != target) {
        if (!XmlAdoptSubtree(node, target, nullptr))
            VESK_THROW_INTERNAL_ERROR();
        XmlDocOwner* targetOwner = XmlOwnerOfDoc(target);
        // An owner may still keep an earlier tree of the same document after a reload. A node
        // coming from there changes its tree but not its owner, so its handles are already right.
        if (targetOwner != sourceOwner.get())
            RetargetProxies(node, targetOwner->shared_from_this());
    }
    // The node must be linked before its references are fixed, because the declarations in scope
    // are found through its parent.
    LinkChild(parent, node, reference);
    if (node->type == XML_ELEMENT_NODE)
        XmlFixNamespaceRefs(node);
}

}  // namespace

void XmlInsertNode(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr reference)
{
    if (parent == nullptr || node == nullptr)
        ThrowXmlDomError("Invalid pointer.", kXmlErrorPointer);
    CheckInsertable(parent, node, reference);
    if (node->type != XML_DOCUMENT_FRAG_NODE) {
        InsertOne(parent, node, reference);
        return;
    }
    // Inserting a child unlinks it from the fragment, so the children are listed first. Each goes
    // before the same reference, which keeps their order: x and y before r give x, y, r. With a
    // null reference they are appended in turn.
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        children.push_back(child);
    for (xmlNodePtr child : children)
        InsertOne(parent, child, reference);
}

xmlNodePtr XmlCloneRaw(xmlNodePtr node, bool deep)
{
    xmlDocPtr doc = node->doc;
    xmlNodePtr copy = nullptr;
    switch (node->type) {
    case XML_ELEMENT_NODE:
        if (CloneElementOutsideDictionary(node, doc, doc, deep ? 1 : 0, &copy) != 0)
            copy = nullptr;
        break;
    case XML_ATTRIBUTE_NODE: {
        auto* attribute = reinterpret_cast<xmlAttrPtr>(node);
        xmlAttrPtr created = xmlNewDocProp(doc, attribute->name, nullptr);
        if (created != nullptr) {
            // The copy stands on no element whose declarations it could use, so its namespace is a
            // floating one.
            if (attribute->ns != nullptr)
                created->ns = XmlFloatingNamespace(doc, attribute->ns->href, attribute->ns->prefix);
            XmlSetAttributeValue(created, XmlContent(node));
        }
        copy = reinterpret_cast<xmlNodePtr>(created);
        break;
    }
    case XML_DOCUMENT_FRAG_NODE:
        copy = xmlNewDocFragment(doc);
        if (copy != nullptr && deep) {
            for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
                xmlNodePtr childCopy = XmlCloneRaw(child, true);
                // The inner call has put the child's copy on the detached list; now the fragment's
                // copy owns it, and it must come off before it could be freed twice.
                XmlOwnerOfDoc(doc)->RemoveDetached(childCopy);
                LinkChild(copy, childCopy, nullptr);
            }
        }
        break;
    case XML_DTD_NODE:
        copy = reinterpret_cast<xmlNodePtr>(xmlCopyDtd(reinterpret_cast<xmlDtdPtr>(node)));
        if (copy != nullptr)
            copy->doc = doc;
        break;
    default:
        copy = xmlDocCopyNode(node, doc, 1);
        break;
    }
    VESK_CHECK_INTERNAL(copy != nullptr);
    // A null parent is what marks a node as out of the tree for Release and XmlFreeIfUnreferenced.
    copy->parent = nullptr;
    if (copy->type == XML_ELEMENT_NODE)
        XmlFixNamespaceRefs(copy);
    XmlOwnerOfDoc(doc)->AddDetached(copy);
    return copy;
}

namespace {

// The walk of XmlCloneElementInto. A reference to a declaration copied along points to its
// copy, any other to a floating declaration of the target; either is then resolved against
// the copies in scope, as XmlFixNamespaceRefs resolves it.
class CElementCopier {
public:
    CElementCopier(xmlDocPtr target, bool (*drops)(std::string_view name))
        : m_target(target), m_drops(drops)
    {
    }

    xmlNodePtr CopyElement(xmlNodePtr element)
    {
        xmlNodePtr copy = xmlNewDocNodeEatName(m_target, nullptr, TargetName(element->name),
                                               nullptr);
        VESK_CHECK_INTERNAL(copy != nullptr);
        // Frees the unfinished copy, with what is already linked to it, if a later step throws.
        std::unique_ptr<xmlNode, void (*)(xmlNodePtr)> guard(copy, xmlFreeNode);
        // Originals and copies grow in step, so one mark serves to cut both back.
        const size_t mark = m_copies.size();
        xmlNsPtr* tail = &copy->nsDef;
        for (xmlNsPtr ns = element->nsDef; ns != nullptr; ns = ns->next) {
            // A dropped declaration is not recorded either, so a name that used it finds no copy
            // and gets a floating declaration: it loses the declaration but not its namespace.
            if (m_drops != nullptr && m_drops(XmlDeclarationName(ns)))
                continue;
            xmlNsPtr declared = xmlNewNs(nullptr, ns->href, ns->prefix);
            VESK_CHECK_INTERNAL(declared != nullptr);
            *tail = declared;
            tail = &declared->next;
            m_originals.push_back(ns);
            m_copies.push_back(declared);
        }
        // Mapped only after the loop above, since an element's name may use a declaration on the
        // element itself.
        copy->ns = MapNamespace(element->ns);
        xmlAttrPtr last = nullptr;
        for (xmlAttrPtr attribute = element->properties; attribute != nullptr;
             attribute = attribute->next) {
            if (Drops(attribute))
                continue;
            xmlAttrPtr made = xmlNewDocProp(m_target, attribute->name, nullptr);
            VESK_CHECK_INTERNAL(made != nullptr);
            // The attribute was made without an element and is linked by hand. Remembering the
            // last one keeps the order and saves a walk to the end of the list for each attribute.
            made->parent = copy;
            made->prev = last;
            if (last != nullptr)
                last->next = made;
            else
                copy->properties = made;
            last = made;
            made->ns = MapNamespace(attribute->ns);
            CopyChildren(reinterpret_cast<xmlNodePtr>(attribute), reinterpret_cast<xmlNodePtr>(made));
        }
        CopyChildren(element, copy);
        m_originals.resize(mark);
        m_copies.resize(mark);
        return guard.release();
    }

private:
    // Element names are few and repeat: the target's dictionary holds them.
    xmlChar* TargetName(const xmlChar* name)
    {
        // When freeing a node, libxml2 asks the document's dictionary whether it owns the name and
        // frees it otherwise. The name must therefore come from that dictionary or, without one,
        // be a plain allocation.
        if (m_target->dict == nullptr)
            return xmlStrdup(name);
        if (xmlDictOwns(m_target->dict, name) == 1)
            return const_cast<xmlChar*>(name);
        return const_cast<xmlChar*>(xmlDictLookup(m_target->dict, name, -1));
    }

    bool Drops(xmlAttrPtr attribute)
    {
        if (m_drops == nullptr)
            return false;
        const char* name = FromXml(attribute->name);
        if (attribute->ns == nullptr || attribute->ns->prefix == nullptr)
            return m_drops(name);
        // The buffer is a member so that its memory is reused and not allocated again for each
        // prefixed attribute.
        m_name.assign(FromXml(attribute->ns->prefix)).append(":").append(name);
        return m_drops(m_name);
    }

    xmlNsPtr MapNamespace(xmlNsPtr ns)
    {
        if (ns == nullptr)
            return nullptr;
        xmlNsPtr mapped = nullptr;
        // The declaration is found by address from the innermost outwards; prefix and URI play no
        // part until the result is resolved below.
        for (size_t i = m_originals.size(); mapped == nullptr && i-- > 0;) {
            if (m_originals[i] == ns)
                mapped = m_copies[i];
        }
        if (mapped == nullptr)
            mapped = ns->prefix != nullptr && xmlStrEqual(ns->prefix, ToXml("xml"))
                         ? XmlXmlNamespace(m_target)
                         : XmlFloatingNamespace(m_target, ns->href, ns->prefix);
        // Resolving can still swap a floating declaration for a copied one in scope with the same
        // prefix and URI, and it replaces a copy hidden by a nearer declaration of its prefix.
        return ResolveNamespace(mapped, m_target, m_copies);
    }

    // Copies and appends the children of an element or of an attribute.
    void CopyChildren(xmlNodePtr from, xmlNodePtr to)
    {
        for (xmlNodePtr child = from->children; child != nullptr; child = child->next) {
            xmlNodePtr made = nullptr;
            switch (child->type) {
            case XML_ELEMENT_NODE:
                made = CopyElement(child);
                break;
            case XML_TEXT_NODE:
                made = xmlNewDocText(m_target, child->content);
                // Text written without escaping keeps its mark.
                if (made != nullptr && child->name == xmlStringTextNoenc)
                    made->name = xmlStringTextNoenc;
                break;
            case XML_CDATA_SECTION_NODE:
                made = xmlNewCDataBlock(m_target, child->content, xmlStrlen(child->content));
                break;
            case XML_COMMENT_NODE:
                made = xmlNewDocComment(m_target, child->content);
                break;
            case XML_PI_NODE:
                made = xmlNewDocPI(m_target, child->name, child->content);
                break;
            case XML_ENTITY_REF_NODE:
                made = xmlNewReference(m_target, child->name);
                break;
            default:
                break;
            }
            // A kind of child not handled above leaves null and fails here, so content is not lost
            // without notice.
            VESK_CHECK_INTERNAL(made != nullptr);
            LinkChild(to, made, nullptr);
        }
    }

    xmlDocPtr m_target;
    bool (*m_drops)(std::string_view name);
    // The declarations in scope and their copies, outermost first.
    std::vector<xmlNsPtr> m_originals;
    std::vector<xmlNsPtr> m_copies;
    std::string m_name;
};

}  // namespace

xmlNodePtr XmlCloneElementInto(xmlNodePtr element, xmlDocPtr target,
                               bool (*drops)(std::string_view name))
{
    VESK_CHECK_INTERNAL(element != nullptr && element->type == XML_ELEMENT_NODE &&
                        target != nullptr);
    CElementCopier copier(target, drops);
    xmlNodePtr copy = copier.CopyElement(element);
    // The copy has no parent yet, so the target's owner must know it in order to free it if it is
    // not inserted.
    XmlOwnerOfDoc(target)->AddDetached(copy);
    return copy;
}

void XmlNormalizeRaw(xmlNodePtr node)
{
    xmlNodePtr child = node->children;
    while (child != nullptr) {
        if (child->type == XML_TEXT_NODE) {
            // The run is gathered into its first node: "a", "b", "c" become one node "abc". A
            // handle to the first sees the whole text.
            while (child->next != nullptr && child->next->type == XML_TEXT_NODE) {
                xmlNodePtr next = child->next;
                xmlNodeAddContent(child, next->content);
                // The merged node is detached and not freed at once, because a handle may still
                // refer to it; it then lives on outside the tree with its own text.
                XmlDetachNode(next);
                XmlFreeIfUnreferenced(next);
            }
        } else if (child->type == XML_ELEMENT_NODE) {
            XmlNormalizeRaw(child);
        }
        child = child->next;
    }
}

void XmlSetNamespacedAttribute(xmlNodePtr element, const std::string& qualifiedName,
                               const std::string& uri, std::string_view value)
{
    for (xmlAttrPtr attr = element->properties; attr != nullptr; attr = attr->next) {
        // An attribute already there under this qualified name only gets the new value; its
        // namespace is not changed to the given URI.
        if (XmlQualifiedName(reinterpret_cast<xmlNodePtr>(attr)) == qualifiedName) {
            XmlSetAttributeValue(attr, value);
            return;
        }
    }
    const size_t colon = qualifiedName.find(':');
    // The name must have a prefix: "kx:id" splits into "kx" and "id". Callers send names without
    // one through XmlSetAttribute instead.
    VESK_CHECK_INTERNAL(colon != std::string::npos);
    const std::string prefix = qualifiedName.substr(0, colon);
    const std::string local = qualifiedName.substr(colon + 1);
    xmlNsPtr ns = XmlLookupPrefix(element, ToXml(prefix.c_str()));
    // A declaration in scope serves only if it binds the prefix to the same URI. Otherwise the
    // attribute gets a floating one and keeps its namespace until a matching declaration comes
    // into scope.
    if (ns == nullptr || !xmlStrEqual(ns->href, ToXml(uri.c_str())))
        ns = XmlFloatingNamespace(element->doc, ToXml(uri.c_str()), ToXml(prefix.c_str()));
    xmlAttrPtr created = xmlNewNsProp(element, ns, ToXml(local.c_str()), nullptr);
    VESK_CHECK_INTERNAL(created != nullptr);
    XmlSetAttributeValue(created, value);
}

void XmlSetAttributeValue(xmlAttrPtr attribute, std::string_view value)
{
    // The value becomes a single text node, replacing whatever nodes made up the old one. It is
    // taken literally, so an ampersand in it is a character and does not start an entity.
    if (attribute->children != nullptr)
        xmlFreeNodeList(attribute->children);
    attribute->children = nullptr;
    attribute->last = nullptr;
    const std::string text(value);
    xmlNodePtr node = xmlNewDocText(attribute->doc, ToXml(text.c_str()));
    VESK_CHECK_INTERNAL(node != nullptr);
    node->parent = reinterpret_cast<xmlNodePtr>(attribute);
    attribute->children = node;
    attribute->last = node;
}

std::string XmlContent(xmlNodePtr node)
{
    XmlString content(xmlNodeGetContent(node));
    return content.Get();
}

// The result has no owner behind it: the caller must free it with xmlFreeDoc, and its nodes cannot
// be wrapped in handles before it gets one.
xmlDocPtr XmlCopyToStandaloneDocument(xmlNodePtr node, bool childrenOnly)
{
    xmlDocPtr source = IsDocumentNode(node) ? reinterpret_cast<xmlDocPtr>(node) : node->doc;
    xmlDocPtr copy = xmlNewDoc(ToXml("1.0"));
    VESK_CHECK_INTERNAL(copy != nullptr);
    // The address is kept so that relative references in the copy are resolved from the same place
    // as in the source.
    if (source->URL != nullptr)
        copy->URL = xmlStrdup(source->URL);
    auto add = [&](xmlNodePtr original) {
        xmlNodePtr child = CopyForStandalone(original, source, copy);
        if (child == nullptr)
            return;
        child->parent = nullptr;
        LinkChild(reinterpret_cast<xmlNodePtr>(copy), child, nullptr);
        // The copied element may use namespaces declared above the original. This adds the missing
        // declarations to the copy, so that it can be written and read on its own.
        if (child->type == XML_ELEMENT_NODE)
            xmlDOMWrapReconcileNamespaces(nullptr, child, 0);
    };
    if (childrenOnly || IsDocumentNode(node) || node->type == XML_DOCUMENT_FRAG_NODE) {
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
            add(child);
    } else {
        add(node);
    }
    return copy;
}

// ---------------------------------------------------------------------------------------
// Text

void XmlSerializeTo(xmlNodePtr node, std::string& text)
{
    switch (node->type) {
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
            XmlSerializeTo(child, text);
            // Each top level node of a document ends with a line break, while the children of a
            // fragment follow one another directly.
            text += '\n';
        }
        return;
    case XML_DOCUMENT_FRAG_NODE:
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
            XmlSerializeTo(child, text);
        return;
    case XML_ATTRIBUTE_NODE:
        text += SerializeAttribute(reinterpret_cast<xmlAttrPtr>(node));
        return;
    case XML_ELEMENT_NODE: {
        std::vector<xmlNsPtr> scope;
        bool escapedUris = false;
        // When the subtree declares all it uses, it is written in place, which spares a copy.
        // Otherwise libxml2 would write prefixes without their declarations, so the text is taken
        // from a standalone copy that has them.
        if (IsNamespaceComplete(node, scope, &escapedUris)) {
            DumpNodeTo(node, AppendToString, &text, escapedUris);
            return;
        }
        const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> copy(XmlCopyToStandaloneDocument(node),
                                                                xmlFreeDoc);
        if (copy->children != nullptr)
            DumpNodeTo(copy->children, AppendToString, &text);
        return;
    }
    default:
        DumpNodeTo(node, AppendToString, &text);
        return;
    }
}

std::string XmlSerialize(xmlNodePtr node)
{
    std::string text;
    XmlSerializeTo(node, text);
    return text;
}

// Gives the checksum of the text XmlSerialize would return, trying the cheaper ways first: write
// the element as it is, write it with the missing declarations added for the moment, and only then
// build the whole text.
std::uint32_t XmlSerializedCrc32(xmlNodePtr element)
{
    VESK_CHECK_INTERNAL(element->type == XML_ELEMENT_NODE);
    std::uint32_t crc = 0;
    std::vector<xmlNsPtr> scope;
    bool escapedUris = false;
    if (IsNamespaceComplete(element, scope, &escapedUris)) {
        DumpNodeTo(element, AppendToCrc, &crc, escapedUris);
        return crc;
    }
    {
        // When this does not apply, nothing has been added to the element and control goes on to
        // the full text below.
        const CStandaloneDeclarations declarations(element);
        if (declarations.Applies()) {
            // The standalone copy that XmlSerialize writes has no encoding, and the encoding
            // affects how attribute values are written. Setting it aside makes both texts, and so
            // both checksums, agree.
            const CWithoutDocumentEncoding plain(element->doc);
            DumpNodeTo(element, AppendToCrc, &crc);
            return crc;
        }
    }
    const std::string text = XmlSerialize(element);
    return Crc32Append(0, text.data(), text.size());
}

std::string XmlSerializeDeclaration(xmlNsPtr ns)
{
    return XmlDeclarationName(ns) + "=\"" + EscapeAttributeValue(nullptr, ns->href) + "\"";
}

namespace {

// One reading of the text; with `large`, the parser's limits for huge texts are lifted and the
// entity declarations are guarded instead.
XmlParseResult ParseTextOnce(std::string_view text, const std::string& url, bool forceUtf8,
                             bool validate, bool keepWhitespace, bool large, bool* refused)
{
    XmlParseResult result;
    result.error.url = url;
    XmlErrorScope errors;
    // While this lives the entity loader refuses all requests, so neither a DTD nor an external
    // entity is read, not even from the local disk.
    XmlUntrustedInputScope untrusted;
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(),
                                                                       FreeParserContext);
    VESK_CHECK_INTERNAL(context != nullptr);
    *refused = false;
    int options = XML_PARSE_NONET | XML_PARSE_NOENT;
    if (large) {
        options |= XML_PARSE_HUGE;
        // Only this context's handler table is changed, so other parses keep the usual handler.
        context->sax->entityDecl = GuardedEntityDeclaration;
    }
    bool* const outerRefused = t_largeTextRefused;
    t_largeTextRefused = refused;
    xmlDocPtr doc = nullptr;
    // The parser takes the length as an int. A longer text is not handed over at all and ends as
    // the general failure below.
    if (text.size() <= static_cast<size_t>(INT_MAX)) {
        doc = xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()),
                                url.empty() ? nullptr : url.c_str(),
                                forceUtf8 ? "UTF-8" : nullptr, options);
    }
    t_largeTextRefused = outerRefused;
    // Namespace errors leave wellFormed set in libxml2, so the collected errors are asked as well.
    bool parsed = doc != nullptr && context->wellFormed && !errors.HasError() && !*refused;
    // Validation needs a document type; a text without one passes even when validation is on.
    if (parsed && validate && (doc->intSubset != nullptr || doc->extSubset != nullptr)) {
        xmlValidCtxtPtr validation = xmlNewValidCtxt();
        VESK_CHECK_INTERNAL(validation != nullptr);
        parsed = xmlValidateDocument(validation, doc) == 1 && !errors.HasError();
        xmlFreeValidCtxt(validation);
    }
    if (!parsed) {
        xmlFreeDoc(doc);
        if (const XmlCapturedError* first = errors.FirstError()) {
            result.error.errorCode = static_cast<unsigned>(first->code);
            result.error.reason = first->message;
            result.error.line = first->line;
            result.error.linepos = first->column;
        } else {
            result.error.errorCode = XML_ERR_INTERNAL_ERROR;
            result.error.reason = "The text could not be parsed.";
        }
        // A code of 0 means success to the callers, so a message that came without a code gets a
        // general one.
        if (result.error.errorCode == 0)
            result.error.errorCode = XML_ERR_INTERNAL_ERROR;
        return result;
    }
    // Blank text goes only after validation, which has thus seen the document as it was written.
    if (!keepWhitespace)
        StripBlankText(reinterpret_cast<xmlNodePtr>(doc), false);
    result.doc = doc;
    return result;
}

}  // namespace

XmlParseResult XmlParseText(std::string_view text, const std::string& url, bool forceUtf8,
                            bool validate, bool keepWhitespace)
{
    XmlInitialize();
    bool refused = false;
    XmlParseResult result =
        ParseTextOnce(text, url, forceUtf8, validate, keepWhitespace, false, &refused);
    // What the program saves it must load: a text over the parser's usual limit for one text
    // node is read once more with that limit lifted, unless its entities could expand it.
    if (result.doc == nullptr && text.size() > XML_MAX_TEXT_LENGTH) {
        XmlParseResult large =
            ParseTextOnce(text, url, forceUtf8, validate, keepWhitespace, true, &refused);
        // If an entity stopped the second reading, the first result with its own error stays,
        // because the second one describes only the stop.
        if (!refused)
            result = std::move(large);
    }
    return result;
}

namespace {

bool InstallParsed(XmlDocOwner& owner, XmlParseResult result)
{
    if (result.doc == nullptr) {
        // A failed load does not keep the old content: the document becomes empty and the error is
        // stored beside it. A successful load clears the error of an earlier one.
        xmlDocPtr empty = xmlNewDoc(ToXml("1.0"));
        VESK_CHECK_INTERNAL(empty != nullptr);
        owner.ReplaceDoc(empty);
        owner.parseError = std::move(result.error);
        return false;
    }
    owner.ReplaceDoc(result.doc);
    owner.parseError = XmlParseErrorInfo();
    return true;
}

XmlDocOwner& DocumentOwner(const CXmlNode& document)
{
    xmlNodePtr node = XmlRawNode(document);
    // The handle of a namespace declaration has no raw node either and is refused here like a null
    // handle.
    if (node == nullptr)
        ThrowXmlDomError("Invalid pointer.", kXmlErrorPointer);
    if (!IsDocumentNode(node))
        ThrowXmlDomError("This operation is only allowed on a document.", kXmlErrorInvalidArg);
    return XmlOwnerOf(document);
}

}  // namespace

namespace {

// Whether the text holds a character that the writer would give as a character reference the
// parser refuses (a control character other than tab, line feed and carriage return).
bool HoldsRefusedCharacter(const xmlChar* text)
{
    for (; text != nullptr && *text != 0; ++text) {
        if (*text < 0x20 && *text != '\t' && *text != '\n' && *text != '\r')
            return true;
    }
    return false;
}

bool Holds(const xmlChar* text, const char* part)
{
    return text != nullptr && xmlStrstr(text, ToXml(part)) != nullptr;
}

// Deeper trees are left to the parser, which refuses them at its own depth.
constexpr int kTreeDepthForParser = 200;

// Whether the node, written as text and parsed again, comes back as it is (texts, empty
// comments and the blanks that begin an instruction aside, which AsParsed handles).
bool ComesBackFromText(xmlNodePtr node, int depth = 0)
{
    switch (node->type) {
    case XML_TEXT_NODE:
        // Text marked to be written without escaping would come back as whatever markup it holds,
        // not as text.
        return node->name != xmlStringTextNoenc && !HoldsRefusedCharacter(node->content);
    case XML_CDATA_SECTION_NODE:
        // The parser turns a carriage return into a line feed. Ordinary text can hold it as a
        // character reference, but CDATA sections, comments and instructions have no references,
        // so there it cannot come back.
        return !Holds(node->content, "]]>") && !Holds(node->content, "\r") &&
               !HoldsRefusedCharacter(node->content);
    case XML_COMMENT_NODE:
        // Two hyphens may not stand inside a comment, and a hyphen at the end would join those
        // that close it.
        return !Holds(node->content, "--") && !Holds(node->content, "\r") &&
               !HoldsRefusedCharacter(node->content) &&
               (node->content == nullptr || node->content[0] == 0 ||
                node->content[xmlStrlen(node->content) - 1] != '-');
    case XML_PI_NODE:
        // The closing mark inside the text would end the instruction early, and the target xml is
        // reserved in any mix of case.
        return !Holds(node->content, "?>") && !Holds(node->content, "\r") &&
               !HoldsRefusedCharacter(node->content) && node->name != nullptr &&
               xmlStrcasecmp(node->name, ToXml("xml")) != 0;
    case XML_ELEMENT_NODE:
        if (depth > kTreeDepthForParser)
            return false;
        for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next) {
            for (xmlNodePtr child = attr->children; child != nullptr; child = child->next) {
                // An attribute value may also hold entity references, which parsing would replace
                // by their text, so only text nodes are accepted.
                if (child->type != XML_TEXT_NODE || HoldsRefusedCharacter(child->content))
                    return false;
            }
        }
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
            if (!ComesBackFromText(child, depth + 1))
                return false;
        }
        return true;
    default:
        return false;
    }
}

// Below the node: joins adjacent texts, drops empty texts and comments without content (the
// writer writes nothing for them) and the blanks that begin an instruction's text, as parsing
// the node's text would.
void AsParsed(xmlNodePtr node)
{
    xmlNodePtr child = node->children;
    while (child != nullptr) {
        xmlNodePtr next = child->next;
        if (child->type == XML_COMMENT_NODE && child->content == nullptr) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_PI_NODE && child->content != nullptr) {
            const xmlChar* text = child->content;
            while (*text == ' ' || *text == '\t' || *text == '\n')
                ++text;
            if (text != child->content) {
                // The rest points into the content that is about to be freed, so it is copied
                // first. A content of two blanks and "a" becomes "a".
                const XmlString rest(xmlStrdup(text));
                xmlNodeSetContent(child, rest.value);
            }
        } else if (child->type == XML_TEXT_NODE) {
            if (child->content == nullptr || child->content[0] == 0) {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            } else if (child->prev != nullptr && child->prev->type == XML_TEXT_NODE) {
                // The survivor is the earlier node, so a run of any length collects there. Since a
                // dropped comment is already unlinked, the texts on its two sides meet here and
                // become one, as they would in the parsed text.
                xmlNodeAddContent(child->prev, child->content);
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            }
        } else if (child->type == XML_ELEMENT_NODE) {
            AsParsed(child);
        }
        child = next;
    }
}

}  // namespace

namespace {

void ClearPrivateData(xmlNodePtr node)
{
    for (; node != nullptr; node = node->next) {
        // XmlWrap takes any non-null value here for a live reference of its own, so a value copied
        // from another tree would make it count up memory that is not its own.
        node->_private = nullptr;
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (xmlAttrPtr attr = node->properties; attr != nullptr; attr = attr->next)
            attr->_private = nullptr;
        for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next)
            ns->_private = nullptr;
        ClearPrivateData(node->children);
    }
}

}  // namespace

void XmlClearPrivateData(xmlDocPtr doc)
{
    // The floating declarations are not reached from the tree and have to be cleared separately.
    for (xmlNsPtr ns = doc->oldNs; ns != nullptr; ns = ns->next)
        ns->_private = nullptr;
    ClearPrivateData(doc->children);
}

bool XmlPrepareTransformResult(xmlDocPtr result)
{
    if (result == nullptr || result->type != XML_DOCUMENT_NODE)
        return false;
    xmlNodePtr root = nullptr;
    for (xmlNodePtr node = result->children; node != nullptr; node = node->next) {
        // Only one element with comments and instructions around it is accepted. A second element,
        // text or a document type at the top gives false.
        if (node->type == XML_ELEMENT_NODE && root == nullptr)
            root = node;
        else if (node->type != XML_COMMENT_NODE && node->type != XML_PI_NODE)
            return false;
        if (!ComesBackFromText(node))
            return false;
    }
    std::vector<xmlNsPtr> scope;
    bool escapedUris = false;
    // The checks up to here change nothing, so after false the result is still as the transform
    // made it and can be written as text instead.
    if (root == nullptr || !IsNamespaceComplete(root, scope, &escapedUris) || escapedUris)
        return false;
    // Nothing refers to the result yet, but its copies of source nodes took their data along.
    XmlClearPrivateData(result);
    // Joining comes before stripping: a blank node followed by "a" first becomes one text with a
    // leading blank. Stripping first would drop that blank, which parsing the text would keep.
    AsParsed(reinterpret_cast<xmlNodePtr>(result));
    StripBlankText(reinterpret_cast<xmlNodePtr>(result), false);
    return true;
}

bool XmlInstallTransformResult(const CXmlNode& document, xmlDocPtr result, std::string_view prefix,
                               bool prepared)
{
    XmlDocOwner& owner = DocumentOwner(document);
    // On each return of false the result still belongs to the caller. It passes to the document's
    // owner only at ReplaceDoc.
    if (result == nullptr || result->type != XML_DOCUMENT_NODE)
        return false;
    // The document the prefix gives, for its document type and declaration.
    XmlParseResult empty = XmlParseText(std::string(prefix) + "<x/>", std::string(), true, false, false);
    if (empty.doc == nullptr)
        return false;
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> shape(empty.doc, xmlFreeDoc);
    // The caller may have prepared the result earlier, which it says with prepared, so the walks
    // over the tree are not done twice.
    if (!prepared && !XmlPrepareTransformResult(result))
        return false;
    if (shape->intSubset != nullptr) {
        xmlDtdPtr type = xmlCopyDtd(shape->intSubset);
        VESK_CHECK_INTERNAL(type != nullptr);
        // The entity declarations keep the values as written, as parsing keeps them.
        type->doc = result;
        for (xmlNodePtr declaration = type->children; declaration != nullptr;
             declaration = declaration->next)
            declaration->doc = result;
        // The document type has to stand before the element and any comments, so it goes in front
        // of the first child.
        if (result->children == nullptr) {
            result->children = result->last = reinterpret_cast<xmlNodePtr>(type);
        } else {
            xmlAddPrevSibling(result->children, reinterpret_cast<xmlNodePtr>(type));
        }
        type->parent = result;
        // Set once linked: linking unlinks the node first, which clears it.
        result->intSubset = type;
    }
    // The small document is freed on return, so its strings are copied and not shared, and what
    // the result held before is freed.
    const auto copyText = [](const xmlChar* from, const xmlChar** to) {
        if (*to != nullptr)
            xmlFree(const_cast<xmlChar*>(*to));
        *to = from != nullptr ? xmlStrdup(from) : nullptr;
    };
    copyText(shape->version, &result->version);
    copyText(shape->encoding, &result->encoding);
    copyText(shape->URL, &result->URL);
    result->standalone = shape->standalone;
    result->charset = shape->charset;
    result->properties = shape->properties;
    owner.ReplaceDoc(result);
    owner.parseError = XmlParseErrorInfo();
    return true;
}

bool XmlLoadText(const CXmlNode& document, std::string_view text, bool keepWhitespace)
{
    XmlDocOwner& owner = DocumentOwner(document);
    // The text in memory is UTF-8, so that encoding is forced even when the text's own declaration
    // names another one.
    return InstallParsed(owner, XmlParseText(text, std::string(), true, owner.validateOnParse,
                                             keepWhitespace));
}

bool XmlLoadFile(const CXmlNode& document, std::string_view path, bool keepWhitespace)
{
    XmlDocOwner& owner = DocumentOwner(document);
    const std::string url(path);
    XmlParseResult failed;
    failed.error.url = url;
    // Refused and unreadable files go through InstallParsed as well, so they leave an empty
    // document with a stored error, just like a file that does not parse.
    if (IsNetworkUrl(url.c_str())) {
        failed.error.errorCode = XML_IO_NETWORK_ATTEMPT;
        failed.error.reason = "Network access is not allowed.";
        return InstallParsed(owner, std::move(failed));
    }
    std::string bytes;
    if (!ReadFileBytes(LocalPathOf(path), bytes, failed.error.reason)) {
        failed.error.errorCode = static_cast<unsigned>(XML_IO_LOAD_ERROR);
        return InstallParsed(owner, std::move(failed));
    }
    // The bytes of a file are in the file's own encoding, so here the parser finds it from the
    // content. The address passed on is the path as given, not the local form used for reading.
    return InstallParsed(owner, XmlParseText(bytes, url, false, owner.validateOnParse,
                                             keepWhitespace));
}
