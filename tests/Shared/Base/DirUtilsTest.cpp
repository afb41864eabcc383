/*
 * Pins down the path, file and folder helpers, partly with tables of inputs and exact results and
 * partly with real files in temporary folders. The text helpers treat paths as plain strings, so
 * their tables also fix the odd cases: doubled slashes, backslashes, empty strings and a leading
 * "~". The file tests create their own folder through ScopedTempDir and compare error messages
 * word for word by way of MessageOf. The last tests cover names made by two processes at once and
 * the folders the program finds for itself, which depend on environment variables and the user id.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/FileException.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Shared/Base/VeskException.h"
#include "Support/TestFiles.h"

namespace {

// Returns the message of a CVeskException, or a fixed marker when nothing was thrown, so a missing
// exception shows up as a plain text mismatch. Exceptions of other types pass through and fail the
// test.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CVeskException& e) {
        return e.GetMessage();
    }
    return "(nothing thrown)";
}

// lstat() looks at the entry itself, so a symbolic link to a folder does not count as a folder.
bool IsFolder(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

TEST(DirUtils, Joins)
{
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    // An empty side returns the other unchanged. Where both sides bring a slash one is dropped, so
    // "/a/" and "/b" give "/a/b", but a doubled slash within one side stays. A backslash is no
    // separator here: joining "a\" and "b" still adds a slash.
    const Case cases[] = {
        {"", "x", "x"},        {"x", "", "x"},          {"/a/", "/b", "/a/b"},
        {"/a", "b", "/a/b"},   {"/a/", "b", "/a/b"},    {"/a", "/b", "/a/b"},
        {"a//", "b", "a//b"},  {"a\\", "b", "a\\/b"},   {"/pub/", "x", "/pub/x"},
    };
    // Local paths and URL paths are held to the same table.
    for (const Case& c : cases) {
        EXPECT_EQ(JoinPath(c.a, c.b), c.joined) << c.a << " + " << c.b;
        EXPECT_EQ(JoinUrlPath(c.a, c.b), c.joined) << c.a << " + " << c.b;
    }
}

TEST(DirUtils, PathParts)
{
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* extension;
        const char* withoutExtension;
    };
    // Both kinds of slash end a folder part here. The folder of "/b.txt" is empty, not "/". Only
    // the last dot counts, so "x.tar.gz" gives "gz" and "x.tar", and ".hidden" is all extension.
    // In "my file. old" the extension is " old", yet the name without extension stays whole.
    const Case cases[] = {
        {"a/b\\c.txt", "c.txt", "a/b", "txt", "c"},
        {"a\\", "", "a", "", ""},
        {"/a/b.txt", "b.txt", "/a", "txt", "b"},
        {"/a/", "", "/a", "", ""},
        {"/b.txt", "b.txt", "", "txt", "b"},
        {"b.txt", "b.txt", "", "txt", "b"},
        {"", "", "", "", ""},
        {"a.b/c", "c", "a.b", "", "c"},
        {"c.", "c.", "", "", "c"},
        {"x.tar.gz", "x.tar.gz", "", "gz", "x.tar"},
        {"dir/.hidden", ".hidden", "dir", "hidden", ""},
        {"my file. old", "my file. old", "", " old", "my file. old"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(GetFolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(GetFileNameWithoutExtension(c.path), c.withoutExtension) << c.path;
    }
    EXPECT_EQ(ConvertToForwardSlashes("a\\b/c\\"), "a/b/c/");
    EXPECT_EQ(ConvertToBackslashes("a\\b/c/"), "a\\b\\c\\");
}

TEST(DirUtils, RelativePaths)
{
    struct Case {
        const char* from;
        const char* to;
        const char* local;
        const char* url;
    };
    // A result that is not empty ends in a slash, even when the target looks like a file. Parts
    // are compared with case, and each part of the start that is not shared gives one "../": from
    // "/a/b" to "/c" that is "../../c/". An empty part counts too, so "/a//b" shares only "a" with
    // "/a/b". The URL form leaves "~" out of the comparison: "~/site" to "/site/img" is "img/",
    // where the local form climbs two levels.
    const Case cases[] = {
        {"/a", "/a/b/c.htm", "b/c.htm/", "b/c.htm/"},
        {"/a/b", "/a/b", "", ""},
        {"~/site", "~/site/img", "img/", "img/"},
        {"~/site", "/site/img", "../../site/img/", "img/"},
        {"/Site", "/site/x", "../site/x/", "../site/x/"},
        {"/a/b", "/c", "../../c/", "../../c/"},
        {"a\\b", "a/b/c", "c/", "c/"},
        {"/a//b", "/a/b", "../../b/", "../../b/"},
        {"~", "/x", "../x/", "x/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetRelativePath(c.from, c.to), c.local) << c.from << " -> " << c.to;
        EXPECT_EQ(GetRelativeUrlPath(c.from, c.to), c.url) << c.from << " -> " << c.to;
    }
}

TEST(DirUtils, SamePath)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // "." and ".." are resolved before comparing, and ".." at the root stays there. Case matters,
    // and so does a trailing slash: "/a/" differs from "/a", while two paths that both end in one
    // can match.
    const Case cases[] = {
        {"/x/../a", "/a", true},   {"/a/", "/a", false},     {"/a/./b", "/a/b", true},
        {"/A", "/a", false},       {"a/b/..", "a", true},    {"/a/b/", "/a/c/../b/", true},
        {"/../a", "/a", true},     {"", "", true},           {"/", "/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSamePath(c.a, c.b), c.same) << c.a << " vs " << c.b;
    // 5000 characters exceed Linux's path limit of 4096, and this is reported by an exception and
    // not as "different".
    EXPECT_THROW(IsSamePath(std::string(5000, 'a'), "a"), CVeskException);
}

TEST(DirUtils, PathTests)
{
    EXPECT_FALSE(IsRelativePath("/usr"));
    EXPECT_TRUE(IsRelativePath("usr/lib"));
    // The empty string counts as a relative path, and further down as neither an absolute URL nor
    // as ending in a slash.
    EXPECT_TRUE(IsRelativePath(""));
    EXPECT_TRUE(IsAbsoluteUrl("http://example.org/x"));
    // A leading slash is enough for an absolute URL; no scheme is needed.
    EXPECT_TRUE(IsAbsoluteUrl("/x"));
    EXPECT_FALSE(IsAbsoluteUrl("x/y"));
    EXPECT_FALSE(IsAbsoluteUrl(""));
    EXPECT_TRUE(EndsWithSlash("a/"));
    // Only the forward slash counts here, unlike in the functions that take a path apart.
    EXPECT_FALSE(EndsWithSlash("a\\"));
    EXPECT_FALSE(EndsWithSlash(""));
    EXPECT_FALSE(IsNonEmptyString(nullptr));
    EXPECT_FALSE(IsNonEmptyString(""));
    EXPECT_TRUE(IsNonEmptyString("x"));
}

TEST(DirUtils, HomePaths)
{
    EXPECT_TRUE(IsHomePath("~/x"));
    EXPECT_FALSE(IsHomePath("/x"));
    EXPECT_EQ(StripHomePrefix("~/x"), "x");
    EXPECT_EQ(StripHomePrefix("~"), "");
    // "~" is a home prefix only when it stands alone or a slash follows, so "~x" is an ordinary
    // name and comes back unchanged.
    EXPECT_EQ(StripHomePrefix("~x"), "~x");
    EXPECT_EQ(StripHomePrefix("/x"), "/x");
    EXPECT_EQ(ExpandHomePath("~/a/b", "/home/u"), "/home/u/a/b");
    EXPECT_EQ(ExpandHomePath("~", "/pub"), "/pub");
    // A path without the home prefix is an error here, whereas StripHomePrefix returns it as it
    // is.
    EXPECT_THROW(ExpandHomePath("/x", "/home/u"), CVeskException);
    EXPECT_THROW(ExpandHomePath("", "/home/u"), CVeskException);
}

TEST(DirUtils, SplitPathWithoutVectorSetsTheErrorText)
{
    // Clears what an earlier test may have left on this thread, so the text checked below comes
    // from this call.
    ClearErrorText();
    EXPECT_FALSE(SplitPath("a/b", nullptr));
    EXPECT_TRUE(GetErrorText().ends_with(" : Invalid arguments passed")) << GetErrorText();
    // The old entry must be gone afterwards: the call replaces the contents and does not append.
    std::vector<std::string> parts{"old"};
    // Separators at either end add no part, but the doubled slash gives an empty one, hence the
    // four parts "a", "b", "" and "c".
    EXPECT_TRUE(SplitPath("/a\\b//c/", &parts));
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST(DirUtils, TextFiles)
{
    ScopedTempDir dir;
    const std::string file = dir / "t.txt";
    // Reading turns "\r\n" into "\n", keeps a lone "\r" and ends the text at the byte 0x1A, so
    // "hidden" is not returned. The letter after \x1A must not be a hexadecimal digit, or it would
    // become part of the escape.
    WriteFileBytes(file, "a\r\nb\rc\n\r\nd\x1Ahidden");
    EXPECT_EQ(ReadTextFile(file), "a\nb\rc\n\nd");

    // The program writes "\n" line ends and leaves a carriage return it was given.
    WriteTextFile("x\r\ny\nz", file);
    EXPECT_EQ(ReadFileBytes(file), "x\r\ny\nz");
    WriteTextFileBinary("1\n2", file);
    EXPECT_EQ(ReadFileBytes(file), "1\n2");

    const std::string missing = dir / "missing.txt";
    EXPECT_EQ(MessageOf([&] { ReadTextFile(missing); }),
              "Error reading file \"" + missing + "\": No such file or directory");
    EXPECT_EQ(MessageOf([&] { ReadTextFile(dir.Path()); }),
              "Error reading file \"" + dir.Path() + "\": Is a directory");
    // Neither waits for a writer nor reads forever.
    const std::string fifo = dir / "pipe.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        EXPECT_EQ(MessageOf([&] { ReadTextFile(path); }),
                  "Error reading file \"" + path + "\": Not a regular file");
        EXPECT_FALSE(IsFileReadable(path)) << path;
    }
    // WriteTextFile does not create missing folders; it throws with the system's reason.
    const std::string noFolder = dir / "none/x.txt";
    EXPECT_EQ(MessageOf([&] { WriteTextFile("x", noFolder); }),
              "Error writing to file \"" + noFolder + "\": No such file or directory");
}

TEST(DirUtils, FileChecks)
{
    ScopedTempDir dir;
    const std::string file = dir / "abc.txt";
    WriteFileBytes(file, "abc");
    // This is the standard CRC-32 of the three bytes "abc". An empty file gives 0, so 0 is a valid
    // result, and failure is reported by an exception.
    EXPECT_EQ(ComputeFileCrc(file), 0x352441C2u);
    WriteFileBytes(dir / "empty", "");
    EXPECT_EQ(ComputeFileCrc(dir / "empty"), 0u);
    EXPECT_THROW(ComputeFileCrc(dir / "missing"), CFileException);

    EXPECT_TRUE(PathExists(dir.Path() + "/"));
    EXPECT_TRUE(PathExists(file));
    EXPECT_TRUE(PathExists("/"));
    EXPECT_FALSE(PathExists(dir / "missing"));
    EXPECT_FALSE(PathExists(""));
    EXPECT_TRUE(IsFileReadable(file));
    EXPECT_FALSE(IsFileReadable(dir.Path()));
    EXPECT_FALSE(IsFileReadable(dir / "missing"));
    EXPECT_EQ(GetShortPath(file), file);

    // The second call finds nothing to delete and returns false without throwing. A folder is
    // refused in the same way.
    EXPECT_TRUE(TryDeleteFile(file));
    EXPECT_FALSE(TryDeleteFile(file));
    EXPECT_FALSE(TryDeleteFile(dir.Path()));
}

TEST(DirUtils, CreateFolderTree)
{
    ScopedTempDir dir;
    CreateFolderTree(dir / "a/b", false);
    EXPECT_TRUE(IsFolder(dir / "a/b"));

    // A trailing separator with missing parents still creates the whole tree.
    CreateFolderTree(dir / "c/d/e/", false);
    EXPECT_TRUE(IsFolder(dir / "c/d/e"));

    const std::string file = dir / "file";
    WriteFileBytes(file, "x");
    // The second argument decides what happens to a file already at the path: false leaves it
    // alone without an error, true puts a folder in its place.
    CreateFolderTree(file, false);
    EXPECT_EQ(ReadFileBytes(file), "x");
    CreateFolderTree(file, true);
    EXPECT_TRUE(IsFolder(file));
    CreateFolderTree(dir / "a", true);  // an existing folder stays
    EXPECT_TRUE(IsFolder(dir / "a/b"));

    // A plain file in the middle of the path makes the folder impossible to create, and the
    // message names the whole path asked for.
    WriteFileBytes(dir / "blocker", "x");
    const std::string under = dir / "blocker/sub";
    EXPECT_EQ(MessageOf([&] { CreateFolderTree(under, false); }),
              "Error creating directory \"" + under + "\"");
}

TEST(DirUtils, DeleteFolderTreeNeverFollowsLinksOutOfTheTree)
{
    ScopedTempDir dir;
    WriteFileBytes(dir / "outside/keep.txt", "keep");
    WriteFileBytes(dir / "tree/sub/deep/f.txt", "x");
    WriteFileBytes(dir / "tree/g.txt", "y");
    // One link leads to a folder and sits deep in the tree, the other leads to a file near the
    // top. Deleting must remove the links and leave what they point to.
    ASSERT_EQ(symlink((dir / "outside").c_str(), (dir / "tree/sub/link").c_str()), 0);
    ASSERT_EQ(symlink((dir / "outside/keep.txt").c_str(), (dir / "tree/filelink").c_str()), 0);

    EXPECT_TRUE(DeleteFolderTree(dir / "tree/"));
    EXPECT_FALSE(PathExists(dir / "tree"));
    EXPECT_EQ(ReadFileBytes(dir / "outside/keep.txt"), "keep");

    // The tree is already gone, so false is the answer for nothing deleted. The empty path and the
    // root are refused as well.
    EXPECT_FALSE(DeleteFolderTree(dir / "tree"));
    EXPECT_FALSE(DeleteFolderTree(""));
    EXPECT_FALSE(DeleteFolderTree("/"));
    // A link given as the tree itself is not followed either.
    ASSERT_EQ(symlink((dir / "outside").c_str(), (dir / "top").c_str()), 0);
    EXPECT_FALSE(DeleteFolderTree(dir / "top"));
    EXPECT_EQ(ReadFileBytes(dir / "outside/keep.txt"), "keep");
}

TEST(DirUtils, UniqueNamesFromTwoProcessesNeverClash)
{
    ScopedTempDir dir;
    constexpr int kPerProcess = 200;
    std::set<std::string> before;
    WriteFileBytes(dir / "existing", "x");
    // The child starts with a copy of the parent's memory, so any counter or random state behind
    // the names is the same in both processes.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    const bool inChild = child == 0;
    std::string names;
    // Even rounds make a file and odd rounds a folder, 100 of each per process, all in the same
    // parent folder.
    for (int i = 0; i < kPerProcess; ++i)
        names += (i % 2 == 0 ? CreateUniqueTempFile(dir.Path())
                             : CreateUniqueTempFolder(dir.Path())) + "\n";
    WriteFileBytes(dir / (inChild ? "list.child" : "list.parent"), names);
    // _exit() ends the child at once: no destructor runs, so the temporary folder stays for the
    // parent, and the remaining tests do not run twice.
    if (inChild)
        _exit(0);
    int status = 0;
    // The child's list is complete only once the child has ended, so the parent waits before
    // reading it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    std::set<std::string> all;
    for (const char* list : {"list.child", "list.parent"}) {
        std::istringstream in(ReadFileBytes(dir / list));
        for (std::string line; std::getline(in, line);) {
            // insert() reports false for a name already in the set, whichever process returned it
            // first.
            EXPECT_TRUE(all.insert(line).second) << "returned twice: " << line;
            EXPECT_NE(line, dir / "existing");
            EXPECT_TRUE(PathExists(line));
        }
    }
    // Two lists of 200 names make 400, so a list cut short is noticed too.
    EXPECT_EQ(all.size(), 2u * kPerProcess);
}

TEST(DirUtils, ProgramAndDataFolders)
{
    {
        ScopedEnv program("KESTRUNE_PROGRAM_FOLDER", "/opt/kestrune-data");
        EXPECT_EQ(GetProgramFolder(), "/opt/kestrune-data");
    }
    {
        // An empty variable counts as not set: the result is then a folder that exists.
        ScopedEnv program("KESTRUNE_PROGRAM_FOLDER", "");
        const std::string folder = GetProgramFolder();
        EXPECT_TRUE(IsFolder(folder)) << folder;
    }

    const std::string data = GetAppDataFolder();
    // XDG_CONFIG_HOME must be set when this runs, since a std::string cannot be built from a null
    // pointer. The result ends in a slash and the folder has been created.
    EXPECT_EQ(data, std::string(std::getenv("XDG_CONFIG_HOME")) + "/Dolvane/Kestrune/1.0/");
    EXPECT_TRUE(IsFolder(data));
    EXPECT_EQ(GetAppDataFolder(), data);
}

TEST(DirUtils, PlugInsAreLookedUpInTheInstalledFolderFirst)
{
    // The folder is worked out from the program's path: a program in "bin" gets "lib" beside it
    // plus its own name. Outside "bin" the result is empty.
    EXPECT_EQ(GetPlugInFolder("/opt/kx/bin/kestrune"), "/opt/kx/lib/kestrune");
    EXPECT_EQ(GetPlugInFolder("/work/build/tests/shared_tests"), "");
    EXPECT_EQ(GetPlugInFolder(""), "");

    struct Case {
        const char* what;
        std::vector<std::string> files;  // below the temporary folder
        const char* relative;
        const char* expected;  // below the temporary folder
    };
    // The plug-in folder wins over the program folder. When neither has the file, the path in the
    // program folder is returned although nothing is there, so callers still have to check it.
    const Case cases[] = {
        {"in both", {"lib/kestrune/libp.so", "share/kestrune/libp.so"}, "libp.so",
         "lib/kestrune/libp.so"},
        {"only in the program folder", {"share/kestrune/libp.so"}, "libp.so",
         "share/kestrune/libp.so"},
        {"only in the plug-in folder, in a sub-folder", {"lib/kestrune/sub/libp.so"},
         "sub/libp.so", "lib/kestrune/sub/libp.so"},
        {"in neither: the program folder's path", {}, "libp.so", "share/kestrune/libp.so"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new folder for each case keeps the files of one case from being found in the next.
        ScopedTempDir root;
        for (const std::string& file : test.files)
            WriteFileBytes(root / file, "x");
        EXPECT_EQ(FindPlugInFile(test.relative, root / "lib/kestrune", root / "share/kestrune"),
                  root / test.expected);
    }
    // A program that is not installed has no plug-in folder.
    EXPECT_EQ(FindPlugInFile("libp.so", "", "/work/build/bin"), "/work/build/bin/libp.so");
}

TEST(DirUtils, InstanceFolderIsPrivateAndStable)
{
    const std::string shared = GetSharedTempFolder();
    // The user id in the name gives each user a folder of their own where the temporary folder is
    // shared.
    EXPECT_EQ(GetFileNamePart(shared), "$kestrune-" + std::to_string(getuid()));
    const std::string instance = GetInstanceTempFolder();
    EXPECT_EQ(GetFolderPart(instance), shared);
    EXPECT_TRUE(IsFolder(instance));
    struct stat info {};
    ASSERT_EQ(stat(shared.c_str(), &info), 0);
    // The mask drops the file type bits. What remains must grant access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // When something removed the shared folder, both come back under the same names.
    ASSERT_TRUE(DeleteFolderTree(shared));
    // The path alone is not enough: the call also has to create the folders again, as the next
    // check shows.
    EXPECT_EQ(GetInstanceTempFolder(), instance);
    EXPECT_TRUE(IsFolder(instance));
}
