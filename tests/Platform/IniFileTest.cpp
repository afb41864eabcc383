/*
 * Exercises reading and writing of INI files, and the encoding of names, through real files in a
 * fresh temporary folder. Tests either plant raw bytes and read them through ReadIniString and
 * ReadIniInt, or write through WriteIniString and compare the whole file, which pins the layout as
 * well as the values. Writes within a test build on the file left by the earlier ones, so their
 * order matters to the expected bytes. Tests share no files with one another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "Platform/IniFile.h"
#include "Support/TestFiles.h"

namespace {

// The size counts one place beyond the text, so a read through Read returns at most 1023 bytes.
constexpr std::size_t kBuffer = 1024;

// The default text tells a missing key apart from a key stored with an empty value, which reads as
// "".
std::string Read(const std::string& path, std::string_view section, std::string_view key,
                 std::string_view defaultValue = "(default)")
{
    return ReadIniString(path, section, key, defaultValue, kBuffer);
}

}  // namespace

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault)
{
    ScopedTempDir dir;
    const std::string path = dir / "a.ini";
    EXPECT_EQ(Read(path, "Ftp", "Timeout"), "(default)");
    EXPECT_EQ(ReadIniInt(path, "Ftp", "Timeout", 15), 15);

    // Timeout stands before the first header, in [Build], and as a bare word in [Ftp]. Asking for
    // it in [Ftp] must give the default: the bare word is no key, and neither of the other two
    // lines may leak in.
    WriteFileBytes(path, "Timeout=1\n[Build]\nTimeout=2\n[Ftp]\nRetryCount=3\nTimeout\n");
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* text;
        int number;
    };
    const Case cases[] = {
        {"key before any section", "", "Timeout", "(default)", -7},
        {"key of another section", "Layout", "Timeout", "(default)", -7},
        {"line without equals sign", "Ftp", "Timeout", "(default)", -7},
        {"present", "Ftp", "RetryCount", "3", 3},
        {"present elsewhere", "Build", "Timeout", "2", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(path, c.section, c.key), c.text) << c.name;
        // -7 occurs nowhere in the file, so it can come only from the default argument.
        EXPECT_EQ(ReadIniInt(path, c.section, c.key, -7), c.number) << c.name;
    }
}

TEST(IniFile, WritesCreateAndReplaceInPlace)
{
    ScopedTempDir dir;
    const std::string path = dir / "a.ini";
    ASSERT_TRUE(WriteIniString(path, "Build", "IndexPages", "index.htm"));
    EXPECT_EQ(ReadFileBytes(path), "[Build]\nIndexPages=index.htm\n");

    ASSERT_TRUE(WriteIniString(path, "Ftp", "Timeout", "15"));
    // [Ftp] already follows [Build] here, so the new key has to be inserted at the end of its own
    // section, ahead of the blank separator line, instead of being appended to the file.
    ASSERT_TRUE(WriteIniString(path, "Build", "PreviewOutputFolder", "/tmp/p"));
    ASSERT_TRUE(WriteIniString(path, "Build", "IndexPages", "home.htm"));
    // An empty value is stored as "Timeout=" and does not remove the key.
    ASSERT_TRUE(WriteIniString(path, "Ftp", "Timeout", ""));
    EXPECT_EQ(ReadFileBytes(path),
              "[Build]\nIndexPages=home.htm\nPreviewOutputFolder=/tmp/p\n\n[Ftp]\nTimeout=\n");
    // An empty stored value is a value: neither the text nor the number default applies to
    // the text read, and the number read falls back as the platform's does.
    EXPECT_EQ(Read(path, "Ftp", "Timeout"), "");
    EXPECT_EQ(ReadIniInt(path, "Ftp", "Timeout", 15), 15);
}

TEST(IniFile, KeepsForeignLinesAndReadsCrLf)
{
    ScopedTempDir dir;
    const std::string path = dir / "a.ini";
    WriteFileBytes(path, "; note\r\n[Ftp]\r\n  Timeout = 20\r\nodd line\r\n\r\n[Misc]\r\nA=1\r\n");
    // Blanks around the key name are ignored in the lookup, but the blank after the equals sign
    // belongs to the value. The number read skips it.
    EXPECT_EQ(Read(path, "Ftp", "Timeout"), " 20");
    EXPECT_EQ(ReadIniInt(path, "Ftp", "Timeout", 0), 20);

    // Rewriting turns CR LF line ends into LF and keeps the comment, the indentation and the odd
    // line. The new key goes after the last filled line of [Ftp], before the blank line.
    ASSERT_TRUE(WriteIniString(path, "Ftp", "RetryCount", "5"));
    EXPECT_EQ(ReadFileBytes(path),
              "; note\n[Ftp]\n  Timeout = 20\nodd line\nRetryCount=5\n\n[Misc]\nA=1\n");
}

// A carriage return that ends a value (one no line feed follows) stays the value's, also when
// the program rewrites the file for another key.
TEST(IniFile, KeepsAValueThatEndsInALoneCarriageReturn)
{
    ScopedTempDir dir;
    const std::string path = dir / "a.ini";
    // The lone carriage return sits at the end of the file, before a CR LF in a CR LF file, and
    // before a CR LF in a file that otherwise uses LF. With "\r\r\n", the second CR belongs to the
    // line end and the first to the value.
    for (const char* text : {"[S]\nA=1\nK=v\r", "[S]\r\nA=1\r\nK=v\r\r\n", "[S]\nK=v\r\r\nA=1"}) {
        SCOPED_TRACE(text);
        WriteFileBytes(path, text);
        EXPECT_EQ(Read(path, "S", "K"), "v\r");
        EXPECT_EQ(Read(path, "S", "A"), "1");
        ASSERT_TRUE(WriteIniString(path, "S", "A", "2"));
        // The second write has to parse what the first one produced. Had that been "K=v\r\n", the
        // CR would now count as part of the line end and K would read as "v".
        ASSERT_TRUE(WriteIniString(path, "T", "B", "3"));
        EXPECT_EQ(Read(path, "S", "K"), "v\r");
        EXPECT_EQ(Read(path, "S", "A"), "2");
        EXPECT_EQ(Read(path, "T", "B"), "3");
    }
}

TEST(IniFile, NamesIgnoreCase)
{
    ScopedTempDir dir;
    const std::string path = dir / "a.ini";
    ASSERT_TRUE(WriteIniString(path, "Build", "IndexPages", "a"));
    EXPECT_EQ(Read(path, "BUILD", "indexpages"), "a");
    // Replacing through another spelling changes the value but keeps the section and key names as
    // first stored.
    ASSERT_TRUE(WriteIniString(path, "build", "INDEXPAGES", "b"));
    EXPECT_EQ(ReadFileBytes(path), "[Build]\nIndexPages=b\n");
}

TEST(IniFile, NumbersReadAsWindowsDoes)
{
    struct Case {
        const char* stored;
        int number;
    };
    // Leading blanks and one sign are accepted, then digits up to the first other character: "\t-3
    // 4" gives -3 and "0x10" stops at the x with 0. Text without digits gives 0, not the default;
    // an empty value gives the default 99. Large numbers wrap at 32 bits: 4294967297 is 2^32 + 1
    // and reads as 1.
    const Case cases[] = {
        {"42", 42},          {"-32000", -32000}, {"+7", 7},        {"  12abc", 12},
        {"\t-3 4", -3},      {"abc", 0},         {"-", 0},         {"0x10", 0},
        {"2147483647", 2147483647},              {"4294967297", 1}, {"", 99},
    };
    ScopedTempDir dir;
    const std::string path = dir / "a.ini";
    for (const Case& c : cases) {
        WriteFileBytes(path, std::string("[S]\nK=") + c.stored + "\n");
        EXPECT_EQ(ReadIniInt(path, "S", "K", 99), c.number) << '"' << c.stored << '"';
    }
}

TEST(IniFile, ReadsAreCutToTheBuffer)
{
    ScopedTempDir dir;
    const std::string path = dir / "a.ini";
    ASSERT_TRUE(WriteIniString(path, "S", "Long", std::string(2000, 'x')));
    EXPECT_EQ(Read(path, "S", "Long"), std::string(1023, 'x'));
    // A size of 5 leaves room for four characters. The default text is cut by the same rule, and a
    // size of 0 gives an empty string.
    EXPECT_EQ(ReadIniString(path, "S", "Long", "", 5), "xxxx");
    EXPECT_EQ(ReadIniString(path, "S", "Missing", "default", 4), "def");
    EXPECT_EQ(ReadIniString(path, "S", "Long", "", 0), "");

    // A two-byte character that the buffer would cut in half is left out whole.
    ASSERT_TRUE(WriteIniString(path, "S", "Utf8", std::string(1022, 'x') + "\xC3\xA9z"));
    // 1022 bytes plus the two-byte character make 1024, one more than the 1023 that fit, so the
    // character goes and the z after it too.
    EXPECT_EQ(Read(path, "S", "Utf8"), std::string(1022, 'x'));
    ASSERT_TRUE(WriteIniString(path, "S", "Utf8", std::string(1021, 'x') + "\xC3\xA9z"));
    // Here 1021 + 2 is exactly 1023: the character fits whole and only the z is lost.
    EXPECT_EQ(Read(path, "S", "Utf8"), std::string(1021, 'x') + "\xC3\xA9");
}

TEST(IniFile, NameEncodingIsReversibleAndKeepsOrdinaryNames)
{
    struct Case {
        std::string name;
        std::string stored;
    };
    // Brackets, the equals sign, control characters and blanks at either end are escaped because
    // they would change how a line parses. The percent sign is escaped so that decoding can be
    // exact. Inner blanks, colons and UTF-8 bytes stay as they are.
    const Case cases[] = {
        {"Ftpftp.example.com", "Ftpftp.example.com"},
        {"AutoComplete3", "AutoComplete3"},
        {"Ftp[::1]:21", "Ftp%5B::1%5D:21"},
        {"a=b", "a%3Db"},
        {"100%", "100%25"},
        {"x\r\ny", "x%0D%0Ay"},
        {std::string("n\0l", 3), "n%00l"},
        {" a b ", "%20a b%20"},
        {"tab\there", "tab%09here"},
        {"h\xC3\xA9te", "h\xC3\xA9te"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeIniName(c.name), c.stored) << c.stored;
        EXPECT_EQ(DecodeIniName(c.stored), c.name) << c.stored;
    }
    // A percent sign without two hex digits after it is passed through unchanged.
    EXPECT_EQ(DecodeIniName("%zz%4"), "%zz%4");
}

TEST(IniFile, OutsideNamesPlantNoSectionOrKey)
{
    ScopedTempDir dir;
    const std::string path = dir / "a.ini";
    ASSERT_TRUE(WriteIniString(path, "Build", "IndexPages", "index.htm"));

    // Written raw, this name would close its header early and open a second [Build] with its own
    // IndexPages.
    const std::string section = "Ftpevil]\n[Build]\nIndexPages=planted\n[x";
    const std::string key = "TempPath\r\nIndexPages=planted";
    ASSERT_TRUE(WriteIniString(path, section, key, "value"));
    ASSERT_TRUE(WriteIniString(path, "Build", key, "other"));

    EXPECT_EQ(Read(path, "Build", "IndexPages"), "index.htm");
    // Reads take the same raw names as writes, so callers do not encode them first.
    EXPECT_EQ(Read(path, section, key), "value");
    EXPECT_EQ(Read(path, "Build", key), "other");
    EXPECT_EQ(ReadFileBytes(path),
              "[Build]\nIndexPages=index.htm\nTempPath%0D%0AIndexPages%3Dplanted=other\n\n"
              "[Ftpevil%5D%0A%5BBuild%5D%0AIndexPages%3Dplanted%0A%5Bx]\n"
              "TempPath%0D%0AIndexPages%3Dplanted=value\n");
}

TEST(IniFile, RefusedWritesLeaveTheFileAlone)
{
    ScopedTempDir dir;
    const std::string path = dir / "a.ini";
    ASSERT_TRUE(WriteIniString(path, "S", "K", "v"));
    // Names are escaped, but a value holding a line feed, an inner carriage return or a NUL is
    // refused outright. The first one would otherwise add a second K line.
    for (const std::string& value : {std::string("a\nK=x"), std::string("a\rb"), std::string("a\0b", 3)})
        EXPECT_FALSE(WriteIniString(path, "S", "K", value)) << value;
    EXPECT_EQ(ReadFileBytes(path), "[S]\nK=v\n");

    // A missing parent folder makes the write fail; it is not created.
    EXPECT_FALSE(WriteIniString(dir / "missing/a.ini", "S", "K", "v"));
    // Something in the way that cannot be read as a file is not replaced.
    std::filesystem::create_directory(dir / "folder.ini");
    // The inner file shows afterwards that the folder was left as it was.
    WriteFileBytes(dir / "folder.ini/inside", "x");
    EXPECT_FALSE(WriteIniString(dir / "folder.ini", "S", "K", "v"));
    EXPECT_EQ(ReadFileBytes(dir / "folder.ini/inside"), "x");
}

TEST(IniFile, ReplacementKeepsModeAndLeavesNoTemporaryFile)
{
    ScopedTempDir dir;
    const std::string path = dir / "a.ini";
    WriteFileBytes(path, "[S]\nK=v\n");
    // A mode set explicitly shows that the replaced file takes over the old permissions, not those
    // of a newly created one.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteIniString(path, "S", "K", "w"));
    // Writing the value that is already stored must succeed too.
    ASSERT_TRUE(WriteIniString(path, "S", "K", "w"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // The lock file stays beside the INI file after the writes; other leftovers would fail the
    // comparison.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a.ini", "a.ini.lock"}));
}
