/*
 * Turns a help context value into the relative path of a help page. GetHelpTopicPath picks by
 * number range between CommandTopic, which finds the menu a command belongs to, and WindowTopic,
 * which looks a template id up in a table or hands the main window and its pages to PageTopic. A
 * value that the tables do not know ends at the index page, while an empty result is kept for
 * windows that show no help. The data is constant, so calls need no order.
 */
#include "App/Core/HelpTopics.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr const char* kIndexTopic = "help/index.htm";
constexpr const char* kContextFolder = "help/context/";

struct DialogTopic {
    unsigned templateId;
    const char* topic;
};

// Searched from the top for an equal id, so the order of rows does not matter. Several ids may
// share a page, as 142, 145 and 149 do.
constexpr DialogTopic kDialogTopics[] = {
    {142, "source.htm"},
    {145, "source.htm"},
    {148, "new_content_template.htm"},
    {149, "source.htm"},
    {152, "add_property.htm"},
    {153, "rename_property.htm"},
    {157, "replacer.htm"},
    {158, "replacer_properties.htm"},
    {159, "browse_content.htm"},
    {160, "resource.htm"},
    {168, "find_element.htm"},
    {170, "string_list_dialog.htm"},
    {171, "image_source.htm"},
    {173, "browse_content_ex.htm"},
    {177, "show_when.htm"},
    {178, "new_show_when_rule.htm"},
    {182, "translation.htm"},
    {184, "new_translation_language.htm"},
    {185, "rename_translation_language.htm"},
    {186, "html_font.htm"},
    {188, "edit_translation_filter.htm"},
    {189, "new_filter_pair.htm"},
    {193, "find_translation_string.htm"},
    {194, "import_string_conflict.htm"},
    {195, "text_value.htm"},
    {196, "source_wizard.htm"},
    {197, "link_href.htm"},
    {198, "xsl_wizard.htm"},
    {199, "xslpart.htm"},
    {200, "preferences.htm"},
    {201, "ask_login_pasword.htm"},
    {208, "find_layout_element.htm"},
    {212, "layout_add_tag_dialog.htm"},
    {215, "content_add_template_tag_dialog.htm"},
    {218, "browse_content_node_set_ex.htm"},
};

struct MenuTopic {
    const char* topic;
    std::initializer_list<unsigned> commands;
};

// The recent-file entries 57616 to 57631 are matched as a range below.
const MenuTopic kMenuTopics[] = {
    {"menu_file.htm", {57600, 57601, 57603, 57604, 57611, 57665, 32773, 32774, 32776}},
    {"menu_edit.htm", {57634, 57635, 57636, 57637, 57643, 57644, 32786}},
    {"menu_build.htm", {32779, 32781, 32788, 32789, 32797, 32798, 32799}},
    {"menu_translation.htm", {32792, 32793, 32795}},
    {"menu_tools.htm", {32777, 32780, 32783, 32808}},
    {"menu_help.htm", {32831, 32832, 32846, 57664, 57670}},
};

constexpr unsigned kFirstRecentFileCommand = 57616;
constexpr unsigned kLastRecentFileCommand = 57631;

// The id is that of the page last activated, not of the window asking: 131 gives
// help/context/layout_page.htm, and an unlisted id gives the index.
std::string PageTopic(int currentPageHelpId)
{
    switch (currentPageHelpId) {
    case 107: return std::string(kContextFolder) + "content_page.htm";
    case 131: return std::string(kContextFolder) + "layout_page.htm";
    case 130: return std::string(kContextFolder) + "preview_page.htm";
    case 154: return std::string(kContextFolder) + "upload_page.htm";
    default: return kIndexTopic;
    }
}

std::string WindowTopic(unsigned templateId, int currentPageHelpId)
{
    switch (templateId) {
    case 107: case 128: case 129: case 130: case 131: case 154:
        return PageTopic(currentPageHelpId);
    // The empty path tells the caller to show nothing; an id that is merely unknown goes on to the
    // table search and ends at the index.
    case 144: case 155: case 217:
        return {};
    default:
        break;
    }
    const auto found = std::find_if(std::begin(kDialogTopics), std::end(kDialogTopics),
                                    [&](const DialogTopic& entry) { return entry.templateId == templateId; });
    if (found == std::end(kDialogTopics))
        return kIndexTopic;
    return std::string(kContextFolder) + found->topic;
}

std::string CommandTopic(unsigned commandId)
{
    // Both ends belong to the range, so its 16 ids share the File menu's page.
    if (commandId >= kFirstRecentFileCommand && commandId <= kLastRecentFileCommand)
        return std::string(kContextFolder) + "menu_file.htm";
    for (const MenuTopic& menu : kMenuTopics) {
        if (std::find(menu.commands.begin(), menu.commands.end(), commandId) != menu.commands.end())
            return std::string(kContextFolder) + menu.topic;
    }
    return kIndexTopic;
}

}  // namespace

std::string GetHelpTopicPath(unsigned contextValue, int currentPageHelpId)
{
    // Subtracting the base gives back the template id: kDialogHelpIdBase + 200 becomes 200 and
    // leads to help/context/preferences.htm.
    if (contextValue >= kDialogHelpIdBase && contextValue < kDialogHelpIdBase + 0x10000)
        return WindowTopic(contextValue - kDialogHelpIdBase, currentPageHelpId);
    // Command values end where the dialog values begin. 0x10000 + 32779 gives command 32779 and so
    // help/context/menu_build.htm.
    if (contextValue >= kCommandHelpIdBase && contextValue < kDialogHelpIdBase)
        return CommandTopic(contextValue - kCommandHelpIdBase);
    return kIndexTopic;
}
