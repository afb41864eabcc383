/*
 * Reads single nodes of gumbo's tree. The member of a node's `v` union that may be read depends on
 * its type, so the type is checked before each access.
 */
#include "PlugIns/Trevalin/GumboTreePriv.h"

#include "PlugIns/Trevalin/HtmlTextPriv.h"

const GumboVector* ChildNodes(const GumboNode* node)
{
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    if (IsElementNode(node))
        return &node->v.element.children;
    return nullptr;
}

bool IsElementNode(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool IsTextNode(const GumboNode* node)
{
    return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
           node->type == GUMBO_NODE_CDATA;
}

std::string ElementName(const GumboNode* node)
{
    if (!IsElementNode(node))
        return {};
    const GumboElement& element = node->v.element;
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return LowerCaseText(gumbo_normalized_tagname(element.tag));
    GumboStringPiece tag = element.original_tag;
    // Elements that the parser added itself have no source text.
    if (tag.data == nullptr || tag.length == 0)
        return {};
    // Cuts the local piece down to the bare name, so "<O:P class=x>" becomes "O:P" and is returned
    // as "o:p".
    gumbo_tag_from_original_text(&tag);
    return LowerCaseText(std::string_view(tag.data, tag.length));
}

std::string ChildText(const GumboNode* node)
{
    std::string text;
    const GumboVector* children = ChildNodes(node);
    if (children == nullptr)
        return text;
    for (unsigned i = 0; i < children->length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children->data[i]);
        // Only direct children count; text inside nested elements is left out.
        if (IsTextNode(child))
            text += child->v.text.text;
    }
    return text;
}
