// Site resources: the list, its stored form, and the copy into an output folder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "Publishing/Upload/UploadResources.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlTestSupport.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Support/TestFiles.h"

namespace {

std::string Website(const std::string& parts)
{
    return WebsiteText("", parts);
}

// The map is keyed by id, so a second failure with the same id would replace the first; ids must
// differ for the count of failures to mean anything. The context must point to such a map.
void CollectFailure(const std::string& message, const std::string& id, const std::string& source,
                    const std::string& target, void* context)
{
    (*static_cast<std::map<std::string, std::string>*>(context))[id] = message + " [" + source + " -> " + target + "]";
}

}  // namespace

TEST(UploadResourcesTest, TheListFindsAndSortsIds)
{
    SiteResourceList list;
    EXPECT_EQ(list.Add({"b", "b.gif", "", 1, 0}), 0);
    EXPECT_EQ(list.Add({"a", "a.gif", "", 0, 0}), 1);
    // Ids need not be unique: the second "b" goes in at index 2, and FindById still gives 0, the
    // first match. The comparison is case-sensitive, so "B" gives -1.
    EXPECT_EQ(list.Add({"b", "b2.gif", "", 0, 0}), 2);
    EXPECT_EQ(list.FindById("b"), 0);
    EXPECT_EQ(list.FindById("B"), -1);
    std::vector<std::string> ids = {"z"};
    // The ids join what the vector already holds, and a repeated id is listed each time it occurs.
    list.GetSortedIds(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "b", "z"}));
    list.GetAt(1).target = "img/a.gif";
    EXPECT_EQ(list.ItemAt(1).target, "img/a.gif");
    list.RemoveAt(0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(Thrown([&] { list.GetAt(2); }).has_value());
    EXPECT_TRUE(Thrown([&] { list.RemoveAt(-1); }).has_value());
}

TEST(UploadResourcesTest, ResourcesLoadFromAndSaveToTheProjectFile)
{
    // The second child is not named kx:resource and a comment stands between the two, yet two
    // items load: element children count whatever their name, and the comment is skipped. "Binary"
    // does not match "binary", so its type becomes 0.
    const CXmlNode document = ParseDocument(
        Website("<kx:resources><kx:resource id=\"logo\" source=\"img\\logo.gif\" target=\"images/logo.gif\" "
                "type=\"binary\"/><!-- x --><kx:other id=\"css\" source=\"s.css\" type=\"Binary\"/>"
                "</kx:resources>"));
    SiteResourceList list;
    // The stale item must be gone afterwards, as loading replaces the list instead of adding to
    // it.
    list.Add({"stale", "", "", 0, 1});
    LoadSiteResources(document, list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0), (SiteResource{"logo", "img\\logo.gif", "images/logo.gif", 1, 0}));
    EXPECT_EQ(list.GetAt(1), (SiteResource{"css", "s.css", "", 0, 0}));

    const CXmlNode saved = ParseDocument(Website(""));
    SaveSiteResources(saved, list);
    EXPECT_EQ(Summary(XmlFindDescendant(saved, "kx:resources")), "<kx:resource> <kx:resource>");
    const CXmlNode second = XmlFindDescendant(saved, "kx:resources").GetLastChild();
    std::vector<NameValuePair> attributes;
    XmlGetAttributeList(second, attributes);
    std::string joined;
    for (const NameValuePair& pair : attributes)
        if (!IsXmlnsAttributeName(pair.name))
            joined += pair.name + "=" + pair.value + " ";
    EXPECT_EQ(joined, "id=css source=s.css target= type=text ");
    SiteResourceList again;
    LoadSiteResources(saved, again);
    EXPECT_EQ(again, list);

    // Saving again replaces the stored children, so an empty list leaves neither of the two
    // written before.
    SaveSiteResources(saved, SiteResourceList());
    EXPECT_EQ(Summary(XmlFindDescendant(saved, "kx:resources")), "");
    EXPECT_TRUE(Thrown([&] { LoadSiteResources(CXmlNode(), again); }).has_value());
}

TEST(UploadResourcesTest, CopyPutsResourcesUnderTheFolderOnly)
{
    ScopedTempDir root;
    const std::string logo = root / "src/logo.gif";
    WriteFileBytes(logo, "GIF89a");
    const std::string folder = root / "out";
    CreateFolderTree(folder, false);
    CreateFolderTree(root / "outside", false);
    // As text, escape/x.gif stays inside the folder, so it can be refused only if the copy follows
    // links on disk. The alias link also resolves inside the folder and must keep working.
    ASSERT_EQ(symlink((root / "outside").c_str(), (folder + "/escape").c_str()), 0);
    CreateFolderTree(folder + "/real", false);
    ASSERT_EQ(symlink((folder + "/real").c_str(), (folder + "/alias").c_str()), 0);
    WriteFileBytes(folder + "/images/logo.gif", "old");

    struct Case {
        const char* id;
        const char* target;
        const char* copiedTo;  // null: refused or failed
        bool outside = false;  // refused as leading out of the folder, not as absolute
    };
    // Targets are trimmed and backslashes count as separators. A blank target falls back to the
    // source's file name. What decides is where the path ends: a/../b/logo.gif becomes b/logo.gif,
    // while a\..\..\x enters a, returns, and then climbs one level above the folder.
    const Case cases[] = {
        {"nested", "images/logo.gif", "images/logo.gif"},
        {"backslashes", " pics\\small\\logo.gif ", "pics/small/logo.gif"},
        {"blank", "   ", "logo.gif"},
        {"climbs and returns", "a/../b/logo.gif", "b/logo.gif"},
        {"link inside", "alias/logo.gif", "real/logo.gif"},
        {"rooted", "/x", nullptr},
        {"url", "http://a/b", nullptr},
        {"climbs out", "../x", nullptr, true},
        {"climbs out with backslashes", "a\\..\\..\\x", nullptr, true},
        {"drive", "C:/x", nullptr},
        {"link out", "escape/x.gif", nullptr, true},
    };
    SiteResourceList list;
    for (const Case& c : cases)
        list.Add({c.id, logo, c.target, 1, 0});
    list.Add({"missing", root / "src/none.gif", "none.gif", 1, 0});

    std::map<std::string, std::string> failures;
    // One bad resource does not stop the others: six refused targets and the missing source are
    // all reported by one call, which makes the 7 below.
    EXPECT_FALSE(CopySiteResources(list, folder, CollectFailure, &failures));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.copiedTo != nullptr) {
            EXPECT_EQ(ReadFileBytes(folder + "/" + c.copiedTo), "GIF89a");
            EXPECT_EQ(failures.count(c.id), 0u);
        } else {
            const std::string reason = c.outside ? "The target path leads out of the site's folder."
                                                 : "Absolute target path is not allowed.";
            EXPECT_EQ(failures[c.id], "Error copying the resource: " + reason + " [" + logo + " -> " + c.target + "]");
        }
    }
    EXPECT_EQ(failures["missing"], "Error copying the resource \"" + root / "src/none.gif" + "\" to \"" +
                                       folder + "/none.gif\": No such file or directory (0x2) [" +
                                       root / "src/none.gif" + " -> none.gif]");
    EXPECT_EQ(failures.size(), 7u);
    // These are the places where refused targets would have landed: through the escape link, by
    // ../x and by /x.
    EXPECT_FALSE(PathExists(root / "outside/x.gif"));
    EXPECT_FALSE(PathExists(root / "x"));
    EXPECT_FALSE(PathExists("/x"));

    // Without failures the result is true; the folder is created when missing.
    SiteResourceList good;
    good.Add({"logo", logo, "", 1, 0});
    EXPECT_TRUE(CopySiteResources(good, root / "fresh/site", nullptr, nullptr));
    EXPECT_EQ(ReadFileBytes(root / "fresh/site/logo.gif"), "GIF89a");
    // An empty list still creates the folder.
    EXPECT_TRUE(CopySiteResources(SiteResourceList(), root / "empty", nullptr, nullptr));
    EXPECT_TRUE(PathExists(root / "empty"));
}
