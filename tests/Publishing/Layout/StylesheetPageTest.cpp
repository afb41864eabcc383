// The style sheet page with the link every page gets to it, the link to the standard layout
// templates, and the files of element plug-ins as temporary resources of the build.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlugInHostTestSupport.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Layout/StylesheetPage.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlTestSupport.h"
#include "Support/TestFiles.h"

namespace {

// The parts are pasted in as XML source and may use the kx prefix, which the root element
// declares.
std::string Website(const std::string& parts)
{
    return std::string("<kx:website ") + kProgramNamespaceDeclarations + ">" + parts +
           "</kx:website>";
}

// The attributes of an element in one line: name="value" in map order.
std::string AttributesOf(const CXmlNode& element)
{
    std::vector<NameValuePair> attributes;
    XmlGetAttributeList(element, attributes);
    std::string text;
    for (const NameValuePair& attribute : attributes)
        text += (text.empty() ? "" : " ") + attribute.name + "=\"" + attribute.value + "\"";
    return text;
}

class StylesheetPageTest : public ::testing::Test {
protected:
    // The context keeps the address of the messages member; both belong to the fixture and are new
    // for each test.
    StylesheetPageTest()
    {
        context.messageCallback = KeepReportedMessage;
        context.callbackUser = &messages;
    }

    std::vector<ReportedMessage> messages;
    GenerationContext context;
};

TEST_F(StylesheetPageTest, AddsTheStylesheetAsTheLastPage)
{
    struct PageCase {
        const char* name;
        std::string site;
        std::string pages;
        int result;
        std::string summary;  // of html-pages afterwards
        int errors;
    };
    const std::string page = "<html-page id=\"home\"/>";
    // A missing or empty style sheet still makes a page, with an empty kx:raw, so links to it have
    // a target. CDATA stays CDATA, shown in brackets, and escaped text comes out plain: "a &gt; b"
    // becomes "a > b". html-pages is found below the root as well. Without html-pages the result
    // is 0, but no error is reported.
    const std::vector<PageCase> cases = {
        {"the site's CSS", Website("<kx:stylesheet>p { color: red; } a &gt; b</kx:stylesheet>"),
         "<html-pages>" + page + "</html-pages>", 1,
         "<html-page> <html-page>(<kx:raw>('p { color: red; } a > b'))", 0},
        {"an empty style sheet", Website("<kx:stylesheet/>"), "<html-pages/>", 1,
         "<html-page>(<kx:raw>)", 0},
        {"a site without style sheet", Website(""), "<html-pages/>", 1, "<html-page>(<kx:raw>)", 0},
        {"CSS held in CDATA", Website("<kx:stylesheet><![CDATA[a<b]]></kx:stylesheet>"),
         "<html-pages/>", 1, "<html-page>(<kx:raw>([a<b]))", 0},
        {"html-pages below the root", Website("<kx:stylesheet>x</kx:stylesheet>"),
         "<root><html-pages/></root>", 1, "<html-page>(<kx:raw>('x'))", 0},
        {"no html-pages", Website("<kx:stylesheet>x</kx:stylesheet>"), "<root/>", 0, "", 0},
    };
    for (const PageCase& test : cases) {
        SCOPED_TRACE(test.name);
        messages.clear();
        context.errorCount = 0;
        const CXmlNode site = ParseDocument(test.site);
        const CXmlNode pages = ParseDocument(test.pages);
        EXPECT_EQ(AddStylesheetPage(site, &context, pages), test.result);
        const CXmlNode htmlPages = XmlFindDescendant(pages, "html-pages");
        // A null node stands for the case without html-pages, which has no tree to summarize.
        EXPECT_EQ(htmlPages.IsNull() ? "" : Summary(htmlPages), test.summary);
        EXPECT_EQ(context.errorCount, test.errors);
        EXPECT_TRUE(messages.empty());
        if (test.result == 1) {
            // The page comes last, after those already there. Its id is the one that the link of
            // AddStylesheetLink asks for, so the two must change together.
            EXPECT_EQ(AttributesOf(htmlPages.GetLastChild()),
                      "id=\"kestrune-stylesheet\" target=\"styles.css\"");
        }
    }
}

TEST_F(StylesheetPageTest, ReportsAnErrorWhenTheStylesheetPageCannotBeMade)
{
    const CXmlNode pages = ParseDocument("<html-pages/>");
    const CXmlNode site = ParseDocument(Website("<kx:stylesheet>x</kx:stylesheet>"));
    // No site, no pages document, and a document whose root is not a site. Each returns 0 and
    // reports one error, unlike a pages document that merely lacks html-pages.
    const std::vector<std::pair<CXmlNode, CXmlNode>> cases = {
        {CXmlNode(), pages}, {site, CXmlNode()}, {ParseDocument("<not-a-site/>"), pages}};
    for (const auto& [siteDocument, pagesDocument] : cases) {
        messages.clear();
        EXPECT_EQ(AddStylesheetPage(siteDocument, &context, pagesDocument), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, kGenerationError);
        EXPECT_EQ(messages[0].text, "Could not generate CSS style sheet file.");
    }
    // The count is not reset in the loop, so it holds one error for each of the three calls.
    EXPECT_EQ(context.errorCount, 3);
    // Nothing half made is left behind in the pages document.
    EXPECT_EQ(Summary(pages.GetDocumentElement()), "");
}

TEST_F(StylesheetPageTest, LinksEveryPageHeadToTheStylesheetOnce)
{
    // Page a has two heads and just the first gets the link, after the title; page b has an empty
    // head; page c has none, and none is made for it.
    const CXmlNode layout = ParseDocument(
        std::string("<kx:layout ") + kProgramNamespaceDeclarations +
        "><kx:page id=\"a\"><kx:head><title>A</title></kx:head><kx:body/><kx:head/></kx:page>"
        "<kx:page id=\"b\"><kx:head/></kx:page><kx:page id=\"c\"><kx:body/></kx:page></kx:layout>");
    XmlNodeVector pages;
    XmlGetChildElements(layout.GetDocumentElement(), pages);
    for (const CXmlNode& page : pages)
        AddStylesheetLink(page);
    // A null page is ignored and does not throw.
    AddStylesheetLink(CXmlNode());

    EXPECT_EQ(Summary(pages[0]), "<kx:head>(<title>('A') <link>) <kx:body> <kx:head>");
    EXPECT_EQ(Summary(pages[1]), "<kx:head>(<link>)");
    EXPECT_EQ(Summary(pages[2]), "<kx:body>");
    // The address is written as a call of kx:getUrl with the style sheet page's id, not as a fixed
    // file name.
    EXPECT_EQ(AttributesOf(XmlFindDescendant(pages[1], "link")),
              "href=\"kx:getUrl('kestrune-stylesheet')\" type=\"text/css\" rel=\"stylesheet\"");
}

TEST_F(StylesheetPageTest, LinksTheLayoutToTheStandardTemplatesOfTheProgramFolder)
{
    struct LinkCase {
        const char* programFolder;
        const char* href;
    };
    const std::vector<LinkCase> cases = {
        {"/opt/Sites Tool", "file:///opt/Sites Tool/templates.xml"},
        {"/opt/kestrune/", "file:///opt/kestrune/templates.xml"},
        {"C:\\Sites Tool", "file:///C:/Sites Tool/templates.xml"},
    };
    for (const LinkCase& test : cases) {
        SCOPED_TRACE(test.programFolder);
        const ScopedEnv program("KESTRUNE_PROGRAM_FOLDER", test.programFolder);
        const CXmlNode site = ParseDocument(Website("<kx:layout><kx:page/></kx:layout>"));
        LinkStandardTemplates(site);
        const CXmlNode layout = XmlFindDescendant(site, "kx:layout");
        // The link goes behind the pages that the layout already has.
        EXPECT_EQ(Summary(layout), "<kx:page> <kx:standard-layout-templates>");
        const CXmlNode link = layout.GetLastChild();
        // Checked on its own, since the summary shows the prefixed name but not the namespace it
        // is bound to.
        EXPECT_EQ(link.GetNamespaceURI(), kProgramNamespaceUri);
        EXPECT_EQ(XmlGetAttribute(link, "href"), test.href);
        EXPECT_EQ(GetSkinPath(), JoinPath(test.programFolder, "skin.xml"));
    }

    // A site without a layout gets one, so that the link has a place to stand.
    const CXmlNode withoutLayout = ParseDocument(Website(""));
    LinkStandardTemplates(withoutLayout);
    EXPECT_EQ(Summary(withoutLayout.GetDocumentElement()),
              "<kx:layout>(<kx:standard-layout-templates>)");
    EXPECT_TRUE(Thrown([] { LinkStandardTemplates(CXmlNode()); }).has_value());
}

// Builds an entry the way a plug-in fills it, with texts copied into the struct's own arrays. Each
// text must fit its array together with the NUL.
PlugInResource Resource(const char* file, const char* outputPath, int used, const char* id)
{
    PlugInResource resource{};
    std::strcpy(resource.file, file);
    std::strcpy(resource.outputPath, outputPath);
    resource.used = used;
    std::strcpy(resource.id, id);
    return resource;
}

TEST_F(StylesheetPageTest, MakesTemporaryResourcesOfThePlugInFiles)
{
    PlugInResource entries[] = {Resource("/tmp/w/a.png", "images/a.png", 1, "id-a"),
                                Resource("/tmp/w/b.txt", "b.txt", 0, "id-b"),
                                Resource("/tmp/w/c.png", "images/c.png", 1, "id-c")};
    const PlugInOutput output{entries, 3, nullptr, nullptr};
    // An entry from an earlier element, which shows that collecting appends to the list and does
    // not replace it.
    std::vector<PlugInResourceRecord> records = {{"/earlier", "earlier", "id-0", true}};
    CollectPlugInResources(&output, records);
    const std::vector<PlugInResourceRecord> expected = {
        {"/earlier", "earlier", "id-0", true},
        {"/tmp/w/a.png", "images/a.png", "id-a", true},
        {"/tmp/w/b.txt", "b.txt", "id-b", false},
        {"/tmp/w/c.png", "images/c.png", "id-c", true},
    };
    // The order of the entries is kept, and the used value 1 or 0 ends up as the record's binary
    // flag.
    EXPECT_EQ(records, expected);

    SiteResourceList resources;
    resources.Add({"own", "own.css", "own.css", 0, 0});
    // The fields change places on the way: a record starts with source and target, a site resource
    // with the id. The site's own entry stays first, and its last field 0 sets it apart from the
    // plug-in files, which get 1.
    RegisterPlugInResources(records, resources);
    SiteResourceList expectedResources;
    for (const SiteResource& resource :
         {SiteResource{"own", "own.css", "own.css", 0, 0},
          SiteResource{"id-0", "/earlier", "earlier", 1, 1},
          SiteResource{"id-a", "/tmp/w/a.png", "images/a.png", 1, 1},
          SiteResource{"id-b", "/tmp/w/b.txt", "b.txt", 0, 1},
          SiteResource{"id-c", "/tmp/w/c.png", "images/c.png", 1, 1}})
        expectedResources.Add(resource);
    EXPECT_EQ(resources, expectedResources);
}

TEST_F(StylesheetPageTest, RefusesPlugInOutputThatCannotBeRead)
{
    PlugInResource unterminated = Resource("/tmp/a.png", "a.png", 1, "id");
    // Fills the whole array, so no NUL is left to end the text.
    std::memset(unterminated.outputPath, 'x', sizeof unterminated.outputPath);
    PlugInResource good = Resource("/tmp/b.png", "b.png", 1, "id-b");
    // The good entry comes first to show that the list is taken whole or not at all: it must not
    // stay in the records when the second is refused.
    PlugInResource entries[] = {good, unterminated};
    // A count without entries, a negative count, and an entry whose text does not end.
    const std::vector<PlugInOutput> cases = {
        {nullptr, 2, nullptr, nullptr}, {entries, -1, nullptr, nullptr}, {entries, 2, nullptr, nullptr}};
    for (const PlugInOutput& output : cases) {
        std::vector<PlugInResourceRecord> records;
        const auto thrown = Thrown([&] { CollectPlugInResources(&output, records); });
        ASSERT_TRUE(thrown.has_value());
        EXPECT_NE(thrown->GetMessage().find("Invalid arguments passed"), std::string::npos);
        EXPECT_TRUE(records.empty());
    }
    // A null pointer is valid as long as the count is 0, which is what a plug-in without files
    // returns.
    const PlugInOutput empty{nullptr, 0, nullptr, nullptr};
    std::vector<PlugInResourceRecord> records;
    CollectPlugInResources(&empty, records);
    EXPECT_TRUE(records.empty());
}

}  // namespace
