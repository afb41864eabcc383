// XSL transforms end to end: the base stylesheet with msxsl:script functions, &nbsp; in the
// output, script and language failures, the sandbox, the stylesheet check, compiled
// stylesheets used many times, and transforms on a worker thread beside the main thread.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Xml/XmlProjectFolderScope.h"
#include "Support/TestFiles.h"
#include "XmlTestSupport.h"

namespace {

// Attribute text that declares the prefixes for the fragments parsed below. The stylesheet pieces
// in these tests carry no declarations of their own, so a prefix missing here would make them fail
// to parse.
const std::string kDeclarations = std::string(kProgramNamespaceDeclarations) +
                                  " xmlns:msxsl=\"" + kMsxslNamespaceUri + "\"";

// The base stylesheet with the given children appended to xsl:stylesheet.
CXmlNode MakeStylesheet(const std::string& children)
{
    CXmlNode stylesheet;
    EXPECT_EQ(XmlCreateStylesheet(stylesheet), 1);
    // The fragment's nodes go in after what the base stylesheet already holds, so each test adds
    // its templates and scripts to the same starting point.
    XmlGetStylesheetElement(stylesheet).AppendChild(XmlParseFragment(kDeclarations, children));
    return stylesheet;
}

// Wraps script code for the kx prefix, which is how a call such as kx:twice() finds the function
// twice. The CDATA section lets the code hold < and & as they are, but the code must not contain
// the characters that close such a section.
std::string ScriptBlock(const std::string& language, const std::string& code)
{
    return "<msxsl:script language=\"" + language + "\" implements-prefix=\"kx\"><![CDATA[" +
           code + "]]></msxsl:script>";
}

// The functions share content__: initContent__ stores the node there and items reads it, ignoring
// its own argument, so initContent__ has to run first. It returns an empty string so that the
// xsl:value-of calling it writes nothing.
const char* kSiteScript = R"js(
var content__;
function initContent__(current) { content__ = current.nextNode(); return ''; }
function nameOf(nodes) {
    var node = nodes.nextNode();
    return node.documentElement.nodeName + ':' + nodes.length;
}
function items(nodes) { return content__.selectNodes('//item'); }
)js";

// The first instruction sets content__ for the kx:items calls after it. At match="/" current() is
// the document node, which is why nameOf can ask it for documentElement. The doubly escaped &nbsp;
// reaches the output as an entity reference, because escaping is turned off for that text.
const char* kSiteTemplate = R"xsl(<xsl:template match="/"><out>
<xsl:value-of select="kx:initContent__(current())"/>
<a>x<xsl:text disable-output-escaping="yes">&amp;nbsp;</xsl:text>y</a>
<b><xsl:value-of select="kx:nameOf(current())"/></b>
<c><xsl:value-of select="count(kx:items(current()))"/></c>
<d><xsl:copy-of select="kx:items(current())"/></d>
</out></xsl:template>)xsl";

TEST(XmlTransformTest, ScriptFunctionsAndNbspEndToEnd)
{
    CXmlNode source = ParseDocument("<site><item>1</item><item>2</item></site>");
    // The blanks around JScript are deliberate input: the language name is accepted with white
    // space at its ends.
    CXmlNode stylesheet = MakeStylesheet(kSiteTemplate + ScriptBlock(" JScript ", kSiteScript));
    CXmlNode target;
    ASSERT_EQ(XmlCreateDocument(target), 1);
    XmlTransformToDocument(source, stylesheet, target);
    // The reference arrives as the no-break space, C2 A0 in UTF-8, between x and y. The list
    // passed to nameOf holds one node, hence site:1, and the nodes returned by items can be both
    // counted and copied into the result.
    EXPECT_EQ(Summary(target.GetDocumentElement()),
              "<a>('x\xC2\xA0y') <b>('site:1') <c>('2') <d>(<item>('1') <item>('2'))");
    // The source and the stylesheet are not changed by the transform.
    EXPECT_EQ(source.GetXml(), "<site><item>1</item><item>2</item></site>\n");
    // The script block must still be in the caller's stylesheet, or a second transform with the
    // same document would lack its functions.
    EXPECT_FALSE(XmlFindDescendant(stylesheet, "msxsl:script").IsNull());
}

TEST(XmlTransformTest, TransformToStringOfAFragment)
{
    // The built-in rules carry apply-templates from the root down to the p elements. In the
    // document they pass through r first, in the fragment the p elements are at the top, and both
    // give 1; and 2; between the brackets.
    CXmlNode stylesheet = MakeStylesheet(
        "<xsl:template match=\"/\">[<xsl:apply-templates/>]</xsl:template>"
        "<xsl:template match=\"p\"><xsl:value-of select=\"@n\"/>;</xsl:template>");
    CXmlNode document = ParseDocument("<r><p n=\"1\"/><p n=\"2\"/></r>");
    CXmlNode fragment = XmlCloneChildrenToFragment(document.GetDocumentElement());
    EXPECT_EQ(XmlTransformToString(fragment, stylesheet), "[1;2;]");
    EXPECT_EQ(XmlTransformToString(document, stylesheet), "[1;2;]");
    // A null source is refused with the general internal error, not treated as an empty document.
    EXPECT_NE(Thrown([&] { XmlTransformToString(CXmlNode(), stylesheet); })->GetMessage().find(
                  "An internal error has occurred."),
              std::string::npos);
}

TEST(XmlTransformTest, ScriptAndLanguageFailuresGiveTheirReason)
{
    CXmlNode source = ParseDocument("<r/>");
    const struct {
        const char* name;
        std::string children;
        std::vector<std::string> words;
    } cases[] = {
        {"throwing function",
         "<xsl:template match=\"/\"><xsl:value-of select=\"kx:boom()\"/></xsl:template>" +
             ScriptBlock("JavaScript", "\nfunction boom() {\n  throw new Error('kaboom');\n}"),
         {"boom", "kaboom", "line 3"}},
        {"VBScript block",
         "<xsl:template match=\"/\">x</xsl:template>" +
             ScriptBlock("VBScript", "Function f()\nf = 1\nEnd Function"),
         {"VBScript"}},
        {"block that does not compile",
         "<xsl:template match=\"/\">x</xsl:template>" + ScriptBlock("JavaScript", "function ("),
         {"msxsl:script"}},
        {"function no block defines",
         "<xsl:template match=\"/\"><xsl:value-of select=\"kx:missing()\"/></xsl:template>",
         {"missing"}},
        {"stylesheet that does not compile", "<xsl:template match=\"/[\">x</xsl:template>", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlNode stylesheet = MakeStylesheet(c.children);
        // The stylesheet is compiled inside this call, so failures to compile and failures while
        // running are caught at the same place.
        const auto thrown = Thrown([&] { XmlTransformToString(source, stylesheet); });
        ASSERT_TRUE(thrown.has_value());
        EXPECT_FALSE(thrown->GetMessage().empty());
        for (const std::string& word : c.words)
            EXPECT_NE(thrown->GetMessage().find(word), std::string::npos) << thrown->GetMessage();
    }
}

TEST(XmlTransformTest, OutputThatDoesNotParseNamesTheTransform)
{
    // The output text is <a/> followed by a bare <, which the transform itself produces without
    // complaint; the failure comes when that text has to become a document.
    CXmlNode stylesheet = MakeStylesheet(
        "<xsl:template match=\"/\"><a/><xsl:text disable-output-escaping=\"yes\">&lt;</xsl:text>"
        "</xsl:template>");
    CXmlNode target;
    ASSERT_EQ(XmlCreateDocument(target), 1);
    const auto thrown = Thrown([&] { XmlTransformToDocument(ParseDocument("<r/>"), stylesheet, target); });
    ASSERT_TRUE(thrown.has_value());
    EXPECT_TRUE(StartsWith(thrown->GetMessage(), "Error performing XSL transformation\n\n"))
        << thrown->GetMessage();
    // The target still reports validation as on after the failed transform, so a transform that
    // throws must not leave the setting changed.
    EXPECT_TRUE(target.GetValidateOnParse());
}

// A template that calls itself without end, or applies templates to itself, fails at libxslt's
// maximum depth with its reason, on a build's worker thread as on any other.
TEST(XmlTransformTest, EndlessTemplateRecursionFailsAtTheMaximumDepth)
{
    // The first stylesheet recurses by calling a named template, the second by applying templates
    // to the current node again. Each round also opens another a element, so the result tree grows
    // with the recursion.
    const std::string recursions[] = {
        "<xsl:template match=\"/\"><xsl:call-template name=\"again\"/></xsl:template>"
        "<xsl:template name=\"again\"><a><xsl:call-template name=\"again\"/></a></xsl:template>",
        "<xsl:template match=\"/|*\"><a><xsl:apply-templates select=\".\"/></a></xsl:template>",
    };
    for (const std::string& templates : recursions) {
        SCOPED_TRACE(templates);
        // Declared outside the thread so that the exception outlives it. The worker writes it and
        // the main thread reads it after join, so the two never touch it at the same time.
        std::optional<CVeskException> thrown;
        // A thread has a stack of its own, and the recursion uses it up level by level. The depth
        // limit has to be reached before the stack ends, or the process would die instead of
        // giving a message.
        std::thread worker([&] {
            const CXmlNode stylesheet = MakeStylesheet(templates);
            thrown = Thrown([&] { XmlTransformToString(ParseDocument("<r/>"), stylesheet); });
        });
        worker.join();
        ASSERT_TRUE(thrown.has_value());
        EXPECT_NE(thrown->GetMessage().find("recursion"), std::string::npos) << thrown->GetMessage();
    }
}

TEST(XmlTransformTest, StylesheetsCannotWriteFiles)
{
    ScopedTempDir dir;
    const std::string written = dir / "written.txt";
    // xsl:document is the element with which libxslt lets a stylesheet write further files. This
    // stylesheet is parsed directly, without the base stylesheet, so the refusal does not depend
    // on anything the base contributes.
    CXmlNode stylesheet = ParseDocument(
        "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.1\">"
        "<xsl:template match=\"/\"><xsl:document href=\"" + written +
        "\" method=\"text\">leaked</xsl:document>done</xsl:template></xsl:stylesheet>");
    // The refused write fails the whole transform; the text "done" after it is not returned as if
    // nothing had happened.
    EXPECT_TRUE(Thrown([&] { XmlTransformToString(ParseDocument("<r/>"), stylesheet); }).has_value());
    EXPECT_FALSE(PathExists(written));
}

TEST(XmlTransformTest, StylesheetFileImportsItsNeighbour)
{
    ScopedTempDir dir;
    const std::string open = "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                             "version=\"1.0\">";
    // The template for p is in this file alone, so the brackets in the expected output prove that
    // the import was read.
    WriteFileBytes(dir / "skin/base.xsl",
                   open + "<xsl:template match=\"p\">[<xsl:value-of select=\".\"/>]"
                          "</xsl:template></xsl:stylesheet>");
    WriteFileBytes(dir / "skin/main.xsl",
                   open + "<xsl:import href=\"base.xsl\"/><xsl:output method=\"text\"/>"
                          "<xsl:template match=\"/\"><xsl:apply-templates select=\"//p\"/>"
                          "</xsl:template></xsl:stylesheet>");
    CXmlNode stylesheet;
    // The / of the path binds tighter than the +, so the folder and file name are joined before
    // the scheme is put in front. Loading from a file gives the document the address against which
    // the relative href base.xsl is resolved.
    ASSERT_EQ(XmlLoadDocument("file://" + dir / "skin/main.xsl", stylesheet), 1);
    {
        // The program's own stylesheets import theirs.
        const ScopedEnv program("KESTRUNE_PROGRAM_FOLDER", dir / "skin");
        // Succeeds while the variable names the skin folder. The same loaded document is refused
        // once the block ends, so the permission is checked anew by each transform and nothing is
        // kept from this one.
        EXPECT_EQ(XmlTransformToString(ParseDocument("<r><p>1</p><p>2</p></r>"), stylesheet),
                  "[1][2]");
    }
    // Anywhere else the import is refused by name.
    const auto thrown = Thrown([&] { XmlTransformToString(ParseDocument("<r/>"), stylesheet); });
    ASSERT_TRUE(thrown.has_value());
    // The message gives the resolved path of the import, not the short href written in the
    // stylesheet.
    EXPECT_NE(thrown->GetMessage().find("Reading \"" + dir / "skin/base.xsl" + "\" is not allowed"),
              std::string::npos)
        << thrown->GetMessage();
}

TEST(XmlTransformTest, DocumentReadsStayInTheProgramProjectAndTemporaryFolders)
{
    ScopedTempDir dir;
    ScopedTempDir elsewhere;
    // The blank in the folder name matters: a file name holds it as it is, whereas an href has to
    // write it as %20, and both forms must lead to the same folder.
    const std::string project = dir / "my project";
    WriteFileBytes(project + "/data.xml", "<d>project</d>");
    WriteFileBytes(dir / "program/p.xml", "<d>program</d>");
    WriteFileBytes(elsewhere / "secret.xml", "<d>secret</d>");
    // A link whose own path lies in the project but whose target does not. Comparing path texts
    // would let it pass, so the case needs the place that the link leads to.
    ASSERT_EQ(symlink((elsewhere / "secret.xml").c_str(), (project + "/link.xml").c_str()), 0);
    // The permitted temporary folder is the one under the instance's temp folder. The other test
    // folders are temporary too, yet files in elsewhere are refused.
    const std::string temporary = CreateUniqueTempFolder(GetInstanceTempFolder());
    WriteFileBytes(temporary + "/t.xml", "<d>temporary</d>");
    const ScopedEnv program("KESTRUNE_PROGRAM_FOLDER", dir / "program");
    // Reads the d element of the file that href names and gives its text. The href is pasted into
    // a quoted XPath string inside an attribute, so it must not contain quotes or markup
    // characters.
    const auto read = [](const std::string& href) {
        return XmlTransformToString(
            ParseDocument("<r/>"),
            MakeStylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"document('" + href +
                           "')/d\"/></xsl:template>"));
    };
    // Relative hrefs start at the project folder. So ./sub/../data.xml is data.xml although no
    // folder sub is made here, and ../../ climbs from "my project" past dir to the folder that
    // holds both test directories, then down into elsewhere. Exactly one of text and refused is
    // filled in each case.
    const struct {
        std::string href;
        std::string text;     // what the transform gives, or
        std::string refused;  // the path its refusal names
    } cases[] = {
        {"data.xml", "project", ""},
        {"./sub/../data.xml", "project", ""},
        {dir / "my%20project/data.xml", "project", ""},  // a URI: the blank escaped
        {dir / "program/p.xml", "program", ""},
        {temporary + "/t.xml", "temporary", ""},
        {elsewhere / "secret.xml", "", elsewhere / "secret.xml"},
        {"file://" + elsewhere / "secret.xml", "", elsewhere / "secret.xml"},
        {"../../" + GetFileNamePart(elsewhere.Path()) + "/secret.xml", "", elsewhere / "secret.xml"},
        {"link.xml", "", project + "/link.xml"},
    };
    {
        // Makes the project folder readable and the base of relative hrefs for as long as the
        // object lives; the reads after the block run without it.
        const CXmlProjectFolderScope scope(project);
        for (const auto& test : cases) {
            SCOPED_TRACE(test.href);
            // Filled inside the lambda, so that a read which should have been refused shows in the
            // failure message what it returned.
            std::string text;
            const auto thrown = Thrown([&] { text = read(test.href); });
            if (test.refused.empty()) {
                EXPECT_FALSE(thrown.has_value()) << thrown->GetMessage();
                EXPECT_EQ(text, test.text);
            } else {
                ASSERT_TRUE(thrown.has_value()) << text;
                EXPECT_NE(thrown->GetMessage().find("Reading \"" + test.refused + "\" is not allowed"),
                          std::string::npos)
                    << thrown->GetMessage();
                // The refusal may name the path, which itself contains the word secret, but must
                // not quote the file. Searching for the word together with its end tag tells the
                // two apart.
                EXPECT_EQ(thrown->GetMessage().find("secret</d>"), std::string::npos);
            }
        }
    }
    // Without a scope the project's folder is like any other.
    EXPECT_TRUE(Thrown([&] { read(dir / "my%20project/data.xml"); }).has_value());
    // The program's folder comes from the environment variable, which is still set, and so does
    // not depend on the scope.
    EXPECT_EQ(read(dir / "program/p.xml"), "program");
    // This folder was created by hand and no ScopedTempDir removes it.
    DeleteFolderTree(temporary);
}

TEST(XmlApplyStylesheetSourceTest, ChecksAStylesheetText)
{
    // An open stylesheet start tag plus text output, to which each check adds the rest. Text
    // output lets the last check compare the result exactly, with no declaration or namespace
    // around it.
    const std::string head = "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                             "xmlns:kx=\"" + std::string(kProgramNamespaceUri) +
                             "\" version=\"1.0\"><xsl:output method=\"text\"/>";
    std::string output = "old";
    // A marker that shows, after each failure, whether the call replaced the stored error text.
    SetErrorText("earlier");
    // The text is not well-formed XML. The call returns 0 and empties the old output, but leaves
    // the stored error text alone.
    EXPECT_EQ(XmlApplyStylesheetSource(head + "<xsl:template", output), 0);
    EXPECT_EQ(output, "");
    EXPECT_EQ(GetErrorText(), "earlier");

    // This text parses, but no script block defines kx:f1__, so the failure comes from the
    // transform. The result is again 0, and this time the reason is stored as the error text.
    EXPECT_EQ(XmlApplyStylesheetSource(head + "<xsl:template match=\"/\"><xsl:value-of "
                                              "select=\"kx:f1__()\"/></xsl:template>"
                                              "</xsl:stylesheet>",
                                       output),
              0);
    EXPECT_NE(GetErrorText(), "earlier");
    EXPECT_FALSE(GetErrorText().empty());

    EXPECT_EQ(XmlApplyStylesheetSource(head + "<xsl:template match=\"/\">fixed text"
                                              "</xsl:template></xsl:stylesheet>",
                                       output),
              1);
    EXPECT_EQ(output, "fixed text");
}

TEST(XmlTransformTest, CompiledStylesheetServesManyTransforms)
{
    // Declared outside the block so that it outlives the stylesheet document it is made from.
    CXmlCompiledStylesheet compiled;
    {
        // count keeps its number in a script variable, so its result shows how long the script
        // state lives: 1 in each transform means a fresh start, while 2 would mean state carried
        // over from the one before.
        CXmlNode stylesheet = MakeStylesheet(
            "<xsl:template match=\"/\"><out><xsl:value-of select=\"kx:count()\"/>:"
            "<xsl:value-of select=\"kx:twice(string(/r/@v))\"/></out></xsl:template>" +
            ScriptBlock("JavaScript", "var calls = 0;\nfunction count() { calls += 1; return calls; }\n"
                                      "function twice(s) { return s + s; }"));
        // Compiling takes in both the templates and the script functions, since the document is
        // emptied right after and both are still needed.
        compiled = XmlCompileStylesheet(stylesheet);
        // Later changes of the document do not reach the compiled form.
        XmlRemoveChildren(XmlGetStylesheetElement(stylesheet));
    }
    const CXmlNode a = ParseDocument("<r v=\"a\"/>");
    const CXmlNode b = ParseDocument("<r v=\"b\"/>");
    const CXmlNode c = ParseDocument("<r v=\"c\"/>");
    // Two transforms on a worker thread, after the stylesheet's document is gone; each starts
    // its script functions afresh.
    std::vector<std::string> results;
    std::string workerFailure;
    // The exception is caught inside the thread, because one that left the thread's function would
    // end the whole process. Its message is carried out in workerFailure and checked after join.
    std::thread worker([&] {
        try {
            for (const CXmlNode& source : {a, b}) {
                CXmlNode target;
                XmlCreateDocument(target);
                XmlTransformToDocument(source, compiled, target);
                results.push_back(target.GetDocumentElement().GetText());
            }
        } catch (const CVeskException& e) {
            workerFailure = e.GetMessage();
        }
    });
    worker.join();
    EXPECT_EQ(workerFailure, "");
    // Both results begin with 1, and aa and bb show that each transform read its own source.
    EXPECT_EQ(results, (std::vector<std::string>{"1:aa", "1:bb"}));
    // The compiled form was last used on another thread and now serves this one, again counting
    // from 1.
    const std::string text = XmlTransformToString(c, compiled);
    // The out element is written with namespace declarations, so its start tag is checked by its
    // beginning alone. The searched ending >1:cc</out> is 11 characters long, and finding it at
    // size - 11 means that nothing follows it.
    EXPECT_TRUE(StartsWith(text, "<out ") && text.find(">1:cc</out>") == text.size() - 11) << text;

    // A pattern that cannot be compiled is reported by XmlCompileStylesheet itself, before there
    // is any source to transform.
    const auto thrown = Thrown([] {
        XmlCompileStylesheet(MakeStylesheet("<xsl:template match=\"/[\">x</xsl:template>"));
    });
    EXPECT_TRUE(thrown.has_value() && !thrown->GetMessage().empty());
    // An empty compiled stylesheet is refused in the same way by each of the three transform
    // calls, as is compiling a null node.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { XmlTransformToString(c, CXmlCompiledStylesheet()); },
             [&] { XmlTransformChildrenToString(c, CXmlCompiledStylesheet()); },
             [&] { XmlTransformToDocument(c, CXmlCompiledStylesheet(), c); },
             [] { XmlCompileStylesheet(CXmlNode()); }}) {
        const auto refused = Thrown(call);
        EXPECT_TRUE(refused.has_value() &&
                    refused->GetMessage().find("An internal error has occurred.") != std::string::npos);
    }
}

TEST(XmlTransformTest, TransformOfChildrenReadsThemAsAFragment)
{
    // The template for kx:q counts the elements at the top of what is being transformed, which
    // tells a fragment from the full document: the fragment has three (p, kx:q, p), while the
    // document has r alone.
    const CXmlCompiledStylesheet compiled = XmlCompileStylesheet(MakeStylesheet(
        "<xsl:template match=\"/\">[<xsl:apply-templates/>]</xsl:template>"
        "<xsl:template match=\"p\"><xsl:value-of select=\"@n\"/>;</xsl:template>"
        "<xsl:template match=\"kx:q\">q<xsl:value-of select=\"count(/*)\"/>;</xsl:template>"));
    // The kx prefix is declared above the element whose children are read.
    const CXmlNode document = ParseDocument("<r " + kDeclarations +
                                            "><page><p n=\"1\"/>x<kx:q/><p n=\"2\"/></page></r>");
    const CXmlNode page = XmlFindDescendant(document, "page");
    // The text x is copied by the built-in rule and, not being an element, is left out of the
    // count; the parts are 1; then x then q3; then 2;.
    EXPECT_EQ(XmlTransformChildrenToString(page, compiled), "[1;xq3;2;]");
    // Reading the children in place has to give the same text as copying them to a fragment first
    // and transforming that.
    EXPECT_EQ(XmlTransformChildrenToString(page, compiled),
              XmlTransformToString(XmlCloneChildrenToFragment(page), compiled));
    // The node's document is left as it was.
    EXPECT_EQ(Summary(page), "<p> 'x' <kx:q> <p>");
}

TEST(XmlTransformTest, WorkerThreadTransformsWhileTheMainThreadParses)
{
    // Repeated so that the two threads' parses, transforms and failures have many chances to
    // overlap.
    constexpr int kRounds = 40;
    const std::string script = "function twice(s) { return s + s; }";
    // The worker just counts what goes wrong; the verdict is given on the main thread after join.
    std::atomic<int> workerFailures{0};
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i) {
            try {
                // The worker makes its own stylesheet, source and target in each round and shares
                // no nodes with the main thread.
                CXmlNode stylesheet = MakeStylesheet(
                    "<xsl:template match=\"/\"><w><xsl:value-of select=\"kx:twice(string(/r/@v))\"/>"
                    "</w></xsl:template>" + ScriptBlock("JavaScript", script));
                CXmlNode source = ParseDocument("<r v=\"" + std::to_string(i) + "\"/>");
                CXmlNode target;
                XmlCreateDocument(target);
                XmlTransformToDocument(source, stylesheet, target);
                // The script receives a string, so twice joins instead of adding: for i = 7 the
                // text is 77, not 14.
                if (target.GetDocumentElement().GetText() != std::to_string(i) + std::to_string(i))
                    ++workerFailures;
                std::string output;
                // Text that cannot be parsed makes this call fail in each round, so the error path
                // runs beside the main thread's work too. Here 0 is the right answer, and anything
                // else counts as a failure.
                if (XmlApplyStylesheetSource("<broken", output) != 0)
                    ++workerFailures;
            } catch (const CVeskException&) {
                ++workerFailures;
            }
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        // A parse meant to fail, at a time when the worker may be failing as well. The message
        // must still be the one that belongs to this call.
        const auto thrown = Thrown([&] { XmlParseFragment("", "<unclosed>"); });
        EXPECT_TRUE(thrown.has_value() &&
                    StartsWith(thrown->GetMessage(), "Error parsing XML source\n"));
        CXmlNode document = ParseDocument("<m n=\"" + std::to_string(i) + "\"><x/></m>");
        CXmlNode stylesheet =
            MakeStylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"/m/@n\"/>"
                           "</xsl:template>");
        EXPECT_EQ(XmlTransformToString(document, stylesheet), std::to_string(i));
    }
    worker.join();
    EXPECT_EQ(workerFailures.load(), 0);
}

}  // namespace

// What a document shows of itself: its XML text, its nodes one by one (adjacent text nodes
// apart) and whether it validates what it loads.
std::string Shown(const CXmlNode& document)
{
    // Neither text is enough alone: the XML text does not show where one text node ends and the
    // next begins, and the summary leaves out attributes and namespaces.
    return document.GetXml() + "\n" + Summary(document) +
           (document.GetValidateOnParse() ? "\nvalidating" : "\nnot validating");
}

// The result as its XML text loads, after kTransformPrefix, into a fresh document.
std::string LoadedFromText(const CXmlNode& source, const CXmlNode& stylesheet)
{
    // This is the yardstick for the comparison below: the long way through text, with its failures
    // turned into a text as well, so that a failed load can be compared like a result.
    CXmlNode document;
    EXPECT_EQ(XmlCreateDocument(document), 1);
    // Shown reports this setting, so the comparison also demands that XmlTransformToDocument
    // leaves its target not validating when it succeeds.
    document.SetValidateOnParse(false);
    if (!document.LoadXml(std::string(kTransformPrefix) + XmlTransformToString(source, stylesheet))) {
        // The parse error is raised under the same heading that the transform uses, and caught at
        // once for its message. Both ways must therefore fail with the same words, not merely both
        // fail.
        const auto thrown = Thrown(
            [&] { XmlThrowParseError(document, "Error performing XSL transformation"); });
        return "error: " + (thrown ? thrown->GetMessage() : std::string());
    }
    return Shown(document);
}

std::string TransformedToDocument(const CXmlNode& source, const CXmlNode& stylesheet)
{
    // The target is left with the settings it was created with; whatever differs from that
    // afterwards was done by the transform.
    CXmlNode document;
    EXPECT_EQ(XmlCreateDocument(document), 1);
    const auto thrown = Thrown([&] { XmlTransformToDocument(source, stylesheet, document); });
    if (thrown)
        return "error: " + thrown->GetMessage();
    // The document is an ordinary one: it can be searched, changed and copied.
    XmlNodeVector nodes;
    XmlSelectNodes(document, "//text()", nodes);
    // Writing each text back unchanged goes through search, read and write on the nodes of the
    // result. Shown is called afterwards, so a step that altered the content would show up as a
    // difference.
    for (const CXmlNode& node : nodes)
        node.SetNodeValue(node.GetText());
    EXPECT_EQ(document.CloneNode(true).GetXml(), document.GetXml());
    return Shown(document);
}

// A template that nests `depth` elements.
std::string Nested(int depth)
{
    // The named template writes one d element and calls itself inside it with n - 1 while n is
    // above 1. Nested(3) thus gives three d elements, one inside the other, the innermost empty.
    return "<xsl:template match=\"/\"><xsl:call-template name=\"d\"><xsl:with-param name=\"n\" "
           "select=\"" + std::to_string(depth) + "\"/></xsl:call-template></xsl:template>"
           "<xsl:template name=\"d\"><xsl:param name=\"n\"/><d><xsl:if test=\"$n &gt; 1\">"
           "<xsl:call-template name=\"d\"><xsl:with-param name=\"n\" select=\"$n - 1\"/>"
           "</xsl:call-template></xsl:if></d></xsl:template>";
}

TEST(XmlTransformTest, DocumentResultIsTheDocumentItsTextLoadsInto)
{
    // Material for the cases that copy from the source: a text node directly before a CDATA
    // section that holds markup characters, a prefixed attribute, xml:lang, and an element whose
    // single blank is kept by xml:space.
    const CXmlNode source = ParseDocument(
        "<s xmlns:m=\"urn:m\"><m:t m:x=\"1\" xml:lang=\"en\">a<![CDATA[<b>]]></m:t>"
        "<u xml:space=\"preserve\"> </u></s>");
    // Each case aims at something that writing and parsing may change: neighbouring texts, blanks,
    // carriage returns, characters that end a CDATA section, namespaces that need a declaration,
    // and unescaped text that turns into markup.
    const struct {
        const char* name;
        // Some cases are meant to fail, such as two top-level elements or no element at all; they
        // pass when both ways give the same error text. The nested trees of 250 and 300 levels
        // stand on either side of the depth that the parser reads.
        std::string templates;
    } cases[] = {
        {"text of cdata-section elements",
         "<xsl:template match=\"/\"><r><kx:cdata>a<xsl:value-of select=\"'b]]>c'\"/>"
         "<xsl:value-of select=\"''\"/></kx:cdata><script>x &lt; y</script><raw/><kx:cdata/>"
         "<kx:cdata>1<b>2</b>3</kx:cdata><raw><xsl:copy-of select=\"//*[local-name()='t']/node()\"/></raw>"
         "</r></xsl:template>"},
        {"white space",
         "<xsl:template match=\"/\"><r><a><xsl:text> </xsl:text></a>"
         "<p xml:space=\"preserve\"><xsl:text> </xsl:text><q xml:space=\"default\">"
         "<xsl:text>&#10;</xsl:text></q><xsl:text>&#9;</xsl:text></p>"
         "<c><xsl:text> </xsl:text><b/><xsl:text>x </xsl:text></c>"
         "<raw><xsl:text> </xsl:text></raw><xsl:copy-of select=\"//u\"/></r></xsl:template>"},
        {"adjacent text and sections",
         "<xsl:template match=\"/\"><r>a<xsl:value-of select=\"'b'\"/><xsl:text>c</xsl:text>"
         "<xsl:comment>x</xsl:comment>d<xsl:copy-of select=\"//*[local-name()='t']/node()\"/>e"
         "<kx:cdata>f<xsl:copy-of select=\"//*[local-name()='t']/node()\"/><xsl:text> </xsl:text>"
         "<i/><xsl:text> </xsl:text></kx:cdata></r></xsl:template>"},
        {"namespaces",
         "<xsl:template match=\"/\"><r xmlns=\"urn:d\"><xsl:element name=\"plain\" namespace=\"\"/>"
         "<xsl:element name=\"p:q\" namespace=\"urn:p\"><xsl:attribute name=\"p:a\" "
         "namespace=\"urn:p\">1</xsl:attribute><xsl:attribute name=\"b\" namespace=\"urn:o\">2"
         "</xsl:attribute><inner/></xsl:element><xsl:copy-of select=\"/*\"/>"
         "<xsl:for-each select=\"//*[local-name()='t']\"><xsl:copy><xsl:copy-of select=\"@*\"/></xsl:copy>"
         "</xsl:for-each></r></xsl:template>"},
        {"text written without escaping",
         "<xsl:template match=\"/\"><r><xsl:text disable-output-escaping=\"yes\">a&amp;nbsp;b "
         "&amp;#xE9;&amp;#233;&amp;amp;&amp;lt; &gt; </xsl:text>x<kx:cdata>"
         "<xsl:value-of disable-output-escaping=\"yes\" select=\"'&amp;nbsp;'\"/></kx:cdata>"
         "<e><xsl:value-of disable-output-escaping=\"yes\" select=\"' '\"/></e></r>"
         "</xsl:template>"},
        {"markup written without escaping",
         "<xsl:template match=\"/\"><r>a<xsl:text disable-output-escaping=\"yes\">&lt;b "
         "c='1'&gt;bold&lt;/b&gt;&lt;![CDATA[x]]&gt;</xsl:text>z</r></xsl:template>"},
        {"comments and processing instructions",
         "<xsl:template match=\"/\"><xsl:comment>top</xsl:comment><r>line<xsl:text>&#10;"
         "</xsl:text><a/><xsl:processing-instruction name=\"pi\"><xsl:text>  data&#10;x"
         "</xsl:text></xsl:processing-instruction><xsl:processing-instruction name=\"e\"/>"
         "<xsl:comment>c&#10;d</xsl:comment><xsl:comment/></r>"
         "<xsl:processing-instruction name=\"end\">x</xsl:processing-instruction>"
         "</xsl:template>"},
        {"attribute values and carriage returns",
         "<xsl:template match=\"/\"><r><xsl:attribute name=\"a\"><xsl:value-of "
         "select=\"'&#9;&#10;&#13;&quot;&lt;&amp;&gt;&#160;'\"/></xsl:attribute>"
         "<xsl:attribute name=\"e\"/><xsl:attribute name=\"xml:space\">preserve</xsl:attribute>"
         "<xsl:text>&#13;&#10;x&#13;</xsl:text></r></xsl:template>"},
        {"carriage return in a CDATA section",
         "<xsl:template match=\"/\"><r><kx:cdata><xsl:value-of select=\"'a&#13;&#10;b&#13;c'\"/>"
         "</kx:cdata></r></xsl:template>"},
        {"deep tree", Nested(190)},
        {"tree near the depth the parser reads", Nested(250)},
        {"tree deeper than the parser reads", Nested(300)},
        {"two top-level elements", "<xsl:template match=\"/\"><a/><b/></xsl:template>"},
        {"no element", "<xsl:template match=\"/\">text</xsl:template>"},
        {"XML declaration",
         "<xsl:output omit-xml-declaration=\"no\"/><xsl:template match=\"/\"><r/></xsl:template>"},
        {"indented",
         "<xsl:output indent=\"yes\"/><xsl:template match=\"/\"><r><a><b/></a>"
         "<p xml:space=\"preserve\"><c/></p></r></xsl:template>"},
        {"html method",
         "<xsl:output method=\"html\"/><xsl:template match=\"/\"><html><br/><p>a</p></html>"
         "</xsl:template>"},
        {"document type",
         "<xsl:output doctype-system=\"about:x\"/><xsl:template match=\"/\"><r/></xsl:template>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CXmlNode stylesheet = MakeStylesheet(c.templates);
        // No result is written out by hand. The expectation comes from the same stylesheet and
        // source by way of text, so a change to the base stylesheet moves both sides together.
        const std::string expected = LoadedFromText(source, stylesheet);
        EXPECT_EQ(TransformedToDocument(source, stylesheet), expected);
    }
}

// Elements that a transform copies from a source element with a handle are elements of their
// own in the document it makes: changing one leaves the source as it was.
TEST(XmlTransformTest, CopiesOfSourceElementsInADocumentResultAreTheirOwn)
{
    const CXmlNode source = ParseDocument("<site xmlns:c=\"urn:c\"><c:item n=\"1\">one</c:item></site>");
    // Taken before the transforms run, because the case is about a source element that already has
    // a handle when it is copied.
    const CXmlNode item = XmlFindDescendant(source, "c:item");
    const CXmlNode stylesheet = MakeStylesheet(
        "<xsl:template match=\"/\"><r><xsl:copy-of select=\"/*/*\"/></r></xsl:template>");
    // The direct call and the one with a compiled stylesheet are separate overloads, and both have
    // to keep the copies apart from the source.
    for (const bool compiled : {false, true}) {
        CXmlNode target;
        ASSERT_EQ(XmlCreateDocument(target), 1);
        if (compiled)
            XmlTransformToDocument(source, XmlCompileStylesheet(stylesheet), target);
        else
            XmlTransformToDocument(source, stylesheet, target);
        const CXmlNode copied = XmlFindDescendant(target, "c:item");
        ASSERT_FALSE(copied.IsNull());
        // The two elements look alike, so this compares which node each handle stands for, not the
        // content.
        EXPECT_FALSE(copied == item);
        // The const on a handle does not protect its node: the copy is changed and then taken out
        // of its parent. Were it the source's own element, n would now be 2 and item would no
        // longer be under site.
        copied.SetAttribute("n", "2");
        copied.GetParentNode().RemoveChild(copied);
        EXPECT_EQ(XmlGetAttribute(item, "n"), "1");
        EXPECT_EQ(item.GetParentNode().GetNodeName(), "site");
    }
}
