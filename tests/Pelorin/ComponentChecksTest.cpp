// The components the checker looks for, checked for real: system libraries opened by name,
// plug-ins and data files in a program folder the test fills, fonts through fontconfig.
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>

#include "Pelorin/ComponentChecks.h"
#include "Pelorin/PelorinTestSupport.h"

namespace {

// The pattern has to cover the whole text: anchoredPattern ties it to both ends, so one component
// too many or too few in a query fails the match instead of slipping past a partial hit.
bool Matches(const std::string& text, const std::string& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromStdString(pattern)))
        .match(QString::fromStdString(text))
        .hasMatch();
}

// The versions the real table reports when its libraries are found.
const std::string kVersions = "version=libxml2%3A[0-9]+&version=libxslt%3A[0-9.]+&"
                              "version=webengine%3A9.8.7";

// Each case breaks or moves something in a fresh copy of the program folder and compares the
// complete query. The text in `missing` is joined to kVersions as one regular expression, so a dot
// in it stands for one arbitrary character and the trailing "&" has to be written out.
TEST(ComponentChecksTest, ProgramFolderReport)
{
    struct Case {
        const char* what;
        // Gets the program folder first and the plug-in folder second; both exist by then, and the
        // checks have not run yet.
        std::function<void(const std::string& folder, const std::string& plugIns)> change;
        std::string missing; // the report's query before the versions
    };
    const Case cases[] = {
        {"everything present", [](const std::string&, const std::string&) {}, ""},
        {"a data file missing",
         [](const std::string& folder, const std::string&) { std::filesystem::remove(folder + "/raw.xsl"); },
         "missing=raw.xsl&"},
        {"a data file that is a folder",
         [](const std::string& folder, const std::string&) {
             // The file has to go first, because a directory cannot be created at a path that a
             // regular file holds. The right name is not enough: a folder under it counts as
             // missing.
             std::filesystem::remove(folder + "/templates.xml");
             std::filesystem::create_directory(folder + "/templates.xml");
         },
         "missing=templates.xml&"},
        {"a plug-in missing",
         [](const std::string& folder, const std::string&) { std::filesystem::remove(folder + "/libtrevalin.so"); },
         "missing=libtrevalin.so&"},
        {"a plug-in without one of its exports",
         [](const std::string& folder, const std::string&) {
             // The copied program folder already holds a libmornick.so, so copy_file would throw
             // without the overwrite option.
             std::filesystem::copy_file(KESTRUNE_TEST_PLUGIN_INCOMPLETE, folder + "/libmornick.so",
                                        std::filesystem::copy_options::overwrite_existing);
         },
         "missing=libmornick.so&"},
        {"a file that is no library in a plug-in's place",
         [](const std::string& folder, const std::string&) {
             // The name is right but the content cannot be loaded, which shows that a plug-in is
             // really opened and not merely looked for.
             WriteFileBytes(folder + "/libtrevalin.so", "not a library");
         },
         "missing=libtrevalin.so&"},
        {"two missing, in the table's order",
         [](const std::string& folder, const std::string&) {
             // Removed in the opposite order to the expected report, so the order can only come
             // from the component table.
             std::filesystem::remove(folder + "/libmornick.so");
             std::filesystem::remove(folder + "/skin.xml");
         },
         "missing=skin.xml&missing=libmornick.so&"},
        // An installation keeps the plug-ins in a folder of their own, looked at first.
        {"the plug-ins only in the plug-in folder",
         [](const std::string& folder, const std::string& plugIns) {
             // The plug-in folder lies inside the same temporary folder, so a rename moves the
             // files without crossing file systems.
             for (const char* name : {"/libmornick.so", "/libtrevalin.so"})
                 std::filesystem::rename(folder + name, plugIns + name);
         },
         ""},
        {"a plug-in in the plug-in folder is taken before the program folder's",
         [](const std::string&, const std::string& plugIns) {
             // The complete plug-in stays in the program folder. The report still names it as
             // missing, because the search stops at the first file found and does not go on to a
             // better one.
             std::filesystem::copy_file(KESTRUNE_TEST_PLUGIN_INCOMPLETE, plugIns + "/libmornick.so");
         },
         "missing=libmornick.so&"},
        // The checker does without a file the main program can do without.
        {"an optional data file missing",
         [](const std::string& folder, const std::string&) { std::filesystem::remove(folder + "/containers.xsl"); },
         ""},
    };
    // The script engine is built into the program: no library of it is looked for.
    for (const Component& component : ComponentTable("/program", "/plug-ins", "9.8.7"))
        EXPECT_EQ(component.file.find("duktape"), std::string::npos) << component.file;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ScopedTempDir folder;
        CopyProgramFolder(folder.Path());
        // The plug-in folder is passed to the table separately, so its place below the program
        // folder matters only to this test.
        const std::string plugIns = folder / "lib/kestrune";
        std::filesystem::create_directories(plugIns);
        // Has to follow the copy, which would otherwise put back what the case removes.
        test.change(folder.Path(), plugIns);
        const std::string query = ComponentReportQuery(
            RunComponentChecks(ComponentTable(folder.Path(), plugIns, "9.8.7")));
        // The versions are expected even when something is missing: a lost raw.xsl gives
        // "missing=raw.xsl&" followed by the same three version entries, the last one repeating
        // the 9.8.7 handed to the table.
        EXPECT_TRUE(Matches(query, test.missing + kVersions)) << query;
    }
}

// Runs the checks on a table of one component at a time, so the report can only speak of that
// component. libxml2.so.2 appears in a row that passes and in two that fail, which shows that an
// absent export or version symbol makes a library that does open count as missing.
TEST(ComponentChecksTest, LibrariesAndFonts)
{
    struct Case {
        Component component;
        bool present;
        // Empty means that no version entry may appear, which holds for missing components and for
        // present ones that have no version to tell.
        std::string version; // a pattern
    };
    const Case cases[] = {
        {{"xml", ComponentKind::SystemLibrary, "libxml2.so.2", {"xmlReadMemory"},
          "xmlParserVersion", {}},
         true, "[0-9]+"},
        {{"xslt without its version", ComponentKind::SystemLibrary, "libxslt.so.1",
          {"xsltApplyStylesheet"}, {}, {}},
         true, ""},
        {{"none", ComponentKind::SystemLibrary, "libkestrune-none.so.1", {}, {}, {}}, false, ""},
        {{"no export", ComponentKind::SystemLibrary, "libxml2.so.2", {"xmlNoSuchFunction"}, {}, {}},
         false, ""},
        {{"no version", ComponentKind::SystemLibrary, "libxml2.so.2", {}, "xmlNoSuchVersion", {}},
         false, ""},
        {{"Liberation Sans", ComponentKind::Font, "Liberation Sans", {}, {}, {}}, true, ""},
        {{"DejaVu Sans", ComponentKind::Font, "DejaVu Sans", {}, {}, {}}, true, ""},
        {{"Kestrune No Such Face", ComponentKind::Font, "Kestrune No Such Face", {}, {}, {}},
         false, ""},
        {{"engine", ComponentKind::Fixed, {}, {}, {}, "6.4.2"}, true, "6\\.4\\.2"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.component.name);
        const ComponentReport report = RunComponentChecks({test.component});
        EXPECT_EQ(report.missing.empty(), test.present);
        if (test.version.empty()) {
            EXPECT_TRUE(report.versions.empty());
        } else {
            // Stops the test here if the list is empty, since the lines below read its first
            // element.
            ASSERT_EQ(report.versions.size(), 1U);
            EXPECT_EQ(report.versions[0].first, test.component.name);
            EXPECT_TRUE(Matches(report.versions[0].second, test.version))
                << report.versions[0].second;
        }
    }
}

// Missing names come first and versions after them, each group in the order given.
// Percent-encoding keeps a name such as "a&b=c" from being read as further parameters, and the
// colon between name and version becomes %3A as well.
TEST(ComponentChecksTest, QueryEncodesNamesAndVersions)
{
    const ComponentReport report{{"libxslt", "Liberation Sans", "a&b=c"},
                                 {{"libxml2", "20914"}, {"webengine", "6.4.2"}}};
    EXPECT_EQ(ComponentReportQuery(report),
              "missing=libxslt&missing=Liberation%20Sans&missing=a%26b%3Dc&"
              "version=libxml2%3A20914&version=webengine%3A6.4.2");
    // An empty report gives an empty string, without a stray separator.
    EXPECT_EQ(ComponentReportQuery({}), "");
}

}  // namespace
