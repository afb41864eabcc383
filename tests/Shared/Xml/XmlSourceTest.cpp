// Line-broken source text, renaming elements and namespaced element creation.
#include <gtest/gtest.h>

#include "XmlTestSupport.h"

namespace {

// Only the start tag, with the kx prefix declared on it. Each user appends content and the closing
// tag.
const std::string kSite = "<kx:website xmlns:kx=\"" + std::string(kProgramNamespaceUri) + "\">";

TEST(XmlIndentTest, LineFeedsAroundElements)
{
    // The cases pin down where line feeds go. An empty element is written as a pair of tags with a
    // line feed between them, and an element whose first child is an element gets one after its
    // start tag. Text suppresses the break beside it: in "<p><q/>t</p>" nothing is put between
    // "</q>" and "t" or between "t" and "</p>".
    const struct {
        const char* name;
        const char* text;
        const char* indented;
    } cases[] = {
        {"element-only content", "<a><b/><c/></a>", "<a>\n<b>\n</b>\n<c>\n</c>\n</a>\n"},
        {"text after the first child", "<p><q/>t</p>", "<p>\n<q>\n</q>t</p>\n"},
        {"text only", "<p>t</p>", "<p>t</p>\n"},
        {"nested", "<a><b><c/></b></a>", "<a>\n<b>\n<c>\n</c>\n</b>\n</a>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlNode document = ParseDocument(c.text);
        EXPECT_EQ(XmlIndent(document.GetDocumentElement()), c.indented);
        // The node itself is not changed.
        EXPECT_EQ(document.GetXml(), std::string(c.text) + "\n");
    }
    // A null node is refused with an exception, not turned into an empty string.
    EXPECT_TRUE(Thrown([] { XmlIndent(CXmlNode()); }).has_value());
}

TEST(XmlIndentTest, CallbackRules)
{
    CXmlNode document = ParseDocument("<r/>");
    CXmlNode e = document.CreateElement("e");
    // An empty text node does not count as content: the element is treated like one without
    // children and gets a line feed. The empty node is kept, so two text children remain.
    e.AppendChild(document.CreateTextNode(""));
    EXPECT_EQ(XmlIndentCallback(e, nullptr), 0);
    EXPECT_EQ(Summary(e), "'' '\n'");
    CXmlNode text = document.CreateTextNode("x");
    // A node that is not an element is accepted with the same result of 0; only a null node
    // throws.
    EXPECT_EQ(XmlIndentCallback(text, nullptr), 0);
    EXPECT_TRUE(Thrown([] { XmlIndentCallback(CXmlNode(), nullptr); }).has_value());

    // A blank is not empty, so this node is returned as it is. Only text of length zero is passed
    // over.
    CXmlNode blank = document.CreateTextNode(" ");
    EXPECT_TRUE(XmlSkipEmptyTextNodes(blank) == blank);
    CXmlNode holder = document.CreateElement("h");
    holder.AppendChild(document.CreateTextNode(""));
    holder.AppendChild(document.CreateTextNode(""));
    // With two empty texts and nothing after them the walk runs off the end and gives a null node.
    // Once an element follows, the same start leads to it.
    EXPECT_TRUE(XmlSkipEmptyTextNodes(holder.GetFirstChild()).IsNull());
    holder.AppendChild(document.CreateElement("z"));
    EXPECT_EQ(XmlSkipEmptyTextNodes(holder.GetFirstChild()).GetNodeName(), "z");
    EXPECT_TRUE(XmlSkipEmptyTextNodes(CXmlNode()).IsNull());
}

// Renames one element twice, from a prefixed name to another and then to a plain one, and finally
// tries a name that is not allowed.
TEST(XmlRenameElementTest, KeepsChildrenAttributesAndPlace)
{
    CXmlNode document =
        ParseDocument(kSite + "<a/><kx:list kxid=\"7\" kx:x=\"1\"><i/>t</kx:list><z/></kx:website>");
    CXmlNode old = XmlFindDescendant(document, "kx:list");
    CXmlNode renamed;
    XmlRenameElement("kx:grid", old, renamed);
    EXPECT_EQ(renamed.GetNamespaceURI(), kProgramNamespaceUri);
    // The new element stands between the same neighbours and holds the same children in the same
    // order.
    EXPECT_EQ(Summary(document.GetDocumentElement()), "<a> <kx:grid>(<i> 't') <z>");
    EXPECT_EQ(XmlGetAttribute(renamed, "kxid"), "7");
    EXPECT_EQ(renamed.GetAttributeNode("kx:x").GetNamespaceURI(), kProgramNamespaceUri);
    // Serialised by itself, the element writes out the kx declaration, although in the document
    // that stands on the root.
    EXPECT_EQ(renamed.GetXml(), "<kx:grid xmlns:kx=\"" + std::string(kProgramNamespaceUri) +
                                    "\" kxid=\"7\" kx:x=\"1\"><i/>t</kx:grid>");

    CXmlNode plain;
    // Without a prefix the element ends up in no namespace, while its prefixed attribute survives
    // under its name.
    XmlRenameElement("div", renamed, plain);
    EXPECT_EQ(plain.GetNamespaceURI(), "");
    EXPECT_EQ(XmlGetAttribute(plain, "kx:x"), "1");

    CXmlNode unchanged;
    // An XML name cannot begin with a digit. The failure must come before anything is altered: the
    // result stays null and the div is still in the document.
    const auto thrown = Thrown([&] { XmlRenameElement("1grid", plain, unchanged); });
    ASSERT_TRUE(thrown.has_value());
    EXPECT_TRUE(StartsWith(thrown->GetMessage(), "Incorrect XML element name: \"1grid\": "));
    // The message has to be longer than its fixed beginning, so a reason follows the colon; its
    // wording is left open.
    EXPECT_GT(thrown->GetMessage().size(), std::string("Incorrect XML element name: \"1grid\": ").size());
    EXPECT_EQ(thrown->GetSystemErrorCode(), 0u);
    EXPECT_TRUE(unchanged.IsNull());
    EXPECT_EQ(XmlFindDescendant(document, "div").GetNodeName(), "div");
}

TEST(XmlCreateElementNSTest, ResolvesThePrefixWhereItStands)
{
    CXmlNode document = ParseDocument(kSite + "<kx:content/></kx:website>");
    // This element declares nothing itself. The prefix resolves through the declaration on its
    // parent.
    CXmlNode context = XmlFindDescendant(document, "kx:content");
    EXPECT_EQ(XmlCreateElementNS("kx:grid", context).GetNamespaceURI(), kProgramNamespaceUri);
    CXmlNode grid = XmlCreateElementNS("grid", context);
    EXPECT_EQ(grid.GetNamespaceURI(), "");
    // The new element is not attached anywhere; inserting it is up to the caller.
    EXPECT_TRUE(grid.GetParentNode().IsNull());
    // The document node stands above the root that declares kx, so the prefix is unknown there and
    // the call throws.
    EXPECT_TRUE(Thrown([&] { XmlCreateElementNS("kx:grid", document); }).has_value());
    EXPECT_TRUE(Thrown([] { XmlCreateElementNS("kx:grid", CXmlNode()); }).has_value());
    EXPECT_THROW(XmlCreateElementNS("kx:1", context), CXmlDomError);

    // The prefix is what stands before the first colon, so "a:b:c" gives "a". A name without a
    // colon and one that begins with a colon both give an empty prefix.
    const struct {
        const char* name;
        const char* prefix;
    } prefixes[] = {{"kx:page", "kx"}, {"page", ""}, {"a:b:c", "a"}, {":x", ""}};
    for (const auto& p : prefixes)
        EXPECT_EQ(XmlGetNamePrefix(p.name), p.prefix) << p.name;
}

}  // namespace
