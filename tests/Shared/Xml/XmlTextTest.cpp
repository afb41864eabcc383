// XML text of nodes and lists, fragments of copied content, and the stylesheet element.
#include <gtest/gtest.h>

#include "Shared/Base/DirUtils.h"
#include "Support/TestFiles.h"
#include "XmlTestSupport.h"

namespace {

TEST(XmlTextTest, NodesAndListsToXml)
{
    CXmlNode document = ParseDocument("<r><a x=\"1\"/><b>t</b></r>");
    CXmlNode a = XmlFindDescendant(document, "a");
    CXmlNode b = XmlFindDescendant(document, "b");
    EXPECT_EQ(XmlNodesToXml({a, b}), "<a x=\"1\"/><b>t</b>");
    EXPECT_EQ(XmlNodesToXml({}), "");
    // One null node among good ones makes the whole call throw; it is not skipped.
    EXPECT_NE(Thrown([&] { XmlNodesToXml({a, CXmlNode()}); })->GetMessage().find(
                  "Invalid arguments passed"),
              std::string::npos);
    EXPECT_EQ(Summary(document.GetDocumentElement()), "<a> <b>('t')");

    CXmlNodeList children = document.GetDocumentElement().GetChildNodes();
    // Moves the list's cursor past a. The text below still holds both nodes, and the next NextNode
    // gives b, so writing a list neither starts at the cursor nor moves it.
    children.NextNode();
    EXPECT_EQ(XmlNodeListToXml(children), "<a x=\"1\"/><b>t</b>");
    EXPECT_EQ(children.NextNode().GetNodeName(), "b");
    // A default-made list counts as empty and gives no text, whereas a null node throws.
    EXPECT_EQ(XmlNodeListToXml(CXmlNodeList()), "");
    EXPECT_EQ(XmlGetXml(b), "<b>t</b>");
    EXPECT_TRUE(Thrown([] { XmlGetXml(CXmlNode()); }).has_value());
}

TEST(XmlTextTest, WriteToFile)
{
    ScopedTempDir dir;
    CXmlNode document = ParseDocument("<r>\xC3\xA9</r>");
    EXPECT_EQ(XmlWriteToFile(document.GetDocumentElement(), dir / "out.xml"), 1);
    // The file holds the element's text byte for byte: no XML declaration, no final line break,
    // and the accented letter as its two UTF-8 bytes.
    EXPECT_EQ(ReadFileBytes(dir / "out.xml"), "<r>\xC3\xA9</r>");
    // A folder that does not exist is reported by the return value 0 and is not created; an empty
    // path or a null node throws instead.
    EXPECT_EQ(XmlWriteToFile(document, dir / "missing/out.xml"), 0);
    EXPECT_FALSE(PathExists(dir / "missing/out.xml"));
    EXPECT_TRUE(Thrown([&] { XmlWriteToFile(document, ""); }).has_value());
    EXPECT_TRUE(Thrown([&] { XmlWriteToFile(CXmlNode(), dir / "x.xml"); }).has_value());
}

TEST(XmlTextTest, FragmentsOfCopiedContent)
{
    CXmlNode document = ParseDocument("<r><empty/><full><a/>t</full></r>");
    // An element without children gives an empty fragment, not a null node. Null is the answer for
    // the document node further down.
    CXmlNode empty = XmlCloneChildrenToFragment(XmlFindDescendant(document, "empty"));
    ASSERT_FALSE(empty.IsNull());
    EXPECT_FALSE(empty.HasChildNodes());
    CXmlNode full = XmlCloneChildrenToFragment(XmlFindDescendant(document, "full"));
    EXPECT_EQ(Summary(full), "<a> 't'");
    EXPECT_EQ(Summary(XmlFindDescendant(document, "full")), "<a> 't'");
    EXPECT_TRUE(XmlCloneChildrenToFragment(document).IsNull());
    EXPECT_TRUE(Thrown([] { XmlCloneChildrenToFragment(CXmlNode()); }).has_value());
}

TEST(XmlTextTest, ContentOfNamedChildren)
{
    const std::string kx = kProgramNamespaceUri;
    // kx:head and KX:HEAD differ in case and in namespace, yet the one name passed below selects
    // both: the comparison ignores case and the namespace URI.
    CXmlNode document = ParseDocument("<kx:page xmlns:kx=\"" + kx +
                                      "\"><kx:head><t>1</t></kx:head><kx:body/>"
                                      "<KX:HEAD xmlns:KX=\"u\"><t>2</t></KX:HEAD><dest/></kx:page>");
    CXmlNode page = document.GetDocumentElement();
    CXmlNode dest = XmlFindDescendant(page, "dest");
    XmlCopyContentOfNamedChildren(page, "KX:HEAD", dest, false);
    EXPECT_EQ(Summary(dest), "<t>('1') <t>('2')");
    EXPECT_EQ(Summary(page), "<kx:head>(<t>('1')) <kx:body> <KX:HEAD>(<t>('2')) "
                             "<dest>(<t>('1') <t>('2'))");
    // With true the matched children are removed once their content is copied. Copies are
    // appended, so dest ends with 1, 2, 1, 2.
    XmlCopyContentOfNamedChildren(page, "kx:head", dest, true);
    EXPECT_EQ(Summary(page), "<kx:body> <dest>(<t>('1') <t>('2') <t>('1') <t>('2'))");
}

TEST(XmlTextTest, StylesheetElement)
{
    // The element is found by its written name: the right namespace under the prefix x gives null,
    // while xsl:stylesheet bound to u is found, even one level down.
    CXmlNode wrongPrefix = ParseDocument(
        "<x:stylesheet xmlns:x=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\"/>");
    EXPECT_TRUE(XmlGetStylesheetElement(wrongPrefix).IsNull());
    CXmlNode nested = ParseDocument("<w><xsl:stylesheet xmlns:xsl=\"u\"/></w>");
    EXPECT_EQ(XmlGetStylesheetElement(nested).GetNodeName(), "xsl:stylesheet");
    EXPECT_THROW(XmlGetStylesheetElement(CXmlNode()), CXmlDomError);
}

}  // namespace
