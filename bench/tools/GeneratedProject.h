// The generated project of benchmarks and end-to-end runs, as project file text: N content
// items, each shown on its own page of a split page, and an index page whose iterator links
// every item. make-site writes it, and the golden output test builds it.
#pragma once

#include <string>

#include "Shared/Xml/Xml.h"

inline std::string MakeGeneratedProjectText(int itemCount)
{
    std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kx:website ") +
                       kProgramNamespaceDeclarations + ">\n<kx:content><items>\n";
    for (int i = 1; i <= itemCount; ++i) {
        const std::string number = std::to_string(i);
        text += "<item><name>Item " + number + "</name><text>Text of item " + number +
                " &amp; more</text></item>\n";
    }
    // The split page numbers its files items/item1.htm .. itemN.htm; the index reaches page
    // n of it through kx:getUrl('item', n), which the page writer resolves.
    text +=
        "</items></kx:content>\n<kx:layout>\n"
        "<kx:page kxid=\"1\" id=\"item\" src=\"=//items/item\" output=\"items/item.htm\">"
        "<kx:head><title>=name</title></kx:head><kx:body>"
        "<h1><kx:text kxid=\"2\">=name</kx:text></h1><p><kx:text kxid=\"3\">=text</kx:text></p>"
        "<a kxid=\"4\" href=\"kx:getUrl('index')\">Index</a></kx:body></kx:page>\n"
        "<kx:page kxid=\"5\" id=\"index\" output=\"index.htm\"><kx:head><title>Index</title></kx:head>"
        "<kx:body><ul><kx:iterator kxid=\"6\" src=\"=//items/item\"><li>"
        "<a kxid=\"7\" href=\"=concat(&quot;kx:getUrl('item', &quot;, position(), &quot;)&quot;)\">"
        "<kx:text kxid=\"8\">=name</kx:text></a></li></kx:iterator></ul></kx:body></kx:page>\n"
        "</kx:layout>\n<kx:stylesheet>body { font-family: sans-serif }</kx:stylesheet>\n"
        "</kx:website>\n";
    return text;
}
