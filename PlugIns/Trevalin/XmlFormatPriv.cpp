#include "PlugIns/Trevalin/XmlFormatPriv.h"

#include <cstdio>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

#include "PlugIns/Trevalin/HtmlTextPriv.h"
#include "PlugIns/Trevalin/ImportError.h"

namespace {

const xmlChar* kLineBreak = reinterpret_cast<const xmlChar*>("\n");

struct FreeXmlDocument {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

bool IsEmptyTextNode(const xmlNode* node)
{
    return node->type == XML_TEXT_NODE && (node->content == nullptr || node->content[0] == 0);
}

// The node itself or the first of its following siblings that is no empty text node.
xmlNode* SkipEmptyTextNodes(xmlNode* node)
{
    while (node != nullptr && IsEmptyTextNode(node))
        node = node->next;
    return node;
}

xmlNode* SkipEmptyTextNodesBackwards(xmlNode* node)
{
    while (node != nullptr && IsEmptyTextNode(node))
        node = node->prev;
    return node;
}

xmlNode* NewLineBreak(xmlDoc* document)
{
    xmlNode* text = xmlNewDocText(document, kLineBreak);
    if (text == nullptr)
        throw CImportError("A line break could not be created.", OutOfMemoryReason());
    return text;
}

void InsertBefore(xmlNode* next, xmlNode* text)
{
    if (xmlAddPrevSibling(next, text) == nullptr) {
        xmlFreeNode(text);
        throw CImportError("A line break could not be inserted.", OutOfMemoryReason());
    }
}

// A line break before the element's next element sibling, before its first child element
// and after its last child unless that is no element (so an empty element gets one).
void InsertLineBreaks(xmlNode* node)
{
    if (node->type != XML_ELEMENT_NODE)
        return;
    xmlNode* next = SkipEmptyTextNodes(node->next);
    if (next != nullptr && next->type == XML_ELEMENT_NODE)
        InsertBefore(next, NewLineBreak(node->doc));
    xmlNode* first = SkipEmptyTextNodes(node->children);
    if (first != nullptr && first->type == XML_ELEMENT_NODE)
        InsertBefore(node->children, NewLineBreak(node->doc));
    xmlNode* last = SkipEmptyTextNodesBackwards(node->last);
    if (last == nullptr || last->type == XML_ELEMENT_NODE) {
        xmlNode* text = NewLineBreak(node->doc);
        // After an empty text node the line break joins it instead of standing alone.
        if (xmlAddChild(node, text) == nullptr) {
            xmlFreeNode(text);
            throw CImportError("A line break could not be inserted.", OutOfMemoryReason());
        }
    }
}

// Calls the visitor for every node below the document in document order, nodes the visitor
// inserts included. Follows the tree's own links, so needs no stack.
template <typename Visitor>
void WalkXmlTree(xmlDoc* document, Visitor visit)
{
    xmlNode* node = document->children;
    while (node != nullptr) {
        visit(node);
        if (node->children != nullptr && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            continue;
        }
        while (node != nullptr && node->next == nullptr)
            node = node->parent == reinterpret_cast<xmlNode*>(document) ? nullptr : node->parent;
        if (node != nullptr)
            node = node->next;
    }
}

bool SaveXmlDocument(xmlDoc* document, const std::string& path)
{
    return xmlSaveFormatFileEnc(path.c_str(), document, "UTF-8", 0) >= 0;
}

std::unique_ptr<xmlDoc, FreeXmlDocument> LoadXmlDocument(const std::string& path,
                                                         bool preserveWhiteSpace)
{
    // The file is the one just written: deep pages stay readable, nothing is fetched.
    int options = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (!preserveWhiteSpace)
        options |= XML_PARSE_NOBLANKS;
    return std::unique_ptr<xmlDoc, FreeXmlDocument>(xmlReadFile(path.c_str(), nullptr, options));
}

bool IsSourceSection(const xmlNode* node)
{
    if (node->type != XML_CDATA_SECTION_NODE || node->parent == nullptr ||
        node->parent->type != XML_ELEMENT_NODE) {
        return false;
    }
    const xmlChar* name = node->parent->name;
    return xmlStrEqual(name, reinterpret_cast<const xmlChar*>("script")) ||
           xmlStrEqual(name, reinterpret_cast<const xmlChar*>("style"));
}

}  // namespace

void EscapeSourceSections(xmlDoc* document)
{
    WalkXmlTree(document, [](xmlNode* node) {
        if (!IsSourceSection(node) || node->content == nullptr)
            return;
        const std::string escaped = EncodeTextNode(reinterpret_cast<const char*>(node->content));
        xmlNodeSetContent(node, reinterpret_cast<const xmlChar*>(escaped.c_str()));
        if (node->content == nullptr)
            throw CImportError("The text of a script could not be written.", OutOfMemoryReason());
    });
}

std::optional<std::string> FormatXmlText(xmlDoc* document, const std::string& path)
{
    WalkXmlTree(document, InsertLineBreaks);
    (void)SaveXmlDocument(document, path);
    auto reloaded = LoadXmlDocument(path, false);
    std::remove(path.c_str());
    if (!reloaded)
        return std::nullopt;
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(reloaded.get(), &text, &size, "UTF-8", 1);
    if (text == nullptr)
        throw CImportError("The XML text could not be created.", OutOfMemoryReason());
    std::string result(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return result;
}
