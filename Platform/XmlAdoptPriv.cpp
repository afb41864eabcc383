/*
 * Moves a subtree to another document in two steps: libxml2 adopts it, then TakeStrings walks it
 * and replaces each name or content that still lies in the source dictionary. The walk goes down
 * through attributes and children by recursion, so its depth follows that of the tree.
 */
#include "Platform/XmlAdoptPriv.h"

#include <libxml/dict.h>

namespace {

// The text itself when `source` does not hold it, else a copy that the target owns.
const xmlChar* OwnedByTarget(const xmlChar* text, xmlDictPtr source, xmlDocPtr target)
{
    // Names that libxml2 holds as constants, such as those of text nodes, are not in the
    // dictionary and stay as they are.
    if (text == nullptr || !xmlDictOwns(source, text))
        return text;
    // A document with a dictionary gets the text interned there; one without gets a heap copy,
    // which is released with the node.
    return target->dict != nullptr ? xmlDictLookup(target->dict, text, -1) : xmlStrdup(text);
}

void TakeStrings(xmlNodePtr node, xmlDictPtr source, xmlDocPtr target);

void TakeStringsOfList(xmlNodePtr first, xmlDictPtr source, xmlDocPtr target)
{
    for (xmlNodePtr node = first; node != nullptr; node = node->next)
        TakeStrings(node, source, target);
}

void TakeStrings(xmlNodePtr node, xmlDictPtr source, xmlDocPtr target)
{
    node->name = OwnedByTarget(node->name, source, target);
    switch (node->type) {
    case XML_ELEMENT_NODE:
        for (xmlAttrPtr attribute = node->properties; attribute != nullptr;
             attribute = attribute->next)
            TakeStrings(reinterpret_cast<xmlNodePtr>(attribute), source, target);
        TakeStringsOfList(node->children, source, target);
        break;
    case XML_ATTRIBUTE_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        TakeStringsOfList(node->children, source, target);
        break;
    case XML_ENTITY_REF_NODE:
        // Its content and children are the target's entity declaration, or nothing.
        break;
    default:
        node->content = const_cast<xmlChar*>(OwnedByTarget(node->content, source, target));
        break;
    }
}

}  // namespace

bool XmlAdoptSubtree(xmlNodePtr node, xmlDocPtr target, xmlNodePtr parent)
{
    // Read before the adoption, which points node->doc at the target.
    xmlDictPtr source = node->doc != nullptr ? node->doc->dict : nullptr;
    if (xmlDOMWrapAdoptNode(nullptr, node->doc, node, target, parent, 0) != 0)
        return false;
    // With a shared dictionary the strings already belong to the target as well.
    if (source != nullptr && source != target->dict)
        TakeStrings(node, source, target);
    return true;
}
