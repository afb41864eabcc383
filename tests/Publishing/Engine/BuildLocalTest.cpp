// The build engine over a fixture project with the program folder's skin, built into local
// folders: what a publish leaves in its folder and in its log, builds requested while another
// runs, failures, and the engine's callbacks and build steps one by one.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "Publishing/Build/BuildPriv.h"
#include "Publishing/Pages/PageWriter.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"

namespace {

// Runs the build engine on a fixture project with local output folders and judges it by the lines
// its callbacks recorded and by the files left on disk. A typical test fills the inputs, adapts
// the document or the resources, builds to the end and compares. Tests about overlapping or
// stopped builds instead hold the engine at a chosen line, wait until it gets there, act, and only
// then release it, which makes the timing repeatable. Other tests call the callbacks and single
// build steps directly, without running a build.
struct LocalCase {
    const char* name;
    const char* outputFolder;  // below the fixture's folder; empty: the version's path is empty
    bool withResources;        // the fixture's resources and the plug-in element
};

TEST(BuildLocalTest, PublishesIntoTheLocalFolder)
{
    const LocalCase cases[] = {
        {"local folder", "out", true},
        {"empty path builds into the preview folder", "", true},
        {"no resources", "out", false},
    };
    for (const LocalCase& test : cases) {
        SCOPED_TRACE(test.name);
        FixtureProject project;
        BuildInputs inputs;
        // For the empty path the engine itself has to choose the preview folder. The test
        // therefore looks for the files there, while the inputs still receive an empty string.
        const std::string folder = project.Path(*test.outputFolder != '\0' ? test.outputFolder : "preview");
        project.Fill(inputs, "About us", *test.outputFolder != '\0' ? folder : "");
        if (test.withResources)
            inputs.document = FixtureProject::Document("About us", kBadgeElement);
        else
            inputs.resources.Clear();
        inputs.selectedPageIds = {"about"};
        RecordingBuild engine;
        const std::vector<std::string> lines = engine.BuildToEnd(inputs);
        const std::vector<std::string> build = BuildLines(lines);
        // This must stop the test on a short log, because the next lines take the first three
        // entries and the last one.
        ASSERT_GE(lines.size(), 4u) << Joined(lines);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
                  (std::vector<std::string>{"clear-ftp", "clear-build", "build: Generating the web site..."}));
        EXPECT_EQ(build.back(), "Success!") << Joined(lines);
        EXPECT_EQ(lines.back(), "complete");
        EXPECT_EQ(CountLines(lines, "build: Copying..."), test.withResources ? 1 : 0) << Joined(lines);
        EXPECT_EQ(CountLines(lines, "build: Uploading..."), 0);
        EXPECT_EQ(CountLines(lines, "ftp"), 0) << Joined(lines);
        // The preview is the output folder itself: three pages, the selected id.
        EXPECT_EQ(CountLines(lines, "preview: " + folder + " 3 pages 1 ids"), 1) << Joined(lines);

        EXPECT_NE(ReadFileBytes(folder + "/index.htm").find("<li>two</li>"), std::string::npos);
        EXPECT_NE(ReadFileBytes(folder + "/info/about.htm").find("About us"), std::string::npos);
        EXPECT_TRUE(PathExists(folder + "/styles.css"));
        EXPECT_EQ(PathExists(folder + "/images/logo.png"), test.withResources);
        EXPECT_EQ(PathExists(folder + "/notes.txt"), test.withResources);
        if (test.withResources) {
            EXPECT_EQ(ReadFileBytes(folder + "/images/badge.txt"), "badge");
            EXPECT_NE(ReadFileBytes(folder + "/index.htm").find("<b>badge</b>"), std::string::npos);
        }
        // The plug-in's own file is deleted; a temporary resource outside the build's folders
        // is not.
        EXPECT_FALSE(PathExists(folder + "/plugin-badge.txt"));
        EXPECT_TRUE(PathExists(project.Folder() + "/notes.txt"));

        // A local build leaves records as well, found by page id, and names the folder it really
        // used, which for the empty path is the preview folder.
        const CrcInfo crcInfo = engine.GetCrcInfo();
        EXPECT_FALSE(crcInfo.lastBuildFailed);
        EXPECT_EQ(crcInfo.outputFolder, folder);
        EXPECT_EQ(crcInfo.records.count("about"), 1u);
        EXPECT_TRUE(engine.IsDone());
    }
}

// Every build's log ends with one line that says where the site went and what happened; the
// progress reports name each page as it is written (in the order of the pages' ids), counting
// up to the pages written.
TEST(BuildLocalTest, TheLogEndsWithASummaryAndEveryPageWrittenIsReported)
{
    struct Case {
        const char* name;
        bool withResources;
        bool failing;  // a layout error stops the build before any page is written
        std::string summary;  // the summary's counts, after the folder
    };
    // The three files copied are the logo, the notes and the plug-in's badge. The stylesheet
    // counts as a page, so two pages of the layout make "3 pages written".
    const Case cases[] = {
        {"resources copied", true, false, "3 pages written, 3 files copied"},
        {"no resources", false, false, "3 pages written, 0 files copied"},
        {"stopped by an error", false, true, "0 pages written, 0 files copied"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FixtureProject project;
        BuildInputs inputs;
        const std::string folder = project.Path("out");
        project.Fill(inputs, "About us", folder);
        // The grid with an empty source is the layout error of the failing case. It has to come up
        // before the first page is saved, or the expected count of 0 pages would not hold.
        inputs.document = FixtureProject::Document(
            "About us", test.withResources ? kBadgeElement : "",
            test.failing ? "<kx:page kxid=\"5\" id=\"bad\" output=\"bad.htm\"><kx:body>"
                           "<kx:grid kxid=\"6\" src=\"\"/></kx:body></kx:page>"
                         : "");
        if (!test.withResources)
            inputs.resources.Clear();
        RecordingBuild engine;
        const std::vector<std::string> lines = engine.BuildToEnd(inputs);

        ASSERT_EQ(SummaryLines(lines).size(), 1u) << Joined(lines);
        EXPECT_EQ(LastBuildLine(lines), SummaryLines(lines)[0]);
        // A build stopped before writing may leave no output folder at all, so its size is then
        // taken as 0 bytes.
        const std::uint64_t bytes = PathExists(folder) ? FolderBytes(folder) : 0;
        EXPECT_EQ(WithoutSeconds(SummaryLines(lines)[0]),
                  "Summary for the folder \"" + folder + "\": " + test.summary +
                      ", 0 files left as they were, " + std::to_string(bytes) + " bytes, {s} seconds.");

        const std::vector<BuildProgress> progress = engine.Progress();
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front().step, BuildProgress::kGenerating);
        std::vector<std::string> written;
        // The item is added before the comparison, so the reports must count 1, 2, 3 without a gap
        // or a repeat, against a total that is already 3 in the first one.
        for (const BuildProgress& report : progress) {
            if (report.step != BuildProgress::kWritingPages)
                continue;
            written.push_back(report.item);
            EXPECT_EQ(report.done, static_cast<int>(written.size()));
            EXPECT_EQ(report.total, 3);
        }
        const std::vector<std::string> expected =
            test.failing ? std::vector<std::string>{}
                         : std::vector<std::string>{"info/about.htm", "index.htm", "styles.css"};
        EXPECT_EQ(written, expected);
    }
}

TEST(BuildLocalTest, BuildsRequestedTogetherRunOneAfterTheOtherWithTheirOwnInputs)
{
    FixtureProject project;
    BuildInputs first;
    BuildInputs second;
    project.Fill(first, "Alpha", project.Path("a"));
    project.Fill(second, "Beta", project.Path("b"));
    RecordingBuild engine;
    // The build that gets its turn first waits at its start until the other has said that
    // it waits.
    engine.HoldAt("build: Generating the web site...");
    engine.Begin(first);
    engine.Begin(second);
    // Both lines have to be seen before going on: one shows that a build has its turn and is held,
    // the other that the second build is queued behind it. Only then do the edits below happen
    // while both requests are pending.
    ASSERT_TRUE(engine.WaitFor("build: Waiting for the previous build process to exit."));
    ASSERT_TRUE(engine.WaitFor("build: Generating the web site..."));
    EXPECT_FALSE(engine.IsDone());
    // The caller goes on editing its documents: the requested builds keep what they were given.
    XmlFindDescendant(first.document, "kx:stylesheet").GetFirstChild().SetNodeValue("changed");
    // The line above changes a node inside the first document, which a build sharing that document
    // would notice; this one gives the caller another document. The checks for "color: red" and
    // "Alpha" further down cover the two cases.
    first.document = FixtureProject::Document("Changed");
    engine.Release();
    ASSERT_TRUE(engine.WaitForCompletions(2));

    const std::vector<std::vector<std::string>> builds = engine.Builds();
    ASSERT_EQ(builds.size(), 2u) << Joined(engine.Lines());
    // The notice is counted over the whole log, not within one build, because the waiting build
    // says it on its own thread and it can land among the other build's lines.
    EXPECT_EQ(CountLines(engine.Lines(), "build: Waiting for the previous build process to exit."), 1);
    EXPECT_EQ(CountLines(builds[0], "preview: " + project.Path("a") + " "), 1) << Joined(builds[0]);
    EXPECT_EQ(CountLines(builds[1], "preview: " + project.Path("b") + " "), 1) << Joined(builds[1]);
    for (const auto& build : builds) {
        EXPECT_EQ(BuildLines(build).back(), "Success!") << Joined(build);
        EXPECT_EQ(build.back(), "complete");
    }
    EXPECT_NE(ReadFileBytes(project.Path("a/info/about.htm")).find("Alpha"), std::string::npos);
    EXPECT_NE(ReadFileBytes(project.Path("a/styles.css")).find("color: red"), std::string::npos);
    EXPECT_NE(ReadFileBytes(project.Path("b/info/about.htm")).find("Beta"), std::string::npos);
    // The engine keeps the copies of the build that ended last.
    EXPECT_EQ(engine.GetCrcInfo().outputFolder, project.Path("b"));
}

TEST(BuildLocalTest, AStopWhilePagesAreWrittenEndsALocalBuild)
{
    FixtureProject project;
    BuildInputs inputs;
    project.Fill(inputs, "About us", project.Path("out"));
    std::string morePages;
    // With 200 extra pages, plenty of work remains when the stop arrives. Together with the
    // fixture's two pages and its stylesheet a complete build would write 203 files, which is the
    // limit used below.
    for (int i = 0; i < 200; ++i)
        morePages += "<kx:page kxid=\"" + std::to_string(100 + i) + "\" id=\"extra" + std::to_string(i) +
                     "\" output=\"extra/" + std::to_string(i) + ".htm\"><kx:body>x</kx:body></kx:page>";
    inputs.document = FixtureProject::Document("About us", "", morePages);
    RecordingBuild engine;
    engine.HoldAt("build: Saving generated page to ");
    engine.Begin(inputs);
    ASSERT_TRUE(engine.WaitFor("build: Saving generated page to "));
    // The stop is requested while the engine is still held at a save message, so the request is
    // already in place when the writing goes on. Releasing first could let the build finish before
    // the stop.
    engine.Stop();
    engine.Release();
    ASSERT_TRUE(engine.WaitForCompletions(1));

    // The log lists exactly the pages that were written, each whole, and says so.
    const std::vector<std::string> build = BuildLines(engine.Lines());
    ASSERT_GE(build.size(), 2u);
    std::vector<std::string> listed;
    const std::string saving = "Saving generated page to \"";
    // Cuts the path out from between the quotes. For a line ending in "index.htm" in quotes, 36
    // characters less the 26 of the prefix and 1 for the closing quote leave 9.
    for (const std::string& line : build)
        if (line.rfind(saving, 0) == 0)
            listed.push_back(line.substr(saving.size(), line.size() - saving.size() - 1));
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(project.Path("out"))) {
        if (entry.is_regular_file())
            written.push_back(std::filesystem::relative(entry.path(), project.Path("out")).string());
    }
    // A directory iterator promises no order, and pages can be written by more than one thread, so
    // both lists are sorted before they are compared.
    std::sort(listed.begin(), listed.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(listed, written);
    EXPECT_GE(listed.size(), 1u);
    EXPECT_LT(listed.size(), 203u);
    // A stop may keep a page from being started but must not cut one short, so each extra page
    // found on disk has to hold its complete body.
    for (const std::string& page : written) {
        if (page.rfind("extra/", 0) == 0) {
            EXPECT_NE(ReadFileBytes(project.Path("out/" + page)).find("<body>x</body>"), std::string::npos) << page;
        }
    }
    EXPECT_EQ(build[build.size() - 2],
              FormatString(kStoppedWhileWritingMessage, static_cast<int>(listed.size()), project.Path("out").c_str()))
        << Joined(build);
    EXPECT_EQ(build.back(), "Unable to continue. Build stopped.");
    // The stopped build announces its folder by a separate callback. The normal preview
    // announcement must stay away, since the folder holds only part of the site.
    EXPECT_EQ(CountLines(engine.Lines(), "preview-stopped: " + project.Path("out")), 1) << Joined(engine.Lines());
    EXPECT_EQ(CountLines(engine.Lines(), "preview: "), 0) << Joined(engine.Lines());
    EXPECT_TRUE(engine.GetCrcInfo().lastBuildFailed);
}

struct FailureCase {
    const char* name;
    std::string homeExtra;
    std::string moreLayout;
    // The fixture's own version is at index 0; a row picks another number to ask for a version
    // that does not exist.
    int activeIndex;
    std::string stopLine;  // the line before "Unable to continue. Build stopped." (its start)
    std::string errorLine = {};  // a line the build must have written, when not empty
    bool pagesWritten = true;    // false: the build must stop before it writes any page
};

TEST(BuildLocalTest, AFailedBuildSaysWhyAndStillDeletesItsTemporaryFiles)
{
    // The rows fail at different stages: in the layout, while saving, when the version is chosen,
    // and in a check of the targets before saving. In the last row one page wants a file called
    // "items" while the split page for the first item wants "items/item1.htm", so the same name
    // would have to be a file and a folder.
    const std::vector<FailureCase> cases = {
        // The plug-in has made its file before the layout step's errors stop the build.
        {"two errors in the layout", kBadgeElement,
         "<kx:page kxid=\"5\" id=\"bad\" output=\"bad.htm\"><kx:body><kx:grid kxid=\"6\" src=\"\"/>"
         "<kx:grid kxid=\"7\" src=\"\"/></kx:body></kx:page>",
         0, "Stopping build. 2 error(s) while generating web pages."},
        // The plug-in's file has become a temporary resource by the time the pages are saved.
        {"a page written outside the output folder", kBadgeElement,
         "<kx:page kxid=\"5\" id=\"bad\" output=\"../escape.htm\"><kx:body>x</kx:body></kx:page>", 0,
         "Stopping build. 1 error(s) while saving web pages."},
        {"an active version outside the versions", "", "", 3, "Publishing/Upload/UploadSettings.cpp("},
        {"a page written where split pages need a folder", "",
         "<kx:page kxid=\"5\" id=\"items\" output=\"items\"><kx:body>all</kx:body></kx:page>"
         "<kx:page kxid=\"6\" id=\"item\" output=\"items/item.htm\" src=\"/kx:website/kx:content/item\">"
         "<kx:body>one</kx:body></kx:page>",
         0, "Stopping build. 1 error(s) have occurred.",
         "Error: The page target \"items\" names a file where the page target \"items/item1.htm\" needs a "
         "folder.",
         false},
    };
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.name);
        FixtureProject project;
        BuildInputs inputs;
        const std::string folder = project.Path("out");
        project.Fill(inputs, "About", folder);
        inputs.document = FixtureProject::Document("About", test.homeExtra, test.moreLayout);
        inputs.uploadSettings.activeIndex = test.activeIndex;
        RecordingBuild engine;
        const std::vector<std::string> lines = engine.BuildToEnd(inputs);
        const std::vector<std::string> build = BuildLines(lines);
        ASSERT_GE(build.size(), 3u) << Joined(lines);
        EXPECT_EQ(build.back(), "Unable to continue. Build stopped.") << Joined(lines);
        // Searching backwards from position 0 tests for a prefix only. This lets a row give just
        // the start of the line, as the row with the bad version does: its text goes on after the
        // source file's name.
        EXPECT_EQ(build[build.size() - 2].rfind(test.stopLine, 0), 0u) << Joined(lines);
        // The short text covers both kinds of preview line, the normal one and the one for a
        // stopped build: a failed build announces neither.
        EXPECT_EQ(CountLines(lines, "preview"), 0);
        EXPECT_TRUE(engine.GetCrcInfo().lastBuildFailed);
        // The index page exists only in rows that fail after pages were saved. Where it exists and
        // the plug-in was used, it must show the plug-in's output, which proves that the temporary
        // file deleted below had been made.
        if (PathExists(folder + "/index.htm") && !test.homeExtra.empty()) {  // the plug-in ran
            EXPECT_NE(ReadFileBytes(folder + "/index.htm").find("<b>badge</b>"), std::string::npos);
        }
        EXPECT_FALSE(PathExists(folder + "/plugin-badge.txt"));
        // The target "../escape.htm" below the folder "out" would land directly in the project's
        // folder, so that is where the test looks for it.
        EXPECT_FALSE(PathExists(project.Path("escape.htm")));
        if (!test.errorLine.empty()) {
            EXPECT_EQ(std::count(build.begin(), build.end(), test.errorLine), 1) << Joined(lines);
        }
        if (!test.pagesWritten) {
            for (const char* file : {"index.htm", "info", "items", "styles.css"})
                EXPECT_FALSE(PathExists(folder + "/" + file)) << file;
        }
    }
}

TEST(BuildLocalTest, ReplacerRulesOfBothTypesChangeTheWrittenPages)
{
    FixtureProject project;
    BuildInputs inputs;
    const std::string folder = project.Path("out");
    project.Fill(inputs, "[%fixed%] [%object%] [%gone%]", folder);
    // Adds a content element for the object rule to find. The id has to equal the one in the rule,
    // and the element must sit in the content part before the build is started.
    const CXmlNode motto = inputs.document.CreateElement("motto");
    motto.SetAttribute("id", "motto");
    motto.AppendChild(inputs.document.CreateTextNode("Carpe diem"));
    XmlFindDescendant(inputs.document, "kx:content").AppendChild(motto);
    // The first rule is written in capitals while the page has "%fixed%", so it applies only if
    // case is ignored. The object rule must put in "Carpe diem" and not its stored text, and the
    // rule without an element leaves "[%gone%]" in the page.
    inputs.replaceRules = {
        {"%FIXED%", "Fixed text", true, ""},
        {"%object%", "stored text", false, "motto"},
        {"%gone%", "stored text", false, "nothing"},
    };
    RecordingBuild engine;
    const std::vector<std::string> lines = engine.BuildToEnd(inputs);
    const std::vector<std::string> build = BuildLines(lines);
    ASSERT_FALSE(build.empty());
    EXPECT_EQ(build.back(), "Success!") << Joined(lines);
    // A rule whose content element is missing is left out, with a warning.
    EXPECT_EQ(CountLines(lines, "build: Warning: The replacer rule for content element \"nothing\" is not applied: "
                                "there is no content element with that id."),
              1)
        << Joined(lines);
    EXPECT_NE(ReadFileBytes(folder + "/info/about.htm").find("[Fixed text] [Carpe diem] [%gone%]"), std::string::npos)
        << ReadFileBytes(folder + "/info/about.htm");
}

TEST(BuildLocalTest, CallbacksTurnReportsIntoSlotCalls)
{
    RecordingBuild engine;
    // Severity 0 is an error, 1 a plain message and 2 a warning. The two callbacks differ on other
    // numbers: generation passes the text on without a prefix, while upload throws.
    const struct {
        int severity;
        const char* buildLine;
        const char* uploadLine;  // null: the kind is refused as an internal failure
    } cases[] = {
        {0, "build: Error: text", "ftp: Error: text"}, {1, "build: text", "ftp: Info: text"},
        {2, "build: Warning: text", "ftp: Warning: text"}, {3, "build: text", nullptr},
        {-1, "build: text", nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.severity);
        CBuild::OnGenerationMessage(test.severity, "text", &engine);
        EXPECT_EQ(engine.Lines().back(), test.buildLine);
        if (test.uploadLine != nullptr) {
            CBuild::OnUploadMessage(test.severity, "text", &engine);
            EXPECT_EQ(engine.Lines().back(), test.uploadLine);
        } else {
            // The exception is caught by hand because its message is checked too. The failure
            // added after the call reports the case in which nothing is thrown.
            try {
                CBuild::OnUploadMessage(test.severity, "text", &engine);
                ADD_FAILURE() << "no exception";
            } catch (const CVeskException& exception) {
                EXPECT_NE(exception.GetMessage().find(" : An internal error has occurred."), std::string::npos);
            }
        }
    }
    // The number of lines is kept to show that these two callbacks drop their report when there is
    // no engine. The upload message and the stop query throw instead.
    const size_t count = engine.Lines().size();
    CBuild::OnGenerationMessage(0, "lost", nullptr);
    CBuild::OnResourceCopyFailed("why", "id", "s", "t", nullptr);
    EXPECT_EQ(engine.Lines().size(), count);
    EXPECT_THROW(CBuild::OnUploadMessage(1, "text", nullptr), CVeskException);
    EXPECT_THROW(CBuild::IsBuildStopRequested(nullptr), CVeskException);

    CBuild::OnResourceCopyFailed("Error copying the resource: gone", "logo", "s", "t", &engine);
    EXPECT_EQ(engine.Lines().back(), "build: Failed to copy resource \"logo\". Error copying the resource: gone");

    std::string user;
    std::string password;
    // Returns 0 while no answer has been set and 1 once there is one, with both strings filled in.
    // The proxy login is a separate question: it still returns 0 after the FTP login has been
    // answered.
    EXPECT_EQ(CBuild::OnFtpLogin(&user, &password, &engine), 0);
    engine.AnswerFtpLogin("ann", "secret");
    EXPECT_EQ(CBuild::OnFtpLogin(&user, &password, &engine), 1);
    EXPECT_EQ(user + "/" + password, "ann/secret");
    EXPECT_EQ(CBuild::OnProxyLogin(&user, &password, &engine), 0);
    EXPECT_EQ(engine.Lines().back(), "proxy-login");
    // The base engine has no one to ask.
    CBuild plain;
    EXPECT_EQ(CBuild::OnFtpLogin(&user, &password, &plain), 0);

    // The callback answers with a number and the method with a boolean; both are asked before and
    // after the stop to show that they follow the same request.
    EXPECT_EQ(CBuild::IsBuildStopRequested(&engine), 0);
    EXPECT_FALSE(engine.IsStopRequested());
    engine.Stop();
    EXPECT_EQ(CBuild::IsBuildStopRequested(&engine), 1);
    EXPECT_TRUE(engine.IsStopRequested());
    // Nothing runs, so nothing is stopping.
    EXPECT_FALSE(engine.IsStopping());
}

TEST(BuildLocalTest, UploadEntriesSendResourcesThenPagesBelowTheRemoteFolder)
{
    SiteResourceList resources;
    // An empty target means the source's file name in the site's root, and a target ending in "/"
    // means that name in the given folder, as "scripts/" shows with menu.js.
    resources.Add({"logo", "/p/files/logo.png", "", 1, 0});
    resources.Add({"menu", "/p/menu.js", "scripts/", 0, 0});
    resources.Add({"far", "/p/far.png", "http://elsewhere.example/far.png", 1, 0});
    resources.Add({"root", "/p/root.png", "/root.png", 1, 0});
    resources.Add({"up", "/p/up.png", "../up.png", 1, 0});
    // Going into "sub" and up twice ends one level above the site, so this target is refused
    // although it does not begin with "..".
    resources.Add({"around", "/p/around.png", "sub/../../around.png", 1, 0});
    resources.Add({"back", "/p/back.png", "sub\\..\\..\\back.png", 1, 0});
    // Read as the local copy reads it: trimmed, "\\" as "/", "." and ".." applied.
    resources.Add({"inside", "/p/in.png", " sub\\.\\x/../in.png ", 1, 0});
    // Has to run before the entries are made. It turns the last target into "sub/in.png": the
    // blanks go, the backslashes become slashes, "." disappears and "x/.." cancels out.
    NormalizeResourceTargets(resources);
    const GeneratedPages pages = {{"home", "/out/index.htm", "index.htm"}, {"about", "/out/info/a.htm", "info/a.htm"}};

    const struct {
        const char* name;
        const char* remoteFolder;
        const char* entries;
    } cases[] = {
        {"remote folder", "site",
         "/p/files/logo.png>site/logo.png binary, /p/menu.js>site/scripts/menu.js text, "
         "/p/in.png>site/sub/in.png binary, "
         "/out/index.htm>site/index.htm text, /out/info/a.htm>site/info/a.htm text, "},
        {"login folder", "",
         "/p/files/logo.png>logo.png binary, /p/menu.js>scripts/menu.js text, /p/in.png>sub/in.png binary, "
         "/out/index.htm>index.htm text, /out/info/a.htm>info/a.htm text, "},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> refused;
        std::vector<UploadFileEntry> entries;
        // The lambda captures nothing and gets its list through the context pointer, which lets it
        // serve as a plain function callback.
        const auto refuse = [](const std::string& message, const std::string& id, const std::string&,
                               const std::string&, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(id + ": " + message);
        };
        // The result is false because some targets were refused, yet the three good resources are
        // still added. Refusing one resource does not drop the others.
        EXPECT_FALSE(AddResourceUploadEntries(resources, test.remoteFolder, entries, refuse, &refused));
        AddPageUploadEntries(pages, test.remoteFolder, entries);
        std::string text;
        for (const UploadFileEntry& entry : entries)
            text += entry.source + ">" + entry.target + (entry.binary ? " binary, " : " text, ");
        EXPECT_EQ(text, test.entries);
        const std::string absolute = ": Error copying the resource: Absolute target path is not allowed.";
        const std::string outside = ": Error copying the resource: The target path leads out of the site's folder.";
        // The refusals come in the order of the resources, one for each bad target. The web
        // address counts as an absolute path, just like "/root.png".
        EXPECT_EQ(refused, (std::vector<std::string>{"far" + absolute, "root" + absolute, "up" + outside,
                                                     "around" + outside, "back" + outside}));
    }
}

TEST(BuildLocalTest, TemporaryFilesAreDeletedOnlyInsideTheBuildsFolders)
{
    ScopedTempDir dir;
    WriteFileBytes(dir / "out/plug/a.png", "a");
    WriteFileBytes(dir / "out/b.png", "b");
    WriteFileBytes(dir / "elsewhere/c.png", "c");
    std::filesystem::create_symlink(dir / "elsewhere", dir / "out/link");
    // The link and the ".." row both begin with the folder's path but lead to "elsewhere", so
    // comparing the text alone would let them through. "out/plug/.." is the folder itself, which
    // does not count as inside, and a relative path is never accepted here.
    const struct {
        std::string path;
        bool inside;
    } cases[] = {
        {dir / "out/plug/a.png", true},  {dir / "out/b.png", true},
        {dir / "elsewhere/c.png", false}, {dir / "out/link/c.png", false},
        {dir / "out/../elsewhere/c.png", false}, {dir / "out/plug/..", false},
        {"out/b.png", false},
    };
    SiteResourceList resources;
    // Each path is also added as a temporary resource, so the deletion below meets the same cases.
    // The file in "elsewhere" is named three times and must survive all of them.
    for (const auto& test : cases) {
        EXPECT_EQ(LiesInsideFolder(test.path, dir / "out"), test.inside) << test.path;
        resources.Add({"r", test.path, "", 0, 1});
    }
    // Lies inside the folder but is not marked as temporary, which shows that the location alone
    // is not enough for a file to be deleted.
    resources.Add({"kept", dir / "out/kept.png", "", 0, 0});
    WriteFileBytes(dir / "out/kept.png", "k");
    // The first folder does not exist. It must neither stop the deletion nor keep the files below
    // the second folder from being found.
    DeleteTemporaryResources(resources, {dir / "nowhere", dir / "out"});
    EXPECT_FALSE(PathExists(dir / "out/plug/a.png"));
    EXPECT_FALSE(PathExists(dir / "out/b.png"));
    EXPECT_TRUE(PathExists(dir / "elsewhere/c.png"));
    EXPECT_TRUE(PathExists(dir / "out/kept.png"));
}

}  // namespace

namespace {

// A site of many pages: a split page over the items (with a placeholder), an index that
// lists them and the fixture's plug-in element.
CXmlNode ManyPagesDocument(int items)
{
    std::string content;
    // The number runs against the position: of 300 items the first holds 299 and the last 0. A
    // page that mixed up its item with another one would therefore show a pair that does not
    // match.
    for (int i = 1; i <= items; ++i)
        content += FormatString("<item><name>Item %d</name><n>%d</n></item>", i, items - i);
    // The list builds each link in two steps: the expression first joins a text such as
    // kx:getUrl('item', 1) for the first row, and that call is then resolved to the address of the
    // split page. This makes pages depend on the targets of others, whichever thread makes them.
    const std::string text =
        std::string("<kx:website ") + kProgramNamespaceDeclarations + "><kx:content>" + content +
        "</kx:content><kx:layout>"
        "<kx:page kxid=\"1\" id=\"item\" src=\"=//item\" output=\"=concat('items/i', kx:getPagePos(), '.htm')\">"
        "<kx:head><title>=name</title></kx:head><kx:body><h1><kx:text kxid=\"2\">=name</kx:text></h1>"
        "<p><kx:text kxid=\"3\">Page {{kx:getPagePos()}}, number {{n}}</kx:text></p>"
        "<kx:placeholder kxid=\"4\"><kx:included-element-param id=\"t\">Param</kx:included-element-param>"
        "<p><kx:text kxid=\"5\">{{kx:getParam('t')}}</kx:text></p></kx:placeholder>"
        "<a href=\"kx:getUrl('index')\">Index</a></kx:body></kx:page>"
        "<kx:page kxid=\"10\" id=\"index\" output=\"index.htm\"><kx:body><kx:test-element kxid=\"11\"/>"
        "<kx:list kxid=\"12\" src=\"=//item\"><a href=\"=concat(&quot;kx:getUrl('item', &quot;, "
        "kx:getListPos(), &quot;)&quot;)\"><kx:text kxid=\"13\">=name</kx:text></a></kx:list>"
        "</kx:body></kx:page></kx:layout><kx:stylesheet>p { color: red }</kx:stylesheet></kx:website>";
    CXmlNode document;
    // These are expectations and not assertions because an assertion returns without a value,
    // which a function with a result does not allow.
    EXPECT_EQ(XmlCreateDocument(document), 1);
    EXPECT_TRUE(document.LoadXml(text)) << document.GetParseError().reason;
    return document;
}

}  // namespace

TEST(BuildLocalTest, ManyPagesMadeOnEightThreadsAreThoseOneThreadMakes)
{
    struct Outcome {
        std::vector<std::string> lines;
        std::vector<std::string> files;  // path below the folder and bytes
    };
    // Does one complete build in a project of its own and returns its log and files in a form that
    // can be compared. The thread count is set before the build and put back to 0 afterwards,
    // because the setting outlives the build.
    const auto build = [](unsigned threads) {
        SetPageWriterThreadCount(threads);
        FixtureProject project;
        BuildInputs inputs;
        const std::string folder = project.Path("out");
        project.Fill(inputs, "About", folder);
        inputs.document = ManyPagesDocument(300);
        RecordingBuild engine;
        Outcome outcome;
        for (const std::string& line : engine.BuildToEnd(inputs)) {
            // Each run has its own folders, so their paths are replaced by fixed marks. The output
            // folder goes first: it lies below the project's folder, and replacing that one first
            // would break up its path.
            std::string text = ReplaceAll(ReplaceAll(line, folder, "<out>"), project.Folder(), "<project>");
            outcome.lines.push_back(text.find("Summary for") != std::string::npos ? WithoutSeconds(text) : text);
        }
        outcome.files = FolderFiles(folder);
        SetPageWriterThreadCount(0);
        return outcome;
    };
    const Outcome alone = build(1);
    const Outcome pooled = build(8);
    ASSERT_FALSE(alone.lines.empty());
    // The 300 split pages, the index and the stylesheet make 302. Checking the number ensures that
    // the comparison below is not between two builds that both failed.
    EXPECT_NE(Joined(alone.lines).find("302 pages written"), std::string::npos) << Joined(alone.lines);
    // The lines are compared in order, so eight threads must report their pages in the same
    // sequence as one thread, not merely the same set of them.
    EXPECT_EQ(pooled.lines, alone.lines);
    EXPECT_EQ(pooled.files.size(), alone.files.size());
    EXPECT_EQ(pooled.files, alone.files);
}
