// The page writer's threads: a site of a few hundred pages written by one thread and by eight
// gives the same files, messages, page list and checksum records, also when a page fails, and
// a stop ends the writing. Run under ThreadSanitizer with the engine's tests.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Pages/PageWriter.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

constexpr int kPageCount = 300;

// Pages whose keys sort otherwise than the document holds them, in three folders, linking to
// each other, to a missing page (a warning each) and to a resource.
std::string SitePages(const std::string& extra)
{
    std::string pages;
    for (int i = kPageCount - 1; i >= 0; --i) {
        pages += FormatString(
            "<html-page id=\"p%03d\" target=\"sub%d/p%03d.htm\"><html><body>"
            "<a href=\"kx:getUrl('p%03d')\">next</a><a href=\"~/index.htm\">home</a>"
            "<img src=\"res://logo\"/><p>Page %d kx:getUrl('%s')</p></body></html></html-page>",
            i, i % 3, i, (i + 1) % kPageCount, i, i % 50 == 0 ? "gone" : "p000");
    }
    return pages + extra;
}

struct WriterOutcome {
    std::vector<std::string> messages;
    std::vector<std::string> pages;    // key and target
    std::vector<std::string> records;  // key, target and output path below the folder
    std::string error;
    std::vector<std::string> files;    // path below the folder and bytes
    int stopAsksLeft = -1;             // asks of the stop callback answered "go on"
};

WriterOutcome WritePages(const std::string& extra, unsigned threads, const std::string& folder,
                         int stopAfterAsks = -1, bool release = false)
{
    SetPageWriterThreadCount(threads);
    WriterOutcome outcome;
    outcome.stopAsksLeft = stopAfterAsks;
    GenerationContext context;
    context.messageCallback = [](int kind, const std::string& text, void* user) {
        static_cast<WriterOutcome*>(user)->messages.push_back(std::to_string(kind) + ": " + text);
    };
    context.callbackUser = &outcome;
    if (stopAfterAsks >= 0) {
        context.stopCallback = [](void* user) {
            return static_cast<WriterOutcome*>(user)->stopAsksLeft-- <= 0 ? 1 : 0;
        };
    }
    CrcInfo crc;
    crc.records["p000"].pageTarget = "old/p000.htm";
    crc.records["p100a"].pageTarget = "sub2/p101.htm";  // a page of this pass writes the file
    crc.records["stale"].pageTarget = "stale.htm";
    SiteResourceList resources;
    resources.Add({"logo", "art/logo.gif", "img/logo.gif", 1, 0});
    GeneratedPages pages;
    CXmlNode document;
    EXPECT_EQ(XmlCreateDocument(document), 1);
    EXPECT_TRUE(document.LoadXml(std::string("<html-pages ") + kProgramNamespaceDeclarations + ">" +
                                 SitePages(extra) + "</html-pages>"));
    try {
        SaveGeneratedPages(document, "http://example.org", folder, true, &resources, &context,
                           &crc, &pages, CXmlCompiledStylesheet(), nullptr, release);
    } catch (const std::exception& exception) {
        outcome.error = ReplaceAll(exception.what(), folder, "<out>");
    }
    SetPageWriterThreadCount(0);
    for (const GeneratedPage& page : pages)
        outcome.pages.push_back(page.name + " " + page.target);
    for (const auto& [key, record] : crc.records) {
        const std::string path = record.outputPath.rfind(folder, 0) == 0
                                     ? record.outputPath.substr(folder.size())
                                     : record.outputPath;
        outcome.records.push_back(key + " " + record.pageTarget + " " + path);
    }
    outcome.files = FolderFiles(folder);
    return outcome;
}

struct PoolCase {
    const char* name;
    std::string extra;       // pages added to the site
    std::string error;       // what stops the writer; empty: it runs to its end
    std::string lastPage;    // the last page listed as written
};

TEST(PageWriterPoolTest, EightThreadsWriteWhatOneWrites)
{
    const std::vector<PoolCase> cases = {
        {"every page written", "", "", "styles"},
        {"a page reference without quotes",
         "<html-page id=\"p150a\" target=\"bad.htm\"><p>kx:getUrl('gone') kx:getUrl(p001)</p>"
         "</html-page>",
         "Invalid kx:getUrl syntax.", "p150"},
        {"a page that cannot be written", "<html-page id=\"p150a\" target=\"sub0\"><p>x</p></html-page>",
         "Error writing to file", "p150"},
        {"a page outside the output folder",
         "<html-page id=\"p150a\" target=\"../out.htm\"><p>x</p></html-page>", "", "styles"},
    };
    for (const PoolCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string extra = test.extra + "<html-page id=\"styles\" target=\"styles.css\">"
                                               "<p>p { color: red }</p></html-page>";
        const ScopedTempDir one;
        const ScopedTempDir eight;
        const WriterOutcome alone = WritePages(extra, 1, one.Path());
        const WriterOutcome pooled = WritePages(extra, 8, eight.Path());
        EXPECT_EQ(alone.error.rfind(test.error, 0), 0u) << alone.error;
        EXPECT_EQ(test.error.empty(), alone.error.empty()) << alone.error;
        EXPECT_EQ(pooled.error, alone.error);
        EXPECT_EQ(pooled.messages, alone.messages);
        EXPECT_EQ(pooled.pages, alone.pages);
        EXPECT_EQ(pooled.records, alone.records);
        ASSERT_FALSE(alone.pages.empty());
        EXPECT_EQ(alone.pages.back().substr(0, alone.pages.back().find(' ')), test.lastPage);
        if (test.error.empty()) {
            EXPECT_EQ(alone.pages.size(), static_cast<size_t>(kPageCount + 1));
            EXPECT_EQ(pooled.files, alone.files);
        }
    }
}

TEST(PageWriterPoolTest, ARecordWhoseFileALaterPageWritesIsTakenBeforeThatPage)
{
    const ScopedTempDir one;
    const ScopedTempDir eight;
    const WriterOutcome alone = WritePages("", 1, one.Path());
    const WriterOutcome pooled = WritePages("", 8, eight.Path());
    // "p100a" comes before "p101", which writes its file: the record keeps what it had.
    const std::string recorded = "p100a sub2/p101.htm ";
    for (const WriterOutcome* outcome : {&alone, &pooled}) {
        const auto found = std::find_if(outcome->records.begin(), outcome->records.end(),
                                        [&](const std::string& r) { return r.rfind(recorded, 0) == 0; });
        ASSERT_NE(found, outcome->records.end());
        EXPECT_EQ(*found, recorded);
    }
}

// The files that differ between two runs, with their texts, for a readable failure.
std::string DifferentFiles(const std::vector<std::string>& files, const std::vector<std::string>& expected)
{
    std::string report;
    for (size_t i = 0; i < std::max(files.size(), expected.size()); ++i) {
        const std::string got = i < files.size() ? files[i] : "(none)";
        const std::string want = i < expected.size() ? expected[i] : "(none)";
        if (got != want && report.size() < 2000)
            report += "got " + got + "\nnot " + want + "\n";
    }
    return report;
}

// Pages held inside other pages (which no layout makes any more, but a skin may): each is
// written whole, whatever the threads and whether written pages are freed, and no page is
// freed while a thread still writes the page around it.
TEST(PageWriterPoolTest, PagesInsideOtherPagesAreWrittenWholeWhateverTheThreads)
{
    // Each outer page holds a page whose key comes just before its own and one whose key comes
    // just after, so that the three are written at the same time.
    std::string nested;
    for (int i = 0; i < 100; ++i) {
        nested += FormatString(
            "<html-page id=\"q%03db\" target=\"nested/q%03db.htm\"><p>outer %d</p>"
            "<html-page id=\"q%03da\" target=\"nested/q%03da.htm\"><p>before %d kx:getUrl('q%03db')</p></html-page>"
            "<html-page id=\"q%03dc\" target=\"nested/q%03dc.htm\"><p>after %d</p></html-page>"
            "<a href=\"kx:getUrl('p001')\">last %d</a></html-page>",
            i, i, i, i, i, i, i, i, i, i, i);
    }
    const ScopedTempDir reference;
    const WriterOutcome whole = WritePages(nested, 1, reference.Path());
    ASSERT_EQ(whole.error, "");
    for (const unsigned threads : {1u, 8u, 8u, 8u}) {
        SCOPED_TRACE(threads);
        const ScopedTempDir folder;
        const WriterOutcome released = WritePages(nested, threads, folder.Path(), -1, true);
        EXPECT_EQ(released.error, "");
        EXPECT_TRUE(released.messages == whole.messages);
        EXPECT_TRUE(released.pages == whole.pages);
        EXPECT_EQ(DifferentFiles(released.files, whole.files), "");
    }
}

TEST(PageWriterPoolTest, AStopEndsTheWritingWithNoLaterPageReported)
{
    for (const unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        const ScopedTempDir folder;
        const WriterOutcome outcome = WritePages("", threads, folder.Path(), 20);
        EXPECT_EQ(outcome.error, kPagesStoppedMessage);
        // Every page reported is listed, and none after the stop.
        size_t saved = 0;
        for (const std::string& message : outcome.messages)
            saved += message.find("Saving generated page") != std::string::npos ? 1 : 0;
        EXPECT_EQ(saved, outcome.pages.size());
        EXPECT_LE(saved, 20u);
        EXPECT_LT(outcome.files.size(), static_cast<size_t>(kPageCount));
    }
}

}  // namespace
