// The handlers of kx:text, img and a: the compiled XSL of small layouts, and the pages it
// makes from a site.
#include <gtest/gtest.h>

#include "LayoutHandlersTestSupport.h"

namespace {

// The body is pasted in as markup, so it has to be well formed. The page itself takes kxid 1,
// which is why the elements under test are numbered from 5.
std::string PageWithBody(const std::string& body)
{
    return "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>" + body +
           "</kx:body></kx:page>";
}

struct CompileCase {
    const char* name;
    const char* body;      // inside the page's kx:body
    const char* compiled;  // dump of the compiled body's children
    // Each expected message is written as "<kind>: <text>" and ends in a line feed. An empty
    // string means the page's own message is the only one.
    const char* messages;  // after "Processing page: home"
};

// Compiles each body over empty content and runs no transform, so an expression such as
// =picture/path need not select anything. The checks are non-fatal, so one run reports all the
// failing cases by name.
void CheckCompiledBodies(const std::vector<CompileCase>& cases)
{
    for (const CompileCase& test : cases) {
        // A fixture only appends to its messages, so a shared one would carry the earlier cases'
        // messages into the next comparison.
        LayoutFixture layout;
        layout.Compile("", PageWithBody(test.body));
        EXPECT_EQ(DumpChildren(layout.stylesheet, "//html-page/html/body"), test.compiled)
            << test.name;
        // The whole message list is compared, so an unexpected warning fails a case even when its
        // compiled body is right.
        EXPECT_EQ(JoinMessages(layout.messages), std::string("1: Processing page: home\n") + test.messages)
            << test.name;
    }
}

// In the dumps, attributes stand in braces and children in parentheses. A text keeps its span when
// there is an attribute to put on it, such as class, title or a style; show-when alone gives an
// xsl:if without a span. A leading = is dropped from the test, so "=x > 1" becomes x > 1 and a
// plain "x" stays as it is.
TEST(LayoutHandlersText, CompiledTextRuns)
{
    // Only the exact value "no" turns raw output off: "NO" still gives kx:cdata with yes. The
    // inner value-of carries no in both cases, so the difference lies in the wrapper. Mixed text
    // is cut into runs: a{{name}}b becomes a raw a, a value-of for name and a raw b.
    CheckCompiledBodies({
        {"no attributes: no span", "<kx:text kxid=\"5\">Hello</kx:text>", "kx:raw(<![Hello]>)", ""},
        {"disable-escaping no with an expression", "<kx:text kxid=\"5\" disable-escaping=\"no\">=title</kx:text>",
         "kx:cdata{disable-output-escaping=no}(xsl:value-of{disable-output-escaping=no,select=title})", ""},
        {"disable-escaping no with literal text", "<kx:text kxid=\"5\" disable-escaping=\"no\">Hi</kx:text>",
         "<![Hi]>", ""},
        {"disable-escaping NO still raw", "<kx:text kxid=\"5\" disable-escaping=\"NO\">=title</kx:text>",
         "kx:cdata{disable-output-escaping=yes}(xsl:value-of{disable-output-escaping=no,select=title})", ""},
        {"class keeps the span", "<kx:text kxid=\"5\" class=\"note\">Hi</kx:text>",
         "span{class=note}(kx:raw(<![Hi]>))", ""},
        {"show-when wraps the span", "<kx:text kxid=\"5\" class=\"note\" show-when=\"=x &gt; 1\">Hi</kx:text>",
         "xsl:if{test=x > 1}(span{class=note}(kx:raw(<![Hi]>)))", ""},
        {"show-when without span", "<kx:text kxid=\"5\" show-when=\"x\">Hi</kx:text>",
         "xsl:if{test=x}(kx:raw(<![Hi]>))", ""},
        {"expression attribute keeps the span", "<kx:text kxid=\"5\" title=\"=t\">Hi</kx:text>",
         "span(xsl:attribute{name=title}(xsl:value-of{disable-output-escaping=yes,select=t}) kx:raw(<![Hi]>))",
         ""},
        {"style on the span", "<kx:text kxid=\"5\" style-color=\"red\">Hi</kx:text>",
         "span(xsl:attribute{name=style}(xsl:value-of{disable-output-escaping=yes,select=concat('color:','red')})"
         " kx:raw(<![Hi]>))",
         ""},
        {"embedded expression", "<kx:text kxid=\"5\">a{{name}}b</kx:text>",
         "kx:raw(<![a]>) kx:cdata{disable-output-escaping=yes}(xsl:value-of{disable-output-escaping=no,"
         "select=name}) kx:raw(<![b]>)",
         ""},
        // The element children of a text whose span is dropped stand next to its runs.
        {"element child of a dropped span", "<kx:text kxid=\"5\">A<b kxid=\"6\">bold</b></kx:text>",
         "kx:raw(<![A]>) b(kx:raw(<![bold]>))", ""},
        {"element child of a kept span", "<kx:text kxid=\"5\" class=\"c\">A<b kxid=\"6\">bold</b></kx:text>",
         "span{class=c}(kx:raw(<![A]>) b(kx:raw(<![bold]>)))", ""},
    });
}

// A fixed src is set after the other attributes, so src="a.png" width="3" dumps as width, then
// src. Literal braces are doubled, since XSLT would otherwise evaluate {x} in an attribute as an
// expression. An empty alt is kept while an empty title is dropped.
TEST(LayoutHandlersText, CompiledImagesAndLinks)
{
    // Expected both for an img without any src and for src="=", where nothing is left after the
    // marker. The 5 is the kxid of the element in the case.
    const char* emptySrc = "2: The 'src' attribute of layout element {ELEMENT_ID5} must not be empty\n";
    // Expected for href="" and href="=", but not for a missing href, unlike the src of an img.
    const char* emptyHref = "2: The 'href' attribute of layout element {ELEMENT_ID5} must not be empty\n";
    CheckCompiledBodies({
        {"img with an expression src", "<img kxid=\"5\" src=\"=picture/path\"/>",
         "img(xsl:attribute{name=src}(xsl:value-of{disable-output-escaping=yes,select=picture/path}))", ""},
        {"img with fixed src and expression alt", "<img kxid=\"5\" src=\"a.png\" alt=\"=caption\" width=\"3\"/>",
         "img{width=3,src=a.png}(xsl:attribute{name=alt}(xsl:value-of{disable-output-escaping=yes,"
         "select=caption}))",
         ""},
        {"img without src", "<img kxid=\"5\" alt=\"x\"/>", "img{alt=x}", emptySrc},
        {"img with an empty alt", "<img kxid=\"5\" src=\"a.png\" alt=\"\" title=\"\"/>", "img{alt=,src=a.png}", ""},
        {"img with only the expression marker", "<img kxid=\"5\" src=\"=\"/>", "img", emptySrc},
        {"img with class and show-when", "<img kxid=\"5\" show-when=\"=p\" src=\"a.png\" class=\"c\"/>",
         "xsl:if{test=p}(img{class=c,src=a.png})", ""},
        {"literal braces are not a value template", "<img kxid=\"5\" src=\"{x}.png\"/>",
         "img{src={{x}}.png}", ""},
        {"a with an empty href", "<a kxid=\"5\" href=\"\">Go</a>", "a{href=}(kx:raw(<![Go]>))", emptyHref},
        // An anchor stays one: no href is added, and it is no empty link either.
        {"a without href", "<a kxid=\"5\" name=\"top\">Go</a>", "a{name=top}(kx:raw(<![Go]>))", ""},
        // The walk drops the empty select like any empty attribute; either way the transform
        // rejects the value-of.
        {"a with only the expression marker", "<a kxid=\"5\" href=\"=\"/>",
         "a(xsl:attribute{name=href}(xsl:value-of))", emptyHref},
        {"a with an expression href", "<a kxid=\"5\" href=\"=link/@url\" page-splitter-number=\"=2\" title=\"=t\"/>",
         "a(xsl:attribute{name=title}(xsl:value-of{disable-output-escaping=yes,select=t}) "
         "xsl:attribute{name=href}(xsl:value-of{select=link/@url}))",
         ""},
        {"a with a page reference", "<a kxid=\"5\" target=\"_blank\" href=\"kx:getUrl('news')\">N</a>",
         "a{target=_blank,href=kx:getUrl('news')}(kx:raw(<![N]>))", ""},
        {"a around an img", "<a kxid=\"5\" href=\"x.htm\"><img kxid=\"6\" src=\"=p\"/></a>",
         "a{href=x.htm}(img(xsl:attribute{name=src}(xsl:value-of{disable-output-escaping=yes,select=p})))", ""},
        {"upper-case names are plain copies", "<IMG kxid=\"5\" src=\"a.png\"/><A kxid=\"6\">x</A>",
         "IMG{src=a.png} A(kx:raw(<![x]>))", ""},
    });
}

TEST(LayoutHandlersText, ExpressionsAreRecordedForTheCheck)
{
    LayoutFixture layout;
    // One expression for each of the three handlers, each under its own kxid, so a record can be
    // traced back to the element it came from.
    layout.Compile("", PageWithBody("<kx:text kxid=\"5\">=title</kx:text><img kxid=\"6\" src=\"=pic\"/>"
                                       "<a kxid=\"7\" href=\"=url\"/>"));
    std::string recorded;
    // Every entry ends in a space, so the expected string has one at its end too.
    for (const ExpressionRecord& record : layout.context.expressionChecks)
        recorded += record.expression + "@" + std::to_string(record.elementId) + ":" + record.attributeName + " ";
    // Expressions are recorded without their = and in layout order. The content of kx:text has no
    // attribute of its own and is recorded under the name kxtext. A missing, extra or repeated
    // record changes the string.
    EXPECT_EQ(recorded, "title@5:kxtext pic@6:src url@7:href ");
}

TEST(LayoutHandlersText, GeneratedPage)
{
    LayoutFixture layout;
    // Unlike the compile cases, this needs content for the expressions to select. The alt {x}
    // checks the doubled braces from the other side: the transform must turn them back into single
    // ones.
    layout.Run("<item><title>T1</title><pic>p.png</pic><url>http://x/</url></item>",
               PageWithBody(
                   "<kx:text kxid=\"5\" class=\"t\">=//item/title</kx:text><kx:text kxid=\"6\">Fixed &amp; {{//item/title}}</kx:text>"
               "<img kxid=\"7\" src=\"=//item/pic\" alt=\"{x}\"/><a kxid=\"8\" href=\"kx:getUrl('home')\">Home</a>"
               "<a kxid=\"9\" href=\"=//item/url\">Out</a>"));
    const CXmlNode& pages = layout.pages;
    // The embedded {{//item/title}} gives T1 in a run of its own after the fixed text. The
    // transform leaves kx:getUrl('home') as it stands, while the expression href already holds its
    // value.
    EXPECT_EQ(DumpChildren(pages, "//html-page/html/body"),
              "span{class=t}(kx:cdata{disable-output-escaping=yes}(<![T1]>)) kx:raw('Fixed & ') "
              "kx:cdata{disable-output-escaping=yes}(<![T1]>) img{alt={x},src=p.png} "
              "a{href=kx:getUrl('home')}(kx:raw('Home')) a{href=http://x/}(kx:raw('Out'))");
}

}  // namespace
