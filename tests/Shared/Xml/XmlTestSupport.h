// Helpers shared by the XML layer's tests: parse a text into a document, summarise a tree in
// one line, and catch the exception of a call.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Shared/Xml/Xml.h"

// A document holding the parsed text; the test fails when it does not parse.
inline CXmlNode ParseDocument(const std::string& text)
{
    CXmlNode document;
    EXPECT_EQ(XmlCreateDocument(document), 1);
    EXPECT_TRUE(document.LoadXml(text)) << document.GetParseError().reason;
    return document;
}

// The children of a node in one line: <name>(children) for elements, 'text', [cdata],
// #comment and ?target.
inline std::string Summary(const CXmlNode& node)
{
    std::string text;
    for (const CXmlNode& child : node.GetChildNodes().GetNodes()) {
        if (!text.empty())
            text += ' ';
        std::string value;
        switch (child.GetNodeType()) {
        case kXmlNodeElement:
            text += "<" + child.GetNodeName() + ">";
            if (child.HasChildNodes())
                text += "(" + Summary(child) + ")";
            break;
        case kXmlNodeText:
            child.GetNodeValue(value);
            text += "'" + value + "'";
            break;
        case kXmlNodeCData:
            child.GetNodeValue(value);
            text += "[" + value + "]";
            break;
        case kXmlNodeComment:
            text += "#comment";
            break;
        case kXmlNodeProcessingInstruction:
            text += "?" + child.GetNodeName();
            break;
        default:
            text += child.GetNodeName();
        }
    }
    return text;
}

// The exception the call throws, or nothing.
inline std::optional<CVeskException> Thrown(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CVeskException& e) {
        return e;
    }
    return std::nullopt;
}

inline bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}
