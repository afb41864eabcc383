// The project's relative paths when the project is saved into another folder.
#include <gtest/gtest.h>

#include "Publishing/Common/ProjectPaths.h"

// Each table row rebases one path from an old project folder to a new one and compares the
// returned text exactly; the test creates none of the folders it names.
TEST(ProjectPathsTest, ARelativePathNamesTheSameFileFromTheNewFolder)
{
    struct Case {
        const char* name;
        const char* path;
        const char* oldFolder;
        const char* newFolder;
        const char* rebased;
    };
    // In the first row the file /a/site/files/logo.png, seen from /a/copy, is one step up and then
    // down through site. Folders that share only the root give an absolute path, not a chain of
    // "..", and an empty old folder leaves the path unchanged.
    const Case cases[] = {
        {"sibling folder", "files/logo.png", "/a/site", "/a/copy", "../site/files/logo.png"},
        {"backslashes of an older project", "files\\logo.png", "/a/site", "/a/copy",
         "../site/files/logo.png"},
        {"into a subfolder", "files/logo.png", "/a/site", "/a/site/sub/", "../files/logo.png"},
        {"into the parent", "./files/logo.png", "/a/site/", "/a", "site/files/logo.png"},
        {"a path that climbs", "../shared/x.png", "/a/site", "/a/other", "../shared/x.png"},
        {"folders that meet only at the root", "files/logo.png", "/home/u/site", "/tmp/x",
         "/home/u/site/files/logo.png"},
        {"same folder", "files/logo.png", "/a/site", "/a/b/../site", "files/logo.png"},
        {"absolute path", "/srv/logo.png", "/a/site", "/a/copy", "/srv/logo.png"},
        {"empty path", "", "/a/site", "/a/copy", ""},
        {"untitled project", "files/logo.png", "", "/a/copy", "files/logo.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RebaseProjectPath(c.path, c.oldFolder, c.newFolder), c.rebased) << c.name;
}
