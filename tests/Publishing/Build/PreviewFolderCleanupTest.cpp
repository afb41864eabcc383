// What a build for preview removes from its folder: in the program's own folder every file it
// did not write, in a folder the user chose only the files the checksum records name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Publishing/Build/PreviewFolderCleanup.h"
#include "Shared/Paths/PathParts.h"
#include "Support/TestFiles.h"

namespace {

TEST(PreviewFolderCleanup, RemovesWhatTheBuildNoLongerWritesByTheFoldersRule)
{
    const struct {
        PreviewCleanup rule;
        std::vector<std::string> left;  // of the files below, those still there
    } cases[] = {
        {PreviewCleanup::None,
         {"index.htm", "images/logo.png", "about.htm", "old/gone.htm", "mine.txt", "link.htm"}},
        {PreviewCleanup::Unwritten, {"index.htm", "images/logo.png"}},
        {PreviewCleanup::Recorded,
         {"index.htm", "images/logo.png", "old/gone.htm", "mine.txt", "link.htm"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.rule));
        ScopedTempDir dir;
        const std::string folder = dir / "preview";
        const std::vector<std::string> files = {"index.htm", "images/logo.png", "about.htm",
                                                "old/gone.htm", "mine.txt"};
        for (const std::string& file : files)
            WriteFileBytes(folder + "/" + file, file);
        WriteFileBytes(dir / "elsewhere/about.htm", "another site's");
        std::filesystem::create_symlink(dir / "elsewhere/about.htm", folder + "/link.htm");

        // This build writes the home page and copies the logo.
        const GeneratedPages pages = {{"home", folder + "/index.htm", "index.htm"}};
        SiteResourceList resources;
        resources.Add({"logo", dir / "src/logo.png", "images/logo.png", 1, 0});
        // Earlier builds recorded the about page here and another page elsewhere.
        CrcInfo records;
        records.records["home"].outputPath = folder + "/index.htm";
        records.records["about"].outputPath = folder + "/about.htm";
        records.records["far"].outputPath = dir / "elsewhere/about.htm";

        RemoveStalePreviewFiles(folder, test.rule, pages, resources, records);

        std::vector<std::string> left;
        for (const char* file : {"index.htm", "images/logo.png", "about.htm",
                                        "old/gone.htm", "mine.txt", "link.htm"}) {
            if (std::filesystem::symlink_status(folder + "/" + std::string(file)).type() !=
                std::filesystem::file_type::not_found)
                left.push_back(file);
        }
        EXPECT_EQ(left, test.left);
        // Nothing outside the folder is touched; an emptied folder goes with its files.
        EXPECT_EQ(ReadFileBytes(dir / "elsewhere/about.htm"), "another site's");
        EXPECT_EQ(PathExists(folder + "/old"), test.rule != PreviewCleanup::Unwritten);
    }
}

}  // namespace
