// A small site for the layout value dialogs: content with two news items, and a layout whose
// elements stand outside and inside each kind of data container. Elements are found by "id".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

// Root is set first in the constructor because Find searches from it, and content and layout are
// themselves found by id.
struct LayoutValueSite {
    LayoutValueSite()
    {
        CXmlNode document;
        EXPECT_EQ(XmlCreateDocument(document), 1);
        EXPECT_TRUE(document.LoadXml(std::string("<kx:website xmlns:kx=\"") +
                                     kProgramNamespaceUri + "\">" + kContent + kLayout +
                                     "</kx:website>"))
            << document.GetParseError().reason;
        root = CVeskElementPtr(new CVeskElement(document.GetDocumentElement()));
        content = Find("content");
        layout = Find("layout");
    }

    // An unknown id fails the running test but does not stop it: the caller gets a null pointer
    // back. Use it only for ids that exist in the XML below.
    CVeskElementPtr Find(const std::string& id) const
    {
        CVeskElementPtr element = root->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element;
    }

    static constexpr const char* kContent =
        "<kx:content id='content'><news id='news'>"
        "<item id='i1' date='1 May'><title>One</title></item>"
        "<item id='i2' date='2 May'><title>Two</title></item>"
        "</news></kx:content>";
    // The sources differ on purpose: g has the "=" marker, l and it do not, and the one of broken
    // cannot be parsed. Only item-page has a source among the pages, which makes it a container
    // for in-split and keeps it out of the page picker.
    static constexpr const char* kLayout =
        "<kx:layout id='layout'>"
        "<kx:page id='index'><kx:body><img id='plain' src='a.png'/>"
        "<kx:grid id='g' src='=//item'><img id='in-grid'/></kx:grid>"
        "<kx:list id='l' src='//item'><a id='in-list'/></kx:list>"
        "<kx:iterator id='it' src='//item'><kx:text id='in-iterator'/></kx:iterator>"
        "<kx:grid id='broken' src='=((('><img id='in-broken'/></kx:grid>"
        "</kx:body></kx:page>"
        "<kx:page id=\"o'neil\"/>"
        "<kx:page id='item-page' src='=//item'><kx:body><img id='in-split'/></kx:body></kx:page>"
        "<kx:page id='articles'/>"
        "</kx:layout>";

    CVeskElementPtr root;
    CVeskElementPtr content;
    CVeskElementPtr layout;
};
