// Embedded "{{...}}" expressions, "{$...$}" script expressions with their "<$...$>" code
// blocks, parameter values, and the check that names the invalid expressions of a layout.
#include <gtest/gtest.h>

#include "LayoutHandlersTestSupport.h"
#include "LayoutTestSupport.h"
#include "Publishing/Common/BuildMessages.h"
#include "Publishing/Layout/LayoutExpressions.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"

namespace {

// A layout element (kxid 6) and an output element of one document, with a context that
// keeps its messages.
struct TextFixture {
    // Messages about unclosed blocks raise errorCount in this context, and script expressions take
    // their numbers from its scriptFunctionCounter, so a test that needs counts from zero takes a
    // new fixture.
    GenerationContext context;
    std::vector<std::string> messages;
    CXmlNode document;
    CXmlNode source;
    CXmlNode target;

    TextFixture()
    {
        // The lambda captures nothing and reaches the fixture through the user pointer. Each
        // message is kept as "kind: text", so an error of kind 0 reads "0: ...".
        context.messageCallback = [](int kind, const std::string& text, void* user) {
            static_cast<TextFixture*>(user)->messages.push_back(std::to_string(kind) + ": " + text);
        };
        // The context now holds the address of this very object, so a fixture must stay where it
        // was built. In a copy, messages would still go to the first one.
        context.callbackUser = this;
        XmlCreateDocument(document);
        // The markup has no blanks between the two elements. A blank there could become a text
        // node, and the first child and its sibling would no longer be kx:text and span.
        EXPECT_TRUE(document.LoadXml(std::string("<kx:body ") + kProgramNamespaceDeclarations +
                                     "><kx:text kxid=\"6\"/><span/></kx:body>"));
        source = document.GetDocumentElement().GetFirstChild();
        target = source.GetNextSibling();
    }

    // Compiles the text as if it stood in the kx:text element and returns the dump of what now
    // stands in the span. The source only lends its id to the messages, and the dump reads the
    // target through the document.
    std::string Compile(const std::string& text, bool raw = false)
    {
        CompileEmbeddedText(source, CXmlNode(), text, raw, target, &context);
        return DumpChildren(document, "//span");
    }
};

// This is the form DumpNode gives a computed value when raw is false: a kx:cdata element around
// one xsl:value-of. The %s takes the select expression.
constexpr const char* kValue = "kx:cdata{disable-output-escaping=no}(xsl:value-of{"
                               "disable-output-escaping=no,select=%s})";

// The expression goes in unchanged, so a blank that the compiler keeps has to be written in the
// argument, as in Value(" price").
std::string Value(const char* select)
{
    return FormatString(kValue, select);
}

}  // namespace

TEST(LayoutExpressionsTest, EmbeddedTextIsSplitIntoRuns)
{
    // The runs are a std::string because most expectations are joined from Value() results. An
    // empty message means that nothing may be reported.
    struct Case {
        const char* name;
        const char* text;
        std::string runs;
        const char* message;
    };
    // In "Price: {{= price }} EUR" the marker "=" and the blank before "}}" go, but the blank
    // after the marker stays, so the select is " price". A block of blanks only, as in "a{{  }}b",
    // gives no value and no message, yet it still splits the text into the two runs "a" and "b".
    // An unclosed "{{b" runs to the end of the text and is compiled as well as reported.
    const Case cases[] = {
        {"no blocks", "Hello {world} $", "<![Hello {world} $]>", ""},
        {"empty", "", "", ""},
        {"blank block", "a{{  }}b", "<![a]> <![b]>", ""},
        {"expression with marker", "Price: {{= price }} EUR",
         "<![Price: ]> " + Value(" price") + " <![ EUR]>", ""},
        {"unclosed expression", "a{{b", "<![a]> " + Value("b"),
         "0: The XSL expression is not closed in layout element {ELEMENT_ID6}."},
        {"empty script", "x{$  $}y", "<![x]> <![y]>", ""},
        // Blanks next to a computed value are kept as the blanks of a value; blanks without
        // any block stay as they were.
        {"blank between values", "{{a}} {{b}}", Value("a") + " kx:cdata{disable-output-escaping=no}(xsl:text(<![ ]>)) " + Value("b"), ""},
        {"comma between values", "{{a}}, {{b}}", Value("a") + " <![, ]> " + Value("b"), ""},
        {"leading blank", " {{a}}", "kx:cdata{disable-output-escaping=no}(xsl:text(<![ ]>)) " + Value("a"), ""},
        {"trailing blanks", "{{a}}\t \n", Value("a") + " kx:cdata{disable-output-escaping=no}(xsl:text(<![\t \n]>))", ""},
        {"blanks only", "  ", "<![  ]>", ""},
    };
    for (const Case& c : cases) {
        TextFixture fixture;
        EXPECT_EQ(fixture.Compile(c.text), c.runs) << c.name;
        EXPECT_EQ(fixture.messages.empty() ? "" : fixture.messages.front(), c.message) << c.name;
        // No text here holds a script expression with content. The blank "{$  $}" is the case that
        // matters, since it must not use up a function number.
        EXPECT_EQ(fixture.context.scriptFunctionCounter, 0) << c.name;
    }
    // A script expression counts as a value too: the blank between "{{a}}" and "{$x$}" becomes an
    // xsl:text, and the script itself becomes a call of kx:f0__().
    TextFixture script;
    EXPECT_EQ(script.Compile("{{a}} {$x$}"), Value("a") + " kx:cdata{disable-output-escaping=no}(xsl:text(<![ ]>)) " + Value("kx:f0__()"));
    TextFixture raw;
    // In raw mode fixed text moves from a plain CDATA run to kx:raw, and the computed value gets
    // disable-output-escaping=yes on its kx:cdata. The blank run after the value keeps "no".
    EXPECT_EQ(raw.Compile("a{{b}} ", true),
              "kx:raw(<![a]>) kx:cdata{disable-output-escaping=yes}(xsl:value-of{"
              "disable-output-escaping=no,select=b}) kx:cdata{disable-output-escaping=no}(xsl:text(<![ ]>))");
    // The source and the target must both be real nodes. A null one throws even for plain text,
    // and here no context is given to report through.
    EXPECT_THROW(CompileEmbeddedText(CXmlNode(), CXmlNode(), "x", false, raw.target, nullptr),
                 CVeskException);
    EXPECT_THROW(CompileEmbeddedText(raw.source, CXmlNode(), "x", false, CXmlNode(), nullptr),
                 CVeskException);
}

TEST(LayoutExpressionsTest, ScriptExpressionsBecomeNumberedFunctions)
{
    TextFixture fixture;
    // Two script expressions side by side give two functions, numbered in text order. Inside them
    // "<$ ... $>" is code, "<$= ... $>" adds a value to the result, and all else is fixed text.
    EXPECT_EQ(fixture.Compile("{$Hello <$ = getLanguage() $>!$}{$<$ var n = 2; $>n<$=n$>$}"),
              Value("kx:f0__()") + " " + Value("kx:f1__()"));
    // The size is asserted, since the checks below index both entries.
    ASSERT_EQ(fixture.context.scriptFunctions.size(), 2u);
    // Fixed text becomes a quoted string, so "Hello " keeps its blank. The code " = getLanguage()
    // " loses its leading blank, "=" and trailing blank; the blank after "=" stays, hence the two
    // blanks after "+=". The 6 is the kxid of the source element.
    EXPECT_EQ(fixture.context.scriptFunctions[0],
              (ScriptBlock{"JavaScript", "function f0__ ()\n{\nvar result__ = '';\n"
                                         "result__ += \"Hello \";\n"
                                         "result__ +=  getLanguage();\n"
                                         "result__ += \"!\";\n"
                                         "\nreturn result__;\n}\n",
                           6, true}));
    // The plain block is copied as a statement without its outer blanks. The "n" after it is fixed
    // text and is quoted, while "<$=n$>" refers to the variable.
    EXPECT_EQ(fixture.context.scriptFunctions[1].code,
              "function f1__ ()\n{\nvar result__ = '';\nvar n = 2;\nresult__ += \"n\";\n"
              "result__ += n;\n\nreturn result__;\n}\n");
    EXPECT_EQ(fixture.context.scriptFunctionCounter, 2);
    EXPECT_TRUE(fixture.messages.empty());

    // A code block ends its line, so a closing "//" comment hides nothing after it.
    TextFixture comment;
    comment.Compile("{$<$ // note $>x$}");
    EXPECT_EQ(comment.context.scriptFunctions.at(0).code,
              "function f0__ ()\n{\nvar result__ = '';\n// note\nresult__ += \"x\";\n\nreturn result__;\n}\n");

    // The numbering belongs to the context, so another context starts at f0__ again. The 14
    // characters compared are exactly "function f0__ ".
    TextFixture nextBuild;
    nextBuild.Compile("{$x$}");
    EXPECT_EQ(nextBuild.context.scriptFunctions.at(0).code.substr(0, 14), "function f0__ ");
}

TEST(LayoutExpressionsTest, UnclosedScriptBlocksAreReportedAndStillCompiled)
{
    TextFixture fixture;
    // Neither "<$" nor "{$" is closed, so both run to the end of the text: "b" is the fixed text
    // and "c" the value. The missing "$}" is reported before the missing "$>", because the outer
    // block is cut out first.
    EXPECT_EQ(fixture.Compile("a{$b<$=c"), "<![a]> " + Value("kx:f0__()"));
    EXPECT_EQ(fixture.messages,
              (std::vector<std::string>{
                  "0: The XSL script is not closed by \"$}\" in the layout element {ELEMENT_ID6}.",
                  "0: The XSL script block is not closed by \"$>\" in the layout element "
                  "{ELEMENT_ID6}."}));
    EXPECT_EQ(fixture.context.errorCount, 2);
    EXPECT_EQ(fixture.context.scriptFunctions.at(0).code,
              "function f0__ ()\n{\nvar result__ = '';\nresult__ += \"b\";\nresult__ += c;\n"
              "\nreturn result__;\n}\n");
}

TEST(LayoutExpressionsTest, JavaScriptStringEscapes)
{
    // U+2028 and U+2029 are escaped because older JavaScript treats them as line ends, which would
    // break a string literal in two. Other characters beyond ASCII, such as U+00E9, pass
    // unchanged.
    EXPECT_EQ(EscapeJavaScriptString("a\\b\"c\nd\re\tf\u2028g\u2029h\u00e9"),
              "a\\\\b\\\"c\\nd\\re\\tf\\u2028g\\u2029h\u00e9");
    EXPECT_EQ(EscapeJavaScriptString(""), "");
}

TEST(LayoutExpressionsTest, ParameterTextsBecomeOneXPathExpression)
{
    struct Case {
        const char* name;
        const char* text;
        const char* expression;
    };
    // One part alone is returned as it is, and several are joined by concat. A string literal in
    // XPath 1.0 has no escape for its own quote, so "It's " is cut at the apostrophe into 'It',
    // "'" and 's ', joined by an inner concat. Empty text must give '' because an empty argument
    // would not be a valid expression. "{$" has no meaning in a parameter and stays literal.
    const Case cases[] = {
        {"empty", "", "''"},
        {"literal", "Welcome", "'Welcome'"},
        {"whole expression", " =count(items/item)", "count(items/item)"},
        {"mixed", "Page {{kx:getPagePos()}}", "concat('Page ',kx:getPagePos())"},
        {"expression only", "{{ =title }}", "title"},
        {"script block is fixed text", "{$x$}", "'{$x$}'"},
        {"apostrophe", "It's {{n}}", "concat(concat('It',\"'\",'s '),n)"},
    };
    for (const Case& c : cases) {
        GenerationContext context;
        EXPECT_EQ(TextToXPathExpression(c.text, &context), c.expression) << c.name;
        EXPECT_EQ(context.errorCount, 0) << c.name;
    }
}

TEST(LayoutExpressionsTest, SetParamTakesATextValueOnly)
{
    TextFixture fixture;
    // This load replaces the document built by the constructor, so the fixture's source and target
    // play no part in this test.
    ASSERT_TRUE(fixture.document.LoadXml(
        std::string("<kx:placeholder ") + kProgramNamespaceDeclarations +
        "><kx:included-element-param kxid=\"3\" id=\"title\">Hi {{name</kx:included-element-param>"
        "<kx:included-element-param id=\"body\"><p/></kx:included-element-param></kx:placeholder>"));
    const CXmlNode placeholder = fixture.document.GetDocumentElement();
    const CXmlNode fragment = fixture.document.CreateDocumentFragment();
    AppendSetParam("title", placeholder.GetFirstChild(), &fixture.context, fragment);
    // The body parameter holds an element, not text, so it adds nothing to the fragment and
    // reports nothing.
    AppendSetParam("body", placeholder.GetLastChild(), &fixture.context, fragment);
    ASSERT_EQ(fragment.GetChildNodes().GetLength(), 1);
    // The unclosed "{{name" still counts as an expression, so the value is 'Hi ' joined with name.
    // The message below takes its id from the parameter element, kxid 3.
    EXPECT_EQ(DumpNode(fragment.GetFirstChild()),
              "xsl:value-of{select=kx:setParam('title', concat('Hi ',name))}");
    EXPECT_EQ(fixture.messages, (std::vector<std::string>{
                                    "0: The XSL expression is not closed in layout element "
                                    "{ELEMENT_ID3}."}));
}

// A script expression's fixed text reaches the page unchanged, whatever it holds.
TEST(LayoutExpressionsTest, ScriptExpressionsRunInTheTransform)
{
    LayoutFixture fixture;
    // These characters are special in a JavaScript string, in XML or in an XPath literal, so a
    // missing escape on the way would change the text or fail the transform.
    const std::string awkward = "quote \" backslash \\ tab \t line\u2028sep\u2029 <b>\n'x'";
    // The CDATA section lets the script stand without XML escapes. Text with "]]>" would end that
    // section, so it has its own element, which writes the last character as an entity.
    fixture.Run("<item>7</item>",
                "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>"
                "<kx:text kxid=\"2\"><![CDATA[[{$" + awkward + "$}] "
                "{$<$ var n = 2; $>n=<$= n * 3 $>$}|{{//item}}|{$<$=1+1$>$}]]></kx:text>"
                "<kx:text kxid=\"3\">|{$a]]&gt;b$}</kx:text>"
                "</kx:body></kx:page>");
    const XmlNodeVector body = fixture.Select("//body", true);
    ASSERT_EQ(body.size(), 1u);
    // The second script adds the fixed "n=" and then 2 * 3, giving "n=6". "{{//item}}" gives 7 and
    // the third script 1 + 1 = 2.
    EXPECT_EQ(body[0].GetText(), "[" + awkward + "] n=6|7|2|a]]>b");
    // Four script expressions ran; "{{//item}}" is plain XPath and takes no number.
    EXPECT_EQ(fixture.context.scriptFunctionCounter, 4);
    EXPECT_EQ(fixture.context.errorCount, 0) << testing::PrintToString(fixture.messages);
}

TEST(LayoutExpressionsTest, EveryInvalidExpressionIsNamedAfterTheTransformFails)
{
    LayoutFixture fixture;
    // The layout mixes bad expressions in attributes and texts with a valid one, class "=@ok",
    // which must not be named.
    fixture.Compile("<item/>",
                    "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>"
                    "<kx:text kxid=\"3\" show-when=\"count(\">a</kx:text>"
                    "<img kxid=\"4\" style-color=\"=concat('a' 'b')\" class=\"=@ok\"/>"
                    "<kx:text kxid=\"5\" kxsupid=\"12\">{{1 +}} and {{kx:nothing()}}</kx:text>"
                    "<kx:text kxsupid=\"13\">{{)}}</kx:text>"
                    "<p kxid=\"9\" show-when=\"1 +* 2\">c</p>"
                    "</kx:body></kx:page>");
    // Compiling copies expressions without parsing them, so a stylesheet comes out and the failure
    // shows only in the transform.
    ASSERT_FALSE(fixture.stylesheet.IsNull());
    CXmlNode pages;
    XmlCreateDocument(pages);
    EXPECT_THROW(XmlTransformToDocument(fixture.site, fixture.stylesheet, pages), CVeskException);

    // Messages of the compile step are dropped and the error count is remembered, so that the
    // comparisons below see the check alone.
    fixture.messages.clear();
    const int errorsBefore = fixture.context.errorCount;
    EXPECT_TRUE(ValidateRecordedExpressions(XmlFindDescendant(fixture.site, "kx:layout"),
                                            &fixture.context, nullptr));
    // Messages follow the order of the layout, and the two expressions of element 5 are named one
    // by one. Its kxsupid 12 adds a second line to each. The element without a kxid is named by
    // its kxsupid 13 and gets no second line. Expressions in an element's text are listed under
    // the attribute name kxtext.
    const std::vector<std::string> expected = {
        "0: Invalid XSL expression (count() in layout element {ELEMENT_ID3} in attribute: "
        "show-when",
        "0: Invalid XSL expression (concat('a' 'b')) in layout element {ELEMENT_ID4} in "
        "attribute: style-color",
        "0: Invalid XSL expression (1 +) in layout element {ELEMENT_ID5} in attribute: kxtext",
        "0: Error might be also caused by this layout element: {ELEMENT_ID12}",
        "0: Invalid XSL expression (kx:nothing()) in layout element {ELEMENT_ID5} in "
        "attribute: kxtext",
        "0: Error might be also caused by this layout element: {ELEMENT_ID12}",
        "0: Invalid XSL expression ()) in layout element {ELEMENT_ID13} in attribute: kxtext",
        "0: Invalid XSL expression (1 +* 2) in layout element {ELEMENT_ID9} in attribute: "
        "show-when",
    };
    EXPECT_EQ(fixture.messages, expected);
    // The hint lines about a second element are counted as errors too: six invalid expressions and
    // two hints make 8.
    EXPECT_EQ(fixture.context.errorCount - errorsBefore, static_cast<int>(expected.size()));
}

TEST(LayoutExpressionsTest, ValidExpressionsPassTheCheck)
{
    LayoutFixture fixture;
    // Besides plain XPath this covers expressions with and without "=", kx: functions, a function
    // made from a script, and a title whose entities must be resolved before the check.
    fixture.Compile("<item id=\"a\"/>",
                    "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>"
                    "<kx:iterator kxid=\"2\" src=\"//item\" first=\"=1\" step=\"2\">"
                    "<p kxid=\"3\" show-when=\"kx:element('a')\" style-width=\"=kx:getIteratorPos()\" "
                    "title=\"=&quot;a&amp;b&quot; &lt; 'c'\">{$&lt;$=getLanguage()$>$}</p>"
                    "</kx:iterator></kx:body></kx:page>");
    // Without recorded expressions the check below would pass with nothing to look at.
    ASSERT_FALSE(fixture.context.expressionChecks.empty());
    fixture.messages.clear();
    // The result is false when no expression is invalid, the opposite of a success flag.
    EXPECT_FALSE(ValidateRecordedExpressions(XmlFindDescendant(fixture.site, "kx:layout"),
                                             &fixture.context, nullptr));
    EXPECT_TRUE(fixture.messages.empty()) << testing::PrintToString(fixture.messages);
    EXPECT_THROW(ValidateRecordedExpressions(CXmlNode(), &fixture.context, nullptr),
                 CVeskException);
}
