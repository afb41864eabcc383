/*
 * Checks how settings are stored in and read from one text file of sections and key lines. A
 * ConfigKey carries a section, a key name and two defaults, one as text and one as number; the
 * tests write through the setters, read back through the getters, and often compare the file's
 * bytes too. Optional suffixes extend the section and the key name. The fixture removes the file
 * before and after a test, because its tests work on the same path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Shared/Settings/ConfigKeys.h"
#include "Support/ChildProcesses.h"
#include "Support/TestFiles.h"

namespace {

// Every test starts from no settings file. The test main points XDG_CONFIG_HOME at a folder
// of its own before anything asks for the application-data folder, which is kept for the
// whole process, so all tests of this program share that one file.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* configHome = std::getenv("XDG_CONFIG_HOME");
        // Must come before the path check, which builds a std::string from this pointer; a null
        // there would be undefined behaviour.
        ASSERT_NE(configHome, nullptr);
        m_path = GetConfigFilePath();
        ASSERT_EQ(m_path, std::string(configHome) + "/Dolvane/Kestrune/1.0/Kestrune.cfg");
        std::remove(m_path.c_str());
    }
    void TearDown() override { std::remove(m_path.c_str()); }

    std::string FileText() const { return ReadFileBytes(m_path); }

    std::string m_path;
};

// A key made up for these tests. Its default text is not empty, so a stored empty value can be
// told from a missing one.
constexpr ConfigKey kTestText{"Test", "Text", "default text", 0};

}  // namespace

TEST_F(ConfigFileTest, TableDefaultsOnMissingAndEmptyFile)
{
    struct Case {
        const char* section;
        const char* name;
        const ConfigKey& key;
        const char* text;
        int number;
    };
    // The two literals are joined into one, so the blank at the end of the first is what keeps its
    // last name and default.asp apart.
    const char* indexPages =
        "index.php index.htm index.html index.asp default.php default.html default.html "
        "default.asp";
    const Case cases[] = {
        {"Build", "IndexPages", kConfigBuildIndexPages, indexPages, 0},
        {"Build", "PreviewOutputFolder", kConfigBuildPreviewOutputFolder, "", 0},
        {"Ftp", "RetryCount", kConfigFtpRetryCount, "5", 5},
        {"Ftp", "Timeout", kConfigFtpTimeout, "15", 15},
        {"Ftp", "TempPath", kConfigFtpHostTempPath, "", 0},
        {"ImportPlugins", "Plugins", kConfigImportPlugInsPlugins, "", 0},
        {"", "Filter", kConfigImportPlugInFilter, "", 0},
        {"", "Path", kConfigImportPlugInPath, "", 0},
        {"", "Extensions", kConfigImportPlugInExtensions, "", 0},
        {"AutoComplete", "Property", kConfigAutoCompleteProperty, "", 0},
        {"AutoComplete", "StringCount", kConfigAutoCompleteStringCount, "", -1},
        {"AutoComplete", "AddString", kConfigAutoCompleteAddString, "", 1},
        {"AutoComplete", "String", kConfigAutoCompleteString, "", 0},
        {"Misc", "CheckForUpdates", kConfigMiscCheckForUpdates, "", 1},
        {"Layout", "Left", kConfigLayoutLeft, "", -32000},
        {"Layout", "Top", kConfigLayoutTop, "", -32000},
        {"Layout", "Width", kConfigLayoutWidth, "", 620},
        {"Layout", "Height", kConfigLayoutHeight, "", 400},
        {"Layout", "State", kConfigLayoutState, "", 5},
        {"Layout", "SplitterPos", kConfigLayoutSplitterPos, "", 450},
        {"Layout", "SrcDlgState", kConfigLayoutSrcDlgState, "", 5},
        {"Layout", "SrcDlgLeft", kConfigLayoutSrcDlgLeft, "", -32000},
        {"Layout", "SrcDlgTop", kConfigLayoutSrcDlgTop, "", -32000},
        {"Layout", "SrcDlgWidth", kConfigLayoutSrcDlgWidth, "", 620},
        {"Layout", "SrcDlgHeight", kConfigLayoutSrcDlgHeight, "", 400},
        {"Layout", "LayoutTagDlgState", kConfigLayoutLayoutTagDlgState, "", 5},
        {"Layout", "LayoutTagDlgLeft", kConfigLayoutLayoutTagDlgLeft, "", -32000},
        {"Layout", "LayoutTagDlgTop", kConfigLayoutLayoutTagDlgTop, "", -32000},
        {"Layout", "LayoutTagDlgWidth", kConfigLayoutLayoutTagDlgWidth, "", 620},
        {"Layout", "LayoutTagDlgHeight", kConfigLayoutLayoutTagDlgHeight, "", 400},
        {"Layout", "TemplateDlgState", kConfigLayoutTemplateDlgState, "", 5},
        {"Layout", "TemplateDlgLeft", kConfigLayoutTemplateDlgLeft, "", -32000},
        {"Layout", "TemplateDlgTop", kConfigLayoutTemplateDlgTop, "", -32000},
        {"Layout", "TemplateDlgWidth", kConfigLayoutTemplateDlgWidth, "", 620},
        {"Layout", "TemplateDlgHeight", kConfigLayoutTemplateDlgHeight, "", 400},
        {"Layout", "HelpWindowState", kConfigLayoutHelpWindowState, "", 5},
        {"Layout", "HelpWindowLeft", kConfigLayoutHelpWindowLeft, "", -32000},
        {"Layout", "HelpWindowTop", kConfigLayoutHelpWindowTop, "", -32000},
        {"Layout", "HelpWindowWidth", kConfigLayoutHelpWindowWidth, "", 400},
        {"Layout", "HelpWindowHeight", kConfigLayoutHelpWindowHeight, "", 600},
        {"Layout", "ContentSplitter1Ratio", kConfigLayoutContentSplitter1Ratio, "", 70000},
        {"Layout", "ContentSplitter2Ratio", kConfigLayoutContentSplitter2Ratio, "", 50000},
        {"Layout", "ContentSplitter3Ratio", kConfigLayoutContentSplitter3Ratio, "", 50000},
        {"Layout", "ContentSplitter4Ratio", kConfigLayoutContentSplitter4Ratio, "", 50000},
        {"Layout", "LayoutPageSplitter2Ratio", kConfigLayoutLayoutPageSplitter2Ratio, "", 12000},
        {"Layout", "LayoutPageSplitter3Ratio", kConfigLayoutLayoutPageSplitter3Ratio, "", 50000},
        {"Layout", "LayoutPageSplitter5Ratio", kConfigLayoutLayoutPageSplitter5Ratio, "", 50000},
        {"Layout", "PreviewPageSplitter1Ratio", kConfigLayoutPreviewPageSplitter1Ratio, "", 50000},
        {"Layout", "PreviewPageSplitter2Ratio", kConfigLayoutPreviewPageSplitter2Ratio, "", 50000},
        {"Layout", "UploadPageSplitter1Ratio", kConfigLayoutUploadPageSplitter1Ratio, "", 50000},
        {"Layout", "UploadPageSubSplitterRatio", kConfigLayoutUploadPageSubSplitterRatio, "", 30000},
    };
    for (const bool fileExists : {false, true}) {
        if (fileExists)
            WriteFileBytes(m_path, "");
        for (const Case& c : cases) {
            EXPECT_STREQ(c.key.section, c.section) << c.name;
            EXPECT_STREQ(c.key.key, c.name);
            EXPECT_EQ(GetConfigString(c.key), c.text) << c.name << " " << fileExists;
            EXPECT_EQ(GetConfigInt(c.key), c.number) << c.name << " " << fileExists;
        }
    }
    // Reading stores no defaults: the file is still empty after the whole table was read.
    EXPECT_EQ(FileText(), "");
}

TEST_F(ConfigFileTest, EscapedValuesRoundTripOnOneLine)
{
    SetConfigString("a\nb\"", kTestText);
    EXPECT_EQ(FileText(), "[Test]\nText=a\\nb\\\"\n");
    EXPECT_EQ(GetConfigString(kTestText), "a\nb\"");

    // They go to one key in turn, each replacing the one before. The empty value has to stay last,
    // as the file text checked at the end holds what was written last.
    const std::string values[] = {
        "C:\\Sites\\new\\",  "it's \"quoted\"", "cr\rlf\r\n", "\\n is not a line feed",
        "h\xC3\xA9llo",      " blanks ",        "=[x]=",      "",
    };
    for (const std::string& value : values) {
        SetConfigString(value, kTestText, "", "Key");
        EXPECT_EQ(GetConfigString(kTestText, "", "Key"), value) << value;
    }
    // The empty value is stored: the default no longer applies.
    EXPECT_EQ(FileText(), "[Test]\nText=a\\nb\\\"\nTextKey=\n");
}

TEST_F(ConfigFileTest, EscapingFollowsItsFiveRules)
{
    struct Case {
        const char* value;
        const char* stored;
    };
    const Case escaped[] = {
        {"a\\b", "a\\\\b"}, {"\n\r", "\\n\\r"}, {"\"'", "\\\"\\'"}, {"\\n", "\\\\n"}, {"", ""},
    };
    for (const Case& c : escaped) {
        EXPECT_EQ(EscapeConfigValue(c.value), c.stored) << c.value;
        EXPECT_EQ(UnescapeConfigValue(c.stored), c.value) << c.stored;
    }
    // Here value is the stored text and stored is what it reads as, the other way round from the
    // table above. A backslash before a letter that forms no escape stays, and a lone one at the
    // end is dropped: three backslashes give one from the first pair and nothing from the third.
    const Case unescaped[] = {
        {"ab\\", "ab"}, {"\\t", "\\t"}, {"C:\\temp", "C:\\temp"}, {"\\\\\\", "\\"},
    };
    for (const Case& c : unescaped)
        EXPECT_EQ(UnescapeConfigValue(c.value), c.stored) << c.value;

    // Stored texts that no write of ours made read the same way.
    WriteFileBytes(m_path, "[Test]\nText=ends in \\\nTab=\\t\n");
    EXPECT_EQ(GetConfigString(kTestText), "ends in ");
    EXPECT_EQ(GetConfigString({"Test", "Tab", nullptr, 0}), "\\t");
}

TEST_F(ConfigFileTest, NumbersAndSuffixes)
{
    SetConfigInt(-32000, kConfigLayoutLeft);
    SetConfigInt(4, kConfigAutoCompleteString, "3", "12");
    EXPECT_EQ(FileText(), "[Layout]\nLeft=-32000\n\n[AutoComplete3]\nString12=4\n");
    EXPECT_EQ(GetConfigInt(kConfigLayoutLeft), -32000);
    EXPECT_EQ(GetConfigString(kConfigAutoCompleteString, "3", "12"), "4");
    // Suffixes 31 and 2 share their digits with 3 and 12 but lead to String2 in AutoComplete31, a
    // different entry that was not written.
    EXPECT_EQ(GetConfigString(kConfigAutoCompleteString, "31", "2"), "");

    // A number stored as typed into the settings dialog reads as its leading digits.
    SetConfigString("20 seconds", kConfigFtpTimeout);
    EXPECT_EQ(GetConfigInt(kConfigFtpTimeout), 20);
    // Text without leading digits reads as 0 and not as the default 15, which is for a missing
    // key.
    SetConfigString("soon", kConfigFtpTimeout);
    EXPECT_EQ(GetConfigInt(kConfigFtpTimeout), 0);
}

TEST_F(ConfigFileTest, LongValuesAreCutWhenRead)
{
    SetConfigString(std::string(1500, 'x'), kTestText);
    EXPECT_EQ(GetConfigString(kTestText), std::string(1023, 'x'));
    // A cut through an escape leaves its backslash alone at the end, which is dropped.
    SetConfigString(std::string(1022, 'x') + "\n", kTestText);
    // The line feed is stored as two characters, which makes 1024. Keeping 1023 leaves the 1022
    // letters and the backslash, so the limit must be applied before unescaping.
    EXPECT_EQ(GetConfigString(kTestText), std::string(1022, 'x'));
}

TEST_F(ConfigFileTest, HostNameWithBracketAndLineFeedPlantsNothing)
{
    // Used as a section suffix. Written as it is, the bracket and line feed would end the section
    // line early, and the rest would be read as a Build section with its own IndexPages.
    const std::string host = "evil.example]\n[Build]\nIndexPages=planted.htm\n[Ftp";
    SetConfigInt(1, kConfigFtpHostTempPath, host, "count");
    SetConfigString("/site/kx12.tmp", kConfigFtpHostTempPath, host, "0");

    EXPECT_EQ(GetConfigString(kConfigBuildIndexPages), kConfigBuildIndexPages.defaultText);
    EXPECT_EQ(GetConfigInt(kConfigFtpHostTempPath, "", "count"), 0);
    // Writing and reading have to change the host name in the same way, or the values could not be
    // found again.
    EXPECT_EQ(GetConfigInt(kConfigFtpHostTempPath, host, "count"), 1);
    EXPECT_EQ(GetConfigString(kConfigFtpHostTempPath, host, "0"), "/site/kx12.tmp");
    const std::string text = FileText();
    // One section line and two key lines make the 3 line feeds, and the section's own bracket is
    // the 1 counted below.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '['), 1) << text;

    // An ordinary host name is stored as it is.
    SetConfigInt(0, kConfigFtpHostTempPath, "ftp.example.com", "count");
    EXPECT_NE(FileText().find("\n[Ftpftp.example.com]\nTempPathcount=0\n"), std::string::npos);
}

TEST_F(ConfigFileTest, TwoThreadsAndTwoProcessesLoseNoKey)
{
    constexpr int kWrites = 150;
    // Every writer has a section of its own, so 4 times 150 keys end up in one file. A write that
    // rebuilt the file from an outdated copy would drop keys of the others.
    const auto writeKeys = [](const std::string& writer) {
        for (int i = 0; i < kWrites; ++i)
            SetConfigInt(i, kTestText, writer, std::to_string(i));
    };

    // The children are forked before any thread starts, so they inherit no held lock.
    std::vector<pid_t> children;
    for (const char* writer : {"Process1", "Process2"}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeKeys(writer);
            // _exit leaves without running exit handlers or flushing stdio buffers copied from the
            // parent. Returning instead would send the child on through the rest of the test.
            _exit(0);
        }
        children.push_back(child);
    }
    std::thread first(writeKeys, "Thread1");
    std::thread second(writeKeys, "Thread2");
    first.join();
    second.join();
    ExpectChildrenSucceeded(children);

    // The key is spelled out with the default -1, outside the written 0 to 149. With kTestText and
    // its default 0, a lost first key would look the same as a written 0.
    for (const char* writer : {"Process1", "Process2", "Thread1", "Thread2"})
        for (int i = 0; i < kWrites; ++i)
            ASSERT_EQ(GetConfigInt({"Test", "Text", nullptr, -1}, writer, std::to_string(i)), i)
                << writer << " " << i;
}

// Run in a fresh process (the application-data folder is kept once found), whose settings
// folder cannot be made because a file stands in its path.
TEST(ConfigFile, WithoutAFolderReadsDefaultsAndDropsWrites)
{
    // With this style the test program is started again for the statement below, instead of
    // carrying on in a forked copy where the folder may already be known. The fixture is not used
    // either, as its SetUp asks for the path.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variable is set before the first settings call of the statement. /dev/null is no folder,
    // so nothing can be created below it. The two writes must pass without failing, and the reads
    // must give -32000 and 15 rather than the 3 and x just written; exit code 0 reports that.
    EXPECT_EXIT(
        {
            setenv("XDG_CONFIG_HOME", "/dev/null/config", 1);
            SetConfigInt(3, kConfigLayoutLeft);
            SetConfigString("x", kConfigFtpTimeout);
            const bool defaults = GetConfigInt(kConfigLayoutLeft) == -32000 &&
                                  GetConfigString(kConfigFtpTimeout) == "15";
            _exit(defaults ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
