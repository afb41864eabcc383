// Speed of the XML layer: parsing and serialising a large site document, and the cost of one
// msxsl:script function call against the same transform in pure XPath.
#include <string>

#include <benchmark/benchmark.h>

#include "Shared/Xml/Xml.h"

namespace {

// A site document of about `bytes` bytes: content items and layout pages in the program's
// vocabulary, with attributes, text, CDATA and entities as project files hold them.
std::string MakeSiteText(size_t bytes)
{
    // Products fill the text up to half of `bytes`, and pages fill the rest. Both loops add whole
    // records, so the result ends slightly above `bytes`. The id counter is not reset between
    // them: if the last product is 20000, the first page is page20001.
    std::string text = std::string("<kx:website xmlns:kx=\"") + kProgramNamespaceUri +
                       "\" xmlns:xsl=\"" + kXslNamespaceUri + "\"><kx:content id=\"content\">";
    int id = 0;
    while (text.size() < bytes / 2) {
        ++id;
        text += "<product kxid=\"" + std::to_string(id) + "\" name=\"Product " +
                std::to_string(id) + "\" price=\"" + std::to_string(id % 97) +
                ".50\"><title>Caf\xC3\xA9 &amp; tea " + std::to_string(id) +
                "</title><description><![CDATA[<p>Text of item " + std::to_string(id) +
                "</p>]]></description>\n  <tags><tag>a</tag><tag>b</tag></tags></product>\n";
    }
    text += "</kx:content><kx:layout>";
    while (text.size() < bytes) {
        ++id;
        text += "<kx:page id=\"page" + std::to_string(id) + "\" target=\"p" + std::to_string(id) +
                ".html\"><kx:head><title>Page</title></kx:head><kx:body><kx:grid src=\"=//product\" "
                "columns=\"3\"><kx:text><![CDATA[Hello]]></kx:text><img src=\"a.png\"/></kx:grid>"
                "</kx:body></kx:page>\n";
    }
    text += "</kx:layout></kx:website>";
    return text;
}

void BM_ParseAndSerializeSite(benchmark::State& state)
{
    const std::string text = MakeSiteText(10 * 1024 * 1024);
    for (auto _ : state) {
        CXmlNode document;
        // A new document for each pass, so that parsing never meets the tree of the pass before.
        // Creating and destroying it is timed along with parsing and serialising.
        XmlCreateDocument(document);
        if (!document.LoadXml(text))
            state.SkipWithError("the site text does not parse");
        std::string xml = document.GetXml();
        benchmark::DoNotOptimize(xml);
    }
    // Counts the input text once per pass, so the reported rate covers parsing and serialising
    // together.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseAndSerializeSite)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Both the number of items and the number of times the expression is evaluated in one transform;
// the reported item rate relies on the two being equal.
constexpr int kCalls = 100000;

// The items carry n from 0 to 99999, one for each evaluation.
CXmlNode MakeItems()
{
    std::string text = "<items>";
    for (int i = 0; i < kCalls; ++i)
        text += "<i n=\"" + std::to_string(i) + "\"/>";
    text += "</items>";
    CXmlNode document;
    XmlCreateDocument(document);
    document.LoadXml(text);
    return document;
}

// One template that evaluates `expression` once for every item.
CXmlNode MakeStylesheet(const std::string& expression, const std::string& script)
{
    CXmlNode stylesheet;
    XmlCreateStylesheet(stylesheet);
    // The fragment below uses its prefixes without declaring them, so they have to be bound here;
    // msxsl is added to the program's own declarations.
    const std::string declarations = std::string(kProgramNamespaceDeclarations) +
                                     " xmlns:msxsl=\"" + kMsxslNamespaceUri + "\"";
    // The expression goes unescaped into an attribute in double quotes, so it has to use single
    // quotes for its strings and may not hold a bare < or &.
    std::string children = "<xsl:template match=\"/\"><out><xsl:for-each select=\"/items/i\">"
                           "<xsl:value-of select=\"" + expression + "\"/></xsl:for-each></out>"
                           "</xsl:template>";
    // Without a script no script element is added, so the XPath run carries none of its cost. The
    // functions are bound to the kx prefix, which is why the expression calls kx:suffix. Inside
    // CDATA the script may hold < and &, but not the characters that close the section.
    if (!script.empty())
        children += "<msxsl:script language=\"JavaScript\" implements-prefix=\"kx\"><![CDATA[" +
                    script + "]]></msxsl:script>";
    XmlGetStylesheetElement(stylesheet).AppendChild(XmlParseFragment(declarations, children));
    return stylesheet;
}

// The items and the stylesheet are made before the loop, so only the transform and its string
// output are timed. Passes times kCalls gives the rate per evaluated expression.
void RunTransform(benchmark::State& state, const CXmlNode& stylesheet)
{
    const CXmlNode items = MakeItems();
    for (auto _ : state) {
        std::string output = XmlTransformToString(items, stylesheet);
        benchmark::DoNotOptimize(output);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCalls);
}

// Gives the same output as the concat benchmark, "7x" for n = 7, so the difference between the two
// times is the cost of calling the script function.
void BM_TransformScriptCall(benchmark::State& state)
{
    RunTransform(state, MakeStylesheet("kx:suffix(string(@n))",
                                       "function suffix(s) { return s + 'x'; }"));
}
BENCHMARK(BM_TransformScriptCall)->Unit(benchmark::kMillisecond);

void BM_TransformXPathConcat(benchmark::State& state)
{
    RunTransform(state, MakeStylesheet("concat(string(@n), 'x')", ""));
}
BENCHMARK(BM_TransformXPathConcat)->Unit(benchmark::kMillisecond);

}  // namespace
