// The program folder's script library run by real transforms of compiled layouts: iterator,
// grid, list and page positions, the parameter stack of placeholders, and the language name.
#include <gtest/gtest.h>

#include <filesystem>

#include "LayoutTestSupport.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Platform/ScriptBridge.h"
#include "Shared/Base/DirUtils.h"
#include "Support/TestFiles.h"

namespace {

// The names follow the document order, so a letter in an expected text tells which item was
// selected: b is the second. The count of five shows up in results such as "Outer 5".
constexpr const char* kItems =
    "<item name=\"a\"/><item name=\"b\"/><item name=\"c\"/><item name=\"d\"/><item name=\"e\"/>";

// A page "home" whose body holds the given layout elements.
std::string HomePage(const std::string& body)
{
    // Without a src the page is made once, under the fixed name that starts the expected texts.
    return "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:body>" + body +
           "</kx:body></kx:page>";
}

// The text of each html-page's body, one per page, "target: text".
std::vector<std::string> PageTexts(const LayoutFixture& fixture)
{
    std::vector<std::string> texts;
    const XmlNodeVector pages = fixture.Select("/html-pages/html-page", true);
    for (size_t i = 1; i <= pages.size(); ++i) {
        // XPath counts positions from 1 and the vector from 0, hence i here and i - 1 below.
        // Selecting by position keeps each body with its own page.
        const XmlNodeVector body =
            fixture.Select("/html-pages/html-page[" + std::to_string(i) + "]//body", true);
        // The marker keeps a page without a body apart from one whose body is empty. The text of
        // all elements in the body runs together, so the layouts write their own separators.
        texts.push_back(XmlGetAttribute(pages[i - 1], "target") + ": " +
                        (body.empty() ? "<no body>" : body.front().GetText()));
    }
    return texts;
}

}  // namespace

TEST(LayoutScriptTest, LibraryIsOneScriptEndingInALineFeed)
{
    const std::string library = ReadTextFile(JoinPath(GetProgramFolder(), "layoutscript.js"));
    // This has to stop the test, because back() on an empty string is undefined.
    ASSERT_FALSE(library.empty());
    EXPECT_EQ(library.back(), '\n');
    // One carriage return anywhere fails this, so a copy of the library with converted line
    // endings is caught.
    EXPECT_EQ(library.find('\r'), std::string::npos);
}

TEST(LayoutScriptTest, IteratorGridAndListPositions)
{
    struct Case {
        const char* name;
        std::string body;
        const char* text;
    };
    // Grid columns start again after the given count: with 2, positions 1 to 5 give 1, 2, 1, 2, 1.
    // With first 2 and step 2, items b and d are taken but numbered 1 and 2. The setter case pops
    // twice after a single push and still expects no error; the positions it set, 4 and 2, remain
    // readable after the brackets.
    const Case cases[] = {
        {"positions",
         "<kx:iterator kxid=\"2\" src=\"//item\"><kx:text kxid=\"3\">{{kx:getIteratorPos()}}/"
         "{{kx:getListPos()}}/{{kx:getGridPos()}}/{{kx:getGridColumn(2)}};</kx:text>"
         "</kx:iterator>",
         "1/1/1/1;2/2/2/2;3/3/3/1;4/4/4/2;5/5/5/1;"},
        {"first and step count the selected items",
         "<kx:iterator kxid=\"2\" src=\"//item\" first=\"2\" step=\"2\"><kx:text kxid=\"3\">"
         "{{kx:getIteratorPos()}}{{@name}};</kx:text></kx:iterator>",
         "1b;2d;"},
        {"columns from the placeholder parameter",
         "<kx:placeholder kxid=\"4\"><kx:included-element-param id=\"columns\">3"
         "</kx:included-element-param><kx:iterator kxid=\"2\" src=\"//item\"><kx:text kxid=\"3\">"
         "{{kx:getGridColumn()}}</kx:text></kx:iterator></kx:placeholder>",
         "12312"},
        {"one column without a count",
         "<kx:iterator kxid=\"2\" src=\"//item\"><kx:text kxid=\"3\">{{kx:getGridColumn()}}"
         "</kx:text></kx:iterator>",
         "11111"},
        {"setters write nothing",
         "<kx:text kxid=\"3\">[{{kx:setIteratorPos(4)}}{{kx:setPagePos(2)}}"
         "{{kx:setPageCurrent(//item)}}{{kx:pushParams()}}{{kx:setParam('a', 1)}}"
         "{{kx:popParams()}}{{kx:popParams()}}]{{kx:getIteratorPos()}}{{kx:getPagePos()}}"
         "</kx:text>",
         "[]42"},
    };
    for (const Case& c : cases) {
        LayoutFixture fixture;
        fixture.Run(kItems, HomePage(c.body));
        // Comparing the whole vector also checks that exactly one page was made.
        EXPECT_EQ(PageTexts(fixture), (std::vector<std::string>{std::string("index.htm: ") + c.text}))
            << c.name;
        // A reported error need not change the page text, so the count is checked separately.
        EXPECT_EQ(fixture.context.errorCount, 0) << c.name;
    }
}

TEST(LayoutScriptTest, EverySplitPageHasItsOwnNumber)
{
    LayoutFixture fixture;
    // The src selects three of the five items and each makes a page. The number is read through an
    // XPath call and the item through a script expression, so both have to follow the same page.
    // The fixed output name gets the page number before its extension.
    fixture.Run(kItems,
                "<kx:page kxid=\"1\" id=\"list\" src=\"//item[position() &lt;= 3]\" "
                "output=\"list.htm\"><kx:body><kx:text kxid=\"2\">{{kx:getPagePos()}}:"
                "{$&lt;$=pageCurrent__.getAttribute('name')$>$}</kx:text></kx:body></kx:page>");
    EXPECT_EQ(PageTexts(fixture), (std::vector<std::string>{"list1.htm: 1:a", "list2.htm: 2:b",
                                                             "list3.htm: 3:c"}));
}

TEST(LayoutScriptTest, InnerPlaceholderParametersHideOuterOnes)
{
    // The part from {$ to $} is a script block and <$= to $> holds an expression in it; the
    // brackets between them are written as they are, so an empty value shows as []. The < is
    // escaped because the text first passes the XML parser.
    const std::string value = "{$[&lt;$=getParam('title')$>]$}";
    LayoutFixture fixture;
    fixture.Run(kItems,
                HomePage("<kx:text kxid=\"2\">" + value + "</kx:text>"
                         "<kx:placeholder kxid=\"3\">"
                         "<kx:included-element-param id=\"title\">Outer {{count(//item)}}"
                         "</kx:included-element-param>"
                         "<kx:included-element-param id=\"other\">x</kx:included-element-param>"
                         "<kx:placeholder kxid=\"4\">"
                         "<kx:included-element-param id=\"title\">Inner</kx:included-element-param>"
                         "<kx:text kxid=\"5\">" + value + "{$&lt;$=getParam('other')$>$}</kx:text>"
                         "</kx:placeholder>"
                         "<kx:text kxid=\"6\">" + value + "</kx:text></kx:placeholder>"
                         "<kx:text kxid=\"7\">" + value + "</kx:text>"));
    // Outside the placeholders title is empty. The inner one gives Inner, while other, which it
    // does not set, is found in the outer one as x. After the inner one closes, the outer title is
    // back, and after both it is empty again.
    EXPECT_EQ(PageTexts(fixture), (std::vector<std::string>{"index.htm: [][Inner]x[Outer 5][]"}));
}

TEST(LayoutScriptTest, LanguageNameIsReturnedAsWritten)
{
    // The second name holds characters that are special inside a script string: a quote, a
    // backslash and U+2028, which older script standards treat as a line end. The empty name
    // stands for a table without a language.
    for (const std::string name : {"Deutsch", "quote \" back\\slash \u2028 end", ""}) {
        TRANSLATION_DATA data;
        if (!name.empty()) {
            // The table is new in each round, so the added language is the one at index 0 that the
            // next line selects.
            ASSERT_EQ(TRANSLATION_TABLE::AddLanguage(name, data.table), 1);
            ASSERT_EQ(SetCurrentLanguage(0, data), 1);
        }
        LayoutFixture fixture;
        fixture.Run("", HomePage("<kx:text kxid=\"2\">[{{kx:getLanguage()}}]</kx:text>"), &data);
        EXPECT_EQ(PageTexts(fixture), (std::vector<std::string>{"index.htm: [" + name + "]"}))
            << name;
    }
}

// The bookkeeping of iterators, split pages and placeholders gives the pages the script library
// gives: compiled as they are (without user scripts no script heap is made), beside a user
// script block, and with a library text the program does not know, which the script engine
// runs alone.
TEST(LayoutScriptTest, BookkeepingGivesTheScriptLibrarysPages)
{
    // The groups differ in size, so an inner position is not easily mistaken for an outer one.
    const std::string content = "<group name=\"g1\"><item name=\"a\"/><item name=\"b\"/></group>"
                                "<group name=\"g2\"><item name=\"c\"/></group>";
    struct Case {
        const char* name;
        // True when the layout holds {$ $} script, which costs one script heap even in the plain
        // run.
        bool userExpressions;
        std::string layout;
    };
    // The expected pages come from comparing runs, not from texts here. In the placeholder case,
    // for example, three items in two columns give 1T3,2T3,1T3, and the inner placeholder then
    // shows its own t with the outer columns.
    const Case cases[] = {
        {"nested iterators", false,
         HomePage("<kx:iterator kxid=\"2\" src=\"//group\"><kx:iterator kxid=\"3\" src=\"item\">"
                  "<kx:text kxid=\"4\">{{kx:getIteratorPos()}}{{@name}},</kx:text></kx:iterator>"
                  "<kx:text kxid=\"5\">after {{kx:getIteratorPos()}};</kx:text></kx:iterator>")},
        {"split page", false,
         "<kx:page kxid=\"1\" id=\"list\" src=\"//item\" output=\"list.htm\"><kx:body>"
         "<kx:text kxid=\"2\">{{kx:getPagePos()}} of {{count(//item)}}</kx:text>"
         "<kx:iterator kxid=\"3\" src=\"//group\"><kx:text kxid=\"4\">{{kx:getIteratorPos()}}/"
         "{{kx:getPagePos()}};</kx:text></kx:iterator></kx:body></kx:page>"},
        {"placeholders and grid columns", false,
         HomePage("<kx:placeholder kxid=\"2\"><kx:included-element-param id=\"columns\">2"
                  "</kx:included-element-param><kx:included-element-param id=\"t\">"
                  "T{{count(//item)}}</kx:included-element-param>"
                  "<kx:iterator kxid=\"3\" src=\"//item\"><kx:text kxid=\"4\">"
                  "{{kx:getGridColumn()}}{{kx:getParam('t')}},</kx:text></kx:iterator>"
                  "<kx:placeholder kxid=\"5\"><kx:included-element-param id=\"t\">inner"
                  "</kx:included-element-param><kx:text kxid=\"6\">{{kx:getParam('t')}}"
                  "{{kx:getParam('columns')}};</kx:text></kx:placeholder>"
                  "<kx:text kxid=\"7\">{{kx:getParam('t')}};</kx:text></kx:placeholder>"
                  "<kx:text kxid=\"8\">[{{kx:getParam('t')}}]{{kx:getLanguage()}}</kx:text>")},
        {"user expressions beside native calls", true,
         "<kx:page kxid=\"1\" id=\"list\" src=\"//item\" output=\"list.htm\"><kx:body>"
         "<kx:text kxid=\"2\">{{kx:getPagePos()}}{$&lt;$=getPagePos()$>$}"
         "{$&lt;$=pageCurrent__.getAttribute('name')$>$}"
         "{$&lt;$=content__.documentElement.nodeName$>$};</kx:text>"
         "<kx:placeholder kxid=\"3\"><kx:included-element-param id=\"p\">v{{kx:getPagePos()}}"
         "</kx:included-element-param><kx:iterator kxid=\"4\" src=\"//group\">"
         "<kx:text kxid=\"5\">{{kx:getIteratorPos()}}{$&lt;$=getIteratorPos()$>$}"
         "{$&lt;$=getGridColumn(2)$>$}{$&lt;$=getParam('p')$>$};</kx:text></kx:iterator>"
         "</kx:placeholder></kx:body></kx:page>"},
    };

    // A program folder whose library differs from the one the program knows by a line feed.
    ScopedTempDir unknownLibrary;
    std::filesystem::copy(GetProgramFolder(), unknownLibrary.Path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // This has to follow the copy, which would otherwise put the known library back. The rest of
    // the folder is copied so that a run finds its other files there too.
    WriteFileBytes(unknownLibrary / "layoutscript.js",
                   ReadFileBytes(JoinPath(GetProgramFolder(), "layoutscript.js")) + "\n");

    for (const Case& c : cases) {
        // The counter runs on for the whole thread, so only the difference around this run tells
        // how many heaps it made.
        const unsigned before = ScriptHeapsMadeOnThisThread();
        LayoutFixture plain;
        const std::string pages = plain.Run(content, c.layout);
        EXPECT_EQ(ScriptHeapsMadeOnThisThread() - before, c.userExpressions ? 1u : 0u) << c.name;
        // A failed run returns an empty string, and three empty strings would compare equal below.
        EXPECT_NE(pages.find("<html-page"), std::string::npos) << c.name << ": " << pages;

        LayoutFixture beside;
        // The added function is never called, so its block may change how the pages are made but
        // not what they hold.
        EXPECT_EQ(beside.Run(content, c.layout +
                                          "<kx:xsl-script kxid=\"90\">function user__() "
                                          "{ return ''; }</kx:xsl-script>"),
                  pages)
            << c.name;

        // Set only until the end of this round: the next case's plain run needs the known library
        // again, or its heap count would no longer hold.
        const ScopedEnv program("KESTRUNE_PROGRAM_FOLDER", unknownLibrary.Path());
        LayoutFixture script;
        EXPECT_EQ(script.Run(content, c.layout), pages) << c.name;
    }

    LayoutFixture nested;
    nested.Run(content, cases[0].layout);
    // The comparisons above show only that the runs agree; this fixes the text itself. After an
    // inner iterator the position stays at its last value: the first group, at position 1, reads 2
    // after its two items, and the second reads 1 after its single one.
    EXPECT_EQ(PageTexts(nested), (std::vector<std::string>{"index.htm: 1a,2b,after 2;1c,after 1;"}));
}
