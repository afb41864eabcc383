/*
 * Checks how GetHelpTopicPath turns a help context and the current page into the path of a help
 * page. One test compares chosen contexts with the topics expected for them; the other runs
 * through the whole range of ids, collects each distinct topic and looks for its file among the
 * program's resources.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "App/Core/HelpTopics.h"

namespace {

// The context is a base plus a window or command id. The current page matters only where the
// window stands for the frame or a page.
struct TopicCase {
    const char* name;
    unsigned context;
    int currentPage;
    const char* topic;
};

constexpr unsigned kWindow = kDialogHelpIdBase;
constexpr unsigned kCommand = kCommandHelpIdBase;

// The page passed in wins over the id: window 107 with page 154 gives the upload topic. Recent
// files cover 57616 to 57631, so 57632 falls back to the index. An empty topic differs from that
// fallback: it names no page at all.
const TopicCase kCases[] = {
    {"authorization dialog", kWindow + 201, 107, "help/context/ask_login_pasword.htm"},
    {"settings dialog", kWindow + 200, 107, "help/context/preferences.htm"},
    {"last dialog of the table", kWindow + 218, 107, "help/context/browse_content_node_set_ex.htm"},
    {"dialog without a topic", kWindow + 999, 107, "help/index.htm"},
    {"help window itself", kWindow + 217, 107, ""},
    {"window 144", kWindow + 144, 107, ""},
    {"window 155", kWindow + 155, 107, ""},
    {"main frame on the layout page", kWindow + 128, 131, "help/context/layout_page.htm"},
    {"main frame on the content page", kWindow + 128, 107, "help/context/content_page.htm"},
    {"frame 129 on the preview page", kWindow + 129, 130, "help/context/preview_page.htm"},
    {"a page's own id gives the current page", kWindow + 107, 154, "help/context/upload_page.htm"},
    {"main frame before any page", kWindow + 128, 0, "help/index.htm"},
    {"Rebuild All", kCommand + 32789, 107, "help/context/menu_build.htm"},
    {"New", kCommand + 57600, 107, "help/context/menu_file.htm"},
    {"first recent file", kCommand + 57616, 107, "help/context/menu_file.htm"},
    {"last recent file", kCommand + 57631, 107, "help/context/menu_file.htm"},
    {"after the recent files", kCommand + 57632, 107, "help/index.htm"},
    {"Find Next", kCommand + 32786, 107, "help/context/menu_edit.htm"},
    {"Current Language", kCommand + 32795, 107, "help/context/menu_translation.htm"},
    {"Preferences", kCommand + 32808, 107, "help/context/menu_tools.htm"},
    {"About", kCommand + 57664, 107, "help/context/menu_help.htm"},
    {"command without a topic", kCommand + 32833, 107, "help/index.htm"},
    {"below the command range", 0, 107, "help/index.htm"},
    {"above the window range", kWindow + 0x10000, 107, "help/index.htm"},
};

TEST(HelpTopics, MapsEachContextValueToItsPage)
{
    for (const TopicCase& c : kCases)
        EXPECT_EQ(GetHelpTopicPath(c.context, c.currentPage), c.topic) << c.name;
}

// Every page the table can name is a help page the program ships.
TEST(HelpTopics, EveryTopicNamedIsAShippedPage)
{
    std::set<std::string> topics;
    for (unsigned id = 0; id < 0x10000; ++id) {
        for (const unsigned context : {kWindow + id, kCommand + id}) {
            // 0 stands for no page yet; the others are the four pages with topics of their own.
            for (const int page : {0, 107, 130, 131, 154})
                topics.insert(GetHelpTopicPath(context, page));
        }
    }
    // The empty result names no file, so it must go before the count and the file check.
    topics.erase("");
    EXPECT_EQ(topics.size(), 44u);  // the index, 4 pages, 33 dialog topics, 6 menus
    // KESTRUNE_SOURCE_DIR must be set for the run, as topics are relative to resources/data below
    // it.
    const std::filesystem::path data =
        std::filesystem::path(std::getenv("KESTRUNE_SOURCE_DIR")) / "resources/data";
    for (const std::string& topic : topics)
        EXPECT_TRUE(std::filesystem::is_regular_file(data / topic)) << topic;
}

}  // namespace
