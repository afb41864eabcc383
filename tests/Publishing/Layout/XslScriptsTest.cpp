// Gathering the scripts of kx:xsl-script layout elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Publishing/Layout/XslScripts.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

// Checks the callback that gathers layout scripts while XmlWalk visits a document: it adds one
// XslScriptEntry for each matching element to the list that travels through the walk as its user
// pointer. The first test walks a layout with nested, empty and split scripts next to elements
// whose names only resemble the real one. The second calls the callback directly, without a list
// and with a null node.
TEST(XslScriptsTest, CollectsEveryScriptElementInDocumentOrder)
{
    const CXmlNode layout = ParseDocument(
        std::string("<kx:layout ") + kProgramNamespaceDeclarations +
        "><kx:page><kx:xsl-script language=\" VBScript \">function a() {}</kx:xsl-script>"
        "<div><kx:xsl-script><![CDATA[if (a < b) {}]]></kx:xsl-script></div></kx:page>"
        "<kx:xsl-script language=\"JavaScript\">var x;<![CDATA[ y]]></kx:xsl-script>"
        "<kx:xsl-script/><KX:xsl-script xmlns:KX=\"u\">other</KX:xsl-script>"
        "<xsl-script>plain</xsl-script><kx:xsl-scripts>near</kx:xsl-scripts></kx:layout>");
    // A text node split in two by an edit is one script once the element is normalised.
    const CXmlNode first = XmlFindDescendant(layout, "kx:xsl-script");
    first.AppendChild(layout.CreateTextNode(" function b() {}"));

    std::vector<XslScriptEntry> scripts;
    EXPECT_EQ(XmlWalk(layout, &scripts, CollectXslScripts), 0);
    struct Expected {
        std::string scriptText;
        std::string language;
    };
    // Four entries from seven similar elements: the upper-case KX prefix, the name without a
    // prefix and the plural are passed over. The blanks around VBScript stay, and an absent
    // language gives an empty string.
    const std::vector<Expected> expected = {
        {"function a() {} function b() {}", " VBScript "},
        {"if (a < b) {}", ""},
        {"var x;", "JavaScript"},  // the first text child, not the CDATA after it
        {"", ""},
    };
    ASSERT_EQ(scripts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scripts[i].scriptText, expected[i].scriptText);
        EXPECT_EQ(scripts[i].language, expected[i].language);
    }
    // Reading the script merged the two text nodes in the document itself, so one child is left.
    EXPECT_EQ(first.GetChildNodes().GetNodes().size(), 1u);
}

TEST(XslScriptsTest, NeedsAList)
{
    const CXmlNode document = ParseDocument("<r/>");
    EXPECT_TRUE(Thrown([&] { CollectXslScripts(document, nullptr); }).has_value());
    std::vector<XslScriptEntry> scripts;
    EXPECT_EQ(CollectXslScripts(CXmlNode(), &scripts), 0);
    EXPECT_TRUE(scripts.empty());
}

}  // namespace
