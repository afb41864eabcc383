/*
 * Checks the export of a project's content and the import of XML into it. Export gives a separate
 * document without the program's own attributes. Import appends to the content, gives the new
 * elements ids that are still free there, and refuses a document with reserved elements, leaving
 * the content as it was. The tests build a project from a markup string, go one way or both, and
 * compare the content as a flat list of elements with their attributes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Shared/Model/ContentImport.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

// "name[attr=value,...]" of every element of the subtree in document order.
std::string Elements(const CXmlNode& node)
{
    XmlNodeVector elements;
    // The node itself comes first, which is why the expected strings start with kx:content.
    // Nesting doesn't show in this list; the test with a foreign root uses Summary for that.
    XmlCollectElements(node, true, elements);
    std::string text;
    for (const CXmlNode& element : elements) {
        std::vector<NameValuePair> attributes;
        XmlGetAttributeList(element, attributes);
        text += (text.empty() ? "" : " ") + element.GetNodeName() + "[";
        for (size_t i = 0; i < attributes.size(); ++i)
            text += (i ? "," : "") + attributes[i].name + "=" + attributes[i].value;
        text += "]";
    }
    return text;
}

// A project whose content holds the given elements.
CXmlNode ProjectWithContent(const std::string& elements)
{
    CXmlNode project = NewProject();
    const CXmlNode content = GetOrCreateContentElement(project);
    // Parsed with the program's namespaces in scope, so that names such as kx:flag are allowed.
    // Appending the fragment moves its children under the content.
    const CXmlNode fragment = XmlParseFragment(kProgramNamespaceDeclarations, elements);
    content.AppendChild(fragment);
    return project;
}

// Every element of kx:content carries an id, and no two the same.
void ExpectUniqueIds(const CXmlNode& project)
{
    XmlNodeVector elements;
    XmlCollectElements(GetOrCreateContentElement(project), true, elements);
    std::set<std::string> seen;
    for (const CXmlNode& element : elements) {
        std::string id;
        EXPECT_TRUE(element.GetAttribute("id", id)) << element.GetNodeName();
        // insert() reports false for an id that is already in the set, which is how a duplicate is
        // found.
        EXPECT_TRUE(seen.insert(id).second) << id;
    }
}

std::optional<CVeskException> ImportText(const std::string& text, const CXmlNode& project)
{
    // An empty result means that the import didn't throw.
    return Thrown([&] { ImportContent(ParseDocument(text), project); });
}

}  // namespace

TEST(ContentImportTest, ExportKeepsTheUsersAttributesAndDropsTheProgramsOwn)
{
    const CXmlNode project = ProjectWithContent(
        "<product kxid='7' id='p1' price='3'><name kxid='8' kx:flag='x'>Tea</name></product>");
    // Taken before the export to show that it works on a copy: kxid and kx:flag must still be in
    // the project afterwards.
    const std::string before = Elements(GetOrCreateContentElement(project));

    const CXmlNode exported = ExportContent(project);
    // Both attributes of name were the program's own, so nothing is left in its brackets, while
    // the user's id and price stay on product.
    EXPECT_EQ(Elements(exported.GetDocumentElement()),
              "kx:content[id=content] product[id=p1,price=3] name[]");
    EXPECT_EQ(exported.GetDocumentElement().GetText(), "Tea");
    EXPECT_EQ(Elements(GetOrCreateContentElement(project)), before);
}

TEST(ContentImportTest, ExportedFileImportsBackWithItsIds)
{
    ScopedTempDir dir;
    const std::string path = dir / "content.xml";
    const CXmlNode source = ProjectWithContent(
        "<product id='tea' price='3'><name>Tea</name></product><product id='coffee'/>");
    ASSERT_EQ(XmlSaveDocument(ExportContent(source), path), 1);

    CXmlNode loaded;
    ASSERT_EQ(XmlLoadDocument(path, loaded), 1) << loaded.GetParseError().reason;
    const CXmlNode target = ProjectWithContent("<note id='n'/>");
    // The root of the loaded file is kx:content itself, so its children join the target's content
    // and no second kx:content is nested. The name element has no id and gets one made of its tag
    // name and a number, name1.
    ImportContent(loaded, target);
    EXPECT_EQ(Elements(GetOrCreateContentElement(target)),
              "kx:content[id=content] note[id=n] product[id=tea,price=3] name[id=name1] "
              "product[id=coffee]");

    // Imported a second time, the new copies give way to the ids already there.
    ImportContent(loaded, target);
    // A taken id gets a number appended: tea becomes tea1 and coffee becomes coffee1, while name
    // moves on to name2. The second run also needs the first to have left the loaded document
    // whole.
    EXPECT_EQ(Elements(GetOrCreateContentElement(target)),
              "kx:content[id=content] note[id=n] product[id=tea,price=3] name[id=name1] "
              "product[id=coffee] product[id=tea1,price=3] name[id=name2] product[id=coffee1]");
    ExpectUniqueIds(target);
}

TEST(ContentImportTest, ForeignRootIsAddedAtTheEndWithUniqueIds)
{
    const CXmlNode project = ProjectWithContent("<item id='catalog'/>");
    ASSERT_FALSE(ImportText("<catalog><product id='a'/><product id='a'/><product/></catalog>",
                            project));
    const CXmlNode content = GetOrCreateContentElement(project);
    // Ids must differ across element types as well as within the import. The second 'a' becomes
    // a1, the product without an id becomes product1, and the root becomes catalog1 beside the
    // item that already holds 'catalog'.
    EXPECT_EQ(Elements(content),
              "kx:content[id=content] item[id=catalog] catalog[id=catalog1] product[id=a] "
              "product[id=a1] product[id=product1]");
    // A root other than kx:content is kept as the parent of its products, with a line break added
    // before and after it.
    EXPECT_EQ(Summary(content), "<item> '\n' <catalog>(<product> <product> <product>) '\n'");
    ExpectUniqueIds(project);
}

TEST(ContentImportTest, ReservedElementsAndMissingRootsAreRefused)
{
    struct Case {
        const char* name;
        const char* text;  // empty: a document without root
        const char* message;
    };
    // kx:content is accepted as the root, as the test above shows, but not further down the tree.
    const Case cases[] = {
        {"layout inside", "<catalog><kx:layout xmlns:kx='urn:x'/></catalog>",
         "Error importing content: reserved elements found"},
        {"website as root", "<kx:website xmlns:kx='urn:x'/>",
         "Error importing content: reserved elements found"},
        {"content inside exported content",
         "<kx:content xmlns:kx='urn:x'><a><kx:content/></a></kx:content>",
         "Error importing content: reserved elements found"},
        {"no root", "", "Error importing content"},
    };
    for (const Case& c : cases) {
        const CXmlNode project = ProjectWithContent("<item id='i'/>");
        const std::string before = Elements(GetOrCreateContentElement(project));
        CXmlNode imported;
        ASSERT_EQ(XmlCreateDocument(imported), 1);
        // Without text the document stays rootless, which gives the shorter message.
        if (*c.text != '\0') {
            ASSERT_TRUE(imported.LoadXml(c.text)) << c.name;
        }
        const auto error = Thrown([&] { ImportContent(imported, project); });
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->GetMessage(), c.message) << c.name;
        // The refusal has to come before the first change, so that a failed import leaves no part
        // of the file in the project.
        EXPECT_EQ(Elements(GetOrCreateContentElement(project)), before) << c.name;
    }
    // A null node, unlike a document without a root, is refused by all three functions.
    EXPECT_TRUE(Thrown([] { ImportContent(CXmlNode(), NewProject()); }));
    EXPECT_TRUE(Thrown([] { ExportContent(CXmlNode()); }));
    EXPECT_TRUE(Thrown([] { ContainsReservedElements(CXmlNode()); }));
}
