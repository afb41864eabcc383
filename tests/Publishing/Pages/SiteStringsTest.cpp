// Collecting the translatable texts of a site and merging them into the translation table,
// and a build replacing the same texts by their translations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Publishing/Pages/SiteStrings.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

// Each item covers one collecting rule: a text with a title beside it, a text padded with blanks,
// a blank text under a capitalised name, and mixed content whose second text node follows a child.
// In the layout, kx:text already has a CDATA section while kx:script and kx:page have none, which
// matters for the sections that collecting adds.
const std::string kSite = std::string("<kx:website ") + kProgramNamespaceDeclarations +
                          ">"
                          "<kx:content id=\"content\">"
                          "<item id=\"home\" title=\"Welcome\">Hello</item>"
                          "<item id=\"x\">  Hello  </item>"
                          "<Item title=\"Other\">   </Item>"
                          "<note>First<b>bold</b>second</note>"
                          "</kx:content>"
                          "<kx:layout><kx:page id=\"page\">"
                          "<kx:text alt=\"Alt\">Hi <![CDATA[raw]]></kx:text><kx:script/>"
                          "</kx:page></kx:layout>"
                          "</kx:website>";

// The separator depends on the result so far being non-empty, so empty strings at the front leave
// no trace: {"", "a"} gives "a". Elsewhere an empty string shows up as a doubled or trailing bar.
std::string Joined(const std::vector<std::string>& strings)
{
    std::string text;
    for (const std::string& s : strings)
        text += (text.empty() ? "" : "|") + s;
    return text;
}

// Writes one row as original=count, with an "i" appended when the row is ignored, so a row used
// once and ignored reads "First=1i". Rows come in the table's own order, capitals before small
// letters, and the expected strings depend on that.
std::string Rows(const TRANSLATION_TABLE& table)
{
    std::string text;
    for (const auto& [original, item] : table.items)
        text += (text.empty() ? "" : " ") + original + "=" + std::to_string(item.referenceCount) +
                (item.ignore != 0 ? "i" : "");
    return text;
}

}  // namespace

TEST(SiteStringsTest, FiltersSelectTextsOfContentAndLayout)
{
    TRANSLATION_FILTERS defaults;
    ASSERT_EQ(SetDefaultTranslationFilters(defaults), 1);
    struct Case {
        const char* name;
        TRANSLATION_FILTERS filters;
        const char* strings;
    };
    // Only the content filter is filled here, so the layout yields nothing and "Hi" and "raw" are
    // missing from the expected list.
    TRANSLATION_FILTERS everything;
    everything.contentInclude = {{"*", "*"}};
    // Selects the two item elements but not the one written Item, so its title "Other" drops out
    // although the blank text next to it would not have counted anyway.
    TRANSLATION_FILTERS lowerCaseItem;
    lowerCaseItem.contentInclude = {{"item", "*"}};
    // Starts from the defaults and takes away the note's own text. "First" disappears while "bold"
    // stays, because the b element inside is matched under its own name. The added alt filter
    // brings in "Alt" ahead of the element's text.
    TRANSLATION_FILTERS excluded = defaults;
    excluded.contentExclude = {{"note", "KXTEXT"}};
    excluded.layoutInclude.push_back({"kx:text", "alt"});
    const Case cases[] = {
        // First text node only, trimmed; blank texts and attributes are not collected.
        {"default filters", defaults, "Hello|Hello|First|bold|Hi|raw"},
        // Attributes (all but "id") before the text, for every content element.
        {"everything in the content", everything, "Welcome|Hello|Hello|Other|First|bold"},
        {"names compared with case", lowerCaseItem, "Welcome|Hello|Hello"},
        {"exclusions win", excluded, "Hello|Hello|bold|Alt|Hi|raw"},
        {"nothing included", TRANSLATION_FILTERS(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed anew for each case because collecting can add CDATA sections to the document it
        // walks, as the end of this test shows.
        const CXmlNode document = ParseDocument(kSite);
        // The entry put in beforehand shows that collecting appends to the caller's list instead
        // of clearing it.
        std::vector<std::string> strings = {"kept"};
        ASSERT_EQ(CollectSiteStrings(c.filters, document, strings), 1) << GetErrorText();
        // The bar is expected only if the case collects something; with no include filters the
        // result is just "kept".
        EXPECT_EQ(Joined(strings), std::string("kept") + (*c.strings ? "|" : "") + c.strings);
    }

    // Asking for CDATA gives every walked layout element an empty section.
    const CXmlNode document = ParseDocument(kSite);
    std::vector<std::string> strings;
    ASSERT_EQ(CollectSiteStrings(defaults, document, strings), 1);
    // The kx:text keeps its one section, while kx:script and kx:page each get an empty one. The
    // last "[]" belongs to kx:layout itself, since the summary shows the children of the element
    // it is given.
    EXPECT_EQ(Summary(XmlFindDescendant(document, "kx:layout")),
              "<kx:page>(<kx:text>('Hi ' [raw]) <kx:script>([]) []) []");
    // A null document is answered with 0 instead of an exception.
    EXPECT_EQ(CollectSiteStrings(defaults, CXmlNode(), strings), 0);
}

TEST(SiteStringsTest, RefreshMergesCountsIntoTheTable)
{
    // The rows cover the outcomes of a merge: "Hello" gets a new count, "First" must keep its
    // ignore flag and translation, "Vanished" is no longer in the site but has a translation, and
    // "Gone" is neither in the site nor translated.
    TRANSLATION_TABLE table;
    table.languages = {"de"};
    table.items["Hello"] = {{}, 1, 0};
    table.items["First"] = {{"Erstens"}, 4, 1};
    table.items["Vanished"] = {{"Weg"}, 3, 0};
    table.items["Gone"] = {{""}, 3, 0};
    // The first two targets differ only by a leading blank and must count as one text used twice.
    // The third resource has a blank source and target and must add nothing.
    SiteResourceList resources;
    resources.Add({"logo", " images/logo.gif ", " img/logo.gif", 1, 0});
    resources.Add({"logo2", "other.gif", "img/logo.gif", 1, 0});
    resources.Add({"blank", "", "  ", 0, 0});
    TRANSLATION_FILTERS filters;
    ASSERT_EQ(SetDefaultTranslationFilters(filters), 1);
    filters.translateResourceTargets = 1;

    // Filled beforehand to show that a successful refresh empties the notice.
    std::string notice = "old";
    ASSERT_EQ(RefreshTranslationTable(ParseDocument(kSite), resources, filters, table, notice), 1)
        << GetErrorText();
    EXPECT_EQ(notice, "");
    // Counts are replaced, not added up: "First" goes from 4 to 1. "Vanished" stays with count 0
    // because its translation would otherwise be lost, while "Gone" with its empty translation is
    // removed. No source path appears, as only targets were switched on.
    EXPECT_EQ(Rows(table), "First=1i Hello=2 Hi=1 Vanished=0 bold=1 img/logo.gif=2 raw=1");
    EXPECT_EQ(table.items.at("First").localizedStrings, std::vector<std::string>{"Erstens"});

    std::vector<std::string> paths;
    // With the switches swapped, the same list yields the trimmed sources, and the blank one is
    // skipped again.
    filters.translateResourceSources = 1;
    filters.translateResourceTargets = 0;
    CollectResourcePaths(resources, filters, paths);
    EXPECT_EQ(Joined(paths), "images/logo.gif|other.gif");

    // Without include filters the table stays as it is and the caller gets the notice.
    TRANSLATION_FILTERS onlyExcludes;
    onlyExcludes.contentExclude = {{"*", "*"}};
    // A copy of the whole table, so that the comparison below covers translations and flags as
    // well as counts.
    const TRANSLATION_TABLE before = table;
    // An empty selection still returns 1; the notice is the only sign that nothing was merged.
    // Without this stop, a refresh that collects nothing would set counts to 0 and drop
    // untranslated rows.
    ASSERT_EQ(RefreshTranslationTable(ParseDocument(kSite), resources, onlyExcludes, table, notice), 1);
    EXPECT_EQ(notice, "Filter is empty. Add some filter items first.");
    EXPECT_EQ(table.items, before.items);

    // An empty string among the collected texts makes the merge fail with 0 and an error text. The
    // collecting functions skip blank texts, so their results meet this condition.
    EXPECT_EQ(MergeCollectedStrings({"a", ""}, table), 0);
    EXPECT_NE(GetErrorText().find(" : Invalid arguments passed"), std::string::npos);
}

namespace {

// Texts of every kind the filters reach: content texts (one with blanks around it) and
// attributes, layout texts, CDATA sections (one element without), an image's attributes next
// to its element id, and an expression.
const std::string kTranslatedSite = std::string("<kx:website ") + kProgramNamespaceDeclarations +
                                    ">"
                                    "<kx:content id=\"content\">"
                                    "<item id=\"a\" title=\"Welcome\">  Hello  </item>"
                                    "<item id=\"b\" title=\"Hello\">Hello<b>bold</b> tail</item>"
                                    "</kx:content>"
                                    "<kx:layout><kx:page kxid=\"1\" id=\"page\">"
                                    "<kx:text kxid=\"2\">Hi <![CDATA[ raw ]]></kx:text>"
                                    "<kx:text kxid=\"3\">=title</kx:text><p kxid=\"4\"/>"
                                    "<img kxid=\"5\" src=\"res://logo\" alt=\" Logo \"/>"
                                    "</kx:page></kx:layout>"
                                    "</kx:website>";

// In the content only the title attribute is named, so the ids there are not collected. In the
// layout the asterisk for img reaches src and alt but not kxid, and the KXCDATA filter applies to
// elements without a section too.
TRANSLATION_FILTERS TranslatedSiteFilters()
{
    TRANSLATION_FILTERS filters;
    filters.contentInclude = {{"*", "KXTEXT"}, {"item", "title"}};
    filters.layoutInclude = {{"*", "KXTEXT"}, {"*", "KXCDATA"}, {"img", "*"}};
    return filters;
}

// Takes its argument by value, so the caller's list keeps its order. Comparing sorted lists checks
// which texts occur and how often, not where.
std::vector<std::string> Sorted(std::vector<std::string> strings)
{
    std::sort(strings.begin(), strings.end());
    return strings;
}

}  // namespace

// Refresh and build each work on their own parse of the same site. Texts are collected again from
// the built document, and the two lists must agree apart from the expression.
TEST(SiteStringsTest, TheBuildTranslatesEveryTextTheRefreshCountsAndNothingElse)
{
    const TRANSLATION_FILTERS filters = TranslatedSiteFilters();
    std::vector<std::string> counted;
    ASSERT_EQ(CollectSiteStrings(filters, ParseDocument(kTranslatedSite), counted), 1) << GetErrorText();
    // Only the first text node of an element counts, so " tail" is missing. The expression
    // "=title" is counted here although the build will not replace it.
    EXPECT_EQ(Joined(counted), "Welcome|Hello|Hello|Hello|bold|Hi|raw|=title|res://logo|Logo");

    // Every row translated: each text the refresh counted is replaced where it stands.
    TRANSLATION_DATA data;
    data.table.languages = {"de"};
    std::string notice;
    ASSERT_EQ(RefreshTranslationTable(ParseDocument(kTranslatedSite), {}, filters, data.table, notice), 1);
    // Braces mark a text as translated while its original can still be read from it: "Hello"
    // becomes "{Hello}". The row of the expression gets such a translation too, so its staying
    // unchanged is not due to a missing one.
    for (auto& [original, item] : data.table.items)
        item.localizedStrings = {"{" + original + "}"};
    data.filters = filters;
    data.currentLanguage = 0;
    // A fresh document, because the refresh may have added CDATA sections to the one it walked.
    const CXmlNode document = ParseDocument(kTranslatedSite);
    std::vector<std::string> refused;
    TranslateSiteDocument(data, document, refused);
    EXPECT_EQ(refused, std::vector<std::string>());

    std::vector<std::string> translated;
    // Collecting from a deep copy keeps the sections it adds out of the built document, whose
    // exact content is checked below.
    ASSERT_EQ(CollectSiteStrings(filters, document.CloneNode(true), translated), 1);
    std::vector<std::string> unwrapped;
    for (const std::string& text : translated) {
        // Strips the braces, "{Hello}" becoming "Hello". A text the build missed has no braces, is
        // left out here and makes the comparison below fail.
        if (text.size() > 2 && text.front() == '{' && text.back() == '}')
            unwrapped.push_back(text.substr(1, text.size() - 2));
    }
    // The expression stays as it is; every other text is its translation.
    counted.erase(std::find(counted.begin(), counted.end(), "=title"));
    EXPECT_EQ(Sorted(unwrapped), Sorted(counted)) << Joined(translated);

    // The white space around a text stays, no CDATA section appears, ids are no texts.
    EXPECT_EQ(Summary(XmlFindDescendant(document, "kx:content")),
              "<item>('  {Hello}  ') <item>('{Hello}' <b>('{bold}') ' tail')");
    EXPECT_EQ(Summary(XmlFindDescendant(document, "kx:layout")),
              "<kx:page>(<kx:text>('{Hi} ' [ {raw} ]) <kx:text>('=title') <p> <img>)");
    const CXmlNode image = XmlFindDescendant(document, "img");
    EXPECT_EQ(XmlGetAttribute(image, "alt"), " {Logo} ");
    EXPECT_EQ(XmlGetAttribute(image, "kxid"), "5");
    EXPECT_EQ(XmlGetAttribute(XmlFindDescendant(document, "item"), "title"), "{Welcome}");
}

// Puts the same text into a content item and a kx:text, builds one language, and checks both
// places, since a translation can be accepted in one and refused in the other.
TEST(SiteStringsTest, TheBuildKeepsTextsWithoutAUsableTranslation)
{
    struct Case {
        const char* name;
        const char* text;         // in the content and in the layout
        const char* original;     // of the table's one row
        const char* translation;  // into language 0 ("de")
        int ignore;
        int language;             // the one built
        const char* content;      // the item's text afterwards
        const char* layout;       // the kx:text's text afterwards
        bool refused;
    };
    // The row holds a translation for language 0 only, so language 1 exists without a string, 2
    // lies past the two languages, and -1 stands for the original. The blank in " =title" does not
    // stop it from counting as an expression. An original that is itself an expression stays even
    // in the content and is not reported as refused.
    const Case cases[] = {
        {"translated", "Hi", "Hi", "Hallo", 0, 0, "Hallo", "Hallo", false},
        {"empty translation", "Hi", "Hi", "", 0, 0, "Hi", "Hi", false},
        {"ignored row", "Hi", "Hi", "Hallo", 1, 0, "Hi", "Hi", false},
        {"no row", "Hi", "Other", "Anderes", 0, 0, "Hi", "Hi", false},
        {"another language", "Hi", "Hi", "Hallo", 0, 1, "Hi", "Hi", false},
        {"original language", "Hi", "Hi", "Hallo", 0, -1, "Hi", "Hi", false},
        {"a language that is not there", "Hi", "Hi", "Hallo", 0, 2, "Hi", "Hi", false},
        // Layout texts are compiled: a translation must not become an expression there.
        {"translation read as an expression", "Hi", "Hi", " =title", 0, 0, " =title", "Hi", true},
        {"expression", "=title", "=title", "=other", 0, 0, "=title", "=title", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("<kx:website ") + kProgramNamespaceDeclarations +
                                 "><kx:content><item>" + c.text + "</item></kx:content>"
                                 "<kx:layout><kx:page id=\"p\"><kx:text>" + c.text +
                                 "</kx:text></kx:page></kx:layout></kx:website>";
        TRANSLATION_DATA data;
        data.table.languages = {"de", "fr"};
        data.table.items[c.original] = {{c.translation}, 2, c.ignore};
        ASSERT_EQ(SetDefaultTranslationFilters(data.filters), 1);
        data.currentLanguage = c.language;
        const CXmlNode document = ParseDocument(text);
        std::vector<std::string> refused;
        TranslateSiteDocument(data, document, refused);
        EXPECT_EQ(Summary(XmlFindDescendant(document, "item")), std::string("'") + c.content + "'");
        EXPECT_EQ(Summary(XmlFindDescendant(document, "kx:text")), std::string("'") + c.layout + "'");
        // The refused list names the original, not the translation, and has it once: the content
        // took the text and only the layout turned it down.
        EXPECT_EQ(refused, c.refused ? std::vector<std::string>{c.original} : std::vector<std::string>());
    }
}

TEST(SiteStringsTest, TheBuildPublishesUnderTranslatedTargetsOnly)
{
    TRANSLATION_DATA data;
    data.table.languages = {"de"};
    data.table.items["img/logo.gif"] = {{"bild/logo.gif"}, 2, 0};
    data.table.items["art/logo.gif"] = {{"kunst/logo.gif"}, 1, 0};
    data.currentLanguage = 0;
    data.filters.translateResourceSources = 1;
    // The list is built anew in each call because the targets are changed in place; the flag
    // passed in is the only difference between the two calls.
    const auto translated = [&](int targets) {
        SiteResourceList resources;
        resources.Add({"logo", "art/logo.gif", " img/logo.gif", 1, 0});
        resources.Add({"other", "other.gif", "", 1, 0});
        data.filters.translateResourceTargets = targets;
        TranslateResourceTargets(data, resources);
        return resources.GetAt(0).source + "|" + resources.GetAt(0).target + "|" + resources.GetAt(1).target;
    };
    // The source stays although its switch is on and the table has "kunst/logo.gif" for it. The
    // blank before the target survives the replacement, and an empty target stays empty.
    EXPECT_EQ(translated(1), "art/logo.gif| bild/logo.gif|");
    EXPECT_EQ(translated(0), "art/logo.gif| img/logo.gif|");
}
