// The site generator over small fixture projects with the program folder's skin, templates
// and page serialiser: the local build, the quiet preview pass, the stops on errors, and the
// small preview-folder services.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "Publishing/Layout/LayoutTestSupport.h"
#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/LayoutModel/PageFromImport.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Support/ChildProcesses.h"
#include "Support/TestFiles.h"
#include "Support/WebPageImport.h"

namespace {

// One build of a small site with everything a test looks at afterwards. A test calls Generate and
// then reads the files under dir, the messages and the page list. Calling Generate again on the
// same object publishes over the earlier output, and since messages is not cleared in between,
// Count then covers both builds.
struct Generation {
    ScopedTempDir dir;
    // Each entry is the kind number, a colon, a blank and the text, so a test picks a kind by its
    // start: "0: " for errors, "1: " for progress such as saved pages, "2: " for warnings.
    std::vector<std::string> messages;
    // Filled by the build. Its records are looked up by page id, and outputFolder is expected to
    // be the final folder.
    CrcInfo crcInfo;
    SiteResourceList resources;
    GeneratedPages pages;
    // Empty unless a test loads the program's templates into it. That has to happen before
    // Generate, and before a web page is imported, because both take the list as it stands.
    LayoutObjectTemplateList templates;

    // Generates the site (content and layout as in the layout fixtures, with a style sheet)
    // into dir/out with the URL root http://example.org, with the preview in dir/<preview>;
    // the thrown text when it throws.
    std::optional<std::string> Generate(const std::string& layout, const std::string& preview = "out",
                                        bool relative = true,
                                        const std::string& stylesheet = "p { color: red }")
    {
        // The checks here are EXPECT, not ASSERT: an ASSERT returns without a value, which a
        // function with a result cannot do.
        CXmlNode site;
        EXPECT_EQ(XmlCreateDocument(site), 1);
        // The content is two items, "a" and "b". A list over them shows two entries, and a page
        // split over them becomes two files, such as item1.htm and item2.htm. The style sheet goes
        // into the project text as raw XML, so the caller must already have escaped it or wrapped
        // it in CDATA.
        EXPECT_TRUE(site.LoadXml(LayoutFixture::SiteText(
            "<item>a</item><item>b</item>", layout, "<kx:stylesheet>" + stylesheet + "</kx:stylesheet>")));
        // The lambda captures nothing and reaches this object through the user pointer, which is
        // the "this" passed to GenerateSite below.
        const auto callback = [](int kind, const std::string& text, void* user) {
            static_cast<Generation*>(user)->messages.push_back(std::to_string(kind) + ": " + text);
        };
        // A CVeskException becomes the result so that tests can compare its text. Another
        // exception passes through and fails the test.
        try {
            // dir itself is the project folder, so a layout that reads document('data.xml') finds
            // dir/data.xml. With the default preview "out", the preview folder and the final
            // folder are the same one.
            GenerateSite(site, "http://example.org", dir / "out", dir.Path(), dir / preview, {}, &crcInfo,
                         false, relative, callback, this, &resources, &pages, nullptr, nullptr, false, templates);
        } catch (const CVeskException& exception) {
            return exception.GetMessage();
        }
        // No value means that nothing was thrown. Warnings may still have been reported, so tests
        // that care count the "2: " messages as well.
        return std::nullopt;
    }

    // The number of messages that begin with the given text. rfind with position 0 can match only
    // at the very start, so "0: " does not match a message that merely contains it further on.
    int Count(const std::string& start) const
    {
        int count = 0;
        for (const std::string& message : messages)
            count += message.rfind(start, 0) == 0 ? 1 : 0;
        return count;
    }

    // The built pages as "name=target " pairs in list order, with a blank after the last one too.
    // The tests expect the order of the names, not of the layout: kTwoPages declares home first,
    // yet about leads the list.
    std::string PageNames() const
    {
        std::string names;
        for (const GeneratedPage& page : pages)
            names += page.name + "=" + page.target + " ";
        return names;
    }
};

// One page at the root and one in a subfolder. The list walks both content items and "=." writes
// the text of the current one, which gives <ol><li>a</li><li>b</li></ol>. The second page has no
// head, so the build must cope with that too.
constexpr const char* kTwoPages =
    "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:head/><kx:body>"
    "<kx:list kxid=\"2\" src=\"/kx:website/kx:content/item\"><kx:text kxid=\"3\">=.</kx:text></kx:list>"
    "</kx:body></kx:page>"
    "<kx:page kxid=\"4\" id=\"about\" output=\"info/about.htm\"><kx:body>About</kx:body></kx:page>";

// The plain case that the later tests vary: preview and output are one folder, so one pass writes
// the two pages and the style sheet.
TEST(SiteGeneratorTest, LocalBuildWritesEveryPageOnceWithTheStyleSheet)
{
    Generation generation;
    const auto thrown = generation.Generate(kTwoPages);
    // The text after << is evaluated only when the check fails, so *thrown is not read while the
    // optional is empty.
    ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(generation.messages);
    EXPECT_EQ(generation.PageNames(), "about=info/about.htm home=index.htm kestrune-stylesheet=styles.css ");
    // Two pages and the style sheet make three messages. A file saved twice in the same folder
    // would raise the count.
    EXPECT_EQ(generation.Count("1: Saving generated page"), 3);
    const std::string home = ReadFileBytes(generation.dir / "out/index.htm");
    EXPECT_NE(home.find("<ol><li>a</li><li>b</li></ol>"), std::string::npos) << home;
    EXPECT_NE(home.find("styles.css"), std::string::npos) << home;
    EXPECT_NE(ReadFileBytes(generation.dir / "out/styles.css").find("p { color: red }"), std::string::npos);
    EXPECT_TRUE(PathExists(generation.dir / "out/info/about.htm"));
    EXPECT_EQ(generation.crcInfo.outputFolder, generation.dir / "out");
    EXPECT_EQ(generation.crcInfo.records.count("home"), 1u);
}

// Browsers drop a rule whose characters come escaped: styles.css holds the style sheet's text
// exactly, however the project file wrote it (and the line end every written page ends with).
TEST(SiteGeneratorTest, StylesCssHoldsTheStyleSheetTextAsTyped)
{
    // stored is the XML as it stands in the project, css the exact bytes expected in the file. The
    // fourth case mixes both ways of writing: "&lt;" in plain text becomes "<", the CDATA part is
    // taken as it is, and the two join without a gap. The empty style sheet gets no line end
    // either.
    const struct {
        const char* stored;
        const char* css;
    } cases[] = {
        {"p &gt; b { font-weight: bold }", "p > b { font-weight: bold }\n"},
        {"a::before { content: \"&amp; &lt;\" }", "a::before { content: \"& <\" }\n"},
        {"<![CDATA[a > b::after { content: \"&\" }]]>", "a > b::after { content: \"&\" }\n"},
        {"p { margin: 0 }\n/* a &lt; b */\n<![CDATA[i > u {}]]>",
         "p { margin: 0 }\n/* a < b */\ni > u {}\n"},
        {"", ""},
    };
    for (const auto& test : cases) {
        Generation generation;
        const auto thrown = generation.Generate(kTwoPages, "out", true, test.stored);
        ASSERT_FALSE(thrown.has_value()) << *thrown;
        // The whole file is compared, not searched, so a stray blank, a missing line end or a
        // leftover escape fails the case.
        EXPECT_EQ(ReadFileBytes(generation.dir / "out/styles.css"), test.css) << test.stored;
    }
}

TEST(SiteGeneratorTest, CommentsAnywhereInALayoutBuild)
{
    // Comments stand in the head, the body, the list, a text and a paragraph. The one inside
    // kx:text comes right before "=.", which must still be taken as an expression and not as
    // literal text.
    Generation generation;
    const auto thrown = generation.Generate(
        "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:head><!-- head --><title>T</title></kx:head>"
        "<kx:body><!-- body --><kx:list kxid=\"2\" src=\"/kx:website/kx:content/item\"><!-- iterator -->"
        "<kx:text kxid=\"3\"><!-- text -->=.</kx:text></kx:list><p>end<!-- tail --></p></kx:body></kx:page>");
    ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(generation.messages);
    const std::string home = ReadFileBytes(generation.dir / "out/index.htm");
    EXPECT_NE(home.find("<title>T</title>"), std::string::npos) << home;
    EXPECT_NE(home.find("<li>a</li><li>b</li>"), std::string::npos) << home;
    // The search stops before the closing tag because a comment follows "end" in the layout, and
    // the test does not lay down whether that comment reaches the page.
    EXPECT_NE(home.find("<p>end"), std::string::npos) << home;
}

TEST(SiteGeneratorTest, LayoutsReadFilesOfTheProjectFolderOnly)
{
    // A second temporary folder, outside the project folder of every case, holds the file that
    // must stay unread.
    ScopedTempDir elsewhere;
    WriteFileBytes(elsewhere / "secret.xml", "<d>top secret</d>");
    // An empty refused marks a case that must build. A relative one is completed with the project
    // folder inside the loop, since that folder does not exist yet when the table is made. For the
    // link, the expected path is that of the link in the project, not that of the file it leads
    // to.
    const struct {
        const char* name;
        std::string href;
        std::string refused;  // the path the build's error names (relative: in the project)
    } cases[] = {
        {"beside the project file", "data.xml", ""},
        {"in a subfolder", "sub/more.xml", ""},
        {"outside", elsewhere / "secret.xml", elsewhere / "secret.xml"},
        {"outside through a link", "link.xml", "link.xml"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Generation generation;
        WriteFileBytes(generation.dir / "data.xml", "<d>from the project</d>");
        WriteFileBytes(generation.dir / "sub/more.xml", "<d>from the project</d>");
        // The link is made in every case, so the two permitted reads also run with a link in the
        // folder that leads out of it.
        ASSERT_EQ(symlink((elsewhere / "secret.xml").c_str(), (generation.dir / "link.xml").c_str()), 0);
        // The brackets stand around the computed value, so a successful read gives exactly "[from
        // the project]" and an empty or partial result is not mistaken for it.
        const auto thrown = generation.Generate(
            "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body><kx:text kxid=\"2\">"
            "[{{document('" + test.href + "')/d}}]</kx:text></kx:body></kx:page>");
        if (test.refused.empty()) {
            ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(generation.messages);
            const std::string home = ReadFileBytes(generation.dir / "out/index.htm");
            EXPECT_NE(home.find("[from the project]"), std::string::npos) << home;
            continue;
        }
        ASSERT_TRUE(thrown.has_value());
        const std::string refused =
            test.refused.front() == '/' ? test.refused : generation.dir / test.refused;
        // One transformation error is expected; the check below then looks for the message that
        // names the refused path.
        EXPECT_EQ(generation.Count("0: XSL transformation error: "), 1);
        EXPECT_TRUE(std::any_of(generation.messages.begin(), generation.messages.end(),
                                [&](const std::string& message) {
                                    return message.find("Reading \"" + refused + "\" is not allowed") !=
                                           std::string::npos;
                                }))
            << ::testing::PrintToString(generation.messages);
        // Nothing of the file reached a page or any other file of the build.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(generation.dir.Path())) {
            // is_regular_file follows links, so link.xml would count as a file and show the
            // outside text. Links are therefore left out, and only files that really lie in the
            // folder are read.
            if (entry.is_regular_file() && !entry.is_symlink()) {
                EXPECT_EQ(ReadFileBytes(entry.path().string()).find("top secret"), std::string::npos)
                    << entry.path();
            }
        }
    }
}

TEST(SiteGeneratorTest, PreviewPassWritesAnotherFolderQuietly)
{
    Generation generation;
    // The preview goes to a folder of its own, which makes the build run twice, and relative links
    // are switched off for the final pass.
    const auto thrown = generation.Generate(kTwoPages, "preview", false);
    ASSERT_FALSE(thrown.has_value()) << *thrown;
    // Both folders hold the pages, the list and the log only the final pass's.
    EXPECT_EQ(generation.PageNames(), "about=info/about.htm home=index.htm kestrune-stylesheet=styles.css ");
    // Six files are written, three in each folder, but the preview pass reports none of them.
    EXPECT_EQ(generation.Count("1: Saving generated page"), 3);
    // The same three targets must exist below both folders, the subfolder info included.
    for (const char* file : {"index.htm", "info/about.htm", "styles.css"}) {
        EXPECT_TRUE(PathExists(generation.dir / (std::string("preview/") + file))) << file;
        EXPECT_TRUE(PathExists(generation.dir / (std::string("out/") + file))) << file;
    }
    // The preview links relatively within its folder; the final pass resolves the same links
    // for its own URL root, untouched by the preview pass.
    const std::string preview = ReadFileBytes(generation.dir / "preview/index.htm");
    const std::string final = ReadFileBytes(generation.dir / "out/index.htm");
    EXPECT_NE(preview.find("href=\"styles.css\""), std::string::npos) << preview;
    EXPECT_NE(final.find("href=\"http://example.org/styles.css\""), std::string::npos) << final;
}

TEST(SiteGeneratorTest, ALayoutErrorStopsBeforeAnyPageIsWritten)
{
    Generation generation;
    // A grid with an empty src is the one error in this layout, and the thrown text gives that
    // count.
    const auto thrown = generation.Generate(
        "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body><kx:grid kxid=\"2\" src=\"\"/></kx:body></kx:page>");
    ASSERT_TRUE(thrown.has_value());
    EXPECT_EQ(*thrown, "Stopping build. 1 error(s) while generating web pages.");
    EXPECT_FALSE(PathExists(generation.dir / "out/index.htm"));
    // The style sheet does not depend on the faulty page, but it must be missing too: the build
    // checks for errors before it writes anything.
    EXPECT_FALSE(PathExists(generation.dir / "out/styles.css"));
    EXPECT_TRUE(generation.pages.empty());
}

// A page cannot hold a page: a kx:page inside another page is an error naming it, and the
// build stops before any page is written.
TEST(SiteGeneratorTest, APageInsideAnotherPageIsAnErrorNamingIt)
{
    // The same inner page goes into every case. Its kxid 5 is what the error must name, as
    // {ELEMENT_ID5}, rather than the outer page's kxid 1.
    const std::string inner =
        "<kx:page kxid=\"5\" id=\"inner\" output=\"inner.htm\"><kx:body><h1>Inner</h1></kx:body></kx:page>";
    // The four places where a page could be nested. The iterator and the split page both run over
    // two content items, yet one error is expected for each layout, so the fault is counted per
    // element and not per item.
    const struct {
        const char* name;
        std::string layout;
    } cases[] = {
        {"in the body", "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body><p>home</p>" + inner +
                            "</kx:body></kx:page>"},
        {"in an iterator of the body",
         "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body><kx:iterator kxid=\"2\" "
         "src=\"/kx:website/kx:content/item\">" + inner + "</kx:iterator></kx:body></kx:page>"},
        {"in the head", "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:head>" + inner +
                            "</kx:head><kx:body><p>home</p></kx:body></kx:page>"},
        {"in a split page's header", "<kx:page kxid=\"1\" id=\"item\" src=\"/kx:website/kx:content/item\" "
                                     "output=\"item.htm\"><kx:header>" + inner +
                                     "</kx:header><kx:body><p>item</p></kx:body></kx:page>"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Generation generation;
        const auto thrown = generation.Generate(test.layout);
        ASSERT_TRUE(thrown.has_value()) << ::testing::PrintToString(generation.messages);
        EXPECT_EQ(*thrown, "Stopping build. 1 error(s) while generating web pages.");
        EXPECT_EQ(generation.Count("0: The <kx:page> element {ELEMENT_ID5} stands inside another page"), 1)
            << ::testing::PrintToString(generation.messages);
        EXPECT_TRUE(generation.pages.empty());
        EXPECT_FALSE(PathExists(generation.dir / "out/index.htm"));
        // The nested page must not turn up as a file of its own either.
        EXPECT_FALSE(PathExists(generation.dir / "out/inner.htm"));
    }
}

// A page address written as the link dialog writes it (an expression calling kx:getUrl) and
// as a fixed value give the same link; so do expressions that build the call as a text.
TEST(SiteGeneratorTest, PageAddressesWrittenAsExpressionsOrAsFixedValuesGiveTheSameLinks)
{
    // Page item is split over the two content items, so kx:getUrl('item', 2) gives item2.htm. In
    // the iterator, position() is 1 and then 2. For the first item the concat yields the text
    // kx:getUrl('item', 1), which must itself be resolved to item1.htm, just like the direct call
    // beside it.
    Generation generation;
    const auto thrown = generation.Generate(
        "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>"
        "<a kxid=\"2\" href=\"kx:getUrl('about')\">fixed</a>"
        "<a kxid=\"3\" href=\"=kx:getUrl('about')\">expression</a>"
        "<a kxid=\"4\" href=\"=kx:getUrl(&quot;about#team&quot;)\">anchor</a>"
        "<a kxid=\"5\" href=\"=kx:getUrl('item', 2)\">second</a>"
        "<kx:iterator kxid=\"6\" src=\"/kx:website/kx:content/item\">"
        "<a kxid=\"7\" href=\"=concat(&quot;kx:getUrl('item', &quot;, position(), &quot;)&quot;)\">built</a>"
        "<a kxid=\"8\" href=\"=kx:getUrl('item', position())\">computed</a></kx:iterator>"
        "<div kxid=\"9\" title=\"=kx:getUrl('about')\"><kx:text kxid=\"10\">=kx:getUrl('about')</kx:text></div>"
        "</kx:body></kx:page>"
        "<kx:page kxid=\"20\" id=\"about\" output=\"info/about.htm\"><kx:body>About</kx:body></kx:page>"
        "<kx:page kxid=\"21\" id=\"item\" src=\"/kx:website/kx:content/item\" output=\"item.htm\">"
        "<kx:body>=.</kx:body></kx:page>");
    ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(generation.messages);
    const std::string home = ReadFileBytes(generation.dir / "out/index.htm");
    // The four links of the iterator are searched for as one string, so their order is checked as
    // well. The last entry shows that an address is also resolved in an attribute that is no link,
    // and in plain text.
    for (const char* link : {"<a href=\"info/about.htm\">fixed</a>", "<a href=\"info/about.htm\">expression</a>",
                             "<a href=\"info/about.htm#team\">anchor</a>", "<a href=\"item2.htm\">second</a>",
                             "<a href=\"item1.htm\">built</a><a href=\"item1.htm\">computed</a>"
                             "<a href=\"item2.htm\">built</a><a href=\"item2.htm\">computed</a>",
                             "<div title=\"info/about.htm\">info/about.htm</div>"})
        EXPECT_NE(home.find(link), std::string::npos) << link << "\n" << home;
    // Both ways of writing an address must pass without a warning, not just give the right link.
    EXPECT_EQ(generation.Count("2: "), 0) << ::testing::PrintToString(generation.messages);
}

// A document that a layout reads brings in no other file: its external entities and external
// document type stay unread, while its internal entities still work.
TEST(SiteGeneratorTest, DocumentsALayoutReadsLoadNoExternalEntityOrDocumentType)
{
    // The folder lies outside the project. One file is meant for an entity, the other declares an
    // entity whose value is the same secret text.
    ScopedTempDir elsewhere;
    WriteFileBytes(elsewhere / "secret.txt", "top secret");
    WriteFileBytes(elsewhere / "secret.dtd", "<!ENTITY hidden \"top secret\">");
    // In the first document &word; is declared inside it and expands to "internal", while &x;
    // points to a file and leaves nothing, hence "internal[]". In the second, &hidden; is declared
    // only in the external type, which stays unread, hence "in[]".
    const struct {
        const char* name;
        std::string data;
        const char* shown;  // what the page shows of the document
    } cases[] = {
        {"an external entity",
         "<!DOCTYPE d [<!ENTITY word \"internal\"><!ENTITY x SYSTEM \"" + elsewhere / "secret.txt" +
             "\">]><d>&word;[&x;]</d>",
         "internal[]"},
        {"an external document type",
         "<!DOCTYPE d SYSTEM \"" + elsewhere / "secret.dtd" + "\"><d>in[&hidden;]</d>", "in[]"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Generation generation;
        WriteFileBytes(generation.dir / "data.xml", test.data);
        const auto thrown = generation.Generate(
            "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body><kx:text kxid=\"2\">"
            "({{document('data.xml')/d}})</kx:text></kx:body></kx:page>");
        // An entity that stays unread leaves a gap in the text but must not stop the build.
        ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(generation.messages);
        const std::string home = ReadFileBytes(generation.dir / "out/index.htm");
        EXPECT_NE(home.find(std::string("(") + test.shown + ")"), std::string::npos) << home;
        // data.xml itself is read here too. It names secret.txt in its declaration, so the search
        // is for "top secret" with the blank, which occurs only in the outside files.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(generation.dir.Path())) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(ReadFileBytes(entry.path().string()).find("top secret"), std::string::npos)
                    << entry.path();
            }
        }
    }
}

// What the program saves it loads, and a build writes it: a text of more than ten million
// characters, with the characters that markup escapes.
TEST(SiteGeneratorTest, ATextOfMoreThanTenMillionCharactersIsSavedLoadedAndBuilt)
{
    ScopedTempDir dir;
    std::string big;
    // Each line has 20 characters. At exactly 10,500,000 the condition still holds, so the text
    // ends up with 10,500,020 characters, in 525,001 lines that each hold one "&" and one "<".
    while (big.size() <= 10'500'000)
        big += "Fish & chips <cheap\n";
    CXmlNode project = NewProject();
    const CXmlNode item = project.CreateElement("big");
    item.AppendChild(project.CreateTextNode(big));
    GetOrCreateContentElement(project).AppendChild(item);
    // The fragment is parsed on its own, so it needs the namespace declarations to give the kx
    // prefix a meaning. "=//big" finds the item wherever it lies in the project.
    const CXmlNode page = XmlParseElement(
        kProgramNamespaceDeclarations,
        "<kx:page id=\"home\" output=\"index.htm\"><kx:body><p><kx:text kxid=\"2\" disable-escaping=\"no\">=//big</kx:text></p>"
        "</kx:body></kx:page>");
    GetOrCreateLayoutElement(project).AppendChild(page);
    ASSERT_EQ(SaveProject(project, dir / "site.ksp"), 1);

    const CXmlNode loaded = LoadProject(dir / "site.ksp");
    // EXPECT_TRUE on a comparison instead of EXPECT_EQ, so that a failure does not print millions
    // of characters.
    EXPECT_TRUE(XmlFindDescendant(loaded, "big").GetText() == big);
    CrcInfo crcInfo;
    GeneratedPages pages;
    LayoutObjectTemplateList templates;
    // Called directly, as the project comes from a loaded file and not from the fixture text. The
    // URL root is empty, and the callback, its user pointer and the resource list are null, so
    // this build also has to run with nobody listening.
    GenerateSite(loaded, "", dir / "out", dir.Path(), dir / "out", {}, &crcInfo, false, true, nullptr, nullptr,
                 nullptr, &pages, nullptr, nullptr, false, templates);
    const std::string home = ReadFileBytes(dir / "out/index.htm");
    std::string escaped;
    // The text as markup writes it. "&" and "<" are the only characters in it that need escaping;
    // the line ends stay as they are.
    for (const char c : big)
        escaped += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : std::string(1, c);
    // Only the first and last 200 characters are compared, which shows that neither end was cut
    // off.
    EXPECT_NE(home.find("<p>" + escaped.substr(0, 200)), std::string::npos) << home.substr(0, 400);
    EXPECT_NE(home.find(escaped.substr(escaped.size() - 200) + "</p>"), std::string::npos);
    // A loose check on the middle: escaping adds seven characters to each line, four for "&" and
    // three for "<", so a complete page is well above the length of the plain text.
    EXPECT_GT(home.size(), big.size());
}

// An anchor stays an anchor, an empty alt text stays, and links to the site root are resolved
// whatever the case of the element and attribute names, as browsers read HTML.
TEST(SiteGeneratorTest, AnchorsEmptyAltTextsAndUpperCaseMarkupReachThePageAsWritten)
{
    // The page lies in sub/, so an address that starts with "~/" must come out with "../" in
    // front: ~/about.htm becomes ../about.htm. An address without it, a.png, stays as written.
    Generation generation;
    const auto thrown = generation.Generate(
        "<kx:page kxid=\"1\" id=\"home\" output=\"sub/index.htm\"><kx:head><LINK REL=\"stylesheet\" "
        "HREF=\"~/site.css\"/></kx:head><kx:body><a kxid=\"2\" name=\"top\"></a><A NAME=\"end\"></A>"
        "<img kxid=\"3\" src=\"a.png\" alt=\"\"/><IMG SRC=\"~/images/x.png\" ALT=\"\"/>"
        "<Img Src=\"~/images/y.png\"/><A HREF=\"~/about.htm\">up</A><a kxid=\"4\" href=\"~/a.htm\">a</a>"
        "</kx:body></kx:page>");
    ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(generation.messages);
    const std::string home = ReadFileBytes(generation.dir / "out/sub/index.htm");
    // The strings fix more than the addresses: upper-case names keep their case, an empty anchor
    // keeps its end tag, and alt="" is not dropped. The image with a kxid gets alt before src,
    // while the one without keeps its attributes in the order of the layout.
    for (const char* written :
         {"<LINK REL=\"stylesheet\" HREF=\"../site.css\">", "<a name=\"top\"></a><A NAME=\"end\"></A>",
          "<img alt=\"\" src=\"a.png\"><IMG SRC=\"../images/x.png\" ALT=\"\"><Img Src=\"../images/y.png\">",
          "<A HREF=\"../about.htm\">up</A><a href=\"../a.htm\">a</a>"})
        EXPECT_NE(home.find(written), std::string::npos) << written << "\n" << home;
    EXPECT_EQ(generation.Count("2: "), 0) << ::testing::PrintToString(generation.messages);
}

// The layout page that importing the web page makes, as the project file holds it.
std::string PageFromWebPage(const std::string& htmlPath, const LayoutObjectTemplateList& templates)
{
    const CXmlNode imported = ImportWebPage(htmlPath);
    // An empty result stands for an import that failed; the callers check for it before they
    // build.
    if (imported.IsNull())
        return {};
    const CXmlNode project = NewProject();
    // holder keeps the document alive until the function returns. layout points to the same
    // object, for the calls that need the derived type.
    CVeskElementPtr holder(new CLayoutDocument());
    auto* layout = static_cast<CLayoutDocument*>(holder.Get());
    // The document works on the layout element of the new project, so this must come before the
    // page is built into it.
    layout->AttachRootNode(GetOrCreateLayoutElement(project));
    // The page is built between BeginUpdate and EndUpdate, and the children are read only after
    // the update has ended.
    layout->BeginUpdate();
    BuildPageFromImport(CVeskElementPtr(new CVeskElement(imported.GetDocumentElement())),
                        GetFileNamePart(htmlPath).c_str(), layout, templates);
    layout->EndUpdate();
    std::vector<CVeskElementPtr> pages;
    holder->GetChildren(&pages);
    EXPECT_EQ(pages.size(), 1u);
    // The check above reports a wrong count but does not stop the function, so an empty list is
    // caught here before pages[0] is read.
    return pages.empty() ? std::string() : XmlGetXml(pages[0]->GetXmlElement());
}

TEST(SiteGeneratorTest, ImportedPageShowsTheCharactersOfItsReferencesOnce)
{
    Generation generation;
    // The import turns HTML elements into layout objects with these templates, so they are loaded
    // first.
    ASSERT_TRUE(LoadLayoutObjectTemplates(generation.templates));
    // The web page lies in the project folder and the build writes to out/, so the source file and
    // the page of the same name do not overwrite each other.
    const std::string html = generation.dir / "index.htm";
    // One character written three ways: as the name &eacute;, as the number &#233;, and in an
    // image address. &amp; and &lt; are there to show that they are not unescaped into markup on
    // the way.
    WriteFileBytes(html, "<html><head><title>Caf&eacute;</title></head><body>"
                         "<p title=\"&#233;t&eacute; &amp; hiver\">Caf&eacute; &amp; tea &lt;b&gt;</p>"
                         "<img src=\"caf&eacute;.png\" alt=\"Caf&eacute;\" title=\"&#233;\">"
                         "</body></html>");
    const std::string page = PageFromWebPage(html, generation.templates);
    ASSERT_FALSE(page.empty());

    const auto thrown = generation.Generate(page);
    ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(generation.messages);
    const std::string written = ReadFileBytes(generation.dir / "out/index.htm");
    // Attribute values hold the characters; the text keeps its references, written once.
    EXPECT_NE(written.find("<p title=\"\xC3\xA9t\xC3\xA9 &amp; hiver\">Caf&#233; &amp; tea &lt;b&gt;</p>"),
              std::string::npos)
        << written;
    // The address is the third form: the two UTF-8 bytes C3 A9 are percent-encoded, while alt and
    // title hold the same bytes as they are.
    EXPECT_NE(written.find("<img alt=\"Caf\xC3\xA9\" title=\"\xC3\xA9\" src=\"caf%C3%A9.png\">"),
              std::string::npos)
        << written;
    // "&amp;#" would be a reference escaped a second time, which a reader would see as the
    // characters "&#233;" instead of the letter.
    EXPECT_EQ(written.find("&amp;#"), std::string::npos) << written;
}

TEST(SiteGeneratorTest, ImportedPageShowsTextsThatLookLikeLayoutExpressionsAsWritten)
{
    Generation generation;
    ASSERT_TRUE(LoadLayoutObjectTemplates(generation.templates));
    const std::string html = generation.dir / "index.htm";
    // Texts that a layout would compute: a leading "=", double braces and {$ $}. If the import did
    // not mark them as plain text, =concat('a','b') would reach the page as "ab". They stand in
    // the title, a meta value, attributes, nested elements, loose body text and a form value with
    // a leading blank.
    WriteFileBytes(html, "<html><head><title>= 5 apples</title>"
                         "<meta name=\"description\" content=\"{{x}}\"></head><body>"
                         "<p title=\"= 5 apples\">= 5 apples</p>"
                         "<p title=\"=concat('a','b')\">=concat('a','b')</p>"
                         "<p title=\"{{x}}\">{{x}}</p>"
                         "<p title=\"{$ 1 $}\">{$ 1 $}</p>"
                         "<p title=\"a <$ b\">a &lt;$ b $&gt;</p>"
                         "<div>=it's <b>{$ b $}</b> {{y}}</div>"
                         "= 6 pears"
                         "<input value=\" =1\"></body></html>");
    const std::string page = PageFromWebPage(html, generation.templates);
    ASSERT_FALSE(page.empty());

    const auto thrown = generation.Generate(page);
    ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(generation.messages);
    // No error and no warning.
    EXPECT_EQ(generation.Count("0: ") + generation.Count("2: "), 0)
        << ::testing::PrintToString(generation.messages);
    const std::string written = ReadFileBytes(generation.dir / "out/index.htm");
    // Each string equals the source, except for the title "a <$ b": its "<" is written as &lt; in
    // the attribute.
    for (const char* shown : {
             "<title>= 5 apples</title>",
             "content=\"{{x}}\"",
             "<p title=\"= 5 apples\">= 5 apples</p>",
             "<p title=\"=concat('a','b')\">=concat('a','b')</p>",
             "<p title=\"{{x}}\">{{x}}</p>",
             "<p title=\"{$ 1 $}\">{$ 1 $}</p>",
             "<p title=\"a &lt;$ b\">a &lt;$ b $&gt;</p>",
             "<div>=it's <b>{$ b $}</b> {{y}}</div>",
             "= 6 pears",
             "<input value=\" =1\">",
         }) {
        EXPECT_NE(written.find(shown), std::string::npos) << shown << "\n" << written;
    }
}

#ifdef KESTRUNE_HAVE_MORNICK
TEST(SiteGeneratorTest, BitmapTextImageLeavesTheLayoutAttributesBehind)
{
    Generation generation;
    ASSERT_TRUE(LoadLayoutObjectTemplates(generation.templates));
    // The element mixes attributes of the finished image, alt and class, with those that steer the
    // layout. show-when holds a condition that is true, so the image must be there.
    const auto thrown = generation.Generate(
        "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>"
        "<kx:bitmap-text kxid=\"2\" text=\"Hi\" output=\"images/\" show-when=\"1 = 1\" "
        "style-color=\"red\" alt=\"Greeting\" class=\"title\"/></kx:body></kx:page>");
    ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(generation.messages);
    const std::string written = ReadFileBytes(generation.dir / "out/index.htm");
    const std::size_t image = written.find("<img ");
    ASSERT_NE(image, std::string::npos) << written;
    // The tag is cut out from "<img " up to and including its ">", so a name found below really
    // stands on this image and not elsewhere in the page.
    const std::string tag = written.substr(image, written.find('>', image) + 1 - image);
    EXPECT_NE(tag.find(" src=\"images/"), std::string::npos) << tag;
    // alt and class are passed on next to each other, in the order of the layout.
    EXPECT_NE(tag.find(" alt=\"Greeting\" class=\"title\""), std::string::npos) << tag;
    // "style-" with its hyphen stands for the whole group of attributes that begin so, such as
    // style-color.
    for (const char* name : {"show-when", "style-", "kxid", "kxsupid"})
        EXPECT_EQ(tag.find(name), std::string::npos) << name << " in " << tag;
}
#endif

TEST(SiteGeneratorTest, PagesWhoseTargetsClashStopTheBuildBeforeAnyPageIsWritten)
{
    // In the first case the item page is split into items/item1.htm and items/item2.htm, so
    // "items" would have to be a file and a folder at once. In the second, the backslash is turned
    // into a slash before the targets are compared, which is why the error names the same target
    // twice.
    const struct {
        const char* name;
        const char* preview;
        std::string layout;
        const char* error;
    } cases[] = {
        {"index page where split pages need a folder", "out",
         "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>Home</kx:body></kx:page>"
         "<kx:page kxid=\"2\" id=\"items\" output=\"items\"><kx:body>All</kx:body></kx:page>"
         "<kx:page kxid=\"3\" id=\"item\" output=\"items/item.htm\" src=\"/kx:website/kx:content/item\">"
         "<kx:body>One</kx:body></kx:page>",
         "0: The page target \"items\" names a file where the page target \"items/item1.htm\" needs a "
         "folder."},
        {"two pages on one file, written with a backslash, in a preview build", "preview",
         "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>Home</kx:body></kx:page>"
         "<kx:page kxid=\"2\" id=\"a\" output=\"sub/a.htm\"><kx:body>A</kx:body></kx:page>"
         "<kx:page kxid=\"3\" id=\"b\" output=\"sub\\a.htm\"><kx:body>B</kx:body></kx:page>",
         "0: The page targets \"sub/a.htm\" and \"sub/a.htm\" name the same file."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Generation generation;
        const auto thrown = generation.Generate(test.layout, test.preview);
        ASSERT_TRUE(thrown.has_value());
        EXPECT_EQ(*thrown, "Stopping build. 1 error(s) have occurred.");
        // Both split pages of the first case need the folder "items", but the clash is reported
        // once.
        EXPECT_EQ(generation.Count("0: "), 1) << ::testing::PrintToString(generation.messages);
        EXPECT_EQ(generation.Count(test.error), 1) << ::testing::PrintToString(generation.messages);
        EXPECT_EQ(generation.Count("1: Saving generated page"), 0);
        // Both folders are searched in both cases, so the clash must be found before the preview
        // pass writes too. "sub" stands for the folder of the second case: not even an empty
        // folder may be left.
        for (const char* folder : {"out", "preview"})
            for (const char* file : {"index.htm", "items", "items/item1.htm", "styles.css", "sub"})
                EXPECT_FALSE(PathExists(generation.dir / (std::string(folder) + "/" + file))) << folder << "/" << file;
        EXPECT_TRUE(generation.pages.empty());
    }
}

TEST(SiteGeneratorTest, OutputsWrittenWithBackslashesAreFilesInSubfolders)
{
    // The layout writes its targets with backslashes, on one level and on two.
    Generation generation;
    const auto thrown = generation.Generate(
        "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>"
        "<a href=\"kx:getUrl('news')\">n</a></kx:body></kx:page>"
        "<kx:page kxid=\"2\" id=\"news\" output=\"sub\\news.htm\"><kx:body>"
        "<a href=\"kx:getUrl('home')\">h</a></kx:body></kx:page>"
        "<kx:page kxid=\"3\" id=\"item\" output=\"sub\\items\\i.htm\" src=\"/kx:website/kx:content/item\">"
        "<kx:body>i</kx:body></kx:page>");
    ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(generation.messages);
    // The second page of a split is named item[2], and its number is put before the extension:
    // i.htm becomes i1.htm and i2.htm. The stored targets have slashes throughout.
    EXPECT_EQ(generation.PageNames(), "home=index.htm item=sub/items/i1.htm item[2]=sub/items/i2.htm "
                                      "kestrune-stylesheet=styles.css news=sub/news.htm ");
    EXPECT_EQ(generation.Count("1: Saving generated page to \"sub/news.htm\""), 1);
    EXPECT_NE(ReadFileBytes(generation.dir / "out/index.htm").find("href=\"sub/news.htm\""), std::string::npos);
    // Links count the folders of the converted target: the page in sub/ goes up one level to reach
    // the root.
    EXPECT_NE(ReadFileBytes(generation.dir / "out/sub/news.htm").find("href=\"../index.htm\""), std::string::npos);
    EXPECT_TRUE(PathExists(generation.dir / "out/sub/items/i2.htm"));
    EXPECT_EQ(generation.crcInfo.records.at("news").pageTarget, "sub/news.htm");
    // On Linux a backslash may be part of a file name, so without the conversion the build would
    // have made one file with this odd name at the root.
    EXPECT_FALSE(PathExists(generation.dir / "out/sub\\news.htm"));
}

// What a layout text puts around computed values reaches the page as written, blanks too.
TEST(SiteGeneratorTest, TextsAroundComputedValuesReachThePage)
{
    // The brackets in the layout make blanks at either end visible in the comparison. In the last
    // paragraph, what stands between <$ and $> is a note that leaves nothing in the page, so "a"
    // and "b" join, and the blank before the next value stays: "ab c".
    Generation generation;
    const auto thrown = generation.Generate(
        "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>"
        "<p>[<kx:text kxid=\"2\">{{'a'}} {{'b'}}</kx:text>]</p>"
        "<p>[<kx:text kxid=\"3\">{{'a'}}, {{'b'}}</kx:text>]</p>"
        "<p>[<kx:text kxid=\"4\"> {{'a'}}</kx:text>]</p>"
        "<p>[<kx:text kxid=\"5\">{{'a'}} </kx:text>]</p>"
        "<p>[<kx:text kxid=\"6\">{$a&lt;$ // note $>b$} {{'c'}}</kx:text>]</p>"
        "</kx:body></kx:page>");
    ASSERT_FALSE(thrown.has_value()) << *thrown << ::testing::PrintToString(generation.messages);
    const std::string home = ReadFileBytes(generation.dir / "out/index.htm");
    for (const char* line : {"<p>[a b]</p>", "<p>[a, b]</p>", "<p>[ a]</p>", "<p>[a ]</p>", "<p>[ab c]</p>"})
        EXPECT_NE(home.find(line), std::string::npos) << line << "\n" << home;
}

// Files may not grow past `bytes` while it lives, as on a disk that is full.
class FileSizeLimit {
public:
    // The limit holds for the whole process, not just for the build, so an object of this class
    // should live in a block as small as possible.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default this signal ends the process when a write goes past the limit. Ignored, it
        // lets the write fail with an error instead, as on a full disk, and the build can report
        // it. It is set before the limit so that there is no moment with the one but not the
        // other.
        m_signal = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. The hard limit stays where it was, because a process
        // without privileges could not raise it again in the destructor.
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        // Undone in the opposite order: the limit is lifted first, so the signal is still ignored
        // for as long as a write can hit it.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved{};
    sighandler_t m_signal;
};

// A publish cut short leaves every file of its folder whole, the old one or the new one, and
// the next publish removes what a writer that was killed left beside the files.
TEST(SiteGeneratorTest, APublishCutShortLeavesEveryFileOldOrNewAndTheNextRemovesItsLeftovers)
{
    // The same two pages with a text of the caller's choice in the first one, so that one site can
    // be published again with other content.
    const auto layout = [](const std::string& text) {
        return "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>Home " + text +
               "</kx:body></kx:page><kx:page kxid=\"4\" id=\"about\" output=\"info/about.htm\">"
               "<kx:body>About</kx:body></kx:page>";
    };
    Generation generation;
    const std::string out = generation.dir / "out";
    ASSERT_FALSE(generation.Generate(layout("old")).has_value());
    // The page of the first publish, kept to compare with after the failed one.
    const std::string home = ReadFileBytes(out + "/index.htm");
    {
        // 16 KiB is enough for the small files, but not for the page with 64 KiB of text, so it is
        // index.htm that fails. The limit ends with the block, before the test writes files of its
        // own.
        const FileSizeLimit limit(16 * 1024);
        const auto thrown = generation.Generate(layout(std::string(64 * 1024, 'x')));
        ASSERT_TRUE(thrown.has_value());
        // The thrown text must say which file could not be written.
        EXPECT_NE(thrown->find("index.htm"), std::string::npos) << *thrown;
    }
    const std::string after = ReadFileBytes(out + "/index.htm");
    // Compared with EXPECT_TRUE and a length of its own, so that a page of 64 KiB would not be
    // printed on failure.
    EXPECT_TRUE(after == home) << "the page holds " << after.size() << " bytes";

    // Left by writers that are gone, and by one still writing (it holds its file's lock).
    WriteFileBytes(out + "/index.htm.0123abcd.tmp", "half a page");
    WriteFileBytes(out + "/info/about.htm.89abcdef.tmp", "half a page");
    // A file that no page of the site has as its target. The cleaning must leave it alone.
    WriteFileBytes(out + "/info/notes.txt", "the user's");
    WriteFileBytes(out + "/styles.css.00000001.tmp", "being written");
    // A flock belongs to the opened file, not to the process, so the build is kept out by it
    // although it runs in this same process when it opens the file for itself. An exclusive lock
    // may be taken on a file opened for reading.
    const int writer = open((out + "/styles.css.00000001.tmp").c_str(), O_RDONLY);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    ASSERT_FALSE(generation.Generate(layout("new")).has_value());
    // Closing gives the lock back, so this may come only after the build has looked at the
    // leftovers.
    close(writer);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), out).string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    // The two leftovers without a lock are gone, the locked one and the user's file are still
    // there, and the publish that was cut short left no file of its own either.
    EXPECT_EQ(files, (std::vector<std::string>{"index.htm", "info/about.htm", "info/notes.txt", "styles.css",
                                               "styles.css.00000001.tmp"}));
    EXPECT_NE(ReadFileBytes(out + "/index.htm").find("Home new"), std::string::npos);
}

TEST(SiteGeneratorTest, IsNotCssPageComparesTheExtensionWithoutCase)
{
    // Only the last extension counts: a.css.htm is a page, and so is a file called css that has no
    // extension.
    const struct {
        const char* outputFile;
        bool page;
    } cases[] = {{"/o/styles.css", false}, {"/o/STYLES.CSS", false}, {"/o/index.htm", true},
                 {"/o/css", true}, {"/o/a.css.htm", true}};
    for (const auto& test : cases)
        EXPECT_EQ(IsNotCssPage(GeneratedPage{"x", test.outputFile, "t"}), test.page) << test.outputFile;
}

// The preview folder is chosen once per process: each of these tests runs in a process of its
// own, with settings of its own, so that no earlier test decides for it.
void InOwnProcessWithOwnSettings(const std::function<void()>& test)
{
    // The child starts with a copy of this process, so what it chooses and sets is lost when it
    // ends and the parent stays as it was.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            // The inner block ends before _exit, which runs no destructors. Without it the
            // temporary folder would be left behind.
            ScopedTempDir dir;
            // Both variables point into the temporary folder, so settings looked up through either
            // of them come from there and not from the account that runs the tests.
            ScopedEnv home("HOME", dir.Path());
            ScopedEnv config("XDG_CONFIG_HOME", dir.Path());
            test();
        }
        // _exit leaves without running the test program's own shutdown in the child. A failed
        // check is known only to the child's copy of the test, so it is passed on as exit status
        // 1.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ExpectChildrenSucceeded({child});
}

TEST(SiteGeneratorTest, PreviewFolderOfBlanksIsATemporaryFolderKeptForTheProcess)
{
    InOwnProcessWithOwnSettings([] {
        // Two blanks are no folder name: the setting must count as not set, the same as an empty
        // one.
        SetConfigString("  ", kConfigBuildPreviewOutputFolder);
        EXPECT_TRUE(IsPreviewOutputFolderUnset());
        const std::string folder = GetPreviewOutputFolder();
        EXPECT_FALSE(folder.empty());
        EXPECT_TRUE(PathExists(folder));
        // The second call must give the same folder and not make another one.
        EXPECT_EQ(GetPreviewOutputFolder(), folder);
    });
}

// The program empties a temporary preview folder at New, Open and exit; a folder the user set
// must never count as one, even after the setting was cleared during the run.
TEST(SiteGeneratorTest, AUserPreviewFolderStaysTheUsersAfterTheSettingIsCleared)
{
    InOwnProcessWithOwnSettings([] {
        // HOME is the temporary folder here, so the path is a new one and its folder is not
        // created by the test.
        const std::string mine = std::string(std::getenv("HOME")) + "/site";
        SetConfigString(mine, kConfigBuildPreviewOutputFolder);
        EXPECT_FALSE(IsPreviewOutputFolderUnset());
        // This call makes the choice for the process. It has to come before the setting is
        // cleared, or there would be no user folder to hold on to.
        EXPECT_EQ(GetPreviewOutputFolder(), mine);
        SetConfigString("", kConfigBuildPreviewOutputFolder);
        // The answer goes by the folder that was chosen, not by the setting as it is now: it stays
        // false although the setting is empty.
        EXPECT_FALSE(IsPreviewOutputFolderUnset());
        EXPECT_EQ(GetPreviewOutputFolder(), mine);
    });
}

}  // namespace
