// The element plug-in host, run with real libraries: the test plug-in built beside the tests
// (its element's attributes say what it does) and the program's Bitmap Text plug-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "LayoutTestSupport.h"
#include "PlugInHostTestSupport.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Layout/NodeTreeWalk.h"
#include "Publishing/Layout/PlugInHost.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlTestSupport.h"
#include "Support/TestFiles.h"

// The Bitmap Text plug-in stays loaded once used, and fontconfig keeps its caches until the
// process ends.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this hook by its name and leaves out leaks whose call stack passes
    // through a module matching the pattern. The text holds one suppression per line, so another
    // library needs a line of its own.
    return "leak:libfontconfig.so\n";
}

namespace {

// Resolves symbolic links, because a process that asks for its working folder gets the resolved
// path, while a temporary folder's path may lead through a link. Throws when the path does not
// exist.
std::string Canonical(const std::string& path)
{
    return std::filesystem::canonical(path).string();
}

// A file that does not exist gives an empty list, since the first getline fails at once. Tests of
// libraries that cannot be used rely on this: no log means that no export was called.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The lines of the log that record calls, in one text: "init 1 run cleanup".
std::string CallsIn(const std::vector<std::string>& lines)
{
    // Lines such as "cwd ..." and "attr ..." are skipped, so the result shows just the order of
    // the three exports and the number logged with "init".
    std::string calls;
    for (const std::string& line : lines) {
        // rfind with position 0 looks at the start of the line alone, which makes it a test for a
        // prefix. "init" carries a number and is matched by prefix; the other two must be the
        // whole line.
        if (line.rfind("init ", 0) == 0 || line == "run" || line == "cleanup")
            calls += (calls.empty() ? "" : " ") + line;
    }
    return calls;
}

// The value of the first log line beginning with the key and a blank.
std::string LoggedValue(const std::vector<std::string>& lines, const std::string& key)
{
    for (const std::string& line : lines) {
        // The blank is part of the prefix, so a key does not match a longer word that begins with
        // it. For key "cwd" the line "cwd /p" gives the text from position 4, "/p".
        if (line.rfind(key + " ", 0) == 0)
            return line.substr(key.size() + 1);
    }
    // Differs from an empty value, so a failed comparison shows whether the line was missing or
    // had nothing after its key.
    return "(none)";
}

std::vector<std::string> LoggedAttributes(const std::vector<std::string>& lines)
{
    std::vector<std::string> attributes;
    for (const std::string& line : lines) {
        // The prefix is 5 characters long with its blank: "attr kxid=12" becomes "kxid=12". The
        // order of the log is kept, which lets a test check the order in which attributes were
        // passed.
        if (line.rfind("attr ", 0) == 0)
            attributes.push_back(line.substr(5));
    }
    return attributes;
}

// An empty library gives a template for an element that is known but has no plug-in.
LayoutObjectTemplate PlugInTemplate(const std::string& elementName, const std::string& library)
{
    LayoutObjectTemplate entry;
    entry.displayName = "Test";
    entry.elementName = elementName;
    entry.plugIn = library;
    return entry;
}

class PlugInHostTest : public ::testing::Test {
protected:
    // Runs anew for each test, so messages, counts and templates never carry over between tests.
    // The context keeps the address of the messages member, which lives as long as the context
    // does.
    PlugInHostTest()
    {
        context.outputFolder = m_output.Path();
        context.projectFolder = m_project.Path();
        context.messageCallback = KeepReportedMessage;
        context.callbackUser = &messages;
        templates.push_back(PlugInTemplate("kx:test-element", KESTRUNE_TEST_PLUGIN));
    }

    // The log lies in a folder of its own, apart from the project folder in which the plug-in runs
    // and the output folder it is given. The path goes into the markup, so the plug-in learns it
    // from its "log" attribute.
    std::string LogPath() const { return m_logs / "calls.log"; }

    // A pages document with one page whose body holds the markup between two paragraphs.
    static CXmlNode PagesWith(const std::string& markup)
    {
        // The root declares the program's namespaces, so markup with the kx prefix parses wherever
        // it is put. The two paragraphs make the position visible: what replaces the element must
        // stand between them.
        return ParseDocument(std::string("<html-pages ") + kProgramNamespaceDeclarations +
                             "><html-page id=\"home\" target=\"index.htm\"><html><head>"
                             "<title>T</title></head><body><p>before</p>" +
                             markup + "<p>after</p></body></html></html-page></html-pages>");
    }

    // The test element with kxid 7, the log and the further attributes.
    std::string Element(const std::string& attributes) const
    {
        // The attributes are pasted in as XML source, so markup inside a value must be written
        // escaped: html="&lt;i/&gt;" reaches the plug-in as <i/>.
        return "<kx:test-element kxid=\"7\" log=\"" + LogPath() + "\" " + attributes + "/>";
    }

    // Runs the plug-in pass over the document; the text of what it threw, empty when nothing.
    std::string RunPass(const CXmlNode& document)
    {
        // The callback gets everything it needs through this struct, which has to stay alive until
        // the walk returns.
        PlugInWalkContext walk{&context, &templates};
        try {
            // Changes the tree in place; callers look at the same document afterwards, also when
            // the pass threw.
            WalkNodeTree(document, RunPlugInsCallback, &walk);
        } catch (const CVeskException& e) {
            // Just the program's own exception type is turned into text. Anything else leaves the
            // function and fails the test.
            return e.GetMessage();
        }
        return {};
    }

    ScopedTempDir m_project;
    ScopedTempDir m_output;
    ScopedTempDir m_logs;
    // Filled by KeepReportedMessage through context.callbackUser. A test that runs several cases
    // has to clear it between them.
    std::vector<ReportedMessage> messages;
    GenerationContext context;
    // Handed to the walk by address, so a test may add to it or replace it before it runs the
    // pass.
    LayoutObjectTemplateList templates;
};

// One run of the test element, with what it must leave in the page, the messages and the list of
// resources.
struct PassCase {
    const char* name;
    std::string attributes;  // of the test element, besides kxid and log
    std::string thrown;
    std::string body;  // Summary of the page's body after the pass
    std::string head;  // Summary of the page's head after the pass
    std::vector<ReportedMessage> messages;  // texts are prefixes
    int resources = 0;
};

TEST_F(PlugInHostTest, RunsEachPlugInElementAndMergesWhatItReturns)
{
    const std::string failed = kPlugInRunFailedMessage;
    // The body once the element is gone and nothing has taken its place. It is expected after
    // failed runs too: the element is removed before the error reaches the caller.
    const std::string bodyWithout = "<p>('before') <p>('after')";
    // The 7 is the kxid that Element() writes. The parser's own words follow this text, so the
    // cases compare no more than the beginning.
    const std::string invalid =
        "The markup returned by the plug-in for layout element {ELEMENT_ID7} is not valid: ";
    // Values are escaped once for the XML, so the plug-in sees real markup. A run fails as a
    // whole: the case whose html does not parse names a resource as well, yet none is recorded. An
    // empty or absent html is no failure; the element just disappears, and a resource is still
    // kept. The case with the unterminated id fails without any message, so there the thrown text
    // is all the caller learns.
    const std::vector<PassCase> cases = {
        {"html, head and a resource",
         "html=\"&lt;img src='res://r1'/&gt;\" head=\"&lt;meta name='p'/&gt;\" "
         "resource-id=\"r1\" resource-output=\"images/r1.txt\"",
         "", "<p>('before') <img> <p>('after')", "<title>('T') <meta>", {}, 1},
        {"several nodes, the kx prefix in scope",
         "html=\"&lt;kx:raw&gt;a&lt;/kx:raw&gt;b&lt;i/&gt;\"", "",
         "<p>('before') <kx:raw>('a') 'b' <i> <p>('after')", "<title>('T')", {}, 0},
        {"a run returning 0",
         "result=\"0\" message-kind=\"0\" message=\"In Test plugin {ELEMENT_ID%d}: no text.\"",
         failed, bodyWithout, "<title>('T')", {{0, "In Test plugin {ELEMENT_ID7}: no text."}}, 0},
        {"html that does not parse",
         "html=\"&lt;b&gt;open\" resource-id=\"r1\" resource-output=\"x.txt\"", failed,
         bodyWithout, "<title>('T')", {{0, invalid + "Error parsing XML source"}}, 0},
        {"head markup that does not parse", "html=\"&lt;i/&gt;\" head=\"&lt;meta\"", failed,
         bodyWithout, "<title>('T')", {{0, invalid}}, 0},
        {"an empty html and a resource",
         "html=\"\" resource-id=\"r2\" resource-output=\"images/r2.txt\"", "", bodyWithout,
         "<title>('T')", {}, 1},
        {"no html at all", "", "", bodyWithout, "<title>('T')", {}, 0},
        {"a message with %d, %% and a lone %",
         "html=\"&lt;i/&gt;\" message-kind=\"2\" "
         "message=\"In Test plugin {ELEMENT_ID%d}: 100%% done, %s and a lone % stay.\"",
         "", "<p>('before') <i> <p>('after')", "<title>('T')",
         {{2, "In Test plugin {ELEMENT_ID7}: 100% done, %s and a lone % stay."}}, 0},
        {"an information message", "html=\"&lt;i/&gt;\" message-kind=\"1\" message=\"Hi %d\"", "",
         "<p>('before') <i> <p>('after')", "<title>('T')", {{1, "Hi 7"}}, 0},
        {"a message of kind 5 is ignored", "html=\"&lt;i/&gt;\" message-kind=\"5\" message=\"x\"",
         "", "<p>('before') <i> <p>('after')", "<title>('T')", {}, 0},
        {"a resource id without its terminating NUL",
         "html=\"&lt;i/&gt;\" resource-id=\"r3\" resource-output=\"x.txt\" "
         "resource-id-unterminated=\"yes\"",
         failed, bodyWithout, "<title>('T')", {}, 0},
    };
    for (const PassCase& test : cases) {
        SCOPED_TRACE(test.name);
        messages.clear();
        // The cases share one context, and the pass adds to its count and its resources, so both
        // start afresh here.
        context.errorCount = 0;
        context.plugInResources.clear();
        // The test plug-in appends to its log. Without this the calls of earlier cases would be
        // counted again below.
        std::filesystem::remove(LogPath());

        const CXmlNode document = PagesWith(Element(test.attributes));
        EXPECT_EQ(RunPass(document), test.thrown);
        EXPECT_EQ(Summary(XmlFindDescendant(document, "body")), test.body);
        EXPECT_EQ(Summary(XmlFindDescendant(document, "head")), test.head);
        // Holds for failing cases too: cleanup follows a run that returned 0 and a run whose
        // output could not be merged. "init 1" shows that the library was newly loaded.
        EXPECT_EQ(CallsIn(ReadLines(LogPath())), "init 1 run cleanup");

        // Must stop the test on a difference, because the loop reads both lists with the same
        // index.
        ASSERT_EQ(messages.size(), test.messages.size());
        int errors = 0;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].kind, test.messages[i].kind);
            // A prefix test again; the full text is printed when it fails, since comparing
            // positions would show nothing but a number.
            EXPECT_EQ(messages[i].text.rfind(test.messages[i].text, 0), 0u) << messages[i].text;
            // Counts the error messages, for the check below that errorCount rises by one for each
            // of them and not for information, warnings or a failure that came without a message.
            errors += messages[i].kind == kGenerationError ? 1 : 0;
        }
        EXPECT_EQ(context.errorCount, errors);

        ASSERT_EQ(context.plugInResources.size(), static_cast<std::size_t>(test.resources));
        for (const PlugInResourceRecord& resource : context.plugInResources) {
            // The test plug-in writes its file into the output folder and puts the resource's id
            // in it. For "r1" that is plugin-r1.txt with the content "r1", published as
            // images/r1.txt.
            EXPECT_EQ(resource.sourceFile, m_output / ("plugin-" + resource.id + ".txt"));
            EXPECT_EQ(resource.target, "images/" + resource.id + ".txt");
            EXPECT_TRUE(resource.binary);
            EXPECT_EQ(ReadFileBytes(resource.sourceFile), resource.id);
        }
    }
}

TEST_F(PlugInHostTest, RunsInTheProjectFolderWithEveryAttributeAndRestoresTheFolder)
{
    // The working folder belongs to the whole process, so a folder left changed would affect
    // everything that runs afterwards.
    const std::string before = std::filesystem::current_path().string();
    // The second round makes the run fail, which shows that the folder is restored on the way out
    // through an exception as well.
    for (const char* result : {"1", "0"}) {
        SCOPED_TRACE(result);
        std::filesystem::remove(LogPath());
        const CXmlNode document = PagesWith(
            "<kx:test-element kxid=\"12\" font-face=\"Arial\" show-when=\"=a\" style-color=\"red\" "
            "kxsupid=\"3\" log=\"" +
            LogPath() + "\" result=\"" + result + "\"/>");
        // The text returned is ignored on purpose: with result "0" the pass throws, and this test
        // looks just at what the plug-in saw.
        RunPass(document);

        const std::vector<std::string> lines = ReadLines(LogPath());
        // The working folder was asked from the system and comes back resolved. The output folder
        // on the next line is handed over as text, so it is compared unresolved.
        EXPECT_EQ(LoggedValue(lines, "cwd"), Canonical(m_project.Path()));
        EXPECT_EQ(LoggedValue(lines, "workDir"), m_output.Path());
        // Attributes arrive in document order and none is held back, not even kxsupid or
        // show-when. In "show-when==a" the first sign separates name and value and the second
        // belongs to the value "=a", which the pass leaves unevaluated.
        const std::vector<std::string> expected = {
            "kxid=12", "font-face=Arial", "show-when==a", "style-color=red", "kxsupid=3",
            "log=" + LogPath(), std::string("result=") + result};
        EXPECT_EQ(LoggedAttributes(lines), expected);
        EXPECT_EQ(std::filesystem::current_path().string(), before);
    }
}

TEST_F(PlugInHostTest, LoadsTheLibraryFreshForEveryElement)
{
    // Two elements of one plug-in side by side. The walk has to go on to the second although the
    // first was replaced during its visit.
    const CXmlNode document = PagesWith(Element("html=\"&lt;i/&gt;\"") + Element("html=\"&lt;u/&gt;\""));
    EXPECT_EQ(RunPass(document), "");
    EXPECT_EQ(Summary(XmlFindDescendant(document, "body")), "<p>('before') <i> <u> <p>('after')");
    // A library kept loaded would count a second InitPlugIn.
    EXPECT_EQ(CallsIn(ReadLines(LogPath())), "init 1 run cleanup init 1 run cleanup");
}

TEST_F(PlugInHostTest, FindsTheLibraryByItsPath)
{
    ScopedTempDir programFolder;
    std::filesystem::create_directories(programFolder / "plugins");
    // Builds a small program folder with a copy of the test plug-in, so relative library paths
    // have something to find without touching the real program folder.
    std::filesystem::copy_file(KESTRUNE_TEST_PLUGIN, programFolder / "plugins/libtest.so");
    const ScopedEnv program("KESTRUNE_PROGRAM_FOLDER", programFolder.Path());
    struct PathCase {
        const char* name;
        std::string library;
        bool runs;
    };
    // A relative path is looked up below the program folder, and backslashes work as separators
    // like slashes. An absolute path is used as it stands. The last two cases fail at different
    // steps, when loading the file and when looking up its exports, and must look the same to the
    // caller.
    const std::vector<PathCase> cases = {
        {"relative, under the program folder", "plugins\\libtest.so", true},
        {"relative with slashes", "plugins/libtest.so", true},
        {"absolute, unchanged", KESTRUNE_TEST_PLUGIN, true},
        {"missing", "plugins/libmissing.so", false},
        {"an export missing", KESTRUNE_TEST_PLUGIN_INCOMPLETE, false},
    };
    for (const PathCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove(LogPath());
        // Replaces the fixture's template, so the element leads to this case's library and no
        // other.
        templates = {PlugInTemplate("kx:test-element", test.library)};
        const CXmlNode document = PagesWith(Element("html=\"&lt;i/&gt;\""));
        // A library that cannot be used ends like a failed run: the pass throws the same text and
        // the element is gone from the page.
        EXPECT_EQ(RunPass(document), test.runs ? "" : kPlugInRunFailedMessage);
        EXPECT_EQ(Summary(XmlFindDescendant(document, "body")),
                  test.runs ? "<p>('before') <i> <p>('after')" : "<p>('before') <p>('after')");
        // No export is called before all three were found.
        EXPECT_EQ(CallsIn(ReadLines(LogPath())), test.runs ? "init 1 run cleanup" : "");
        // Failing to load reports nothing through the message callback; the exception alone
        // carries it.
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(PlugInHostTest, LeavesOtherElementsAlone)
{
    // Three near misses: kx:plain has a template but no library, kx:test-element-2 merely begins
    // with the name of a plug-in element, and test-element lacks the prefix.
    templates.push_back(PlugInTemplate("kx:plain", ""));
    const CXmlNode document =
        PagesWith("<kx:plain kxid=\"1\"/><kx:test-element-2 kxid=\"2\"/><test-element/>");
    EXPECT_EQ(RunPass(document), "");
    EXPECT_EQ(Summary(XmlFindDescendant(document, "body")),
              "<p>('before') <kx:plain> <kx:test-element-2> <test-element> <p>('after')");
}

TEST_F(PlugInHostTest, ConcurrentRunsEachSeeTheirOwnProjectFolder)
{
    ScopedTempDir otherProject;
    ScopedTempDir otherLogs;
    // Given no message callback, so the second thread does not write to the messages vector, which
    // has no lock.
    GenerationContext otherContext;
    otherContext.outputFolder = m_output.Path();
    otherContext.projectFolder = otherProject.Path();
    const std::string before = std::filesystem::current_path().string();

    // Each thread has its own walk struct, context, log and documents. What they share is the
    // templates, the output folder and the working folder of the process, and the last is what
    // this test is about: two runs overlapping without a lock would see each other's folder.
    auto runMany = [this](GenerationContext* runContext, const std::string& log) {
        PlugInWalkContext walk{runContext, &templates};
        for (int i = 0; i < 25; ++i) {
            const CXmlNode document = PagesWith("<kx:test-element kxid=\"1\" log=\"" + log +
                                                "\" html=\"&lt;i/&gt;\"/>");
            WalkNodeTree(document, RunPlugInsCallback, &walk);
        }
    };
    std::thread first(runMany, &context, LogPath());
    std::thread second(runMany, &otherContext, otherLogs / "calls.log");
    // Both threads must have ended before the logs are read and before the locals they use go out
    // of scope.
    first.join();
    second.join();

    // Pairs each log with the project folder that its runs must have seen.
    for (const auto& [log, project] :
         {std::pair{LogPath(), m_project.Path()}, std::pair{otherLogs / "calls.log", otherProject.Path()}}) {
        // Counting guards against a loop that passes because the log is empty or too short: 25
        // runs must have left 25 "cwd" lines.
        int runs = 0;
        for (const std::string& line : ReadLines(log)) {
            if (line.rfind("cwd ", 0) == 0) {
                EXPECT_EQ(line.substr(4), Canonical(project));
                ++runs;
            }
        }
        EXPECT_EQ(runs, 25);
    }
    // After 50 changes of folder from two threads the process must be back where it began.
    EXPECT_EQ(std::filesystem::current_path().string(), before);
}

TEST_F(PlugInHostTest, FindsThePlugInDescriptorByTheExactTagName)
{
    templates.push_back(PlugInTemplate("kx:plain", ""));
    // The upper-case element binds its own prefix to keep the document well formed. It differs
    // from the template's name in case alone and must not match.
    const CXmlNode document = ParseDocument(std::string("<r ") + kProgramNamespaceDeclarations +
                                            "><kx:test-element/><kx:plain/><KX:TEST-ELEMENT "
                                            "xmlns:KX=\"u\"/><kx:other/></r>");
    const XmlNodeVector elements = [&] {
        XmlNodeVector children;
        XmlGetChildElements(document.GetDocumentElement(), children);
        return children;
    }();
    // In document order. kx:plain has a template and still counts as not found, because its
    // library is empty.
    const std::vector<bool> found = {true, false, false, false};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(elements[i].GetNodeName());
        // New for every element, so a descriptor filled by the first one cannot hide that a later
        // one was left untouched.
        LayoutObjectTemplate descriptor;
        EXPECT_EQ(FindPlugInDescriptor(elements[i], templates, descriptor), found[i]);
        EXPECT_EQ(descriptor.plugIn, found[i] ? KESTRUNE_TEST_PLUGIN : "");
        EXPECT_EQ(descriptor.displayName, found[i] ? "Test" : "");
    }
    LayoutObjectTemplate descriptor;
    // A null element is an error of the caller and throws, unlike an element without a plug-in,
    // which gives false.
    const auto thrown = Thrown([&] { (void)FindPlugInDescriptor(CXmlNode(), templates, descriptor); });
    ASSERT_TRUE(thrown.has_value());
    EXPECT_NE(thrown->GetMessage().find("An internal error has occurred."), std::string::npos);
}

TEST_F(PlugInHostTest, FillsTheInputWithCopiesAndRefusesAFolderThatDoesNotFit)
{
    // The last pair has an empty value, which must arrive as an empty text and not as a null
    // pointer.
    const std::vector<NameValuePair> pairs = {{"kxid", "3"}, {"font-face", "Arial"}, {"text", ""}};
    // Just its address matters: the pointer has to come out of the input unchanged, as the
    // callback gets it back later.
    int marker = 0;
    struct FillCase {
        const char* name;
        std::string outputFolder;
        std::vector<NameValuePair> pairs;
        bool fits;
    };
    // The limit counts the terminating NUL: "/" and 258 letters are 259 characters, or 260 bytes
    // with the NUL, and fit. One letter more does not, and the folder is refused rather than cut.
    const std::vector<FillCase> cases = {
        {"three attributes", "/out", pairs, true},
        {"no attributes", "/out", {}, true},
        {"a folder of 259 characters", "/" + std::string(258, 'a'), pairs, true},
        {"a folder of 260 characters", "/" + std::string(259, 'a'), pairs, false},
    };
    for (const FillCase& test : cases) {
        SCOPED_TRACE(test.name);
        context.outputFolder = test.outputFolder;
        // Zeroed, so the checks after a refusal can tell that nothing was written.
        PlugInInput input{};
        const auto thrown = Thrown(
            [&] { FillPlugInInput(test.pairs, &context, OnPlugInMessage, &marker, &input); });
        EXPECT_EQ(thrown.has_value(), !test.fits);
        if (!test.fits) {
            // The refusal comes before any attribute is copied, so there is nothing to release and
            // the case ends here.
            EXPECT_EQ(input.attributes, nullptr);
            EXPECT_EQ(input.workDir[0], '\0');
            continue;
        }
        EXPECT_EQ(std::string(input.workDir), test.outputFolder);
        EXPECT_EQ(input.callback, &OnPlugInMessage);
        EXPECT_EQ(input.context, &marker);
        ASSERT_EQ(input.attributeCount, static_cast<int>(test.pairs.size()));
        // Without attributes the pointer is null, not an array of length zero.
        EXPECT_EQ(input.attributes == nullptr, test.pairs.empty());
        for (std::size_t i = 0; i < test.pairs.size(); ++i) {
            EXPECT_EQ(std::string(input.attributes[i].name), test.pairs[i].name);
            EXPECT_EQ(std::string(input.attributes[i].value), test.pairs[i].value);
            // Different addresses show that the plug-in gets its own copy, not a pointer into the
            // caller's strings.
            EXPECT_NE(input.attributes[i].name, test.pairs[i].name.c_str());
        }
        // Releases the copies and resets pointer and count. The folder text is part of the struct
        // itself and stays.
        FreePlugInInput(&input);
        EXPECT_EQ(input.attributes, nullptr);
        EXPECT_EQ(input.attributeCount, 0);
        EXPECT_EQ(std::string(input.workDir), test.outputFolder);
    }
}

TEST_F(PlugInHostTest, PassesOnPlugInMessagesWithTheElementId)
{
    struct MessageCase {
        int kind;
        const char* text;
        std::vector<ReportedMessage> expected;
    };
    // Every %d becomes the element's id and %% becomes one percent sign; other sequences stay as
    // written, including %5d and a percent sign at the end. So "%d and %d, 50%%" gives "42 and 42,
    // 50%". The kinds 5 and -1 are dropped without a message.
    const std::vector<MessageCase> cases = {
        {0, "In Bitmap Text plugin {ELEMENT_ID%d}: File path was not defined.",
         {{0, "In Bitmap Text plugin {ELEMENT_ID42}: File path was not defined."}}},
        {2, "In Bitmap Text plugin {ELEMENT_ID%d}: Unable to save image file.",
         {{2, "In Bitmap Text plugin {ELEMENT_ID42}: Unable to save image file."}}},
        {1, "%d and %d, 50%%, %s, %5d, trailing %", {{1, "42 and 42, 50%, %s, %5d, trailing %"}}},
        {5, "ignored %d", {}},
        {-1, "ignored", {}},
    };
    PlugInCallbackContext callbackContext{&context, 42};
    for (const MessageCase& test : cases) {
        SCOPED_TRACE(test.text);
        messages.clear();
        OnPlugInMessage(test.kind, test.text, &callbackContext);
        ASSERT_EQ(messages.size(), test.expected.size());
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].kind, test.expected[i].kind);
            EXPECT_EQ(messages[i].text, test.expected[i].text);
        }
    }
    // A call without context or without text is ignored, since there is nowhere to report to or
    // nothing to say.
    messages.clear();
    OnPlugInMessage(0, "no context", nullptr);
    OnPlugInMessage(0, nullptr, &callbackContext);
    EXPECT_TRUE(messages.empty());
    // The count was not reset between the cases: the single message of kind 0 raised it, and
    // neither the other kinds nor the two ignored calls did.
    EXPECT_EQ(context.errorCount, 1);
}

TEST_F(PlugInHostTest, MergesHeadMarkupIntoTheHeadOfThePageThatHoldsTheElement)
{
    char html[] = "<b>x</b>";
    char head[] = "<meta name=\"m\"/>";
    struct MergeCase {
        const char* name;
        std::string document;
        std::string head;  // Summary of the first kx:head or head after the merge
    };
    const std::string declarations = kProgramNamespaceDeclarations;
    // The head is that of the page around the element, however deep the element lies: in the
    // second case a div stands between it and the body. A page without a head loses the head
    // markup, but the merge still succeeds and the body gets its html.
    const std::vector<MergeCase> cases = {
        {"a layout page's kx:head",
         "<kx:layout " + declarations +
             "><kx:page><kx:head><title/></kx:head><kx:body><e/></kx:body></kx:page></kx:layout>",
         "<title> <meta>"},
        {"a compiled page's head",
         "<html-pages><html-page><html><head><title/></head><body><div><e/></div></body></html>"
         "</html-page></html-pages>",
         "<title> <meta>"},
        {"a page without head", "<html-pages><html-page><html><body><e/></body></html></html-page>"
                                "</html-pages>",
         ""},
    };
    for (const MergeCase& test : cases) {
        SCOPED_TRACE(test.name);
        const CXmlNode document = ParseDocument(test.document);
        const CXmlNode element = XmlFindDescendant(document, "e");
        // Taken before the merge, because the element is replaced by it and no longer leads to its
        // old parent.
        const CXmlNode parent = element.GetParentNode();
        PlugInOutput output{nullptr, 0, html, head};
        EXPECT_TRUE(MergePlugInOutput(&output, element));
        EXPECT_EQ(Summary(parent), "<b>('x')");
        CXmlNode pageHead = XmlFindDescendant(document, "kx:head");
        if (pageHead.IsNull())
            pageHead = XmlFindDescendant(document, "head");
        EXPECT_EQ(pageHead.IsNull() ? "" : Summary(pageHead), test.head);
    }

    // The error text is kept between calls, so it is emptied to make sure that the text found
    // below comes from this merge.
    ClearErrorText();
    // Created but never inserted, so it has no parent in which markup could take its place. The
    // merge returns false and does not throw.
    const CXmlNode detached = ParseDocument("<r/>").CreateElement("e");
    PlugInOutput output{nullptr, 0, html, nullptr};
    EXPECT_FALSE(MergePlugInOutput(&output, detached));
    EXPECT_NE(GetErrorText().find("Invalid arguments passed"), std::string::npos);
}

TEST_F(PlugInHostTest, RendersAPlugInElementOfACompiledLayout)
{
    LayoutFixture layout;
    layout.templates = templates;
    layout.context.outputFolder = m_output.Path();
    layout.context.projectFolder = m_project.Path();
    // The html value begins with "=", so the layout evaluates it before the plug-in pass: key()
    // finds item i1, and concat() makes <b>bold</b> of it. Compiling and the pass must run in this
    // order, or the plug-in would get the expression itself.
    layout.Run("<item id=\"i1\">bold</item>",
               "<kx:page id=\"home\" output=\"index.htm\"><kx:head><title>T</title></kx:head>"
               "<kx:body><kx:test-element kxid=\"7\" log=\"" +
                   LogPath() +
                   "\" html=\"=concat('&lt;b&gt;', key('object-search', 'i1'), '&lt;/b&gt;')\" "
                   "head=\"&lt;meta name='from-plug-in'/&gt;\"/></kx:body></kx:page>");
    ASSERT_FALSE(layout.pages.IsNull());
    PlugInWalkContext walk{&layout.context, &templates};
    WalkNodeTree(layout.pages, RunPlugInsCallback, &walk);
    // Only information ("Processing page: ...") is reported.
    for (const std::string& message : layout.messages)
        EXPECT_EQ(message.rfind("1: ", 0), 0u) << message;
    EXPECT_EQ(layout.context.errorCount, 0);

    const auto select = [&](const std::string& expression) {
        XmlNodeVector nodes;
        XmlSelectNodes(layout.pages, expression, nodes);
        return nodes;
    };
    // The plug-in saw the value the layout computed, and its markup stands in the element's
    // place; its head markup ends the page's head.
    EXPECT_EQ(Summary(select("//html-page[@id='home']/html/body")[0]), "<b>('bold')");
    const XmlNodeVector headChildren = select("//html-page[@id='home']/html/head/*");
    ASSERT_FALSE(headChildren.empty());
    EXPECT_EQ(XmlGetAttribute(headChildren.back(), "name"), "from-plug-in");
    // Exactly one in all pages, so the head markup was merged once and into this page.
    EXPECT_EQ(select("//meta[@name='from-plug-in']").size(), 1u);
    EXPECT_EQ(CallsIn(ReadLines(LogPath())), "init 1 run cleanup");
}

#ifdef KESTRUNE_HAVE_MORNICK
TEST_F(PlugInHostTest, RunsTheBitmapTextPlugInOfTheProgramFolder)
{
    LayoutObjectTemplateList programTemplates;
    ASSERT_TRUE(LoadLayoutObjectTemplates(programTemplates));
    // Puts the program's real templates in place of the test plug-in's entry.
    templates = programTemplates;
    const CXmlNode document = PagesWith(
        "<kx:bitmap-text kxid=\"3\" text=\"Hi\" output=\"images/\" alt=\"Greeting\"/>");
    EXPECT_EQ(RunPass(document), "");
    // Lists each unexpected message with its kind, which tells more about a failing plug-in than a
    // count would.
    for (const ReportedMessage& message : messages)
        ADD_FAILURE() << message.kind << ": " << message.text;

    ASSERT_EQ(context.plugInResources.size(), 1u);
    const PlugInResourceRecord& resource = context.plugInResources[0];
    const CXmlNode image = XmlFindDescendant(document, "img");
    ASSERT_FALSE(image.IsNull());
    // The image refers to its file by the resource id, so the id in the markup and the recorded
    // one must agree.
    EXPECT_EQ(XmlGetAttribute(image, "src"), "res://" + resource.id);
    EXPECT_EQ(XmlGetAttribute(image, "alt"), "Greeting");
    EXPECT_EQ(Summary(XmlFindDescendant(document, "body")), "<p>('before') <img> <p>('after')");
    EXPECT_EQ(resource.id.size(), 36u);
    EXPECT_EQ(resource.target.rfind("images/", 0), 0u);
    EXPECT_EQ(GetFileExtension(resource.target), "png");
    EXPECT_EQ(GetFolderPart(resource.sourceFile), m_output.Path());
    // A PNG file begins with the byte 0x89 followed by the letters PNG, hence the start at
    // position 1.
    EXPECT_EQ(ReadFileBytes(resource.sourceFile).substr(1, 3), "PNG");
    EXPECT_TRUE(resource.binary);
}
#endif

}  // namespace
