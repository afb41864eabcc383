// The DOM members that scripts see on nodes and node lists. Each function runs under the
// engine: see the header's rule about objects with destructors.
#include "Platform/ScriptBridgePriv.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xpathInternals.h>

namespace {

enum NodeProperty {
    kNodeName,
    kNodeType,
    kNodeValue,
    kText,
    kXml,
    kParentNode,
    kChildNodes,
    kFirstChild,
    kLastChild,
    kPreviousSibling,
    kNextSibling,
    kOwnerDocument,
    kDocumentElement,
    kAttributes,
};

struct PropertyEntry {
    const char* name;
    int property;
};

constexpr PropertyEntry kNodeProperties[] = {
    {"nodeName", kNodeName},
    {"nodeType", kNodeType},
    {"nodeValue", kNodeValue},
    {"text", kText},
    {"xml", kXml},
    {"parentNode", kParentNode},
    {"childNodes", kChildNodes},
    {"firstChild", kFirstChild},
    {"lastChild", kLastChild},
    {"previousSibling", kPreviousSibling},
    {"nextSibling", kNextSibling},
    {"ownerDocument", kOwnerDocument},
    {"documentElement", kDocumentElement},
    {"attributes", kAttributes},
};

[[noreturn]] void Raise(duk_context* ctx, duk_errcode_t code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Without a file and line of its own the error carries the line of the calling script.
    duk_error_va_raw(ctx, code, nullptr, 0, format, args);
    std::abort();  // not reached: the engine unwinds to its protected call
}

xmlNodePtr ThisNode(duk_context* ctx)
{
    duk_push_this(ctx);
    xmlNodePtr node = CScriptHeap::Of(ctx).GetNode(-1);
    duk_pop(ctx);
    if (!node)
        Raise(ctx, DUK_ERR_TYPE_ERROR, "not a node");
    return node;
}

bool IsDocument(xmlNodePtr node)
{
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}

xmlDocPtr ThisDocument(duk_context* ctx)
{
    xmlNodePtr node = ThisNode(ctx);
    if (!IsDocument(node))
        Raise(ctx, DUK_ERR_TYPE_ERROR, "not a document");
    return reinterpret_cast<xmlDocPtr>(node);
}

xmlNodePtr ArgumentNode(duk_context* ctx, duk_idx_t index)
{
    xmlNodePtr node = CScriptHeap::Of(ctx).GetNode(index);
    if (!node)
        Raise(ctx, DUK_ERR_TYPE_ERROR, "the argument is not a node");
    return node;
}

// The argument as valid UTF-8; coercing it may run script code, so call it before anything
// that must be undone.
std::string ArgumentText(duk_context* ctx, duk_idx_t index)
{
    duk_size_t length = 0;
    const char* text = duk_to_lstring(ctx, index, &length);
    return RepairUtf8(std::string_view(text, length));
}

// Node kinds that can sit in a child list and move between them.
bool IsInsertable(xmlNodePtr node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE:
        return true;
    default:
        return false;
    }
}

bool IsContainer(xmlNodePtr node)
{
    return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_FRAG_NODE ||
           IsDocument(node);
}

int DomNodeType(xmlNodePtr node)
{
    switch (node->type) {
    case XML_HTML_DOCUMENT_NODE:
        return XML_DOCUMENT_NODE;
    case XML_DTD_NODE:
        return XML_DOCUMENT_TYPE_NODE;
    default:
        return node->type <= XML_NOTATION_NODE ? node->type : 0;
    }
}

const xmlChar* PrefixOf(xmlNodePtr node)
{
    xmlNsPtr ns = node->type == XML_ATTRIBUTE_NODE ? reinterpret_cast<xmlAttrPtr>(node)->ns
                                                    : node->ns;
    return ns ? ns->prefix : nullptr;
}

void PushNodeName(duk_context* ctx, xmlNodePtr node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        if (const xmlChar* prefix = PrefixOf(node)) {
            duk_push_sprintf(ctx, "%s:%s", reinterpret_cast<const char*>(prefix),
                             reinterpret_cast<const char*>(node->name));
            return;
        }
        break;
    case XML_TEXT_NODE:
        duk_push_string(ctx, "#text");
        return;
    case XML_CDATA_SECTION_NODE:
        duk_push_string(ctx, "#cdata-section");
        return;
    case XML_COMMENT_NODE:
        duk_push_string(ctx, "#comment");
        return;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        duk_push_string(ctx, "#document");
        return;
    case XML_DOCUMENT_FRAG_NODE:
        duk_push_string(ctx, "#document-fragment");
        return;
    default:
        break;
    }
    PushXmlText(ctx, node->name);
}

void PushContent(duk_context* ctx, xmlNodePtr node)
{
    xmlChar* content = xmlNodeGetContent(node);
    PushXmlText(ctx, content);
    xmlFree(content);
}

void PushNodeValue(duk_context* ctx, xmlNodePtr node)
{
    switch (node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
    case XML_ATTRIBUTE_NODE:
        PushContent(ctx, node);
        return;
    default:
        duk_push_null(ctx);
    }
}

void PushXml(duk_context* ctx, xmlNodePtr node)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlOutputBufferPtr output = xmlOutputBufferCreateBuffer(buffer, nullptr);
    if (IsDocument(node)) {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (child != node->children)
                xmlOutputBufferWrite(output, 1, "\n");
            xmlNodeDumpOutput(output, reinterpret_cast<xmlDocPtr>(node), child, 0, 0, "UTF-8");
        }
    } else {
        xmlNodeDumpOutput(output, node->doc, node, 0, 0, "UTF-8");
    }
    xmlOutputBufferClose(output);
    const char* text = reinterpret_cast<const char*>(xmlBufferContent(buffer));
    // An attribute is written with the blank that separates it from the one before.
    if (node->type == XML_ATTRIBUTE_NODE && text && text[0] == ' ')
        ++text;
    duk_push_string(ctx, text ? text : "");
    xmlBufferFree(buffer);
}

duk_ret_t NodeGetter(duk_context* ctx)
{
    xmlNodePtr node = ThisNode(ctx);
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    const bool document = IsDocument(node);
    const bool attribute = node->type == XML_ATTRIBUTE_NODE;
    switch (duk_get_current_magic(ctx)) {
    case kNodeName:
        PushNodeName(ctx, node);
        break;
    case kNodeType:
        duk_push_int(ctx, DomNodeType(node));
        break;
    case kNodeValue:
        PushNodeValue(ctx, node);
        break;
    case kText:
        PushContent(ctx, node);
        break;
    case kXml:
        PushXml(ctx, node);
        break;
    case kParentNode:
        heap.PushNode(document || attribute ? nullptr : node->parent);
        break;
    case kChildNodes:
        if (HasChildList(node)) {
            heap.PushLiveList(node, false);
        } else {
            duk_push_array(ctx);
            heap.PushSnapshotList();
        }
        break;
    case kFirstChild:
        heap.PushNode(HasChildList(node) ? node->children : nullptr);
        break;
    case kLastChild:
        heap.PushNode(HasChildList(node) ? node->last : nullptr);
        break;
    case kPreviousSibling:
        heap.PushNode(document || attribute ? nullptr : node->prev);
        break;
    case kNextSibling:
        heap.PushNode(document || attribute ? nullptr : node->next);
        break;
    case kOwnerDocument:
        heap.PushNode(document || node->doc == heap.GetScratchDocument()
                          ? nullptr
                          : reinterpret_cast<xmlNodePtr>(node->doc));
        break;
    case kDocumentElement:
        heap.PushNode(document ? xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(node))
                               : nullptr);
        break;
    case kAttributes:
        if (node->type == XML_ELEMENT_NODE)
            heap.PushLiveList(node, true);
        else
            duk_push_null(ctx);
        break;
    default:
        duk_push_undefined(ctx);
        break;
    }
    return 1;
}

// "xmlns" (prefix null) or "xmlns:prefix": the name of a namespace declaration.
bool IsXmlnsName(const char* name, const xmlChar** prefix)
{
    if (std::strncmp(name, "xmlns", 5) != 0 || (name[5] != '\0' && name[5] != ':'))
        return false;
    *prefix = name[5] == ':' ? BAD_CAST(name + 6) : nullptr;
    return true;
}

xmlNsPtr FindNamespaceDeclaration(xmlNodePtr element, const xmlChar* prefix)
{
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
        if (prefix ? ns->prefix && xmlStrEqual(ns->prefix, prefix) : !ns->prefix)
            return ns;
    }
    return nullptr;
}

// The attribute of `element` whose qualified name is `name`.
xmlAttrPtr FindAttribute(xmlNodePtr element, const char* name)
{
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
        const xmlChar* prefix = attribute->ns ? attribute->ns->prefix : nullptr;
        if (!prefix) {
            if (xmlStrEqual(attribute->name, BAD_CAST name))
                return attribute;
            continue;
        }
        const std::size_t length = std::strlen(reinterpret_cast<const char*>(prefix));
        if (std::strncmp(name, reinterpret_cast<const char*>(prefix), length) == 0 &&
            name[length] == ':' && xmlStrEqual(attribute->name, BAD_CAST(name + length + 1)))
            return attribute;
    }
    return nullptr;
}

duk_ret_t GetAttribute(duk_context* ctx)
{
    xmlNodePtr node = ThisNode(ctx);
    const char* name = duk_to_string(ctx, 0);
    if (node->type != XML_ELEMENT_NODE) {
        duk_push_null(ctx);
        return 1;
    }
    const xmlChar* prefix = nullptr;
    if (IsXmlnsName(name, &prefix)) {
        xmlNsPtr ns = FindNamespaceDeclaration(node, prefix);
        if (ns)
            PushXmlText(ctx, ns->href);
        else
            duk_push_null(ctx);
        return 1;
    }
    xmlAttrPtr attribute = FindAttribute(node, name);
    if (attribute)
        PushContent(ctx, reinterpret_cast<xmlNodePtr>(attribute));
    else
        duk_push_null(ctx);
    return 1;
}

void IgnoreError(void*, xmlErrorPtr) {}

// The element whose namespaces a selection from `node` may use.
xmlNodePtr ScopeElement(xmlNodePtr node)
{
    if (IsDocument(node))
        return xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(node));
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->parent;
    return node;
}

// selectNodes (magic 0) and selectSingleNode (magic 1). The prefixes bound where the node
// stands can be used in the expression.
duk_ret_t SelectNodes(duk_context* ctx)
{
    xmlNodePtr node = ThisNode(ctx);
    const char* expression = duk_to_string(ctx, 0);
    const bool single = duk_get_current_magic(ctx) == 1;
    xmlXPathContextPtr xpath =
        xmlXPathNewContext(IsDocument(node) ? reinterpret_cast<xmlDocPtr>(node) : node->doc);
    if (!xpath)
        Raise(ctx, DUK_ERR_ERROR, "out of memory");
    xpath->node = node;
    xpath->error = IgnoreError;
    if (xmlNodePtr scope = ScopeElement(node)) {
        if (xmlNsPtr* spaces = xmlGetNsList(scope->doc, scope)) {
            for (xmlNsPtr* ns = spaces; *ns; ++ns) {
                if ((*ns)->prefix)
                    xmlXPathRegisterNs(xpath, (*ns)->prefix, (*ns)->href);
            }
            xmlFree(spaces);
        }
    }
    xmlXPathObjectPtr result = xmlXPathEval(BAD_CAST expression, xpath);
    xmlXPathFreeContext(xpath);
    if (!result)
        Raise(ctx, DUK_ERR_SYNTAX_ERROR, "invalid XPath expression \"%s\"", expression);
    if (result->type != XPATH_NODESET) {
        xmlXPathFreeObject(result);
        Raise(ctx, DUK_ERR_TYPE_ERROR, "the XPath expression \"%s\" selects no nodes",
              expression);
    }
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    const xmlNodeSetPtr set = result->nodesetval;
    const int count = set ? set->nodeNr : 0;
    if (single) {
        heap.PushNode(count > 0 ? set->nodeTab[0] : nullptr);
    } else {
        duk_push_array(ctx);
        for (int i = 0; i < count; ++i) {
            heap.PushNode(set->nodeTab[i]);
            duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
        }
        heap.PushSnapshotList();
    }
    xmlXPathFreeObject(result);
    return 1;
}

// Returns a node just made, which the heap keeps until it is inserted somewhere.
duk_ret_t ReturnNewNode(duk_context* ctx, xmlNodePtr node)
{
    if (!node)
        Raise(ctx, DUK_ERR_ERROR, "out of memory");
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    heap.KeepDetached(node);
    heap.PushNode(node);
    return 1;
}

duk_ret_t CreateElement(duk_context* ctx)
{
    xmlDocPtr document = ThisDocument(ctx);
    const char* name = duk_to_string(ctx, 0);
    if (xmlValidateQName(BAD_CAST name, 0) != 0)
        Raise(ctx, DUK_ERR_ERROR, "invalid element name \"%s\"", name);
    xmlNodePtr element = xmlNewDocNode(document, nullptr, BAD_CAST name, nullptr);
    return ReturnNewNode(ctx, element);
}

duk_ret_t CreateTextNode(duk_context* ctx)
{
    xmlDocPtr document = ThisDocument(ctx);
    xmlNodePtr text;
    {
        const std::string content = ArgumentText(ctx, 0);
        text = xmlNewDocText(document, BAD_CAST content.c_str());
    }
    return ReturnNewNode(ctx, text);
}

// Why `child` cannot go under `parent`, or null when it can.
const char* InsertionProblem(xmlNodePtr parent, xmlNodePtr child)
{
    if (!IsInsertable(child))
        return "this kind of node cannot be inserted";
    for (xmlNodePtr up = parent; up; up = up->parent) {
        if (up == child)
            return "a node cannot be inserted into itself or its descendants";
        if (IsDocument(up))
            break;
    }
    if (IsDocument(parent)) {
        xmlNodePtr root = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(parent));
        if (child->type == XML_ELEMENT_NODE && root && root != child)
            return "only one top level element is allowed in an XML document";
        if (child->type != XML_ELEMENT_NODE && child->type != XML_PI_NODE &&
            child->type != XML_COMMENT_NODE)
            return "text cannot be inserted at the top level of a document";
    }
    return nullptr;
}

// Moves `child` to the end of `parent`'s children, adopting it from another document. Linked
// by hand: libxml2's own insertion merges adjacent text nodes and frees one of them, which
// would leave a script's object without its node.
bool MoveInto(xmlNodePtr parent, xmlNodePtr child)
{
    xmlDocPtr document = IsDocument(parent) ? reinterpret_cast<xmlDocPtr>(parent) : parent->doc;
    xmlUnlinkNode(child);
    const bool adopted = child->doc != document;
    if (adopted && xmlDOMWrapAdoptNode(nullptr, child->doc, child, document, parent, 0) != 0)
        return false;
    child->parent = parent;
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last)
        parent->last->next = child;
    else
        parent->children = child;
    parent->last = child;
    if (!adopted && child->type == XML_ELEMENT_NODE)
        xmlReconciliateNs(document, child);
    return true;
}

duk_ret_t AppendChild(duk_context* ctx)
{
    xmlNodePtr parent = ThisNode(ctx);
    xmlNodePtr child = ArgumentNode(ctx, 0);
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    if (!IsContainer(parent))
        Raise(ctx, DUK_ERR_TYPE_ERROR, "this node cannot have children");
    if (child->type == XML_DOCUMENT_FRAG_NODE) {
        // A fragment gives its children; check them all before moving any.
        int elements = 0;
        for (xmlNodePtr node = child->children; node; node = node->next) {
            if (const char* problem = InsertionProblem(parent, node))
                Raise(ctx, DUK_ERR_TYPE_ERROR, "%s", problem);
            elements += node->type == XML_ELEMENT_NODE ? 1 : 0;
        }
        if (IsDocument(parent) && elements > 1)
            Raise(ctx, DUK_ERR_TYPE_ERROR,
                  "only one top level element is allowed in an XML document");
        while (xmlNodePtr node = child->children) {
            if (!MoveInto(parent, node)) {
                heap.KeepDetached(node);
                Raise(ctx, DUK_ERR_ERROR, "the node could not be moved into the document");
            }
        }
    } else {
        if (const char* problem = InsertionProblem(parent, child))
            Raise(ctx, DUK_ERR_TYPE_ERROR, "%s", problem);
        if (!MoveInto(parent, child)) {
            heap.KeepDetached(child);
            Raise(ctx, DUK_ERR_ERROR, "the node could not be moved into the document");
        }
    }
    duk_dup(ctx, 0);
    return 1;
}

duk_ret_t RemoveChild(duk_context* ctx)
{
    xmlNodePtr parent = ThisNode(ctx);
    xmlNodePtr child = ArgumentNode(ctx, 0);
    if (child->parent != parent || !IsInsertable(child) || !IsContainer(parent))
        Raise(ctx, DUK_ERR_TYPE_ERROR, "the node is not a child of this node");
    xmlUnlinkNode(child);
    CScriptHeap::Of(ctx).KeepDetached(child);
    duk_dup(ctx, 0);
    return 1;
}

duk_ret_t CloneNode(duk_context* ctx)
{
    xmlNodePtr node = ThisNode(ctx);
    const bool deep = duk_to_boolean(ctx, 0) != 0;
    if (!IsInsertable(node))
        Raise(ctx, DUK_ERR_TYPE_ERROR, "this kind of node cannot be cloned");
    // 2 copies an element's attributes and namespaces without its children.
    xmlNodePtr copy = xmlDocCopyNode(node, node->doc, deep ? 1 : 2);
    return ReturnNewNode(ctx, copy);
}

duk_ret_t SetAttribute(duk_context* ctx)
{
    xmlNodePtr element = ThisNode(ctx);
    const char* name = duk_to_string(ctx, 0);
    duk_to_string(ctx, 1);
    if (element->type != XML_ELEMENT_NODE)
        Raise(ctx, DUK_ERR_TYPE_ERROR, "only elements have attributes");
    if (xmlValidateQName(BAD_CAST name, 0) != 0)
        Raise(ctx, DUK_ERR_ERROR, "invalid attribute name \"%s\"", name);
    const xmlChar* prefix = nullptr;
    if (IsXmlnsName(name, &prefix)) {
        xmlNsPtr existing = FindNamespaceDeclaration(element, prefix);
        if (existing && xmlStrEqual(existing->href, BAD_CAST duk_get_string(ctx, 1)))
            return 0;
        if (existing)
            Raise(ctx, DUK_ERR_ERROR, "the namespace declaration \"%s\" cannot be changed", name);
        {
            const std::string uri = ArgumentText(ctx, 1);
            xmlNewNs(element, BAD_CAST uri.c_str(), prefix);
        }
        return 0;
    }
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    // The old attribute is taken out whole, not rewritten, so a script's objects for it and its
    // text stay valid.
    if (xmlAttrPtr old = FindAttribute(element, name)) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(old));
        heap.KeepDetached(reinterpret_cast<xmlNodePtr>(old));
    }
    {
        const std::string value = ArgumentText(ctx, 1);
        xmlSetProp(element, BAD_CAST name, BAD_CAST value.c_str());
    }
    return 0;
}

// An external entity would read a file or the network: it is declared as an empty one.
void DeclareEntity(void* parser, const xmlChar* name, int type, const xmlChar* publicId,
                   const xmlChar* systemId, xmlChar* content)
{
    static xmlChar empty[] = "";
    if (type == XML_EXTERNAL_GENERAL_PARSED_ENTITY)
        xmlSAX2EntityDecl(parser, name, XML_INTERNAL_GENERAL_ENTITY, nullptr, nullptr, empty);
    else if (type == XML_EXTERNAL_PARAMETER_ENTITY)
        xmlSAX2EntityDecl(parser, name, XML_INTERNAL_PARAMETER_ENTITY, nullptr, nullptr, empty);
    else
        xmlSAX2EntityDecl(parser, name, type, publicId, systemId, content);
}

// White space is not preserved: text nodes of blanks only go, except under
// xml:space="preserve".
void DropBlankText(xmlNodePtr parent)
{
    const bool preserve = xmlNodeGetSpacePreserve(parent) == 1;
    for (xmlNodePtr child = parent->children; child;) {
        xmlNodePtr next = child->next;
        if (child->type == XML_TEXT_NODE && !preserve && xmlIsBlankNode(child)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            DropBlankText(child);
        }
        child = next;
    }
}

// The document of an XML text, or null when it is not well-formed. Nothing is fetched from
// outside; internal entities are substituted.
xmlDocPtr ParseDocumentText(const std::string& text)
{
    if (text.size() > INT_MAX)
        return nullptr;
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (!parser)
        return nullptr;
    parser->sax->entityDecl = DeclareEntity;
    parser->sax->serror = IgnoreError;
    // Names outside a dictionary can move to any document.
    xmlDocPtr document =
        xmlCtxtReadMemory(parser, text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NODICT);
    if (document && !parser->wellFormed) {
        xmlFreeDoc(document);
        document = nullptr;
    }
    xmlFreeParserCtxt(parser);
    if (document)
        DropBlankText(reinterpret_cast<xmlNodePtr>(document));
    return document;
}

// Replaces the document's content by the text's; false, with the document unchanged, when the
// text is not well-formed. The document type of the document stays; the text's, whose entities
// are already substituted, is dropped.
duk_ret_t LoadXml(duk_context* ctx)
{
    xmlDocPtr document = ThisDocument(ctx);
    xmlDocPtr parsed;
    {
        const std::string text = ArgumentText(ctx, 0);
        parsed = ParseDocumentText(text);
    }
    if (!parsed) {
        duk_push_false(ctx);
        return 1;
    }
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    auto* target = reinterpret_cast<xmlNodePtr>(document);
    for (xmlNodePtr child = target->children; child;) {
        xmlNodePtr next = child->next;
        if (child->type != XML_DTD_NODE) {
            xmlUnlinkNode(child);
            heap.KeepDetached(child);
        }
        child = next;
    }
    bool loaded = true;
    for (xmlNodePtr child = parsed->children; child;) {
        xmlNodePtr next = child->next;
        if (child->type != XML_DTD_NODE && !MoveInto(target, child)) {
            xmlFreeNode(child);
            loaded = false;
        }
        child = next;
    }
    xmlFreeDoc(parsed);
    duk_push_boolean(ctx, loaded);
    return 1;
}

// `this` as a node list, at the top of the stack.
duk_idx_t PushThisList(duk_context* ctx)
{
    duk_push_this(ctx);
    if (!CScriptHeap::Of(ctx).IsList(-1))
        Raise(ctx, DUK_ERR_TYPE_ERROR, "not a node list");
    return duk_get_top_index(ctx);
}

duk_ret_t ListLengthGetter(duk_context* ctx)
{
    const duk_idx_t list = PushThisList(ctx);
    duk_push_uint(ctx, CScriptHeap::Of(ctx).ListLength(list));
    return 1;
}

duk_ret_t ListItem(duk_context* ctx)
{
    const double index = duk_to_number(ctx, 0);
    const duk_idx_t list = PushThisList(ctx);
    if (index >= 0 && index < 4294967295.0 && std::floor(index) == index)
        CScriptHeap::Of(ctx).PushListItem(list, static_cast<duk_uarridx_t>(index));
    else
        duk_push_null(ctx);
    return 1;
}

duk_ret_t ListNextNode(duk_context* ctx)
{
    const duk_idx_t list = PushThisList(ctx);
    duk_get_prop_string(ctx, list, kPositionKey);
    const duk_uarridx_t position = duk_get_uint_default(ctx, -1, 0);
    duk_pop(ctx);
    CScriptHeap::Of(ctx).PushListItem(list, position);
    if (!duk_is_null(ctx, -1)) {
        duk_push_uint(ctx, position + 1);
        duk_put_prop_string(ctx, list, kPositionKey);
    }
    return 1;
}

duk_ret_t ListReset(duk_context* ctx)
{
    const duk_idx_t list = PushThisList(ctx);
    duk_push_uint(ctx, 0);
    duk_put_prop_string(ctx, list, kPositionKey);
    return 0;
}

struct MethodEntry {
    const char* name;
    duk_c_function function;
    duk_idx_t argumentCount;
    int magic;
};

constexpr MethodEntry kReadMethods[] = {
    {"getAttribute", GetAttribute, 1, 0},
    {"selectNodes", SelectNodes, 1, 0},
    {"selectSingleNode", SelectNodes, 1, 1},
};

constexpr MethodEntry kWriteMethods[] = {
    {"createElement", CreateElement, 1, 0},
    {"createTextNode", CreateTextNode, 1, 0},
    {"appendChild", AppendChild, 1, 0},
    {"removeChild", RemoveChild, 1, 0},
    {"cloneNode", CloneNode, 1, 0},
    {"setAttribute", SetAttribute, 2, 0},
    {"loadXML", LoadXml, 1, 0},
};

constexpr MethodEntry kListMethods[] = {
    {"nextNode", ListNextNode, 0, 0},
    {"reset", ListReset, 0, 0},
    {"item", ListItem, 1, 0},
};

void DefineGetter(duk_context* ctx, duk_idx_t object, const char* name,
                  duk_c_function getter, int magic)
{
    duk_push_string(ctx, name);
    duk_push_c_function(ctx, getter, 0);
    duk_set_magic(ctx, -1, magic);
    duk_def_prop(ctx, object, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE);
}

template <std::size_t N>
void DefineMethods(duk_context* ctx, duk_idx_t object, const MethodEntry (&methods)[N])
{
    for (const MethodEntry& method : methods) {
        duk_push_c_function(ctx, method.function, method.argumentCount);
        duk_set_magic(ctx, -1, method.magic);
        duk_put_prop_string(ctx, object, method.name);
    }
}

}  // namespace

void DefineDomMembers(duk_context* ctx, duk_idx_t nodeProto, duk_idx_t listProto, bool writable)
{
    for (const PropertyEntry& entry : kNodeProperties)
        DefineGetter(ctx, nodeProto, entry.name, NodeGetter, entry.property);
    DefineMethods(ctx, nodeProto, kReadMethods);
    if (writable)
        DefineMethods(ctx, nodeProto, kWriteMethods);
    DefineGetter(ctx, listProto, "length", ListLengthGetter, 0);
    DefineMethods(ctx, listProto, kListMethods);
}
