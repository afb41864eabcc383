// The handlers of kx:iterator and kx:page: position predicates, the compiled XSL of small
// layouts with iterators, pages and split pages, and the html-pages document it makes.
#include <gtest/gtest.h>

#include "LayoutHandlersTestSupport.h"
#include "Publishing/Layout/LayoutIterators.h"

namespace {

// Checks the predicate text alone, with no layout. Parts that are set are joined with "and", and
// with none of them set the predicate is empty, so the node set stays whole.
TEST(LayoutHandlersPage, PositionPredicates)
{
    // The limits are strings because they are placed in XPath as given: a number works as well as
    // "$n".
    struct Case {
        const char* first;
        const char* last;
        const char* step;
        const char* predicate;
    };
    // A step keeps the positions with the same remainder as the first one. Without first, counting
    // starts at 1, so step 3 keeps 1, 4, 7. First 4 with step 2 keeps 4, 6, 8, since 4 mod 2 is 0.
    // The remainder is left as "4 mod 2" for XPath to work out, which also allows a first value
    // that is itself an expression.
    const Case cases[] = {
        {"", "", "", ""},
        {"2", "5", "", "[position() >= 2 and position() <= 5]"},
        {"2", "", "", "[position() >= 2]"},
        {"", "5", "", "[position() <= 5]"},
        {"", "", "3", "[position() mod 3 = 1 mod 3]"},
        {"4", "", "2", "[position() >= 4 and position() mod 2 = 4 mod 2]"},
        {"1", "$n", "2", "[position() >= 1 and position() <= $n and position() mod 2 = 1 mod 2]"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(BuildPositionPredicate(test.first, test.last, test.step), test.predicate)
            << test.first << "|" << test.last << "|" << test.step;
}

// The page has both an id and an output name, so it causes no message but "Processing page: home",
// and what remains comes from the body under test.
std::string PageWithBody(const std::string& body)
{
    return "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>" + body +
           "</kx:body></kx:page>";
}

TEST(LayoutHandlersPage, CompiledIterators)
{
    // This call comes first in each compiled loop, so the position is set before the content of
    // the iterator is evaluated.
    const char* setPos = "xsl:value-of{select=kx:setIteratorPos(position())}";
    struct Case {
        const char* name;
        const char* body;
        std::string compiled;
        const char* messages;
    };
    // The "=" before an expression is optional and never reaches the XSL: first "=2" and last "5"
    // are treated alike. With step 2 that loop keeps positions 2 and 4. The show-when test goes
    // around the loop, not into it, so it is evaluated once in the outer context. A src of "="
    // alone counts as empty: the iterator goes with all its content and an error is reported, but
    // the following "i" is still compiled.
    const Case cases[] = {
        {"src alone", "<kx:iterator kxid=\"5\" src=\"=items/item\"><kx:text kxid=\"6\">=t</kx:text></kx:iterator>",
         std::string("xsl:for-each{select=items/item}(") + setPos +
             " kx:cdata{disable-output-escaping=yes}(xsl:value-of{disable-output-escaping=no,select=t}))",
         ""},
        {"first, last and step", "<kx:iterator kxid=\"5\" src=\"item\" first=\"=2\" last=\"5\" step=\"2\"/>",
         std::string("xsl:for-each{select=item[position() >= 2 and position() <= 5 and position() mod 2 = 2 mod 2]}(") +
             setPos + ")",
         ""},
        {"show-when; class and style never reach the output",
         "<kx:iterator kxid=\"5\" src=\"item\" show-when=\"=count(item) &gt; 1\" class=\"c\" style-color=\"red\" "
         "title=\"t\"/>",
         std::string("xsl:if{test=count(item) > 1}(xsl:for-each{select=item}(") + setPos + "))", ""},
        {"without src nothing of it is left", "<kx:iterator kxid=\"5\" src=\"=\"><b>x</b></kx:iterator><i/>", "i",
         "0: The 'src' attribute of layout element {ELEMENT_ID5} must not be empty\n"},
    };
    for (const Case& test : cases) {
        // A new fixture for each case keeps messages and compiled pages of one case out of the
        // next.
        LayoutFixture layout;
        // The site content is empty because only the stylesheet is looked at and nothing is
        // transformed.
        layout.Compile("", PageWithBody(test.body));
        EXPECT_EQ(DumpChildren(layout.stylesheet, "//html-page/html/body"), test.compiled) << test.name;
        // The page message comes before those of the iterators, since a page is announced before
        // its body is compiled.
        EXPECT_EQ(JoinMessages(layout.messages), std::string("1: Processing page: home\n") + test.messages) << test.name;
    }
}

TEST(LayoutHandlersPage, CompiledPages)
{
    // This is what a page without head or body content still gets. It has no stylesheet link; the
    // link shows up in the case with a kx:head.
    const std::string skeleton = "html(head(meta{name=generator,content=Dolvane Kestrune}) body)";
    struct Case {
        const char* name;
        const char* layout;
        std::string compiled;  // the children of html-pages
        const char* messages;
    };
    // A show-when of false() is settled at compile time, whatever its case, blanks or leading "=",
    // and such a page is not even announced. Other tests, even "1 = 0", are not evaluated here. A
    // missing output is only a warning, because the id can stand in for it; a missing id is an
    // error, yet the page is still built. For split pages the position goes before the extension:
    // "archive/list.htm" gives archive/list1.htm, and "list" gets .htm added. An output that is an
    // expression is taken as it is, without a number.
    const Case cases[] = {
        {"false() leaves the page out", "<kx:page kxid=\"1\" id=\"a\" show-when=\"false()\"><kx:body>x</kx:body></kx:page>",
         "", ""},
        {"FALSE () leaves the page out", "<kx:page kxid=\"1\" id=\"a\" show-when=\"FALSE ()\"/>", "", ""},
        {"=false() leaves the page out", "<kx:page kxid=\"1\" id=\"a\" show-when=\"=false()\"/>", "", ""},
        {"any other test builds the page", "<kx:page kxid=\"1\" id=\"a\" output=\"a.htm\" show-when=\"1 = 0\"/>",
         "xsl:if{test=1 = 0} html-page{key=,id=a}(xsl:attribute{name=target}('a.htm') " + skeleton + ")",
         "1: Processing page: a\n"},
        {"missing output uses the id", "<kx:page kxid=\"1\" id=\"news\"/>",
         "html-page{key=,id=news}(xsl:attribute{name=target}('news.htm') " + skeleton + ")",
         "1: Processing page: news\n2: The 'output' attribute of the <kx:page> element {ELEMENT_ID1} should not be "
         "empty. Using page 'id' with .htm extension as output file name.\n"},
        {"missing id", "<kx:page kxid=\"1\" output=\"x.htm\"/>",
         "html-page{key=}(xsl:attribute{name=target}('x.htm') " + skeleton + ")",
         "1: Processing page: \n0: The 'id' attribute of layout element {ELEMENT_ID1} must not be empty\n"},
        {"expression output and key", "<kx:page kxid=\"1\" id=\"a\" key=\"=k\" output=\"=concat(n,'.htm')\"/>",
         "html-page{id=a}(xsl:attribute{name=key}(xsl:value-of{disable-output-escaping=yes,select=k}) "
         "xsl:attribute{name=target}(xsl:value-of{select=concat(n,'.htm')}) " + skeleton + ")",
         "1: Processing page: a\n"},
        {"class on the html-page, other attributes on the body",
         "<kx:page kxid=\"1\" kxsupid=\"9\" id=\"a\" output=\"a.htm\" class=\"main\" bgcolor=\"white\" "
         "style-color=\"red\"/>",
         "html-page{class=main,key=,id=a}(xsl:attribute{name=target}('a.htm') html(head(meta{name=generator,"
         "content=Dolvane Kestrune}) body{bgcolor=white}(xsl:attribute{name=style}(xsl:value-of{"
         "disable-output-escaping=yes,select=concat('color:','red')}))))",
         "1: Processing page: a\n"},
        {"head, header, body and footer",
         "<kx:page kxid=\"1\" id=\"a\" output=\"a.htm\"><kx:header>&lt;?php x ?&gt;</kx:header>"
         "<kx:head><title>=t</title></kx:head><kx:body><p>b</p></kx:body><kx:footer><i>f</i></kx:footer>"
         "<hr/></kx:page>",
         "html-page{key=,id=a}(xsl:attribute{name=target}('a.htm') '<?php x ?>' html(head(title("
         "kx:cdata{disable-output-escaping=yes}(xsl:value-of{disable-output-escaping=no,select=t})) "
         "link{href=kx:getUrl('kestrune-stylesheet'),type=text/css,rel=stylesheet} meta{name=generator,"
         "content=Dolvane Kestrune}) body(p(kx:raw(<![b]>)) hr)) i(kx:raw(<![f]>)))",
         "1: Processing page: a\n"},
        {"split page numbers its files in the output's folder",
         "<kx:page kxid=\"1\" id=\"a\" src=\"=//item\" output=\"archive/list.htm\" bgcolor=\"white\"/>",
         "xsl:for-each{select=//item}(xsl:value-of{select=kx:setPagePos(position())} "
         "xsl:value-of{select=kx:setPageCurrent(current())} html-page{key=,id=a,bgcolor=white}("
         "xsl:attribute{name=target}(xsl:value-of{select=concat ('archive/list',kx:getPagePos(),'.htm')}) "
         "xsl:attribute{name=index}(xsl:value-of{select=position()}) html(head(meta{name=generator,"
         "content=Dolvane Kestrune}) body{bgcolor=white})))",
         "1: Processing page: a\n"},
        {"split page without extension or folder", "<kx:page kxid=\"1\" id=\"a\" src=\"//item\" output=\"list\"/>",
         "xsl:for-each{select=//item}(xsl:value-of{select=kx:setPagePos(position())} "
         "xsl:value-of{select=kx:setPageCurrent(current())} html-page{key=,id=a}("
         "xsl:attribute{name=target}(xsl:value-of{select=concat ('list',kx:getPagePos(),'.htm')}) "
         "xsl:attribute{name=index}(xsl:value-of{select=position()}) " + skeleton + "))",
         "1: Processing page: a\n"},
        {"split page whose name holds an apostrophe", "<kx:page kxid=\"1\" id=\"a\" src=\"//item\" output=\"o'k.htm\"/>",
         "xsl:for-each{select=//item}(xsl:value-of{select=kx:setPagePos(position())} "
         "xsl:value-of{select=kx:setPageCurrent(current())} html-page{key=,id=a}("
         "xsl:attribute{name=target}(xsl:value-of{select=concat (concat('o',\"'\",'k'),kx:getPagePos(),'.htm')}) "
         "xsl:attribute{name=index}(xsl:value-of{select=position()}) " + skeleton + "))",
         "1: Processing page: a\n"},
        {"split page with an expression output", "<kx:page kxid=\"1\" id=\"a\" src=\"//item\" output=\"=concat(n,'.htm')\"/>",
         "xsl:for-each{select=//item}(xsl:value-of{select=kx:setPagePos(position())} "
         "xsl:value-of{select=kx:setPageCurrent(current())} html-page{key=,id=a}("
         "xsl:attribute{name=target}(xsl:value-of{select=concat(n,'.htm')}) "
         "xsl:attribute{name=index}(xsl:value-of{select=position()}) " + skeleton + "))",
         "1: Processing page: a\n"},
    };
    for (const Case& test : cases) {
        LayoutFixture layout;
        layout.Compile("", test.layout);
        // This looks at all children of html-pages, so a page that should have been left out
        // cannot go unnoticed.
        const std::string compiled = DumpChildren(layout.stylesheet, "//html-pages");
        EXPECT_EQ(compiled == "<none>" ? "" : compiled, test.compiled) << test.name;
        EXPECT_EQ(JoinMessages(layout.messages), test.messages) << test.name;
    }
}

// Runs the whole way from site to pages, to show that the compiled loops, positions and file names
// work once the XSL is executed.
TEST(LayoutHandlersPage, GeneratedPages)
{
    LayoutFixture layout;
    // Five items let each limit show: the first page splits into five files, and the home page has
    // one loop over positions 2 to 4 and one over every second item.
    layout.Run("<item><name>A</name></item><item><name>B</name></item><item><name>C</name></item>"
               "<item><name>D</name></item><item><name>E</name></item>",
               "<kx:page kxid=\"1\" id=\"list\" src=\"//item\" output=\"archive/list.htm\"><kx:head><title>=name</title>"
               "</kx:head><kx:body><kx:text kxid=\"2\">=name</kx:text></kx:body></kx:page>"
               "<kx:page kxid=\"3\" id=\"home\" output=\"index.htm\"><kx:head/><kx:body>"
               "<kx:iterator kxid=\"4\" src=\"//item\" first=\"2\" last=\"4\"><kx:text kxid=\"5\">=name</kx:text>"
               "</kx:iterator>|<kx:iterator kxid=\"6\" src=\"//item\" step=\"2\"><kx:text kxid=\"7\">=name</kx:text>"
               "</kx:iterator></kx:body></kx:page>");
    const CXmlNode& pages = layout.pages;
    std::string targets;
    XmlNodeVector nodes;
    // The nodes come in document order, so the split pages stand before home, as in the layout.
    // The list of targets and nodes.back() below both rely on this.
    XmlSelectNodes(pages, "//html-page", nodes);
    for (const CXmlNode& page : nodes)
        targets += XmlGetAttribute(page, "id") + ":" + XmlGetAttribute(page, "target") + ":" +
                   XmlGetAttribute(page, "index") + " ";
    // The number in each file name equals the index attribute. Home is not split and has no index,
    // so its entry ends with an empty value.
    EXPECT_EQ(targets,
              "list:archive/list1.htm:1 list:archive/list2.htm:2 list:archive/list3.htm:3 "
              "list:archive/list4.htm:4 list:archive/list5.htm:5 home:index.htm: ");
    // Each split page takes its own item; the title comes from the page head.
    EXPECT_EQ(DumpSelected(pages, "//html-page[@target='archive/list2.htm']/html/head/title"),
              "title(kx:cdata{disable-output-escaping=yes}(<![B]>))");
    // "=name" is relative, so it gives B here only because the second split page is evaluated with
    // the second item as its context node.
    EXPECT_EQ(DumpChildren(pages, "//html-page[@target='archive/list2.htm']/html/body"),
              "kx:cdata{disable-output-escaping=yes}(<![B]>)");
    // An empty kx:head is enough to get the stylesheet link.
    EXPECT_EQ(DumpSelected(pages, "//html-page[@id='home']//head/link"),
              "link{href=kx:getUrl('kestrune-stylesheet'),type=text/css,rel=stylesheet}");
    EXPECT_EQ(DumpSelected(pages, "//html-page[count(html/head/link) != 1]"), "<none>");
    // Takes the text of the html child alone, which leaves out anything else that stands directly
    // in the html-page.
    std::string body;
    for (CXmlNode child = nodes.back().GetFirstChild(); child; child = child.GetNextSibling())
        if (child.GetNodeName() == "html")
            body = child.GetText();
    // The first loop gives items 2 to 4, B C D. The second has step 2 and no first, so it starts
    // at 1 and gives items 1, 3 and 5, A C E.
    EXPECT_EQ(body, "BCD|ACE");
}

// The compiled case above compares the text of the expression; this one shows that XPath accepts
// it and puts the apostrophe back into the file name.
TEST(LayoutHandlersPage, SplitPageNameWithApostrophe)
{
    LayoutFixture layout;
    // The items are empty because only their number matters: two items, two files.
    layout.Run("<item/><item/>", "<kx:page kxid=\"1\" id=\"a\" src=\"//item\" output=\"o'k.htm\"/>");
    XmlNodeVector nodes;
    XmlSelectNodes(layout.pages, "//html-page", nodes);
    std::string targets;
    for (const CXmlNode& page : nodes)
        targets += XmlGetAttribute(page, "target") + " ";
    // For the first item 'o', "'" and 'k' join to "o'k", then come the position 1 and ".htm".
    EXPECT_EQ(targets, "o'k1.htm o'k2.htm ");
}

}  // namespace
