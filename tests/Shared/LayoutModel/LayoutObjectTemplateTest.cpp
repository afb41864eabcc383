// Layout object templates: reading layoutobjects.xml, the defaults of missing attributes, the
// failures, the lookup by element name, and the file the program ships.
#include <set>

#include <gtest/gtest.h>

#include "Shared/Base/DirUtils.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Support/TestFiles.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

// Opens the root element with the kx prefix declared, without which a name such as kx:text in the
// entries' markup could not be parsed. Each text has to add the closing tag.
const std::string kObjectsStart =
    "<objects xmlns:kx=\"" + std::string(kProgramNamespaceUri) + "\">";

// A program folder of its own holding the given layoutobjects.xml (none for a null text).
class TemplateFolder {
public:
    // Members are built in the order of their declaration, so m_dir exists by the time its path is
    // passed to m_env.
    explicit TemplateFolder(const char* fileText)
        : m_env("KESTRUNE_PROGRAM_FOLDER", m_dir.Path())
    {
        // A null text leaves the folder empty, whereas an empty text creates a file of zero bytes;
        // both cases are tested.
        if (fileText != nullptr)
            WriteFileBytes(m_dir / kLayoutObjectTemplatesFileName, fileText);
    }

private:
    // Has to stay above m_env, which reads its path while being built. On the way out the order is
    // reversed, and the variable's guard ends before the folder's.
    ScopedTempDir m_dir;
    ScopedEnv m_env;
};

// Loads the file, which must load; the list starts with a stale entry so emptying shows.
LayoutObjectTemplateList LoadOrFail(const std::string& fileText)
{
    // A named object, because the folder has to last until the load below has read the file.
    TemplateFolder folder(fileText.c_str());
    LayoutObjectTemplateList list(1);
    EXPECT_TRUE(LoadLayoutObjectTemplates(list));
    return list;
}

// Puts the fields into one string in a fixed order, so a table row can give a whole entry. An
// empty field shows as two bars in a row, and an empty plug-in as a bar at the end.
std::string Describe(const LayoutObjectTemplate& t)
{
    return t.displayName + "|" + t.elementName + "|" + t.markup + "|" +
           (t.container ? "container" : "leaf") + "|" + t.icon + "|" + t.elementDispAttrib +
           "|" + t.category + "|" + t.plugIn;
}

TEST(LayoutObjectTemplateTest, MissingAttributesTakeTheDefaults)
{
    // Display name, icon and category take their defaults both when missing and when empty. The
    // container flag needs exactly "yes" in small letters, so "Yes" gives a leaf.
    const LayoutObjectTemplateList list = LoadOrFail(
        kObjectsStart +
        "<object element-name=\"kx:text\"/>"
        "<object element-name=\"img\" display-name=\"\" icon=\"\" category=\"\" container=\"\"/>"
        "<object element-name=\"kx:grid\" container=\"Yes\"/>"
        "<object element-name=\"kx:list\" container=\"yes\"/>"
        "<object display-name=\"Bitmap Text\" element-name=\"kx:bitmap-text\" container=\"no\""
        " icon=\"graphics/bt.ico\" element-disp-attrib=\"text\" category=\"Plug-ins\""
        " plug-in=\"libmornick.so\"/>"
        "</objects>");
    const struct {
        const char* name;
        const char* described;
    } cases[] = {
        {"only element-name", "Unnamed|kx:text||leaf|graphics/html.ico||Basic|"},
        {"empty attributes", "Unnamed|img||leaf|graphics/html.ico||Basic|"},
        {"container in another case", "Unnamed|kx:grid||leaf|graphics/html.ico||Basic|"},
        {"container yes", "Unnamed|kx:list||container|graphics/html.ico||Basic|"},
        {"every attribute given",
         "Bitmap Text|kx:bitmap-text||leaf|graphics/bt.ico|text|Plug-ins|libmornick.so"},
    };
    // Stops the test on a different count, since the loop below uses the same index for both
    // lists.
    ASSERT_EQ(list.size(), std::size(cases));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Describe(list[i]), cases[i].described);
    }
}

TEST(LayoutObjectTemplateTest, MarkupIsTheXmlOfAllChildNodes)
{
    // The markup covers the children of the entry and not the entry's own tag. Comments belong to
    // it, and several children are written one after the other.
    const LayoutObjectTemplateList list = LoadOrFail(
        kObjectsStart +
        "<object element-name=\"img\"><img src=\"a.png\"/><!-- new image --></object>"
        "<object element-name=\"a\"><a href=\"\"><b>x</b></a></object>"
        "</objects>");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].markup, "<img src=\"a.png\"/><!-- new image -->");
    EXPECT_EQ(list[1].markup, "<a href=\"\"><b>x</b></a>");
}

TEST(LayoutObjectTemplateTest, ReadsTheFirstObjectsElementAtAnyDepthOnly)
{
    // Three things are checked at once: "before" stands outside the objects element, "later" in a
    // second one, and both are ignored. Inside the first, text, comment and processing instruction
    // are skipped, while an element counts as an entry whatever its tag, so "entry" is read.
    const LayoutObjectTemplateList list = LoadOrFail(
        "<site><object element-name=\"before\"/>"
        "<wrap>" + kObjectsStart +
        "text between <!-- a comment --><?pi x?>"
        "<object element-name=\"first\"/><entry element-name=\"second\"/>"
        "</objects></wrap>"
        "<objects><object element-name=\"later\"/></objects></site>");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].elementName, "first");
    EXPECT_EQ(list[1].elementName, "second");

    // An objects element without entries is a usable file: the load succeeds with an empty list,
    // so callers cannot take an empty list for a failure.
    EXPECT_TRUE(LoadOrFail("<objects/>").empty());
}

TEST(LayoutObjectTemplateTest, UnusableFileGivesFalseAndAnEmptyList)
{
    // The element name is matched whole and with its case, so "object-list" and "Objects" count as
    // missing.
    const struct {
        const char* name;
        const char* fileText;  // null: no file at all
    } cases[] = {
        {"no file", nullptr},
        {"not well-formed", "<objects><object element-name=\"a\"></objects>"},
        {"empty file", ""},
        {"no objects element", "<object-list><object element-name=\"a\"/></object-list>"},
        {"name differs in case", "<Objects><object element-name=\"a\"/></Objects>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateFolder folder(c.fileText);
        // Two stale entries, to show that a failed load empties the list instead of leaving the
        // old templates in use.
        LayoutObjectTemplateList list(2);
        EXPECT_FALSE(LoadLayoutObjectTemplates(list));
        EXPECT_TRUE(list.empty());
    }
}

TEST(LayoutObjectTemplateTest, EntryWithoutElementNameStopsTheLoadWithTheInternalError)
{
    // A missing name and an empty one are treated alike, although other attributes would just take
    // a default.
    for (const char* broken : {"<object display-name=\"Broken\"/>",
                               "<object element-name=\"\" display-name=\"Broken\"/>"}) {
        SCOPED_TRACE(broken);
        // The joined text is a temporary that lasts until the end of this statement, which is long
        // enough because the constructor writes it to the file at once.
        TemplateFolder folder((kObjectsStart + "<object element-name=\"kx:text\"/>" + broken +
                               "<object element-name=\"a\"/></objects>")
                                  .c_str());
        LayoutObjectTemplateList list;
        // Holds a copy of the exception, so that its details can be examined after the handler has
        // ended.
        std::optional<CVeskException> error;
        try {
            (void)LoadLayoutObjectTemplates(list);
        } catch (const CVeskException& e) {
            error = e;
        }
        ASSERT_TRUE(error.has_value());
        // The message begins with the source file of the code that threw it. Moving that file
        // means changing this text.
        EXPECT_TRUE(StartsWith(error->GetMessage(), "Shared/LayoutModel/LayoutObjectTemplate.cpp("))
            << error->GetMessage();
        EXPECT_NE(error->GetMessage().find(" : An internal error has occurred."),
                  std::string::npos)
            << error->GetMessage();
        EXPECT_EQ(error->GetSystemErrorCode(), 0u);
        EXPECT_EQ(error->GetKind(), 0);
        // Unlike an unusable file, a broken entry leaves the list partly filled: the one before it
        // stays and the one after it is not read.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].elementName, "kx:text");
    }
}

TEST(LayoutObjectTemplateTest, ReadRefusesNullAndNonElementNodes)
{
    // The root element holds nothing but text, so its first child serves as the node that is not
    // an element.
    CXmlNode document = ParseDocument("<object element-name=\"a\">text</object>");
    LayoutObjectTemplate entry;
    // The document node is refused too; callers have to pass the element itself.
    for (const CXmlNode& node : {CXmlNode(), document.GetDocumentElement().GetFirstChild(),
                                 document}) {
        const auto error = Thrown([&] { ReadLayoutObjectTemplate(node, entry); });
        ASSERT_TRUE(error.has_value());
        const std::string suffix = " : Invalid arguments passed";
        EXPECT_EQ(error->GetMessage().substr(error->GetMessage().size() - suffix.size()), suffix);
    }
    // The same entry object is filled after three refusals, and text alone is valid markup.
    ReadLayoutObjectTemplate(document.GetDocumentElement(), entry);
    EXPECT_EQ(Describe(entry), "Unnamed|a|text|leaf|graphics/html.ico||Basic|");
}

TEST(LayoutObjectTemplateTest, FindIsExactAndGivesTheFirstMatch)
{
    // The name at index 2 repeats the one at 0 and is never returned. Names differing in case are
    // separate entries, as "a" at 1 and "A" at 3 show.
    LayoutObjectTemplateList list(4);
    list[0].elementName = "kx:text";
    list[1].elementName = "a";
    list[2].elementName = "kx:text";
    list[3].elementName = "A";
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"kx:text", 0}, {"a", 1}, {"A", 3}, {"KX:TEXT", -1}, {"kx:tex", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindLayoutObjectTemplate(list, c.name), c.index);
    }
    // An empty list gives the same -1 as an unknown name.
    EXPECT_EQ(FindLayoutObjectTemplate({}, "a"), -1);
}

// --- The file the program ships, as the build tree's program folder holds it ---

LayoutObjectTemplateList LoadShipped()
{
    // No folder is set up here, so the load uses the program folder in force for the process. A
    // failure is reported with that folder, and the tests go on with an empty list.
    LayoutObjectTemplateList list;
    EXPECT_TRUE(LoadLayoutObjectTemplates(list))
        << "no usable " << kLayoutObjectTemplatesFileName << " in " << GetProgramFolder();
    return list;
}

TEST(ShippedLayoutObjectsTest, EveryMarkupIsOneElementOfItsEntrysKind)
{
    const LayoutObjectTemplateList list = LoadShipped();
    // Without this check an empty list would pass, since the loop would have nothing to examine.
    ASSERT_FALSE(list.empty());
    std::set<std::string> names;
    for (const LayoutObjectTemplate& t : list) {
        SCOPED_TRACE(t.elementName);
        // A second entry with the same name could not be reached, because the lookup stops at the
        // first match.
        EXPECT_TRUE(names.insert(t.elementName).second) << "listed twice";
        // The default name here would mean that the entry has no display name of its own.
        EXPECT_NE(t.displayName, kDefaultTemplateDisplayName);
        EXPECT_TRUE(StartsWith(t.icon, "graphics/")) << t.icon;
        EXPECT_FALSE(t.category.empty());

        CXmlNode element;
        // Parsing as a single element fails for markup with a syntax error, which is reported
        // together with the markup.
        EXPECT_FALSE(Thrown([&] {
                         element = XmlParseElement(kProgramNamespaceDeclarations, t.markup);
                     }).has_value())
            << t.markup;
        // Ends the test here after a failed parse, before the null node is asked for its name.
        ASSERT_FALSE(element.IsNull());
        // The element created from the markup has to find its own template again by name.
        EXPECT_EQ(element.GetNodeName(), t.elementName);
        if (element.GetPrefix() == kProgramPrefix) {
            EXPECT_EQ(element.GetNamespaceURI(), kProgramNamespaceUri);
        }
    }
}

TEST(ShippedLayoutObjectsTest, HoldsTheElementsTheEditorAndTheBuildRelyOn)
{
    const LayoutObjectTemplateList list = LoadShipped();
    // Turns the index into a pointer, with null for -1. The pointers lead into the list above and
    // hold as long as it is unchanged.
    auto find = [&](const char* name) -> const LayoutObjectTemplate* {
        const int index = FindLayoutObjectTemplate(list, name);
        return index < 0 ? nullptr : &list[static_cast<size_t>(index)];
    };

    // Elements the layout compiler treats by kind, and the data containers; whether new
    // elements go inside or after a selected one follows the container flag.
    const struct {
        const char* name;
        bool container;
    } kinds[] = {
        {"kx:text", false},        {"img", false},
        {"a", true},               {"kx:iterator", true},
        {"kx:grid", true},         {"kx:list", true},
        {"kx:placeholder", true},  {"kx:conditional", true},
        {"kx:included-element-param", true}, {"kx:include-statement-param", false},
        {"kx:xsl-script", false},  {"kx:bulleted-list", false},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        // A missing entry ends the test at the line below, before the pointer is used.
        const LayoutObjectTemplate* t = find(k.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->container, k.container);
        EXPECT_TRUE(t->plugIn.empty());
    }

    // Pages and their parts are made by the page commands; a selected part without an entry
    // takes new elements inside it.
    for (const char* part : {"kx:page", "kx:head", "kx:header", "kx:body", "kx:footer"}) {
        SCOPED_TRACE(part);
        // Adding an entry for one of these would change where new elements go, as the template's
        // container flag and the insert mode would then decide.
        EXPECT_EQ(find(part), nullptr);
    }

    // An imported page's text becomes copies of the text object, each holding the text as
    // its only content.
    const LayoutObjectTemplate* text = find("kx:text");
    ASSERT_NE(text, nullptr);
    CXmlNode element = XmlParseElement(kProgramNamespaceDeclarations, text->markup);
    // The ampersand is passed as plain text and has to come back unchanged, which shows that it is
    // not read as markup.
    XmlReplaceElementCData(element, "Imported & kept");
    // Attributes the template leaves empty have to go as well, or the summary below would list
    // them beside the text.
    XmlRemoveEmptyAttributes(element);
    EXPECT_EQ(Summary(element), "[Imported & kept]");
}

TEST(ShippedLayoutObjectsTest, PlugInElementNamesALibraryInTheProgramFolder)
{
    const LayoutObjectTemplateList list = LoadShipped();
    // Points into the list, which must not grow or be replaced while these are in use.
    std::vector<const LayoutObjectTemplate*> plugIns;
    for (const LayoutObjectTemplate& t : list) {
        if (!t.plugIn.empty())
            plugIns.push_back(&t);
    }
    // Stops before the first element is taken from what may be an empty vector. Shipping a second
    // plug-in means changing this count.
    ASSERT_EQ(plugIns.size(), 1u);
    const LayoutObjectTemplate& bitmapText = *plugIns[0];
    EXPECT_EQ(bitmapText.displayName, "Bitmap Text");
    // The path has to be relative because it is joined to the program folder next, so the entry
    // stays valid wherever the program is placed.
    EXPECT_TRUE(IsRelativePath(bitmapText.plugIn)) << bitmapText.plugIn;
    const std::string library = JoinPath(GetProgramFolder(), bitmapText.plugIn);
    EXPECT_TRUE(IsFileReadable(library)) << library << " is missing: build the plug-in first";

    // The plug-in reads its text and output path from these attributes.
    CXmlNode element = XmlParseElement(kProgramNamespaceDeclarations, bitmapText.markup);
    EXPECT_FALSE(XmlGetAttribute(element, "text").empty());
    // The two attributes are held to different rules: "text" needs a value, while "output" may be
    // empty but has to exist, which is why its node is asked for and not its value.
    EXPECT_FALSE(element.GetAttributeNode("output").IsNull());
}

}  // namespace
