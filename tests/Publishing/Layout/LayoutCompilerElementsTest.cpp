// Element kinds, the walk callback and dispatcher, plain copies, plug-in elements and other
// kx: elements, checked on the compiled stylesheet and on its output.
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "Shared/Base/VeskException.h"

namespace {

// One row of the kind table. The tag name becomes an empty element whose kind is compared, and the
// first field only labels a failed row.
struct KindCase {
    const char* name;
    const char* tagName;
    LayoutCompileKind kind;
};

// One row of the compile table. The compiled text is compared as a whole string, so attribute
// order, CDATA borders and doubled braces all count.
struct CompileCase {
    const char* name;
    const char* layout;
    const char* compiled;  // the compiled html-pages element
};

}  // namespace

TEST(LayoutCompilerElementsTest, KindsByExactTagName)
{
    // Matching is exact and case-sensitive: "img" is an image but "IMG" falls through to Other.
    // The kx: prefix alone gives no kind either, as the last row shows.
    const KindCase cases[] = {
        {"image", "img", LayoutCompileKind::Image},
        {"upper-case image", "IMG", LayoutCompileKind::Other},
        {"text", "kx:text", LayoutCompileKind::Text},
        {"mixed-case text", "kx:Text", LayoutCompileKind::Other},
        {"link", "a", LayoutCompileKind::Link},
        {"upper-case link", "A", LayoutCompileKind::Other},
        {"iterator", "kx:iterator", LayoutCompileKind::Iterator},
        {"placeholder", "kx:placeholder", LayoutCompileKind::Placeholder},
        {"conditional", "kx:conditional", LayoutCompileKind::Conditional},
        {"included element param", "kx:included-element-param",
         LayoutCompileKind::IncludedElementParam},
        {"include statement param", "kx:include-statement-param",
         LayoutCompileKind::IncludeStatementParam},
        {"script", "kx:xsl-script", LayoutCompileKind::XslScript},
        {"page", "kx:page", LayoutCompileKind::Page},
        {"plain", "div", LayoutCompileKind::Other},
        {"other kx element", "kx:included-element", LayoutCompileKind::Other},
    };
    for (const KindCase& c : cases)
        EXPECT_EQ(GetLayoutCompileKind(ParseLayoutElement(std::string("<") + c.tagName + "/>")), c.kind)
            << c.name;
    // A null node has no name to match and must give Other without throwing, unlike
    // HasProgramPrefix, which throws on a null node.
    EXPECT_EQ(GetLayoutCompileKind(CXmlNode()), LayoutCompileKind::Other);
}

TEST(LayoutCompilerElementsTest, CompiledFormOfPlainAndOtherElements)
{
    // A leading "=" marks a value as an expression; other values are literals. So title="=name"
    // turns into an xsl:attribute that selects name, while lang="en" is copied. style-color="red"
    // is folded into one style attribute as concat('color:','red'), and show-when becomes an
    // xsl:if around the whole copy. Braces in literals are doubled because XSLT reads single ones
    // in a literal attribute as an expression: "{x}" must be stored as "{{x}}" to come out as
    // "{x}". The kx:box row shows that an unknown kx: element keeps even show-when and kxid,
    // though its children are still compiled.
    const CompileCase cases[] = {
        {"show-when and style",
         "<p show-when=\"x &gt; 1\" style-color=\"red\" kxid=\"4\">a</p>",
         "<html-pages><xsl:if test=\"x &gt; 1\"><p><xsl:attribute name=\"style\"><xsl:value-of "
         "disable-output-escaping=\"yes\" select=\"concat('color:','red')\"/></xsl:attribute>"
         "<kx:raw><![CDATA[a]]></kx:raw></p></xsl:if></html-pages>"},
        {"expression attribute",
         "<p title=\"=name\"/>",
         "<html-pages><p><xsl:attribute name=\"title\"><xsl:value-of "
         "disable-output-escaping=\"yes\" select=\"name\"/></xsl:attribute></p></html-pages>"},
        {"class expression emitted once, literal class kept",
         "<p class=\"=c\"><b class=\"{x}\"/></p>",
         "<html-pages><p><xsl:attribute name=\"class\"><xsl:value-of "
         "disable-output-escaping=\"yes\" select=\"c\"/></xsl:attribute><b class=\"{{x}}\"/>"
         "</p></html-pages>"},
        {"empty attribute dropped, literal kept, kx attributes dropped",
         "<p title=\"\" lang=\"en\" kxsupid=\"9\" kx-x=\"1\"/>",
         "<html-pages><p lang=\"en\"/></html-pages>"},
        {"expression text",
         "<p>=price</p>",
         "<html-pages><p><kx:cdata disable-output-escaping=\"yes\"><xsl:value-of "
         "disable-output-escaping=\"no\" select=\"price\"/></kx:cdata></p></html-pages>"},
        {"CDATA child stays, text becomes raw text in place",
         "<p><![CDATA[x<y]]>t<b/></p>",
         "<html-pages><p><![CDATA[x<y]]><kx:raw><![CDATA[t]]></kx:raw><b/></p></html-pages>"},
        {"braces of literal values doubled",
         "<button onclick=\"if(a){b()}\"/>",
         "<html-pages><button onclick=\"if(a){{b()}}\"/></html-pages>"},
        {"upper-case IMG is a plain copy",
         "<IMG src=\"a.png\" kxid=\"2\"/>",
         "<html-pages><IMG src=\"a.png\"/></html-pages>"},
        {"other kx element untouched, children compiled",
         "<kx:box show-when=\"x\" kxid=\"5\" style-color=\"red\"><i title=\"=t\"/></kx:box>",
         "<html-pages><kx:box show-when=\"x\" kxid=\"5\" style-color=\"red\"><i><xsl:attribute "
         "name=\"title\"><xsl:value-of disable-output-escaping=\"yes\" select=\"t\"/>"
         "</xsl:attribute></i></kx:box></html-pages>"},
        {"included-element marker dropped",
         "<p><kx:included-element ref=\"x\"><b/></kx:included-element></p>",
         "<html-pages><p/></html-pages>"},
        {"parameters and scripts vanish with their children",
         "<kx:included-element-param><b/></kx:included-element-param>"
         "<kx:include-statement-param>t</kx:include-statement-param>"
         "<kx:xsl-script>var a;</kx:xsl-script><br/>",
         "<html-pages><br/></html-pages>"},
    };
    // Every row needs its own fixture, since script blocks and recorded expressions of one
    // compilation stay in the fixture for the next.
    for (const CompileCase& c : cases) {
        LayoutFixture fixture;
        // Only the stylesheet is built here and no transform runs, so names such as x or price
        // need no matching content.
        fixture.Compile("", c.layout);
        EXPECT_EQ(fixture.CompiledPages(), c.compiled) << c.name;
        EXPECT_TRUE(fixture.messages.empty()) << c.name;
    }
}

TEST(LayoutCompilerElementsTest, PlugInElementKeepsItsAttributesForThePlugIn)
{
    LayoutFixture fixture;
    // The template entry ties the tag name to a plug-in. That changes the result: show-when now
    // becomes an xsl:if, which the unregistered kx:box in the table above does not get.
    fixture.templates.push_back({});
    fixture.templates.back().elementName = "kx:bitmap-text";
    fixture.templates.back().plugIn = "libmornick.so";
    fixture.Compile("<name>Ann</name>",
                    "<kx:bitmap-text kxid=\"8\" show-when=\"1\" text=\"=//name\" style-color=\"red\" "
                    "class=\"c\" data=\"{x}\"/>");
    // The attributes stay on the element even when they were also compiled, so text occurs twice:
    // as the literal "=//name" and as an xsl:attribute. At run time the xsl:attribute replaces the
    // literal of the same name.
    EXPECT_EQ(fixture.CompiledPages(),
              "<html-pages><xsl:if test=\"1\"><kx:bitmap-text kxid=\"8\" show-when=\"1\" "
              "text=\"=//name\" style-color=\"red\" class=\"c\" data=\"{{x}}\"><xsl:attribute "
              "name=\"text\"><xsl:value-of disable-output-escaping=\"yes\" select=\"//name\"/>"
              "</xsl:attribute></kx:bitmap-text></xsl:if></html-pages>");
    // The size is asserted first because the next check reads index 1. That record holds the
    // expression without its "=", the kxid as the number 8, and an empty origin because the
    // element has no kxsupid.
    ASSERT_EQ(fixture.context.expressionChecks.size(), 2u);
    EXPECT_EQ(fixture.context.expressionChecks[1],
              (ExpressionRecord{"//name", 8, "text", ""}));

    // What the plug-in later reads: the computed value and the literal braces single again.
    fixture.Run("<name>Ann</name>", "<kx:bitmap-text kxid=\"8\" text=\"=//name\" data=\"{x}\"/>");
    // The second argument makes Select search the transform output instead of the stylesheet.
    // local-name() finds the element without a bound kx prefix.
    EXPECT_EQ(fixture.Select("/html-pages/*[local-name()='bitmap-text'][@text='Ann'][@data='{x}']",
                             true)
                  .size(),
              1u);
}

TEST(LayoutCompilerElementsTest, OutputOfPlainElements)
{
    LayoutFixture fixture;
    // //title finds a node, so the div is kept, while //missing is an empty node set and its span
    // vanishes. The same title is escaped as "T &amp; U" in the attribute but stands as "T & U"
    // inside the CDATA of the text.
    EXPECT_EQ(fixture.Run("<title>T &amp; U</title>",
                          "<div show-when=\"//title\" style-color=\"red\" class=\"=concat('c', 1)\">"
                          "<button onclick=\"if(a){b()}\" title=\"=//title\">=//title</button>"
                          "<span show-when=\"//missing\">gone</span></div>"),
              "<html-pages><div style=\"color:red\" class=\"c1\"><button onclick=\"if(a){b()}\" "
              "title=\"T &amp; U\"><kx:cdata disable-output-escaping=\"yes\"><![CDATA[T & U]]>"
              "</kx:cdata></button></div></html-pages>");
}

TEST(LayoutCompilerElementsTest, CallbackAndPlainCopyFailures)
{
    GenerationContext context;
    CompileWalkContext walk{&context, nullptr};
    const CXmlNode element = ParseLayoutElement("<p/>");
    // A null node and a null walk context are each refused with an exception, so a caller can't
    // mistake bad input for an element that compiled to nothing.
    EXPECT_THROW(CompileLayoutCallback(CXmlNode(), &walk), CVeskException);
    EXPECT_THROW(CompileLayoutCallback(element, nullptr), CVeskException);
    EXPECT_THROW(CompilePlainElement(CXmlNode(), &context), CVeskException);
    EXPECT_THROW(HasProgramPrefix(CXmlNode()), CVeskException);
    // The node is valid here, so this throw is not a null check: CompileIncludedElement does not
    // accept a bare p.
    EXPECT_THROW(CompileIncludedElement(element, &context), CVeskException);
    EXPECT_TRUE(HasProgramPrefix(ParseLayoutElement("<kx:a/>")));
}

TEST(LayoutCompilerElementsTest, EmittersPlaceTheirOutput)
{
    GenerationContext context;
    const CXmlNode layoutElement = ParseLayoutElement("<p kxid=\"3\" kxsupid=\"1\"/>");
    // The existing child shows where each emitter inserts: in front of it, behind it, or on the
    // target itself.
    const CXmlNode target = ParseLayoutElement("<t><old/></t>");

    // An empty value or a null target yields false and leaves neither output nor a record.
    EXPECT_FALSE(EmitValueOf("a", CXmlNode(), "", layoutElement, true, target, &context));
    EXPECT_FALSE(EmitValueOf("a", CXmlNode(), "x", layoutElement, true, CXmlNode(), &context));
    // The "=" is stripped before x is written and recorded. The flag before the target sets
    // disable-output-escaping: false gives "no", true gives "yes".
    EXPECT_TRUE(EmitValueOf("first", CXmlNode(), "=x", layoutElement, false, target, &context));
    // This value has no "=" and is still written as an expression. With a null layout element
    // there are no ids to take, so nothing is recorded. The new attribute goes to the front of the
    // target, which is why second ends up before first.
    EXPECT_TRUE(EmitValueOf("second", CXmlNode(), "y", CXmlNode(), true, target, &context));
    // The text is inserted before the given node, which by now is the xsl:attribute of second, so
    // "lit" becomes the first child.
    EXPECT_TRUE(EmitTextRun(false, false, "lit", layoutElement, target.GetFirstChild(), target,
                            &context));
    // With no node to insert before, the output is appended after the old child. The second flag
    // makes "z" an expression, recorded under the name kxtext because it belongs to no attribute.
    EXPECT_TRUE(EmitTextRun(false, true, "z", layoutElement, CXmlNode(), target, &context));
    // A literal becomes a plain attribute of the target, with "a{b}" stored as "a{{b}}".
    EXPECT_TRUE(EmitAttribute("href", "a{b}", layoutElement, target, &context));
    EXPECT_EQ(LayoutFixture::XmlWithoutDeclarations(target),
              "<t href=\"a{{b}}\"><![CDATA[lit]]><xsl:attribute name=\"second\"><xsl:value-of "
              "disable-output-escaping=\"yes\" select=\"y\"/></xsl:attribute><xsl:attribute "
              "name=\"first\"><xsl:value-of disable-output-escaping=\"no\" select=\"x\"/>"
              "</xsl:attribute><old/><kx:cdata disable-output-escaping=\"no\"><xsl:value-of "
              "disable-output-escaping=\"no\" select=\"z\"/></kx:cdata></t>");
    // Only expressions of a layout element are recorded, without their marker.
    EXPECT_EQ(context.expressionChecks,
              (std::vector<ExpressionRecord>{{"x", 3, "first", "1"}, {"z", 3, "kxtext", "1"}}));

    // These names are instructions to the compiler, which plain copies leave out. The test is
    // case-sensitive and takes style- as a prefix. class is not one of them, so a literal class is
    // copied like other attributes.
    EXPECT_TRUE(IsCompiledAttributeName("style-x"));
    EXPECT_TRUE(IsCompiledAttributeName("kxid"));
    EXPECT_TRUE(IsCompiledAttributeName("show-when"));
    EXPECT_FALSE(IsCompiledAttributeName("Style-x"));
    EXPECT_FALSE(IsCompiledAttributeName("KXID"));
    EXPECT_FALSE(IsCompiledAttributeName("class"));
}

TEST(LayoutCompilerElementsTest, DispatcherPutsTheOutputInTheElementsPlace)
{
    GenerationContext context;
    CompileWalkContext walk{&context, nullptr};
    const CXmlNode parent = ParseLayoutElement(
        "<div><kx:included-element-param><b/></kx:included-element-param><i/></div>");
    // A null result means that nothing took the element's place. The element is removed together
    // with its child b, and its sibling i stays.
    EXPECT_TRUE(CompileLayoutElement(parent.GetFirstChild(),
                                     LayoutCompileKind::IncludedElementParam, &walk)
                    .IsNull());
    EXPECT_EQ(LayoutFixture::XmlWithoutDeclarations(parent), "<div><i/></div>");

    // The children of a compiled element: texts become text values, other nodes move as they are.
    const CXmlNode element = ParseLayoutElement("<kx:text kxid=\"6\">a<![CDATA[b]]><!--c--><u/>=d</kx:text>");
    const CXmlNode target = ParseLayoutElement("<span/>");
    // Each text node is judged on its own, so "a" becomes raw text while "=d" after the u becomes
    // an expression. The CDATA "b" is wrapped in kx:raw as well, whereas a CDATA child of a plain
    // element stays as it is.
    MoveChildrenIntoContinueNode(&context, element, target);
    EXPECT_EQ(LayoutFixture::XmlWithoutDeclarations(target),
              "<span><kx:raw><![CDATA[a]]></kx:raw><kx:raw><![CDATA[b]]></kx:raw><!--c--><u/>"
              "<kx:cdata disable-output-escaping=\"yes\"><xsl:value-of "
              "disable-output-escaping=\"no\" select=\"d\"/></kx:cdata></span>");
    EXPECT_EQ(context.expressionChecks, (std::vector<ExpressionRecord>{{"d", 6, "kxtext", ""}}));
}
