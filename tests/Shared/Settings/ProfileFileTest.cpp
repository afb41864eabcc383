/*
 * Checks the profile file, a second store of sections and keys kept next to the settings file.
 * Values are written with WriteProfileString or WriteProfileInt, whose result tells whether the
 * write succeeded, and read back by section, key and default. The fixture deletes the file around
 * a test, so a read before any write has to give the default.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Shared/Settings/ConfigFile.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Settings/ProfileFile.h"
#include "Support/TestFiles.h"

namespace {

// Every test starts without a profile file; the test main gives the process its own
// application-data folder.
class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = GetProfileFilePath();
        std::remove(m_path.c_str());
    }
    void TearDown() override { std::remove(m_path.c_str()); }

    std::string m_path;
};

}  // namespace

TEST_F(ProfileFileTest, LivesBesideTheSettingsFile)
{
    EXPECT_EQ(m_path, JoinPath(GetFolderPart(GetConfigFilePath()), "Profile.cfg"));
    ASSERT_TRUE(WriteProfileInt("Editor\\Find", "MatchCase", 1));
    EXPECT_EQ(ReadFileBytes(m_path), "[Editor\\Find]\nMatchCase=1\n");
    // Writing the profile must not create the settings file.
    EXPECT_FALSE(PathExists(GetConfigFilePath()));
}

TEST_F(ProfileFileTest, TableTextsComeBackAsWritten)
{
    struct Case {
        const char* name;
        std::string value;
    };
    const Case cases[] = {
        {"plain", "needle"},
        {"empty", ""},
        {"line ends, quotes and backslashes", "a\r\nb\n\"c\" 'd' \\e\\"},
        {"INI punctuation", "[x] k=v ; # % "},
        {"leading and trailing blanks", "  two  "},
        {"non-ASCII", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"},
        {"longer than a settings read", std::string(3000, 'x')},
    };
    // The cases overwrite one key in turn. The 3000 characters come back whole, unlike a settings
    // value, which is cut at 1023 when read.
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteProfileString("Editor\\Replace", "FindWhat", c.value)) << c.name;
        EXPECT_EQ(GetProfileString("Editor\\Replace", "FindWhat", "default"), c.value) << c.name;
    }
}

TEST_F(ProfileFileTest, DefaultsNumbersAndSections)
{
    EXPECT_EQ(GetProfileString("Editor\\Find", "FindWhat"), "");
    EXPECT_EQ(GetProfileString("Editor\\Find", "FindWhat", "dflt"), "dflt");
    EXPECT_EQ(GetProfileInt("Editor\\Find", "WholeWord", 7), 7);

    ASSERT_TRUE(WriteProfileInt("Editor\\Find", "WholeWord", -12));
    ASSERT_TRUE(WriteProfileInt("Editor\\Replace", "WholeWord", 1));
    ASSERT_TRUE(WriteProfileString("Editor\\Find", "FindWhat", "x"));
    EXPECT_EQ(GetProfileInt("Editor\\Find", "WholeWord", 7), -12);
    // Section and key names are matched without regard to case.
    EXPECT_EQ(GetProfileInt("editor\\find", "wholeword", 7), -12);
    EXPECT_EQ(GetProfileInt("Editor\\Replace", "WholeWord", 7), 1);
    // The key exists, so its text x is converted and gives 0; the 7 would stand for a missing key.
    EXPECT_EQ(GetProfileInt("Editor\\Find", "FindWhat", 7), 0);
    EXPECT_EQ(GetProfileString("Editor\\Find", "WholeWord", "dflt"), "-12");
    EXPECT_EQ(GetProfileString("Editor\\Replace", "FindWhat", "dflt"), "dflt");
}
