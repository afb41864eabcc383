/*
 * Checks a list of recent files that is capped and newest first: how it orders, drops and stores
 * paths, and how it survives a round trip through the profile.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Core/RecentFileList.h"
#include "Shared/Settings/ProfileFile.h"

namespace {

std::vector<std::string> Entries(const CRecentFileList& list)
{
    std::vector<std::string> paths;
    for (int i = 0; i < list.GetCount(); ++i)
        paths.push_back(list.GetAt(i));
    return paths;
}

TEST(RecentFileList, KeepsTheNewestFourWithoutDoubles)
{
    CRecentFileList list(4);
    // The second b moves to the front instead of taking a slot, giving b, d, c, a; adding e then
    // pushes out a.
    for (const char* path : {"/p/a.ksp", "/p/b.ksp", "/p/c.ksp", "/p/d.ksp", "/p/b.ksp", "/p/e.ksp"})
        list.Add(path);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"/p/e.ksp", "/p/b.ksp", "/p/d.ksp", "/p/c.ksp"}));
    list.Remove(1);
    // Index 7 is past the three entries left, so the list must stay unchanged.
    list.Remove(7);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"/p/e.ksp", "/p/d.ksp", "/p/c.ksp"}));
}

TEST(RecentFileList, AddsAbsolutePaths)
{
    CRecentFileList list(4);
    list.Add("/p/x/../a.ksp");
    list.Add("/p/a.ksp");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0), "/p/a.ksp");
    list.Add("site.ksp");
    EXPECT_EQ(list.GetAt(0).front(), '/');
}

TEST(RecentFileList, ComesBackFromTheProfileAndForgetsRemovedEntries)
{
    CRecentFileList list(4);
    list.Add("/p/a.ksp");
    list.Add("/p/b c.ksp");
    list.Add("/p/x&y.ksp");
    list.WriteList();
    EXPECT_EQ(GetProfileString("Recent File List", "File1"), "/p/x&y.ksp");

    CRecentFileList read(4);
    read.ReadList();
    EXPECT_EQ(Entries(read), Entries(list));

    read.Remove(0);
    read.Remove(0);
    // The profile still holds three entries from the first write, and the two removed ones must
    // not come back.
    read.WriteList();
    CRecentFileList again(4);
    again.ReadList();
    EXPECT_EQ(Entries(again), (std::vector<std::string>{"/p/a.ksp"}));
}

}  // namespace
