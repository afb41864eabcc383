// Skin script steps run through XmlRunScript with real script files.
#include <filesystem>

#include <gtest/gtest.h>

#include "Support/TestFiles.h"
#include "XmlTestSupport.h"

namespace {

// One run's worth of state: a directory for the script file, an input document and an output
// document. The input holds a two-byte UTF-8 character and an empty element, so a comparison of
// serialised text also covers the encoding. Tests that loop over cases build a new instance in
// each round, so no case sees what an earlier script left in the output.
struct ScriptRun {
    ScopedTempDir dir;
    CXmlNode input = ParseDocument("<site a=\"1\"><page>caf\xC3\xA9</page><page/></site>");
    CXmlNode output;

    // The input is parsed by its member initialiser, so only the output is left to set up. It has
    // to be a document, though an empty one, because the scripts append their root element to it.
    ScriptRun() { XmlCreateDocument(output); }

    // Returns the path because XmlRunScript takes a script file, not source text. The file name is
    // fixed, so a second call on the same instance would write to the same path as the first.
    std::string Write(const std::string& code)
    {
        const std::string path = dir / "step.js";
        WriteFileBytes(path, code);
        return path;
    }
};

// The script reaches the two documents through the globals InputFile and OutputFile, and its work
// is done in OnApply. It clones the root before appending it: appending the root itself would move
// it out of the input, and the comparison below would have nothing left to compare with.
TEST(XmlRunScriptTest, OnApplyCopiesTheInputIntoTheOutput)
{
    ScriptRun run;
    const std::string path = run.Write(
        "function OnApply()\n{\n"
        "    OutputFile.appendChild(InputFile.documentElement.cloneNode(true));\n}\n");
    XmlRunScript("JScript", run.input, path, run.output);
    EXPECT_EQ(run.output.GetXml(), run.input.GetXml());
    // The output document is ours again: handles and edits work on it.
    CXmlNode pages = XmlFindDescendant(run.output, "page");
    // The lookup gives the first page in document order, so the attribute lands on the page with
    // text while the empty second page stays as it was.
    XmlSetAttribute(pages, "n", "1");
    EXPECT_EQ(run.output.GetXml(),
              "<site a=\"1\"><page n=\"1\">caf\xC3\xA9</page><page/></site>\n");
}

// A failing script has to surface as one exception whose message names the file, gives the
// position where there is one, and carries the engine's own code and wording.
TEST(XmlRunScriptTest, ScriptErrorsGiveTheEngineDetails)
{
    // lineText spans a line break on purpose: the position must be followed directly by the line
    // with the error code. The expected numbers count from 1 at the top of the script: "var x = ;"
    // stands on the third line, and the throw on the fourth because of the blank line before it.
    // An empty word is found at position 0 of any string, so the syntax error case asks for no
    // particular wording.
    const struct {
        const char* name;
        const char* language;
        const char* code;
        const char* lineText;
        const char* word;
    } cases[] = {
        {"syntax error on line 3", "JavaScript", "function OnApply()\n{\n  var x = ;\n}\n",
         " at line 3, column 0\nError (0x", ""},
        {"no OnApply", "JavaScript", "function Other() {}\n", "\nError (0x", "OnApply"},
        {"throws while running", "JavaScript",
         "function OnApply()\n{\n\n  throw new Error('stop here');\n}\n",
         " at line 4, column 0\nError (0x", "stop here"},
        {"VBScript", "VBScript", "Sub OnApply\nEnd Sub\n", "\nError (0x", "VBScript"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun run;
        const std::string path = run.Write(c.code);
        const auto thrown = Thrown([&] { XmlRunScript(c.language, run.input, path, run.output); });
        ASSERT_TRUE(thrown.has_value());
        const std::string& message = thrown->GetMessage();
        // The script path stands in quotes and a blank line separates this heading from the engine
        // details, so the check covers the start of the message and not just a part of it.
        EXPECT_TRUE(StartsWith(message, "Error executing script \"" + path + "\"\n\n")) << message;
        EXPECT_NE(message.find(c.lineText), std::string::npos) << message;
        EXPECT_NE(message.find(c.word), std::string::npos) << message;
        // The engine's code appears only in the message text; the exception's system error code
        // stays 0 for script failures.
        EXPECT_EQ(thrown->GetSystemErrorCode(), 0u);
        // None of these scripts touches the output before it fails, so the document must still be
        // as empty as the constructor made it.
        EXPECT_EQ(run.output.GetXml(), "");
    }
}

// Each of the first three calls spoils exactly one argument and keeps the others usable: the path
// is empty, then the input is a null node, then the output is one. The script on disk is valid, so
// the refusal can only come from the argument.
TEST(XmlRunScriptTest, ArgumentsAndUnreadableFile)
{
    ScriptRun run;
    const std::string path = run.Write("function OnApply() {}");
    const std::string invalid = " : Invalid arguments passed";
    EXPECT_NE(Thrown([&] { XmlRunScript("JScript", run.input, "", run.output); })->GetMessage().find(invalid),
              std::string::npos);
    EXPECT_NE(Thrown([&] { XmlRunScript("JScript", CXmlNode(), path, run.output); })->GetMessage().find(invalid),
              std::string::npos);
    EXPECT_NE(Thrown([&] { XmlRunScript("JScript", run.input, path, CXmlNode()); })->GetMessage().find(invalid),
              std::string::npos);
    // The directory exists and only the file is absent, which gets past the argument check and
    // fails at reading. The test asks just that the message names the file.
    const auto missing = Thrown([&] { XmlRunScript("JScript", run.input, run.dir / "none.js", run.output); });
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->GetMessage().find("none.js"), std::string::npos);
}

// Each member of the document objects, run by a script on a copy of a fixture document in the
// output: the document the script leaves, or the error the script gets.
TEST(XmlRunScriptTest, DocumentMembersOfSkinScripts)
{
    // This directory is separate from the one in ScriptRun because its paths are spliced into the
    // case scripts before any ScriptRun exists.
    ScopedTempDir dir;
    WriteFileBytes(dir / "data.xml", "<data>from <i>file</i></data>");
    // The root has four children: a page with text and an element, a comment, a page with CDATA,
    // and a processing instruction, so one fixture offers each kind of node the cases use. The
    // order of the attributes matters too: item(0) of the root is the namespace declaration and
    // item(1) is "a", and two cases pick them by index.
    const std::string fixture = "<site xmlns:kx=\"urn:k\" a=\"1\"><page id=\"p1\">Hello "
                                "<b>world</b></page><!--note--><page id=\"p2\"><![CDATA[x<y]]>"
                                "</page><?pi data?></site>";
    // The start tag is left open so that a case can add the attributes its script sets before
    // closing it with ">". New attributes are expected after "a".
    const std::string site = "<site xmlns:kx=\"urn:k\" a=\"1\"";
    const std::string p1 = "<page id=\"p1\">Hello <b>world</b></page>";
    const std::string p2 = "<page id=\"p2\"><![CDATA[x<y]]></page>";
    // The root's unchanged content. A case that alters nothing below the root expects site, its
    // own attributes, ">", middle and "</site>".
    const std::string middle = p1 + "<!--note-->" + p2 + "<?pi data?>";
    // Uses double quotes only, because the text is pasted into a script string in single quotes.
    // It prints the number of pages it can see in brackets: run on the root it gives "[2]", and
    // run on the first page "[1]", since that page is then transformed as a tree of its own.
    const std::string stylesheet =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:template match=\"/\">[<xsl:value-of "
        "select=\"count(//page)\"/>]</xsl:template></xsl:stylesheet>";
    // An empty output marks a case that must fail, and then error is searched for in the message.
    // For a case that must succeed, error is left empty and is not looked at.
    struct Case {
        const char* name;
        std::string code;
        std::string output;  // the output document; empty when the script fails
        const char* error;   // part of the failure's message
    };
    // Some expected values need counting. In the cloneNode case the root has 4 children plus 2
    // appended clones; the copied document loses one, giving copy="5", while the original keeps
    // all 6. Taking p1 out of the input leaves 3 of its 4 children, hence left="3,true". The name
    // "*" matches p1, b and p2, so 3 elements. After a successful loadXML, root still refers to
    // the old element, now without a parent, which reads as "sitenull"; such cases therefore fetch
    // doc.documentElement again before writing their result.
    const Case cases[] = {
        {"text of an element replaces its children",
         "p1.text = 'New <text>'; out('t', p1.text + p1.childNodes.length);",
         site + " t=\"New &lt;text&gt;1\"><page id=\"p1\">New &lt;text&gt;</page><!--note-->" +
             p2 + "<?pi data?></site>",
         ""},
        {"text of attributes, text and CDATA",
         "p1.getAttributeNode('id').text = 'q'; p1.firstChild.text = 'Bye '; "
         "p2.firstChild.text = 'z';",
         site + "><page id=\"q\">Bye <b>world</b></page><!--note--><page id=\"p2\">"
                "<![CDATA[z]]></page><?pi data?></site>",
         ""},
        {"nodeValue of value nodes",
         "p1.firstChild.nodeValue = 'Hi '; note.nodeValue = 'changed'; "
         "p2.firstChild.nodeValue = 'a&b'; pi.nodeValue = 'other'; "
         "root.attributes.item(1).nodeValue = '2';",
         "<site xmlns:kx=\"urn:k\" a=\"2\"><page id=\"p1\">Hi <b>world</b></page>"
         "<!--changed--><page id=\"p2\"><![CDATA[a&b]]></page><?pi other?></site>",
         ""},
        {"nodeTypedValue is the text",
         "out('v', p1.nodeTypedValue + '|' + p1.getAttributeNode('id').nodeTypedValue); "
         "p2.nodeTypedValue = 'typed';",
         site + " v=\"Hello world|p1\">" + p1 + "<!--note--><page id=\"p2\">typed</page>"
                "<?pi data?></site>",
         ""},
        {"insertBefore a reference, before null, and moving a node",
         "root.insertBefore(doc.createElement('first'), p1); "
         "root.insertBefore(doc.createElement('last'), null); root.insertBefore(p2, p1);",
         site + "><first/>" + p2 + p1 + "<!--note--><?pi data?><last/></site>", ""},
        {"replaceChild returns the old child",
         "var old = root.replaceChild(doc.createElement('new'), p1); "
         "out('old', old.nodeName + old.getAttribute('id') + old.text + "
         "(old.parentNode === null));",
         site + " old=\"pagep1Hello worldtrue\"><new/><!--note-->" + p2 + "<?pi data?></site>",
         ""},
        {"replaceChild of the document element",
         "var old = doc.replaceChild(doc.createElement('other'), root); "
         "doc.documentElement.appendChild(old.firstChild);",
         "<other>" + p1 + "</other>", ""},
        {"removeChild", "var gone = root.removeChild(note); out('gone', gone.nodeValue);",
         site + " gone=\"note\">" + p1 + p2 + "<?pi data?></site>", ""},
        {"appendChild adopts a node of the other document",
         "var moved = root.appendChild(InputFile.selectSingleNode('//page[@id=\"p1\"]')); "
         "out('left', InputFile.documentElement.childNodes.length + ',' + "
         "(moved.ownerDocument === doc));",
         site + " left=\"3,true\">" + middle + p1 + "</site>", ""},
        {"a fragment gives its children",
         "var f = doc.createDocumentFragment(); f.appendChild(doc.createElement('x')); "
         "f.appendChild(doc.createTextNode('y')); root.appendChild(f); "
         "f.appendChild(doc.createComment('c')); root.insertBefore(f, p1); "
         "out('f', f.childNodes.length + f.nodeName);",
         site + " f=\"0#document-fragment\"><!--c-->" + middle + "<x/>y</site>", ""},
        {"cloneNode deep and shallow",
         "root.appendChild(p1.cloneNode(true)); root.appendChild(p1.cloneNode(false)); "
         "var copy = doc.cloneNode(true); copy.documentElement.removeChild(copy.documentElement"
         ".firstChild); out('copy', copy.documentElement.childNodes.length);",
         site + " copy=\"5\">" + middle + p1 + "<page id=\"p1\"/></site>", ""},
        {"setAttribute, getAttribute and removeAttribute",
         "p1.setAttribute('id', 'n'); p1.setAttribute('new', 'v'); root.removeAttribute('a'); "
         "root.removeAttribute('none'); out('got', p1.getAttribute('new') + "
         "p1.getAttribute('none'));",
         "<site xmlns:kx=\"urn:k\" got=\"vnull\"><page id=\"n\" new=\"v\">Hello <b>world</b>"
         "</page><!--note-->" + p2 + "<?pi data?></site>",
         ""},
        {"getAttributeNode follows its attribute",
         "var id = p1.getAttributeNode('id'); p1.setAttribute('id', 'changed'); "
         "out('node', id.nodeName + '=' + id.nodeValue + ',' + (p1.getAttributeNode('x') === "
         "null) + ',' + root.getAttributeNode('xmlns:kx').nodeValue);",
         site + " node=\"id=changed,true,urn:k\"><page id=\"changed\">Hello <b>world</b>"
                "</page><!--note-->" + p2 + "<?pi data?></site>",
         ""},
        {"create members",
         "p1.appendChild(doc.createCDATASection('a<b')); p1.appendChild(doc.createComment('c')); "
         "p1.appendChild(doc.createProcessingInstruction('t', 'd')); "
         "var made = doc.createAttribute('made'); made.nodeValue = 'yes'; "
         "out('old', p1.setAttributeNode(made)); p1.appendChild(doc.createTextNode('!'));",
         site + " old=\"null\"><page id=\"p1\" made=\"yes\">Hello <b>world</b>"
                "<![CDATA[a<b]]><!--c--><?t d?>!</page><!--note-->" + p2 + "<?pi data?></site>",
         ""},
        {"getElementsByTagName and hasChildNodes",
         "out('n', doc.getElementsByTagName('page').length + ',' + "
         "root.getElementsByTagName('*').length + ',' + "
         "p1.getElementsByTagName('b').item(0).text + ',' + root.hasChildNodes() + ',' + "
         "p1.firstChild.hasChildNodes() + ',' + doc.createElement('e').hasChildNodes());",
         site + " n=\"2,3,world,true,false,false\">" + middle + "</site>", ""},
        {"selectNodes and selectSingleNode",
         "out('s', root.selectNodes('page').length + root.selectSingleNode('page[2]/@id').text);",
         site + " s=\"2p2\">" + middle + "</site>", ""},
        {"transformNode",
         "var xsl = doc.cloneNode(false); xsl.loadXML('" + stylesheet + "'); "
         "out('x', root.transformNode(xsl) + p1.transformNode(xsl.documentElement));",
         site + " x=\"[2][1]\">" + middle + "</site>", ""},
        {"loadXML replaces the content",
         "var ok = doc.loadXML('<new><kid/></new>'); "
         "doc.documentElement.setAttribute('r', ok + ',' + doc.parseError.errorCode + ',' + "
         "root.nodeName + root.parentNode);",
         "<new r=\"true,0,sitenull\"><kid/></new>", ""},
        {"loadXML of a text that does not parse",
         "var ok = doc.loadXML('<a><b></a>'); var e = doc.parseError; "
         "out('r', ok + ',' + (e.errorCode != 0) + ',' + e.line + ',' + (e.reason.length > 0));",
         site + " r=\"false,true,1,true\">" + middle + "</site>", ""},
        {"load of a local file",
         "var ok = doc.load('" + (dir / "data.xml") + "'); "
         "doc.documentElement.setAttribute('r', ok);",
         "<data r=\"true\">from <i>file</i></data>", ""},
        {"load refuses the network and reports missing files",
         "var a = doc.load('http://127.0.0.1:9/x.xml'); var e = doc.parseError.reason; "
         "var b = doc.load('" + (dir / "none.xml") + "'); "
         "out('r', a + ',' + e + ',' + b + ',' + doc.parseError.url);",
         site + " r=\"false,Network access is not allowed.,false," + (dir / "none.xml") + "\">" +
             middle + "</site>",
         ""},
        {"nodeValue of an element", "root.nodeValue = 'x';", "",
         "TypeError: nodeValue cannot be set on an element"},
        {"text of a document", "doc.text = 'x';", "",
         "TypeError: text cannot be set on a document"},
        {"read-only property", "root.nodeName = 'x';", "", "TypeError: nodeName is read-only"},
        {"read-only list length", "root.childNodes.length = 0;", "",
         "TypeError: length is read-only"},
        {"insert into a descendant", "p1.lastChild.appendChild(p1);", "",
         "a node cannot be inserted into itself or its descendants"},
        {"a second document element", "doc.appendChild(doc.createElement('two'));", "",
         "only one top level element is allowed in an XML document"},
        {"reference that is no child", "root.insertBefore(doc.createElement('x'), p1.firstChild);",
         "", "the node is not a child of this node"},
        {"removing a node that is no child", "p1.removeChild(note);", "",
         "the node is not a child of this node"},
        {"namespace declaration through its attribute node",
         "root.attributes.item(0).nodeValue = 'urn:other';", "",
         "a namespace declaration cannot be changed through its attribute node"},
        {"typed value of an element with a data type",
         "var e = doc.createElement('n'); "
         "e.setAttribute('xmlns:dt', 'urn:schemas-microsoft-com:datatypes'); "
         "e.setAttribute('dt:dt', 'int'); e.nodeTypedValue = 5;",
         "", "typed values of elements with a data type are not supported"},
        {"transform with an element that is no stylesheet", "root.transformNode(p1);", "",
         "Error: "},
        {"save", "doc.save('" + (dir / "saved.xml") + "');", "",
         "Error: saving is not available to skin scripts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun run;
        // Replaces the small default input with the fixture. The output is still the empty
        // document from the constructor, and the script fills it.
        run.input = ParseDocument(fixture);
        // The shared opening copies the fixture into the output and names its nodes, so a case
        // holds only the lines it is about. The names are found by position: p1 is the first
        // child, note and p2 follow it, and pi is the last, so a change to the fixture's order
        // would silently shift them. The out helper records a result as a root attribute, where
        // the comparison of the whole document picks it up; String turns null into "null" and
        // booleans into words.
        const std::string path = run.Write(
            "function OnApply()\n{\n"
            "  OutputFile.appendChild(InputFile.documentElement.cloneNode(true));\n"
            "  var doc = OutputFile, root = doc.documentElement, p1 = root.firstChild;\n"
            "  var note = p1.nextSibling, p2 = note.nextSibling, pi = root.lastChild;\n"
            "  function out(name, value) { root.setAttribute(name, String(value)); }\n  " +
            c.code + "\n}\n");
        // The exception is caught for every case, so that one call serves both the scripts that
        // must fail and those that must not.
        const auto thrown = Thrown([&] { XmlRunScript("JScript", run.input, path, run.output); });
        if (c.output.empty()) {
            ASSERT_TRUE(thrown.has_value());
            EXPECT_NE(thrown->GetMessage().find(c.error), std::string::npos)
                << thrown->GetMessage();
        } else {
            // The streamed message is evaluated only when the expectation fails, which is when
            // thrown holds a value to read it from.
            EXPECT_FALSE(thrown.has_value()) << thrown->GetMessage();
        }
        // The failing scripts had already copied the fixture into the output before their error,
        // so the empty result shows that the changes of a failed run do not reach the document. In
        // a success, serialising a document ends with a line feed, which the expected strings
        // leave out and which is added here.
        EXPECT_EQ(run.output.GetXml(), c.output.empty() ? "" : c.output + "\n");
        // Matters for the save case, whose refusal must come before a file is written. It is
        // checked in each round because the directory is shared by all of them.
        EXPECT_FALSE(std::filesystem::exists(dir / "saved.xml"));
    }
}

// loadXML reads through the XML layer's parser: nothing from outside, the document untouched
// by a text that does not parse.
TEST(XmlRunScriptTest, LoadXmlRefusesBadTextAndExternalEntities)
{
    ScopedTempDir dir;
    // The content is a marker: were the external entity read, it would appear between the brackets
    // of the expected "[]".
    WriteFileBytes(dir / "secret.txt", "SECRET");
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // Text made only of blanks between elements is dropped, but the blanks around "x" stay, and so
    // does the single blank under xml:space="preserve". The internal entity expands to the two
    // bytes of a no-break space. An external entity is not an error: the load reports true and the
    // reference yields nothing. Only the text with mismatched tags gives false, and the old root
    // is then still in place to receive that answer.
    const Case cases[] = {
        {"well-formed, blanks dropped", "<a> <b> x </b>\n <c xml:space=\"preserve\"> </c></a>",
         "<a ok=\"true\"><b> x </b><c xml:space=\"preserve\"> </c></a>\n"},
        {"internal entity", "<!DOCTYPE a [<!ENTITY nbsp \"&#160;\">]><a>x&nbsp;y</a>",
         "<a ok=\"true\">x\xC2\xA0y</a>\n"},
        {"external entity", "<!DOCTYPE a [<!ENTITY s SYSTEM \"file://" + dir.Path() +
                                "/secret.txt\">]><a>[&s;]</a>",
         "<a ok=\"true\">[]</a>\n"},
        {"not well-formed", "<a><b></a>", "<old ok=\"false\"/>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun run;
        // Starting with a root of its own lets both results be told apart: a successful load
        // replaces "old", a refused one leaves it there.
        run.output = ParseDocument("<old/>");
        std::string text = c.text;
        // A script string in quotes cannot run over a line end, so each line feed becomes a
        // backslash and an "n", which the engine turns back into a line feed. The search resumes
        // at the inserted backslash; as neither new character is a line feed, the loop moves on
        // and ends.
        for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;)
            text.replace(at, 1, "\\n");
        // The root is looked up after loadXML has run, so the attribute goes on the new root or,
        // after a refusal, on the old one. The case texts hold no single quote, which would end
        // the script string early.
        const std::string path = run.Write(
            "function OnApply() { var ok = OutputFile.loadXML('" + text +
            "'); OutputFile.documentElement.setAttribute('ok', String(ok)); }");
        // Called without catching, because a text that does not parse is reported through
        // loadXML's return value and must not make the script fail.
        XmlRunScript("JScript", run.input, path, run.output);
        EXPECT_EQ(run.output.GetXml(), c.expected);
    }
}

}  // namespace
