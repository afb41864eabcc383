// Documents, parsing and parse errors, walks, attribute maps and moving children.
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlPlugInDocument.h"

#include <libxml/tree.h>

#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Xml/XmlParseException.h"
#include "Shared/Xml/XmlPriv.h"

namespace {

// Creates, loads, saves, parses, searches and rearranges XML trees, with libxml2 nodes underneath
// and CXmlNode handles towards callers. A snippet is parsed inside a wrapper element; if that
// fails, the error's wording and position are translated back to the snippet before
// ThrowParseError raises it, while whole documents report their error as it stands. Name and text
// searches share one walk over raw nodes, FindInWalkOrder, and make handles just for results.
// Grouping, collecting and attribute removal go through XmlWalk, which recurses over handles and
// stops when a callback returns nonzero.
const char* kSnippetParseTitle = "Error parsing XML source";
// The element a snippet is parsed in; the user never sees its name.
constexpr std::string_view kSnippetWrapper = "dummy";
// Has to agree letter for letter with the start of libxml2's message; otherwise SnippetParseReason
// does not take the message apart.
constexpr std::string_view kTagMismatch = "Opening and ending tag mismatch: ";

// Characters (code points) of UTF-8 text.
int CountCharacters(std::string_view text)
{
    // UTF-8 continuation bytes have 10 as their top two bits and are not counted, so the three
    // bytes 61 C3 A9 make two characters. The cast matters because char may be signed.
    int count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The parser's words on a snippet, without the wrapper it was parsed in: an element the
// snippet leaves open, or an end tag it has no start tag for, is said so.
std::string SnippetParseReason(std::string reason)
{
    // Later lines quote the text that follows, the wrapper's end tag included.
    reason = reason.substr(0, reason.find('\n'));
    const std::string wrapper(kSnippetWrapper);
    // Searching backwards from position 0 tests for a prefix without scanning the rest of the
    // string.
    if (reason.rfind(kTagMismatch, 0) == 0) {
        const std::string rest = reason.substr(kTagMismatch.size());
        const std::string closedByWrapper = " and " + wrapper;
        // The size test keeps the subtractions from wrapping round and requires some text before
        // the ending. An end that names the wrapper means that the wrapper's end tag met an
        // element still open.
        if (rest.size() > closedByWrapper.size() &&
            rest.compare(rest.size() - closedByWrapper.size(), closedByWrapper.size(), closedByWrapper) == 0) {
            // "<name> line <n> and <wrapper>"
            const std::string opened = rest.substr(0, rest.size() - closedByWrapper.size());
            const size_t line = opened.rfind(" line ");
            if (line != std::string::npos)
                return "Element " + opened.substr(0, line) + " of" + opened.substr(line) + " is not closed";
        }
        const std::string openedByWrapper = wrapper + " line ";
        const size_t and_ = rest.find(" and ");
        if (rest.rfind(openedByWrapper, 0) == 0 && and_ != std::string::npos)
            return "End tag " + rest.substr(and_ + 5) + " has no start tag";
    }
    if (reason.find(wrapper) != std::string::npos)
        return "The text is not well-formed XML";
    return reason;
}

// The parse error of a snippet as a place in the snippet: the wrapper's start tag shares the
// first line, and an error found in the wrapper's end tag lies at the end of the snippet.
XmlParseErrorInfo SnippetParseError(XmlParseErrorInfo error, int prefixColumns, std::string_view snippet)
{
    // The wording is corrected even when there is no position to correct.
    error.reason = SnippetParseReason(std::move(error.reason));
    if (error.line <= 0)
        return error;
    // The parser counts a line at every LF.
    int lastLine = 1;
    // For the text "ab", LF, "cde" the loop ends with lastLine 2 and lastLineStart 3, which gives
    // lastColumns 3.
    size_t lastLineStart = 0;
    for (size_t i = 0; i < snippet.size(); ++i) {
        if (snippet[i] == '\n') {
            ++lastLine;
            lastLineStart = i + 1;
        }
    }
    // Counted in characters and not bytes, like prefixColumns, so that the comparisons below use
    // one unit.
    const int lastColumns = CountCharacters(snippet.substr(lastLineStart));
    // Only the first line shares its columns with the wrapper's start tag. Without declarations
    // that tag is 8 characters long, so column 11 becomes 3. This comes before the end test, which
    // works in snippet columns.
    if (error.line == 1)
        error.linepos -= prefixColumns;
    // One past the last character is still a valid place, for text that ends too soon. For the
    // snippet "ab", column 14 becomes 6, lies past 3 and is set to 3.
    if (error.line > lastLine || (error.line == lastLine && error.linepos > lastColumns + 1)) {
        error.line = lastLine;
        error.linepos = lastColumns + 1;
    }
    // An error inside the declarations falls before the snippet and comes out as zero or negative,
    // so it is shown at the snippet's first column.
    if (error.linepos < 1)
        error.linepos = 1;
    return error;
}

// Raises a CXmlParseException that carries line and column beside the message, so a caller can use
// the place without reading the text. The column is passed as 0 when the line is not known.
[[noreturn]] void ThrowParseError(const XmlParseErrorInfo& error, std::string_view title)
{
    // A view need not end in a zero, which the %s formats rely on.
    const std::string heading(title);
    // Without a recorded error there is no place to carry, so a plain Vesk exception with just the
    // title is raised.
    if (error.errorCode == 0)
        ThrowVeskException(heading, 0, 0);
    std::string message;
    // Line and url are each optional, which gives four layouts. The code is printed in hex, so 76
    // appears as 0x4c.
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
    throw CXmlParseException(message, error.line, error.line > 0 ? error.linepos : 0);
}

// Measures the text up to its terminating zero, so null must be ruled out by the caller. The view
// is good only as long as the node's memory.
std::string_view TextOf(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

// The first of the node and the nodes below it that a walk visits (children of documents,
// fragments and elements), in walk order, for which found(node) holds; null when none does.
// No handles are made.
template <typename Found>
xmlNodePtr FindInWalkOrder(xmlNodePtr top, Found&& found)
{
    // Entity references are not entered: their child is the entity's declaration, which has
    // another parent, so the climb below would not come back to the reference.
    const auto showsChildren = [](xmlNodePtr node) {
        return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_FRAG_NODE ||
               node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
    };
    // Follows parent and sibling links in place of recursion, so the depth of the tree does not
    // matter for the stack. The predicate must leave the current node linked, because its links
    // are read next.
    for (xmlNodePtr node = top; node != nullptr;) {
        if (found(node))
            return node;
        if (showsChildren(node) && node->children != nullptr) {
            node = node->children;
            continue;
        }
        // On to the next sibling of the nearest ancestor that has one, staying below `top`.
        while (node != top && node->next == nullptr)
            node = node->parent;
        // Back at top the search is over, even when top has siblings of its own.
        node = node == top ? nullptr : node->next;
    }
    return nullptr;
}

// Calls visit(node) for the node and every node below it that a walk visits, in walk order,
// without making handles.
template <typename Visit>
void ForEachInWalkOrder(xmlNodePtr top, Visit&& visit)
{
    (void)FindInWalkOrder(top, [&visit](xmlNodePtr node) {
        visit(node);
        // Never claiming a match makes the search run through the whole subtree, so its null
        // result can be ignored.
        return false;
    });
}

// Whether the node is an element whose qualified name (prefix, ":", local name, as
// CXmlNode::GetNodeName gives it) is `name`.
bool HasQualifiedName(xmlNodePtr node, std::string_view name)
{
    // Compares in place instead of building the qualified name for each node the walk passes.
    if (node->type != XML_ELEMENT_NODE || node->name == nullptr)
        return false;
    const std::string_view local = TextOf(node->name);
    // A default namespace has a null prefix, so its elements are compared by local name alone,
    // like those in no namespace.
    const xmlChar* prefix = node->ns != nullptr ? node->ns->prefix : nullptr;
    if (prefix == nullptr)
        return local == name;
    const std::string_view prefixText = TextOf(prefix);
    // The size test comes first and keeps the index and the substrings in range. For prefix a and
    // local name b the size must be 3, with the colon at index 1.
    return name.size() == prefixText.size() + 1 + local.size() &&
           name.substr(0, prefixText.size()) == prefixText && name[prefixText.size()] == ':' &&
           name.substr(prefixText.size() + 1) == local;
}

// Passed through XmlWalk as an untyped pointer. The names are owned here, while map stays the
// caller's and is filled directly.
struct GroupByAttributeContext {
    std::string elementName;
    std::string attributeName;
    ElementsByAttributeValue* map;
};

// Returns 0 on every normal path, since grouping needs the whole subtree.
int GroupByAttributeCallback(const CXmlNode& node, void* context)
{
    VESK_CHECK_ARGS(!node.IsNull() && context != nullptr);
    auto* group = static_cast<GroupByAttributeContext*>(context);
    if (node.GetNodeType() != kXmlNodeElement || node.GetNodeName() != group->elementName)
        return 0;
    const std::string value = XmlGetAttribute(node, group->attributeName);
    // Elements with an empty value are left out of the map; the others are listed under their
    // value in walk order.
    if (!value.empty())
        (*group->map)[value].push_back(node);
    return 0;
}

// Expects the result vector itself as context and does not stop the walk.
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
    XmlInitialize();
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (doc == nullptr)
        return 0;
    // Assigned last, so a failed allocation leaves the caller's handle as it was.
    document = XmlNewDocumentHandle(doc);
    return 1;
}

// On a failed load document already refers to the newly created document; the earlier handle is
// not put back.
int XmlLoadDocument(std::string_view path, CXmlNode& document)
{
    if (!XmlCreateDocument(document))
        return 0;
    return document.Load(path) ? 1 : 0;
}

// Owns the plug-in's tree from here on and frees it on success and failure alike, so the caller
// must drop its pointer. Passing the content over as UTF-8 text means the result shares no nodes
// with that tree.
int XmlTakePlugInDocument(void* plugInDocument, CXmlNode& document)
{
    auto* doc = static_cast<xmlDocPtr>(plugInDocument);
    if (doc == nullptr)
        return 0;
    xmlChar* text = nullptr;
    int size = 0;
    // A failed dump shows only as text still being null.
    xmlDocDumpMemoryEnc(doc, &text, &size, "UTF-8");
    // Must come after the dump, which reads the tree, and before the early return, which would
    // otherwise leak it.
    xmlFreeDoc(doc);
    if (text == nullptr)
        return 0;
    const std::string markup(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    xmlFree(text);
    // A separate handle keeps document unchanged if the text does not parse.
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
    // Handles that carry a namespace are written by GetXml; for the others the node is appended
    // directly to text, without a string in between.
    if (XmlRawNamespace(document) != nullptr)
        text += document.GetXml();
    else
        XmlSerializeTo(XmlRawNode(document), text);
    return text;
}

int XmlSaveDocument(const CXmlNode& document, std::string_view path)
{
    VESK_CHECK_ARGS(!document.IsNull() && !path.empty());
    try {
        // Serializing finishes before WriteTextFile starts, so an exception from it cannot leave a
        // half-written file.
        WriteTextFile(XmlDocumentFileText(document), path);
        return 1;
    } catch (...) {
        // The cause is dropped; the result 0 stands for a failed serialization as well as a failed
        // write.
        return 0;
    }
}

// Builds a new document from the built-in stylesheet text; when that does not parse, document has
// been replaced all the same.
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
    // The wrapper gives the snippet the single root a document needs, so several elements or bare
    // text can be parsed, and it declares the prefixes the snippet uses. The space after its name
    // does no harm when the declarations are empty.
    std::string text = "<";
    text += kSnippetWrapper;
    text += ' ';
    text.append(namespaceDeclarations);
    text += ">";
    const int prefixColumns = CountCharacters(text);
    text.append(snippet);
    text += "</";
    text += kSnippetWrapper;
    text += ">";
    CXmlNode document;
    // Creates the document as well as checking it, so the line is needed for more than its test.
    VESK_CHECK_INTERNAL(XmlCreateDocument(document));
    try {
        if (!document.LoadXml(text))
            ThrowParseError(SnippetParseError(document.GetParseError(), prefixColumns, snippet),
                            kSnippetParseTitle);
        CXmlNode fragment = document.CreateDocumentFragment();
        VESK_CHECK_INTERNAL(!fragment.IsNull());
        CXmlNode wrapper = document.GetFirstChild();
        VESK_CHECK_INTERNAL(!wrapper.IsNull());
        // A list made beforehand, because each AppendChild takes a node out of the wrapper and
        // would upset a walk along its children.
        XmlNodeVector children;
        XmlGetChildNodes(wrapper, children);
        for (const CXmlNode& child : children)
            fragment.AppendChild(child);
        return fragment;
    } catch (const CXmlDomError& e) {
        // Turns DOM errors into Vesk exceptions, keeping description and code.
        ThrowVeskException(e.GetDescription(), e.GetCode(), 0);
    }
}

// Gives 0 for an unreadable file and for bad XML alike, and sets fragment only after parsing has
// succeeded.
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
    CXmlNodeList children = fragment.GetChildNodes();
    // Counts nodes of any type, so a comment beside the element is one too many, and an empty
    // snippet has none.
    if (children.GetLength() != 1)
        ThrowInternalError(__FILE__, __LINE__, kVeskExceptionKindNotOneElement);
    CXmlNode first = children.GetItem(0);
    VESK_CHECK_INTERNAL(!first.IsNull());
    return XmlToElement(first);
}

// Asks SetAttribute itself by trying the name on an element that is then discarded, so no second
// set of name rules has to be kept in step. Exceptions other than CXmlDomError are not taken as an
// answer.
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

void XmlThrowParseError(const CXmlNode& document, std::string_view title)
{
    VESK_CHECK_ARGS(!document.IsNull());
    // The position is passed on unshifted, because here the document's own text was parsed without
    // a wrapper.
    ThrowParseError(document.GetParseError(), title);
}

// ---------------------------------------------------------------------------------------
// Walks

int XmlWalk(const CXmlNode& node, void* context, XmlWalkCallback callback)
{
    VESK_CHECK_ARGS(!node.IsNull() && callback != nullptr);
    // The callback sees a node before its descendants, and any nonzero result unwinds the whole
    // recursion with 1.
    if (callback(node, context) != 0)
        return 1;
    // Taken after the callback, so the walk goes over the children as the callback left them, and
    // copied so that later callbacks may move nodes without disturbing the loop.
    XmlNodeVector children;
    XmlGetChildNodes(node, children);
    for (const CXmlNode& child : children) {
        VESK_CHECK_INTERNAL(!child.IsNull());
        if (XmlWalk(child, context, callback) == 1)
            return 1;
    }
    return 0;
}

// Looks at the start node too and stops at the first match, so at most one node is wrapped.
CXmlNode XmlFindDescendant(const CXmlNode& start, std::string_view name)
{
    VESK_CHECK_ARGS(!start.IsNull());
    return XmlWrap(FindInWalkOrder(XmlRawNode(start),
                                   [name](xmlNodePtr node) { return HasQualifiedName(node, name); }));
}

// Position in the tree decides, not position in names: for names x and y, a y element that comes
// before the first x is the result. An empty list matches nothing.
CXmlNode XmlFindDescendant(const CXmlNode& start, const std::vector<std::string>& names)
{
    VESK_CHECK_ARGS(!start.IsNull());
    return XmlWrap(FindInWalkOrder(XmlRawNode(start), [&names](xmlNodePtr node) {
        for (const std::string& name : names) {
            if (HasQualifiedName(node, name))
                return true;
        }
        return false;
    }));
}

// Splits the name at its first colon, so "a:b" means prefix a with local name b. The start node is
// tested as well, and matches are added behind what elements already holds.
void XmlFindDescendants(const CXmlNode& start, std::string_view name, XmlNodeVector& elements,
                        bool ignoreCase)
{
    VESK_CHECK_ARGS(!start.IsNull());
    const size_t colon = name.find(':');
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
    const std::string_view localName =
        colon == std::string_view::npos ? name : name.substr(colon + 1);
    // One comparison serves prefix and local name, so ignoreCase covers both.
    const auto same = [ignoreCase](std::string_view a, std::string_view b) {
        return ignoreCase ? XmlEqualsIgnoringCase(a, b) : a == b;
    };
    ForEachInWalkOrder(XmlRawNode(start), [&](xmlNodePtr node) {
        if (node->type != XML_ELEMENT_NODE || node->name == nullptr ||
            !same(localName, TextOf(node->name)))
            return;
        const xmlChar* nodePrefix = node->ns != nullptr ? node->ns->prefix : nullptr;
        // Without a colon only unprefixed elements match, those in a default namespace included;
        // with one, the element needs a prefix that agrees.
        const bool prefixMatches = colon == std::string_view::npos
                                       ? nodePrefix == nullptr
                                       : nodePrefix != nullptr && same(prefix, TextOf(nodePrefix));
        if (prefixMatches)
            elements.push_back(XmlWrap(node));
    });
}

// An element is listed for its attribute values and namespace URIs; text or CDATA inside it is
// listed as a node of its own. Names, comments and processing instructions are not looked at, and
// the comparison is case-sensitive.
void XmlFindNodesContaining(const CXmlNode& start, std::string_view text, XmlNodeVector& nodes)
{
    VESK_CHECK_ARGS(!start.IsNull());
    const auto holds = [text](const xmlChar* value) {
        return value != nullptr && TextOf(value).find(text) != std::string_view::npos;
    };
    // An attribute's value is read in place when it is one text, as it nearly always is.
    const auto attributeHolds = [&](xmlAttrPtr attr) {
        xmlNodePtr child = attr->children;
        // No child nodes means an empty value, so only an empty search text is found in it.
        if (child == nullptr)
            return text.empty();
        if (child->next == nullptr && child->type == XML_TEXT_NODE)
            return holds(child->content);
        // Several pieces or an entity reference are joined into one string first, or a match
        // running across two pieces would be missed.
        return XmlContent(reinterpret_cast<xmlNodePtr>(attr)).find(text) != std::string::npos;
    };
    ForEachInWalkOrder(XmlRawNode(start), [&](xmlNodePtr node) {
        bool found = false;
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            found = node->content != nullptr ? holds(node->content) : text.empty();
        } else if (node->type == XML_ELEMENT_NODE) {
            // Declarations such as xmlns:a are not in the properties list of libxml2, so they are
            // searched separately. The first hit ends both loops and the element is added once.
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
    // No start node means nothing to group, so the map is left as it is.
    if (start.IsNull())
        return;
    GroupByAttributeContext context{std::string(elementName), std::string(attributeName), &map};
    XmlWalk(start, &context, GroupByAttributeCallback);
}

void XmlCollectElements(const CXmlNode& node, bool includeSelf, XmlNodeVector& elements)
{
    VESK_CHECK_ARGS(!node.IsNull());
    // A start node that is not an element, such as a document, is skipped by the callback, but the
    // elements below it are still collected.
    if (includeSelf) {
        XmlWalk(node, &elements, CollectElementsCallback);
        return;
    }
    XmlNodeVector children;
    XmlGetChildNodes(node, children);
    for (const CXmlNode& child : children) {
        // With the start node excluded, only its element children are walked; the rest are not
        // entered.
        if (child.GetNodeType() == kXmlNodeElement)
            XmlWalk(child, &elements, CollectElementsCallback);
    }
}

// Usable alone or as a walk callback, with the unused context there for the signature. Nodes that
// are not elements are left alone, and the result 0 lets the walk go on.
int XmlRemoveAttributes(const CXmlNode& node, void* /*context*/)
{
    VESK_CHECK_ARGS(!node.IsNull());
    if (node.GetNodeType() != kXmlNodeElement)
        return 0;
    VESK_CHECK_INTERNAL(node.HasAttributeMap());
    for (;;) {
        // Takes the first attribute of a fresh list each time, since removal shifts the others
        // down: going by a rising index, a, b, c would lose a and c but keep b. A null first item
        // means none are left.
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

// Adds one pair per attribute behind the pairs already in list.
void XmlGetAttributeList(const CXmlNode& node, std::vector<NameValuePair>& list)
{
    VESK_CHECK_INTERNAL(!node.IsNull());
    for (const CXmlNode& attribute : node.GetAttributes().GetNodes()) {
        NameValuePair pair{attribute.GetNodeName(), std::string()};
        attribute.GetNodeValue(pair.value);
        list.push_back(std::move(pair));
    }
}

// A bad node is answered with an error text and 0 where the neighbouring functions use a check;
// nodes is then untouched.
int XmlGetAttributeNodes(const CXmlNode& node, XmlNodeVector& nodes)
{
    if (node.IsNull() || !node.HasAttributeMap()) {
        SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str());
        return 0;
    }
    // The local list supplies both iterators of the insert below, which must belong to the same
    // container.
    const CXmlNodeList attributes = node.GetAttributes();
    nodes.insert(nodes.end(), attributes.GetNodes().begin(), attributes.GetNodes().end());
    return 1;
}

void XmlForEachAttribute(const CXmlNode& node, void* context, XmlAttributeCallback callback)
{
    VESK_CHECK_INTERNAL(!node.IsNull() && callback != nullptr);
    for (const CXmlNode& attribute : node.GetAttributes().GetNodes()) {
        // A new string for each attribute, gone after the callback returns, so nothing of the last
        // value is left over.
        std::string value;
        attribute.GetNodeValue(value);
        callback(context, attribute.GetNodeName(), value);
    }
}

bool IsXmlnsAttributeName(std::string_view name)
{
    // True for "xmlns:a" but not for a plain "xmlns", the default declaration. Taking up to six
    // characters from position 0 is valid for shorter names and the empty one.
    return name.substr(0, 6) == "xmlns:";
}

// ---------------------------------------------------------------------------------------
// Moving and copying children

void XmlMoveChildren(const CXmlNode& source, const CXmlNode& destination)
{
    if (source.IsNull() || destination.IsNull())
        return;
    // The source's child list shrinks with each append, so the loop needs its own list.
    XmlNodeVector children;
    XmlGetChildNodes(source, children);
    for (const CXmlNode& child : children)
        destination.AppendChild(child);
}

void XmlCopyChildren(const CXmlNode& source, const CXmlNode& destination)
{
    VESK_CHECK_ARGS(!source.IsNull() && !destination.IsNull());
    // Source keeps its children, as deep copies are appended. The list made beforehand also bounds
    // the loop when source and destination are the same node.
    XmlNodeVector children;
    XmlGetChildNodes(source, children);
    for (const CXmlNode& child : children)
        destination.AppendChild(child.CloneNode(true));
}

void XmlWrapChildren(const CXmlNode& parent, const CXmlNode& wrapper)
{
    if (parent.IsNull() || wrapper.IsNull())
        return;
    // Has to come before the wrapper is appended to parent, or the wrapper would be one of the
    // children moved into it.
    XmlMoveChildren(parent, wrapper);
    parent.AppendChild(wrapper);
}

int XmlAppendChildWithNewlines(const CXmlNode& child, const CXmlNode& parent)
{
    VESK_CHECK_ARGS(!child.IsNull() && !parent.IsNull());
    CXmlNode document = parent.GetOwnerDocument();
    // Nothing has been appended yet at either early return, so a result of 0 leaves parent
    // unchanged.
    if (document.IsNull())
        return 0;
    CXmlNode lineFeed = document.CreateTextNode("\n");
    if (lineFeed.IsNull())
        return 0;
    parent.AppendChild(lineFeed);
    parent.AppendChild(child);
    // Appending the same node a second time would move the first line feed behind the child, so a
    // clone is used.
    parent.AppendChild(lineFeed.CloneNode(true));
    return 1;
}
