// The DOM members that scripts see on nodes and node lists. Each function runs under the
// engine: see the header's rule about objects with destructors.
#include "Platform/ScriptBridgePriv.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <libxml/xpathInternals.h>

#include "Platform/XmlAdoptPriv.h"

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
    kNodeTypedValue,
    kParseError,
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
    {"nodeTypedValue", kNodeTypedValue},
    {"parseError", kParseError},
};

const char* PropertyName(int property)
{
    for (const PropertyEntry& entry : kNodeProperties) {
        if (entry.property == property)
            return entry.name;
    }
    return "this property";
}

constexpr const char* kReadOnlyNodes = "the nodes a stylesheet script is given are read-only";
constexpr const char* kDataTypesNamespace = "urn:schemas-microsoft-com:datatypes";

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

// The argument as text for a value: null and undefined give "".
std::string ValueText(duk_context* ctx, duk_idx_t index)
{
    if (duk_is_null_or_undefined(ctx, index))
        return {};
    return ArgumentText(ctx, index);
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

// The kinds of node that hold a value of their own.
bool HasValue(xmlNodePtr node)
{
    switch (node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
    case XML_ATTRIBUTE_NODE:
        return true;
    default:
        return false;
    }
}

// "an element", ... for messages.
const char* KindName(xmlNodePtr node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
        return "an element";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return "a document";
    case XML_DOCUMENT_FRAG_NODE:
        return "a document fragment";
    case XML_ENTITY_REF_NODE:
        return "an entity reference";
    case XML_DTD_NODE:
        return "a document type";
    default:
        return "this kind of node";
    }
}

// An element whose content has a declared data type: its typed value is not its text.
bool HasDataType(xmlNodePtr node)
{
    return node->type == XML_ELEMENT_NODE &&
           xmlHasNsProp(node, BAD_CAST "dt", BAD_CAST kDataTypesNamespace) != nullptr;
}

// Refuses changes to nodes the script may only read: every node of a stylesheet script, and
// the attribute snapshots of namespace declarations.
void CheckWritable(duk_context* ctx, xmlNodePtr node)
{
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    if (!heap.IsWritable())
        Raise(ctx, DUK_ERR_TYPE_ERROR, "%s", kReadOnlyNodes);
    if (heap.GetScratchDocument() && node->doc == heap.GetScratchDocument())
        Raise(ctx, DUK_ERR_TYPE_ERROR,
              "a namespace declaration cannot be changed through its attribute node");
}

// Links `child`, which is in no tree, under `parent` before `reference` (at the end for null).
void LinkChild(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr reference)
{
    child->parent = parent;
    child->next = reference;
    child->prev = reference ? reference->prev : parent->last;
    if (child->prev)
        child->prev->next = child;
    else
        parent->children = child;
    if (reference)
        reference->prev = child;
    else
        parent->last = child;
}

// Replaces the children of an element, fragment or attribute by one text node (none for an
// empty text). The old children stay with the heap, so objects a script holds stay valid.
bool ReplaceChildrenWithText(xmlNodePtr parent, const std::string& text, CScriptHeap& heap)
{
    for (xmlNodePtr child = parent->children; child;) {
        xmlNodePtr next = child->next;
        xmlUnlinkNode(child);
        heap.KeepDetached(child);
        child = next;
    }
    if (text.empty())
        return true;
    xmlNodePtr node = xmlNewDocText(parent->doc, BAD_CAST text.c_str());
    if (!node)
        return false;
    LinkChild(parent, node, nullptr);
    return true;
}

// Sets the value of a node that has one (HasValue).
bool SetValue(xmlNodePtr node, const std::string& text, CScriptHeap& heap)
{
    if (node->type == XML_ATTRIBUTE_NODE)
        return ReplaceChildrenWithText(node, text, heap);
    xmlNodeSetContent(node, BAD_CAST text.c_str());
    return true;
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

// The parse error object of documents: what the last load said (null: no error).
void PushParseError(duk_context* ctx, const ScriptParseError* error)
{
    const ScriptParseError none;
    const ScriptParseError& info = error ? *error : none;
    duk_push_object(ctx);
    duk_push_uint(ctx, info.errorCode);
    duk_put_prop_string(ctx, -2, "errorCode");
    duk_push_lstring(ctx, info.reason.data(), info.reason.size());
    duk_put_prop_string(ctx, -2, "reason");
    duk_push_lstring(ctx, info.url.data(), info.url.size());
    duk_put_prop_string(ctx, -2, "url");
    duk_push_int(ctx, info.line);
    duk_put_prop_string(ctx, -2, "line");
    duk_push_int(ctx, info.linepos);
    duk_put_prop_string(ctx, -2, "linepos");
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
    case kNodeTypedValue:
        if (HasDataType(node))
            Raise(ctx, DUK_ERR_TYPE_ERROR, "typed values of elements with a data type are not "
                                           "supported");
        if (node->type == XML_ELEMENT_NODE)
            PushContent(ctx, node);
        else
            PushNodeValue(ctx, node);
        break;
    case kParseError:
        if (document) {
            duk_push_this(ctx);
            if (!duk_get_prop_string(ctx, -1, kParseErrorKey)) {
                duk_pop(ctx);
                PushParseError(ctx, nullptr);
            }
            duk_remove(ctx, -2);
        } else {
            duk_push_null(ctx);
        }
        break;
    default:
        duk_push_undefined(ctx);
        break;
    }
    return 1;
}

// nodeValue, text and nodeTypedValue take a value; the other properties refuse one.
duk_ret_t NodeSetter(duk_context* ctx)
{
    const int property = duk_get_current_magic(ctx);
    xmlNodePtr node = ThisNode(ctx);
    if (property != kNodeValue && property != kText && property != kNodeTypedValue)
        Raise(ctx, DUK_ERR_TYPE_ERROR, "%s is read-only", PropertyName(property));
    CheckWritable(ctx, node);
    if (property == kNodeTypedValue && HasDataType(node))
        Raise(ctx, DUK_ERR_TYPE_ERROR, "typed values of elements with a data type are not "
                                       "supported");
    // An element's text (and typed value) is its content: it replaces the children.
    const bool content = property != kNodeValue && (node->type == XML_ELEMENT_NODE ||
                                                    node->type == XML_DOCUMENT_FRAG_NODE);
    if (!content && !HasValue(node))
        Raise(ctx, DUK_ERR_TYPE_ERROR, "%s cannot be set on %s", PropertyName(property),
              KindName(node));
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    bool done;
    {
        const std::string text = ValueText(ctx, 0);
        done = content ? ReplaceChildrenWithText(node, text, heap) : SetValue(node, text, heap);
    }
    if (!done)
        Raise(ctx, DUK_ERR_ERROR, "out of memory");
    return 0;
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

// True when the qualified name of the element or attribute is `name`.
bool HasQualifiedName(xmlNodePtr node, const char* name)
{
    const xmlChar* prefix = PrefixOf(node);
    if (!prefix)
        return xmlStrEqual(node->name, BAD_CAST name) != 0;
    const std::size_t length = std::strlen(reinterpret_cast<const char*>(prefix));
    return std::strncmp(name, reinterpret_cast<const char*>(prefix), length) == 0 &&
           name[length] == ':' && xmlStrEqual(node->name, BAD_CAST(name + length + 1));
}

// The attribute of `element` whose qualified name is `name`.
xmlAttrPtr FindAttribute(xmlNodePtr element, const char* name)
{
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
        if (HasQualifiedName(reinterpret_cast<xmlNodePtr>(attribute), name))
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

duk_ret_t GetAttributeNode(duk_context* ctx)
{
    xmlNodePtr node = ThisNode(ctx);
    const char* name = duk_to_string(ctx, 0);
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    if (node->type != XML_ELEMENT_NODE) {
        duk_push_null(ctx);
        return 1;
    }
    const xmlChar* prefix = nullptr;
    if (IsXmlnsName(name, &prefix)) {
        xmlNsPtr ns = FindNamespaceDeclaration(node, prefix);
        if (ns)
            heap.PushNamespace(node, ns->prefix, ns->href);
        else
            duk_push_null(ctx);
        return 1;
    }
    heap.PushNode(reinterpret_cast<xmlNodePtr>(FindAttribute(node, name)));
    return 1;
}

duk_ret_t HasChildNodes(duk_context* ctx)
{
    xmlNodePtr node = ThisNode(ctx);
    duk_push_boolean(ctx, HasChildList(node) && node->children != nullptr);
    return 1;
}

// The node after `node` in document order, not leaving the subtree of `top` and not entering
// anything but elements.
xmlNodePtr NextInSubtree(xmlNodePtr node, xmlNodePtr top)
{
    if (node->type == XML_ELEMENT_NODE && node->children)
        return node->children;
    for (; node && node != top; node = node->parent) {
        if (node->next)
            return node->next;
    }
    return nullptr;
}

// The descendant elements of the qualified name, in document order; "*" matches every one.
duk_ret_t GetElementsByTagName(duk_context* ctx)
{
    xmlNodePtr top = ThisNode(ctx);
    const char* name = duk_to_string(ctx, 0);
    const bool any = std::strcmp(name, "*") == 0;
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    duk_push_array(ctx);
    duk_uarridx_t count = 0;
    xmlNodePtr node = IsContainer(top) ? top->children : nullptr;
    for (; node; node = NextInSubtree(node, top)) {
        if (node->type == XML_ELEMENT_NODE && (any || HasQualifiedName(node, name))) {
            heap.PushNode(node);
            duk_put_prop_index(ctx, -2, count++);
        }
    }
    heap.PushSnapshotList();
    return 1;
}

// The text the stylesheet node makes of this node, by the XML layer's transform.
duk_ret_t TransformNode(duk_context* ctx)
{
    xmlNodePtr source = ThisNode(ctx);
    xmlNodePtr stylesheet = ArgumentNode(ctx, 0);
    CScriptDocumentServices* services = CScriptHeap::Of(ctx).GetDocumentServices();
    if (!services)
        Raise(ctx, DUK_ERR_ERROR, "transformNode is not available here");
    if (!IsContainer(source))
        Raise(ctx, DUK_ERR_TYPE_ERROR,
              "only documents, fragments and elements can be transformed");
    if (!IsDocument(stylesheet) && stylesheet->type != XML_ELEMENT_NODE)
        Raise(ctx, DUK_ERR_TYPE_ERROR, "the stylesheet must be a document or an element");
    bool transformed;
    {
        std::string output;
        std::string error;
        transformed = services->Transform(source, stylesheet, &output, &error);
        const std::string& text = transformed ? output : error;
        duk_push_lstring(ctx, text.data(), text.size());
    }
    if (!transformed)
        Raise(ctx, DUK_ERR_ERROR, "%s", duk_get_string(ctx, -1));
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

// createTextNode (magic 0), createCDATASection (1) and createComment (2).
duk_ret_t CreateCharacterData(duk_context* ctx)
{
    xmlDocPtr document = ThisDocument(ctx);
    const int kind = duk_get_current_magic(ctx);
    xmlNodePtr node;
    {
        const std::string content = ArgumentText(ctx, 0);
        const auto* text = BAD_CAST content.c_str();
        if (kind == 0)
            node = xmlNewDocText(document, text);
        else if (kind == 1)
            node = xmlNewCDataBlock(document, text, xmlStrlen(text));
        else
            node = xmlNewDocComment(document, text);
    }
    return ReturnNewNode(ctx, node);
}

duk_ret_t CreateAttribute(duk_context* ctx)
{
    xmlDocPtr document = ThisDocument(ctx);
    const char* name = duk_to_string(ctx, 0);
    const xmlChar* prefix = nullptr;
    if (xmlValidateQName(BAD_CAST name, 0) != 0)
        Raise(ctx, DUK_ERR_ERROR, "invalid attribute name \"%s\"", name);
    if (IsXmlnsName(name, &prefix))
        Raise(ctx, DUK_ERR_TYPE_ERROR,
              "namespace declarations are made with setAttribute, not as attribute nodes");
    xmlAttrPtr attribute = xmlNewDocProp(document, BAD_CAST name, nullptr);
    return ReturnNewNode(ctx, reinterpret_cast<xmlNodePtr>(attribute));
}

duk_ret_t CreateProcessingInstruction(duk_context* ctx)
{
    xmlDocPtr document = ThisDocument(ctx);
    const char* target = duk_to_string(ctx, 0);
    if (xmlValidateNCName(BAD_CAST target, 0) != 0)
        Raise(ctx, DUK_ERR_ERROR, "invalid processing instruction target \"%s\"", target);
    xmlNodePtr instruction;
    {
        const std::string data = ValueText(ctx, 1);
        instruction = xmlNewDocPI(document, BAD_CAST target, BAD_CAST data.c_str());
    }
    return ReturnNewNode(ctx, instruction);
}

duk_ret_t CreateDocumentFragment(duk_context* ctx)
{
    return ReturnNewNode(ctx, xmlNewDocFragment(ThisDocument(ctx)));
}

// Why `child` cannot go under `parent` (where it takes the place of `replaced`, when not
// null), or null when it can.
const char* InsertionProblem(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr replaced)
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
        if (child->type == XML_ELEMENT_NODE && root && root != child && root != replaced)
            return "only one top level element is allowed in an XML document";
        if (child->type != XML_ELEMENT_NODE && child->type != XML_PI_NODE &&
            child->type != XML_COMMENT_NODE)
            return "text cannot be inserted at the top level of a document";
    }
    return nullptr;
}

// Moves `child` under `parent` before `reference` (at the end for null), adopting it from
// another document. Linked by hand: libxml2's own insertion merges adjacent text nodes and
// frees one of them, which would leave a script's object without its node.
bool MoveInto(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr reference)
{
    xmlDocPtr document = IsDocument(parent) ? reinterpret_cast<xmlDocPtr>(parent) : parent->doc;
    xmlUnlinkNode(child);
    const bool adopted = child->doc != document;
    if (adopted && !XmlAdoptSubtree(child, document, parent))
        return false;
    LinkChild(parent, child, reference);
    if (!adopted && child->type == XML_ELEMENT_NODE)
        xmlReconciliateNs(document, child);
    return true;
}

// Puts `child` under `parent` before `reference` (at the end for null); a fragment gives its
// children and stays empty. `replaced` is the child that the insertion replaces, if any.
void InsertChild(duk_context* ctx, xmlNodePtr parent, xmlNodePtr child, xmlNodePtr reference,
                 xmlNodePtr replaced)
{
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    if (!IsContainer(parent))
        Raise(ctx, DUK_ERR_TYPE_ERROR, "this node cannot have children");
    CheckWritable(ctx, parent);
    if (child->type == XML_DOCUMENT_FRAG_NODE) {
        for (xmlNodePtr up = parent; up; up = up->parent) {
            if (up == child)
                Raise(ctx, DUK_ERR_TYPE_ERROR,
                      "a node cannot be inserted into itself or its descendants");
        }
        // A fragment gives its children; check them all before moving any.
        int elements = 0;
        for (xmlNodePtr node = child->children; node; node = node->next) {
            if (const char* problem = InsertionProblem(parent, node, replaced))
                Raise(ctx, DUK_ERR_TYPE_ERROR, "%s", problem);
            elements += node->type == XML_ELEMENT_NODE ? 1 : 0;
        }
        if (IsDocument(parent) && elements > 1)
            Raise(ctx, DUK_ERR_TYPE_ERROR,
                  "only one top level element is allowed in an XML document");
        while (xmlNodePtr node = child->children) {
            if (!MoveInto(parent, node, reference)) {
                heap.KeepDetached(node);
                Raise(ctx, DUK_ERR_ERROR, "the node could not be moved into the document");
            }
        }
        return;
    }
    if (const char* problem = InsertionProblem(parent, child, replaced))
        Raise(ctx, DUK_ERR_TYPE_ERROR, "%s", problem);
    if (child == reference)
        return;  // already in its place
    if (!MoveInto(parent, child, reference)) {
        heap.KeepDetached(child);
        Raise(ctx, DUK_ERR_ERROR, "the node could not be moved into the document");
    }
}

// The argument at `index` as a child of `parent`: a reference node for an insertion or the
// node to replace or remove.
xmlNodePtr ArgumentChild(duk_context* ctx, duk_idx_t index, xmlNodePtr parent)
{
    xmlNodePtr child = ArgumentNode(ctx, index);
    if (child->parent != parent || !IsInsertable(child) || !IsContainer(parent))
        Raise(ctx, DUK_ERR_TYPE_ERROR, "the node is not a child of this node");
    return child;
}

duk_ret_t AppendChild(duk_context* ctx)
{
    xmlNodePtr parent = ThisNode(ctx);
    InsertChild(ctx, parent, ArgumentNode(ctx, 0), nullptr, nullptr);
    duk_dup(ctx, 0);
    return 1;
}

// A null or missing reference node appends.
duk_ret_t InsertBefore(duk_context* ctx)
{
    xmlNodePtr parent = ThisNode(ctx);
    xmlNodePtr child = ArgumentNode(ctx, 0);
    xmlNodePtr reference =
        duk_is_null_or_undefined(ctx, 1) ? nullptr : ArgumentChild(ctx, 1, parent);
    InsertChild(ctx, parent, child, reference, nullptr);
    duk_dup(ctx, 0);
    return 1;
}

// Puts the new child in the old one's place; returns the old one, now out of the tree.
duk_ret_t ReplaceChild(duk_context* ctx)
{
    xmlNodePtr parent = ThisNode(ctx);
    xmlNodePtr child = ArgumentNode(ctx, 0);
    xmlNodePtr old = ArgumentChild(ctx, 1, parent);
    if (child != old) {
        InsertChild(ctx, parent, child, old, old);
        xmlUnlinkNode(old);
        CScriptHeap::Of(ctx).KeepDetached(old);
    }
    duk_dup(ctx, 1);
    return 1;
}

duk_ret_t RemoveChild(duk_context* ctx)
{
    xmlNodePtr parent = ThisNode(ctx);
    xmlNodePtr child = ArgumentChild(ctx, 0, parent);
    CheckWritable(ctx, parent);
    xmlUnlinkNode(child);
    CScriptHeap::Of(ctx).KeepDetached(child);
    duk_dup(ctx, 0);
    return 1;
}

// A copy out of the tree; a document gives a new document.
duk_ret_t CloneNode(duk_context* ctx)
{
    xmlNodePtr node = ThisNode(ctx);
    const bool deep = duk_to_boolean(ctx, 0) != 0;
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    if (IsDocument(node)) {
        xmlDocPtr copy = xmlCopyDoc(reinterpret_cast<xmlDocPtr>(node), deep ? 1 : 0);
        if (!copy)
            Raise(ctx, DUK_ERR_ERROR, "out of memory");
        heap.KeepDocument(copy);
        heap.PushNode(reinterpret_cast<xmlNodePtr>(copy));
        return 1;
    }
    if (node->type == XML_ATTRIBUTE_NODE) {
        CheckWritable(ctx, node);
        xmlAttrPtr copy = xmlNewDocProp(node->doc, node->name, nullptr);
        if (copy) {
            copy->ns = reinterpret_cast<xmlAttrPtr>(node)->ns;
            xmlChar* value = xmlNodeGetContent(node);
            xmlNodePtr text = xmlNewDocText(node->doc, value);
            xmlFree(value);
            if (text)
                LinkChild(reinterpret_cast<xmlNodePtr>(copy), text, nullptr);
        }
        return ReturnNewNode(ctx, reinterpret_cast<xmlNodePtr>(copy));
    }
    if (!IsInsertable(node) && node->type != XML_DOCUMENT_FRAG_NODE)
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
    xmlAttrPtr old = FindAttribute(element, name);
    bool done = true;
    {
        const std::string value = ArgumentText(ctx, 1);
        // An existing attribute keeps its node, so objects a script holds for it follow.
        if (old)
            done = ReplaceChildrenWithText(reinterpret_cast<xmlNodePtr>(old), value, heap);
        else
            done = xmlSetProp(element, BAD_CAST name, BAD_CAST value.c_str()) != nullptr;
    }
    if (!done)
        Raise(ctx, DUK_ERR_ERROR, "out of memory");
    return 0;
}

// Takes a namespace declaration off the element into the document's list of declarations out
// of the tree, so that names that used it keep their namespace.
void MoveDeclarationOut(xmlNodePtr element, xmlNsPtr ns)
{
    xmlNsPtr* link = &element->nsDef;
    while (*link && *link != ns)
        link = &(*link)->next;
    if (!*link)
        return;
    *link = ns->next;
    ns->next = nullptr;
    // The list starts with the declaration of the xml prefix, which this lookup makes.
    xmlNsPtr last = xmlSearchNs(element->doc, reinterpret_cast<xmlNodePtr>(element->doc),
                                BAD_CAST "xml");
    if (!last) {
        ns->next = element->nsDef;
        element->nsDef = ns;
        return;
    }
    while (last->next)
        last = last->next;
    last->next = ns;
}

// Removing an attribute that is not there does nothing.
duk_ret_t RemoveAttribute(duk_context* ctx)
{
    xmlNodePtr element = ThisNode(ctx);
    const char* name = duk_to_string(ctx, 0);
    if (element->type != XML_ELEMENT_NODE)
        Raise(ctx, DUK_ERR_TYPE_ERROR, "only elements have attributes");
    const xmlChar* prefix = nullptr;
    if (IsXmlnsName(name, &prefix)) {
        if (xmlNsPtr ns = FindNamespaceDeclaration(element, prefix))
            MoveDeclarationOut(element, ns);
        return 0;
    }
    if (xmlAttrPtr attribute = FindAttribute(element, name)) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(attribute));
        CScriptHeap::Of(ctx).KeepDetached(reinterpret_cast<xmlNodePtr>(attribute));
    }
    return 0;
}

// Adds an attribute node that is in no element; one of the same name goes and is returned.
duk_ret_t SetAttributeNode(duk_context* ctx)
{
    xmlNodePtr element = ThisNode(ctx);
    xmlNodePtr node = ArgumentNode(ctx, 0);
    if (element->type != XML_ELEMENT_NODE)
        Raise(ctx, DUK_ERR_TYPE_ERROR, "only elements have attributes");
    if (node->type != XML_ATTRIBUTE_NODE)
        Raise(ctx, DUK_ERR_TYPE_ERROR, "the argument is not an attribute");
    CheckWritable(ctx, node);
    if (node->parent == element) {
        duk_push_null(ctx);
        return 1;
    }
    if (node->parent)
        Raise(ctx, DUK_ERR_TYPE_ERROR, "the attribute belongs to another element");
    auto* attribute = reinterpret_cast<xmlAttrPtr>(node);
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    if (node->doc != element->doc && !XmlAdoptSubtree(node, element->doc, element))
        Raise(ctx, DUK_ERR_ERROR, "the attribute could not be moved into the document");
    // Its namespace must be declared where it goes.
    if (xmlNsPtr ns = attribute->ns) {
        xmlNsPtr bound = xmlSearchNs(element->doc, element, ns->prefix);
        if (bound != ns) {
            xmlNsPtr found = xmlSearchNsByHref(element->doc, element, ns->href);
            if (!found && !bound)
                found = xmlNewNs(element, ns->href, ns->prefix);
            if (!found)
                Raise(ctx, DUK_ERR_ERROR, "the namespace of the attribute cannot be declared");
            attribute->ns = found;
        }
    }
    xmlAttrPtr old = nullptr;
    for (xmlAttrPtr walk = element->properties; walk; walk = walk->next) {
        if (walk->ns == attribute->ns && xmlStrEqual(walk->name, attribute->name))
            old = walk;
    }
    if (old) {
        xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(old));
        heap.KeepDetached(reinterpret_cast<xmlNodePtr>(old));
    }
    attribute->parent = element;
    attribute->next = nullptr;
    attribute->prev = nullptr;
    if (xmlAttrPtr last = element->properties) {
        while (last->next)
            last = last->next;
        last->next = attribute;
        attribute->prev = last;
    } else {
        element->properties = attribute;
    }
    heap.PushNode(reinterpret_cast<xmlNodePtr>(old));
    return 1;
}

// Replaces the document's content by that of `parsed`, which it frees. The document type of
// the document stays; the parsed one, whose entities are already substituted, is dropped.
// The nodes are copied, so no string of the parsed document stays behind in this one.
bool ReplaceContent(xmlDocPtr document, xmlDocPtr parsed, CScriptHeap& heap)
{
    auto* target = reinterpret_cast<xmlNodePtr>(document);
    for (xmlNodePtr child = target->children; child;) {
        xmlNodePtr next = child->next;
        if (child->type != XML_DTD_NODE) {
            xmlUnlinkNode(child);
            heap.KeepDetached(child);
        }
        child = next;
    }
    bool copied = true;
    for (xmlNodePtr child = parsed->children; child; child = child->next) {
        if (child->type == XML_DTD_NODE)
            continue;
        xmlNodePtr copy = xmlDocCopyNode(child, document, 1);
        if (copy)
            LinkChild(target, copy, nullptr);
        else
            copied = false;
    }
    xmlFreeDoc(parsed);
    return copied;
}

// loadXML (magic 0) and load of a local file (magic 1), by the XML layer's parser: true when
// the content was replaced; false, with the document unchanged and parseError saying why,
// when the text does not parse or the file cannot be read.
duk_ret_t LoadDocument(duk_context* ctx)
{
    xmlDocPtr document = ThisDocument(ctx);
    const bool file = duk_get_current_magic(ctx) == 1;
    CScriptHeap& heap = CScriptHeap::Of(ctx);
    CScriptDocumentServices* services = heap.GetDocumentServices();
    if (!services)
        Raise(ctx, DUK_ERR_ERROR, "%s is not available here", file ? "load" : "loadXML");
    xmlDocPtr parsed;
    {
        const std::string source = ArgumentText(ctx, 0);
        ScriptParseError error;
        parsed = file ? services->ParseFile(source, &error) : services->ParseText(source, &error);
        duk_push_this(ctx);
        PushParseError(ctx, parsed ? nullptr : &error);
        duk_put_prop_string(ctx, -2, kParseErrorKey);
        duk_pop(ctx);
    }
    duk_push_boolean(ctx, parsed && ReplaceContent(document, parsed, heap));
    return 1;
}

duk_ret_t Save(duk_context* ctx)
{
    ThisNode(ctx);
    Raise(ctx, DUK_ERR_ERROR, "saving is not available to skin scripts");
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
    {"getAttributeNode", GetAttributeNode, 1, 0},
    {"getElementsByTagName", GetElementsByTagName, 1, 0},
    {"hasChildNodes", HasChildNodes, 0, 0},
    {"selectNodes", SelectNodes, 1, 0},
    {"selectSingleNode", SelectNodes, 1, 1},
    {"transformNode", TransformNode, 1, 0},
};

constexpr MethodEntry kWriteMethods[] = {
    {"createElement", CreateElement, 1, 0},
    {"createTextNode", CreateCharacterData, 1, 0},
    {"createCDATASection", CreateCharacterData, 1, 1},
    {"createComment", CreateCharacterData, 1, 2},
    {"createAttribute", CreateAttribute, 1, 0},
    {"createProcessingInstruction", CreateProcessingInstruction, 2, 0},
    {"createDocumentFragment", CreateDocumentFragment, 0, 0},
    {"appendChild", AppendChild, 1, 0},
    {"insertBefore", InsertBefore, 2, 0},
    {"replaceChild", ReplaceChild, 2, 0},
    {"removeChild", RemoveChild, 1, 0},
    {"cloneNode", CloneNode, 1, 0},
    {"setAttribute", SetAttribute, 2, 0},
    {"setAttributeNode", SetAttributeNode, 1, 0},
    {"removeAttribute", RemoveAttribute, 1, 0},
    {"loadXML", LoadDocument, 1, 0},
    {"load", LoadDocument, 1, 1},
    {"save", Save, 1, 0},
};

// The members that change documents, on the nodes of a stylesheet script (magic: the index in
// kWriteMethods): they fail rather than being missing, with the reason.
duk_ret_t ReadOnlyMethod(duk_context* ctx)
{
    const int index = duk_get_current_magic(ctx);
    const bool known = index >= 0 && index < static_cast<int>(std::size(kWriteMethods));
    Raise(ctx, DUK_ERR_TYPE_ERROR, "%s: %s", known ? kWriteMethods[index].name : "this member",
          kReadOnlyNodes);
}

duk_ret_t ListLengthSetter(duk_context* ctx)
{
    Raise(ctx, DUK_ERR_TYPE_ERROR, "length is read-only");
}

constexpr MethodEntry kListMethods[] = {
    {"nextNode", ListNextNode, 0, 0},
    {"reset", ListReset, 0, 0},
    {"item", ListItem, 1, 0},
};

// A property read with `getter`; `setter` takes an assignment (and may refuse it), so that no
// assignment passes silently.
void DefineProperty(duk_context* ctx, duk_idx_t object, const char* name,
                    duk_c_function getter, duk_c_function setter, int magic)
{
    duk_push_string(ctx, name);
    duk_push_c_function(ctx, getter, 0);
    duk_set_magic(ctx, -1, magic);
    duk_push_c_function(ctx, setter, 1);
    duk_set_magic(ctx, -1, magic);
    duk_def_prop(ctx, object,
                 DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_ENUMERABLE);
}

template <std::size_t N>
void DefineMethods(duk_context* ctx, duk_idx_t object, const MethodEntry (&methods)[N],
                   duk_c_function replacement = nullptr)
{
    int index = 0;
    for (const MethodEntry& method : methods) {
        duk_push_c_function(ctx, replacement ? replacement : method.function,
                            replacement ? DUK_VARARGS : method.argumentCount);
        duk_set_magic(ctx, -1, replacement ? index : method.magic);
        duk_put_prop_string(ctx, object, method.name);
        ++index;
    }
}

}  // namespace

void DefineDomMembers(duk_context* ctx, duk_idx_t nodeProto, duk_idx_t listProto, bool writable)
{
    for (const PropertyEntry& entry : kNodeProperties)
        DefineProperty(ctx, nodeProto, entry.name, NodeGetter, NodeSetter, entry.property);
    DefineMethods(ctx, nodeProto, kReadMethods);
    DefineMethods(ctx, nodeProto, kWriteMethods, writable ? nullptr : ReadOnlyMethod);
    DefineProperty(ctx, listProto, "length", ListLengthGetter, ListLengthSetter, 0);
    DefineMethods(ctx, listProto, kListMethods);
}
