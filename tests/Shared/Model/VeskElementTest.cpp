/*
 * Checks the wrapper over an XML element: ids, properties, renaming, child keys, cloning, and how
 * counted pointers decide its lifetime. One interface keyed by name reaches attributes, pseudo
 * properties such as kxtext and, through child keys, the text of descendants. Changes are read
 * back from the wrapper, from the XML node and from an observer's log, and a counter raised in a
 * destructor shows when an element dies. Wrapping renumbers everything below the top element, so
 * tests that expect exact ids read the counter before they wrap.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Xml/Xml.h"
#include "VeskElementTestSupport.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

// Counts its own destruction, to watch lifetimes through the pointers.
class CountedElement : public CVeskElement {
public:
    CountedElement(const CXmlNode& element, int* destroyed)
        : CVeskElement(element), m_destroyed(destroyed)
    {
    }
    ~CountedElement() override { ++*m_destroyed; }

private:
    // Borrowed from the test, and written when the element dies, so the int must be declared
    // before any pointer that can hold the element.
    int* m_destroyed;
};

// Returns a bare node, so the caller chooses the wrapper class. The kx prefix is declared for the
// parse.
CXmlNode NewElement(const std::string& text)
{
    return XmlParseElement(kProgramNamespaceDeclarations, text);
}

// Joins the names with blanks, so that one comparison checks the content, the order and the number
// of names.
std::string Names(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

}  // namespace

TEST(VeskElementIds, WrappingGivesFreshIdsInPostOrderAndKeepsTheTopId)
{
    // The first id handed out after this call is next. Going through the tree children first, c
    // gets next, b next + 1 and d next + 2. The duplicate 5s in the text are discarded, while a,
    // as the top element, keeps 77.
    const int next = CVeskElement::NextElementId() + 1;
    CVeskElementPtr a = WrapText("<a kxid=\"77\"><b kxid=\"5\"><c kxid=\"5\"/></b><d/></a>");
    std::vector<CVeskElementPtr> children;
    a->GetChildren(&children);
    ASSERT_EQ(children.size(), 2u);
    CVeskElementPtr b = children[0];
    CVeskElementPtr d = children[1];
    CVeskElementPtr c = b->GetChildById(next);
    ASSERT_NE(c.Get(), nullptr);
    EXPECT_EQ(TagOf(c.Get()), "c");
    EXPECT_EQ(b->GetId(), next + 1);
    EXPECT_EQ(d->GetId(), next + 2);
    EXPECT_EQ(a->GetId(), 77);
    // The fresh id is also written back to the XML attribute, so wrapper and node agree. A null
    // node has the id 0.
    EXPECT_EQ(XmlGetAttribute(d->GetXmlElement(), "kxid"), std::to_string(next + 2));
    EXPECT_EQ(CVeskElement::GetXmlElementId(CXmlNode()), 0);
}

TEST(VeskElementIds, AStaleIdEqualToAFreshSiblingIdStillWraps)
{
    // The file's ids are stale: the second child carries the id that the first is about to
    // receive. Wrapping must renumber it rather than refuse it.
    const int next = CVeskElement::NextElementId() + 1;
    CVeskElementPtr a =
        WrapText("<a><x/><y kxid=\"" + std::to_string(next) + "\"/></a>");
    std::vector<CVeskElementPtr> children;
    a->GetChildren(&children);
    ASSERT_EQ(children.size(), 2u);
    // x receives next although y came in with that same number; y then moves on to next + 1.
    EXPECT_EQ(children[0]->GetId(), next);
    EXPECT_EQ(children[1]->GetId(), next + 1);
    EXPECT_EQ(TagOf(children[1].Get()), "y");
}

TEST(VeskElementProperties, PseudoPropertiesAttributesAndTheirNames)
{
    CVeskElementPtr e = WrapText("<e kxid=\"3\" kxsupid=\"9\" href=\"x.html\"><child/></e>");
    const CXmlNode dom = e->GetXmlElement();

    EXPECT_EQ(e->GetProperty("href"), "x.html");
    EXPECT_EQ(e->GetProperty("missing"), "");
    EXPECT_EQ(e->GetProperty("element-name"), "e");

    // Reading kxtext or kxcdata of an element without them reads "" and changes nothing: a
    // project only looked at is saved as it was.
    EXPECT_EQ(e->GetProperty("kxtext"), "");
    EXPECT_EQ(e->GetProperty("kxcdata"), "");
    EXPECT_EQ(Summary(dom), "<child>");

    std::vector<std::string> names{"kept"};
    // Names are appended, so an entry already in the vector stays. With both flags off, the two id
    // attributes and the pseudo properties are left out.
    e->GetPropertyNames(&names, false, false);
    EXPECT_EQ(Names(names), "kept href");
    names.clear();
    // The first flag adds the ids and the pseudo properties. kxtext is listed even though the
    // element has no text, but kxcdata appears only once its node exists.
    e->GetPropertyNames(&names, true, false);
    EXPECT_EQ(Names(names), "kxid kxsupid href element-name kxtext");

    RecordingElementObserver log;
    e->Attach(&log);
    e->SetProperty("title", "T");
    e->SetProperty("kxtext", "hello");
    // The value contains a < and must come back unchanged.
    e->SetProperty("kxcdata", "if (a < b)");
    EXPECT_EQ(XmlGetAttribute(dom, "title"), "T");
    EXPECT_EQ(e->GetProperty("kxtext"), "hello");
    EXPECT_EQ(e->GetProperty("kxcdata"), "if (a < b)");
    // Each set gives one 0 entry with the tag and the property name, for pseudo properties as well
    // as for attributes.
    EXPECT_EQ(log.Text(), "0 e title, 0 e kxtext, 0 e kxcdata");
    // Setting them makes the nodes, which then show in the full list.
    names.clear();
    e->GetPropertyNames(&names, true, false);
    EXPECT_EQ(Names(names), "kxid kxsupid href title element-name kxtext kxcdata");

    // Neither renaming nor removing an attribute notifies.
    e->RenameProperty("title", "alt");
    EXPECT_EQ(e->GetProperty("alt"), "T");
    EXPECT_EQ(e->GetProperty("title"), "");
    e->RemoveProperty("alt");
    // Removing an attribute that does not exist is not an error.
    e->RemoveProperty("never-there");
    EXPECT_EQ(e->GetProperty("alt"), "");
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST(VeskElementProperties, ListsAndFailures)
{
    CVeskElementPtr e = WrapText("<e/>");
    const auto nullVector = Thrown([&] { e->GetPropertyNames(nullptr, false, false); });
    ASSERT_TRUE(nullVector);
    EXPECT_TRUE(nullVector->GetMessage().ends_with(" : Invalid arguments passed"));

    const auto badName = Thrown([&] { e->SetProperty("bad name", "v"); });
    ASSERT_TRUE(badName);

    // The element has no x, and 1bad is not a legal XML name as it starts with a digit. The test
    // fixes the message, not which of the two is noticed first.
    const auto renameFails = Thrown([&] { e->RenameProperty("x", "1bad"); });
    ASSERT_TRUE(renameFails);
    EXPECT_EQ(renameFails->GetMessage(), "Error while setting attribute name.");

    // An element without an XML node still answers for its id, with 0, and clones to a null node.
    // The calls in the list below need the node and throw an internal error.
    CVeskElementPtr unbound(new CVeskElement());
    EXPECT_EQ(unbound->GetId(), 0);
    EXPECT_TRUE(unbound->CloneXmlElement(true).IsNull());
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { unbound->GetTagName(); },
             [&] { unbound->GetProperty("href"); },
             [&] { unbound->SetProperty("href", "x"); },
             [&] { unbound->RemoveProperty("href"); },
         }) {
        const auto thrown = Thrown(call);
        ASSERT_TRUE(thrown);
        EXPECT_NE(thrown->GetMessage().find(" : An internal error has occurred."),
                  std::string::npos)
            << thrown->GetMessage();
    }
    std::vector<std::string> names;
    // Listing names also fails without a node, but with the XML layer's pointer error as its
    // system error code.
    const auto noDom = Thrown([&] { unbound->GetPropertyNames(&names, true, false); });
    ASSERT_TRUE(noDom);
    EXPECT_EQ(noDom->GetSystemErrorCode(), kXmlErrorPointer);
}

TEST(VeskElementProperties, RenamingTheElementKeepsIdAttributesAndChildWrappers)
{
    // kx is declared on the top element, so the new name kx:grid can resolve to the program's
    // namespace. The text between x and y is there to show that mixed content keeps its order.
    CVeskElementPtr top = WrapText(std::string("<top ") + kProgramNamespaceDeclarations +
                                   "><old a=\"1\"><x/>text<y/></old><after/></top>");
    std::vector<CVeskElementPtr> parts;
    top->GetChildren(&parts);
    CVeskElementPtr element = parts[0];
    const int id = element->GetId();
    std::vector<CVeskElementPtr> before;
    element->GetChildren(&before);

    RecordingElementObserver log;
    element->Attach(&log);
    element->SetProperty("element-name", "kx:grid");
    // The entry already carries the new tag, so the observer is told after the rename.
    EXPECT_EQ(log.Text(), "0 kx:grid element-name");
    EXPECT_EQ(element->GetTagName(), "kx:grid");
    EXPECT_EQ(element->GetXmlElement().GetNamespaceURI(), kProgramNamespaceUri);
    EXPECT_EQ(element->GetId(), id);
    EXPECT_EQ(element->GetProperty("a"), "1");
    EXPECT_EQ(Summary(top->GetXmlElement()), "<kx:grid>(<x> 'text' <y>) <after>");
    std::vector<CVeskElementPtr> after;
    element->GetChildren(&after);
    // The child wrappers are the same objects as before, so pointers held by callers stay valid,
    // and their nodes sit under the renamed element's current node.
    EXPECT_EQ(after, before);
    EXPECT_TRUE(after[0]->GetXmlElement().GetParentNode() == element->GetXmlElement());

    // A refused name leaves the old tag in place and notifies nobody.
    const auto refused = Thrown([&] { element->SetProperty("element-name", "1grid"); });
    ASSERT_TRUE(refused);
    EXPECT_TRUE(StartsWith(refused->GetMessage(), "Incorrect XML element name: \"1grid\": "))
        << refused->GetMessage();
    EXPECT_EQ(element->GetTagName(), "kx:grid");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(VeskElementProperties, ChildKeys)
{
    CVeskElementPtr list = WrapText("<list><item>one</item><item>two<sub>deep</sub></item></list>");
    std::vector<CVeskElementPtr> items;
    list->GetChildren(&items);
    ASSERT_EQ(items.size(), 2u);

    // A key is the child's index padded to 15 digits, a fixed marker and the child's id. Index 0
    // gives fifteen zeros, index 1 fourteen zeros and a 1. The padding makes the keys sort as text
    // in child order.
    const std::string firstKey = list->MakeChildKey(items[0]);
    EXPECT_EQ(firstKey, std::string(15, '0') + "&& child as property name" +
                            std::to_string(items[0]->GetId()));
    EXPECT_EQ(list->MakeChildKey(items[1]),
              std::string(14, '0') + "1&& child as property name" +
                  std::to_string(items[1]->GetId()));
    std::vector<std::string> keys{"x"};
    // The last flag adds one key per child, after what the vector already holds.
    list->GetPropertyNames(&keys, true, true);
    EXPECT_EQ(keys, (std::vector<std::string>{"x", firstKey, list->MakeChildKey(items[1])}));

    // The marker alone makes a name a child key; what follows it need not be a number. Extracting
    // the id is stricter and throws when the marker is missing or nothing comes after it.
    EXPECT_TRUE(CVeskElement::IsChildKey("abc&& child as property nameX"));
    EXPECT_FALSE(CVeskElement::IsChildKey("href"));
    EXPECT_EQ(CVeskElement::GetChildKeyId("7&& child as property name12"), "12");
    EXPECT_TRUE(Thrown([] { CVeskElement::GetChildKeyId("7&& child as property name"); }));
    EXPECT_TRUE(Thrown([] { CVeskElement::GetChildKeyId("href"); }));
    EXPECT_TRUE(Thrown([&] { list->MakeChildKey(CVeskElementPtr()); }));

    // Reading a child key as a property gives the child's text.
    EXPECT_EQ(list->GetProperty(firstKey), "one");

    // A key whose id belongs to a grandchild resolves to the grandchild.
    std::vector<CVeskElementPtr> subs;
    items[1]->GetChildren(&subs);
    // The index part says 0 although the parent of sub is at index 1, so the lookup goes by the id
    // alone.
    const std::string grandchildKey =
        "000000000000000&& child as property name" + std::to_string(subs[0]->GetId());
    EXPECT_EQ(list->GetChildByKey(grandchildKey), subs[0]);
    EXPECT_EQ(list->GetProperty(grandchildKey), "deep");
    // For an id that no descendant has, the lookup returns an empty pointer, whereas reading it as
    // a property throws.
    EXPECT_EQ(list->GetChildByKey("0&& child as property name999999999").Get(), nullptr);
    EXPECT_TRUE(Thrown([&] { list->GetProperty("0&& child as property name999999999"); }));

    // Setting through a key notifies the child first, then this element.
    RecordingElementObserver log;
    // One log is attached to both elements, which makes the order between their notifications
    // visible.
    list->Attach(&log);
    items[0]->Attach(&log);
    list->SetProperty(firstKey, "uno");
    EXPECT_EQ(items[0]->GetProperty("kxtext"), "uno");
    EXPECT_EQ(log.Text(), "0 item kxtext, 0 list " + firstKey);
}

TEST(VeskElementClone, StripsTheProgramsAttributesFromTheCopyOnly)
{
    CVeskElementPtr e = WrapText(std::string("<kx:grid ") + kProgramNamespaceDeclarations +
                                 " kxid=\"4\" kxsupid=\"2\" class=\"c\"><kx:text kxid=\"5\" "
                                 "id=\"t\"/></kx:grid>");
    // Serialized before cloning and compared afterwards, to show that stripping works on the copy
    // and not on the wrapped node.
    const std::string original = e->GetXmlElement().GetXml();

    // With true, kxid and kxsupid are dropped at every level, here from the grid and from its text
    // child, while ordinary attributes and the namespace remain. The copy has no parent.
    const CXmlNode copy = e->CloneXmlElement(true);
    EXPECT_TRUE(copy.GetParentNode().IsNull());
    std::vector<std::string> names;
    XmlGetAttributeNames(copy, names);
    EXPECT_EQ(Names(names), "class");
    names.clear();
    XmlGetAttributeNames(copy.GetFirstChild(), names);
    EXPECT_EQ(Names(names), "id");
    EXPECT_EQ(copy.GetFirstChild().GetNamespaceURI(), kProgramNamespaceUri);
    EXPECT_EQ(e->GetXmlElement().GetXml(), original);

    // With false, the program's own attributes stay in the copy.
    const CXmlNode full = e->CloneXmlElement(false);
    EXPECT_EQ(XmlGetAttribute(full, "kxsupid"), "2");
    EXPECT_TRUE(Thrown([] { CVeskElement::StripInternalAttributes(CXmlNode()); }));
}

TEST(VeskElementPtr, CountsOwnershipAndDestroysAtTheLastRelease)
{
    int destroyed = 0;
    {
        CVeskElementPtr first(new CountedElement(NewElement("<a/>"), &destroyed));
        {
            CVeskElementPtr copy = first;
            // The copy keeps the element alive after the first owner lets go. Using the emptied
            // pointer throws.
            first.Reset();
            EXPECT_EQ(first.Get(), nullptr);
            EXPECT_EQ(destroyed, 0);
            EXPECT_TRUE(Thrown([&] { first->GetId(); }));

            CVeskElementPtr same = copy;
            copy = same;  // the same element: no count changes
            const CVeskElementPtr& alias = copy;
            copy = alias;  // itself
            EXPECT_EQ(copy, same);
            EXPECT_EQ(destroyed, 0);
        }
        EXPECT_EQ(destroyed, 1);
    }

    // The element reachable only through the pointer being assigned survives until the new
    // reference is in place.
    destroyed = 0;
    CVeskElementPtr parent(new CountedElement(NewElement("<p/>"), &destroyed));
    CVeskElementPtr child(new CountedElement(NewElement("<c/>"), &destroyed));
    parent->AppendChild(child);
    // From here on the child is owned by its parent alone, and after parent.Reset() the parent by
    // holder alone.
    child.Reset();
    CVeskElementPtr holder = parent;
    parent.Reset();
    std::vector<CVeskElementPtr> children;
    holder->GetChildren(&children);
    // holder was the last owner of the parent, so this assignment destroys it, and the parent in
    // turn gives up its child. The count is therefore 1, not 2: the child lives on until holder is
    // reset.
    holder = children[0];
    children.clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(TagOf(holder.Get()), "c");
    holder.Reset();
    EXPECT_EQ(destroyed, 2);
}

TEST(VeskElementPtr, ParentDeathDestroysUnheldChildrenAndClearsParentLinks)
{
    int destroyed = 0;
    CVeskElementPtr parent(new CountedElement(NewElement("<p/>"), &destroyed));
    CVeskElementPtr kept(new CountedElement(NewElement("<kept/>"), &destroyed));
    parent->AppendChild(kept);
    // The temporary pointer ends with this statement, leaving the parent as the only owner of this
    // child.
    parent->AppendChild(CVeskElementPtr(new CountedElement(NewElement("<gone/>"), &destroyed)));
    EXPECT_EQ(kept->GetParent(), parent);

    parent.Reset();
    EXPECT_EQ(destroyed, 2);  // the parent and the child nobody else held
    // The link to the dead parent is cleared, so a child that is still held sees no parent, and a
    // question about its ancestors can be answered without touching the destroyed element.
    EXPECT_EQ(kept->GetParent().Get(), nullptr);
    CVeskElementPtr other(new CVeskElement(NewElement("<o/>")));
    EXPECT_FALSE(other->IsAncestorOf(kept));
}
