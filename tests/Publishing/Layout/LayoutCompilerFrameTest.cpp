// The frame of the compiled layout stylesheet: its fixed parts in order, the script blocks,
// and the run of the result over a site document.
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "Publishing/Layout/LayoutCompilerPriv.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/VeskException.h"
#include "Support/TestFiles.h"

namespace {

// Returns the names of the direct children in document order, prefix included, so one comparison
// checks both which parts exist and their sequence.
std::vector<std::string> ChildNames(const CXmlNode& node)
{
    XmlNodeVector children;
    XmlGetChildNodes(node, children);
    std::vector<std::string> names;
    for (const CXmlNode& child : children)
        names.push_back(child.GetNodeName());
    return names;
}

// Returns the attributes as "name=value" in list order. Namespace declarations are left out, since
// they say nothing about what the compiler set on the element.
std::vector<std::string> AttributeTexts(const CXmlNode& element)
{
    std::vector<NameValuePair> attributes;
    XmlGetAttributeList(element, attributes);
    std::vector<std::string> texts;
    for (const NameValuePair& attribute : attributes) {
        // rfind from position 0 can only match at the start, so this is a prefix test: "xmlns:kx"
        // gives 0 and is skipped, "name" gives npos and is kept.
        if (attribute.name.rfind("xmlns", 0) != 0)
            texts.push_back(attribute.name + "=" + attribute.value);
    }
    return texts;
}

// The library is read from the program folder when the test runs, so the expected script text
// follows the installed file and is not repeated here.
std::string LayoutScriptText()
{
    return ReadTextFile(JoinPath(GetProgramFolder(), kLayoutScriptFileName));
}

// The exact text of the second script block, tabs and line breaks included. initContent__ stores
// the first node of the set it receives and returns an empty string, so the xsl:value-of that
// calls it adds nothing to the output.
constexpr const char* kInitContent =
    "var content__;\n\nfunction initContent__ (current)\n{\n\tcontent__ = current.nextNode ();\n"
    "return '';\n}function getCurrentDoc() {return content__;}";

}  // namespace

TEST(LayoutCompilerFrameTest, EmptyLayoutGivesTheFixedPartsInOrder)
{
    LayoutFixture fixture;
    EXPECT_EQ(fixture.Run("", ""), "<html-pages/>");  // the html-pages element alone

    // Run leaves the compiled stylesheet in the fixture, so its structure can be checked after the
    // output.
    const CXmlNode root = fixture.stylesheet.GetDocumentElement();
    ASSERT_FALSE(root.IsNull());
    EXPECT_EQ(root.GetNodeName(), "xsl:stylesheet");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"xsl:output", "xsl:key", "xsl:template",
                                                          "msxsl:script", "msxsl:script"}));
    const XmlNodeVector key = fixture.Select("/xsl:stylesheet/xsl:key");
    ASSERT_EQ(key.size(), 1u);
    EXPECT_EQ(key[0].GetNamespaceURI(), kXslNamespaceUri);
    // The key indexes kx:content and every element below it by id, which is what
    // key('object-search', ...) in a layout expression looks up.
    EXPECT_EQ(AttributeTexts(key[0]),
              (std::vector<std::string>{"name=object-search", "match=//kx:content//*|//kx:content",
                                        "use=@id"}));

    const XmlNodeVector xslTemplate = fixture.Select("/xsl:stylesheet/xsl:template");
    ASSERT_EQ(xslTemplate.size(), 1u);
    EXPECT_EQ(AttributeTexts(xslTemplate[0]), std::vector<std::string>{"match=/"});
    // The order matters: the xsl:value-of has to fill content__ before expressions inside
    // html-pages call getCurrentDoc().
    EXPECT_EQ(ChildNames(xslTemplate[0]), (std::vector<std::string>{"xsl:value-of", "html-pages"}));
    const CXmlNode initContent = xslTemplate[0].GetFirstChild();
    EXPECT_EQ(initContent.GetNamespaceURI(), kXslNamespaceUri);
    EXPECT_EQ(AttributeTexts(initContent), std::vector<std::string>{"select=kx:initContent__(current())"});

    const XmlNodeVector scripts = fixture.Select("/xsl:stylesheet/*[local-name()='script']");
    ASSERT_EQ(scripts.size(), 2u);
    // implements-prefix makes the script functions callable as kx: functions in XPath. Being
    // CDATA, the code can hold "<" and "&" unescaped.
    for (const CXmlNode& script : scripts) {
        EXPECT_EQ(script.GetNamespaceURI(), kMsxslNamespaceUri);
        EXPECT_EQ(AttributeTexts(script),
                  (std::vector<std::string>{"language=JavaScript", "implements-prefix=kx"}));
        EXPECT_EQ(script.GetFirstChild().GetNodeType(), kXmlNodeCData);
    }
    // Without translation data the generated getLanguage returns an empty string. It is appended
    // to the library text and shares its block.
    EXPECT_EQ(scripts[0].GetText(),
              LayoutScriptText() + "function getLanguage()\n{\n\treturn \"\";\n}\n");
    EXPECT_EQ(scripts[1].GetText(), kInitContent);
    EXPECT_TRUE(fixture.messages.empty());
    EXPECT_EQ(fixture.context.errorCount, 0);
}

TEST(LayoutCompilerFrameTest, ScriptBlocksFollowTheTemplateInListOrder)
{
    LayoutFixture fixture;
    // The language is trimmed, so " VBScript " gives "VBScript", and a missing one gives
    // "JavaScript". The script expression stands between the two script elements, yet its function
    // lands after both.
    fixture.Compile("",
                    "<kx:xsl-script language=\" VBScript \">Function A()\nEnd Function</kx:xsl-script>"
                    "<p>{$&lt;$=1+1$&gt;$}</p>"
                    "<kx:xsl-script><![CDATA[function b() { return 1 < 2; }]]></kx:xsl-script>");
    const XmlNodeVector scripts = fixture.Select("/xsl:stylesheet/*[local-name()='script']");
    // Five blocks are the two fixed ones at indexes 0 and 1, the two of the layout in their order,
    // and one for the function generated from the script expression.
    ASSERT_EQ(scripts.size(), 5u);
    EXPECT_EQ(XmlGetAttribute(scripts[2], "language"), "VBScript");
    EXPECT_EQ(scripts[2].GetText(), "Function A()\nEnd Function");
    EXPECT_EQ(XmlGetAttribute(scripts[3], "language"), "JavaScript");
    EXPECT_EQ(scripts[3].GetText(), "function b() { return 1 < 2; }");
    // The function of the script expression, found during the walk, still comes last.
    EXPECT_NE(scripts[4].GetText().find("f0__"), std::string::npos) << scripts[4].GetText();
    // All five blocks are siblings behind the template, and none of the script elements may remain
    // within the pages.
    EXPECT_EQ(fixture.Select("/xsl:stylesheet/xsl:template/following-sibling::*").size(), 5u);
    EXPECT_TRUE(fixture.Select("//html-pages//*[local-name()='xsl-script']").empty());
}

TEST(LayoutCompilerFrameTest, LaterCompilationsOfABuildKeepEarlierBlocksAndNumbering)
{
    LayoutFixture fixture;
    // Both compilations use one fixture and so one generation context, which stands for one build.
    fixture.Compile("", "<p>{$first$}</p>");
    fixture.Compile("", "<p>{$second$}</p>");
    const XmlNodeVector scripts = fixture.Select("/xsl:stylesheet/*[local-name()='script']");
    // Each compilation adds two fixed blocks and one function block, so the second stylesheet
    // holds 3 + 3. Indexes 0 to 2 come from the first, 3 to 5 from the second. The function number
    // goes on from f0__ to f1__; starting over would define f0__ twice in one stylesheet.
    ASSERT_EQ(scripts.size(), 6u);
    EXPECT_NE(scripts[2].GetText().find("f0__"), std::string::npos);
    EXPECT_EQ(scripts[3].GetText().rfind(LayoutScriptText(), 0), 0u);
    EXPECT_EQ(scripts[4].GetText(), kInitContent);
    EXPECT_NE(scripts[5].GetText().find("f1__"), std::string::npos);
}

TEST(LayoutCompilerFrameTest, LanguageNameReachesGetLanguageAsAStringLiteral)
{
    TRANSLATION_DATA data;
    // The name contains quotes and a backslash. Copied unescaped into the script, the first quote
    // would end the string literal in getLanguage and break the whole block.
    ASSERT_EQ(TRANSLATION_TABLE::AddLanguage("de \"CH\" \\ x", data.table), 1);
    ASSERT_EQ(SetCurrentLanguage(0, data), 1);
    LayoutFixture fixture;
    fixture.Run("", "<p>=kx:getLanguage()</p>", &data);
    const XmlNodeVector paragraphs = fixture.Select("/html-pages/p", true);
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_EQ(paragraphs[0].GetText(), "de \"CH\" \\ x");
}

TEST(LayoutCompilerFrameTest, TransformSeesContentThroughKeyAndScripts)
{
    LayoutFixture fixture;
    // The key finds the item by its id and prints its text, "Pear". The second paragraph is true
    // only because the template stored the content node before the pages were built.
    fixture.Run("<item id=\"a\">Apple</item><item id=\"b\">Pear</item>",
                "<p>=key('object-search','b')</p><p>=kx:getCurrentDoc() != ''</p>");
    const XmlNodeVector paragraphs = fixture.Select("/html-pages/p", true);
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0].GetText(), "Pear");
    EXPECT_EQ(paragraphs[1].GetText(), "true");
}

TEST(LayoutCompilerFrameTest, LayoutItselfIsNotChanged)
{
    LayoutFixture fixture;
    const std::string layout =
        "<kx:page id=\"home\" output=\"index.html\"><kx:body><p title=\"=x\" kxid=\"3\">a {{b}} "
        "c</p><kx:included-element/></kx:body></kx:page><kx:xsl-script>var a;</kx:xsl-script>";
    // Compiling moves and removes nodes, so it has to work on a copy. The site's own kx:layout is
    // still needed afterwards, for example by ValidateRecordedExpressions.
    fixture.Compile("", layout);
    // The expected side is the same site text parsed afresh. Comparing two serialized trees keeps
    // differences between source text and serializer form out of the result.
    EXPECT_EQ(XmlFindDescendant(fixture.site, "kx:layout").GetXml(),
              XmlFindDescendant([&] {
                  CXmlNode copy;
                  // A fatal ASSERT is not possible here, because it returns without a value and
                  // this lambda returns a node.
                  EXPECT_EQ(XmlCreateDocument(copy), 1);
                  EXPECT_TRUE(copy.LoadXml(LayoutFixture::SiteText("", layout)));
                  return copy;
              }(), "kx:layout").GetXml());
}

TEST(LayoutCompilerFrameTest, FailuresOfTheFrame)
{
    GenerationContext context;
    EXPECT_THROW(CompileLayoutStylesheet(nullptr, CXmlNode(), &context, {}), CVeskException);

    // Without its script library the program folder cannot give a stylesheet.
    ScopedTempDir folder;
    // The variable has to be set before the fixture compiles. Locals are destroyed in reverse
    // order, so the override ends before the folder it points to is gone.
    ScopedEnv programFolder("KESTRUNE_PROGRAM_FOLDER", folder.Path());
    LayoutFixture fixture;
    EXPECT_THROW(fixture.Compile("", ""), CVeskException);
}

TEST(LayoutCompilerFrameTest, AppendValueOfJoinsFunctionAndArguments)
{
    CXmlNode document;
    // The parent is created from a stylesheet document because the appended element needs the xsl
    // namespace.
    ASSERT_EQ(XmlCreateStylesheet(document), 1);
    const CXmlNode parent = document.CreateElement("p");
    AppendValueOf(parent, "kx:setIteratorPos", "position()");
    EXPECT_EQ(parent.GetXml(), "<p><xsl:value-of select=\"kx:setIteratorPos(position())\"/></p>");
}

TEST(LayoutCompilerFrameTest, PageWithKindsAndPlainElementsTransforms)
{
    LayoutFixture fixture;
    // With first="2" the iterator skips "One" and yields two li elements, in which "=." is the
    // current item. {{count(//item)}} inside the text gives 3, so the heading reads "Hi 3". As 3
    // is not greater than 5, the conditional leaves no b.
    fixture.Run("<items><item>One</item><item>Two</item><item>Three</item></items>",
                "<kx:page id=\"home\" output=\"index.html\" kxid=\"1\"><kx:head><title>Home</title>"
                "</kx:head><kx:body><h1 style-color=\"red\" kxid=\"2\">Hi {{count(//item)}}</h1>"
                "<kx:iterator src=\"//item\" first=\"2\" kxid=\"3\"><li><kx:text kxid=\"4\">=.</kx:text>"
                "</li></kx:iterator><kx:conditional show-when=\"count(//item) &gt; 5\"><b>many</b>"
                "</kx:conditional></kx:body></kx:page>");
    const XmlNodeVector pages = fixture.Select("/html-pages/html-page[@id='home']", true);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(XmlGetAttribute(pages[0], "target"), "index.html");
    EXPECT_EQ(fixture.Select("//h1[@style='color:red']", true).size(), 1u);
    EXPECT_EQ(fixture.Select("//h1", true).front().GetText(), "Hi 3");
    const XmlNodeVector items = fixture.Select("//li", true);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].GetText(), "Two");
    EXPECT_EQ(items[1].GetText(), "Three");
    EXPECT_TRUE(fixture.Select("//b", true).empty());
    // The number in front is the message kind. Errors carry 0, so this progress line with kind 1
    // is not counted.
    EXPECT_EQ(fixture.messages, std::vector<std::string>{"1: Processing page: home"});
    EXPECT_EQ(fixture.context.errorCount, 0);
}
