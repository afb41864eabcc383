/*
 * Exercises the script bridge in its two uses: functions from msxsl:script blocks called by an
 * XSLT stylesheet, and whole document scripts that read one libxml2 tree and change another. For
 * the first, Stylesheet and Script assemble the text and Transform loads, compiles, registers and
 * applies it, collecting output, error and interruption. For the second, RunScript runs a
 * procedure named OnApply, whose code reaches both trees as InputFile and OutputFile. Most checks
 * compare exact serialized text, so whitespace and the order of calls inside a template matter.
 * The later tests compare native answers of the layout library with its script, and end running
 * scripts through a watch.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/extensions.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "Platform/LayoutScriptLibrary.h"
#include "Platform/ScriptBridge.h"
#include "Support/TestFiles.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Lets unique_ptr own a libxml2 document. Where another owner takes the tree over, as in
// Transform, the pointer has to be released first, or the document would be freed twice.
struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Has the signature libxml2 and libxslt expect of a generic error handler and drops the message.
// The tests provoke many errors on purpose and read them from the bridge's own results instead.
void Quiet(void*, const char*, ...) {}

DocPtr Parse(const std::string& text)
{
    // XML_PARSE_NOBLANKS drops whitespace-only text nodes, so child counts and serialized results
    // don't depend on layout in the source. Malformed text gives a null pointer, which callers
    // check where they parse generated text.
    return DocPtr(xmlReadMemory(text.data(), static_cast<int>(text.size()), "test.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOBLANKS));
}

std::string Serialize(xmlNodePtr node)
{
    // Level 0 and format 0 write the node without indentation, so the text can be compared exactly
    // with a literal.
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    // The content pointer belongs to the buffer, so the text is copied before the buffer is freed.
    std::string text = reinterpret_cast<const char*>(xmlBufferContent(buffer));
    xmlBufferFree(buffer);
    return text;
}

std::string RootText(xmlDocPtr doc)
{
    // Joins the text of all descendants and drops the markup. The string is allocated for the
    // caller, hence the xmlFree below; a document without a root gives null and so "(none)", which
    // an empty root element (giving "") can't be mistaken for.
    xmlChar* text = xmlNodeGetContent(xmlDocGetRootElement(doc));
    std::string result = text ? reinterpret_cast<const char*>(text) : "(none)";
    xmlFree(text);
    return result;
}

std::string RootXml(xmlDocPtr doc)
{
    xmlNodePtr root = xmlDocGetRootElement(doc);
    // A document made by xmlNewDoc has no root until a script appends one; the marker text makes
    // that case show up in a failed comparison.
    return root ? Serialize(root) : "(no root)";
}

// Three items in document order, of which a and c carry keep and b does not. Tests count on this:
// the kept items are a and c, and the second item is b.
constexpr const char* kSource =
    "<site><item id=\"a\" keep=\"yes\"/><item id=\"b\"/><item id=\"c\" keep=\"yes\"/></site>";

// A stylesheet with the script blocks and templates given; "kx" and "user" are bound.
std::string Stylesheet(const std::string& body, const char* method = "xml")
{
    // The body goes in as it stands, so it must already be well-formed markup. Without
    // exclude-result-prefixes the result elements would carry the namespace declarations of msxsl,
    // kx and user, and the exact comparisons of output would fail.
    return std::string("<xsl:stylesheet version=\"1.0\"") +
           " xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
           " xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\""
           " xmlns:kx=\"urn:kestrune-test\" xmlns:user=\"urn:user-test\""
           " exclude-result-prefixes=\"msxsl kx user\">"
           "<xsl:output method=\"" + method + "\" omit-xml-declaration=\"yes\"/>" +
           body + "</xsl:stylesheet>";
}

std::string Script(const std::string& code, const std::string& attributes =
                                                 "language=\"JavaScript\" implements-prefix=\"kx\"")
{
    // The CDATA section lets the code use < and & unescaped. The code itself must not contain the
    // sequence that closes a CDATA section, as the rest would then be read as markup.
    return "<msxsl:script " + attributes + "><![CDATA[" + code + "]]></msxsl:script>";
}

// When loaded is false, error holds the message of the load and nothing was applied. When only
// transformed is false, error comes from the run. The output stays empty unless a result tree was
// made.
struct TransformOutcome {
    bool loaded = false;
    bool transformed = false;
    std::string output;
    std::string error;
    ScriptInterruption interruption;
};

// Transforms as the XML layer does: load the scripts, compile, register, apply.
TransformOutcome Transform(const std::string& stylesheet, const std::string& source = kSource)
{
    TransformOutcome outcome;
    // Declared first and destroyed on return, so the host outlives the transform context and the
    // stylesheet, which are freed explicitly further down.
    CXsltScriptHost host;
    // Released to a raw pointer because a compiled stylesheet takes over its document. Until
    // xsltParseStylesheetDoc succeeds, each early return has to free the tree itself.
    xmlDocPtr styleDoc = Parse(stylesheet).release();
    EXPECT_NE(styleDoc, nullptr) << stylesheet;
    if (!styleDoc)
        return outcome;
    outcome.loaded = host.Load(styleDoc, &outcome.error);
    // Read here as well as after the transform, because a failed load returns early and a block's
    // own top-level code can already be interrupted while loading.
    outcome.interruption = host.GetInterruption();
    if (!outcome.loaded) {
        xmlFreeDoc(styleDoc);
        return outcome;
    }
    // On success the sheet owns styleDoc, and xsltFreeStylesheet frees both. On failure the
    // document is still the caller's.
    xsltStylesheetPtr sheet = xsltParseStylesheetDoc(styleDoc);
    EXPECT_NE(sheet, nullptr);
    if (!sheet) {
        xmlFreeDoc(styleDoc);
        return outcome;
    }
    DocPtr input = Parse(source);
    // The context is made by hand rather than by libxslt, so that the script functions can be
    // registered on it before the first template runs.
    xsltTransformContextPtr context = xsltNewTransformContext(sheet, input.get());
    host.Register(context);
    xmlDocPtr result =
        xsltApplyStylesheetUser(sheet, input.get(), nullptr, nullptr, nullptr, context);
    // libxslt only hands back a tree or null; the message and the kind of interruption have to be
    // asked of the host.
    outcome.error = host.GetError();
    outcome.interruption = host.GetInterruption();
    if (result) {
        xmlChar* text = nullptr;
        int length = 0;
        // Follows the sheet's xsl:output settings, so the sheet must still exist here. An empty
        // result can leave text null, which becomes an empty string.
        xsltSaveResultToString(&text, &length, result, sheet);
        outcome.output = text ? std::string(reinterpret_cast<char*>(text), length) : "";
        xmlFree(text);
        xmlFreeDoc(result);
    }
    outcome.transformed = result != nullptr;
    // The context refers to the sheet and to the input, so it goes first; input is freed by its
    // owner on return.
    xsltFreeTransformContext(context);
    xsltFreeStylesheet(sheet);
    return outcome;
}

class ScriptBridgeTest : public ::testing::Test {
protected:
    // Runs before each test body, so the handlers are in place before the first parse on this
    // thread.
    void SetUp() override
    {
        xmlSetGenericErrorFunc(nullptr, Quiet);
        xsltSetGenericErrorFunc(nullptr, Quiet);
    }
};

// Follows a node-set through several calls. The list passed for current() yields the document, a
// global keeps it, and later calls read it. A returned list drives xsl:for-each, and a single
// returned node can start a further path step such as /@id.
TEST_F(ScriptBridgeTest, CurrentReadWithNextNodeAndNodeSetResultInForEach)
{
    // initContent__ returns an empty string so that the value-of calling it writes nothing.
    // itemNode moves the list's cursor twice and returns the second item, b.
    const std::string code = R"(
var content__;
function initContent__(current) { content__ = current.nextNode(); return ''; }
function rootName() { return content__.documentElement.nodeName; }
function kept() { return content__.selectNodes("//item[@keep='yes']"); }
function itemNode(list) { list.nextNode(); return list.nextNode(); }
)";
    const TransformOutcome outcome = Transform(Stylesheet(
        Script(code) +
        "<xsl:template match=\"/\"><out><xsl:value-of select=\"kx:initContent__(current())\"/>"
        "<root><xsl:value-of select=\"kx:rootName()\"/></root>"
        "<xsl:for-each select=\"kx:kept()\"><i><xsl:value-of select=\"@id\"/></i></xsl:for-each>"
        "<second><xsl:value-of select=\"kx:itemNode(//item)/@id\"/></second>"
        "</out></xsl:template>"));
    EXPECT_TRUE(outcome.loaded) << outcome.error;
    EXPECT_TRUE(outcome.transformed) << outcome.error;
    EXPECT_EQ(outcome.error, "");
    // Elements a and c come from the list kept() selects, in document order. The newline at the
    // end is written by the xml output method.
    EXPECT_EQ(outcome.output, "<out><root>site</root><i>a</i><i>c</i><second>b</second></out>\n");
}

// Sends each XPath type into a script and each kind of script result back out. Every case has its
// own transform and host, so no list cursor or global carries over from one to the next.
TEST_F(ScriptBridgeTest, ValuesRoundTrip)
{
    const std::string code = R"(
function echo(x) { return x; }
function kind(x) { return typeof x; }
function size(list) { return list.length; }
function names(list) {
  var s = '';
  for (var n = list.nextNode(); n; n = list.nextNode()) s += n.nodeName + n.nodeType + ';';
  return s;
}
function nothing() { }
function none() { return null; }
function astral() { return '\uD83D\uDE00'; }
function lone() { return 'a\uD800b'; }
function twice(list) {
  var a = list.item(1).getAttribute('id');
  list.reset();
  return a + list.nextNode().getAttribute('id') + list.item(9);
}
)";
    struct Case {
        const char* name;
        const char* select;
        const char* expected;
    };
    // A node-set is walked in document order whatever order the union was written in: document
    // (9), site (1), then the id attribute (2). A namespace node appears as an attribute named
    // xmlns:xml. A lone surrogate has no UTF-8 form and becomes U+FFFD. The literal is split
    // before "b" because a hexadecimal escape would otherwise take the letter in as another digit.
    const Case cases[] = {
        {"string", "kx:echo('abc')", "abc"},
        {"string type", "kx:kind('abc')", "string"},
        {"non-ASCII string", "kx:echo('\xC3\xA9t\xC3\xA9')", "\xC3\xA9t\xC3\xA9"},
        {"number", "kx:echo(1.5) + 1", "2.5"},
        {"number type", "kx:kind(2)", "number"},
        {"boolean true", "kx:echo(true())", "true"},
        {"boolean false", "kx:echo(1 = 2)", "false"},
        {"boolean type", "kx:kind(false())", "boolean"},
        {"node-set type", "kx:kind(/site)", "object"},
        {"node-set length", "kx:size(/site/item)", "3"},
        {"node kinds", "kx:names(/site | /site/item[1]/@id | /)", "#document9;site1;id2;"},
        {"namespace node", "kx:names(/site/namespace::xml)", "xmlns:xml2;"},
        {"item, reset and out of range", "kx:twice(//item)", "banull"},
        {"result-tree fragment", "kx:names($rtf)", "#document9;"},
        {"undefined", "concat('[', kx:nothing(), ']')", "[]"},
        {"null", "concat('[', kx:none(), ']')", "[]"},
        {"surrogate pair", "kx:astral()", "\xF0\x9F\x98\x80"},
        {"lone surrogate", "kx:lone()", "a\xEF\xBF\xBD" "b"},
    };
    for (const Case& c : cases) {
        // The expression stands inside a double-quoted attribute, so the cases quote their strings
        // with single quotes. The rtf variable is declared in every run, though one case reads it.
        // The text method writes neither markup nor a final newline, so the output is the bare
        // value.
        const TransformOutcome outcome = Transform(Stylesheet(
            Script(code) + "<xsl:template match=\"/\"><xsl:variable name=\"rtf\"><r>x</r>"
                           "</xsl:variable><xsl:value-of select=\"" + std::string(c.select) +
                "\"/></xsl:template>",
            "text"));
        EXPECT_TRUE(outcome.transformed) << c.name << ": " << outcome.error;
        EXPECT_EQ(outcome.output, c.expected) << c.name;
    }
}

// Checks that an error raised during a call ends the transform and is reported with the function's
// name and the line inside its block.
TEST_F(ScriptBridgeTest, ScriptErrorsFailTheTransform)
{
    struct Case {
        const char* name;
        const char* code;
        const char* select;
        const char* expected;
    };
    const Case cases[] = {
        {"thrown error", "\nfunction fail(x) {\n  var a = 1;\n  throw new Error('boom ' + x);\n}",
         "kx:fail(7)", "The script function \"fail\" failed at line 4: Error: boom 7"},
        {"error of a DOM member",
         "function bad(list) {\n\n  return list.nextNode().selectNodes('///');\n}",
         "kx:bad(/)",
         "The script function \"bad\" failed at line 3: SyntaxError: invalid XPath expression "
         "\"///\""},
        {"read-only nodes",
         "function change(list) {\n  return list.nextNode().appendChild(null);\n}", "kx:change(/)",
         "The script function \"change\" failed at line 2: TypeError: "},
        {"text of a read-only node",
         "function change(list) {\n  list.nextNode().documentElement.text = 'x';\n  return 1;\n}",
         "kx:change(/)",
         "The script function \"change\" failed at line 2: TypeError: the nodes a stylesheet "
         "script is given are read-only"},
        {"nodeValue of a read-only node",
         "function change(list) {\n  list.nextNode().nodeValue = 'x';\n  return 1;\n}",
         "kx:change(/site/item/@id)",
         "The script function \"change\" failed at line 2: TypeError: the nodes a stylesheet "
         "script is given are read-only"},
        {"member that changes a read-only node",
         "function change(list) {\n  var n = list.nextNode();\n  n.removeAttribute('id');\n"
         "  return 1;\n}",
         "kx:change(/site/item)",
         "The script function \"change\" failed at line 3: TypeError: removeAttribute: the "
         "nodes a stylesheet script is given are read-only"},
    };
    for (const Case& c : cases) {
        // A second element calls kx:fail(8) after the failing call. The expected text still names
        // the first failure ("boom 7", not "boom 8"), so nothing that happens afterwards may
        // replace it.
        const TransformOutcome outcome = Transform(Stylesheet(
            Script(c.code) + "<xsl:template match=\"/\"><a><xsl:value-of select=\"" +
            std::string(c.select) +
            "\"/></a><b><xsl:value-of select=\"kx:fail(8)\"/></b></xsl:template>"));
        // These blocks compile, so the load must succeed; the failure belongs to the call.
        EXPECT_TRUE(outcome.loaded) << c.name << ": " << outcome.error;
        EXPECT_FALSE(outcome.transformed) << c.name;
        EXPECT_THAT(outcome.error, StartsWith(c.expected)) << c.name;
    }
}

// Checks what Load refuses before anything is compiled by libxslt or run.
TEST_F(ScriptBridgeTest, LoadChecksLanguagePrefixAndCode)
{
    struct Case {
        const char* name;
        std::string block;
        bool loads;
        const char* error;
    };
    const std::string code = "function f() { return 1; }";
    const Case cases[] = {
        {"JavaScript", Script(code), true, ""},
        {"jscript with blanks", Script(code, "language=\" jscript \" implements-prefix=\"kx\""),
         true, ""},
        {"no language", Script(code, "implements-prefix=\"kx\""), true, ""},
        {"VBScript", Script(code, "language=\" VBScript \" implements-prefix=\"kx\""), false,
         "The script language \"VBScript\" is not supported: only JavaScript (JScript) scripts "
         "can run."},
        {"no implements-prefix", Script(code, "language=\"JavaScript\""), false,
         "The implements-prefix of the msxsl:script block at line 1 is missing."},
        {"unbound prefix", Script(code, "language=\"JavaScript\" implements-prefix=\"zz\""), false,
         "The implements-prefix \"zz\" of the msxsl:script block at line 1 is not a declared "
         "namespace prefix."},
        {"syntax error", Script("function f() {\n  return 1;\n  var = ;\n}"), false,
         "Error in the msxsl:script block at line 1, script line 3: SyntaxError: "},
    };
    for (const Case& c : cases) {
        // The document keeps its owner here, since Load does not take it over. Being declared
        // before the host, it also outlives it.
        DocPtr doc = Parse(Stylesheet(c.block));
        ASSERT_NE(doc, nullptr) << c.name;
        CXsltScriptHost host;
        std::string error;
        EXPECT_EQ(host.Load(doc.get(), &error), c.loads) << c.name;
        EXPECT_THAT(error, StartsWith(c.error)) << c.name;
        // After a refused load the host must report no scripts, even though the document contained
        // a block.
        EXPECT_EQ(host.HasScripts(), c.loads) << c.name;
    }
}

// All blocks of a stylesheet run in one global scope, but a function can be called from XPath only
// through the prefix its own block names.
TEST_F(ScriptBridgeTest, BlocksShareGlobalsAndRegisterInTheirOwnNamespace)
{
    const std::string blocks =
        Script("var counter = 10;\nfunction bump() { return ++counter; }") +
        Script("function peek() { return counter; }",
               "language=\"JScript\" implements-prefix=\"user\"");
    // bump raises the counter from 10 to 11, and peek, written in the other block, then reads 11.
    // kx:peek is not available because peek belongs to the user namespace, hence "false".
    const TransformOutcome outcome = Transform(Stylesheet(
        blocks + "<xsl:template match=\"/\"><xsl:value-of select=\"kx:bump()\"/>/"
                 "<xsl:value-of select=\"user:peek()\"/>/<xsl:value-of "
                 "select=\"function-available('kx:peek')\"/></xsl:template>",
        "text"));
    EXPECT_TRUE(outcome.transformed) << outcome.error;
    EXPECT_EQ(outcome.output, "11/11/false");
}

// A fragment is freed when its variable goes out of scope; a script that kept one of its nodes
// still reads it in a later call, and nodes it returns from it feed the transform.
TEST_F(ScriptBridgeTest, FragmentNodesKeptByScriptOutliveTheirVariable)
{
    // keep stores the fragment's root node, so saved.firstChild is the a element and its first
    // child is b. The global is the only thing that holds on to the fragment after the first
    // template ends.
    const std::string code = R"(
var saved;
function keep(list) { saved = list.nextNode(); return ''; }
function show() { return saved.xml + '|' + saved.firstChild.firstChild.nodeName; }
function children() { return saved.firstChild.childNodes; }
)";
    // The template "first" declares v and returns, which ends the variable's life. "second" then
    // builds another fragment before it calls show(), so the kept node is read while newer nodes
    // exist.
    const TransformOutcome outcome = Transform(Stylesheet(
        Script(code) +
        "<xsl:template match=\"/\"><xsl:call-template name=\"first\"/>"
        "<xsl:call-template name=\"second\"/></xsl:template>"
        "<xsl:template name=\"first\"><xsl:variable name=\"v\"><a x=\"1\"><b/>t<c/></a>"
        "</xsl:variable><xsl:value-of select=\"kx:keep($v)\"/></xsl:template>"
        "<xsl:template name=\"second\"><xsl:variable name=\"w\"><z>other</z></xsl:variable>"
        "<xsl:value-of select=\"kx:show()\"/>|<xsl:value-of select=\"$w\"/>"
        "<xsl:for-each select=\"kx:children()\">,<xsl:value-of select=\"name()\"/>"
        "</xsl:for-each></xsl:template>",
        "text"));
    EXPECT_TRUE(outcome.transformed) << outcome.error;
    // The for-each visits b, the text t and c. name() of a text node is empty, which leaves the
    // two adjacent commas in ",b,,c".
    EXPECT_EQ(outcome.output, "<a x=\"1\"><b/>t<c/></a>|b|other,b,,c");
}

struct RunOutcome {
    bool ok = false;
    ScriptRunError error;
};

// Parses texts for loadXML with a plain parser. The XML layer lends its own parser and
// transform to skin scripts; its tests check what they refuse.
class PlainParser final : public CScriptDocumentServices {
public:
    // The returned document is not freed here, so it passes to the caller. Malformed text gives
    // null together with a nonzero errorCode.
    xmlDocPtr ParseText(std::string_view text, ScriptParseError* error) override
    {
        // A string_view need not end in a null character, so the length is passed along with the
        // pointer.
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr,
                                      nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        if (!doc)
            error->errorCode = 1;
        return doc;
    }
    // Refuses each path, so a script in these tests can't read a file through this parser.
    xmlDocPtr ParseFile(std::string_view, ScriptParseError* error) override
    {
        error->errorCode = 1;
        return nullptr;
    }
    // Refuses too, returning false with a message in place of a result.
    bool Transform(xmlNodePtr, xmlNodePtr, std::string*, std::string* error) override
    {
        *error = "no transforms here";
        return false;
    }
};

RunOutcome RunScript(const std::string& code, xmlDocPtr input, xmlDocPtr output,
               const std::string& language = "JavaScript")
{
    // The parser lives only for this call. Both documents stay with the caller, who inspects them
    // after the run.
    RunOutcome outcome;
    PlainParser parser;
    outcome.ok =
        RunDocumentScript(language, code, input, output, "OnApply", &outcome.error, &parser);
    return outcome;
}

// The root has three children: page 1 with mixed content, a comment and page 2. It carries a
// namespace declaration as well as a version attribute, which matters wherever attributes are
// counted, and a two-byte character shows whether UTF-8 survives.
constexpr const char* kInput =
    "<kx:website xmlns:kx=\"urn:k\" version=\"2\"><kx:page id=\"1\">Hello <b>\xC3\xA9</b>"
    "</kx:page><!-- note --><kx:page id=\"2\">Bye</kx:page></kx:website>";

TEST_F(ScriptBridgeTest, CopyingTheInputDocumentElementGivesAnEqualDocument)
{
    DocPtr input = Parse(kInput);
    // An empty document without a root, so the script has to append the root element itself.
    DocPtr output(xmlNewDoc(BAD_CAST "1.0"));
    const RunOutcome outcome = RunScript(
        "function OnApply()\n{\n"
        "  OutputFile.appendChild(InputFile.documentElement.cloneNode(true));\n}\n",
        input.get(), output.get());
    ASSERT_TRUE(outcome.ok) << outcome.error.description;
    EXPECT_EQ(RootXml(output.get()), RootXml(input.get()));
    // Comparing with the literal as well shows that cloning left the input as it was; the
    // comparison above would also pass if both trees had changed alike.
    EXPECT_EQ(RootXml(output.get()), kInput);
    // The copy belongs to the output document now.
    EXPECT_EQ(xmlDocGetRootElement(output.get())->doc, output.get());
    // A deep copy has to move its whole subtree to the new document. Checking a child catches a
    // copy in which only the top node's doc pointer was set.
    EXPECT_EQ(xmlDocGetRootElement(output.get())->children->doc, output.get());
}

// Each case evaluates one expression in a fresh run and carries its value out as the text of the
// output's root element.
TEST_F(ScriptBridgeTest, DocumentMembersReadTheTree)
{
    struct Case {
        const char* name;
        const char* expression;
        const char* expected;
    };
    // The types "1,3,2,8" stand for element, text, attribute and comment. Namespace declarations
    // count as attributes and come first, so item(0) is xmlns:kx and item(1) is version. Asking
    // twice for a node gives the same object, which === relies on. XPath knows the document's own
    // prefixes: "22null" is two pages, the id 2 of the second, and null for no match.
    const Case cases[] = {
        {"element name", "InputFile.documentElement.nodeName", "kx:website"},
        {"document name and type", "InputFile.nodeName + InputFile.nodeType", "#document9"},
        {"types", "root.nodeType + ',' + page.firstChild.nodeType + ',' + "
                  "page.attributes.item(0).nodeType + ',' + page.nextSibling.nodeType", "1,3,2,8"},
        {"values", "page.firstChild.nodeValue + '|' + page.attributes.item(0).nodeValue + '|' + "
                   "page.nodeValue", "Hello |1|null"},
        {"text and xml", "page.text + '|' + page.lastChild.xml", "Hello \xC3\xA9|<b>\xC3\xA9</b>"},
        {"attribute xml", "page.attributes.item(0).xml", "id=\"1\""},
        {"parents", "root.parentNode.nodeName + ',' + page.attributes.item(0).parentNode + ',' + "
                    "InputFile.parentNode", "#document,null,null"},
        {"siblings", "page.previousSibling + ',' + page.nextSibling.nextSibling.getAttribute('id')",
         "null,2"},
        {"children", "root.childNodes.length + ',' + root.lastChild.text + ',' + "
                     "root.childNodes.item(7)", "3,Bye,null"},
        {"owner document", "(page.ownerDocument === InputFile) + ',' + InputFile.ownerDocument",
         "true,null"},
        {"one object per node", "InputFile.documentElement === root", "true"},
        {"attributes with namespace declarations",
         "root.attributes.length + ':' + root.attributes.item(0).nodeName + '=' + "
         "root.attributes.item(0).nodeValue + ',' + root.attributes.item(1).nodeName",
         "2:xmlns:kx=urn:k,version"},
        {"getAttribute", "root.getAttribute('version') + root.getAttribute('xmlns:kx') + "
                         "root.getAttribute('none')", "2urn:knull"},
        {"selection with the document's prefixes",
         "InputFile.selectNodes('//kx:page').length + InputFile.selectSingleNode("
         "'//kx:page[2]/@id').text + root.selectSingleNode('kx:nothing')", "22null"},
        {"documentElement of a non-document", "page.documentElement", "null"},
        {"no file, process or network objects",
         "typeof require + typeof print + typeof process + typeof XMLHttpRequest + "
         "typeof fetch", "undefinedundefinedundefinedundefinedundefined"},
    };
    for (const Case& c : cases) {
        DocPtr input = Parse(kInput);
        DocPtr output(xmlNewDoc(BAD_CAST "1.0"));
        // The two variables are set by top-level code, which runs before OnApply is called.
        // String() turns null into the text "null", so a missing node is visible in the result.
        const RunOutcome outcome = RunScript(
            "var root = InputFile.documentElement, page = root.firstChild;\n"
            "function OnApply() {\n"
            "  OutputFile.loadXML('<r/>');\n"
            "  OutputFile.documentElement.appendChild(OutputFile.createTextNode(String(" +
                std::string(c.expression) + ")));\n}\n",
            input.get(), output.get());
        ASSERT_TRUE(outcome.ok) << c.name << ": " << outcome.error.description;
        // Reading the text rather than the markup undoes the escaping, so a value such as <b>
        // compares as the script saw it.
        EXPECT_EQ(RootText(output.get()), c.expected) << c.name;
    }
}

// Builds a tree with the changing members and then checks both documents, since appending a node
// of the other document moves it.
TEST_F(ScriptBridgeTest, DocumentMembersChangeTheOutput)
{
    DocPtr input = Parse(kInput);
    DocPtr output(xmlNewDoc(BAD_CAST "1.0"));
    // childNodes is live: children.length is 2 before the append and 3 after it. The two text
    // nodes of a page stay separate, so texts is 2, although libxml2's own xmlAddChild would merge
    // neighbours. That gives the count "2/3/2", then "+". cloneNode(false) copies the attributes
    // but not the children, so the removed page returns as an empty element.
    const RunOutcome outcome = RunScript(R"(
function OnApply() {
  var root = OutputFile.appendChild(OutputFile.createElement('pages'));
  var pages = InputFile.selectNodes('//kx:page');
  for (var p = pages.nextNode(); p != null; p = pages.nextNode()) {
    var e = OutputFile.createElement('page');
    e.setAttribute('id', p.getAttribute('id'));
    e.appendChild(OutputFile.createTextNode(p.text));
    e.appendChild(OutputFile.createTextNode('!'));
    root.appendChild(e);
  }
  var children = root.childNodes;
  var before = children.length;
  root.appendChild(InputFile.documentElement.lastChild);
  var texts = root.firstChild.childNodes.length;
  root.setAttribute('count', before + '/' + children.length + '/' + texts);
  root.setAttribute('count', root.getAttribute('count') + '+');
  var gone = root.removeChild(root.firstChild);
  root.appendChild(gone.cloneNode(false));
}
)",
                                   input.get(), output.get());
    ASSERT_TRUE(outcome.ok) << outcome.error.description;
    // The moved page declares kx itself now, because the declaration it relied on stayed on the
    // input's root.
    EXPECT_EQ(RootXml(output.get()),
              "<pages count=\"2/3/2+\"><page id=\"2\">Bye!</page>"
              "<kx:page xmlns:kx=\"urn:k\" id=\"2\">Bye</kx:page><page id=\"1\"/></pages>");
    // The moved page left the input.
    EXPECT_EQ(RootXml(input.get()),
              "<kx:website xmlns:kx=\"urn:k\" version=\"2\"><kx:page id=\"1\">Hello "
              "<b>\xC3\xA9</b></kx:page><!-- note --></kx:website>");
}

// Checks the source, line and number that a failed run reports, besides its description.
TEST_F(ScriptBridgeTest, RunFailuresCarryTheEngineDetails)
{
    struct Case {
        const char* name;
        const char* language;
        const char* code;
        const char* source;
        unsigned line;
        unsigned number;
        const char* description;
    };
    const Case cases[] = {
        {"syntax error on line 3", "JavaScript",
         "function OnApply() {\n  var a = 1;\n  var b = ;\n}\n",
         "JavaScript compilation error", 3, 5, "SyntaxError: "},
        {"runtime error", "jscript", "function OnApply() {\n\n  InputFile.appendChild(42);\n}\n",
         "JavaScript runtime error", 3, 6, "TypeError: the argument is not a node"},
        {"thrown at top level", "JavaScript", "\nthrow new RangeError('early');",
         "JavaScript runtime error", 2, 3, "RangeError: early"},
        {"no OnApply", "JavaScript", "function onapply() {}", "JavaScript runtime error", 0, 4,
         "ReferenceError: procedure 'OnApply' undefined"},
        {"VBScript", "VBScript", "Sub OnApply\nEnd Sub", "Script engine", 0, 0,
         "The script language \"VBScript\" is not supported: only JavaScript (JScript) scripts "
         "can run."},
    };
    for (const Case& c : cases) {
        DocPtr input = Parse("<in/>");
        // The document stays without content, since each of these scripts fails before it writes
        // anything.
        DocPtr output(xmlNewDoc(BAD_CAST "1.0"));
        const RunOutcome outcome = RunScript(c.code, input.get(), output.get(), c.language);
        EXPECT_FALSE(outcome.ok) << c.name;
        EXPECT_EQ(outcome.error.source, c.source) << c.name;
        EXPECT_EQ(outcome.error.line, c.line) << c.name;
        EXPECT_EQ(outcome.error.column, 0u) << c.name;
        EXPECT_EQ(outcome.error.number, c.number) << c.name;
        EXPECT_THAT(outcome.error.description, StartsWith(c.description)) << c.name;
    }
}

// Nodes made and dropped, removed and kept in globals, replaced by loadXML or by text, documents
// copied: the objects stay readable for the whole run, and every node is freed exactly once.
TEST_F(ScriptBridgeTest, NodesScriptsCreateOrDropAreFreedOnce)
{
    DocPtr input = Parse(kInput);
    DocPtr output = Parse("<old><x/></old>");
    // The loop makes nodes that are never attached, in both documents, and overwrites an
    // attribute. Later steps keep objects for nodes that loadXML, replaceChild, a text assignment
    // or removeAttribute took out of their tree, then read them again, so such nodes must stay
    // allocated until the run ends.
    const RunOutcome outcome = RunScript(R"(
var kept = [];
function OnApply() {
  for (var i = 0; i < 50; i++) {
    var e = OutputFile.createElement('tmp');
    e.setAttribute('a', 'b');
    e.setAttribute('a', 'c');
    e.appendChild(InputFile.createTextNode('t'));
    e.cloneNode(true);
    InputFile.createTextNode('x');
  }
  var parent = OutputFile.createElement('p');
  parent.appendChild(OutputFile.createElement('child'));
  kept.push(parent.firstChild);
  var old = OutputFile.documentElement;
  var oldChild = old.firstChild;
  OutputFile.loadXML('<a><b/></a>');
  OutputFile.loadXML('<c/>');
  var root = InputFile.documentElement;
  InputFile.removeChild(root);
  InputFile.appendChild(root);
  var d = OutputFile.documentElement.appendChild(OutputFile.createElement('d'));
  OutputFile.documentElement.removeChild(d);
  kept.push(d);
  var attribute = root.attributes.item(1);
  root.setAttribute('version', '3');
  OutputFile.documentElement.setAttribute('seen', old.nodeName + oldChild.nodeName +
      old.childNodes.length + kept[0].parentNode.nodeName + attribute.nodeValue);
  OutputFile.documentElement.appendChild(old);

  // Children replaced by text, replaced and removed nodes, attributes and a copied document.
  var page = root.firstChild, hello = page.firstChild, bold = page.lastChild;
  var idText = page.getAttributeNode('id').firstChild;
  page.text = 'plain';
  page.setAttribute('id', '9');
  var replaced = root.replaceChild(InputFile.createElement('r'), root.lastChild);
  var idAttribute = replaced.getAttributeNode('id');
  replaced.removeAttribute('id');
  page.setAttributeNode(InputFile.createAttribute('m'));
  var oldM = page.setAttributeNode(InputFile.createAttribute('m'));
  var copy = InputFile.cloneNode(true);
  var fromCopy = copy.documentElement.firstChild;
  copy.documentElement.appendChild(InputFile.createElement('stays'));
  OutputFile.documentElement.appendChild(fromCopy);
  OutputFile.createDocumentFragment().appendChild(OutputFile.createElement('left'));
  OutputFile.documentElement.setAttribute('more', hello.nodeValue + bold.text + idText.nodeValue +
      replaced.nodeName + idAttribute.nodeValue + oldM.nodeName + (oldM.parentNode === null));
}
)",
                                   input.get(), output.get());
    // The value "oldx1p3" is the replaced root's name, its child's name, its child count, the
    // parent of a kept child, and the version after it was set to 3. In "more", idText still reads
    // 1 although the attribute was set to 9 since, and bold keeps its text after page.text
    // replaced the children.
    ASSERT_TRUE(outcome.ok) << outcome.error.description;
    // An attribute object follows its attribute: setAttribute changes it in place.
    EXPECT_EQ(RootXml(output.get()),
              "<c seen=\"oldx1p3\" more=\"Hello &#xE9;1kx:page2mtrue\"><old><x/></old>"
              "<kx:page xmlns:kx=\"urn:k\" id=\"9\" m=\"\">plain</kx:page></c>");
    // The input's root was removed and appended again before this attribute was set, so the change
    // also shows that the same element came back.
    EXPECT_THAT(RootXml(input.get()), HasSubstr("version=\"3\""));
    // Both trees are freed before the leak check, so that whatever it still finds was left behind
    // by the run. A node freed twice would show up during these resets under the address
    // sanitizer.
    input.reset();
    output.reset();
#if defined(__SANITIZE_ADDRESS__)
    // Returns nonzero when leaked memory is found and lets the process go on, so the result can be
    // checked like any other value.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace

namespace {

// The standard layout blocks as the layout compiler writes them; `library` stands for the
// shipped library text and `language` for the escaped language name.
std::string LayoutBlocks(const std::string& library, const std::string& language)
{
    // The language goes between two fixed pieces of code without escaping, so it must already be
    // in the form a script string literal needs.
    return Script(library + kLanguageFunctionStart + language + kLanguageFunctionEnd) +
           Script(kInitContentCode);
}

// A template writing the value of each expression, after initContent__, each in its own element.
std::string LayoutTemplate(const std::vector<std::string>& expressions)
{
    // initContent__ comes first because functions such as getCurrentDoc need the document it
    // stores. It writes no text into the result.
    std::string body = "<xsl:template match=\"/\"><out>"
                       "<xsl:value-of select=\"kx:initContent__(current())\"/>";
    for (const std::string& expression : expressions) {
        std::string escaped;
        // Escapes the two characters that would break the attribute. An ampersand is passed
        // through as it is, so an expression has to bring its own in escaped form.
        for (char c : expression)
            escaped += c == '"' ? std::string("&quot;") : c == '<' ? std::string("&lt;")
                                                                    : std::string(1, c);
        body += "<v><xsl:value-of select=\"" + escaped + "\"/></v>";
    }
    return body + "</out></xsl:template>";
}

}  // namespace

// The functions of the standard blocks give what the library's script gives: alone (answered
// natively, a heap made only for the values whose conversion needs the engine), beside a user
// block (the heap's variables set directly) and in a library the bridge does not know (the
// script itself).
TEST_F(ScriptBridgeTest, LayoutFunctionsGiveTheScriptLibrarysResults)
{
    // The exact library text. The bridge recognizes it as a whole, and one added newline is enough
    // to make it run as an ordinary script.
    const std::string library(LayoutScriptLibraryText());
    // A raw string, so the backslashes reach the script. The engine reads it as a quote, a
    // backslash, U+2028, U+2029 and a tab between "Fran" and "çais", characters that need care
    // inside a string literal.
    const std::string language = R"(Fran\"\\\u2028\u2029\tçais)";
    struct Case {
        const char* name;
        // Whether the run with the standard blocks alone is expected to make one script heap, or
        // none at all.
        bool needsHeap;
        std::vector<std::string> expressions;
    };
    // The expressions of a case run in order within one transform, so each sees the state left by
    // those before it. "1 div" a position shows the sign of a zero, which its text hides.
    // 9007199254740993 is one above 2 to the power of 53 and has no exact double. In the heap
    // cases the position and frames set beforehand must still be right after the heap is made.
    const Case cases[] = {
        {"positions of numbers", false,
         {"kx:getIteratorPos()", "kx:getPagePos()", "kx:setIteratorPos(3)", "kx:getIteratorPos()",
          "kx:getListPos()", "kx:getGridPos()", "kx:getGridColumn(2)", "kx:getGridColumn()",
          "kx:getGridColumn(0)", "kx:setPagePos(2.7)", "kx:getPagePos()",
          "kx:setPagePos(-0.5)", "kx:getPagePos()", "kx:setIteratorPos(0 div 0)",
          "kx:getIteratorPos()", "kx:setIteratorPos(-1 div 0)", "kx:getIteratorPos()",
          "kx:setIteratorPos(-0)", "1 div kx:getIteratorPos()", "kx:setIteratorPos(9007199254740993)",
          "kx:getIteratorPos()", "kx:setIteratorPos()", "kx:getIteratorPos()",
          "kx:positionOf__(-2.5)", "kx:positionOf__(true())"}},
        {"positions of texts and nodes", false,
         {"kx:setIteratorPos(' 7 ')", "kx:getIteratorPos()", "kx:setIteratorPos('-0')",
          "1 div kx:getIteratorPos()", "kx:setIteratorPos('abc')", "kx:getIteratorPos()",
          "kx:setPagePos('+12.75')", "kx:getPagePos()", "kx:setPagePos('.5')",
          "kx:getPagePos()", "kx:setPagePos('')", "kx:getPagePos()",
          "kx:setPagePos(//item/@id)", "kx:getPagePos()", "kx:setPagePos(//none)",
          "kx:getPagePos()", "kx:positionOf__('5.')"}},
        {"texts", false,
         {"kx:textOf__(12)", "kx:textOf__(-0)", "kx:textOf__(0 div 0)", "kx:textOf__(1 div 0)",
          "kx:textOf__(false())", "kx:textOf__(//item/@id)", "kx:textOf__(//none)",
          "kx:textOf__()", "kx:textOf__('x')", "kx:getLanguage()"}},
        {"parameter frames", false,
         {"kx:getParam('columns')", "kx:setParam('columns', 3)", "kx:setIteratorPos(5)",
          "kx:getGridColumn()", "kx:pushParams()", "kx:setParam('columns', ' 2 ')",
          "kx:getGridColumn()", "kx:pushParams()", "kx:setParam('other', //item/@id)",
          "kx:getParam('columns')", "kx:getParam('other')", "kx:popParams()",
          "kx:getParam('other')", "kx:popParams()", "kx:popParams()", "kx:popParams()",
          "kx:getParam('columns')", "kx:setParam()", "kx:getParam()", "kx:getParam('')",
          "kx:setParam('toString', 'x')", "kx:getParam('toString')",
          "kx:getParam('hasOwnProperty')"}},
        {"page references", false,
         {"kx:getUrl('home')", "kx:getUrl(\"it's\")", "kx:getUrl('item', 2)", "kx:getUrl('item', 0)",
          "kx:getUrl('item', -1)", "kx:getUrl('item', 0 div 0)", "kx:getUrl('item', 'k1')",
          "kx:getUrl('item', \"k'1\")", "kx:getUrl('item', //item/@id)", "kx:getUrl(//item/@id)",
          "kx:getUrl('item', true())", "kx:getUrl()"}},
        {"nodes", false,
         {"count(kx:getCurrentDoc()/site/item)", "kx:setPageCurrent(//item)",
          "kx:setPageCurrent('x')", "kx:setPageCurrent(//none)", "kx:setPageCurrent()"}},
        {"numbers only the engine writes", true,
         {"kx:setIteratorPos(4)", "kx:pushParams()", "kx:setParam('k', 'v')",
          "kx:setPageCurrent(//item[2])", "kx:textOf__(2.5)", "kx:getIteratorPos()",
          "kx:getParam('k')", "kx:popParams()", "kx:getParam('k')",
          "count(kx:getCurrentDoc()/site/item)", "kx:getLanguage()"}},
        {"texts only the engine reads", true,
         {"kx:setIteratorPos('1e1')", "kx:getIteratorPos()", "kx:setPagePos('0x10')",
          "kx:getPagePos()", "kx:setPagePos(' Infinity')", "kx:getPagePos()",
          "kx:positionOf__('1/2')"}},
        {"the prototype key", true,
         {"kx:setParam('__proto__', 'x')", "kx:getParam('__proto__')"}},
    };
    for (const Case& c : cases) {
        const std::string templ = LayoutTemplate(c.expressions);
        // The counter belongs to this thread and only its growth is compared, so heaps made by
        // earlier cases don't matter.
        const unsigned before = ScriptHeapsMadeOnThisThread();
        const TransformOutcome native = Transform(Stylesheet(LayoutBlocks(library, language) + templ));
        EXPECT_EQ(ScriptHeapsMadeOnThisThread() - before, c.needsHeap ? 1u : 0u) << c.name;
        // The additional block needs a heap from the start, so the library's state has to live
        // where user code could read it.
        const TransformOutcome beside = Transform(Stylesheet(
            LayoutBlocks(library, language) + Script("function user__() { return ''; }") + templ));
        // The added newline makes this the reference run, in which the script itself computes
        // every value.
        const TransformOutcome script =
            Transform(Stylesheet(LayoutBlocks(library + "\n", language) + templ));
        // Only the reference has to be checked for success: the others must match its output and
        // error, so a failure in one of them shows as a difference.
        EXPECT_TRUE(script.transformed) << c.name << ": " << script.error;
        EXPECT_EQ(native.output, script.output) << c.name;
        EXPECT_EQ(beside.output, script.output) << c.name;
        EXPECT_EQ(native.error, script.error) << c.name;
        EXPECT_EQ(beside.error, script.error) << c.name;
    }

    // What the script gives, to be sure that the comparison compares something.
    const TransformOutcome positions = Transform(Stylesheet(
        LayoutBlocks(library, language) +
        LayoutTemplate({"kx:setIteratorPos(' 7 ')", "kx:getGridColumn(3)", "kx:getLanguage()"})));
    EXPECT_EQ(positions.output, "<out><v/><v>1</v><v>Fran\"\\\u2028\u2029\tçais</v></out>\n");
    // getUrl writes the call back as text and keeps the argument's type: the number 2 stays bare,
    // while the text '2' is quoted.
    const TransformOutcome references = Transform(Stylesheet(
        LayoutBlocks(library, language) +
        LayoutTemplate({"kx:getUrl('home')", "kx:getUrl('item', 2)", "kx:getUrl('item', '2')"})));
    EXPECT_EQ(references.output, "<out><v>kx:getUrl('home')</v><v>kx:getUrl('item', 2)</v>"
                                 "<v>kx:getUrl('item', '2')</v></out>\n");
}

// Passes a string where initContent__ expects a list. The native path must fail as well, and with
// the very message the script gives.
TEST_F(ScriptBridgeTest, LayoutFunctionFailuresAreTheScripts)
{
    const std::string library(LayoutScriptLibraryText());
    const std::string templ =
        "<xsl:template match=\"/\"><out><xsl:value-of select=\"kx:initContent__('x')\"/>"
        "</out></xsl:template>";
    const TransformOutcome native = Transform(Stylesheet(LayoutBlocks(library, "") + templ));
    const TransformOutcome script = Transform(Stylesheet(LayoutBlocks(library + "\n", "") + templ));
    EXPECT_FALSE(native.transformed);
    EXPECT_THAT(native.error, StartsWith("The script function \"initContent__\" failed"));
    EXPECT_EQ(native.error, script.error);
}

// A user block that redefines a library function is what the stylesheet calls, for the getter
// it redefines and for every other one.
TEST_F(ScriptBridgeTest, UserBlocksRedefiningTheLibraryAreCalled)
{
    const std::string library(LayoutScriptLibraryText());
    // The user block comes after the library and shares its globals, so its definition replaces
    // the earlier one, and it writes the variable that the library's getters read.
    const TransformOutcome outcome = Transform(Stylesheet(
        LayoutBlocks(library, "") +
        Script("function setIteratorPos(p) { iteratorPos__ = 10 * p; return ''; }") +
        LayoutTemplate({"kx:setIteratorPos(2)", "kx:getIteratorPos()", "kx:getGridColumn(7)"})));
    // setIteratorPos(2) stores 20. With 7 columns the third row holds positions 15 to 21, so
    // position 20 is in column 6.
    EXPECT_EQ(outcome.output, "<out><v/><v>20</v><v>6</v></out>\n") << outcome.error;
}

// Each transform keeps the library's state of its own, also when transforms run at once.
TEST_F(ScriptBridgeTest, TransformsOnThreadsKeepTheirOwnLayoutState)
{
    const std::string library(LayoutScriptLibraryText());
    // libxslt sets up its globals on first use without a lock: once here, on this thread, as
    // the program does while it starts, not in four threads at the same moment.
    xmlInitParser();
    // Has to finish before the first thread starts, together with the call below.
    xsltInit();
    xsltInitGlobals();
    // Sized before the threads start, so each thread writes to its own element and the vector
    // never reallocates under them.
    std::vector<std::string> outputs(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < outputs.size(); ++t) {
        // The index is captured by value because the loop goes on changing t while the thread
        // runs; the rest is shared by reference and outlives the threads through the join below.
        threads.emplace_back([&, t] {
            const std::string n = std::to_string(t + 1);
            std::vector<std::string> expressions;
            // Each round stores the thread's number as page position and as a parameter and adds
            // the two, so the sum is twice the number. A value leaking in from another thread
            // would change it.
            for (int i = 0; i < 50; ++i) {
                expressions.push_back("kx:setPagePos(" + n + ")");
                expressions.push_back("kx:pushParams()");
                expressions.push_back("kx:setParam('n', " + n + ")");
                expressions.push_back("kx:getPagePos() + kx:getParam('n')");
                expressions.push_back("kx:popParams()");
            }
            outputs[t] = Transform(Stylesheet(LayoutBlocks(library, "") +
                                              LayoutTemplate(expressions))).output;
        });
    }
    // All threads must have ended before the outputs are read, and before the vectors they refer
    // to go away.
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < outputs.size(); ++t) {
        std::string expected = "<out>";
        // One round gives five elements, of which only the fourth holds a value: the thread with t
        // = 2 uses the number 3 and writes 6.
        for (int i = 0; i < 50; ++i)
            expected += "<v/><v/><v/><v>" + std::to_string(2 * (t + 1)) + "</v><v/>";
        EXPECT_EQ(outputs[t], expected + "</out>\n") << t;
    }
}

// Scripts that a build's watch ends: past the time limit of one call, whatever their catch and
// finally do, or when the build is stopped, also inside the layout's native functions; a call
// that keeps within the limit is not ended however long the transform runs.
TEST_F(ScriptBridgeTest, TheThreadsWatchEndsScriptsFromOutside)
{
    using namespace std::chrono_literals;
    const std::string library(LayoutScriptLibraryText());
    // Busy for about `ms` milliseconds.
    const std::string busy = "function busy(ms) { var end = Date.now() + ms; while (Date.now() < end) {} return 'b'; }";
    // Each part of the try statement loops forever. An interruption that the script could catch,
    // or that let finally run on, would never end this function.
    const std::string endless =
        "function spin() { try { for (;;) {} } catch (e) { for (;;) {} } finally { for (;;) {} } }";
    // Unlike LayoutTemplate it neither escapes the expressions nor calls initContent__, which the
    // blocks used with it don't define.
    const auto values = [](const std::vector<std::string>& expressions) {
        std::string body = "<xsl:template match=\"/\"><out>";
        for (const std::string& expression : expressions)
            body += "<v><xsl:value-of select=\"" + expression + "\"/></v>";
        return body + "</out></xsl:template>";
    };
    struct Case {
        const char* name;
        std::string stylesheet;
        bool stop;  // the watch asks to stop from the start; else a limit of 300 ms
        bool transformed;
        std::string output;
        ScriptInterrupt kind;
        // Empty when the interrupted code was not a called function, such as a block's own
        // top-level code.
        std::string function;
        // Counts blocks from 0, so the second block is 1; -1 says that no block was involved.
        int block;
    };
    // Four calls of 100 ms add up to 400 ms, more than the limit of 300, yet the transform
    // succeeds, because the limit is counted for each call anew. The first case puts its function
    // in the second block so that the reported index differs from 0.
    const std::vector<Case> cases = {
        {"a call past the limit", Stylesheet(Script("var x = 1;") + Script(endless) + values({"kx:spin()"})),
         false, false, "", ScriptInterrupt::TimedOut, "spin", 1},
        {"a block's own code past the limit", Stylesheet(Script(busy) + Script("for (;;) {}") + values({})),
         false, false, "", ScriptInterrupt::TimedOut, "", 1},
        {"calls each within the limit", Stylesheet(Script(busy) + values({"kx:busy(100)", "kx:busy(100)",
                                                                            "kx:busy(100)", "kx:busy(100)"})),
         false, true, "<out><v>b</v><v>b</v><v>b</v><v>b</v></out>\n", ScriptInterrupt::None, "", -1},
        // Stopped while its block's code runs, before any call.
        {"a stopped script", Stylesheet(Script(endless) + values({"kx:spin()"})), true, false, "",
         ScriptInterrupt::Stopped, "", 0},
        {"a stopped transform of native layout functions",
         Stylesheet(LayoutBlocks(library, "") + LayoutTemplate({"kx:setIteratorPos(1)"})), true, false, "",
         ScriptInterrupt::Stopped, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptWatch watch;
        // The callback gets the user pointer back untyped, so the cast has to match what is stored
        // in user on the next line. Nonzero means stop.
        watch.stopRequested = [](void* stop) { return *static_cast<const bool*>(stop) ? 1 : 0; };
        watch.user = const_cast<bool*>(&c.stop);
        watch.timeLimit = c.stop ? 0ms : 300ms;
        // Transform takes no watch as an argument; the scope puts it in force for this thread
        // until the iteration ends. Declared after the watch, it is gone before the watch is.
        const CScriptWatchScope scope(watch);
        const auto start = std::chrono::steady_clock::now();
        const TransformOutcome outcome = Transform(c.stylesheet);
        // Far above the 300 ms limit, so that a slow machine does not fail the test while a late
        // end of a script still does.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(outcome.transformed, c.transformed) << outcome.error;
        EXPECT_EQ(outcome.output, c.output);
        EXPECT_EQ(outcome.interruption.kind, c.kind);
        EXPECT_EQ(outcome.interruption.function, c.function);
        EXPECT_EQ(outcome.interruption.block, c.block);
        // An interruption must also leave an error message, and a run without one must leave none.
        EXPECT_EQ(outcome.error.empty(), c.kind == ScriptInterrupt::None) << outcome.error;
    }

    // A skin script's procedure, stopped while it runs from another thread.
    std::atomic<bool> stop{false};
    ScriptWatch watch;
    watch.stopRequested = [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; };
    watch.user = &stop;
    // In force on this thread, where RunDocumentScript runs; the thread that sets the flag needs
    // no watch.
    const CScriptWatchScope scope(watch);
    // Waits before it sets the flag, so that the script is normally already spinning when the stop
    // is asked for.
    std::thread stopper([&] {
        std::this_thread::sleep_for(200ms);
        stop = true;
    });
    DocPtr input = Parse(kSource);
    DocPtr output = Parse("<out/>");
    ScriptRunError error;
    // No parser is passed, as this script never loads a document.
    EXPECT_FALSE(RunDocumentScript("JavaScript", endless + " function OnApply() { spin(); }", input.get(),
                                   output.get(), "OnApply", &error, nullptr));
    // The thread refers to the local flag and must be joined before either is destroyed;
    // destroying a joinable std::thread ends the program.
    stopper.join();
    EXPECT_EQ(error.interrupt, ScriptInterrupt::Stopped);
}
