// Documents, parsing and parse errors, walks, attribute maps and moving children.
#include "Shared/Xml.h"
#include "Shared/XmlPlugInDocument.h"

#include <libxml/tree.h>

#include "Shared/DirUtils.h"
#include "Shared/ErrorTextStore.h"
#include "Shared/StringFormat.h"
#include "Shared/XmlPriv.h"

namespace {

// Creates, loads, saves, parses, searches and rearranges XML trees, with libxml2 nodes underneath
// and CXmlNode handles towards callers. Text that need not be a whole document is parsed inside a
// throwaway wrapper element, whose children are then moved into a fragment. Searches go one of two
// ways: XmlWalk recurses over handles, passes a context to a callback and stops at the first
// nonzero result, while ForEachInWalkOrder runs over raw nodes to the end and its callers wrap
// just the matches. Collected results are appended to the caller's vectors and maps, which are not
// cleared first.
const char* kSnippetParseTitle = "Error parsing XML source";

// The view borrows the node's own memory and its length is found by scanning for the terminating
// zero, so text must not be null and the view must not outlive the node.
std::string_view TextOf(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

// Calls visit(node) for the node and every node below it that a walk visits (children of
// documents, fragments and elements), in walk order, without making handles.
template <typename Visit>
void ForEachInWalkOrder(xmlNodePtr top, Visit&& visit)
{
    // Other node types can have children too, but those are not entered: the child of an entity
    // reference is the entity's declaration, whose parent is not the reference, so climbing back
    // up from it would leave the tree.
    const auto showsChildren = [](xmlNodePtr node) {
        return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_FRAG_NODE ||
               node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
    };
    // The walk follows the tree's own links instead of recursing, so deep nesting costs no stack.
    // The links are read after visit returns, so visit must not unlink or free the node.
    for (xmlNodePtr node = top; node != nullptr;) {
        visit(node);
        // A node comes before its children and these before its next sibling: a holding b and d,
        // with c inside b, is visited as a, b, c, d.
        if (showsChildren(node) && node->children != nullptr) {
            node = node->children;
            continue;
        }
        // On to the next sibling of the nearest ancestor that has one, staying below `top`.
        while (node != top && node->next == nullptr)
            node = node->parent;
        // Reaching top again means the subtree is done; without this test the walk would run on
        // into the siblings of top.
        node = node == top ? nullptr : node->next;
    }
}

// State that XmlFindDescendant hands to FindByNameCallback through the untyped context; found
// stays null until an element matches.
struct FindByNameContext {
    std::string name;
    CXmlNode found;
};

// State for GroupByAttributeCallback. The names are copies, but map points at the caller's map,
// which has to outlive the walk.
struct GroupByAttributeContext {
    std::string elementName;
    std::string attributeName;
    ElementsByAttributeValue* map;
};

// Returns 1 on a match, which ends the whole walk, so the result is the first match in walk order.
int FindByNameCallback(const CXmlNode& node, void* context)
{
    VESK_CHECK_ARGS(!node.IsNull() && context != nullptr);
    auto* find = static_cast<FindByNameContext*>(context);
    if (node.GetNodeType() != kXmlNodeElement || node.GetNodeName() != find->name)
        return 0;
    // The walk ends at the first match, so a handle already set here means the context was used
    // for more than one search.
    VESK_CHECK_INTERNAL(find->found.IsNull());
    find->found = node;
    return 1;
}

// Returns 0 for matches too, so that the walk goes on through the whole subtree.
int GroupByAttributeCallback(const CXmlNode& node, void* context)
{
    VESK_CHECK_ARGS(!node.IsNull() && context != nullptr);
    auto* group = static_cast<GroupByAttributeContext*>(context);
    if (node.GetNodeType() != kXmlNodeElement || node.GetNodeName() != group->elementName)
        return 0;
    const std::string value = XmlGetAttribute(node, group->attributeName);
    // An element whose value comes back empty gets no entry. Elements sharing a value gather under
    // one key in walk order.
    if (!value.empty())
        (*group->map)[value].push_back(node);
    return 0;
}

// The context is the result vector itself, so the caller must pass an XmlNodeVector and nothing
// else.
int CollectElementsCallback(const CXmlNode& node, void* context)
{
    VESK_CHECK_ARGS(!node.IsNull() && context != nullptr);
    if (node.GetNodeType() == kXmlNodeElement)
        static_cast<XmlNodeVector*>(context)->push_back(XmlToElement(node));
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Documents

int XmlCreateDocument(CXmlNode& document)
{
    // Library setup comes before the first libxml2 call made here.
    XmlInitialize();
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (doc == nullptr)
        return 0;
    // The caller's handle is replaced only once the new tree exists; if the allocation fails it
    // keeps its old value.
    document = XmlNewDocumentHandle(doc);
    return 1;
}

// The handle is replaced before the file is read, so after a failed load it refers to the new
// document and not to the one the caller had.
int XmlLoadDocument(std::string_view path, CXmlNode& document)
{
    if (!XmlCreateDocument(document))
        return 0;
    return document.Load(path) ? 1 : 0;
}

// Takes over the plug-in's tree: any non-null pointer is freed here, whether or not the result is
// 1, and must not be used by the caller afterwards. The content crosses over as UTF-8 text that is
// parsed again, so no node of the plug-in's tree ends up in the result.
int XmlTakePlugInDocument(void* plugInDocument, CXmlNode& document)
{
    auto* doc = static_cast<xmlDocPtr>(plugInDocument);
    if (doc == nullptr)
        return 0;
    xmlChar* text = nullptr;
    int size = 0;
    // If the dump fails, text stays null, which is the only sign of failure looked at below.
    xmlDocDumpMemoryEnc(doc, &text, &size, "UTF-8");
    // Freed before the result is tested, so that the early return does not leak the tree.
    xmlFreeDoc(doc);
    if (text == nullptr)
        return 0;
    // The copy lets the libxml2 buffer be released before parsing, which may fail.
    const std::string markup(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    xmlFree(text);
    // Parsed into a local handle so that document changes only on success.
    CXmlNode loaded;
    if (!XmlCreateDocument(loaded) || !loaded.LoadXml(markup))
        return 0;
    document = std::move(loaded);
    return 1;
}

std::string XmlDocumentFileText(const CXmlNode& document)
{
    VESK_CHECK_ARGS(!document.IsNull());
    // Written into one string: a large project's text is not copied on its way.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // A handle that carries a namespace goes through GetXml and its temporary string; otherwise
    // the node is written straight onto the end of text.
    if (XmlRawNamespace(document) != nullptr)
        text += document.GetXml();
    else
        XmlSerializeTo(XmlRawNode(document), text);
    return text;
}

// The argument checks stand outside the try, so a failed check is not turned into a result of 0
// here.
int XmlSaveDocument(const CXmlNode& document, std::string_view path)
{
    VESK_CHECK_ARGS(!document.IsNull() && !path.empty());
    try {
        // The whole text is built before WriteTextFile is called, so a failure while serializing
        // happens before the file is touched.
        WriteTextFile(XmlDocumentFileText(document), path);
        return 1;
    } catch (...) {
        // Whatever went wrong, the caller learns only that the save failed.
        return 0;
    }
}

// As with XmlLoadDocument, the handle is already replaced when parsing the built-in text fails.
int XmlCreateStylesheet(CXmlNode& document)
{
    if (!XmlCreateDocument(document))
        return 0;
    return document.LoadXml(kBaseStylesheetText) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Parsing and parse errors

CXmlNode XmlParseFragment(std::string_view namespaceDeclarations, std::string_view snippet)
{
    // A document allows just one root element, so the wrapper is what lets a snippet hold several
    // elements or bare text. Its start tag also carries the declarations for prefixes used in the
    // snippet. The space after the name is harmless when there are no declarations.
    std::string text = "<dummy ";
    text.append(namespaceDeclarations);
    text += ">";
    text.append(snippet);
    text += "</dummy>";
    CXmlNode document;
    // The call inside the check does the work, so this line cannot be dropped as a mere assertion.
    VESK_CHECK_INTERNAL(XmlCreateDocument(document));
    try {
        if (!document.LoadXml(text))
            XmlThrowParseError(document, kSnippetParseTitle);
        CXmlNode fragment = document.CreateDocumentFragment();
        VESK_CHECK_INTERNAL(!fragment.IsNull());
        CXmlNode wrapper = document.GetFirstChild();
        VESK_CHECK_INTERNAL(!wrapper.IsNull());
        // The children are listed first because AppendChild moves each one out of the wrapper,
        // which would break a walk along the live sibling list.
        XmlNodeVector children;
        XmlGetChildNodes(wrapper, children);
        for (const CXmlNode& child : children)
            fragment.AppendChild(child);
        return fragment;
    } catch (const CXmlDomError& e) {
        // DOM errors from the steps above leave as Vesk exceptions with the same description and
        // code.
        ThrowVeskException(e.GetDescription(), e.GetCode(), 0);
    }
}

// A file that cannot be read and one that cannot be parsed both give 0. The assignment comes after
// parsing, so fragment then keeps its old value.
int XmlParseFileFragment(std::string_view namespaceDeclarations, std::string_view path,
                         CXmlNode& fragment)
{
    try {
        CXmlNode parsed = XmlParseFragment(namespaceDeclarations, ReadTextFile(path));
        fragment = parsed;
        return 1;
    } catch (...) {
        return 0;
    }
}

CXmlNode XmlParseElement(std::string_view namespaceDeclarations, std::string_view snippet)
{
    CXmlNode fragment = XmlParseFragment(namespaceDeclarations, snippet);
    VESK_CHECK_INTERNAL(!fragment.IsNull());
    // All top-level nodes count, not just elements: an empty snippet gives 0 and an element with a
    // comment beside it gives 2, and both throw.
    CXmlNodeList children = fragment.GetChildNodes();
    if (children.GetLength() != 1)
        ThrowInternalError(__FILE__, __LINE__, kVeskExceptionKindNotOneElement);
    CXmlNode first = children.GetItem(0);
    VESK_CHECK_INTERNAL(!first.IsNull());
    return XmlToElement(first);
}

// Tries the name on a throwaway element, so the answer follows the very rule SetAttribute applies.
// Only a CXmlDomError means an invalid name; other exceptions pass through to the caller.
bool XmlIsValidAttributeName(std::string_view name)
{
    CXmlNode document;
    VESK_CHECK_INTERNAL(XmlCreateDocument(document));
    CXmlNode element = document.CreateElement("dummy");
    VESK_CHECK_INTERNAL(!element.IsNull());
    try {
        element.SetAttribute(name, "dummy value");
    } catch (const CXmlDomError&) {
        return false;
    }
    return true;
}

// Each path ends in ThrowVeskException, so callers can treat this as the end of their error
// branch.
void XmlThrowParseError(const CXmlNode& document, std::string_view title)
{
    VESK_CHECK_ARGS(!document.IsNull());
    // FormatString needs a zero-terminated string, which a view does not promise.
    const std::string heading(title);
    const XmlParseErrorInfo error = document.GetParseError();
    // With no error recorded there is nothing to add, so the title is the whole message.
    if (error.errorCode == 0)
        ThrowVeskException(heading, 0, 0);
    std::string message;
    if (error.line > 0 && !error.url.empty())
        message = FormatString("%s\n\nError processing \"%s\"\n\nXML Error at line %d, column "
                               "%d\nError (0x%x): %s",
                               heading.c_str(), error.url.c_str(), error.line, error.linepos,
                               error.errorCode, error.reason.c_str());
    else if (error.line > 0)
        message = FormatString("%s\n\nError processing XML file\n\nXML Error at line %d, column "
                               "%d\nError (0x%x): %s",
                               heading.c_str(), error.line, error.linepos, error.errorCode,
                               error.reason.c_str());
    else if (!error.url.empty())
        message = FormatString("%s\n\nError processing \"%s\"\n\nError (0x%x): %s",
                               heading.c_str(), error.url.c_str(), error.errorCode,
                               error.reason.c_str());
    else
        message = FormatString("%s\n\nError (0x%x): %s", heading.c_str(), error.errorCode,
                               error.reason.c_str());
    // A parse error has no system error behind it.
    ThrowVeskException(message, 0, 0);
}

// ---------------------------------------------------------------------------------------
// Walks

int XmlWalk(const CXmlNode& node, void* context, XmlWalkCallback callback)
{
    VESK_CHECK_ARGS(!node.IsNull() && callback != nullptr);
    // The node itself comes first, then its children. Any nonzero result ends the walk at all
    // levels and is reported as 1.
    if (callback(node, context) != 0)
        return 1;
    // Listed after the callback has run, so changes it made to the node's children are seen. The
    // list then stays fixed while callbacks on the children move nodes about.
    XmlNodeVector children;
    XmlGetChildNodes(node, children);
    for (const CXmlNode& child : children) {
        VESK_CHECK_INTERNAL(!child.IsNull());
        if (XmlWalk(child, context, callback) == 1)
            return 1;
    }
    return 0;
}

// The start node itself can match. The handle returned is null when nothing does.
CXmlNode XmlFindDescendant(const CXmlNode& start, std::string_view name)
{
    VESK_CHECK_ARGS(!start.IsNull());
    FindByNameContext context{std::string(name), CXmlNode()};
    // The walk's result is not needed, since context.found already tells a match from none.
    XmlWalk(start, &context, FindByNameCallback);
    return context.found;
}

// The name is split at its first colon: "a:b" looks for prefix a and local name b. Matches, the
// start node included, are appended in walk order.
void XmlFindDescendants(const CXmlNode& start, std::string_view name, XmlNodeVector& elements,
                        bool ignoreCase)
{
    VESK_CHECK_ARGS(!start.IsNull());
    const size_t colon = name.find(':');
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
    const std::string_view localName =
        colon == std::string_view::npos ? name : name.substr(colon + 1);
    // ignoreCase applies to the prefix as well as to the local name.
    const auto same = [ignoreCase](std::string_view a, std::string_view b) {
        return ignoreCase ? XmlEqualsIgnoringCase(a, b) : a == b;
    };
    ForEachInWalkOrder(XmlRawNode(start), [&](xmlNodePtr node) {
        if (node->type != XML_ELEMENT_NODE || node->name == nullptr ||
            !same(localName, TextOf(node->name)))
            return;
        // An element in a default namespace has a namespace without a prefix, so it counts as
        // unprefixed just like one in no namespace.
        const xmlChar* nodePrefix = node->ns != nullptr ? node->ns->prefix : nullptr;
        // A name without a colon matches unprefixed elements only: "b" does not find a:b.
        const bool prefixMatches = colon == std::string_view::npos
                                       ? nodePrefix == nullptr
                                       : nodePrefix != nullptr && same(prefix, TextOf(nodePrefix));
        if (prefixMatches)
            elements.push_back(XmlWrap(node));
    });
}

// Looks in text and CDATA, and in the namespace URIs and attribute values of elements, but not in
// names, comments or processing instructions. Text inside an element adds the text node, not the
// element.
void XmlFindNodesContaining(const CXmlNode& start, std::string_view text, XmlNodeVector& nodes)
{
    VESK_CHECK_ARGS(!start.IsNull());
    // A null value never matches here; callers treat null as empty text themselves.
    const auto holds = [text](const xmlChar* value) {
        return value != nullptr && TextOf(value).find(text) != std::string_view::npos;
    };
    // An attribute's value is read in place when it is one text, as it nearly always is.
    const auto attributeHolds = [&](xmlAttrPtr attr) {
        xmlNodePtr child = attr->children;
        // An attribute without child nodes has an empty value, which contains nothing but the
        // empty text.
        if (child == nullptr)
            return text.empty();
        if (child->next == nullptr && child->type == XML_TEXT_NODE)
            return holds(child->content);
        // A value split over several nodes or holding an entity reference is put together first,
        // so that a match across the pieces is found.
        return XmlContent(reinterpret_cast<xmlNodePtr>(attr)).find(text) != std::string::npos;
    };
    ForEachInWalkOrder(XmlRawNode(start), [&](xmlNodePtr node) {
        bool found = false;
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            found = node->content != nullptr ? holds(node->content) : text.empty();
        } else if (node->type == XML_ELEMENT_NODE) {
            // libxml2 keeps namespace declarations apart from the other attributes, so they need a
            // loop of their own. Both loops stop at the first hit, which keeps an element from
            // being added twice.
            for (xmlNsPtr ns = node->nsDef; ns != nullptr && !found; ns = ns->next)
                found = ns->href != nullptr ? holds(ns->href) : text.empty();
            for (xmlAttrPtr attr = node->properties; attr != nullptr && !found; attr = attr->next)
                found = attributeHolds(attr);
        }
        if (found)
            nodes.push_back(XmlWrap(node));
    });
}

void XmlGroupElementsByAttribute(const CXmlNode& start, std::string_view elementName,
                                 std::string_view attributeName, ElementsByAttributeValue& map)
{
    // A null start simply adds nothing, unlike in the searches above, which check for it.
    if (start.IsNull())
        return;
    GroupByAttributeContext context{std::string(elementName), std::string(attributeName), &map};
    XmlWalk(start, &context, GroupByAttributeCallback);
}

void XmlCollectElements(const CXmlNode& node, bool includeSelf, XmlNodeVector& elements)
{
    VESK_CHECK_ARGS(!node.IsNull());
    // Here the callback does the filtering, so a start node that is not an element is left out but
    // its descendants are still collected.
    if (includeSelf) {
        XmlWalk(node, &elements, CollectElementsCallback);
        return;
    }
    XmlNodeVector children;
    XmlGetChildNodes(node, children);
    for (const CXmlNode& child : children) {
        // Other children are passed over without a walk into them.
        if (child.GetNodeType() == kXmlNodeElement)
            XmlWalk(child, &elements, CollectElementsCallback);
    }
}

// Has the shape of a walk callback so that XmlRemoveAttributesInSubtree can pass it to XmlWalk;
// returning 0 keeps that walk going.
int XmlRemoveAttributes(const CXmlNode& node, void* /*context*/)
{
    VESK_CHECK_ARGS(!node.IsNull());
    if (node.GetNodeType() != kXmlNodeElement)
        return 0;
    VESK_CHECK_INTERNAL(node.HasAttributeMap());
    for (;;) {
        // The list is fetched anew and its first item taken each time because it shrinks: counting
        // an index up over a, b, c would remove a, then c, and leave b. The loop relies on each
        // removal taking the item away.
        CXmlNode first = node.GetAttributes().GetItem(0);
        if (first.IsNull())
            break;
        node.RemoveAttribute(first.GetNodeName());
    }
    return 0;
}

void XmlRemoveAttributesInSubtree(const CXmlNode& node)
{
    VESK_CHECK_ARGS(!node.IsNull());
    XmlWalk(node, nullptr, XmlRemoveAttributes);
}

// ---------------------------------------------------------------------------------------
// Attribute maps

CXmlNode XmlGetAttributeNode(const CXmlNode& node, std::string_view name)
{
    VESK_CHECK_ARGS(!node.IsNull());
    VESK_CHECK_INTERNAL(node.HasAttributeMap());
    return node.GetAttributeNode(name);
}

// Appends name and value pairs in the order of the attribute map.
void XmlGetAttributeList(const CXmlNode& node, std::vector<NameValuePair>& list)
{
    VESK_CHECK_INTERNAL(!node.IsNull());
    for (const CXmlNode& attribute : node.GetAttributes().GetNodes()) {
        NameValuePair pair{attribute.GetNodeName(), std::string()};
        attribute.GetNodeValue(pair.value);
        list.push_back(std::move(pair));
    }
}

// Reports failure through the error text and a result of 0 instead of a check, and leaves nodes as
// it was.
int XmlGetAttributeNodes(const CXmlNode& node, XmlNodeVector& nodes)
{
    if (node.IsNull() || !node.HasAttributeMap()) {
        SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str());
        return 0;
    }
    // Kept in a local so that begin and end below come from the same list.
    const CXmlNodeList attributes = node.GetAttributes();
    nodes.insert(nodes.end(), attributes.GetNodes().begin(), attributes.GetNodes().end());
    return 1;
}

// The callback cannot end the loop early, and the value string lives only for its call.
void XmlForEachAttribute(const CXmlNode& node, void* context, XmlAttributeCallback callback)
{
    VESK_CHECK_INTERNAL(!node.IsNull() && callback != nullptr);
    for (const CXmlNode& attribute : node.GetAttributes().GetNodes()) {
        std::string value;
        attribute.GetNodeValue(value);
        callback(context, attribute.GetNodeName(), value);
    }
}

bool IsXmlnsAttributeName(std::string_view name)
{
    // A bare "xmlns" gives false, as the colon is part of the test. Names shorter than six
    // characters are compared as they are.
    return name.substr(0, 6) == "xmlns:";
}

// ---------------------------------------------------------------------------------------
// Moving and copying children

void XmlMoveChildren(const CXmlNode& source, const CXmlNode& destination)
{
    if (source.IsNull() || destination.IsNull())
        return;
    // Listed first, since appending a child elsewhere takes it out of the source's child list.
    XmlNodeVector children;
    XmlGetChildNodes(source, children);
    for (const CXmlNode& child : children)
        destination.AppendChild(child);
}

void XmlCopyChildren(const CXmlNode& source, const CXmlNode& destination)
{
    VESK_CHECK_ARGS(!source.IsNull() && !destination.IsNull());
    // The list is complete before the first copy is added, so copying a node's children a, b into
    // the node itself ends at a, b, a, b.
    XmlNodeVector children;
    XmlGetChildNodes(source, children);
    for (const CXmlNode& child : children)
        destination.AppendChild(child.CloneNode(true));
}

void XmlWrapChildren(const CXmlNode& parent, const CXmlNode& wrapper)
{
    if (parent.IsNull() || wrapper.IsNull())
        return;
    // The children move before the wrapper is attached; the other way round the wrapper would be
    // among them and be appended to itself.
    XmlMoveChildren(parent, wrapper);
    parent.AppendChild(wrapper);
}

int XmlAppendChildWithNewlines(const CXmlNode& child, const CXmlNode& parent)
{
    VESK_CHECK_ARGS(!child.IsNull() && !parent.IsNull());
    CXmlNode document = parent.GetOwnerDocument();
    if (document.IsNull())
        return 0;
    CXmlNode lineFeed = document.CreateTextNode("\n");
    if (lineFeed.IsNull())
        return 0;
    parent.AppendChild(lineFeed);
    parent.AppendChild(child);
    // A node has one place in a tree, so appending lineFeed again would move it; the second line
    // feed has to be a copy.
    parent.AppendChild(lineFeed.CloneNode(true));
    return 1;
}
