// The layout's pages made in slices on several threads: the pages document equals the one
// transform's to the byte, layouts whose pages could tell how they were made stay whole, a
// failing page fails the layout step as before and a stop reaches the slices.
#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "Platform/ScriptWatch.h"
#include "Publishing/Common/BuildStopped.h"
#include "Publishing/Layout/LayoutSlices.h"
#include "Publishing/Pages/PageWriter.h"
#include "Publishing/Pages/Skins.h"
#include "Publishing/Layout/StylesheetPage.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

// Items with a name, a group and a number; the numbers run against the document order.
std::string Items(int count)
{
    std::string items = "<items>";
    for (int i = 1; i <= count; ++i)
        items += FormatString("<item group=\"g%d\"><name>Item %d &amp; more</name><n>%d</n></item>", i % 3, i,
                              count - i);
    return items + "</items>";
}

constexpr const char* kIndexPage =
    "<kx:page kxid=\"1\" id=\"index\" output=\"index.htm\"><kx:body><ul>"
    "<kx:iterator kxid=\"2\" src=\"=//item\"><li><a href=\"=concat(&quot;kx:getUrl('item', &quot;, "
    "position(), &quot;)&quot;)\"><kx:text kxid=\"3\">{{kx:getIteratorPos()}}. {{name}}</kx:text></a></li>"
    "</kx:iterator></ul></kx:body></kx:page>";

// A split page that reads its page number, the current item and a placeholder's parameter.
constexpr const char* kItemPages =
    "<kx:page kxid=\"10\" id=\"item\" src=\"=//item\" output=\"=concat('items/i', kx:getPagePos(), '.htm')\">"
    "<kx:head><title>=name</title></kx:head><kx:body><h1><kx:text kxid=\"11\">=name</kx:text></h1>"
    "<p><kx:text kxid=\"12\">Page {{kx:getPagePos()}} of {{count(//item)}}, number {{n}}, {{@group}}</kx:text></p>"
    "<kx:placeholder kxid=\"13\"><kx:included-element-param id=\"title\">Param &amp; value"
    "</kx:included-element-param><p><kx:text kxid=\"14\">{{kx:getParam('title')}}</kx:text></p>"
    "</kx:placeholder><a href=\"kx:getUrl('index')\">Index</a></kx:body></kx:page>";

constexpr const char* kAboutPage =
    "<kx:page kxid=\"20\" id=\"about\" output=\"about.htm\"><kx:body><p>About</p></kx:body></kx:page>";

// A second split page over a subset, in another folder.
constexpr const char* kGroupPages =
    "<kx:page kxid=\"30\" id=\"group\" src=\"=//item[@group='g1']\" output=\"=concat('g/', kx:getPagePos(), '.htm')\">"
    "<kx:body><kx:text kxid=\"31\">=name</kx:text><ul><kx:iterator kxid=\"32\" src=\"=//item[n &lt; 5]\">"
    "<li><kx:text kxid=\"33\">{{kx:getIteratorPos()}}</kx:text></li></kx:iterator></ul></kx:body></kx:page>";

struct SliceCase {
    const char* name;
    int items;
    std::string layout;
    bool sliced;  // made in slices; otherwise left to the one transform
};

// The whole transform's document and the sliced one (empty when it was not sliced).
struct SliceOutcome {
    std::string whole;
    std::string sliced;
    bool madeInSlices = false;
};

SliceOutcome RunBoth(const SliceCase& test, unsigned threads)
{
    LayoutFixture fixture;
    SliceOutcome outcome;
    EXPECT_FALSE(fixture.Run(Items(test.items), test.layout).empty());
    CXmlNode target;
    EXPECT_EQ(XmlCreateDocument(target), 1);
    outcome.madeInSlices = MakeLayoutPagesInSlices(fixture.site, fixture.stylesheet, fixture.context, threads, target);
    if (outcome.madeInSlices)
        outcome.sliced = target.GetXml();
    if (!fixture.pages.IsNull())
        outcome.whole = fixture.pages.GetXml();
    return outcome;
}

TEST(LayoutSlicesTest, PagesMadeInSlicesEqualTheWholeTransform)
{
    const std::vector<SliceCase> cases = {
        {"split page between single pages", 300, std::string(kIndexPage) + kItemPages + kAboutPage, true},
        {"two split pages, the pages' order kept", 200,
         std::string(kItemPages) + kAboutPage + kGroupPages + kIndexPage, true},
        {"a grid position read outside its grid's iterator", 150,
         "<kx:page kxid=\"40\" id=\"p\" src=\"=//item\" output=\"=concat('p', kx:getPagePos(), '.htm')\"><kx:body>"
         "<kx:text kxid=\"42\">=concat(kx:getGridPos(), '/', kx:getGridColumn(2))</kx:text></kx:body></kx:page>" +
             std::string(kIndexPage),
         false},
        {"fewer pages than a slice", 20, std::string(kIndexPage) + kItemPages, false},
        {"a script of the layout", 300,
         std::string(kItemPages) + "<kx:xsl-script kxid=\"50\">var n = 0; function next() { return ++n; }</kx:xsl-script>",
         false},
        {"a page number read outside its split page", 300,
         std::string(kItemPages) +
             "<kx:page kxid=\"60\" id=\"last\" output=\"last.htm\"><kx:body><kx:text kxid=\"61\">"
             "{{kx:getPagePos()}}</kx:text></kx:body></kx:page>",
         false},
        {"an iterator position read outside its iterator", 300,
         std::string(kIndexPage) + "<kx:page kxid=\"70\" id=\"p\" src=\"=//item\" output=\"=concat('p', "
                                   "kx:getPagePos(), '.htm')\"><kx:body><kx:text kxid=\"71\">{{kx:getIteratorPos()}}"
                                   "</kx:text></kx:body></kx:page>",
         false},
    };
    for (const SliceCase& test : cases) {
        // Two threads make more slices than results may wait, with the single pages started
        // first out of their order.
        for (const unsigned threads : {2u, 4u}) {
            SCOPED_TRACE(std::string(test.name) + ", threads " + std::to_string(threads));
            const SliceOutcome outcome = RunBoth(test, threads);
            ASSERT_FALSE(outcome.whole.empty());
            EXPECT_EQ(outcome.madeInSlices, test.sliced);
            if (test.sliced) {
                EXPECT_EQ(outcome.sliced, outcome.whole);
            }
        }
    }
    // One thread has nothing to share the work with.
    EXPECT_FALSE(RunBoth(cases[0], 1).madeInSlices);
}

// The site of a skin run: the layout over many items, through the program's own skin.
struct SkinOutcome {
    std::string error;
    std::vector<std::string> messages;
    std::string pages;
};

SkinOutcome ApplyDefaultSkin(const std::string& layout, unsigned threads, const ScriptWatch* watch = nullptr)
{
    SetPageWriterThreadCount(threads);
    SkinOutcome outcome;
    LayoutFixture fixture;
    fixture.context.callbackUser = &outcome;
    fixture.context.messageCallback = [](int kind, const std::string& text, void* user) {
        static_cast<SkinOutcome*>(user)->messages.push_back(std::to_string(kind) + ": " + text);
    };
    EXPECT_EQ(XmlCreateDocument(fixture.site), 1);
    EXPECT_TRUE(fixture.site.LoadXml(LayoutFixture::SiteText(Items(300), layout)));
    CXmlNode output;
    EXPECT_EQ(XmlCreateDocument(output), 1);
    try {
        if (watch != nullptr) {
            const CScriptWatchScope scope(*watch);
            ApplySkin(fixture.site, GetSkinPath(), nullptr, &fixture.context, fixture.templates, &output);
        } else {
            ApplySkin(fixture.site, GetSkinPath(), nullptr, &fixture.context, fixture.templates, &output);
        }
        outcome.pages = output.GetXml();
    } catch (const CBuildStopped& stopped) {
        outcome.error = std::string("stopped: ") + stopped.what();
    } catch (const CVeskException& exception) {
        outcome.error = exception.GetMessage();
    }
    SetPageWriterThreadCount(0);
    return outcome;
}

TEST(LayoutSlicesTest, AFailingPageFailsTheLayoutStepAsTheWholeTransformDoes)
{
    // An iterator that selects no node set fails its page: in each page of a split page, or
    // in a single page after one, which starts before the split page's slices.
    const std::string failingPages =
        "<kx:page kxid=\"80\" id=\"p\" src=\"=//item\" output=\"=concat('p', kx:getPagePos(), '.htm')\"><kx:body>"
        "<kx:iterator kxid=\"81\" src=\"=1 + n\"><b>x</b></kx:iterator></kx:body></kx:page>";
    const std::string failingSingle =
        "<kx:page kxid=\"85\" id=\"bad\" output=\"bad.htm\"><kx:body>"
        "<kx:iterator kxid=\"86\" src=\"=1 + count(//item)\"><b>x</b></kx:iterator></kx:body></kx:page>";
    for (const std::string& layout : {std::string(kIndexPage) + failingPages,
                                      std::string(kIndexPage) + kItemPages + failingSingle}) {
        SCOPED_TRACE(layout);
        const SkinOutcome alone = ApplyDefaultSkin(layout, 1);
        EXPECT_EQ(alone.error, "Error while applying XSL transformation to the document.");
        ASSERT_FALSE(alone.messages.empty());
        for (const unsigned threads : {2u, 4u}) {
            const SkinOutcome pooled = ApplyDefaultSkin(layout, threads);
            EXPECT_EQ(pooled.error, alone.error);
            EXPECT_EQ(pooled.messages, alone.messages);
        }
    }
    // And a layout that works gives the same pages document either way.
    // Lists and grids become iterators in the skin's first step.
    const std::string good =
        std::string(kItemPages) + kIndexPage +
        "<kx:page kxid=\"90\" id=\"g\" src=\"=//item\" output=\"=concat('g', kx:getPagePos(), '.htm')\"><kx:body>"
        "<kx:grid kxid=\"91\" src=\"=//item[n &lt; 4]\"><kx:text kxid=\"92\">=concat(kx:getGridPos(), '/', "
        "kx:getGridColumn(2))</kx:text></kx:grid><kx:list kxid=\"93\" src=\"=//item[n &lt; 3]\"><kx:text "
        "kxid=\"94\">=concat(kx:getListPos(), name)</kx:text></kx:list></kx:body></kx:page>";
    const SkinOutcome goodAlone = ApplyDefaultSkin(good, 1);
    const SkinOutcome goodPooled = ApplyDefaultSkin(good, 4);
    EXPECT_EQ(goodAlone.error, "");
    EXPECT_NE(goodAlone.pages.find("items/i300.htm"), std::string::npos);
    EXPECT_EQ(goodPooled.pages, goodAlone.pages);
}

std::atomic<int> g_stopAsks{0};

// Goes on for the asks of the run that counts the pages, then asks every slice to stop.
int StopAfterTheCount(void*)
{
    return ++g_stopAsks > 3 ? 1 : 0;
}

TEST(LayoutSlicesTest, AStopReachesTheSlices)
{
    ScriptWatch watch;
    watch.stopRequested = StopAfterTheCount;
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        g_stopAsks = 0;
        const SkinOutcome outcome = ApplyDefaultSkin(std::string(kItemPages) + kIndexPage, threads, &watch);
        EXPECT_EQ(outcome.error, std::string("stopped: ") + kGenerationStoppedMessage);
        EXPECT_TRUE(outcome.pages.empty());
    }
}

}  // namespace
