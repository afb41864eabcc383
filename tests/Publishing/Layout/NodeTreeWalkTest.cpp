// The two tree walks: visiting order, and callbacks that change the tree while it is walked.
#include <gtest/gtest.h>

#include <string>

#include "Publishing/Layout/NodeTreeWalk.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

struct Visits {
    std::string names;
    void Add(const CXmlNode& node)
    {
        names += (names.empty() ? "" : " ") + node.GetNodeName();
    }
};

CXmlNode Record(const CXmlNode& node, void* context)
{
    static_cast<Visits*>(context)->Add(node);
    return CXmlNode();
}

// On "b": puts a new "x" holding "y" and "z" in b's place and takes "d" out of the tree.
CXmlNode ReplaceB(const CXmlNode& node, void* context)
{
    static_cast<Visits*>(context)->Add(node);
    if (node.GetNodeName() != "b")
        return CXmlNode();
    const CXmlNode document = node.GetOwnerDocument();
    CXmlNode x = document.CreateElement("x");
    x.AppendChild(document.CreateElement("y"));
    x.AppendChild(document.CreateElement("z"));
    const CXmlNode parent = node.GetParentNode();
    parent.ReplaceChild(x, node);
    parent.RemoveChild(XmlFindDescendant(parent, "d"));
    return x;
}

void RecordAfter(const CXmlNode& node, void* context)
{
    static_cast<Visits*>(context)->Add(node);
}

// Takes "c" out of the tree, replaces "b" by a new "x", and appends "e" after the last child.
void EditAfter(const CXmlNode& node, void* context)
{
    static_cast<Visits*>(context)->Add(node);
    const std::string name = node.GetNodeName();
    const CXmlNode parent = node.GetParentNode();
    if (name == "c")
        parent.RemoveChild(node);
    else if (name == "b")
        parent.ReplaceChild(node.GetOwnerDocument().CreateElement("x"), node);
    else if (name == "d")
        parent.AppendChild(node.GetOwnerDocument().CreateElement("e"));
}

}  // namespace

TEST(NodeTreeWalkTest, ParentsFirstFollowsTheReturnedNodeAndTheListedChildren)
{
    CXmlNode document = ParseDocument("<a><b><c/></b><d/></a>");
    Visits visits;
    WalkNodeTree(document.GetDocumentElement(), Record, &visits);
    EXPECT_EQ(visits.names, "a b c d");

    document = ParseDocument("<a><b><c/></b><d/></a>");
    visits = {};
    WalkNodeTree(document.GetDocumentElement(), ReplaceB, &visits);
    // x's children are walked instead of b's; d was listed before it was removed.
    EXPECT_EQ(visits.names, "a b y z d");
    EXPECT_EQ(Summary(document), "<a>(<x>(<y> <z>))");

    EXPECT_TRUE(Thrown([&] { WalkNodeTree(CXmlNode(), Record, &visits); }).has_value());
}

TEST(NodeTreeWalkTest, ChildrenFirstReadsTheLiveTree)
{
    CXmlNode document = ParseDocument("<r><a><b><c/></b><d/></a></r>");
    Visits visits;
    WalkNodeTreePostOrder(document.GetDocumentElement(), &visits, RecordAfter);
    EXPECT_EQ(visits.names, "c b d a r");

    document = ParseDocument("<r><a><b/><c/><d/></a></r>");
    visits = {};
    WalkNodeTreePostOrder(document.GetDocumentElement(), &visits, EditAfter);
    // A replaced or removed child does not end the walk; a child added behind is visited.
    EXPECT_EQ(visits.names, "b c d e a r");
    EXPECT_EQ(Summary(document), "<r>(<a>(<x> <d> <e>))");

    EXPECT_TRUE(Thrown([&] { WalkNodeTreePostOrder(CXmlNode(), &visits, RecordAfter); }).has_value());
}
