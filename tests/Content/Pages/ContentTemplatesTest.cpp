/*
 * Checks the list of content templates: how it is read from a site document or from a file of its
 * own, written back, and edited by index. The tests build a small document from text, load it, and
 * flatten the list with Dump, so titles, contents and order are compared in one string. Round
 * trips load the saved result into a second list and expect the same string again. A counting
 * observer shows which operations announce a change, and the failure cases fix what the list still
 * holds after an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Content/Templates/ContentTemplates.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

const std::string kNamespaces = kProgramNamespaceDeclarations;

// Counts the lists' change notifications.
class ChangeCounter : public CObserver {
public:
    void Update(NotificationRecord* record) override
    {
        // Only records with code 0 count as a change of the list; others are ignored.
        if (record->code == 0)
            ++changes;
    }
    int changes = 0;
};

// A site document parsed from text, holding kx:content, kx:layout and then `parts`.
CXmlNode SiteDocument(const std::string& parts)
{
    CXmlNode document;
    EXPECT_EQ(XmlCreateDocument(document), 1);
    // The root declares the program's prefix, so parts can use kx: names without declaring them.
    // Text that does not parse fails the test with the parser's reason, but the document is
    // returned all the same.
    EXPECT_TRUE(document.LoadXml("<kx:website " + kNamespaces +
                                 "><kx:content id=\"content\"/><kx:layout/>" + parts +
                                 "</kx:website>"))
        << document.GetParseError().reason;
    return document;
}

// "title=content | title=content", in list order.
std::string Dump(CContentTemplates& templates)
{
    std::string text;
    for (int i = 0; i < templates.GetCount(); ++i) {
        const ContentTemplateEntry* entry = templates.GetAt(i);
        // An entry with neither title nor content still shows, as a bare "=".
        text += (i == 0 ? "" : " | ") + entry->title + "=" + entry->content;
    }
    return text;
}

// The names of kx:website's children in order.
std::string PartNames(const CXmlNode& document)
{
    std::string names;
    for (const CXmlNode& part : GetOrCreateWebsiteElement(document).GetChildNodes().GetNodes())
        names += (names.empty() ? "" : " ") + part.GetNodeName();
    return names;
}

// Each entry covers a rule of reading: a missing title becomes "Untitled Template" while an empty
// one stays empty, an element of another name counts as a template too, escaped characters in a
// title are decoded, content may be several nodes or mixed with text, and equal titles are both
// kept.
const std::string kStoredTemplates =
    "<kx:content-templates>"
    "<kx:template title=\"Article\"><article><title>T</title><body/></article></kx:template>"
    "<kx:template><note/></kx:template>"
    "<kx:template title=\"\"/>"
    "<other title=\"A &amp; B &lt;&gt; &quot;q&quot;\"><kx:text>x</kx:text>tail</other>"
    "<kx:template title=\"Article\"><a/><b/></kx:template>"
    "</kx:content-templates>";

// A template's text names the namespaces its nodes use, so it parses on its own.
const std::string kStoredDump =
    "Article=<article><title>T</title><body/></article> | Untitled Template=<note/> | = | "
    "A & B <> \"q\"=<kx:text xmlns:kx=\"" + std::string(kProgramNamespaceUri) +
    "\">x</kx:text>tail | Article=<a/><b/>";

} // namespace

TEST(ContentTemplatesTest, ProjectTemplatesReadWriteAndReadBackTheSame)
{
    CContentTemplates templates;
    templates.LoadFromDocument(SiteDocument(kStoredTemplates));
    EXPECT_EQ(Dump(templates), kStoredDump);

    // A save writes into a freshly assembled document, after parts that came before it.
    const CXmlNode assembled = SiteDocument("<kx:stylesheet/>");
    // The templates part is created ahead of the resources part on purpose. After the save it
    // stands last, so saving does not simply refill the part where it was.
    GetOrCreateWebsiteChild(assembled, "kx:content-templates");
    GetOrCreateWebsiteChild(assembled, "kx:resources");
    templates.SaveToDocument(assembled);
    EXPECT_EQ(PartNames(assembled),
              "kx:content kx:layout kx:stylesheet kx:resources kx:content-templates");
    const CXmlNode part = GetOrCreateWebsiteChild(assembled, "kx:content-templates");
    std::vector<std::string> titles;
    // Every entry is written as kx:template with a title attribute, including the one read from an
    // element of another name, the one that had no title and the one whose title is empty.
    for (const CXmlNode& node : part.GetChildNodes().GetNodes()) {
        std::string title;
        EXPECT_EQ(node.GetNodeName(), "kx:template");
        EXPECT_TRUE(node.GetAttribute("title", title));
        titles.push_back(title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Article", "Untitled Template", "",
                                                "A & B <> \"q\"", "Article"}));

    CContentTemplates reread;
    reread.LoadFromDocument(assembled);
    EXPECT_EQ(Dump(reread), kStoredDump);
}

TEST(ContentTemplatesTest, AProjectWithoutTemplatesGainsAnEmptyPart)
{
    const CXmlNode document = SiteDocument("");
    CContentTemplates templates;
    // The old entry shows that loading replaces the list instead of adding to it, even if the
    // document has no templates. The missing part is created in the document that was passed in,
    // behind the existing ones.
    templates.Add({"old", "<x/>"});
    templates.LoadFromDocument(document);
    EXPECT_EQ(templates.GetCount(), 0);
    EXPECT_EQ(PartNames(document), "kx:content kx:layout kx:content-templates");
}

// Entries are added as they are read, so the one before the offending node is in the list when the
// exception leaves, and the one after it is not. The observer hears nothing of such a partial
// load.
TEST(ContentTemplatesTest, ANodeOtherThanAnElementEndsTheReadWithTheTemplatesBeforeIt)
{
    const struct {
        const char* name;
        const char* node;
    } cases[] = {
        {"comment", "<!-- note -->"},
        {"text", "loose text"},
        {"processing instruction", "<?page x?>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CContentTemplates templates;
        ChangeCounter counter;
        templates.Attach(&counter);
        EXPECT_THROW(templates.LoadFromDocument(SiteDocument(
                         std::string("<kx:content-templates><kx:template title=\"first\"/>") +
                         c.node + "<kx:template title=\"second\"/></kx:content-templates>")),
                     CVeskException);
        EXPECT_EQ(Dump(templates), "first=");
        EXPECT_EQ(counter.changes, 0);
    }
}

TEST(ContentTemplatesTest, ListEditsCheckTheirIndexAndNotifyOnlyWhenTheyChangeSomething)
{
    CContentTemplates templates;
    ChangeCounter counter;
    templates.Attach(&counter);
    // Trace of the order: b, then a b, then a b d since index 2 equals the count and appends, then
    // a b c d since index 2 now pushes d back. Each call gives one notification.
    templates.Add({"b", "<b/>"});
    templates.InsertAt({"a", "<a/>"}, 0);
    templates.InsertAt({"d", "<d/>"}, 2);
    templates.InsertAt({"c", "<c/>"}, 2);
    EXPECT_EQ(Dump(templates), "a=<a/> | b=<b/> | c=<c/> | d=<d/>");
    EXPECT_EQ(counter.changes, 4);

    // With four entries, inserting accepts 0 to 4 and silently ignores anything else, while
    // removing and reading accept 0 to 3 and throw otherwise. None of these calls notifies.
    templates.InsertAt({"x", "<x/>"}, 5);
    templates.InsertAt({"x", "<x/>"}, -1);
    EXPECT_THROW(templates.RemoveAt(4), CVeskException);
    EXPECT_THROW(templates.RemoveAt(-1), CVeskException);
    EXPECT_THROW(templates.GetAt(4), CVeskException);
    EXPECT_EQ(counter.changes, 4);

    templates.RemoveAt(1);
    EXPECT_EQ(Dump(templates), "a=<a/> | c=<c/> | d=<d/>");
    EXPECT_EQ(counter.changes, 5);
}

TEST(ContentTemplatesTest, TheTemplatesFileRoundTripsAndItsRootDeclaresTheProgramNamespace)
{
    ScopedTempDir dir;
    const std::string path = dir / "contentobjects.xml";
    CContentTemplates templates;
    templates.LoadFromDocument(SiteDocument(kStoredTemplates));
    templates.SaveToFile(path);
    EXPECT_EQ(Dump(templates), kStoredDump);

    // The raw text is searched because the declaration has to stand on the root itself, so that
    // the file can be parsed without a site document around it.
    const std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find("<kx:content-templates xmlns:kx=\"" + std::string(kProgramNamespaceUri) +
                        "\""),
              std::string::npos)
        << text;
    CContentTemplates loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(Dump(loaded), kStoredDump);
}

TEST(ContentTemplatesTest, TemplatesFilesThatCannotBeReadFailAndOnesWithoutTheListGiveNone)
{
    ScopedTempDir dir;
    WriteFileBytes(dir / "broken.xml", "<kx:content-templates");
    WriteFileBytes(dir / "other.xml", "<objects><template title=\"t\"/></objects>");
    CContentTemplates templates;
    templates.Add({"kept", ""});
    // A missing or malformed file is detected before the list is touched, so the earlier entry
    // survives both attempts.
    EXPECT_THROW(templates.LoadFromFile(dir / "missing.xml"), CVeskException);
    EXPECT_THROW(templates.LoadFromFile(dir / "broken.xml"), CVeskException);
    EXPECT_EQ(Dump(templates), "kept=");
    EXPECT_THROW(templates.SaveToFile(dir / "no-such-folder/contentobjects.xml"), CVeskException);

    // This file is well-formed but has no templates list under the program's names. That is no
    // error: the list is emptied, and the entry kept until now goes.
    templates.LoadFromFile(dir / "other.xml");
    EXPECT_EQ(templates.GetCount(), 0);
}
