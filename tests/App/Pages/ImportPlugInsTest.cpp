/*
 * Feeds settings texts to the loader of import plug-ins and checks which entries come out, in what
 * order and with which paths, filters and extensions. The fixture's Load writes the settings file,
 * runs the loader and hands back the list, which Paths reduces to its paths for comparing.
 * Separate tables cover splitting semicolon lists and turning file dialog filters separated by
 * bars into Qt's form.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "App/Services/FileDialogFilter.h"
#include "App/Services/ImportPlugIns.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Support/TestFiles.h"

namespace {

// Each case writes the whole settings file (the test main gives the process its own).
class ImportPlugInsTest : public ::testing::Test {
protected:
    void SetUp() override { std::remove(GetConfigFilePath().c_str()); }
    void TearDown() override { std::remove(GetConfigFilePath().c_str()); }

    static std::vector<ImportPlugInEntry> Load(const std::string& settings)
    {
        WriteFileBytes(GetConfigFilePath(), settings);
        // The stale entry must be gone afterwards: the loader replaces the contents of the list
        // instead of adding to them.
        std::vector<ImportPlugInEntry> list{ImportPlugInEntry{"stale", "stale", {"x"}}};
        LoadImportPlugIns(&list);
        return list;
    }

    static std::vector<std::string> Paths(const std::vector<ImportPlugInEntry>& list)
    {
        std::vector<std::string> paths;
        for (const auto& entry : list) {
            paths.push_back(entry.path);
        }
        return paths;
    }
};

TEST(SplitSemicolonListTest, TrimsAndDropsBlankItems)
{
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {" A ; ;B;\tC ;", {"A", "B", "C"}},
        {"one", {"one"}},
        {"  ", {}},
        {";;", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items{"stale"};
        SplitSemicolonList(c.text, &items);
        EXPECT_EQ(items, c.items) << c.text;
    }
}

TEST_F(ImportPlugInsTest, ListedPlugInsInOrderIncompleteOnesSkipped)
{
    // The list yields First, NoExt and Second once blank items are dropped. NoExt has an empty
    // extension list and is left out, so Second ends up at index 1, and its relative path is put
    // under the program folder.
    const auto list = Load("[ImportPlugins]\nPlugins= First ; ;NoExt;Second;\n"
                           "[First]\nFilter=F|*.a\nPath=/lib/first.so\nExtensions=a; b\n"
                           "[NoExt]\nFilter=N|*.n\nPath=/lib/noext.so\nExtensions=\n"
                           "[Second]\nFilter=S|*.b\nPath=plug/second.so\nExtensions=b;.htm\n");
    ASSERT_EQ(Paths(list), (std::vector<std::string>{
                               "/lib/first.so", GetProgramFolder() + "/plug/second.so"}));
    EXPECT_EQ(list[0].filter, "F|*.a");
    EXPECT_EQ(list[0].extensions, (std::vector<std::string>{"a", "b"}));

    struct Case {
        const char* extension;
        int index;
    };
    // Both plug-ins list b and the earlier one wins. The match is exact: B fails on case, and .htm
    // is found while htm is not, because the dot was stored as written.
    const Case cases[] = {
        {"a", 0}, {"b", 0}, {"B", -1}, {"htm", -1}, {".htm", 1}, {"n", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindImportPlugIn(list, c.extension), c.index) << c.extension;
    }
    EXPECT_EQ(FindImportPlugIn({}, "a"), -1);
}

TEST_F(ImportPlugInsTest, TheDeliveredPlugInStandsInUntilTheUserListsPlugIns)
{
    struct Case {
        const char* settings;
        std::vector<std::string> paths;
    };
    const std::string delivered = GetProgramFolder() + "/libtrevalin.so";
    // A missing Plugins key brings in the delivered plug-in, while an empty one means none.
    // Trevalin is kept although its section gives just a path; Other has no section and is
    // dropped.
    const Case cases[] = {
        {"", {delivered}},
        {"[ImportPlugins]\nPlugins=\n", {}},
        {"[ImportPlugins]\nPlugins=Trevalin\n[Trevalin]\nPath=/opt/t.so\n", {"/opt/t.so"}},
        {"[ImportPlugins]\nPlugins=Other\n", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Paths(Load(c.settings)), c.paths) << c.settings;
    }
    const auto list = Load("");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].filter, "HTML Files (*.htm;*.html)|*.htm;*.html");
    EXPECT_EQ(FindImportPlugIn(list, "html"), 0);
    EXPECT_EQ(FindImportPlugIn(list, "HTM"), -1);
}

TEST(FileDialogFilterTest, PairsBecomeNameFilters)
{
    struct Case {
        const char* filter;
        const char* converted;
    };
    // The patterns after the bar replace those in the name's parentheses, or are added when the
    // name has none, as for Site. The pattern *.* becomes *, and a pair without patterns is left
    // out.
    const Case cases[] = {
        {"Graphics files (*.gif; *.jpg; *.png)|*.gif;*.jpg;*.png|All Files (*.*)|*.*||",
         "Graphics files (*.gif *.jpg *.png);;All Files (*)"},
        {"HTML Files (*.htm;*.html)|*.htm;*.html|Site|*.ksp||",
         "HTML Files (*.htm *.html);;Site (*.ksp)"},
        {"All Files (*.*)|*.*||", "All Files (*)"},
        {"No patterns||Text|*.txt||", "Text (*.txt)"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertFileDialogFilter(c.filter).toStdString(), c.converted) << c.filter;
    }
}

} // namespace
