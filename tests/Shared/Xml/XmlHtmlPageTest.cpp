// Pages serialised without running the program folder's raw.xsl: the text is the one the
// stylesheet gives, page by page, for every rule of the stylesheet and the corners of HTML
// output; an edited raw.xsl still rules; pages of one document serialised on many threads.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Shared/Base/DirUtils.h"
#include "Shared/Xml/XmlHtmlPagePriv.h"
#include "Shared/Xml/XmlPriv.h"
#include "XmlTestSupport.h"

namespace {

// Declared once on the root of the page documents, so that the cases can use these prefixes
// without declaring them. x and y add two namespaces besides the program's own.
const std::string kPageDeclarations = std::string(kProgramNamespaceDeclarations) +
                                      " xmlns:x=\"urn:x\" xmlns:y=\"urn:y\"";

std::string ShippedText()
{
    return ReadWholeFile(JoinPath(GetProgramFolder(), "raw.xsl"));
}

CXmlCompiledStylesheet CompileText(const std::string& text)
{
    return XmlCompileStylesheet(ParseDocument(text));
}

// The html-page element of a pages document holding the children.
CXmlNode MakePage(const std::string& children)
{
    const CXmlNode document =
        ParseDocument("<pages " + kPageDeclarations + "><html-page>" + children +
                      "</html-page></pages>");
    // The callers go on using the page, and even ask it for its owner document, after the local
    // handle is gone, so a node must keep its document alive.
    return XmlFindDescendant(document, "html-page");
}

// The page's text by the stylesheet's own run.
std::string ByTransform(const CXmlNode& page, const CXmlCompiledStylesheet& raw)
{
    return XmlTransformChildrenToString(page, raw);
}

// Tells whether the page can be built without running the stylesheet. Null means that it cannot; a
// document returned belongs to the caller, and xmlFreeDoc accepts null as well.
bool BuiltNatively(const CXmlNode& page)
{
    xmlDocPtr result = XmlBuildHtmlPageResult(XmlRawNode(page));
    xmlFreeDoc(result);
    return result != nullptr;
}

// Gives a test the text of raw.xsl and its compiled form. The text is declared first because
// members are initialised in that order and raw is compiled from it.
class XmlHtmlPageTest : public ::testing::Test {
protected:
    const std::string shippedText = ShippedText();
    const CXmlCompiledStylesheet raw = CompileText(shippedText);
};

TEST_F(XmlHtmlPageTest, PagesGiveTheTextOfTheStylesheet)
{
    // A case is just the children of a page; the expected text comes from the stylesheet's own
    // run, so a new case needs no second string. Where the bytes of an accented letter are
    // followed by the letter a, the literal is split in two, since the hex escape would otherwise
    // take the a as another digit.
    const std::vector<std::string> pages = {
        "",
        "<html><head><title>T</title></head><body><p>x</p></body></html>",
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\"/>"
        "<title>T</title></head><body/></html>",
        "<html><head><meta charset=\"utf-8\"/></head></html>",
        "<head><title>no html</title></head>",
        "<meta name=\"a\" content=\"b\"/><p>meta at the top</p>",
        "<br/><img src=\"a b.png\" alt=\"\"/><hr/><input type=\"checkbox\" checked=\"checked\"/>"
        "<meta name=\"x\" content=\"y\"/><link rel=\"stylesheet\" href=\"\xC3\xA9.css\"/><br>x</br>"
        "<area/><col/><base href=\"/\"/><wbr/><embed/><param/><source/><track/><p/><div></div>",
        "<HTML><HEAD><TITLE>t</TITLE><META NAME=\"a\"/></HEAD><BODY><BR/><P Class=\"c\">x</P>"
        "<SCRIPT>if (a &lt; b &amp;&amp; c) {}</SCRIPT><Style>a &gt; b {}</Style></BODY></HTML>",
        "<select><option selected=\"selected\">a</option><option selected=\"\">b</option></select>"
        "<input disabled=\"\" readonly=\"readonly\" checked=\"no\"/><td nowrap=\"nowrap\"/>",
        "<a href=\"a b/\xC3\xA9?x=1&amp;y=2#f g\">l</a><img src=\"c d.png\" longdesc=\"e f\"/>"
        "<form action=\"x y\"/><a name=\"a b\">n</a><a href=\"javascript:x(&quot;a b&quot;)\">j</a>"
        "<link href=\"%20 %zz\"/><q cite=\"a b\"/><script src=\"s t.js\"></script>",
        "<p title=\"&amp; &lt; &gt; &quot; ' \xC3\xA9 \xE2\x82\xAC\" data-x=\"{a}\""
        " class=\"&amp;{x}\">t</p>"
        "<p title=\"a&#9;b&#10;c&#13;d\">u</p>",
        "<p>a&#160;b &amp; &lt;c&gt; \xC3\xA9 \xF0\x9F\x98\x80 &amp;nbsp; \" '</p>&#160;",
        "<script>if (a &lt; b &amp;&amp; c &gt; d) { x = \"&amp;amp;\"; }</script>"
        "<style>p &gt; a { content: \"&amp;\"; }</style><script/><style></style>",
        "<p>a ]]&gt; b</p><p><![CDATA[x < y & ]]]]><![CDATA[> z]]></p><![CDATA[<top>]]>",
        "<kx:raw>&lt;b&gt;<i a=\"1\">&lt;u&gt;<!--c--><?pi x?></i><!--c2--><?pi y?>"
        "<kx:raw>&amp;</kx:raw><kx:other>&lt;</kx:other><![CDATA[<cd>]]></kx:raw>",
        "<kx:cdata disable-output-escaping=\"yes\">&lt;x&gt;</kx:cdata>"
        "<kx:cdata>&lt;y&gt;</kx:cdata>"
        "<kx:cdata disable-output-escaping=\"no\">&lt;z&gt;</kx:cdata>"
        "<kx:cdata disable-output-escaping=\"yes\"><![CDATA[<w>]]></kx:cdata>"
        "<kx:cdata kx:disable-output-escaping=\"yes\">&lt;v&gt;</kx:cdata>"
        "<p><kx:cdata disable-output-escaping=\"yes\">&lt;b&gt;in &amp;p</kx:cdata>after&lt;</p>",
        "<x:p x:a=\"1\" b=\"2\" xml:lang=\"fr\"><y:q y:class=\"c\" class=\"d\">t</y:q>"
        "<r class=\"first\" x:class=\"second\"/></x:p><kx:wrap a=\"1\"><p>in</p></kx:wrap>",
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head>"
        "<body><p>x</p><br/></body></html>",
        "<div xml:space=\"preserve\">\n  <!-- top -->\n<?php echo 1 ?>\n<p>  </p>\n<!----> </div>",
        "<!-- h -->text<html><body/></html><!-- f -->tail<?pi end?>",
        "<p class=\"\">x</p><p x:c=\"\"/><p id=\"a\"/><p id=\"a\" name=\"b\"/>",
        "<pre>\na</pre><textarea>\n</textarea><pre>b</pre>",
        "<kx:raw>a&#13;&#10;b</kx:raw><p>a&#13;b</p><!-- c\r\nd -->",
        "<\xC3\xA9l \xC3\xA9" "a=\"1\">x</\xC3\xA9l><x:Upper X=\"1\"/>",
        "<table><tr><td>1</td></tr></table><ul><li>a</li><li>b</li></ul><p>a<b>b</b>c</p>",
        "<noscript><p>n</p></noscript><iframe src=\"a b\"></iframe><object data=\"x y\"/>",
    };
    for (const std::string& children : pages) {
        const CXmlNode page = MakePage(children);
        // Equal texts would also come out if the page were simply sent through the stylesheet, so
        // the build without it is checked on its own.
        EXPECT_TRUE(BuiltNatively(page)) << children;
        EXPECT_EQ(XmlSerializeHtmlPage(page, raw), ByTransform(page, raw)) << children;
    }
}

// Trees no parser makes: empty and adjacent texts, names the stylesheet refuses.
TEST_F(XmlHtmlPageTest, PagesMadeThroughTheDomGiveTheTextOfTheStylesheet)
{
    const CXmlNode page = MakePage("<br/><p>a</p><kx:raw>r</kx:raw><kx:cdata/>");
    const CXmlNode document = page.GetOwnerDocument();
    const CXmlNode br = XmlFindDescendant(page, "br");
    // HTML writes br without an end tag or content, so a text child, though empty, makes it a
    // corner case.
    br.AppendChild(document.CreateTextNode(""));
    const CXmlNode p = XmlFindDescendant(page, "p");
    // p ends up with four nodes side by side: the parsed a, a text, a CDATA section and an empty
    // text. The first two added pieces each hold a character that has to be escaped.
    p.AppendChild(document.CreateTextNode("<b"));
    p.AppendChild(document.CreateCDATASection("&c"));
    p.AppendChild(document.CreateTextNode(""));
    page.AppendChild(document.CreateTextNode(""));
    page.AppendChild(document.CreateComment(""));
    // This local hides the fixture's compiled stylesheet of the same name, which is why the calls
    // below say this->raw.
    const CXmlNode raw = XmlFindDescendant(page, "kx:raw");
    raw.AppendChild(document.CreateTextNode(""));
    raw.AppendChild(document.CreateTextNode("<s>"));
    raw.AppendChild(document.CreateCDATASection("&t"));
    EXPECT_TRUE(BuiltNatively(page));
    EXPECT_EQ(XmlSerializeHtmlPage(page, this->raw), ByTransform(page, this->raw));

    // An element named with a prefix but in no namespace is refused by the stylesheet.
    const CXmlNode refused = MakePage("<p>x</p>");
    refused.AppendChild(refused.GetOwnerDocument().CreateElement("q:r"));
    // Refusal shows as a null result, after which serialising must fail just as the stylesheet
    // does, with the same message.
    EXPECT_FALSE(BuiltNatively(refused));
    const auto byTransform = Thrown([&] { ByTransform(refused, this->raw); });
    const auto serialised = Thrown([&] { XmlSerializeHtmlPage(refused, this->raw); });
    ASSERT_TRUE(byTransform.has_value() && serialised.has_value());
    EXPECT_EQ(serialised->GetMessage(), byTransform->GetMessage());
}

TEST_F(XmlHtmlPageTest, OnlyTheShippedStylesheetIsRecognised)
{
    EXPECT_TRUE(XmlIsShippedPageStylesheet(
        XmlRawNode(ParseDocument(shippedText).GetDocumentElement())));
    // Replaces the first occurrence of a piece of the shipped text. If raw.xsl does not hold it,
    // the EXPECT names the piece and replace then throws std::out_of_range, because the position
    // is npos.
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = shippedText;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // It ends with the closing tag because it takes the place of that tag, which puts the new
    // template last in the stylesheet.
    const std::string markTemplate =
        "<xsl:template match=\"kx:mark\">!</xsl:template></xsl:stylesheet>";
    // One change per text, among them a single word in a comment and an extra namespace
    // declaration. Even such differences must stop the recognition, so it cannot rest on what the
    // stylesheet would write.
    for (const std::string& text :
         {edited("<xsl:copy/>", "<xsl:copy-of select=\".\"/>"),
          edited("indent=\"no\"", "indent=\"yes\""),
          edited("exclude-result-prefixes=\"kx\"", ""),
          edited("<!-- Elements of the page", "<!-- Elements on the page"),
          edited("</xsl:stylesheet>", markTemplate),
          edited("xmlns:kx=", "xmlns:k2=\"urn:k2\" xmlns:kx=")}) {
        EXPECT_FALSE(XmlIsShippedPageStylesheet(
            XmlRawNode(ParseDocument(text).GetDocumentElement())));
    }

    // An edited stylesheet writes the pages itself.
    const CXmlCompiledStylesheet marking = CompileText(edited("</xsl:stylesheet>", markTemplate));
    const CXmlNode page = MakePage("<p>a<kx:mark>b</kx:mark></p>");
    // The added template turns the mark element into an exclamation mark. The shipped stylesheet
    // drops its tags and keeps the b inside, so the two outputs show which one was used.
    EXPECT_EQ(XmlSerializeHtmlPage(page, marking), "<p>a!</p>\n");
    EXPECT_EQ(XmlSerializeHtmlPage(page, raw), "<p>ab</p>\n");
}

TEST_F(XmlHtmlPageTest, PagesOfOneDocumentOnManyThreads)
{
    std::string children;
    // The number goes into the title, class and texts of a page, so pages mixed up between threads
    // would differ from the expected text.
    for (int index = 0; index < 50; ++index) {
        const std::string n = std::to_string(index);
        children += "<html-page id=\"" + n + "\"><html><head><title>" + n +
                    "</title></head><body><p class=\"c" + n + "\">&amp;" + n +
                    "</p><kx:raw>&lt;i&gt;" + n + "</kx:raw></body></html></html-page>";
    }
    const CXmlNode document =
        ParseDocument("<pages " + kPageDeclarations + ">" + children + "</pages>");
    XmlNodeVector pages;
    XmlSelectNodes(document, "//html-page", pages);
    ASSERT_EQ(pages.size(), 50u);
    std::vector<std::string> expected;
    for (const CXmlNode& page : pages)
        expected.push_back(ByTransform(page, raw));

    // Sized before the threads start, because each thread keeps a reference to its own vector, and
    // growing the outer one would leave these dangling. With a vector apiece the threads need no
    // lock for their results; they share the document and the compiled stylesheet.
    std::vector<std::vector<std::string>> written(4);
    std::vector<std::thread> threads;
    for (auto& texts : written) {
        threads.emplace_back([&] {
            for (const CXmlNode& page : pages)
                texts.push_back(XmlSerializeHtmlPage(page, raw));
        });
    }
    // Joined before written is read, and before the pages the threads use go away.
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& texts : written)
        EXPECT_EQ(texts, expected);
}

}  // namespace
