// Skin script steps run through XmlRunScript with real script files.
#include <gtest/gtest.h>

#include "Support/TestFiles.h"
#include "XmlTestSupport.h"

namespace {

// Everything one script step needs. Each instance has its own temporary folder and documents, so
// runs cannot affect each other.
struct ScriptRun {
    ScopedTempDir dir;
    CXmlNode input = ParseDocument("<site a=\"1\"><page>caf\xC3\xA9</page><page/></site>");
    CXmlNode output;

    // The output handle needs a document behind it before a run, since XmlRunScript refuses a null
    // output node.
    ScriptRun() { XmlCreateDocument(output); }

    // The file name is fixed, so a second call on the same instance replaces the first script.
    std::string Write(const std::string& code)
    {
        const std::string path = dir / "step.js";
        WriteFileBytes(path, code);
        return path;
    }
};

TEST(XmlRunScriptTest, OnApplyCopiesTheInputIntoTheOutput)
{
    ScriptRun run;
    // The script appends a clone because a DOM node has only one parent; the input document must
    // keep its own root for the comparison below.
    const std::string path = run.Write(
        "function OnApply()\n{\n"
        "    OutputFile.appendChild(InputFile.documentElement.cloneNode(true));\n}\n");
    XmlRunScript("JScript", run.input, path, run.output);
    EXPECT_EQ(run.output.GetXml(), run.input.GetXml());
    // The output document is ours again: handles and edits work on it.
    CXmlNode pages = XmlFindDescendant(run.output, "page");
    // The search gives the first of the two page elements, so only that one gets the attribute.
    XmlSetAttribute(pages, "n", "1");
    EXPECT_EQ(run.output.GetXml(),
              "<site a=\"1\"><page n=\"1\">caf\xC3\xA9</page><page/></site>\n");
}

TEST(XmlRunScriptTest, ScriptErrorsGiveTheEngineDetails)
{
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
        EXPECT_TRUE(StartsWith(message, "Error executing script \"" + path + "\"\n\n")) << message;
        EXPECT_NE(message.find(c.lineText), std::string::npos) << message;
        EXPECT_NE(message.find(c.word), std::string::npos) << message;
        // A failing script is not a system error, so no system code may be attached to the
        // exception.
        EXPECT_EQ(thrown->GetSystemErrorCode(), 0u);
        EXPECT_EQ(run.output.GetXml(), "");
    }
}

TEST(XmlRunScriptTest, ArgumentsAndUnreadableFile)
{
    ScriptRun run;
    // A valid script, so each call below has just one wrong argument: an empty path, a null input
    // or a null output.
    const std::string path = run.Write("function OnApply() {}");
    const std::string invalid = " : Invalid arguments passed";
    EXPECT_NE(Thrown([&] { XmlRunScript("JScript", run.input, "", run.output); })->GetMessage().find(invalid),
              std::string::npos);
    EXPECT_NE(Thrown([&] { XmlRunScript("JScript", CXmlNode(), path, run.output); })->GetMessage().find(invalid),
              std::string::npos);
    EXPECT_NE(Thrown([&] { XmlRunScript("JScript", run.input, path, CXmlNode()); })->GetMessage().find(invalid),
              std::string::npos);
    // A path that names no file passes the argument check and fails later, with a message that
    // names the file.
    const auto missing = Thrown([&] { XmlRunScript("JScript", run.input, run.dir / "none.js", run.output); });
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->GetMessage().find("none.js"), std::string::npos);
}

}  // namespace
