// Collecting the translatable texts of a site and merging them into the translation table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Publishing/SiteStrings.h"
#include "Shared/ErrorTextStore.h"
#include "Shared/Xml.h"
#include "Shared/XmlTestSupport.h"

namespace {

// Checks how include and exclude filters pick the translatable texts of a site, and how the picked
// texts become counted rows of a translation table. The site below is parsed anew for each use;
// its repeated "Hello", its blank item and its "item"/"Item" pair give the filters something to
// count, skip or tell apart. Texts and rows are flattened to one line, so a single string
// comparison covers content, order and duplicates. In the merge test the later steps work on the
// table the first refresh left behind, so their order matters.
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

// The separator depends on the text so far, so a leading empty string leaves no trace: {"", "a"}
// gives "a".
std::string Joined(const std::vector<std::string>& strings)
{
    std::string text;
    for (const std::string& s : strings)
        text += (text.empty() ? "" : "|") + s;
    return text;
}

// Rows come out in the table's own order, which the expected text shows to be by byte value:
// "Vanished" before "bold". An "i" after the count marks an ignored row.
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
    TRANSLATION_FILTERS everything;
    everything.contentInclude = {{"*", "*"}};
    TRANSLATION_FILTERS lowerCaseItem;
    lowerCaseItem.contentInclude = {{"item", "*"}};
    // Starts from the defaults so that "First" would be picked without the exclusion. The pair
    // names the element that directly holds the text, so "bold" inside the nested b stays.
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
        // A fresh document for each case, because collecting with a CDATA filter adds sections to
        // the layout and would alter the input of the next case.
        const CXmlNode document = ParseDocument(kSite);
        // The entry already present must survive, which shows that collecting appends to the list.
        std::vector<std::string> strings = {"kept"};
        ASSERT_EQ(CollectSiteStrings(c.filters, document, strings), 1) << GetErrorText();
        EXPECT_EQ(Joined(strings), std::string("kept") + (*c.strings ? "|" : "") + c.strings);
    }

    // Asking for CDATA gives every walked layout element an empty section.
    const CXmlNode document = ParseDocument(kSite);
    std::vector<std::string> strings;
    ASSERT_EQ(CollectSiteStrings(defaults, document, strings), 1);
    // The script, the page and the layout itself each gain an empty section; kx:text already has
    // one and gets no second. 'Hi ' keeps its space, so trimming affects the collected copy and
    // not the document.
    EXPECT_EQ(Summary(XmlFindDescendant(document, "kx:layout")),
              "<kx:page>(<kx:text>('Hi ' [raw]) <kx:script>([]) []) []");
    EXPECT_EQ(CollectSiteStrings(defaults, CXmlNode(), strings), 0);
}

TEST(SiteStringsTest, RefreshMergesCountsIntoTheTable)
{
    TRANSLATION_TABLE table;
    table.languages = {"de"};
    // The four rows cover the merge rules. Hello goes from 1 to 2, the number found now and not a
    // sum of 3. First drops from 4 to 1 but keeps its ignore mark. Vanished is no longer found and
    // stays at 0 because it has a translation; Gone has just an empty one and is removed.
    table.items["Hello"] = {{}, 1, 0};
    table.items["First"] = {{"Erstens"}, 4, 1};
    table.items["Vanished"] = {{"Weg"}, 3, 0};
    table.items["Gone"] = {{""}, 3, 0};
    SiteResourceList resources;
    // The two targets differ only by a leading space, so after trimming they count as one row with
    // 2 references. The blank resource adds no row.
    resources.Add({"logo", " images/logo.gif ", " img/logo.gif", 1, 0});
    resources.Add({"logo2", "other.gif", "img/logo.gif", 1, 0});
    resources.Add({"blank", "", "  ", 0, 0});
    TRANSLATION_FILTERS filters;
    ASSERT_EQ(SetDefaultTranslationFilters(filters), 1);
    filters.translateResourceTargets = 1;

    std::string notice = "old";
    ASSERT_EQ(RefreshTranslationTable(ParseDocument(kSite), resources, filters, table, notice), 1)
        << GetErrorText();
    EXPECT_EQ(notice, "");
    EXPECT_EQ(Rows(table), "First=1i Hello=2 Hi=1 Vanished=0 bold=1 img/logo.gif=2 raw=1");
    EXPECT_EQ(table.items.at("First").localizedStrings, std::vector<std::string>{"Erstens"});

    std::vector<std::string> paths;
    filters.translateResourceSources = 1;
    filters.translateResourceTargets = 0;
    CollectResourcePaths(resources, filters, paths);
    EXPECT_EQ(Joined(paths), "images/logo.gif|other.gif");

    // Without include filters the table stays as it is and the caller gets the notice.
    TRANSLATION_FILTERS onlyExcludes;
    onlyExcludes.contentExclude = {{"*", "*"}};
    // Taken after the first refresh, so the comparison covers a filled table.
    const TRANSLATION_TABLE before = table;
    ASSERT_EQ(RefreshTranslationTable(ParseDocument(kSite), resources, onlyExcludes, table, notice), 1);
    EXPECT_EQ(notice, "Filter is empty. Add some filter items first.");
    EXPECT_EQ(table.items, before.items);

    EXPECT_EQ(MergeCollectedStrings({"a", ""}, table), 0);
    EXPECT_NE(GetErrorText().find(" : Invalid arguments passed"), std::string::npos);
}
