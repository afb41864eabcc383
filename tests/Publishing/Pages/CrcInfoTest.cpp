// Checksum records: the stored form, page records, and the site-wide change test.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

#include <sys/time.h>

#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/Utils.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlTestSupport.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Support/TestFiles.h"

namespace {

// Checks how the checksum records of a site are loaded, saved and compared to decide whether the
// site has changed. LoadCrcInfo fills a CrcInfo from the project document, HasSiteChanged compares
// it with the current inputs and hands out new checksums, and StoreSiteState puts those back for
// the next comparison. The helpers build small project documents and flatten a CrcInfo into one
// line of text, so that its checksums and page records can be compared at once.
std::string Website(const std::string& parts)
{
    return WebsiteText("<p>Text</p>", parts);
}

// The fields of a page record follow in the order value, output path, page target, update time,
// output. outputFolder and lastBuildFailed are left out and need checks of their own.
std::string Records(const CrcInfo& info)
{
    std::string text = std::to_string(info.contentCrc) + "/" + std::to_string(info.replacerCrc) + "/" +
                       std::to_string(info.translationCrc);
    for (const auto& [name, record] : info.records)
        text += " " + name + "=" + std::to_string(record.value) + "," + record.outputPath + "," +
                record.pageTarget + "," + record.updateTime + "," + std::to_string(record.output);
    return text;
}

}  // namespace

TEST(CrcInfoTest, RecordsLoadFromAndSaveToTheProjectFile)
{
    const CXmlNode document = ParseDocument(Website(
        "<kx:crc-info>"
        "<kx:crc name=\"content\" type=\"content\" value=\"-2\"/>"
        "<kx:crc name=\"x\" type=\"replacer\" value=\"17\"/>"
        "<other type=\"translation\" value=\" +9z\"/>"
        "<kx:crc name=\"index\" type=\"layout-page\" value=\"3\" update-time=\"t1\" output-path=\"/o/index.html\" "
        "page-target=\"index.html\" output=\"1\"/>"
        "<kx:crc name=\"index\" type=\"layout-page\" value=\"4\" page-target=\"dropped.html\"/>"
        "<kx:crc name=\"Index\" type=\"layout-page\"/>"
        "<kx:crc name=\"odd\" type=\"Layout-Page\"/>"
        "text</kx:crc-info>"));
    CrcInfo info;
    // An entry from before the load has to vanish, which shows that loading replaces the map
    // instead of adding to it.
    info.records["stale"] = CrcRecord();
    info.outputFolder = "/out";
    info.lastBuildFailed = true;
    ASSERT_TRUE(LoadCrcInfo(document, &info)) << GetErrorText();
    // The type attribute picks the field, not the name or the element: the replacer checksum is
    // called x, and the translation one sits in an element named other. The value -2 is kept in 32
    // unsigned bits as 4294967296 - 2 = 4294967294, and " +9z" gives 9 because reading skips the
    // blank and stops at the z. Of two records named index the first wins, Index is a separate
    // one, and the type Layout-Page in capitals is not recognised.
    EXPECT_EQ(Records(info), "4294967294/17/9 Index=0,,,,0 index=3,/o/index.html,index.html,t1,1");
    EXPECT_EQ(info.outputFolder, "/out");  // not stored: kept
    EXPECT_TRUE(info.lastBuildFailed);

    ASSERT_TRUE(SaveCrcInfo(document, &info)) << GetErrorText();
    // Saving rebuilds the element from the CrcInfo alone: the text, the odd entry and the second
    // index are gone, and the name x has become replacer. Checksums go out as signed numbers
    // again, so 4294967294 is written as -2. Page records follow in byte order, which puts Index
    // before index.
    EXPECT_EQ(WithoutNamespaceDeclarations(XmlFindDescendant(document, "kx:crc-info").GetXml()),
              "<kx:crc-info>"
              "<kx:crc name=\"content\" type=\"content\" value=\"-2\" update-time=\"\" output-path=\"\" "
              "page-target=\"\" output=\"0\"/>"
              "<kx:crc name=\"replacer\" type=\"replacer\" value=\"17\" update-time=\"\" output-path=\"\" "
              "page-target=\"\" output=\"0\"/>"
              "<kx:crc name=\"translation\" type=\"translation\" value=\"9\" update-time=\"\" output-path=\"\" "
              "page-target=\"\" output=\"0\"/>"
              "<kx:crc name=\"Index\" type=\"layout-page\" value=\"0\" update-time=\"\" output-path=\"\" "
              "page-target=\"\" output=\"0\"/>"
              "<kx:crc name=\"index\" type=\"layout-page\" value=\"3\" update-time=\"t1\" "
              "output-path=\"/o/index.html\" page-target=\"index.html\" output=\"1\"/>"
              "</kx:crc-info>");
    CrcInfo again;
    ASSERT_TRUE(LoadCrcInfo(document, &again));
    EXPECT_EQ(Records(again), Records(info));

    ClearCrcInfo(&info);
    EXPECT_EQ(info, CrcInfo());
    ASSERT_TRUE(SaveCrcInfo(document, &info));
    // The three site checksums are written even when they are zero, and they take the place of the
    // five entries saved before.
    EXPECT_EQ(XmlFindDescendant(document, "kx:crc-info").GetChildNodes().GetLength(), 3);

    const CXmlNode bare = ParseDocument(Website(""));
    ASSERT_TRUE(LoadCrcInfo(bare, &again));
    EXPECT_TRUE(again.records.empty());
    EXPECT_FALSE(XmlFindDescendant(bare, "kx:crc-info").IsNull());
    EXPECT_FALSE(LoadCrcInfo(CXmlNode(), &again));
    EXPECT_NE(GetErrorText().find(" : Invalid arguments passed"), std::string::npos);
}

TEST(CrcInfoTest, PageRecordsTakeTheFileTimeInTheCLocale)
{
    // The expected text below holds a clock time, so the time zone is fixed; tzset makes the C
    // library read the new TZ value.
    ScopedEnv timeZone("TZ", "UTC");
    tzset();
    ScopedTempDir folder;
    const std::string path = folder / "news.html";
    WriteFileBytes(path, "<p/>");
    // Tuesday, 5 March 2024, 14:07:09 UTC.
    const timeval times[2] = {{1709647629, 0}, {1709647629, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);

    CrcRecord record;
    record.value = 7;
    record.output = 1;
    EXPECT_TRUE(UpdateCrcRecord(path, "news.html", &record));
    // The 09 after the dot is no fraction of a second, since the file time was set with zero
    // microseconds. It belongs to the stored form of the time.
    EXPECT_EQ(record.updateTime, "14:07:09.09 Tuesday, March 05, 2024");
    EXPECT_EQ(record.outputPath, path);
    EXPECT_EQ(record.pageTarget, "news.html");
    EXPECT_EQ(record.value, 7);
    EXPECT_EQ(record.output, 1);

    ClearErrorText();
    const CrcRecord before = record;
    // A file that cannot be found still gives true and leaves the record untouched; only the error
    // text tells the caller about it.
    EXPECT_TRUE(UpdateCrcRecord(folder / "missing.html", "missing.html", &record));
    EXPECT_EQ(record, before);
    EXPECT_TRUE(HasErrorText());
}

TEST(CrcInfoTest, TheChangeTestComparesEveryPartOfTheSiteState)
{
    struct Inputs {
        CXmlNode document;
        std::string folder = "/work/out";
        TRANSLATION_DATA translation;
        ReplaceRules rules = {{"a", "b", true, ""}};
    };
    // Builds a new document for each case, because setting an attribute changes the tree and would
    // carry over into the next case.
    const auto freshInputs = [] {
        Inputs inputs;
        inputs.document = ParseDocument(Website(""));
        inputs.translation.table.languages = {"de", "fr"};
        inputs.translation.table.items["Text"] = {{"Text DE"}, 1, 0};
        inputs.translation.currentLanguage = 0;
        return inputs;
    };
    // The state stored after a build with the fresh inputs.
    CrcInfo built;
    {
        Inputs inputs = freshInputs();
        std::uint32_t content = 0, replacer = 0, translation = 0;
        std::string language;
        // An empty CrcInfo counts as changed, as before a first build. The call still hands out
        // the checksums and the current language, which StoreSiteState then records.
        EXPECT_TRUE(HasSiteChanged(inputs.document, inputs.folder, &inputs.translation, &inputs.rules, &built,
                                   &content, &replacer, &translation, &language));
        EXPECT_EQ(language, "de");
        StoreSiteState(inputs.folder, language, content, replacer, translation, &built);
    }

    struct Case {
        const char* name;
        std::function<void(Inputs&, CrcInfo&)> change;
        bool changed;
        bool sameTranslationChecksum;
    };
    // Only the translated string moves the translation checksum. Going from language 0 to 1 leaves
    // it alone and is noticed because the stored language is "de" and the current one "fr"; the
    // filters count in neither comparison.
    const Case cases[] = {
        {"nothing changed", [](Inputs&, CrcInfo&) {}, false, true},
        {"output folder in another case", [](Inputs& in, CrcInfo&) { in.folder = "/work/Out"; }, true, true},
        {"current language only", [](Inputs& in, CrcInfo&) { in.translation.currentLanguage = 1; }, true, true},
        {"filters only", [](Inputs& in, CrcInfo&) { in.translation.filters.contentInclude = {{"*", "*"}}; },
         false, true},
        {"a translation", [](Inputs& in, CrcInfo&) { in.translation.table.items["Text"].localizedStrings = {"x"}; },
         true, false},
        {"a replacer rule", [](Inputs& in, CrcInfo&) { in.rules[0].fixed = false; }, true, true},
        {"the content",
         [](Inputs& in, CrcInfo&) { XmlSetAttribute(XmlFindDescendant(in.document, "p"), "class", "x"); }, true,
         true},
        {"the last build failed", [](Inputs&, CrcInfo& info) { info.lastBuildFailed = true; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs inputs = freshInputs();
        CrcInfo info = built;
        c.change(inputs, info);
        std::uint32_t translation = 0;
        // Out-parameters that are not wanted may be null. The translation checksum is expected
        // even where the folder, the rules or the failure flag already decide the answer, so the
        // comparison must not stop at the first difference.
        EXPECT_EQ(HasSiteChanged(inputs.document, inputs.folder, &inputs.translation, &inputs.rules, &info,
                                 nullptr, nullptr, &translation, nullptr),
                  c.changed);
        EXPECT_EQ(translation == built.translationCrc, c.sameTranslationChecksum);
    }

    // What cannot be computed counts as changed and leaves its out-parameter alone.
    Inputs inputs = freshInputs();
    std::uint32_t content = 12345;
    EXPECT_TRUE(HasSiteChanged(CXmlNode(), inputs.folder, &inputs.translation, &inputs.rules, &built, &content,
                               nullptr, nullptr, nullptr));
    EXPECT_EQ(content, 12345u);
    EXPECT_TRUE(HasContentChanged(CXmlNode(), &built, &content));
    // Unchanged rules still match the stored checksum, and the call works without an
    // out-parameter.
    EXPECT_FALSE(HasReplacerChanged(&inputs.rules, &built, nullptr));
}

TEST(CrcInfoTest, ContentChecksumIsTheChecksumOfTheContentText)
{
    const std::string kx = std::string(" xmlns:kx=\"") + kProgramNamespaceUri + "\"";
    const std::string cases[] = {
        WebsiteText("<p>Text</p>", ""),
        WebsiteText("<p title=\"caf\xC3\xA9 &amp; &lt;\">\xC3\xA9t\xC3\xA9</p><kx:text>=a</kx:text>"
                    "<![CDATA[x]]><!--c--><?pi d?>",
                    ""),
        // Namespaces declared above the content, used at different depths, by names and
        // attributes, and the default one.
        "<kx:website" + kx + " xmlns:a=\"ua\" xmlns=\"ud\"><kx:content xmlns:b=\"ub\"><x><a:y/>"
            "<a:y/></x><kx:y b:z=\"1\" a:r=\"\xC3\xA9\"/><q xmlns=\"\"/></kx:content></kx:website>",
        "<kx:website" + kx + " xmlns:a=\"u&amp;a\"><kx:content><x a:q=\"2\"><y/></x></kx:content>"
            "</kx:website>",
        // The content declares what it uses itself.
        "<kx:website" + kx + "><kx:content" + kx + "><kx:p>t</kx:p></kx:content></kx:website>",
        // Declarations inside that rebind a prefix or a URI from above.
        "<kx:website" + kx + " xmlns:a=\"ua\"><kx:content><x xmlns:a=\"other\"><a:y/></x><a:y/>"
            "</kx:content></kx:website>",
        "<kx:website" + kx + " xmlns:a=\"ua\"><kx:content><x xmlns:c=\"ua\"><a:y/></x></kx:content>"
            "</kx:website>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const CXmlNode document = ParseDocument(text);
        const CXmlNode content = XmlFindDescendant(document, "kx:content");
        ASSERT_FALSE(content.IsNull());
        // Taken before the call, so that a checksum computed by altering the tree, for instance by
        // adding namespace declarations, would show up below.
        const std::string before = content.GetXml();
        CrcInfo info;
        std::uint32_t crc = 0;
        EXPECT_TRUE(HasContentChanged(document, &info, &crc));
        // The result has to equal the checksum of the GetXml text byte for byte, also where the
        // content uses prefixes declared on an outer element. A different way of computing it must
        // keep this equality, or checksums stored earlier would stop matching.
        EXPECT_EQ(crc, Crc32String(before));
        // The document is left as it was.
        EXPECT_EQ(content.GetXml(), before);
        info.contentCrc = crc;
        // With the checksum stored, the same content no longer counts as changed.
        EXPECT_FALSE(HasContentChanged(document, &info, &crc));
    }
}
