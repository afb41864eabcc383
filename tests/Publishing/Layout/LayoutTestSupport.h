// Helpers shared by the layout compiler tests: a site document made from a content and a
// layout fixture given as text, the compilation of its layout with the messages it reports,
// and the run of the compiled stylesheet over the same site with the XML layer's transform.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Layout/LayoutCompiler.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Xml/Xml.h"

// One element parsed with the kx and xsl prefixes declared (held by its fragment).
inline CXmlNode ParseLayoutElement(const std::string& text)
{
    return XmlParseElement(kProgramNamespaceDeclarations, text);
}

// One compilation and its run. Messages are kept as "<kind>: <text>".
struct LayoutFixture {
    GenerationContext context;
    std::vector<std::string> messages;
    LayoutObjectTemplateList templates;
    CXmlNode site;        // the fixture's site document
    CXmlNode stylesheet;  // the compiled layout stylesheet
    CXmlNode pages;       // the transform's output: the html-pages document

    LayoutFixture()
    {
        context.messageCallback = [](int kind, const std::string& text, void* user) {
            static_cast<LayoutFixture*>(user)->messages.push_back(std::to_string(kind) + ": " + text);
        };
        context.callbackUser = this;
    }
    LayoutFixture(const LayoutFixture&) = delete;
    LayoutFixture& operator=(const LayoutFixture&) = delete;

    // kx:website holding kx:content (with `content`), kx:layout (with `layout`), then `parts`.
    static std::string SiteText(const std::string& content, const std::string& layout,
                                const std::string& parts = "")
    {
        return std::string("<kx:website ") + kProgramNamespaceDeclarations + "><kx:content>" + content +
               "</kx:content><kx:layout>" + layout + "</kx:layout>" + parts + "</kx:website>";
    }

    // Parses the site and compiles its kx:layout. The stylesheet stays null when the site does
    // not parse (a test failure is recorded).
    void Compile(const std::string& content, const std::string& layout,
                 const TRANSLATION_DATA* translationData = nullptr)
    {
        EXPECT_EQ(XmlCreateDocument(site), 1);
        if (!site.LoadXml(SiteText(content, layout))) {
            ADD_FAILURE() << "fixture site does not parse: " << site.GetParseError().reason;
            return;
        }
        const CXmlNode layoutElement = XmlFindDescendant(site, "kx:layout");
        stylesheet = CompileLayoutStylesheet(translationData, layoutElement, &context, templates);
    }

    // The XML text of the node without any namespace declaration, for exact comparisons.
    static std::string XmlWithoutDeclarations(const CXmlNode& node)
    {
        std::string xml = node.IsNull() ? std::string() : node.GetXml();
        for (size_t found; (found = xml.find(" xmlns")) != std::string::npos;) {
            const size_t open = xml.find('"', found);
            const size_t close = open == std::string::npos ? open : xml.find('"', open + 1);
            if (close == std::string::npos)
                break;
            xml.erase(found, close + 1 - found);
        }
        return xml;
    }

    // Compiles, then transforms the site with the stylesheet into `pages`; returns the
    // html-pages XML text without namespace declarations (empty when the transform fails: a
    // test failure is recorded).
    std::string Run(const std::string& content, const std::string& layout,
                    const TRANSLATION_DATA* translationData = nullptr)
    {
        Compile(content, layout, translationData);
        if (stylesheet.IsNull())
            return {};
        EXPECT_EQ(XmlCreateDocument(pages), 1);
        try {
            XmlTransformToDocument(site, stylesheet, pages);
        } catch (const CVeskException& exception) {
            ADD_FAILURE() << "transform failed: " << exception.GetMessage() << "\nstylesheet:\n"
                          << stylesheet.GetXml();
            return {};
        }
        return XmlWithoutDeclarations(pages.GetDocumentElement());
    }

    // The nodes the XPath selects in the compiled stylesheet (or the pages, with fromPages).
    XmlNodeVector Select(const std::string& expression, bool fromPages = false) const
    {
        XmlNodeVector nodes;
        XmlSelectNodes(fromPages ? pages : stylesheet, expression, nodes);
        return nodes;
    }

    // The XML text of the compiled template's html-pages element, without declarations.
    std::string CompiledPages() const
    {
        const XmlNodeVector nodes = Select("/xsl:stylesheet/xsl:template/html-pages");
        return nodes.size() == 1 ? XmlWithoutDeclarations(nodes.front()) : std::string();
    }
};
