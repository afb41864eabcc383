// The skin pipeline over small fixture projects: reading the steps, running XSL, script and
// layout steps in order with their failures, and the default skin's data containers.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Publishing/Layout/LayoutTestSupport.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Pages/Skins.h"
#include "Publishing/Layout/StylesheetPage.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

// One run of a skin over a site: the messages as "<kind>: <text>" and the output document.
struct SkinRun {
    // Holds the skin and its step files together, since the steps name their files without a
    // folder and these are found beside the skin.
    ScopedTempDir dir;
    GenerationContext context;
    std::vector<std::string> messages;
    LayoutObjectTemplateList templates;
    // Kept after the run so that a test can check that the steps left it unchanged.
    CXmlNode site;
    // Created empty by the constructor; it has no root element until a step produces one, which is
    // how a test recognises that nothing was written.
    CXmlNode output;

    // The context keeps a pointer to this object for its callback, so a run must stay where it was
    // constructed: a copy would still send its messages to the first object.
    SkinRun()
    {
        // The lambda captures nothing and finds the run through the user pointer. The kind goes in
        // front of the text, so tests can pick out errors by the prefix "0: ".
        context.messageCallback = [](int kind, const std::string& text, void* user) {
            static_cast<SkinRun*>(user)->messages.push_back(std::to_string(kind) + ": " + text);
        };
        context.callbackUser = this;
        EXPECT_EQ(XmlCreateDocument(output), 1);
    }

    // Returns the full path, which the tests pass on as the skin to apply or compare with the path
    // in a message.
    std::string Write(const std::string& name, const std::string& text)
    {
        WriteFileBytes(dir / name, text);
        return dir / name;
    }

    // Parses the site (content and layout as in the layout fixtures) and applies the skin;
    // the exception's message when it throws.
    std::optional<std::string> Apply(const std::string& skinPath, const std::string& content,
                                     const std::string& layout)
    {
        // The site is created anew in each call, whereas output, messages and error count carry
        // over, so a test that needs a clean start uses a new run.
        EXPECT_EQ(XmlCreateDocument(site), 1);
        EXPECT_TRUE(site.LoadXml(LayoutFixture::SiteText(content, layout)));
        try {
            ApplySkin(site, skinPath, nullptr, &context, templates, &output);
        } catch (const CVeskException& exception) {
            // Only the program's own exception type becomes a return value; another type would
            // leave the function and fail the test.
            return exception.GetMessage();
        }
        return std::nullopt;
    }

    // The XML of the only html-page's body children, without namespace declarations; the
    // computed texts written as <kx:cdata>text</kx:cdata> for short.
    std::string Body() const
    {
        XmlNodeVector bodies;
        XmlSelectNodes(output, "//html-page/html/body", bodies);
        // With no body or more than one, the result is a text holding the whole output, so the
        // caller's comparison fails and shows what was generated.
        if (bodies.size() != 1)
            return "no single body in: " + output.GetXml();
        std::string xml;
        for (CXmlNode child = bodies.front().GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
            xml += LayoutFixture::XmlWithoutDeclarations(child);
        // The opening is replaced first and the closing pair after it, so a computed text "Own"
        // ends up as <kx:cdata>Own</kx:cdata>. A CDATA section inside another element keeps its
        // markers.
        xml = ReplaceAll(xml, "<kx:cdata disable-output-escaping=\"yes\"><![CDATA[", "<kx:cdata>");
        return ReplaceAll(xml, "]]></kx:cdata>", "</kx:cdata>");
    }
};

// The two constants enclose the layout under test, giving a single page whose body holds just that
// layout. The kxid 1 is taken, so the layouts in the tests number their elements from 2 upwards.
constexpr const char* kPageStart = "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>";
constexpr const char* kPageEnd = "</kx:body></kx:page>";

// Copies the site and appends one more item to its content.
constexpr const char* kAddItemXsl =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output omit-xml-declaration=\"yes\"/><xsl:template match=\"@*|node()\"><xsl:copy><xsl:apply-templates select=\"@*|node()\"/>"
    "</xsl:copy></xsl:template>"
    "<xsl:template match=\"*[local-name()='content']\"><xsl:copy><xsl:apply-templates "
    "select=\"@*|node()\"/><item>%s</item></xsl:copy></xsl:template></xsl:stylesheet>";

// The text replaces the placeholder without escaping, so it must not contain markup characters. In
// the stylesheet, the template for the content element wins over the general copying one because a
// pattern with a predicate has the higher default priority; local-name() spares it the namespace
// declaration.
std::string AddItemXsl(const std::string& text)
{
    return FormatString(kAddItemXsl, text.c_str());
}

// Each expected entry is kind, file and language, with 0 for XSL, 1 for script and 2 for layout.
// Steps are found at any depth, but only under their exact lower-case names and without a foreign
// namespace. A layout step drops its file, and a misspelt attribute counts as absent, so the step
// itself remains.
TEST(SkinsTest, LoadSkinReadsStepsWithTheirCaseAsWritten)
{
    const struct {
        const char* name;
        const char* skin;
        const char* steps;  // "kind:file:language" per step
    } cases[] = {
        {"all three kinds, nested and in file order",
         "<skin><apply-xsl file='a.xsl' other='x'/><group><apply-script file='s.js' "
         "language='JScript'/></group><apply-layout file='ignored'/></skin>",
         "0:a.xsl: 1:s.js:JScript 2:: "},
        {"a script without language is VBScript", "<apply-script file='s.vbs'/>", "1:s.vbs:VBScript "},
        {"Language in capitals is no language", "<apply-script file='s' Language='JScript'/>",
         "1:s:VBScript "},
        {"names in capitals are no steps", "<skin><Apply-XSL file='a'/><APPLY-LAYOUT/><x:apply-xsl "
         "xmlns:x='urn:x' file='b'/></skin>", ""},
        {"FILE in capitals is no file", "<apply-xsl FILE='a.xsl'/>", "0:: "},
    };
    for (const auto& test : cases) {
        ScopedTempDir dir;
        WriteFileBytes(dir / "skin.xml", test.skin);
        std::vector<SkinStep> steps;
        LoadSkin(dir / "skin.xml", &steps);
        std::string dump;
        // The blank after each step also ends the last one, hence the trailing blank in the
        // expected strings.
        for (const SkinStep& step : steps)
            dump += std::to_string(step.kind) + ":" + step.file + ":" + step.language + " ";
        EXPECT_EQ(dump, test.steps) << test.name;
    }
}

TEST(SkinsTest, LoadSkinFailures)
{
    ScopedTempDir dir;
    std::vector<SkinStep> steps;
    const std::string missing = dir / "none.xml";
    // Turns the exception into its text. The fallback matches none of the expected messages, so a
    // call that does not throw fails the check.
    const auto message = [&](const std::string& path) {
        try {
            LoadSkin(path, &steps);
        } catch (const CVeskException& exception) {
            return exception.GetMessage();
        }
        return std::string("nothing thrown");
    };
    EXPECT_EQ(message(missing), "Error loading skin \"" + missing + "\": invalid path");
    WriteFileBytes(dir / "bad.xml", "<skin><apply-xsl></skin>");
    // Only the beginning is compared, because the rest of the message depends on the parser.
    // Calling rfind with position 0 tests for a prefix.
    EXPECT_EQ(message(dir / "bad.xml").rfind("Error opening skin file", 0), 0u) << message(dir / "bad.xml");
    EXPECT_NE(message("").find("Invalid arguments passed"), std::string::npos);
    // A null step list is refused with the same exception type, even though the path names an
    // existing file.
    EXPECT_THROW(LoadSkin(dir / "bad.xml", nullptr), CVeskException);
    // The one list was passed to each failing call above, so this shows that a failed load adds no
    // steps.
    EXPECT_TRUE(steps.empty());
}

// Follows one item per stage: the site brings "Own", the XSL step adds "Xsl", and the script adds
// a third, which the layout step then turns into paragraphs.
TEST(SkinsTest, XslScriptAndLayoutStepsRunInOrderOverTheProject)
{
    SkinRun run;
    run.Write("first.xsl", AddItemXsl("Xsl"));
    // The script reads and fills the XSL step's output.
    run.Write("step.js",
              "function OnApply()\n{\n"
              "  var seen = InputFile.selectNodes('//item').length;\n"
              "  var content = OutputFile.selectNodes('//kx:content').nextNode();\n"
              "  var item = content.appendChild(OutputFile.createElement('item'));\n"
              "  item.appendChild(OutputFile.createTextNode('Script' + seen));\n"
              "}\n");
    // The order in the file is the order of execution; with the layout step first, there would be
    // no added items to print.
    const std::string skin = run.Write(
        "skin.xml", "<skin><apply-xsl file='first.xsl'/><apply-script file='step.js' language='JScript'/>"
                    "<apply-layout/></skin>");
    // The iterator repeats its paragraph for each content item, and "=." prints the item's own
    // text, so the body lists the items the layout step received.
    const auto thrown = run.Apply(
        skin, "<item>Own</item>",
        std::string(kPageStart) +
            "<kx:iterator kxid=\"2\" src=\"/kx:website/kx:content/item\"><p><kx:text kxid=\"3\">=.</kx:text></p>"
            "</kx:iterator>" + kPageEnd);
    ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(run.messages);
    // "Script2" carries the number of items the script saw in its input: the site's own and the
    // one from the XSL step. Run on the untouched site it would have read "Script1".
    EXPECT_EQ(run.Body(), "<p><kx:cdata>Own</kx:cdata></p><p><kx:cdata>Xsl</kx:cdata></p>"
                          "<p><kx:cdata>Script2</kx:cdata></p>");
    EXPECT_EQ(run.context.errorCount, 0);
    // The site document itself is not changed by the steps.
    EXPECT_EQ(run.site.GetXml().find("Xsl"), std::string::npos);
}

TEST(SkinsTest, TwoXslStepsRunTheSecondOnTheFirstsOutput)
{
    SkinRun run;
    run.Write("one.xsl", AddItemXsl("One"));
    // The second stylesheet writes only a count, so its result tells which document it read: 2 for
    // the first step's output, 1 for the site itself.
    run.Write("two.xsl",
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:output omit-xml-declaration=\"yes\"/><xsl:template match=\"/\"><out><xsl:value-of select=\"count(//item)\"/></out>"
              "</xsl:template></xsl:stylesheet>");
    const std::string skin = run.Write("skin.xml", "<skin><apply-xsl file='one.xsl'/><apply-xsl file='two.xsl'/></skin>");
    ASSERT_FALSE(run.Apply(skin, "<item>a</item>", "").has_value()) << ::testing::PrintToString(run.messages);
    // The root is now the out element, so the last step's result replaces the earlier output and
    // is not added to it.
    EXPECT_EQ(LayoutFixture::XmlWithoutDeclarations(run.output.GetDocumentElement()), "<out>2</out>");
}

TEST(SkinsTest, ASkinWithoutStepsWarnsAndLeavesTheOutput)
{
    SkinRun run;
    // The capitals keep this from being recognised as a layout step, which leaves a well-formed
    // skin with no steps at all.
    const std::string skin = run.Write("skin.xml", "<skin><Apply-Layout/></skin>");
    ASSERT_FALSE(run.Apply(skin, "", std::string(kPageStart) + kPageEnd).has_value());
    // The message has kind 2 and does not raise the error count, so a skin without steps counts as
    // a warning and the call returns normally.
    EXPECT_EQ(run.messages,
              std::vector<std::string>{"2: The skin \"" + skin + "\" has no recognised step: no page is generated."});
    EXPECT_EQ(run.context.errorCount, 0);
    EXPECT_TRUE(run.output.GetDocumentElement().IsNull());
}

// Each failing step must end the run with an exception that starts with the step's own message.
// Failures while running are also reported through the callback, whereas the stylesheet that
// cannot be opened is described by the exception alone.
TEST(SkinsTest, FailedStepsAreReportedOnceAndStopWithTheStepsMessage)
{
    const struct {
        const char* name;
        const char* skin;
        const char* file;
        const char* fileText;
        const char* thrownStart;  // "%s": the step's path
        const char* reportStart;  // empty: nothing reported
    } cases[] = {
        {"XSL with a syntax error", "<apply-xsl file='bad.xsl'/>", "bad.xsl", "<xsl:stylesheet", "Error opening XSL file",
         ""},
        {"XSL that fails while running", "<apply-xsl file='stop.xsl'/>", "stop.xsl",
         "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">halt</xsl:message></xsl:template>"
         "</xsl:stylesheet>",
         "Error while transforming the document using an external XSL file:  \"%s\".", "0: XSL transformation error: "},
        {"script that throws", "<apply-script file='bad.js' language='JScript'/>", "bad.js",
         "function OnApply()\n{\n  throw new Error('stop');\n}\n",
         "Error while transforming the document using an external script file:  \"%s\".",
         "0: XSL transformation error: Error executing script"},
        {"layout transform that fails", "<apply-layout/>", "unused", "",
         "Error while applying XSL transformation to the document.", "0: XSL transformation error: "},
    };
    for (const auto& test : cases) {
        // A new run per case keeps messages and error counts of one failure out of the next.
        SkinRun run;
        // The layout case has no file of its own; what is written for it is not named by its step.
        const std::string path = run.Write(test.file, test.fileText);
        const std::string skin = run.Write("skin.xml", std::string("<skin>") + test.skin + "</skin>");
        // The page calls an unknown function in all cases, but this matters only for the layout
        // step, since the other skins never transform the layout.
        const auto thrown = run.Apply(skin, "",
                                      std::string(kPageStart) + "<kx:text kxid=\"5\">=kx:noSuchFunction()</kx:text>" +
                                          kPageEnd);
        ASSERT_TRUE(thrown.has_value()) << test.name;
        // Fills in the step's path where the expected start has a placeholder; the starts without
        // one stay as they are.
        const std::string expected = FormatString(test.thrownStart, path.c_str());
        EXPECT_EQ(thrown->substr(0, expected.size()), expected) << test.name << ": " << *thrown;
        if (std::string(test.reportStart).empty()) {
            EXPECT_TRUE(run.messages.empty()) << test.name;
            continue;
        }
        // Messages of other kinds may stand among the errors, so they are filtered out before the
        // first error is examined.
        std::vector<std::string> errors;
        for (const std::string& message : run.messages)
            if (message.rfind("0: ", 0) == 0)
                errors.push_back(message);
        ASSERT_FALSE(errors.empty()) << test.name;
        EXPECT_EQ(errors.front().rfind(test.reportStart, 0), 0u) << test.name << ": " << errors.front();
        // The reported text must fit on one line, even where the underlying error text spans
        // several.
        EXPECT_EQ(errors.front().find('\n'), std::string::npos) << test.name;
        // A lower bound, since one failing step may report more than one error.
        EXPECT_GE(run.context.errorCount, 1) << test.name;
    }
}

// A source may be written as a plain path or with a leading "=". Positions count the selected
// items, not their place in the site: with "b" left out, "c" gets 2. A source inside a container
// is relative to the current item, so "../item[position() > 1]" from the first item finds "b" and
// "c".
TEST(SkinsTest, DefaultSkinExpandsGridsAndListsIntoHtml)
{
    const struct {
        const char* name;
        const char* layout;
        const char* body;
    } cases[] = {
        {"grid: one row per item",
         "<kx:grid kxid=\"2\" src=\"/kx:website/kx:content/item\"><kx:text kxid=\"3\">"
         "=concat(kx:getGridPos(), '/', kx:getGridColumn(), ' ', .)</kx:text></kx:grid>",
         "<table><tr><td><kx:cdata>1/1 a</kx:cdata></td></tr><tr><td><kx:cdata>2/1 b</kx:cdata></td></tr>"
         "<tr><td><kx:cdata>3/1 c</kx:cdata></td></tr></table>"},
        {"list: one list item per item",
         "<kx:list kxid=\"2\" src=\"=/kx:website/kx:content/item[. != 'b']\"><b><kx:text kxid=\"3\">"
         "=concat(kx:getListPos(), .)</kx:text></b></kx:list>",
         "<ol><li><b><kx:cdata>1a</kx:cdata></b></li><li><b><kx:cdata>2c</kx:cdata></b></li></ol>"},
        {"bulleted list: the items' texts", "<kx:bulleted-list kxid=\"2\" src=\"/kx:website/kx:content/item\"/>",
         "<ul><li><kx:cdata>a</kx:cdata></li><li><kx:cdata>b</kx:cdata></li><li><kx:cdata>c</kx:cdata></li></ul>"},
        {"a list inside a grid",
         "<kx:grid kxid=\"2\" src=\"/kx:website/kx:content/item[1]\"><kx:bulleted-list kxid=\"3\" "
         "src=\"../item[position() &gt; 1]\"/></kx:grid>",
         "<table><tr><td><ul><li><kx:cdata>b</kx:cdata></li><li><kx:cdata>c</kx:cdata></li></ul></td></tr></table>"},
        {"no items: the empty container", "<kx:list kxid=\"2\" src=\"/kx:website/kx:content/none\"/>", "<ol/>"},
    };
    for (const auto& test : cases) {
        SkinRun run;
        // Runs the skin that GetSkinPath names instead of one written by the test, always over the
        // same three items.
        const auto thrown = run.Apply(GetSkinPath(), "<item>a</item><item>b</item><item>c</item>",
                                      std::string(kPageStart) + test.layout + kPageEnd);
        ASSERT_FALSE(thrown.has_value()) << test.name << ": " << *thrown;
        EXPECT_EQ(run.Body(), test.body) << test.name;
        EXPECT_EQ(run.context.errorCount, 0) << test.name;
    }
}

// A container with an empty source is an error in the page, not a failed step: it is reported and
// counted once, but nothing is thrown.
TEST(SkinsTest, DefaultSkinReportsAContainerWithoutSourceAtTheContainer)
{
    SkinRun run;
    const auto thrown = run.Apply(GetSkinPath(), "", std::string(kPageStart) + "<kx:grid kxid=\"7\" src=\"\"/>" + kPageEnd);
    ASSERT_FALSE(thrown.has_value()) << *thrown;
    EXPECT_EQ(run.context.errorCount, 1);
    bool named = false;
    // Looks for an error that carries the container's kxid, 7, in its element marker, so the
    // report can be traced to the grid and not just to the page.
    for (const std::string& message : run.messages)
        named = named || (message.rfind("0: ", 0) == 0 && message.find("{ELEMENT_ID7}") != std::string::npos);
    EXPECT_TRUE(named) << ::testing::PrintToString(run.messages);
}

}  // namespace
