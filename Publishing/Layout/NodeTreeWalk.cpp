/*
 * Walks a node tree recursively in two orders: parents first, where the callback may name another
 * node to descend into, or children first, allowing for children that leave the tree.
 */
#include "Publishing/Layout/NodeTreeWalk.h"

#include "Shared/Xml/Xml.h"

void WalkNodeTree(const CXmlNode& node, NodeTreeWalkCallback callback, void* context)
{
    VESK_CHECK_INTERNAL(!node.IsNull());
    VESK_CHECK_ARGS(callback != nullptr);
    CXmlNode continueNode = callback(node, context);
    if (continueNode.IsNull())
        continueNode = node;
    XmlNodeVector children;
    XmlGetChildNodes(continueNode, children);
    for (const CXmlNode& child : children)
        WalkNodeTree(child, callback, context);
}

void WalkNodeTreePostOrder(const CXmlNode& node, void* context, NodeTreeVisitCallback callback)
{
    VESK_CHECK_INTERNAL(!node.IsNull());
    VESK_CHECK_ARGS(callback != nullptr);
    CXmlNode child = node.GetFirstChild();
    while (!child.IsNull()) {
        // Kept in case the child's walk takes the child out of the tree.
        const CXmlNode followingBefore = child.GetNextSibling();
        WalkNodeTreePostOrder(child, context, callback);
        // A child still in place gives its current sibling, so nodes inserted after it are walked
        // too; if it and the noted sibling have both left, this level ends.
        if (child.GetParentNode() == node)
            child = child.GetNextSibling();
        else if (!followingBefore.IsNull() && followingBefore.GetParentNode() == node)
            child = followingBefore;
        else
            child = CXmlNode();
    }
    callback(node, context);
}
