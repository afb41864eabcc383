// Helpers of the layout handler tests, next to LayoutFixture: a one-line dump of a compiled or
// generated subtree for exact comparisons, and the fixture's messages as one text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "Shared/Xml/Xml.h"

// name{attr=value,...}(children) for elements, 'text' for text, <![text]> for CDATA. Namespace
// declarations are left out.
inline std::string DumpNode(const CXmlNode& node)
{
    const int type = node.GetNodeType();
    if (type == kXmlNodeText)
        return "'" + XmlGetNodeValue(node) + "'";
    if (type == kXmlNodeCData)
        return "<![" + XmlGetNodeValue(node) + "]>";
    if (type == kXmlNodeComment)
        return "<!--" + XmlGetNodeValue(node) + "-->";
    std::string text = node.GetNodeName();
    std::string attributes;
    for (const CXmlNode& attribute : node.GetAttributes().GetNodes()) {
        const std::string name = attribute.GetNodeName();
        if (name == "xmlns" || IsXmlnsAttributeName(name))
            continue;
        attributes += (attributes.empty() ? "" : ",") + name + "=" + XmlGetNodeValue(attribute);
    }
    if (!attributes.empty())
        text += "{" + attributes + "}";
    std::string children;
    for (CXmlNode child = node.GetFirstChild(); child; child = child.GetNextSibling())
        children += (children.empty() ? "" : " ") + DumpNode(child);
    if (!children.empty())
        text += "(" + children + ")";
    return text;
}

// The dumps of the children of the first node the XPath selects; "<none>" when none.
inline std::string DumpChildren(const CXmlNode& document, const std::string& xpath)
{
    XmlNodeVector nodes;
    XmlSelectNodes(document, xpath, nodes);
    if (nodes.empty())
        return "<none>";
    std::string text;
    for (CXmlNode child = nodes.front().GetFirstChild(); child; child = child.GetNextSibling())
        text += (text.empty() ? "" : " ") + DumpNode(child);
    return text;
}

inline std::string DumpSelected(const CXmlNode& document, const std::string& xpath)
{
    XmlNodeVector nodes;
    XmlSelectNodes(document, xpath, nodes);
    std::string text;
    for (const CXmlNode& node : nodes)
        text += (text.empty() ? "" : " ") + DumpNode(node);
    return text.empty() ? "<none>" : text;
}

// The fixture's messages, one "kind: text" per line.
inline std::string JoinMessages(const std::vector<std::string>& messages)
{
    std::string text;
    for (const std::string& message : messages)
        text += message + "\n";
    return text;
}
