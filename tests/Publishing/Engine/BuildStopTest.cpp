// A build whose scripts never return: Stop ends it within moments, whatever the script does
// (a layout script function that catches what ends it, an XSL script, a skin script), and so
// does the script time limit, with an error that names the script. Nothing is written into the
// published folder.
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/DirUtils.h"

namespace {

// Generous for the sanitizers: a build that ends at all ends far sooner.
constexpr std::chrono::seconds kStopBudget{5};

struct EndlessCase {
    const char* name;
    std::string homeExtra;   // on the home page
    std::string moreLayout;  // after the pages
    bool skinScript;         // the skin runs an endless script file first
    // The error the time limit gives; "<skin>" stands for the skin's folder.
    std::string limitLine;
};

const std::vector<EndlessCase>& EndlessCases()
{
    static const std::vector<EndlessCase> cases = {
        {"a layout function whose catch and finally would go on",
         "<p><kx:text kxid=\"31\">=kx:spin()</kx:text></p>",
         "<kx:xsl-script kxid=\"30\"><![CDATA[function spin() {"
         " for (;;) { try { while (true) {} } catch (e) { for (;;) {} } finally { for (;;) {} } } }]]>"
         "</kx:xsl-script>",
         false,
         "Error: The script function \"spin\" of layout element {ELEMENT_ID30} ran longer than the time "
         "limit of 1 second(s)."},
        {"an XSL script of a text", "<p><kx:text kxid=\"32\">a {$ &lt;$ while (true) {} $&gt; $} b</kx:text></p>", "",
         false, "Error: The XSL script of layout element {ELEMENT_ID32} ran longer than the time limit of 1 second(s)."},
        {"a skin script", "", "", true,
         "Error: The script file \"<skin>/spin.js\" ran longer than the time limit of 1 second(s)."},
    };
    return cases;
}

// A program folder whose skin runs an endless script before its usual steps.
class EndlessSkin {
public:
    EndlessSkin()
    {
        for (const char* file : {"raw.xsl", "layoutscript.js", "templates.xml", "containers.xsl", "layoutobjects.xml"})
            WriteFileBytes(m_folder / file, ReadFileBytes(JoinPath(GetProgramFolder(), file)));
        WriteFileBytes(m_folder / "spin.js", "function OnApply() {\n  for (;;) { try { while (true) {} } catch (e) {} }\n}\n");
        WriteFileBytes(m_folder / "skin.xml",
                       "<skin><apply-script file=\"spin.js\" language=\"JavaScript\"/>"
                       "<apply-xsl file=\"containers.xsl\"/><apply-layout/></skin>");
    }
    std::string Folder() const { return m_folder.Path(); }

private:
    ScopedTempDir m_folder;
};

struct EndlessBuild {
    std::string skinFolder;  // the program folder of the case's skin script
    std::vector<std::string> lines;
    std::chrono::steady_clock::duration stopTime{};
    std::string outputFolder;
    std::string home;  // the published home page afterwards
};

// Builds the case into a folder that holds a home page of an earlier publish; with `stop`,
// stops the build once its script runs (a moment after the build began), else lets the time
// limit end it.
EndlessBuild RunEndless(const EndlessCase& test, bool stop)
{
    EndlessSkin skin;
    std::optional<ScopedEnv> program;
    if (test.skinScript)
        program.emplace("KESTRUNE_PROGRAM_FOLDER", skin.Folder());
    FixtureProject project;
    BuildInputs inputs;
    EndlessBuild result;
    result.skinFolder = skin.Folder();
    result.outputFolder = project.Path("out");
    project.Fill(inputs, "About", result.outputFolder);
    inputs.document = FixtureProject::Document("About", test.homeExtra, test.moreLayout);
    WriteFileBytes(result.outputFolder + "/index.htm", "published before");
    RecordingBuild engine;
    engine.Begin(inputs);
    EXPECT_TRUE(engine.WaitFor("build: Generating the web site..."));
    if (stop) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto stopped = std::chrono::steady_clock::now();
        engine.Stop();
        EXPECT_TRUE(engine.WaitForCompletions(1));
        result.stopTime = std::chrono::steady_clock::now() - stopped;
    } else {
        EXPECT_TRUE(engine.WaitForCompletions(1));
    }
    result.lines = engine.Lines();
    result.home = ReadFileBytes(result.outputFolder + "/index.htm");
    return result;
}

TEST(BuildStopTest, StopEndsABuildInsideAnEndlessScript)
{
    for (const EndlessCase& test : EndlessCases()) {
        SCOPED_TRACE(test.name);
        const EndlessBuild build = RunEndless(test, true);
        EXPECT_LT(build.stopTime, kStopBudget);
        const std::vector<std::string> lines = BuildLines(build.lines);
        ASSERT_GE(lines.size(), 2u) << Joined(build.lines);
        EXPECT_EQ(lines[lines.size() - 2],
                  "Build stopped by the user before any page was written: the files in \"" + build.outputFolder +
                      "\" are as they were.")
            << Joined(build.lines);
        EXPECT_EQ(lines.back(), "Unable to continue. Build stopped.");
        EXPECT_EQ(CountLines(build.lines, "build: Error"), 0) << Joined(build.lines);
        EXPECT_EQ(CountLines(build.lines, "preview"), 0) << Joined(build.lines);
        EXPECT_EQ(build.home, "published before");
        EXPECT_FALSE(PathExists(build.outputFolder + "/info/about.htm"));
    }
}

TEST(BuildStopTest, TheTimeLimitEndsAnEndlessScriptWithAnErrorNamingIt)
{
    SetConfigInt(1, kConfigBuildScriptTimeLimit);
    for (const EndlessCase& test : EndlessCases()) {
        SCOPED_TRACE(test.name);
        const EndlessBuild build = RunEndless(test, false);
        std::string limitLine = test.limitLine;
        if (const size_t at = limitLine.find("<skin>"); at != std::string::npos)
            limitLine.replace(at, 6, build.skinFolder);
        EXPECT_EQ(CountLines(build.lines, "build: " + limitLine), 1) << Joined(build.lines);
        const std::vector<std::string> lines = BuildLines(build.lines);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Unable to continue. Build stopped.");
        EXPECT_EQ(build.home, "published before");
    }
}

}  // namespace
