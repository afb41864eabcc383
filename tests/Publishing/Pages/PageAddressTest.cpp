// Page addresses, "~" paths and "res://" references, with the default index page names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Pages/PageAddress.h"
#include "Publishing/Common/SiteResourceList.h"

namespace {

// Checks how links are turned into addresses: page targets, paths that start with "~" and resource
// references. Depending on a relative flag, the functions either climb from the folder of the
// current page or put the site root in front. The page and resource tests run tables of cases; the
// resource cases share one context, which ties together the page folder, the flag, the resource
// list and the message callback.
struct PageUrlCase {
    const char* name;
    const char* target;
    const char* fragment;
    bool relative;
    const char* pageFolder;
    bool folderLinks;
    const char* expected;
};

// With folder links on, a final index name is cut off, so "news/index.htm" seen from the root
// becomes "news/". When page and target share a folder nothing would be left of a relative link,
// so the name stays. From "sub" the root index is just "../". The fragment goes behind whichever
// form was chosen.
TEST(PageAddressTest, PageUrls)
{
    const std::string root = "http://example.test/site";
    const std::vector<PageUrlCase> cases = {
        {"index in a sub folder from the root", "news/index.htm", "", true, "", true, "news/"},
        {"index in its own folder keeps its name", "news/index.htm", "", true, "news", true,
         "index.htm"},
        {"root index from sub, folder links off", "index.htm", "", true, "sub", false,
         "../index.htm"},
        {"root index from sub, folder links on", "index.htm", "", true, "sub", true, "../"},
        {"sibling folder index", "b/index.html", "", true, "a", true, "../b/"},
        {"sibling folder index, local build", "b/index.html", "", true, "a", false,
         "../b/index.html"},
        {"plain page", "news/page.htm", "", true, "sub", true, "../news/page.htm"},
        {"index names keep their case", "b/Index.html", "", true, "a", true, "../b/Index.html"},
        {"fragment after a folder link", "news/index.htm", "#top", true, "", true, "news/#top"},
        {"fragment after a file name", "news/page.htm", "#top", true, "news", true,
         "page.htm#top"},
        {"absolute root index", "index.htm", "", false, "sub", true, "http://example.test/site/"},
        {"absolute page", "news/page.htm", "", false, "", true,
         "http://example.test/site/news/page.htm"},
        {"absolute index, folder links off", "news/index.htm", "#a", false, "", false,
         "http://example.test/site/news/index.htm#a"},
        {"absolute folder index", "news/default.asp", "", false, "", true,
         "http://example.test/site/news/"},
    };
    for (const PageUrlCase& test : cases) {
        EXPECT_EQ(MakePageUrl(test.target, test.fragment, test.relative, test.pageFolder, root,
                              test.folderLinks),
                  test.expected)
            << test.name;
    }
    // With an empty root no slash is put in front, and the index name stays although folder links
    // are on; cutting it would leave an empty address.
    EXPECT_EQ(MakeAbsolutePageUrl("", "index.htm", "", true), "index.htm");
}

TEST(PageAddressTest, IndexNamesAndHomePaths)
{
    EXPECT_TRUE(IsIndexPageName("index.php"));
    EXPECT_TRUE(IsIndexPageName("default.html"));
    // Names are compared exactly: default.htm is not an index name although default.html is, and
    // one capital letter is enough to miss.
    EXPECT_FALSE(IsIndexPageName("default.htm"));
    EXPECT_FALSE(IsIndexPageName("Index.htm"));
    EXPECT_FALSE(IsIndexPageName(""));

    EXPECT_EQ(ResolveHomePath("~/img/x.gif", "sub", true, "http://h"), "../img/x.gif");
    EXPECT_EQ(ResolveHomePath("~/img/x.gif", "", true, "http://h"), "img/x.gif");
    // Without relative links the root takes the place of the "~", and the page folder no longer
    // matters.
    EXPECT_EQ(ResolveHomePath("~/img/x.gif", "sub", false, "http://h"), "http://h/img/x.gif");
    EXPECT_EQ(ResolveHomePath("img/x.gif", "sub", true, "http://h"), "img/x.gif");
    EXPECT_EQ(ResolveHomePath("", "sub", false, "http://h"), "");
}

TEST(PageAddressTest, ResourceReferences)
{
    SiteResourceList resources;
    resources.Add({"logo", "art/logo-file.gif", "img/logo", 1, 0});
    // A target made of blanks counts as none. The last part of the source path is used instead,
    // which puts photo.jpg at the site root.
    resources.Add({"blank", "/data/pics/photo.jpg", "   ", 1, 0});
    resources.Add({"cdn", "x.js", "http://cdn.test/x.js", 0, 0});
    resources.Add({"rooted", "y.css", "/css/y.css", 0, 0});
    std::vector<std::string> warnings;
    GenerationContext generation;
    // The lambda captures nothing and reaches the list through the user pointer, so callbackUser
    // has to be set before the first message.
    generation.messageCallback = [](int, const std::string& text, void* user) {
        static_cast<std::vector<std::string>*>(user)->push_back(text);
    };
    generation.callbackUser = &warnings;
    ResourceLinkContext context{"sub", 1, "http://h", &resources, &generation};

    struct Case {
        const char* name;
        bool relative;
        const char* text;
        const char* expected;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"id ends at the dot", true, "src=res://logo.gif", "src=../img/logo.gif", true},
        {"absolute", false, "res://logo", "http://h/img/logo", true},
        {"blank target uses the source name", true, "res://blank", "../photo.jpg", true},
        {"absolute URL target unchanged", true, "res://cdn", "http://cdn.test/x.js", true},
        {"rooted target unchanged", true, "res://rooted", "/css/y.css", true},
        {"no id after the prefix", true, "res://", "res://", false},
        {"no id character", true, "a res://.x res://logo", "a res://.x ../img/logo", true},
        {"unknown id stays", true, "res://nothing-here", "res://nothing-here", false},
    };
    for (const Case& test : cases) {
        context.relativeLinks = test.relative ? 1 : 0;
        std::string text = test.text;
        EXPECT_EQ(ReplaceResourceLinks(&context, text), test.replaced) << test.name;
        EXPECT_EQ(text, test.expected) << test.name;
    }
    // One warning for the whole table: a well-formed but unknown id is reported, while a prefix
    // without an id stays in the text silently.
    EXPECT_EQ(warnings, std::vector<std::string>{"Invalid resource id \"nothing-here\"."});

    ResourceLinkContext empty;
    std::string text = "res://logo";
    // A default context has no resource list to search, and that is an error, not a reason to
    // leave the text as it is.
    EXPECT_ANY_THROW(ReplaceResourceLinks(&empty, text));
}

}  // namespace
