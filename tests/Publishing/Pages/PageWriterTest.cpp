// The page writer over real pages documents: a compiled layout fixture's pages and small
// hand-written ones, written into temporary folders through the program folder's raw.xsl.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "Publishing/Layout/LayoutTestSupport.h"
#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Pages/PageWriter.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/VeskException.h"
#include "Support/TestFiles.h"

namespace {

// Drives the writer that turns a pages document into files, and checks the files, messages and
// records it leaves. A WriterRun holds what one run reads and fills: the context with its error
// count, the checksum records, the list of written pages and the resources. Most tests build a
// pages document, pass it with a temporary folder to SaveGeneratedPages and then read the folder
// back. ReportPageTargetClashes is checked on page targets alone, without writing.
struct WriterRun {
    std::vector<std::string> messages;
    GenerationContext context;
    CrcInfo crc;
    GeneratedPages pages;
    SiteResourceList resources;

    WriterRun()
    {
        // Messages are kept as "kind: text". In the tests below 0 marks an error, 1 progress and 2
        // a warning.
        context.messageCallback = [](int kind, const std::string& text, void* user) {
            static_cast<WriterRun*>(user)->messages.push_back(std::to_string(kind) + ": " + text);
        };
        // The context points back at this object, so a WriterRun must not be copied or moved: the
        // messages of the copy would go to the original.
        context.callbackUser = this;
        resources.Add({"logo", "art/logo.gif", "img/logo.gif", 1, 0});
    }

    bool HasMessage(const std::string& message) const
    {
        for (const std::string& m : messages) {
            if (m == message)
                return true;
        }
        return false;
    }
};

CXmlNode PagesDocument(const std::string& pages)
{
    CXmlNode document;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and does not compile
    // in a function that returns one.
    EXPECT_EQ(XmlCreateDocument(document), 1);
    EXPECT_TRUE(document.LoadXml(std::string("<html-pages ") + kProgramNamespaceDeclarations + ">" +
                                 pages + "</html-pages>"));
    return document;
}

TEST(PageWriterTest, WritesCompiledPagesWithTheirLinksResolved)
{
    const std::string content = "<item id=\"n1\">News</item>";
    const std::string layout =
                "<kx:page id=\"home\" output=\"index.htm\"><kx:body>"
                "<a href=\"kx:getUrl('news')\">n</a><a href=\"kx:getUrl('news#top')\">t</a>"
                "<a href=\"~/img/x.gif\">h</a><img src=\"res://logo\"/><p>Acme MARK</p>"
                "</kx:body></kx:page>"
                "<kx:page id=\"news\" output=\"news/index.html\"><kx:body>"
                "<a href=\"kx:getUrl('home')\">h</a><a href=\"kx:getUrl('gone')\">g</a>"
                "<a href=\"kx:getUrl('news')\">self</a></kx:body></kx:page>";
    const ScopedTempDir folder;
    // Rules match without regard to case and their replacement goes out unescaped: "Acme MARK"
    // becomes "<b> Brand" with a real "<".
    const ReplaceRules rules = {{"mark", "Brand", true, ""}, {"acme", "<b>", true, ""}};

    struct Case {
        const char* name;
        bool relative;
        bool notLocal;
        std::vector<std::string> home;
        std::vector<std::string> news;
    };
    const std::vector<Case> cases = {
        {"relative, FTP build", true, true,
         {"href=\"news/\"", "href=\"news/#top\"", "href=\"img/x.gif\"", "src=\"img/logo.gif\"",
          "<b> Brand"},
         {"href=\"../\"", "href=\"#\"", "href=\"index.html\""}},
        {"relative, local build", true, false,
         {"href=\"news/index.html\"", "href=\"news/index.html#top\""},
         {"href=\"../index.htm\"", "href=\"index.html\""}},
        {"absolute, FTP build", false, true,
         {"href=\"http://h.test/news/\"", "href=\"http://h.test/news/#top\"",
          "href=\"http://h.test/img/x.gif\"", "src=\"http://h.test/img/logo.gif\""},
         {"href=\"http://h.test/\"", "href=\"http://h.test/news/\""}},
    };
    for (const Case& test : cases) {
        WriterRun run;
        run.context.notLocal = test.notLocal;
        run.context.replaceRules = &rules;
        LayoutFixture fixture;
        fixture.Run(content, layout);
        const CXmlNode pages = fixture.pages;
        ASSERT_FALSE(pages.IsNull()) << test.name;
        // Each case writes to a folder of its own that does not exist yet, so the writer has to
        // create it.
        const std::string out = folder / test.name;
        SaveGeneratedPages(pages, "http://h.test", out, test.relative, &run.resources,
                           &run.context, &run.crc, &run.pages);

        const std::string home = ReadFileBytes(out + "/index.htm");
        const std::string news = ReadFileBytes(out + "/news/index.html");
        for (const std::string& expected : test.home)
            EXPECT_NE(home.find(expected), std::string::npos)
                << test.name << ": " << expected << "\n"
                << home;
        for (const std::string& expected : test.news)
            EXPECT_NE(news.find(expected), std::string::npos)
                << test.name << ": " << expected << "\n"
                << news;
        EXPECT_NE(home.find("charset=UTF-8"), std::string::npos) << test.name;
        EXPECT_EQ(home.find("kx:"), std::string::npos) << test.name;
        EXPECT_EQ(home.find('\r'), std::string::npos) << test.name;
        // A link to an unknown page is a warning and does not raise errorCount, so the page is
        // still written.
        EXPECT_TRUE(run.HasMessage(
            "2: Invalid kx:getUrl(...) argument. Page \"gone\" does not exist."))
            << test.name;
        EXPECT_TRUE(run.HasMessage("1: Saving generated page to \"news/index.html\"")) << test.name;
        EXPECT_EQ(run.context.errorCount, 0) << test.name;
        ASSERT_EQ(run.pages.size(), 2u) << test.name;
        EXPECT_EQ(run.pages[0], (GeneratedPage{"home", out + "/index.htm", "index.htm"}));
        EXPECT_EQ(run.crc.records.at("news").pageTarget, "news/index.html") << test.name;
        EXPECT_EQ(run.crc.records.at("news").outputPath, out + "/news/index.html") << test.name;
    }
}

TEST(PageWriterTest, SerialisesRawAndCDataWrappers)
{
    const ScopedTempDir folder;
    WriterRun run;
    // Raw blocks are written as they are, even outside the html element, and kx:cdata is escaped
    // or not as its attribute says. Another kx wrapper such as kx:other disappears and leaves its
    // children. "kx:getUrl" counts as a call only when a parenthesis follows, with or without a
    // blank between.
    const CXmlNode pages = PagesDocument(
        "<html-page id=\"p\" target=\"p.htm\"><kx:raw><![CDATA[<!DOCTYPE html>]]></kx:raw>"
        "<html><head><title>T</title></head><body>"
        "<kx:cdata disable-output-escaping=\"yes\"><![CDATA[<i>yes</i>]]></kx:cdata>"
        "<kx:cdata disable-output-escaping=\"no\"><![CDATA[<i>no</i>]]></kx:cdata>"
        "<kx:other><em>kept</em></kx:other><p><![CDATA[a < b]]></p>"
        "<p title=\"kx:getUrl\">kx:getUrl and kx:getUrl ('p')</p>"
        "</body></html><kx:raw><![CDATA[<!-- end -->]]></kx:raw></html-page>");
    // The checksum records and the page list are optional; null leaves them out.
    SaveGeneratedPages(pages, "", folder.Path(), true, &run.resources, &run.context, nullptr,
                       nullptr);
    const std::string text = ReadFileBytes(folder / "p.htm");
    for (const char* expected :
         {"<!DOCTYPE html><html>", "charset=UTF-8", "<i>yes</i>", "&lt;i&gt;no&lt;/i&gt;",
          "<em>kept</em>", "a &lt; b", "title=\"kx:getUrl\"", "kx:getUrl and p.htm",
          "</html><!-- end -->"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(text.find("kx:other"), std::string::npos) << text;
    EXPECT_EQ(text.find("xmlns"), std::string::npos) << text;
    // The writer marks a written page in the pages document itself. Pages with this mark are not
    // written again, so a second run needs a freshly built document.
    EXPECT_EQ(XmlGetAttribute(XmlFindDescendant(pages, "html-page"), "is-generated"), "yes");
}

TEST(PageWriterTest, ResolvesSplitPagesRecordedPagesAndDuplicateIds)
{
    const ScopedTempDir folder;
    WriterRun run;
    // The document has no page "old"; the link to it can be resolved only through the target
    // recorded by an earlier build.
    run.crc.records["old"] = CrcRecord{0, "", "archive/old.htm", "", 0};
    const CXmlNode pages = PagesDocument(
        "<html-page id=\"links\" target=\"links.htm\"><html><body>"
        "<a href=\"kx:getUrl('news', 2)\">2</a><a href=\"kx:getUrl('news',0)\">0</a>"
        "<a href=\"kx:getUrl('news' , 02 )\">02</a><a href=\"kx:getUrl('news', 'k1')\">k</a>"
        "<a href=\"kx:getUrl('old#x')\">old</a><a href=\"kx:getUrl('Links')\">case</a>"
        "<a name=\"only\">n</a><p><![CDATA[cdata kx:getUrl(\"news\")]]></p>"
        "<p>text kx:getUrl(\"links\")</p></body></html></html-page>"
        "<html-page id=\"news\" index=\"1\" target=\"news1.htm\"><html/></html-page>"
        "<html-page id=\"news\" index=\"2\" key=\"k1\" target=\"news2.htm\"><html/></html-page>"
        "<html-page id=\"news\" target=\"news3.htm\"><html/></html-page>");
    SaveGeneratedPages(pages, "", folder.Path(), true, nullptr, &run.context, &run.crc, &run.pages);

    const std::string text = ReadFileBytes(folder / "links.htm");
    // A plain number picks a split page by index and a quoted second argument by key, so 2 and
    // 'k1' both lead to news2.htm. 0 and 02 lead to the first page; the leading zero keeps 02 from
    // finding index 2. Ids are case-sensitive, which turns 'Links' into "#". Calls are resolved in
    // text and CDATA as well as in attributes, and an anchor without href is left alone.
    for (const char* expected :
         {"href=\"news2.htm\">2<", "href=\"news1.htm\">0<", "href=\"news1.htm\">02<",
          "href=\"news2.htm\">k<", "href=\"archive/old.htm#x\"", "href=\"#\">case<",
          "<a name=\"only\">n</a>", "cdata news1.htm", "text links.htm"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // news3.htm has neither index nor key: the first page took the id.
    EXPECT_FALSE(PathExists(folder / "news3.htm"));
    // A recorded page serves as a link target only and is not written.
    EXPECT_FALSE(PathExists(folder / "archive/old.htm"));
    std::vector<std::string> names;
    for (const GeneratedPage& page : run.pages)
        names.push_back(page.name);
    // The first split page is listed under the bare id, the next one with its index in brackets.
    EXPECT_EQ(names, (std::vector<std::string>{"links", "news", "news[2]"}));
    EXPECT_EQ(run.crc.records.size(), 6u);
    // There are more records than listed pages because a page can be recorded under several names:
    // news2.htm is listed as news[2] and is found here under its key.
    EXPECT_EQ(run.crc.records.at("news[k1]").pageTarget, "news2.htm");
}

TEST(PageWriterTest, GetUrlSyntaxErrorsStopTheWriter)
{
    const ScopedTempDir folder;
    // An id without quotes, a stray character and an empty id are syntax errors. The large numbers
    // overflow a 32-bit int: 4294967297 is 2^32 + 1, and 2147483648 is one more than the largest
    // value. Unlike an unknown page, these throw and end the run.
    for (const char* body : {"<a href=\"kx:getUrl(p)\"/>", "<a href=\"kx:getUrl('p';)\"/>",
                             "<a href=\"kx:getUrl('')\"/>",
                             // Read as an int it would wrap to page 1.
                             "<a href=\"kx:getUrl('p', 4294967297)\"/>",
                             "<a href=\"kx:getUrl('p', 2147483648)\"/>"}) {
        WriterRun run;
        const CXmlNode pages = PagesDocument(
            std::string("<html-page id=\"p\" target=\"p.htm\"><html>") + body +
            "</html></html-page>");
        EXPECT_THROW(SaveGeneratedPages(pages, "", folder.Path(), true, nullptr, &run.context,
                                        nullptr, nullptr),
                     CVeskException)
            << body;
    }
}

// Targets are compared after backslashes become slashes and "." and ".." steps are resolved, so
// "x/../b.htm" and "b.htm" are one file. A target also clashes when another one needs it as a
// folder; this is found in either document order and reported once, even with two pages below
// "items".
TEST(PageWriterTest, TargetsThatNameOneFileOrWhereAFolderIsNeededClash)
{
    const struct {
        const char* name;
        std::string pages;
        std::vector<std::string> errors;
    } cases[] = {
        {"a file where split pages need a folder",
         "<html-page id=\"items\" target=\"items\"/>"
         "<html-page id=\"item\" index=\"1\" target=\"items/item1.htm\"/>"
         "<html-page id=\"item\" index=\"2\" target=\"items/item2.htm\"/>",
         {"0: The page target \"items\" names a file where the page target \"items/item1.htm\" needs a "
          "folder."}},
        {"the folder's page comes later",
         "<html-page id=\"deep\" target=\"a/b/c.htm\"/><html-page id=\"file\" target=\"a/b\"/>",
         {"0: The page target \"a/b\" names a file where the page target \"a/b/c.htm\" needs a folder."}},
        {"one file after normalisation",
         "<html-page id=\"one\" target=\"x/../b.htm\"/><html-page id=\"two\" target=\"b.htm\"/>"
         "<html-page id=\"three\" target=\"sub\\a.htm\"/><html-page id=\"four\" target=\"sub/./a.htm\"/>",
         {"0: The page targets \"x/../b.htm\" and \"b.htm\" name the same file.",
          "0: The page targets \"sub/a.htm\" and \"sub/./a.htm\" name the same file."}},
        // Names differ in case on a file system that tells them apart.
        {"case differs", "<html-page id=\"a\" target=\"News.htm\"/><html-page id=\"b\" target=\"news.htm\"/>",
         {}},
        // One page under its id, index and key is written once; a second page with the id
        // and neither index nor key, and a page marked as written, are not written at all.
        {"pages the writer does not write twice",
         "<html-page id=\"n\" index=\"1\" key=\"k\" target=\"n.htm\"/>"
         "<html-page id=\"n\" target=\"n.htm\"/>"
         "<html-page id=\"old\" is-generated=\"yes\" target=\"n.htm\"/>"
         "<html-page target=\"n.htm\"/><html-page id=\"far\" target=\"../n.htm\"/>",
         {}},
    };
    for (const auto& test : cases) {
        WriterRun run;
        const CXmlNode pages = PagesDocument(test.pages);
        // The return value, the messages and the error count have to agree, so a caller can rely
        // on any of them.
        EXPECT_EQ(ReportPageTargetClashes(pages, &run.context), static_cast<int>(test.errors.size()))
            << test.name;
        EXPECT_EQ(run.messages, test.errors) << test.name;
        EXPECT_EQ(run.context.errorCount, static_cast<int>(test.errors.size())) << test.name;
    }
}

TEST(PageWriterTest, TargetsWithBackslashesAreReadWithSlashes)
{
    const ScopedTempDir folder;
    WriterRun run;
    // Recorded targets may hold backslashes too and are converted in the same way when a link uses
    // them.
    run.crc.records["old"] = CrcRecord{0, "", "archive\\old.htm", "", 0};
    const CXmlNode pages = PagesDocument(
        "<html-page id=\"news\" target=\"sub\\news.htm\"><html><body>"
        "<a href=\"kx:getUrl('old')\">old</a><a href=\"kx:getUrl('home')\">home</a>"
        "<a href=\"~/img/x.gif\">img</a></body></html></html-page>"
        "<html-page id=\"home\" target=\"index.htm\"><html><a href=\"kx:getUrl('news')\">n</a></html>"
        "</html-page>");
    SaveGeneratedPages(pages, "", folder.Path(), true, nullptr, &run.context, &run.crc, &run.pages);

    const std::string news = ReadFileBytes(folder / "sub/news.htm");
    // The climb out of "sub" works only if the backslash in the page's own target was read as a
    // folder separator; otherwise the page would seem to lie in the root and get no "../".
    for (const char* expected : {"href=\"../archive/old.htm\"", "href=\"../index.htm\"", "href=\"../img/x.gif\""})
        EXPECT_NE(news.find(expected), std::string::npos) << expected << "\n" << news;
    EXPECT_NE(ReadFileBytes(folder / "index.htm").find("href=\"sub/news.htm\""), std::string::npos);
    // A backslash is an ordinary character in a POSIX file name, so an unconverted target would
    // have created this file in the root.
    EXPECT_FALSE(PathExists(folder / "sub\\news.htm"));
    EXPECT_TRUE(run.HasMessage("1: Saving generated page to \"sub/news.htm\""));
    ASSERT_EQ(run.pages.size(), 2u);
    // The news page comes first in the document but second here: pages are handled in the order of
    // their names.
    EXPECT_EQ(run.pages[1], (GeneratedPage{"news", folder / "sub/news.htm", "sub/news.htm"}));
    EXPECT_EQ(run.crc.records.at("news").pageTarget, "sub/news.htm");
}

TEST(PageWriterTest, RefusesTargetsOutsideTheOutputFolder)
{
    const ScopedTempDir base;
    // Two levels below the temporary folder, so that "../../x.htm" lands in base, where the test
    // can look for it.
    const std::string out = base / "out/site";
    CreateFolderTree(out, false);
    CreateFolderTree(base / "elsewhere", false);
    // "link/x.htm" looks like a path inside the output folder, but the link leads out. Checking
    // the text of the target alone would let it through.
    ASSERT_EQ(symlink((base / "elsewhere").c_str(), (out + "/link").c_str()), 0);
    const std::string absolute = base / "abs.htm";
    WriterRun run;
    const CXmlNode pages = PagesDocument(
        "<html-page id=\"climb\" target=\"../../x.htm\"><html/></html-page>"
        "<html-page id=\"abs\" target=\"" + absolute + "\"><html/></html-page>"
        "<html-page id=\"tmp\" target=\"/tmp/x.htm\"><html/></html-page>"
        "<html-page id=\"link\" target=\"link/x.htm\"><html/></html-page>"
        "<html-page id=\"fine\" target=\"a/../b/ok.htm\"><html/></html-page>");
    SaveGeneratedPages(pages, "", out, true, nullptr, &run.context, &run.crc, &run.pages);

    // A refused page is an error but does not end the run: four pages are refused, and the fifth,
    // whose ".." stays inside, is still written to b/ok.htm.
    EXPECT_EQ(run.context.errorCount, 4);
    EXPECT_TRUE(run.HasMessage(
        "0: Page \"climb\" is not written: its target \"../../x.htm\" lies outside the output "
        "folder."));
    EXPECT_FALSE(PathExists(base / "x.htm"));
    EXPECT_FALSE(PathExists(absolute));
    EXPECT_FALSE(PathExists(base / "elsewhere/x.htm"));
    EXPECT_TRUE(PathExists(out + "/b/ok.htm"));
    ASSERT_EQ(run.pages.size(), 1u);
    EXPECT_EQ(run.pages[0].name, "fine");
}

TEST(PageWriterTest, StepsBackThroughALinkThatLeadsOutAreRefused)
{
    // ".." after a symbolic link steps back from where the link leads, not from the link.
    const ScopedTempDir base;
    const std::string out = base / "out/site";
    CreateFolderTree(out, false);
    CreateFolderTree(base / "elsewhere/inner", false);
    CreateFolderTree(out + "/real", false);
    // The link leads to elsewhere/inner, so "link/../x.htm" means elsewhere/x.htm to the file
    // system. Cutting "link/.." out of the text would give x.htm in the output folder and hide
    // that.
    ASSERT_EQ(symlink((base / "elsewhere/inner").c_str(), (out + "/link").c_str()), 0);
    WriterRun run;
    // The second target first steps through a folder that does not exist, and the link behind it
    // has to be noticed all the same. The third steps back from a real folder and is allowed.
    const CXmlNode pages = PagesDocument(
        "<html-page id=\"back\" target=\"link/../x.htm\"><html/></html-page>"
        "<html-page id=\"round\" target=\"new/../link/../y.htm\"><html/></html-page>"
        "<html-page id=\"plain\" target=\"real/../ok.htm\"><html/></html-page>");
    SaveGeneratedPages(pages, "", out, true, nullptr, &run.context, nullptr, &run.pages);

    EXPECT_EQ(run.context.errorCount, 2);
    EXPECT_TRUE(run.HasMessage("0: Page \"back\" is not written: its target \"link/../x.htm\" "
                               "lies outside the output folder."));
    EXPECT_FALSE(PathExists(base / "elsewhere/x.htm"));
    EXPECT_FALSE(PathExists(base / "elsewhere/y.htm"));
    EXPECT_TRUE(PathExists(out + "/ok.htm"));
    ASSERT_EQ(run.pages.size(), 1u);
    EXPECT_EQ(run.pages[0].name, "plain");
}

TEST(PageWriterTest, FileInTheWayInsideIsReplacedAndMissingStylesheetStops)
{
    const ScopedTempDir folder;
    // A plain file stands where the target needs a folder; the writer puts a folder in its place.
    WriteFileBytes(folder / "sub", "not a folder");
    {
        WriterRun run;
        const CXmlNode pages = PagesDocument(
            "<html-page id=\"p\" target=\"sub/p.htm\"><html><p>x</p></html></html-page>");
        SaveGeneratedPages(pages, "", folder.Path(), true, nullptr, &run.context, nullptr, nullptr);
        EXPECT_NE(ReadFileBytes(folder / "sub/p.htm").find("<p>x</p>"), std::string::npos);
    }
    const ScopedTempDir emptyProgramFolder;
    // From here on the program folder is empty, so raw.xsl cannot be found. The block above had to
    // run first, as it needs the real stylesheet.
    const ScopedEnv program("KESTRUNE_PROGRAM_FOLDER", emptyProgramFolder.Path());
    WriterRun run;
    const CXmlNode pages =
        PagesDocument("<html-page id=\"q\" target=\"q.htm\"><html/></html-page>");
    // Fails although the run above has already used the stylesheet in this process, so a copy kept
    // from an earlier load must not be served here.
    EXPECT_THROW(LoadRawStylesheet(), CVeskException);
    EXPECT_THROW(SaveGeneratedPages(pages, "", folder.Path(), true, nullptr, &run.context, nullptr,
                                    nullptr),
                 CVeskException);
    EXPECT_FALSE(PathExists(folder / "q.htm"));
}

// A rebuild into the folder of the last build leaves a page whose bytes are already there as
// it is, file and time stamp; a changed page and a new one are written (under a temporary
// name, renamed into place).
TEST(PageWriterTest, RebuildLeavesPagesThatAreAlreadyThere)
{
    const ScopedTempDir folder;
    const auto pagesWith = [](const std::string& changing, const std::string& more) {
        return PagesDocument("<html-page id=\"same\" target=\"sub/same.htm\"><html>same</html></html-page>"
                             "<html-page id=\"changed\" target=\"sub/changed.htm\"><html>" + changing +
                             "</html></html-page>" + more);
    };
    // Returns the inode and the change time in nanoseconds. A page renamed into place gets another
    // inode, while one rewritten in place would keep it and show a new time, so an equal pair
    // means the file was not touched.
    const auto identity = [](const std::string& path) {
        struct stat info {};
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return std::make_pair(info.st_ino, info.st_mtim.tv_nsec + info.st_mtim.tv_sec * 1000000000L);
    };
    WriterRun first;
    SaveGeneratedPages(pagesWith("old", ""), "", folder.Path(), true, nullptr, &first.context,
                       &first.crc, &first.pages);
    const auto same = identity(folder / "sub/same.htm");
    const auto changed = identity(folder / "sub/changed.htm");
    const std::string sameRecordTime = first.crc.records.at("same").updateTime;

    WriterRun second;
    // The second run starts from the records of the first, as a rebuild does.
    second.crc = first.crc;
    SaveGeneratedPages(pagesWith("new", "<html-page id=\"added\" target=\"sub/added.htm\"><html/></html-page>"),
                       "", folder.Path(), true, nullptr, &second.context, &second.crc, &second.pages);

    EXPECT_EQ(identity(folder / "sub/same.htm"), same);
    // The recorded time is that of the file, so a page left alone keeps its old one.
    EXPECT_EQ(second.crc.records.at("same").updateTime, sameRecordTime);
    // Only the inode is compared, since two quick writes can carry the same time stamp. The old
    // file still exists while the temporary one is made, so their inodes differ.
    EXPECT_NE(identity(folder / "sub/changed.htm").first, changed.first);
    EXPECT_NE(ReadFileBytes(folder / "sub/changed.htm").find("new"), std::string::npos);
    EXPECT_TRUE(PathExists(folder / "sub/added.htm"));
    // Every page is reported, listed and recorded as written, as before.
    EXPECT_EQ(second.messages, (std::vector<std::string>{"1: Saving generated page to \"sub/added.htm\"",
                                                         "1: Saving generated page to \"sub/changed.htm\"",
                                                         "1: Saving generated page to \"sub/same.htm\""}));
    EXPECT_EQ(second.pages.size(), 3u);
}

}  // namespace
