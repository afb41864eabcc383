// The clean-up of a publish's folder: the temporary files of writers that are gone, in the
// folder and below it, and nothing reached through a symbolic link.
#include <filesystem>

#include <gtest/gtest.h>

#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ReplacingFile.h"
#include "Support/TestFiles.h"

TEST(ReplacingFile, TheCleanUpOfAFolderStaysInsideIt)
{
    ScopedTempDir dir;
    WriteFileBytes(dir / "site/a.htm.0123abcd.tmp", "half");
    WriteFileBytes(dir / "site/deep/er/b.png.89abcdef.tmp", "half");
    WriteFileBytes(dir / "site/c.htm.0123abcd.tmp.keep", "kept");
    WriteFileBytes(dir / "elsewhere/d.htm.0123abcd.tmp", "not the site's");
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "site/link");
    std::filesystem::create_symlink(dir / "elsewhere/d.htm.0123abcd.tmp", dir / "site/e.htm.0123abcd.tmp");

    EXPECT_EQ(RemoveAbandonedTemporariesBelow(dir / "site"), 2);
    EXPECT_FALSE(PathExists(dir / "site/a.htm.0123abcd.tmp"));
    EXPECT_FALSE(PathExists(dir / "site/deep/er/b.png.89abcdef.tmp"));
    EXPECT_TRUE(PathExists(dir / "site/c.htm.0123abcd.tmp.keep"));
    EXPECT_TRUE(PathExists(dir / "elsewhere/d.htm.0123abcd.tmp"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "site/e.htm.0123abcd.tmp"));
    EXPECT_EQ(RemoveAbandonedTemporariesBelow(dir / "missing"), 0);
}
