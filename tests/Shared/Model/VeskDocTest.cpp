/*
 * Exercises the project document functions against real files and parsed trees: creating, loading,
 * checking and saving a project, finding or adding the parts below kx:website, page templates, and
 * the small name tests. Failures are compared by message, and failed saves by system error code as
 * well. The save tests also look at the folder afterwards, since a save must leave one complete
 * file, the old or the new, and no temporary file of its own. Some of them rely on Linux features
 * such as tmpfs mounts and flock, and which failures can be provoked depends on whether the tests
 * run as root.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ReplacingFile.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

const std::string kDeclarations = kProgramNamespaceDeclarations;
// Without this declaration a project that holds &nbsp; does not load, as one of the invalid files
// below shows.
const std::string kNbspDoctype = "<!DOCTYPE kx:website [<!ENTITY nbsp \"&#160;\">]>";

// The title line of a load error. Where there is a detail, it follows after an empty line.
std::string LoadMessage(const std::string& path)
{
    return "Error loading Kestrune document \"" + path + "\"";
}

// The text may stand anywhere in the message, so anything before or after it is ignored. Without
// an exception the answer is false.
bool IsInternalError(const std::optional<CVeskException>& e)
{
    return e && e->GetMessage().find(" : An internal error has occurred.") != std::string::npos;
}

bool IsInvalidArguments(const std::optional<CVeskException>& e)
{
    return e && e->GetMessage().ends_with(" : Invalid arguments passed");
}

}  // namespace

TEST(VeskDocProject, NewSaveLoadRoundTripOnDisk)
{
    ScopedTempDir dir;
    const std::string path = dir / "site.ksp";
    CXmlNode project = NewProject();
    EXPECT_TRUE(project.GetValidateOnParse());
    EXPECT_TRUE(ValidateProject(project));
    EXPECT_EQ(Summary(project.GetDocumentElement()), "<kx:content> <kx:layout>");
    EXPECT_EQ(XmlGetAttribute(GetOrCreateContentElement(project), "id"), "content");
    EXPECT_EQ(project.GetDocumentElement().GetNamespaceURI(), kProgramNamespaceUri);

    // Some content with a non-breaking space, a page and a stylesheet part.
    const CXmlNode content = GetOrCreateContentElement(project);
    const CXmlNode item = project.CreateElement("item");
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the \xA0 escape.
    item.AppendChild(project.CreateTextNode("a\xC2\xA0" "b"));
    content.AppendChild(item);
    const CXmlNode layout = GetOrCreateLayoutElement(project);
    layout.AppendChild(CreatePageElement(layout));
    GetOrCreateStylesheetElement(project).AppendChild(project.CreateTextNode("p { }"));

    EXPECT_EQ(SaveProject(project, path), 1);
    // The project is the only entry, so no temporary file has been left beside it.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"site.ksp"});
    const CXmlNode loaded = LoadProject(path);
    EXPECT_TRUE(loaded.GetValidateOnParse());
    EXPECT_EQ(loaded.GetXml(), project.GetXml());
    EXPECT_EQ(XmlFindDescendant(loaded, "item").GetText(), "a\xC2\xA0" "b");

    // Saving again over the file replaces it and keeps its permissions.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // One more part makes the second save differ from the first, so finding it after loading
    // proves that the file was really replaced.
    GetOrCreateWebsiteChild(project, "kx:crc-info");
    EXPECT_EQ(SaveProject(project, path), 1);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask removes the file type bits from st_mode and leaves the permissions. 0640 was set by
    // chmod above, so the file that takes the old one's place must carry it over.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(XmlFindDescendant(LoadProject(path), "kx:crc-info").IsNull());
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"site.ksp"});
}

TEST(VeskDocProject, HandWrittenProjectWithNbspAndAnUnknownPart)
{
    ScopedTempDir dir;
    const std::string path = dir / "hand.ksp";
    WriteFileBytes(path, "<?xml version=\"1.0\"?>\n" + kNbspDoctype + "\n<kx:website " +
                             kDeclarations +
                             ">\n  <kx:future-part keep=\"yes\"/>\n"
                             "  <kx:content id=\"content\"><news>one&nbsp;two</news></kx:content>\n"
                             "  <kx:layout/>\n</kx:website>\n");
    const CXmlNode project = LoadProject(path);
    EXPECT_EQ(XmlFindDescendant(project, "news").GetText(), "one\xC2\xA0two");
    // The part is already there, so the call must find it instead of adding a second one; the
    // attribute and the list of children below prove both.
    const CXmlNode unknown = GetOrCreateWebsiteChild(project, "kx:future-part");
    EXPECT_EQ(XmlGetAttribute(unknown, "keep"), "yes");
    EXPECT_EQ(Summary(project.GetDocumentElement()),
              "<kx:future-part> <kx:content>(<news>('one\xC2\xA0two')) <kx:layout>");
}

TEST(VeskDocProject, InvalidProjectFilesFailWithTheirMessages)
{
    ScopedTempDir dir;
    // The file that the external entity at the end of this test points at.
    WriteFileBytes(dir / "secret.txt", "TOP-SECRET");
    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: the file does not exist
        bool titleOnly;                   // the message is the title alone
        const char* detail;               // else a text the parser's report holds
    };
    const std::string website = "<kx:website " + kDeclarations + ">";
    // Two kinds of failure: a document that parses but lacks the required parts gives the title
    // alone, while a file that cannot be read or parsed adds the parser's report.
    const std::vector<Case> cases{
        {"only kx:layout", website + "<kx:layout/></kx:website>", true, nullptr},
        {"only kx:content", website + "<kx:content/></kx:website>", true, nullptr},
        {"another prefix for the namespace",
         "<site:website xmlns:site=\"" + std::string(kProgramNamespaceUri) +
             "\"><site:content/><site:layout/></site:website>",
         true, nullptr},
        {"no kx:website at all", "<kx:content " + kDeclarations + "><kx:layout/></kx:content>",
         true, nullptr},
        {"not well-formed", website + "\n<kx:content><a></b></kx:content></kx:website>", false,
         "XML Error at line 2"},
        {"nbsp without its declaration",
         website + "<kx:content>a&nbsp;b</kx:content><kx:layout/></kx:website>", false, "nbsp"},
        {"empty file", "", false, "Error ("},
        {"missing file", std::nullopt, false, "Error ("},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each case has its own file name, so for the last one, which writes nothing, there is
        // really no file.
        const std::string path = dir / ("case" + std::to_string(index++) + ".ksp");
        // An empty text still writes a file of zero bytes; only a missing optional writes none.
        if (c.text)
            WriteFileBytes(path, *c.text);
        const auto thrown = Thrown([&] { LoadProject(path); });
        ASSERT_TRUE(thrown) << c.name;
        if (c.titleOnly) {
            EXPECT_EQ(thrown->GetMessage(), LoadMessage(path)) << c.name;
        } else {
            EXPECT_TRUE(StartsWith(thrown->GetMessage(), LoadMessage(path) + "\n\n"))
                << c.name << ": " << thrown->GetMessage();
            EXPECT_NE(thrown->GetMessage().find(c.detail), std::string::npos)
                << c.name << ": " << thrown->GetMessage();
        }
        // Even the missing file gives code 0: the cause stands in the text, unlike in a failed
        // save, which carries the system error.
        EXPECT_EQ(thrown->GetSystemErrorCode(), 0u) << c.name;
    }
    EXPECT_TRUE(IsInvalidArguments(Thrown([] { LoadProject(""); })));

    // An external entity is never read: the file loads without the secret.
    const std::string external = dir / "external.ksp";
    WriteFileBytes(external, "<!DOCTYPE kx:website [<!ENTITY s SYSTEM \"secret.txt\">]>" +
                                 website + "<kx:content>&s;</kx:content><kx:layout/></kx:website>");
    std::string text;
    // Either result is looked at, the XML of the loaded document or the message of the error, so
    // the words of the other file may appear in neither.
    try {
        text = LoadProject(external).GetXml();
    } catch (const CVeskException& e) {
        text = e.GetMessage();
    }
    EXPECT_EQ(text.find("TOP-SECRET"), std::string::npos) << text;
}

// A project with a text of more than ten million characters loads, however the text is
// written; an entity-expansion bomb is refused all the same, also in a file that large.
TEST(VeskDocProject, HugeTextsLoadWhileEntityBombsStayRefused)
{
    ScopedTempDir dir;
    std::string big;
    // Each line holds "&", "<" and ">", so the text needs escaping throughout, and the loop stops
    // just above 10.5 million characters.
    while (big.size() <= 10'500'000)
        big += "Fish & chips <cheap>\n";
    const std::string website = "<kx:website " + kDeclarations + ">";
    // Each level repeats the one below ten times, so &l8; stands for 100 million copies of "lol",
    // or 300 million characters, from a few short lines.
    const std::string bombDeclarations =
        "<!ENTITY l0 \"lol\"><!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
        "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
        "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">"
        "<!ENTITY l4 \"&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;\">"
        "<!ENTITY l5 \"&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;\">"
        "<!ENTITY l6 \"&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;\">"
        "<!ENTITY l7 \"&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;\">"
        "<!ENTITY l8 \"&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;\">";
    std::string escaped;
    // Only the three markup characters are replaced; the other characters are copied one by one.
    for (const char c : big)
        escaped += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : std::string(1, c);
    // The first case also uses &nbsp;, so ordinary entities must still work in a huge file. The
    // last one joins the bomb to a huge text, so that allowing long texts does not let the bomb
    // through.
    const struct {
        const char* name;
        std::string text;
        bool loads;
    } cases[] = {
        {"a huge escaped text", kNbspDoctype + website + "<kx:content><big>" + escaped +
                                    "</big>a&nbsp;b</kx:content><kx:layout/></kx:website>",
         true},
        {"a huge text in a CDATA section", website + "<kx:content><big><![CDATA[" + big +
                                               "]]></big></kx:content><kx:layout/></kx:website>",
         true},
        {"a bomb", "<!DOCTYPE kx:website [" + bombDeclarations + "]>" + website +
                       "<kx:content>&l8;</kx:content><kx:layout/></kx:website>",
         false},
        {"a bomb in a huge file", "<!DOCTYPE kx:website [" + bombDeclarations + "]>" + website +
                                      "<kx:content>&l8;<big>" + escaped +
                                      "</big></kx:content><kx:layout/></kx:website>",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "site.ksp";
        WriteFileBytes(path, c.text);
        // Optional, because the assignment happens inside the lambda and does not take place when
        // loading throws.
        std::optional<CXmlNode> loaded;
        const auto thrown = Thrown([&] { loaded = LoadProject(path); });
        if (!c.loads) {
            ASSERT_TRUE(thrown);
            EXPECT_TRUE(StartsWith(thrown->GetMessage(), LoadMessage(path))) << thrown->GetMessage();
            continue;
        }
        ASSERT_FALSE(thrown) << thrown->GetMessage();
        // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both texts of over
        // ten million characters on a failure.
        EXPECT_TRUE(XmlFindDescendant(*loaded, "big").GetText() == big);
    }
}

TEST(VeskDocProject, ValidityRuleLooksForTheFirstWebsiteAtAnyDepth)
{
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // The first kx:website in document order decides alone: in the third case it is empty, and the
    // complete second one does not help. Below it the two parts may lie at any depth.
    const std::vector<Case> cases{
        {"kx:website inside another root",
         "<outer " + kDeclarations + "><kx:website><kx:content/><kx:layout/></kx:website></outer>",
         true},
        {"kx:content nested deeper",
         "<kx:website " + kDeclarations + "><x><kx:content/></x><kx:layout/></kx:website>", true},
        {"parts outside the first kx:website",
         "<outer " + kDeclarations +
             "><kx:website/><kx:website><kx:content/><kx:layout/></kx:website></outer>",
         false},
        {"names compare case-sensitively",
         "<kx:website " + kDeclarations + "><kx:Content/><kx:layout/></kx:website>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateProject(ParseDocument(c.text)), c.valid) << c.name;
    // A null node is simply not valid; it does not throw.
    EXPECT_FALSE(ValidateProject(CXmlNode()));
}

TEST(VeskDocProject, AFailedSaveLeavesThePreviousFileByteForByteAndSaysWhy)
{
    // Root writes anywhere, so for root small file systems stand in: one filled up, one made
    // read-only; anyone else gets a read-only folder.
    enum class Way { Full, ReadOnlyFileSystem, NoPermission };
    struct Case {
        const char* name;
        Way way;
        // The errno value expected both as the exception's code and, through strerror, in its
        // message.
        int error;
    };
    const Case cases[] = {
        {"full disk", Way::Full, ENOSPC},
        {"read-only file system", Way::ReadOnlyFileSystem, EROFS},
        {"folder without write permission", Way::NoPermission, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skips the cases that do not fit the user: root skips the folder without permission,
        // which would not stop it, and others skip the two that need a mount.
        if ((geteuid() == 0) == (c.way == Way::NoPermission))
            continue;
        ScopedTempDir dir;
        const std::string folder = dir / "project";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        // Declared after dir and so destroyed before it: the folder is unmounted or made writable
        // again before the temporary folder is removed, also when an ASSERT leaves the test early.
        struct Restore {
            std::string folder;
            bool mounted = false;
            ~Restore()
            {
                if (mounted)
                    umount(folder.c_str());
                else
                    chmod(folder.c_str(), 0755);
            }
        } restore{folder};
        if (c.way != Way::NoPermission) {
            // The new file system covers the folder, so everything written below goes into its 64
            // KB.
            restore.mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
            // Being root is not enough to mount in every environment, for example in many
            // containers. Skipping leaves the whole test, not just this case.
            if (!restore.mounted)
                GTEST_SKIP() << "cannot mount a small tmpfs";
        }
        const std::string path = folder + "/site.ksp";
        CXmlNode project = NewProject();
        // This save must work, so it comes before the folder is spoiled; its bytes are what the
        // failed save has to leave untouched.
        SaveProject(project, path);
        const std::string previous = ReadFileBytes(path);

        if (c.way == Way::Full) {
            FILE* filler = fopen((folder + "/filler").c_str(), "w");
            ASSERT_NE(filler, nullptr);
            const std::string block(1024, 'x');
            // Flushing after each block makes a full disk show at that block instead of staying
            // hidden in the buffer. The loop ends with the first write that does not fit.
            while (fwrite(block.data(), 1, block.size(), filler) == block.size() && fflush(filler) == 0) {
            }
            fclose(filler);
        } else if (c.way == Way::ReadOnlyFileSystem) {
            // A remount changes the flags and keeps the contents, so the project saved before is
            // still there.
            ASSERT_EQ(mount("tmpfs", folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        } else {
            // Without write permission on the folder no file can be created in it or renamed,
            // though the project file itself stays writable.
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        }
        // Far more than the space left.
        const CXmlNode content = GetOrCreateContentElement(project);
        for (int i = 0; i < 2000; ++i)
            content.AppendChild(project.CreateElement("item"));

        const auto thrown = Thrown([&] { SaveProject(project, path); });
        ASSERT_TRUE(thrown);
        EXPECT_EQ(thrown->GetMessage(), "Error saving Kestrune document \"" + path + "\": " + strerror(c.error));
        EXPECT_EQ(thrown->GetSystemErrorCode(), static_cast<unsigned>(c.error));
        // Compared as raw bytes, so a file that was cut short or partly rewritten fails even if it
        // would still load.
        EXPECT_EQ(ReadFileBytes(path), previous);
        std::vector<std::string> left = FolderEntries(folder);
        // The filler belongs to the test and exists only in the full disk case; elsewhere this
        // removes nothing. What remains must be the project alone, so the failed save has cleared
        // away its temporary file.
        std::erase(left, "filler");
        EXPECT_EQ(left, std::vector<std::string>{"site.ksp"});
    }
}

TEST(VeskDocProject, SavingThroughSymbolicLinksReplacesTheTargetAndKeepsTheLinks)
{
    struct Case {
        const char* name;
        // Links made before the save: (link, what it points at), relative to the folder.
        std::vector<std::pair<std::string, std::string>> links;
        std::string saveAs;  // the path the project is saved to
        std::string target;  // the file that must hold the project afterwards
        bool targetExists;   // the target holds an older project before the save
    };
    // A relative link is followed from the folder it lies in, so "../real/site.ksp" in "links"
    // leads to "real/site.ksp". The mark "<dir>" stands for the temporary folder, whose path is
    // not known when the table is written.
    const std::vector<Case> cases{
        {"link to a project in another folder", {{"links/site.ksp", "../real/site.ksp"}},
         "links/site.ksp", "real/site.ksp", true},
        {"dangling link", {{"links/new.ksp", "../real/new.ksp"}}, "links/new.ksp",
         "real/new.ksp", false},
        {"chain of a relative and an absolute link",
         {{"links/a.ksp", "b.ksp"}, {"links/b.ksp", "<dir>/real/chain.ksp"}}, "links/a.ksp",
         "real/chain.ksp", true},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        ASSERT_EQ(mkdir((dir / "links").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
        const std::string target = dir / c.target;
        // Leaves an older project behind the link, which must be replaced; without it the link
        // dangles and the save has to create the target.
        if (c.targetExists)
            SaveProject(NewProject(), target);
        // Taken by copy, because the mark is replaced in pointsAt and the table is const.
        for (auto [link, pointsAt] : c.links) {
            if (pointsAt.starts_with("<dir>"))
                pointsAt = dir.Path() + pointsAt.substr(5);
            ASSERT_EQ(symlink(pointsAt.c_str(), (dir / link).c_str()), 0) << c.name;
        }
        CXmlNode project = NewProject();
        // An element that the older project lacks, so finding it later shows that the new one
        // reached the target.
        GetOrCreateWebsiteChild(project, "kx:saved-through-link");
        EXPECT_EQ(SaveProject(project, dir / c.saveAs), 1) << c.name;

        for (const auto& [link, pointsAt] : c.links) {
            struct stat info {};
            // lstat describes the link itself; stat would follow it and report the file behind it.
            ASSERT_EQ(lstat((dir / link).c_str(), &info), 0) << c.name;
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.name << ": " << link;
        }
        // Loaded from the target's own path, so the check does not depend on the links.
        EXPECT_FALSE(XmlFindDescendant(LoadProject(target), "kx:saved-through-link").IsNull())
            << c.name;
        // No temporary file is left in either folder.
        std::vector<std::string> real = FolderEntries(dir / "real");
        EXPECT_EQ(real, std::vector<std::string>{GetFileNamePart(target)}) << c.name;
        // The folder holds as many entries as links were made, so neither a copy of the project
        // nor a temporary file has come to lie beside them.
        EXPECT_EQ(FolderEntries(dir / "links").size(), c.links.size()) << c.name;
    }

    // A loop of links is no file to save into.
    ScopedTempDir dir;
    // Two links that point at each other, which the system reports as ELOOP when it tries to
    // follow them.
    ASSERT_EQ(symlink("b.ksp", (dir / "a.ksp").c_str()), 0);
    ASSERT_EQ(symlink("a.ksp", (dir / "b.ksp").c_str()), 0);
    const auto thrown = Thrown([&] { SaveProject(NewProject(), dir / "a.ksp"); });
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->GetMessage(),
              "Error saving Kestrune document \"" + (dir / "a.ksp") + "\": " + strerror(ELOOP));
    // Both links are still there and nothing has been added.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"a.ksp", "b.ksp"}));
}

TEST(VeskDocProject, ASaveRemovesTheTemporaryFilesOfKilledSavesOfItsProjectOnly)
{
    ScopedTempDir dir;
    const std::string path = dir / "site.ksp";
    SaveProject(NewProject(), path);
    // A save killed half way, in a process of its own: its lock went with it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child kills itself while the object is alive, so no destructor runs and the half-written
    // temporary file stays behind. SIGKILL also keeps the child from going on into the rest of the
    // tests.
    if (child == 0) {
        CReplacingFile killed(path);
        killed.Write("<kx:website");
        raise(SIGKILL);
    }
    int status = 0;
    // Waits until the child is gone and its lock with it; otherwise the save below could meet a
    // lock still held.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::vector<std::string> entries = FolderEntries(dir.Path());
    ASSERT_EQ(entries.size(), 2u);
    // The name of the temporary file is not known beforehand, so it is found as the entry that is
    // not the project.
    const std::string killed = entries[0] == "site.ksp" ? entries[1] : entries[0];

    struct Entry {
        const char* name;
        bool removed;
        bool locked = false;  // a save of the project still running holds it
        bool folder = false;
    };
    // Only the exact pattern may be deleted: the project's file name, a dot, eight lowercase
    // hexadecimal digits and ".tmp". The entries miss it by one detail each, such as another
    // project, capital letters, seven or nine digits, a "g", or something after ".tmp". Two fit
    // the pattern and must stay all the same: a file that is locked and a folder.
    const std::vector<Entry> others{
        {"site.ksp.0123abcd.tmp", true},
        {"site.ksp.00000001.tmp", false, true},
        {"other.ksp.0123abcd.tmp", false},
        {"xsite.ksp.0123abcd.tmp", false},
        {"site.ksp.0123ABCD.tmp", false},
        {"site.ksp.0123abc.tmp", false},
        {"site.ksp.0123abcde.tmp", false},
        {"site.ksp.0123abcg.tmp", false},
        {"site.ksp.0123abcd.tmp.bak", false},
        {"site.ksp.0123abcd.tmpx", false},
        {"site.ksp0123abcd.tmp", false},
        {"site.ksp.fedcba98.tmp", false, false, true},
    };
    std::vector<std::string> kept{"site.ksp"};
    std::vector<int> locks;
    for (const Entry& e : others) {
        const std::string entry = dir / e.name;
        if (e.folder)
            ASSERT_EQ(mkdir(entry.c_str(), 0755), 0);
        else
            WriteFileBytes(entry, "partial");
        if (e.locked) {
            // The descriptor stays open until after the save, since closing it would release the
            // lock. A flock belongs to the opened file and not to the process, so the save sees it
            // as taken although it runs in this same process.
            locks.push_back(open(entry.c_str(), O_RDONLY));
            ASSERT_EQ(flock(locks.back(), LOCK_EX), 0);
        }
        if (!e.removed)
            kept.push_back(e.name);
    }
    // Sorted by name to match the order in which FolderEntries gives the entries.
    std::sort(kept.begin(), kept.end());

    EXPECT_EQ(SaveProject(NewProject(), path), 1);
    // The file of the killed save is not in the list, so it must have been removed along with
    // "site.ksp.0123abcd.tmp".
    EXPECT_EQ(FolderEntries(dir.Path()), kept) << "killed: " << killed;
    for (const int fd : locks)
        close(fd);
}

TEST(VeskDocProject, APathThatIsNoRegularFileIsRefusedAtOnce)
{
    ScopedTempDir dir;
    const std::string fifo = dir / "pipe.ksp";
    // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so a load
    // that did not look at the kind of file first would hang here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"named pipe without a writer", fifo, "Not a regular file"},
        {"endless device", "/dev/zero", "Not a regular file"},
        {"folder", dir.Path(), "Is a directory"},
    };
    for (const Case& c : cases) {
        const auto thrown = Thrown([&] { LoadProject(c.path); });
        ASSERT_TRUE(thrown) << c.name;
        // The path appears twice: in the title and again in the detail after the empty line.
        EXPECT_TRUE(StartsWith(thrown->GetMessage(),
                               LoadMessage(c.path) + "\n\nError processing \"" + c.path + "\""))
            << c.name << ": " << thrown->GetMessage();
        EXPECT_TRUE(thrown->GetMessage().ends_with(c.reason))
            << c.name << ": " << thrown->GetMessage();
    }
}

TEST(VeskDocWebsite, PartsAreFoundOrAppended)
{
    CXmlNode project = NewProject();
    const CXmlNode crc = GetOrCreateWebsiteChild(project, "kx:crc-info");
    EXPECT_EQ(Summary(project.GetDocumentElement()), "<kx:content> <kx:layout> <kx:crc-info>");
    EXPECT_EQ(crc.GetNamespaceURI(), kProgramNamespaceUri);
    // Compares the nodes themselves and not their contents: the second call must return the
    // element made by the first.
    EXPECT_TRUE(GetOrCreateWebsiteChild(project, "kx:crc-info") == crc);
    EXPECT_TRUE(GetOrCreateLayoutElement(project) == XmlFindDescendant(project, "kx:layout"));

    // Removing a part that is not there leaves the document as it was.
    const std::string before = project.GetXml();
    // A new project has no stylesheet part, so there is nothing to remove, and none may be created
    // on the way.
    RemoveStylesheetElement(project);
    EXPECT_EQ(project.GetXml(), before);
    RemoveContentElement(project);
    EXPECT_EQ(Summary(project.GetDocumentElement()), "<kx:layout> <kx:crc-info>");

    // Putting a part back appends it; one that is there moves to the end.
    const CXmlNode layout = GetOrCreateLayoutElement(project);
    // The layout stands before kx:crc-info here and is moved behind it; a second copy would show
    // in the list of children below.
    AppendWebsitePart(layout, project);
    // The getter has already placed the new stylesheet at the end, so appending it again must
    // leave exactly one.
    AppendWebsiteChild(GetOrCreateStylesheetElement(project), project);
    EXPECT_EQ(Summary(project.GetDocumentElement()), "<kx:crc-info> <kx:layout> <kx:stylesheet>");
    RemoveLayoutElement(project);
    EXPECT_EQ(Summary(project.GetDocumentElement()), "<kx:crc-info> <kx:stylesheet>");

    // No kx:website: appending fails, the getter creates one.
    const CXmlNode empty = ParseDocument("<other/>");
    const CXmlNode node = empty.CreateElement("x");
    // Appending needs a kx:website that is already there and fails without one, even though the
    // document has a root element.
    EXPECT_TRUE(IsInternalError(Thrown([&] { AppendToWebsiteElement(node, empty); })));
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { AppendToWebsiteElement(CXmlNode(), project); })));
    EXPECT_TRUE(IsInvalidArguments(Thrown([] { GetOrCreateWebsiteChild(CXmlNode(), "kx:x"); })));
    CXmlNode bare;
    ASSERT_EQ(XmlCreateDocument(bare), 1);
    // On a document without any element the getter makes kx:website the root.
    const CXmlNode website = GetOrCreateWebsiteElement(bare);
    EXPECT_EQ(website.GetNamespaceURI(), kProgramNamespaceUri);
    EXPECT_TRUE(bare.GetDocumentElement() == website);
}

TEST(VeskDocPages, PageTemplateAndUniqueIds)
{
    const CXmlNode layout =
        ParseDocument("<kx:layout " + kDeclarations +
                      "><kx:page id=\"page\"/><x id=\"page-1\"/><kx:page id=\"page-2\"/>"
                      "<kx:page id=\"index\"/></kx:layout>")
            .GetDocumentElement();
    // Only the ids of kx:page elements count: "page" is taken, but "page-1" belongs to an x
    // element and is therefore free.
    EXPECT_EQ(MakeUniquePageId(layout), "page-1");
    EXPECT_EQ(MakeUniquePageId(layout, "index"), "index-1");
    // The number is added behind the whole id and does not continue one already in it, so "page-2"
    // gives "page-2-1" and not "page-3".
    EXPECT_EQ(MakeUniquePageId(layout, "page-2"), "page-2-1");
    EXPECT_EQ(MakeUniquePageId(layout, "news"), "news");
    // An empty id is returned as it is, with no number and no default.
    EXPECT_EQ(MakeUniquePageId(layout, ""), "");
    const CXmlNode none = ParseDocument("<kx:layout " + kDeclarations + "/>").GetDocumentElement();
    EXPECT_EQ(MakeUniquePageId(none), "page");

    const CXmlNode page = CreatePageElement(layout);
    // The page is made for the layout but not put into it; the caller appends it.
    EXPECT_TRUE(page.GetParentNode().IsNull());
    EXPECT_EQ(page.GetNodeName(), "kx:page");
    EXPECT_EQ(page.GetNamespaceURI(), kProgramNamespaceUri);
    EXPECT_EQ(GetPageId(page), "page-1");
    EXPECT_EQ(Summary(page), "<kx:head> <kx:body>");
    std::vector<std::string> names;
    XmlGetAttributeNames(page, names);
    // Namespace declarations are left out of the list, so only the page's own attributes are
    // compared, in their order. The kx declaration is checked separately below.
    std::erase_if(names, [](const std::string& name) { return IsXmlnsAttributeName(name); });
    std::string joined;
    for (const std::string& name : names)
        joined += name + " ";
    EXPECT_EQ(joined,
              "show-when output src key id background bgcolor bottommargin class lang language "
              "leftmargin rightmargin scroll style topmargin bgproperties link vlink onactivate "
              "onafterprint onbeforecut onbeforedeactivate onbeforepaste onbeforeprint "
              "onbeforeunload onclick oncontextmenu oncontrolselect oncut ondblclick "
              "ondeactivate ondrag ondragend ondragenter ondragleave ondragover ondragstart "
              "ondrop onfilterchange onkeydown onkeypress onkeyup onload onlosecapture "
              "onmousedown onmouseenter onmouseleave onmousemove onmouseout onmouseover "
              "onmouseup onpaste onpropertychange onreadystatechange onresizeend onresizestart "
              "onscroll onselect onselectstart onunload ");
    std::string value;
    EXPECT_TRUE(page.GetAttribute("xmlns:kx", value));
    EXPECT_EQ(value, kProgramNamespaceUri);

    EXPECT_TRUE(IsInvalidArguments(Thrown([] { GetPageId(CXmlNode()); })));
    // A node of the wrong kind is refused like a null one, be it another element or the document.
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { GetPageId(layout); })));
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { GetPageId(layout.GetOwnerDocument()); })));
}

TEST(VeskDocNames, SmallPredicates)
{
    const CXmlNode root = ParseDocument("<r " + kDeclarations +
                                        "><kx:page/><kx:layout/><kx:content/><kx:stylesheet/>"
                                        "<page/>text</r>")
                              .GetDocumentElement();
    XmlNodeVector nodes;
    XmlGetChildNodes(root, nodes);
    // Five elements and the text node. The last two, a page without the prefix and the text, must
    // match none of the four tests.
    ASSERT_EQ(nodes.size(), 6u);
    struct Case {
        bool (*predicate)(const CXmlNode&);
        const char* name;
        size_t matching;
    };
    // The number is the index of the one child the test must accept; all others must be refused.
    for (const Case& c : std::vector<Case>{{IsPageElement, "page", 0},
                                           {IsLayoutElement, "layout", 1},
                                           {IsContentElement, "content", 2},
                                           {IsStylesheetElement, "stylesheet", 3}}) {
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(c.predicate(nodes[i]), i == c.matching) << c.name << " " << i;
    }
    // The four tests treat a null node differently: these two answer false, while those for pages
    // and stylesheets throw.
    EXPECT_FALSE(IsLayoutElement(CXmlNode()));
    EXPECT_FALSE(IsContentElement(CXmlNode()));
    EXPECT_TRUE(IsInvalidArguments(Thrown([] { IsPageElement(CXmlNode()); })));
    EXPECT_TRUE(IsInvalidArguments(Thrown([] { IsStylesheetElement(CXmlNode()); })));

    // Names that begin with "kx" are internal, and so are the declarations of the kx and xsl
    // prefixes. Case counts, so "KXID" is an ordinary name, as is a lone "k".
    for (const char* name : {"kxid", "kxsupid", "kxtext", "kx:thing", "xmlns:kx", "xmlns:xsl"})
        EXPECT_TRUE(IsInternalPropertyName(name)) << name;
    for (const char* name : {"id", "xmlns", "KXID", "xmlns:other", "k"})
        EXPECT_FALSE(IsInternalPropertyName(name)) << name;

    // A null pointer is allowed and counts as blank, like an empty text or one of white space
    // only.
    EXPECT_FALSE(IsNonBlankText(nullptr));
    EXPECT_FALSE(IsNonBlankText(""));
    EXPECT_FALSE(IsNonBlankText(" \t\r\n"));
    EXPECT_TRUE(IsNonBlankText("  x "));

    const CXmlNode ids =
        ParseDocument("<r><a kxid=\"42\"/><b kxid=\"7x\"/><c kxid=\"x\"/><d/></r>")
            .GetDocumentElement();
    XmlNodeVector elements;
    XmlGetChildElements(ids, elements);
    // The number is read from the leading digits and the rest is ignored, so "7x" gives 7. A value
    // without leading digits and a missing attribute both give 0, so 0 cannot be told from no id.
    EXPECT_EQ(ReadXmlElementId(elements[0]), 42);
    EXPECT_EQ(ReadXmlElementId(elements[1]), 7);
    EXPECT_EQ(ReadXmlElementId(elements[2]), 0);
    EXPECT_EQ(ReadXmlElementId(elements[3]), 0);
}
