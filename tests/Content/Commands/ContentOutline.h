// The content written as a short outline of ids, and content text made from one.
#pragma once

#include <string>
#include <vector>

#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

// The elements below the node, read from the DOM: each one's "id" (its tag when it has none),
// followed by its children in parentheses; siblings are blank-separated.
inline std::string OutlineOf(const CXmlNode& node)
{
    std::string text;
    XmlNodeVector children;
    XmlGetChildElements(node, children);
    for (const CXmlNode& child : children) {
        const std::string id = XmlGetAttribute(child, "id");
        text += (text.empty() ? "" : " ") + (id.empty() ? child.GetNodeName() : id);
        const std::string inner = OutlineOf(child);
        if (!inner.empty())
            text += "(" + inner + ")";
    }
    return text;
}

inline std::string Outline(const CVeskElementPtr& element)
{
    return OutlineOf(element->GetXmlElement());
}

// XML for the outline "p(a b c)": elements named e carrying those ids.
inline std::string FromOutline(const std::string& outline)
{
    std::string xml;
    std::string id;
    std::vector<std::string> open;
    auto flush = [&](bool opens) {
        if (id.empty())
            return;
        xml += "<e id=\"" + id + "\"" + (opens ? ">" : "/>");
        if (opens)
            open.push_back(id);
        id.clear();
    };
    for (char c : outline) {
        if (c == '(') {
            flush(true);
        } else if (c == ')') {
            flush(false);
            xml += "</e>";
            open.pop_back();
        } else if (c == ' ') {
            flush(false);
        } else {
            id += c;
        }
    }
    flush(false);
    return xml;
}
