/*
 * Checks that the folder chooser hands back a path just when a usable one was picked. A hook
 * replaces the system dialog, notes the caption and plays the user's answer.
 */
#include <gtest/gtest.h>
#include <optional>

#include "Components/Dialogs/SystemDialogs.h"

TEST(SystemDialogsTest, BrowseForFolderChangesThePathOnlyWhenAFolderIsChosen)
{
    struct Case {
        const char* name;
        // The optional keeps a cancelled dialog apart from one that was accepted with an empty
        // path. Both must answer false and leave "/old" in place.
        std::optional<std::string> picked; // none: the user cancelled
        bool answer;
        const char* path;
    };
    const Case cases[] = {
        {"chosen", std::string("/home/user/site"), true, "/home/user/site"},
        {"cancelled", std::nullopt, false, "/old"},
        {"no file-system path", std::string(), false, "/old"},
    };
    for (const Case& c : cases) {
        std::string title;
        SetFolderDialogHook([&](QWidget*, const std::string& caption, std::string& folder) {
            title = caption;
            if (!c.picked) {
                return false;
            }
            folder = *c.picked;
            return true;
        });
        std::string path = "/old";
        EXPECT_EQ(BrowseForFolder("Output folder", nullptr, path), c.answer) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
        EXPECT_EQ(title, "Output folder") << c.name;
    }
    // The last hook refers to locals of the loop that are gone by now, so it must not stay
    // installed.
    SetFolderDialogHook({});
}
