// The placeholder pre-pass and the handler of kx:placeholder and kx:conditional: the compiled
// XSL of small layouts, and the pages it makes from a site.
#include <gtest/gtest.h>

#include "LayoutHandlersTestSupport.h"

namespace {

// The unnamed namespace keeps this helper local, so another test file may define a function of the
// same name.
std::string PageWithBody(const std::string& body)
{
    return "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>" + body +
           "</kx:body></kx:page>";
}

// The script calls are the same in every case; short names keep the expectations readable.
std::string Shorten(std::string dump)
{
    // Only the push and pop calls are shortened. The setParam calls stay in full, since their ids,
    // values and order are what the cases compare.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"xsl:value-of{select=kx:pushParams()}", "PUSH"},
             {"xsl:value-of{select=kx:popParams()}", "POP"}}) {
        // The search starts from the beginning after each replacement. This ends because a short
        // name never contains the text it replaces.
        for (size_t found; (found = dump.find(from)) != std::string::npos;)
            dump.replace(found, from.size(), to);
    }
    return dump;
}

TEST(LayoutHandlersPlaceholder, CompiledStructure)
{
    struct Case {
        const char* name;
        const char* body;
        const char* compiled;
    };
    // A value is used in two ways: it is set by kx:setParam after the push, and it replaces the
    // matching include statements while compiling. In the nested case "t" is Inner within the
    // inner placeholder and Outer again after it, while "u" is found only outside and still fills
    // the inner statement. The setParam calls are sorted by id, so "a" comes before "b" although
    // the layout has them the other way round. An empty show-when means no test at all, so the
    // content stands without an xsl:if.
    const Case cases[] = {
        {"empty placeholder still pushes and pops", "<kx:placeholder kxid=\"5\"/>", "PUSH POP"},
        {"show-when around the whole bracket",
         "<kx:placeholder kxid=\"5\" show-when=\"count(items/item) &gt; 0\"><kx:text kxid=\"6\">A</kx:text>"
         "</kx:placeholder>",
         "xsl:if{test=count(items/item) > 0}(PUSH kx:raw(<![A]>) POP)"},
        {"statement replaced by the value; first holder of an id wins",
         "<kx:placeholder kxid=\"5\"><kx:included-element-param id=\"title\">Welcome</kx:included-element-param>"
         "<kx:included-element-param id=\"title\">Other</kx:included-element-param>"
         "<h1><kx:include-statement-param id=\"title\"/></h1></kx:placeholder>",
         "PUSH xsl:value-of{select=kx:setParam('title', 'Welcome')} h1(kx:raw(<![Welcome]>)) POP"},
        {"one set-parameter per id, ids in text order",
         "<kx:placeholder kxid=\"5\"><kx:included-element-param id=\"b\">=x</kx:included-element-param>"
         "<kx:included-element-param id=\"a\">y</kx:included-element-param></kx:placeholder>",
         "PUSH xsl:value-of{select=kx:setParam('a', 'y')} xsl:value-of{select=kx:setParam('b', x)} POP"},
        {"inner value wins, outer fills the rest",
         "<kx:placeholder kxid=\"5\"><kx:included-element-param id=\"t\">Outer</kx:included-element-param>"
         "<kx:included-element-param id=\"u\">U</kx:included-element-param>"
         "<kx:placeholder kxid=\"6\"><kx:included-element-param id=\"t\">Inner</kx:included-element-param>"
         "<p><kx:include-statement-param id=\"t\"/>-<kx:include-statement-param id=\"u\"/></p></kx:placeholder>"
         "<p><kx:include-statement-param id=\"t\"/></p></kx:placeholder>",
         "PUSH xsl:value-of{select=kx:setParam('t', 'Outer')} xsl:value-of{select=kx:setParam('u', 'U')} "
         "PUSH xsl:value-of{select=kx:setParam('t', 'Inner')} "
         "p(kx:raw(<![Inner]>) kx:raw(<![-]>) kx:raw(<![U]>)) POP p(kx:raw(<![Outer]>)) POP"},
        {"statement without a value and leftovers disappear",
         "<kx:placeholder kxid=\"5\"><p><kx:include-statement-param id=\"none\">x</kx:include-statement-param>"
         "</p></kx:placeholder><kx:include-statement-param id=\"t\">y</kx:include-statement-param>"
         "<kx:included-element-param id=\"t\">z</kx:included-element-param>",
         "PUSH p POP"},
        {"conditional with an expression show-when",
         "<kx:conditional kxid=\"5\" show-when=\"=price &gt; 10\"><b>cheap</b></kx:conditional>",
         "xsl:if{test=price > 10}(b(kx:raw(<![cheap]>)))"},
        {"conditional without show-when", "<kx:conditional kxid=\"5\" show-when=\"\"><b>x</b>y</kx:conditional>",
         "b(kx:raw(<![x]>)) 'y'"},
        {"content of a conditional is compiled",
         "<kx:conditional kxid=\"5\" show-when=\"a\"><kx:text kxid=\"6\" class=\"c\">=v</kx:text></kx:conditional>",
         "xsl:if{test=a}(span{class=c}(kx:cdata{disable-output-escaping=yes}(xsl:value-of{"
         "disable-output-escaping=no,select=v})))"},
    };
    for (const Case& test : cases) {
        LayoutFixture layout;
        layout.Compile("", PageWithBody(test.body));
        EXPECT_EQ(Shorten(DumpChildren(layout.stylesheet, "//html-page/html/body")), test.compiled)
            << test.name;
        // Unknown ids, duplicates and leftover parameters are dropped silently; none of them
        // counts as an error.
        EXPECT_EQ(layout.context.errorCount, 0) << test.name;
    }
}

TEST(LayoutHandlersPlaceholder, ShowWhenIsRecordedAndOriginIdsPassDown)
{
    LayoutFixture layout;
    // Only the placeholder has a kxsupid, and the conditional is its sibling, not its child. This
    // shows that the id goes down to the content and no further.
    layout.Compile("", PageWithBody(
        "<kx:placeholder kxid=\"5\" kxsupid=\"40\"><kx:text kxid=\"6\">=v</kx:text></kx:placeholder>"
        "<kx:conditional kxid=\"7\" show-when=\"==p\"/>"));
    std::string recorded;
    // Each record is written as expression@element/origin:attribute, so one comparison covers
    // content and order.
    for (const ExpressionRecord& record : layout.context.expressionChecks)
        recorded += record.expression + "@" + std::to_string(record.elementId) + "/" + record.originId + ":" +
                    record.attributeName + " ";
    // The text element 6 takes origin 40 from the placeholder around it, while element 7 has none
    // and leaves that place empty. Of "==p" only "p" is recorded, so both equals signs are
    // removed.
    EXPECT_EQ(recorded, "v@6/40:kxtext p@7/:show-when ");
}

TEST(LayoutHandlersPlaceholder, GeneratedPage)
{
    LayoutFixture layout;
    // With a price of 12 the first condition holds and the second fails, so only "dear" may
    // appear. One test is written with "=" and one without, and both must work.
    layout.Run("<price>12</price>",
               PageWithBody(
                   "<kx:placeholder kxid=\"5\"><kx:included-element-param id=\"t\">Outer</kx:included-element-param>"
               "<kx:placeholder kxid=\"6\"><kx:included-element-param id=\"t\">Inner</kx:included-element-param>"
               "<i><kx:include-statement-param id=\"t\"/></i></kx:placeholder>"
               "<b><kx:include-statement-param id=\"t\"/></b></kx:placeholder>"
               "<kx:conditional kxid=\"7\" show-when=\"=//price &gt; 10\"><u>dear</u></kx:conditional>"
               "<kx:conditional kxid=\"8\" show-when=\"//price &lt; 10\"><s>cheap</s></kx:conditional>"));
    const CXmlNode& pages = layout.pages;
    // The push, pop and setParam calls have run but leave nothing in the page. The inner "i" shows
    // Inner, and the "b" after it shows the outer value.
    EXPECT_EQ(DumpChildren(pages, "//html-page/html/body"),
              "i(kx:raw('Inner')) b(kx:raw('Outer')) u(kx:raw('dear'))");
}

}  // namespace
