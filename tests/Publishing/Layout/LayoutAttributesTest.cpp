// The attribute translators of the layout compiler: the common attributes, the readers of the
// kind handlers, the kx:element rewriting, and literal values that must survive XSLT as
// written (braces, apostrophes).
#include <gtest/gtest.h>

#include <algorithm>

#include "LayoutHandlersTestSupport.h"
#include "LayoutTestSupport.h"
#include "Publishing/Layout/LayoutAttributes.h"
#include "Publishing/Layout/NodeTreeWalk.h"
#include "Shared/Base/VeskException.h"

namespace {

// A layout element of a small document, with the record its handler would set up.
struct RecordFixture {
    // The record below points at this context, so both live in one fixture; a copied fixture's
    // record would still point at the first one's context.
    GenerationContext context;
    CXmlNode document;
    ElementCompileRecord record;

    // `element` is the text of one element; it is put into a kx:body.
    explicit RecordFixture(const std::string& element, bool withFragment = false,
                           bool withOutput = true)
    {
        XmlCreateDocument(document);
        // The wrapper declares the prefixes the element uses, without which the text would not
        // parse, and gives the element a parent, which the show-when test needs to see it wrapped
        // in place.
        const std::string text = std::string("<kx:body ") + kProgramNamespaceDeclarations + ">" +
                                 element + "</kx:body>";
        EXPECT_TRUE(document.LoadXml(text)) << document.GetParseError().reason;
        // No blank is put between the kx:body tag and the element, so the first child is the
        // element and not a text node.
        record.sourceNode = document.GetDocumentElement().GetFirstChild();
        record.context = &context;
        // The span plays the output a handler has already built. Being another element than the
        // source, it lets a test see which of the two a translator changed.
        if (withFragment) {
            record.outputFragment = document.CreateDocumentFragment();
            record.outputFragment.AppendChild(document.CreateElement("span"));
        }
        // Without a fragment the source element is its own output. With `withOutput` false the
        // record keeps an empty output element even when the fragment exists, which the class test
        // uses.
        if (withOutput)
            record.outputElement = withFragment ? record.outputFragment.GetFirstChild()
                                                : record.sourceNode;
    }

    // Gives the recorded expressions in order as name=expression@element id, joined by " | ". On
    // an element with kxid 4, first="=2" and last="5" give "first=2@4 | last=5@4".
    std::string Expressions() const
    {
        std::string text;
        for (const ExpressionRecord& expression : context.expressionChecks)
            text += (text.empty() ? "" : " | ") + expression.attributeName + "=" +
                    expression.expression + "@" + std::to_string(expression.elementId);
        return text;
    }

    // Gives the attributes a reader passed on instead of using them. Values are shown as stored,
    // so alt="=caption", which keeps its marker, reads "alt==caption".
    std::string Collected() const
    {
        std::string text;
        for (const auto& [name, value] : record.collectedAttributes) {
            // Namespace declarations are attributes too, collected like any other.
            if (name.rfind("xmlns", 0) != 0)
                text += (text.empty() ? "" : " ") + name + "=" + value;
        }
        return text;
    }
};

// The string an XPath expression gives, evaluated by a real XSLT processor.
std::string EvaluateXPath(const std::string& expression)
{
    // The expression goes into a select attribute held in double quotes, so a quote or an
    // ampersand would end the attribute or break the XML. Other characters pass unchanged, so an
    // expression given here must not contain a less-than sign.
    std::string select;
    for (char c : expression)
        select += c == '"' ? std::string("&quot;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    // Text output gives the bare string, with no XML declaration and no escaping, so quotes in the
    // result can be compared directly.
    const std::string stylesheet = std::string("<xsl:stylesheet xmlns:xsl=\"") + kXslNamespaceUri +
                                   "\" version=\"1.0\"><xsl:output method=\"text\"/>"
                                   "<xsl:template match=\"/\"><xsl:value-of select=\"" +
                                   select + "\"/></xsl:template></xsl:stylesheet>";
    std::string output;
    EXPECT_EQ(XmlApplyStylesheetSource(stylesheet, output), 1) << expression;
    return output;
}

// "name=value" of the attributes the XPath selects, sorted, joined by blanks.
std::string SelectedAttributes(const CXmlNode& document, const std::string& xpath)
{
    XmlNodeVector nodes;
    XmlSelectNodes(document, xpath, nodes);
    std::vector<std::string> texts;
    for (const CXmlNode& node : nodes)
        texts.push_back(node.GetNodeName() + "=" + XmlGetNodeValue(node));
    // XML gives attribute order no meaning, so the sorted texts make the expected string
    // independent of the order in which the processor writes them.
    std::sort(texts.begin(), texts.end());
    std::string text;
    for (const std::string& item : texts)
        text += (text.empty() ? "" : " ") + item;
    return text;
}

}  // namespace

// TranslateStyleAttribute appends to the record's styleText, which is later the argument list of
// an XPath concat. Each style adds its name with a colon and its value, and a ';' argument stands
// between two styles.
TEST(LayoutAttributesTest, StyleAttributesBuildTheConcatArguments)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> attributes;
        const char* styleText;
        const char* expressions;
    };
    // The name keeps its case although the prefix is matched without it. Blanks and repeated
    // markers before an expression go, so " = =count(x)" leaves count(x). Apostrophes split a
    // fixed value into a nested concat. "styles" lacks the hyphen of the prefix and is not taken.
    const Case cases[] = {
        {"fixed then expression", {{"style-color", "red"}, {"style-font-size", "=@size"}},
         "'color:','red',';','font-size:',@size", "style-font-size=@size@4"},
        {"prefix ignores case", {{"style-COLOR", "blue"}}, "'COLOR:','blue'", ""},
        {"expression marker twice", {{"style-width", " = =count(x)"}}, "'width:',count(x)",
         "style-width=count(x)@4"},
        {"apostrophes become concat pieces",
         {{"style-font-family", "'Trebuchet MS', sans-serif"}},
         "'font-family:',concat(\"'\",'Trebuchet MS',\"'\",', sans-serif')", ""},
        {"empty value and other names are left", {{"style-color", ""}, {"styles", "x"}}, "", ""},
    };
    for (const Case& c : cases) {
        RecordFixture fixture("<p kxid=\"4\"/>");
        std::string consumed;
        // The calls share one record, so the order of the attributes is the order of the arguments
        // in styleText.
        for (const auto& [name, value] : c.attributes)
            consumed += TranslateStyleAttribute(&fixture.record, name, value) ? "1" : "0";
        EXPECT_EQ(fixture.record.styleText, c.styleText) << c.name;
        EXPECT_EQ(fixture.Expressions(), c.expressions) << c.name;
        // An attribute counts as consumed exactly in the cases that expect style text; an empty
        // value or another name must return false, so that the caller can still deal with it.
        EXPECT_EQ(consumed.find('1') != std::string::npos, *c.styleText != '\0') << c.name;
    }
}

TEST(LayoutAttributesTest, FixedStyleValuesKeepTheirTextThroughXPath)
{
    // XPath 1.0 has no escape inside a string literal, so a value holding both kinds of quote,
    // such as a'b"c, has to be put together from pieces. Evaluating the literal checks its meaning
    // and not its spelling.
    for (const std::string value :
         {"red", "'Trebuchet MS', sans-serif", "'", "''", "a'b\"c", "url(\"x.png\")", ""}) {
        EXPECT_EQ(EvaluateXPath(MakeXPathStringLiteral(value)), value) << value;
    }
}

// With a fragment, the fragment's content moves into the new xsl:if. Without one, the xsl:if takes
// the element's place in its parent and the element becomes its child. An empty condition leaves
// the tree alone and returns false.
TEST(LayoutAttributesTest, ShowWhenWrapsTheOutputInAnXslIf)
{
    struct Case {
        const char* name;
        const char* value;
        bool withFragment;
        bool consumed;
        const char* result;  // the fragment's children, or the kx:body's
    };
    const Case cases[] = {
        {"marker optional, fragment", "=false()", true, true, "xsl:if{test=false()}(span)"},
        {"without marker, fragment", "false()", true, true, "xsl:if{test=false()}(span)"},
        {"in place", "=@x > 1", false, true, "xsl:if{test=@x > 1}(p{kxid=4})"},
        {"empty value", "", false, false, "p{kxid=4}"},
    };
    for (const Case& c : cases) {
        RecordFixture fixture("<p kxid=\"4\"/>", c.withFragment);
        EXPECT_EQ(TranslateShowWhen(&fixture.record, "show-when", c.value), c.consumed) << c.name;
        // The xsl:if appears one level above the output, so the dump starts from the holder: the
        // fragment, or the kx:body when the wrapping is done in place.
        const CXmlNode holder = c.withFragment ? fixture.record.outputFragment
                                               : fixture.document.GetDocumentElement();
        std::string dump;
        // All children are dumped, so a span or p left beside the xsl:if as well as inside it
        // would fail the comparison.
        for (CXmlNode child = holder.GetFirstChild(); child; child = child.GetNextSibling())
            dump += DumpNode(child);
        EXPECT_EQ(dump, c.result) << c.name;
        // The condition is recorded without its marker: "=@x > 1" gives "show-when=@x > 1@4".
        EXPECT_EQ(fixture.Expressions(),
                  c.consumed ? "show-when=" + fixture.record.showWhen + "@4" : "")
            << c.name;
    }
    // Unlike the style- prefix, this name is compared with its case.
    RecordFixture other("<p kxid=\"4\"/>");
    EXPECT_FALSE(TranslateShowWhen(&other.record, "Show-When", "x"));
}

TEST(LayoutAttributesTest, ClassGoesOnTheOutputElement)
{
    // A literal attribute in a stylesheet is an attribute value template, where {x} would be
    // evaluated. Doubled braces come out of the transform as single ones.
    RecordFixture fixed("<p kxid=\"4\"/>", true);
    EXPECT_TRUE(TranslateClassAttribute(&fixed.record, "class", "note {x}"));
    EXPECT_EQ(DumpNode(fixed.record.outputElement), "span{class=note {{x}}}");

    // A computed class cannot stand in the attribute itself, so it becomes an xsl:attribute child
    // of the output element, with the expression in an xsl:value-of.
    RecordFixture expression("<p kxid=\"4\"/>", true);
    EXPECT_TRUE(TranslateClassAttribute(&expression.record, "class", "=@kind"));
    EXPECT_EQ(DumpNode(expression.record.outputElement),
              "span(xsl:attribute{name=class}(xsl:value-of{disable-output-escaping=yes,"
              "select=@kind}))");
    EXPECT_EQ(expression.Expressions(), "class=@kind@4");  // recorded once

    // With no source node the attribute still counts as consumed, but nothing is written to the
    // span and no expression is recorded.
    RecordFixture noSource("<p kxid=\"4\"/>", true);
    noSource.record.sourceNode = CXmlNode();
    EXPECT_TRUE(TranslateClassAttribute(&noSource.record, "class", "=@kind"));
    EXPECT_EQ(DumpNode(noSource.record.outputElement), "span");
    EXPECT_EQ(noSource.Expressions(), "");

    // With no output element the common translator declines the class, and the text reader then
    // collects it with its marker, so the value is kept and not lost.
    RecordFixture noOutput("<p kxid=\"4\"/>", true, false);
    EXPECT_FALSE(TranslateCommonAttribute(&noOutput.record, "class", "=@kind"));
    TextAttributes text{&noOutput.record, ""};
    TranslateTextAttribute(&text, "class", "=@kind");
    EXPECT_EQ(noOutput.Collected(), "class==@kind");
}

// Each reader is run over a whole element, and three results are compared: the fields it stored,
// the attributes it collected for the output, and the expressions it recorded for checking.
TEST(LayoutAttributesTest, KindReadersStoreConsumeOrCollect)
{
    struct Case {
        const char* name;
        const char* element;
        const char* fields;
        const char* collected;
        const char* expressions;
    };
    // The marker is treated differently by field. A page's output and the src or href of an image
    // or link lose it and get a kind instead, while the src of a page or iterator and the
    // page-splitter-number keep it. The iterator's first and last are recorded as expressions even
    // without a marker; its empty step is not.
    const Case cases[] = {
        {"text", "<kx:text kxid=\"4\" disable-escaping=\"no\" title=\"t\" kxsupid=\"9\"/>",
         "no", "title=t", ""},
        {"text, empty disable-escaping", "<kx:text kxid=\"4\" disable-escaping=\"\"/>", "", "",
         ""},
        {"page with expression output",
         "<kx:page kxid=\"4\" output=\"=concat(@id,'.htm')\" src=\"=items\" id=\"p\" key=\"k\" "
         "bgcolor=\"white\" style-color=\"red\"/>",
         "content|concat(@id,'.htm')|=items|p|k", "bgcolor=white", ""},
        {"page with fixed output", "<kx:page kxid=\"4\" output=\"index.htm\"/>",
         "fixed|index.htm|||", "", ""},
        {"iterator", "<kx:iterator kxid=\"4\" src=\"=a\" first=\"=2\" last=\"5\" step=\"\" "
                     "title=\"x\" class=\"c\" show-when=\"1\"/>",
         "=a|2|5|", "", "first=2@4 | last=5@4"},
        {"image", "<img kxid=\"4\" src=\"= picture/path\" alt=\"=caption\" width=\"\"/>",
         "object| picture/path", "alt==caption", ""},
        {"image fixed", "<img kxid=\"4\" src=\"a.png\"/>", "fixed|a.png", "", ""},
        {"link", "<a kxid=\"4\" href=\"kx:getUrl('x')\" page-splitter-number=\"=2\" target=\"_top\"/>",
         "fixed|kx:getUrl('x')|=2", "target=_top", ""},
        {"link object", "<a kxid=\"4\" href=\"=@url\"/>", "object|@url|", "", ""},
    };
    for (const Case& c : cases) {
        RecordFixture fixture(c.element);
        // This refers to the node inside the fixture's record, so it is valid as long as the
        // fixture is.
        const CXmlNode& element = fixture.record.sourceNode;
        std::string fields;
        const std::string kind = element.GetNodeName();
        if (kind == "kx:text") {
            TextAttributes attributes{&fixture.record, ""};
            XmlForEachAttribute(element, &attributes, TranslateTextAttribute);
            fields = attributes.disableEscaping;
        } else if (kind == "kx:page") {
            PageAttributes attributes;
            // The record must be set before the attributes are walked, because the readers write
            // collected attributes and expressions through it.
            attributes.record = &fixture.record;
            XmlForEachAttribute(element, &attributes, TranslatePageAttribute);
            // The separators keep empty fields visible: a page with just a fixed output gives
            // "fixed|index.htm|||".
            fields = attributes.outputKind + "|" + attributes.output + "|" + attributes.src + "|" +
                     attributes.id + "|" + attributes.key;
        } else if (kind == "kx:iterator") {
            IteratorAttributes attributes;
            attributes.record = &fixture.record;
            XmlForEachAttribute(element, &attributes, TranslateIteratorAttribute);
            fields = attributes.src + "|" + attributes.first + "|" + attributes.last + "|" +
                     attributes.step;
        } else if (kind == "img") {
            ImageAttributes attributes;
            attributes.record = &fixture.record;
            XmlForEachAttribute(element, &attributes, TranslateImageAttribute);
            fields = attributes.srcKind + "|" + attributes.src;
        } else {
            LinkAttributes attributes;
            attributes.record = &fixture.record;
            XmlForEachAttribute(element, &attributes, TranslateLinkAttribute);
            fields = attributes.hrefKind + "|" + attributes.href + "|" +
                     attributes.pageSplitterNumber;
        }
        EXPECT_EQ(fields, c.fields) << c.name;
        EXPECT_EQ(fixture.Collected(), c.collected) << c.name;
        EXPECT_EQ(fixture.Expressions(), c.expressions) << c.name;
    }
}

TEST(LayoutAttributesTest, KindReadersRefuseAMissingContextOrName)
{
    RecordFixture fixture("<p kxid=\"4\"/>");
    // This reader has a valid record, so the exception for the empty name below can come from the
    // name alone.
    TextAttributes text{&fixture.record, ""};
    EXPECT_THROW(TranslateTextAttribute(nullptr, "title", "x"), CVeskException);
    EXPECT_THROW(TranslateTextAttribute(&text, "", "x"), CVeskException);
    EXPECT_THROW(TranslatePageAttribute(nullptr, "id", "x"), CVeskException);
    EXPECT_THROW(TranslateIteratorAttribute(nullptr, "src", "x"), CVeskException);
    EXPECT_THROW(TranslateImageAttribute(nullptr, "src", "x"), CVeskException);
    EXPECT_THROW(TranslateLinkAttribute(nullptr, "href", "x"), CVeskException);
    // The reader structure exists but its record was not set, which must be refused just like a
    // null pointer.
    LinkAttributes noRecord;
    EXPECT_THROW(TranslateLinkAttribute(&noRecord, "href", "x"), CVeskException);
}

// The name is matched without case and blanks before the parenthesis are dropped, while those
// after it stay. The result says that the name was found, not that the text changed: "kx:element"
// without a parenthesis returns true and stays as it is.
TEST(LayoutAttributesTest, ElementReferencesBecomeKeyLookups)
{
    struct Case {
        const char* name;
        const char* text;
        bool found;
        const char* result;
    };
    const Case cases[] = {
        {"plain", "kx:element('home')/title", true, "key('object-search','home')/title"},
        {"case and blank", "KX:Element ( 'x' )", true, "key('object-search', 'x' )"},
        {"two references", "concat(kx:element('a'),kx:element('b'))", true,
         "concat(key('object-search','a'),key('object-search','b'))"},
        {"no parenthesis", "kx:element", true, "kx:element"},
        {"none", "title", false, "title"},
    };
    for (const Case& c : cases) {
        // The function rewrites its argument in place, so it works on a copy of the table's text.
        std::string text = c.text;
        EXPECT_EQ(RewriteElementFunction(text), c.found) << c.name;
        EXPECT_EQ(text, c.result) << c.name;
    }
}

TEST(LayoutAttributesTest, ElementReferencesAreRewrittenInTextsAndAttributes)
{
    CXmlNode document;
    XmlCreateDocument(document);
    ASSERT_TRUE(document.LoadXml(std::string("<kx:page ") + kProgramNamespaceDeclarations +
                                 " xmlns:e=\"kx:element(x)\" show-when=\"kx:element('a')\">"
                                 "<p title=\"=kx:element('b')/t\">=kx:element('c')</p>"
                                 "<![CDATA[{{kx:element('d')}}]]><!--kx:element('e')--></kx:page>"));
    // The walk hands every node to the rewriter, so attributes, text and CDATA are all changed,
    // while the comment and the namespace declaration, which hold the same function name, must
    // stay.
    WalkNodeTreePostOrder(document, nullptr, RewriteElementReferences);
    RewriteElementReferences(CXmlNode(), nullptr);  // ignored
    EXPECT_EQ(DumpNode(document.GetDocumentElement()),
              "kx:page{show-when=key('object-search','a')}"
              "(p{title==key('object-search','b')/t}('=key('object-search','c')') "
              "<![{{key('object-search','d')}}]> <!--kx:element('e')-->)");
    // The dump above does not show namespace declarations, so this one is checked by itself.
    EXPECT_EQ(XmlGetAttribute(document.GetDocumentElement(), "xmlns:e"), "kx:element(x)");
}

// Literal values reach the generated pages exactly as written, braces and apostrophes included.
TEST(LayoutAttributesTest, LiteralValuesSurviveTheTransform)
{
    // This runs the whole path from layout to pages, so the doubled braces and the concat pieces
    // tested above must turn back into the written text. The two styles of the p are joined into
    // one attribute, with the data's kind "k" as the color.
    LayoutFixture fixture;
    fixture.Run("<item kind=\"k\"/>",
                "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>"
                "<p kxid=\"2\" class=\"a{b}\" style-font-family=\"'Trebuchet MS', sans-serif\" "
                "style-color=\"=string(//item/@kind)\">x</p>"
                "<kx:text kxid=\"3\" class=\"{c}\">y</kx:text>"
                "<img kxid=\"4\" src=\"=concat('i',//item/@kind)\" class=\"=//item/@kind\"/>"
                "</kx:body></kx:page>");
    EXPECT_EQ(SelectedAttributes(fixture.pages, "//p/@*"),
              "class=a{b} style=font-family:'Trebuchet MS', sans-serif;color:k");
    // The kx:text has no element of its own in the page; its class arrives on a span.
    EXPECT_EQ(SelectedAttributes(fixture.pages, "//span/@class"), "class={c}");
    EXPECT_EQ(SelectedAttributes(fixture.pages, "//img/@*"), "class=k src=ik");
    EXPECT_EQ(fixture.context.errorCount, 0);
}
