// Tree walks, the functions built on them, attribute maps and moving children.
#include <gtest/gtest.h>

#include "Shared/Base/ErrorTextStore.h"
#include "XmlTestSupport.h"

namespace {

// Passed to XmlWalk as the untyped context. Aggregate order matters, since the tests fill it as
// {names, stopAt}.
struct Visits {
    std::vector<std::string> names;
    std::string stopAt;
};

// The name is stored before the comparison, so the node that stops the walk is itself in the list.
// A nonzero result ends the walk and becomes XmlWalk's own result, which is why the stopped walks
// below expect 1.
int Record(const CXmlNode& node, void* context)
{
    auto* visits = static_cast<Visits*>(context);
    visits->names.push_back(node.GetNodeName());
    return node.GetNodeName() == visits->stopAt ? 1 : 0;
}

// Changes the tree while XmlWalk is still going through it. Record's result is dropped, so stopAt
// has no effect here and the walk runs to its end.
int AppendChildToA(const CXmlNode& node, void* context)
{
    Record(node, context);
    // Only an a without children gets one, so the tree grows by a single "added" here.
    if (node.GetNodeName() == "a" && !node.HasChildNodes())
        node.AppendChild(node.GetOwnerDocument().CreateElement("added"));
    // Inserting before b's next sibling places the new element directly after b: a, b, c becomes
    // a, b, sibling, c.
    if (node.GetNodeName() == "b")
        node.GetParentNode().InsertBefore(node.GetOwnerDocument().CreateElement("sibling"),
                                          node.GetNextSibling());
    return 0;
}

TEST(XmlWalkTest, VisitsInPreOrderAndStops)
{
    CXmlNode document = ParseDocument("<r><a><b/>t</a><c/></r>");
    CXmlNode root = document.GetDocumentElement();
    Visits all;
    EXPECT_EQ(XmlWalk(root, &all, Record), 0);
    EXPECT_EQ(all.names, (std::vector<std::string>{"r", "a", "b", "#text", "c"}));

    // The start node goes through the callback too, so a match on it ends the walk after one
    // visit.
    Visits first{{}, "r"};
    EXPECT_EQ(XmlWalk(root, &first, Record), 1);
    EXPECT_EQ(first.names.size(), 1u);

    // b is the first child of a, so the text after it and the later c must not be reached.
    Visits middle{{}, "b"};
    EXPECT_EQ(XmlWalk(root, &middle, Record), 1);
    EXPECT_EQ(middle.names, (std::vector<std::string>{"r", "a", "b"}));

    // A null start node is an error even though the callback would never run.
    EXPECT_TRUE(Thrown([] { XmlWalk(CXmlNode(), nullptr, Record); }).has_value());
}

TEST(XmlWalkTest, ChildrenAreListedAfterTheCallback)
{
    // r's children a, b and c are already listed when b's callback inserts the sibling, so the
    // walk goes from b straight to c. The children of a are read only after its callback returns,
    // so the element added there is found.
    CXmlNode document = ParseDocument("<r><a/><b/><c/></r>");
    Visits visits;
    XmlWalk(document.GetDocumentElement(), &visits, AppendChildToA);
    // The child added to a is visited; the sibling inserted after b is not.
    EXPECT_EQ(visits.names, (std::vector<std::string>{"r", "a", "added", "b", "c"}));
    EXPECT_EQ(Summary(document.GetDocumentElement()), "<a>(<added>) <b> <sibling> <c>");
}

TEST(XmlWalkTest, FindGroupAndCollect)
{
    CXmlNode document =
        ParseDocument("<kx:page xmlns:kx=\"" + std::string(kProgramNamespaceUri) +
                      "\"><page id=\"p\"/><kx:item g=\"a\"/><x><kx:item g=\"b\"/>"
                      "<kx:item g=\"a\"/></x><kx:item g=\"\"/><kx:item/></kx:page>");
    CXmlNode root = document.GetDocumentElement();
    // The search includes the start node, so the root can be its own result.
    EXPECT_TRUE(XmlFindDescendant(root, "kx:page") == root);
    // Names are compared with their prefix: the root kx:page is passed over and the unprefixed
    // page inside it is found. The next check shows that case counts as well.
    EXPECT_EQ(XmlGetAttribute(XmlFindDescendant(root, "page"), "id"), "p");
    EXPECT_TRUE(XmlFindDescendant(root, "Page").IsNull());

    ElementsByAttributeValue groups;
    XmlGroupElementsByAttribute(root, "kx:item", "g", groups);
    // Five kx:item elements give two groups: two with "a" and one with "b". The one with an empty
    // g and the one without g join no group.
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups["a"].size(), 2u);
    EXPECT_EQ(groups["b"].size(), 1u);
    // Groups keep document order, so the second "a" is the one nested in x.
    EXPECT_TRUE(groups["a"][1].GetParentNode().GetNodeName() == "x");
    // A null start node is accepted here; an exception would fail the test.
    XmlGroupElementsByAttribute(CXmlNode(), "kx:item", "g", groups);

    CXmlNode p = ParseDocument("<e><p><q/></p>text<r/></e>").GetDocumentElement();
    // The vector starts with an element in it to show that XmlCollectElements appends and does not
    // clear.
    XmlNodeVector collected = {root};
    // Starting from p, the result holds p, its descendant q and its following sibling r, but not
    // the parent e. With false the text between p and r is left out.
    XmlCollectElements(p, false, collected);
    std::vector<std::string> names;
    for (const CXmlNode& node : collected)
        names.push_back(node.GetNodeName());
    EXPECT_EQ(names, (std::vector<std::string>{"kx:page", "p", "q", "r"}));
    collected.clear();
    // With true there is one node more than p, q and r, which leaves room for the text; p still
    // comes first.
    XmlCollectElements(p, true, collected);
    EXPECT_EQ(collected.size(), 4u);
    EXPECT_TRUE(collected[0] == p);
}

// The plain, slow way to find elements by name, used as the yardstick for XmlFindDescendants. The
// context pair holds the wanted name and the matches; returning 0 each time makes the walk cover
// the whole subtree.
int CollectByName(const CXmlNode& node, void* context)
{
    auto* search = static_cast<std::pair<std::string, XmlNodeVector>*>(context);
    if (node.GetNodeType() == kXmlNodeElement && node.GetNodeName() == search->first)
        search->second.push_back(node);
    return 0;
}

// Compares the searches with a full walk for each pair of start node and name, so both must agree
// on the matches and on their order.
TEST(XmlWalkTest, FindDescendantsFindsWhatAWalkFinds)
{
    // Nested matches, prefixed and unprefixed names, a default namespace, and matches after
    // the start element that lie outside its subtree.
    CXmlNode document = ParseDocument(
        "<r xmlns:kx=\"" + std::string(kProgramNamespaceUri) + "\" xmlns:x=\"urn:x\">"
        "<s><item n=\"1\"><item n=\"2\"/><kx:item n=\"3\"><x:item n=\"4\"/></kx:item></item>"
        "<d xmlns=\"urn:d\"><item n=\"5\"/></d>text<!--item--></s><item n=\"6\"/></r>");
    const CXmlNode start = XmlFindDescendant(document, "s");
    // The three starts are the document node, an element inside it, and the first item, which is
    // itself a match for "item".
    for (const CXmlNode& from : {document, start, XmlFindDescendant(document, "item")}) {
        // "Item" differs only in case, "kx:" and ":item" are halves of a prefixed name, and r lies
        // above two of the three starts.
        for (const char* name : {"item", "kx:item", "x:item", "Item", "kx:", ":item", "r"}) {
            std::pair<std::string, XmlNodeVector> walked{name, {}};
            XmlWalk(from, &walked, CollectByName);
            XmlNodeVector found;
            XmlFindDescendants(from, name, found);
            // Must be an ASSERT: the loop below indexes both vectors with one counter, so unequal
            // sizes have to end the test first.
            ASSERT_EQ(found.size(), walked.second.size()) << name << " from " << from.GetNodeName();
            for (size_t i = 0; i < found.size(); ++i)
                EXPECT_TRUE(found[i] == walked.second[i]) << name << " #" << i;
            // The first of them, alone or among other names, in one search.
            const CXmlNode first = walked.second.empty() ? CXmlNode() : walked.second.front();
            EXPECT_TRUE(XmlFindDescendant(from, name) == first) << name;
            EXPECT_TRUE(XmlFindDescendant(from, std::vector<std::string>{"none", name}) == first) << name;
        }
    }
    // Of several names, the element met first in the walk.
    EXPECT_EQ(XmlGetAttribute(XmlFindDescendant(document, std::vector<std::string>{"x:item", "kx:item"}), "n"), "3");
    EXPECT_TRUE(XmlFindDescendant(document, std::vector<std::string>{}).IsNull());
    XmlNodeVector found;
    // Item 5 matches in spite of its default namespace, because the written name is what counts.
    // Items 3 and 4 have prefixes and item 6 lies outside s, which leaves 1, 2 and 5.
    XmlFindDescendants(start, "item", found);
    std::string numbers;
    for (const CXmlNode& node : found)
        numbers += XmlGetAttribute(node, "n");
    EXPECT_EQ(numbers, "125");
    EXPECT_TRUE(Thrown([&] { XmlFindDescendants(CXmlNode(), "item", found); }).has_value());
}

struct ContainsSearch {
    std::string text;
    XmlNodeVector nodes;
};

// The walk-based yardstick for XmlFindNodesContaining. An element is judged by its attribute
// values and added once however many of them match; its text belongs to separate text and CDATA
// nodes, which are judged on their own.
int CollectContaining(const CXmlNode& node, void* context)
{
    auto* search = static_cast<ContainsSearch*>(context);
    bool found = false;
    std::string value;
    if (node.GetNodeType() == kXmlNodeElement) {
        std::vector<NameValuePair> attributes;
        XmlGetAttributeList(node, attributes);
        for (const NameValuePair& attribute : attributes)
            found = found || attribute.value.find(search->text) != std::string::npos;
    } else if (node.GetNodeType() == kXmlNodeText || node.GetNodeType() == kXmlNodeCData) {
        node.GetNodeValue(value);
        found = value.find(search->text) != std::string::npos;
    }
    if (found)
        search->nodes.push_back(node);
    return 0;
}

TEST(XmlWalkTest, FindNodesContainingSeesTheValuesAWalkSees)
{
    // Values in attributes (one escaped), namespace declarations, texts and CDATA; the same
    // words in a comment, a processing instruction and names do not count.
    CXmlNode document = ParseDocument(
        "<r a=\"no\"><p title=\"x kx:getUrl('a')\">t res://x</p><![CDATA[c kx:getUrl]]>"
        "<!-- kx:getUrl --><?pi kx:getUrl?><q xmlns:z=\"urn:kx:getUrl\"/>"
        "<s v=\"a&amp;kx:getUrl\" w=\"\"/><kx:getUrl xmlns:kx=\"urn:k\"/>tail &amp; more</r>");
    // The four hits for "kx:getUrl" are p's title, the CDATA, the namespace declaration on q and v
    // on s. The two for "&" are v on s and the tail text, so the search sees unescaped values and
    // not the "&amp;" of the source.
    const struct {
        const char* text;
        size_t count;
    } cases[] = {{"kx:getUrl", 4}, {"res://", 1}, {"&", 2}, {"zzz", 0}, {"", 8}};
    for (const auto& c : cases) {
        ContainsSearch walked{c.text, {}};
        XmlWalk(document, &walked, CollectContaining);
        XmlNodeVector found;
        XmlFindNodesContaining(document, c.text, found);
        // Stops the test before the index loop below could run past the shorter vector.
        ASSERT_EQ(found.size(), walked.nodes.size()) << "\"" << c.text << "\"";
        EXPECT_EQ(found.size(), c.count) << "\"" << c.text << "\"";
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_TRUE(found[i] == walked.nodes[i]) << "\"" << c.text << "\" #" << i;
    }

    CXmlNode links = ParseDocument("<r><A/><a/><AREA/><kx:a xmlns:kx=\"urn:k\"/><ab/><Img/></r>");
    XmlNodeVector found;
    // The last argument makes the search ignore case, and results add up in one vector. "a" finds
    // A and a, but not kx:a or ab, since the whole name must match. The final search for "img"
    // respects case and adds nothing for Img.
    XmlFindDescendants(links, "a", found, true);
    XmlFindDescendants(links, "img", found, true);
    XmlFindDescendants(links, "img", found);
    std::vector<std::string> names;
    for (const CXmlNode& node : found)
        names.push_back(node.GetNodeName());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "Img"}));
}

TEST(XmlWalkTest, RemovingAttributesInASubtree)
{
    CXmlNode document = ParseDocument("<r xmlns:kx=\"" + std::string(kProgramNamespaceUri) +
                                      "\" a=\"1\"><kx:b kx:c=\"2\">t</kx:b></r>");
    CXmlNode root = document.GetDocumentElement();
    // A text node has no attributes; the call answers 0 and does not throw.
    EXPECT_EQ(XmlRemoveAttributes(root.GetFirstChild().GetFirstChild(), nullptr), 0);
    // Covers the start element as well as those below it: a goes from the root and kx:c from the
    // nested element.
    XmlRemoveAttributesInSubtree(root);
    EXPECT_FALSE(root.GetAttributes().GetLength() > 0);
    EXPECT_FALSE(XmlFindDescendant(root, "kx:b").GetAttributes().GetLength() > 0);
    // The text still declares what the names need.
    EXPECT_EQ(XmlFindDescendant(ParseDocument(document.GetXml()), "kx:b").GetNamespaceURI(),
              kProgramNamespaceUri);
}

TEST(XmlWalkTest, AttributeMaps)
{
    CXmlNode document = ParseDocument("<r a=\"1\" b=\"2\">t</r>");
    CXmlNode root = document.GetDocumentElement();
    EXPECT_EQ(XmlGetAttributeNodeValue(XmlGetAttributeNode(root, "b")), "2");
    EXPECT_TRUE(XmlGetAttributeNode(root, "c").IsNull());
    // Asking a text node for an attribute throws, while an attribute missing from an element just
    // gives a null node.
    EXPECT_TRUE(Thrown([&] { XmlGetAttributeNode(root.GetFirstChild(), "a"); }).has_value());

    XmlNodeVector nodes = {root};
    // The result 1 is not a count: two attributes are appended after the root already in the
    // vector, which makes three.
    EXPECT_EQ(XmlGetAttributeNodes(root, nodes), 1);
    EXPECT_EQ(nodes.size(), 3u);
    // Cleared first, so that the message found afterwards must come from the failing call below.
    // That call reports by returning 0 and setting the error text, not by throwing.
    ClearErrorText();
    EXPECT_EQ(XmlGetAttributeNodes(root.GetFirstChild(), nodes), 0);
    EXPECT_NE(GetErrorText().find("An internal error has occurred."), std::string::npos);

    std::vector<NameValuePair> pairs;
    XmlGetAttributeList(root.GetFirstChild(), pairs);
    EXPECT_TRUE(pairs.empty());

    std::string seen;
    // The lambda captures nothing and reaches the string through the context pointer.
    XmlForEachAttribute(root, &seen, [](void* context, const std::string& name,
                                        const std::string& value) {
        *static_cast<std::string*>(context) += name + "=" + value + ";";
    });
    EXPECT_EQ(seen, "a=1;b=2;");
    EXPECT_TRUE(Thrown([&] { XmlForEachAttribute(root, nullptr, nullptr); }).has_value());
}

TEST(XmlWalkTest, MovingCopyingAndWrappingChildren)
{
    CXmlNode document = ParseDocument("<r><s><a/><b>t</b><c/></s><d/><w/></r>");
    CXmlNode s = XmlFindDescendant(document, "s");
    CXmlNode d = XmlFindDescendant(document, "d");
    // The copy is deep, as b arrives with its text, and s keeps its own children.
    XmlCopyChildren(s, d);
    EXPECT_EQ(Summary(s), "<a> <b>('t') <c>");
    EXPECT_EQ(Summary(d), "<a> <b>('t') <c>");
    // Moved children go after those already in d, so the copies made above come first, and s is
    // left empty.
    XmlMoveChildren(s, d);
    EXPECT_FALSE(s.HasChildNodes());
    EXPECT_EQ(Summary(d), "<a> <b>('t') <c> <a> <b>('t') <c>");
    // Moving from a null node does nothing, whereas copying from one throws.
    XmlMoveChildren(CXmlNode(), d);
    EXPECT_TRUE(Thrown([&] { XmlCopyChildren(CXmlNode(), d); }).has_value());

    CXmlNode w = XmlFindDescendant(document, "w");
    // Taken out of its first document, w stays usable through its handle and then becomes the only
    // child of an element in another document, with a, b and c inside it.
    XmlRemoveNode(w);
    CXmlNode parent = ParseDocument("<p><a/><b/><c/></p>").GetDocumentElement();
    XmlWrapChildren(parent, w);
    EXPECT_EQ(Summary(parent), "<w>(<a> <b> <c>)");

    CXmlNode empty = document.CreateElement("e");
    // The child comes first and the parent second. A line break is put on either side of the
    // child.
    EXPECT_EQ(XmlAppendChildWithNewlines(document.CreateElement("x"), empty), 1);
    EXPECT_EQ(Summary(empty), "'\n' <x> '\n'");
    // The DOM allows no text directly under a document, and the call answers 0 here instead of 1.
    EXPECT_EQ(XmlAppendChildWithNewlines(document.CreateComment("c"), document), 0);
}

}  // namespace
