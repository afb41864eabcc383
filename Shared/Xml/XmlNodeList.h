// An ordered list of node handles with the cursor of the parser's node lists
// (NextNode/Reset), as child lists, attribute maps and XPath selections hand them out.
//
// The list is a snapshot: it holds the nodes it was made with, in order, and keeps their
// documents alive; later changes of the tree do not change it.
#pragma once

#include <utility>
#include <vector>

#include "Shared/Xml/XmlNode.h"

class CXmlNodeList {
public:
    CXmlNodeList() = default;
    explicit CXmlNodeList(XmlNodeVector nodes);

    int GetLength() const;
    // The node at the index; a null handle outside 0 .. length - 1.
    CXmlNode GetItem(int index) const;
    // The node at the cursor, which then moves on; a null handle after the last node.
    CXmlNode NextNode();
    // Moves the cursor back to the first node.
    void Reset();

    const XmlNodeVector& GetNodes() const& { return m_nodes; }
    // On a temporary list the nodes are moved out, so `for (x : list().GetNodes())` is safe.
    XmlNodeVector GetNodes() && { return std::move(m_nodes); }

private:
    XmlNodeVector m_nodes;
    size_t m_next = 0;
};
