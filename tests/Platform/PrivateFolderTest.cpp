/*
 * Checks that EnsurePrivateFolder creates or tightens a folder so that only its owner has access,
 * and reports a distinct status when the path cannot serve. Tests prepare the path on disk first,
 * then compare the returned status and, on success, the mode read back with stat.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/PrivateFolder.h"
#include "Support/TestFiles.h"

TEST(PrivateFolder, CreatedWithModeSevenHundredAndNarrowedWhenWider)
{
    ScopedTempDir dir;
    const std::string folder = dir / "private";
    EXPECT_EQ(EnsurePrivateFolder(folder).status, PrivateFolderStatus::Ready);
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Widening the existing folder shows that a second call repairs the mode instead of just
    // accepting what is there.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    EXPECT_EQ(EnsurePrivateFolder(folder).status, PrivateFolderStatus::Ready);
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(PrivateFolder, RefusesLinksFilesAndMissingParents)
{
    ScopedTempDir dir;
    WriteFileBytes(dir / "file", "x");
    EXPECT_EQ(EnsurePrivateFolder(dir / "file").status, PrivateFolderStatus::NotAFolder);
    WriteFileBytes(dir / "target/.keep", "");
    // The link leads to a real folder, so following it would wrongly give Ready.
    ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
    EXPECT_EQ(EnsurePrivateFolder(dir / "link").status, PrivateFolderStatus::NotAFolder);
    // Only the last path part may be created; the missing parent surfaces as ENOENT.
    const PrivateFolderResult missing = EnsurePrivateFolder(dir / "no/such");
    EXPECT_EQ(missing.status, PrivateFolderStatus::CreateFailed);
    EXPECT_EQ(missing.error, ENOENT);
}

TEST(PrivateFolder, RefusesAFolderOfAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    ScopedTempDir dir;
    const std::string folder = dir / "planted";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    // 65534 merely has to differ from the effective user id, which is 0 here.
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(EnsurePrivateFolder(folder).status, PrivateFolderStatus::OtherOwner);
}
