// What the content page's widget tests share: the saved content as text.
#pragma once

#include <string>

#include "Content/Page/ContentPage.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"

// Showing an element's text gives it an empty text node, so an empty element may be written
// with an end tag; this writes every such element in the short form, as it was read.
inline std::string CollapseEmptyElements(std::string xml)
{
    size_t from = 0;
    for (size_t at; (at = xml.find("></", from)) != std::string::npos;) {
        const size_t open = xml.rfind('<', at);
        const size_t close = xml.find('>', at + 3);
        if (open == std::string::npos || close == std::string::npos || xml[open + 1] == '/' ||
            xml[at - 1] == '/') {
            from = at + 3;
            continue;
        }
        xml.replace(at, close + 1 - at, "/>");
        from = open;
    }
    return xml;
}

// The content as a save writes it, without the namespace declarations.
inline std::string SavedContent(CContentPage& page)
{
    CXmlNode assembled = NewProject();
    EXPECT_TRUE(page.StoreToDocument(assembled));
    return CollapseEmptyElements(
        WithoutNamespaceDeclarations(XmlGetXml(XmlFindDescendant(assembled, "kx:content"))));
}
