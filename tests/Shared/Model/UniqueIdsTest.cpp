/*
 * Checks how element ids are made unique in whole subtrees, for single new ids and for inserted
 * elements. Small documents are parsed, one function is run on them, and the ids of all elements
 * in document order are compared as one line of text. A further test adds the same elements to two
 * copies of a document, once with a search of the tree for each insertion and once against a
 * shared table of ids, and both must end with the same ids.
 */
#include <gtest/gtest.h>

#include <string>

#include "Shared/Model/UniqueIds.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

// The "id" of every element of the subtree in document order; "()" for an element without.
std::string Ids(const CXmlNode& node)
{
    // The element passed in is collected too, which is why the expected lists begin with the
    // root's id, as in "r a a1 a2".
    XmlNodeVector elements;
    XmlCollectElements(node, true, elements);
    std::string ids;
    for (const CXmlNode& element : elements) {
        // Declared inside the loop so that no id is carried over from the element before.
        std::string id;
        // GetAttribute is called as the condition and so has filled in id before it is read.
        ids += (ids.empty() ? "" : " ") + (element.GetAttribute("id", id) ? id : "()");
    }
    return ids;
}

// The element of the document carrying ins="1": the one a command has just inserted.
CXmlNode InsertedElement(const CXmlNode& document)
{
    XmlNodeVector nodes;
    XmlSelectNodes(document, "//*[@ins='1']", nodes);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The return below copes with an empty result for the same reason.
    EXPECT_EQ(nodes.size(), 1u);
    return nodes.empty() ? CXmlNode() : nodes.front();
}

// False when nothing was thrown, so a missing exception fails the check as well as a wrong one
// does.
bool IsInvalidArguments(const std::optional<CVeskException>& e)
{
    return e && e->GetMessage().ends_with(" : Invalid arguments passed");
}

}  // namespace

TEST(UniqueIdsTest, IdCasesOfWholeSubtreesNewElementsAndInsertions)
{
    struct Case {
        const char* name;
        const char* part;
        // "subtree": MakeIdsUniqueInSubtree of the root; "insert": MakeInsertedIdsUnique of
        // the element marked ins='1'; "new:<base>": MakeUniqueElementId (a base of "-" is
        // null); "free:<id>": IsIdUnused.
        std::string operation;
        const char* expected;  // the ids afterwards, or the function's answer
    };
    // A clash drops the trailing digits and takes the first free number from 1: a second "x5"
    // becomes "x1", and "a" beside "a" and "a1" becomes "a2". A missing id differs by operation:
    // the subtree call numbers the element name at once ("r1"), while an insertion takes the bare
    // name when it is free ("row", then "row1"). If an element outside the inserted one has no id,
    // the whole tree gets the subtree treatment, hence "e1" in the last case.
    const Case cases[] = {
        {"repeated id", "<r id='r'><e id='a'/><e id='a'/><e id='a'/></r>", "subtree",
         "r a a1 a2"},
        {"numbered id in between", "<r id='r'><e id='a'/><e id='a1'/><e id='a'/></r>",
         "subtree", "r a a1 a2"},
        {"missing id takes the name", "<r id='r'><item/><e id='item1'/></r>", "subtree",
         "r item2 item1"},
        {"trailing digits dropped", "<r id='r'><e id='x5'/><e id='x5'/></r>", "subtree",
         "r x5 x1"},
        {"root gets an id too", "<r><e id='a'/></r>", "subtree", "r1 a"},
        {"nothing to change", "<r id='r'><e id='a'/></r>", "subtree", "r a"},

        {"no ids: default base", "<r><e/></r>", "new:-", "element"},
        {"empty base", "<r><e/></r>", "new:", "element"},
        {"default base taken", "<r><e id='element'/></r>", "new:-", "element1"},
        {"two taken", "<r><e id='element'/><e id='element1'/></r>", "new:-", "element2"},
        {"base with digits taken", "<r><e id='row3'/></r>", "new:row3", "row1"},
        {"free base", "<r><e id='row'/></r>", "new:cell", "cell"},

        {"name of an element without id", "<r id='r'><product/></r>", "free:product", "0"},
        {"used id", "<r id='r'><e id='a'/></r>", "free:a", "0"},
        {"free id", "<r id='r'><product/></r>", "free:other", "1"},

        {"pasted id taken", "<r id='r'><e id='a'/><p ins='1' id='a'/></r>", "insert",
         "r a a1"},
        {"pasted id free", "<r id='r'><e id='b'/><p ins='1' id='a'/></r>", "insert", "r b a"},
        {"blank id takes the name", "<r id='r'><row ins='1' id='  '/></r>", "insert", "r row"},
        {"blank id, name taken", "<r id='r'><e id='row'/><row ins='1' id=' '/></r>", "insert",
         "r row row1"},
        {"id trimmed", "<r id='r'><p ins='1' id=' b '/></r>", "insert", "r b"},
        {"place kept", "<r id='r'><e id='a'/><p ins='1' id='a'/><e id='z'/></r>", "insert",
         "r a a1 z"},
        {"equal ids inside the pasted subtree",
         "<r id='r'><p ins='1' id='p'><c id='x'/><c id='x'/><c/><c/></p></r>", "insert",
         "r p x x1 c c1"},
        {"part with gaps is made unique as a whole", "<r id='r'><e/><p ins='1' id='a'/></r>",
         "insert", "r e1 a"},
    };
    for (const Case& c : cases) {
        const CXmlNode document = ParseDocument(c.part);
        const CXmlNode root = document.GetDocumentElement();
        std::string result;
        if (c.operation == "subtree") {
            const bool changed = MakeIdsUniqueInSubtree(root);
            result = Ids(root);
            // The returned flag must agree with a comparison against a freshly parsed copy, since
            // root itself has been changed by now.
            EXPECT_EQ(changed, result != Ids(ParseDocument(c.part).GetDocumentElement()))
                << c.name;
        } else if (c.operation == "insert") {
            // The inserted element is looked up in the same document, so the new ids show when the
            // list is read from root.
            MakeInsertedIdsUnique(root, InsertedElement(document));
            result = Ids(root);
        } else if (c.operation.starts_with("new:")) {
            // Cuts off "new:", so the operation "new:" alone passes an empty base, which must act
            // like a null one.
            const std::string base = c.operation.substr(4);
            result = MakeUniqueElementId(root, base == "-" ? nullptr : base.c_str());
            // Making an id only proposes it; the document must stay as it was.
            EXPECT_EQ(Ids(root), Ids(ParseDocument(c.part).GetDocumentElement())) << c.name;
        } else {
            // Cuts off "free:". An id can count as used although no attribute holds it: the name
            // of an element without an id is reserved, so "product" gives 0.
            result = IsIdUnused(root, c.operation.substr(5).c_str()) ? "1" : "0";
        }
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(UniqueIdsTest, NumberedIdsAndArgumentChecks)
{
    // The number replaces the trailing digits instead of following them. A text of digits only has
    // nothing left in front, so "42" with 3 gives "3".
    EXPECT_EQ(MakeNumberedId("item7", 2), "item2");
    EXPECT_EQ(MakeNumberedId("item", 1), "item1");
    EXPECT_EQ(MakeNumberedId("42", 3), "3");

    const CXmlNode document = ParseDocument("<r id='r'><e id='a'/></r>");
    const CXmlNode root = document.GetDocumentElement();
    EXPECT_TRUE(IsInvalidArguments(Thrown([] { MakeIdsUnique(CXmlNode()); })));
    EXPECT_TRUE(IsInvalidArguments(Thrown([] { MakeUniqueElementId(CXmlNode(), "x"); })));
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { IsIdUnused(root, nullptr); })));
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { GetIdAttribute(CXmlNode()); })));
    // A node that is not in the tree has no parent to be inserted into.
    const CXmlNode loose = document.CreateElement("loose");
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { MakeInsertedIdsUnique(root, loose); })));
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { MakeInsertedIdsUnique(CXmlNode(), root); })));
}

TEST(UniqueIdsTest, ABatchAgainstOneTableGivesTheIdsOfOneInsertionAtATime)
{
    // Clashes of several stems, numbers below and above the taken ones, and a pasted subtree
    // that clashes with itself.
    const char* part = "<r id='r'><e id='item3'/><e id='item1'/><e id='row7'/></r>";
    const char* pasted[] = {"<e id='item3'/>", "<e id='item1'><e id='item1'/></e>",
                            "<e id='row7'/>", "<e id='item9'/>", "<e id='row'/>"};
    const CXmlNode oneByOne = ParseDocument(part);
    const CXmlNode batch = ParseDocument(part);
    XmlNodeVector elements;
    XmlCollectElements(batch.GetDocumentElement(), true, elements);
    IdMap ids;
    IdCounters counters;
    CollectIds(elements, ids, counters);
    // The starting ids are all present and all different, and the counters are still empty after
    // collecting them. The loop then hands the same table and counters to each insertion.
    ASSERT_TRUE(counters.empty());
    for (const char* text : pasted) {
        // The text is parsed once for each document, as a node can stand in only one place of one
        // tree.
        const CXmlNode single = XmlParseElement("", text);
        // The element must be in the tree before its ids are made unique; one without a parent is
        // refused as an invalid argument.
        XmlAppendChild(oneByOne.GetDocumentElement(), single);
        MakeInsertedIdsUnique(oneByOne.GetDocumentElement(), single);
        const CXmlNode batched = XmlParseElement("", text);
        XmlAppendChild(batch.GetDocumentElement(), batched);
        // This call gets no root and knows the taken ids only from the table, so it must record
        // the ones it hands out. The first element becomes "item2"; were that not recorded, the
        // next one would be given "item2" again.
        MakeInsertedIdsUniqueAgainst(batched, ids, counters);
    }
    // "item3" becomes "item2", the two nested "item1" become "item4" and "item5", and "row7"
    // becomes "row1". "item9" and "row" are free and stay.
    EXPECT_EQ(Ids(batch), "r item3 item1 row7 item2 item4 item5 row1 item9 row");
    EXPECT_EQ(Ids(batch), Ids(oneByOne));
    EXPECT_TRUE(IsInvalidArguments(
        Thrown([&] { MakeInsertedIdsUniqueAgainst(CXmlNode(), ids, counters); })));
}
