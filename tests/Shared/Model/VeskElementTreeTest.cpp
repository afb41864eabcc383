/*
 * Checks that the wrapper tree and the DOM below it stay in step when elements are inserted,
 * removed, moved, rebound or searched. A typical test wraps parsed text, attaches recording
 * observers, makes one change and then compares up to three views of the result: the record lines,
 * the element structure of the DOM, and the child lists and parents of the wrappers. Observers
 * must be attached before the change, since they log only what is sent afterwards. Refused calls
 * are checked by the exception they throw and, for insertions, by a child count that stays the
 * same.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "VeskElementTestSupport.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

// The tags of the elements, in order, separated by blanks.
std::string Tags(const std::vector<CVeskElementPtr>& elements)
{
    std::string text;
    for (const CVeskElementPtr& element : elements)
        text += (text.empty() ? "" : " ") + TagOf(element.Get());
    return text;
}

CVeskElementPtr ChildAt(const CVeskElementPtr& parent, size_t index)
{
    // GetChildren appends to the list it is given, so the list has to start out empty for the
    // index to be right. An index past the end gives a null pointer and not a failure.
    std::vector<CVeskElementPtr> children;
    parent->GetChildren(&children);
    return index < children.size() ? children[index] : CVeskElementPtr();
}

void AttachToSubtree(const CVeskElementPtr& element, CObserver* observer)
{
    // A record goes to the observers of its sender only, so each element needs its own Attach.
    // Wrappers that come into being after this call are not covered, and what they send is missing
    // from the log.
    element->Attach(observer);
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    for (const CVeskElementPtr& child : children)
        AttachToSubtree(child, observer);
}

}  // namespace

TEST(VeskElementTree, InsertRemoveAndReinsertSendTheirRecordsInOrder)
{
    CVeskElementPtr parent = WrapText("<parent><first/><last/></parent>");
    CVeskElementPtr child = WrapText("<child><g1/><g2/></child>");
    CVeskElementPtr last = ChildAt(parent, 1);
    RecordingElementObserver log;
    RecordingElementObserver childsOwn;
    AttachToSubtree(parent, &log);
    AttachToSubtree(child, &log);
    // Attached to the child alone, this second log separates what the child sends from what the
    // parent sends.
    child->Attach(&childsOwn);

    const int oldId = child->GetId();
    const std::vector<int> grandchildIds{ChildAt(child, 0)->GetId(), ChildAt(child, 1)->GetId()};
    // With keepId false the child gets a new id on entering the tree, while its descendants keep
    // theirs. The second argument is the sibling that will follow it, so the child lands between
    // first and last.
    parent->InsertChild(child, last, false);
    // The inserted element is reported first, by its new parent, and then its own children are
    // reported by the child. The name after ">" is the next sibling, "-" for the last one.
    EXPECT_EQ(log.Text(), "1 parent child>last, 1 child g1>g2, 1 child g2>-");
    EXPECT_NE(child->GetId(), oldId);
    EXPECT_EQ(ChildAt(child, 0)->GetId(), grandchildIds[0]);  // only the child is renumbered
    EXPECT_EQ(Summary(parent->GetXmlElement()), "<first> <child>(<g1> <g2>) <last>");
    EXPECT_EQ(Tags({ChildAt(parent, 0), ChildAt(parent, 1), ChildAt(parent, 2)}),
              "first child last");
    EXPECT_EQ(child->GetParent(), parent);

    // Only this log is emptied. childsOwn keeps its two insertion lines, so finding just those two
    // later proves that the removal added none.
    log.lines.clear();
    const int id = child->GetId();
    parent->RemoveChild(id);
    // For a removal the parent sends all the records, also those about the grandchildren.
    // Descendants come before the child itself, and every code 2 record goes out while the whole
    // subtree is still in place, before the first code 3.
    EXPECT_EQ(log.Text(),
              "2 parent g1, 2 parent g2, 2 parent child, 3 parent g1, 3 parent g2, "
              "3 parent child");
    EXPECT_EQ(childsOwn.Text(), "1 child g1>g2, 1 child g2>-");  // nothing from its removal
    EXPECT_EQ(child->GetParent().Get(), nullptr);
    EXPECT_TRUE(child->GetXmlElement().GetParentNode().IsNull());
    EXPECT_EQ(Summary(child->GetXmlElement()), "<g1> <g2>");
    EXPECT_EQ(parent->GetChildCount(), 2);
    EXPECT_EQ(child->GetId(), id);

    // A move: put back with its id, at the end.
    log.lines.clear();
    // A null following element means the end of the child list, and true keeps the id the child
    // had when it was removed.
    parent->InsertChild(child, CVeskElementPtr(), true);
    EXPECT_EQ(child->GetId(), id);
    EXPECT_EQ(log.Text(), "1 parent child>-, 1 child g1>g2, 1 child g2>-");
    EXPECT_EQ(Summary(parent->GetXmlElement()), "<first> <last> <child>(<g1> <g2>)");
    EXPECT_TRUE(log.broken.empty()) << JoinLines(log.broken);
}

TEST(VeskElementTree, InsertingAnElementTwiceIsRefused)
{
    CVeskElementPtr parent = WrapText("<parent/>");
    CVeskElementPtr child = WrapText("<child/>");
    parent->AppendChild(child);
    // Both values must fail, because the refusal comes from the child already having a parent and
    // not from its id.
    for (bool keepId : {false, true}) {
        const auto thrown = Thrown([&] { parent->InsertChild(child, CVeskElementPtr(), keepId); });
        // An ASSERT, since the next line reads the exception and needs one to be there.
        ASSERT_TRUE(thrown) << keepId;
        EXPECT_TRUE(thrown->GetMessage().ends_with(" : Invalid arguments passed"));
    }
    EXPECT_EQ(parent->GetChildCount(), 1);
    EXPECT_TRUE(Thrown([&] { parent->AppendChild(CVeskElementPtr()); }));
    EXPECT_TRUE(Thrown([&] { parent->RemoveChild(-5); }));

    // keepId with an id another child already has is refused too.
    CVeskElementPtr twin = WrapText("<twin/>");
    // The twin is in no tree, so its id can be set freely. The clash only shows when the insertion
    // is asked to keep that id.
    twin->SetId(child->GetId());
    EXPECT_TRUE(Thrown([&] { parent->InsertChild(twin, CVeskElementPtr(), true); }));
    EXPECT_EQ(parent->GetChildCount(), 1);
}

TEST(VeskElementTree, AppendingADomChildOfThisElementKeepsTheDomOrder)
{
    CVeskElementPtr parent = WrapText("<parent><a/><b/></parent>");
    // A handle to the same DOM node and not a copy, so it shows the later changes too.
    const CXmlNode dom = parent->GetXmlElement();
    CVeskElementPtr a = ChildAt(parent, 0);
    parent->RemoveChild(a->GetId());
    // Puts the DOM node back without telling the wrappers. The DOM now has a and b, while the
    // wrapper list has only b.
    dom.InsertBefore(a->GetXmlElement(), dom.GetFirstChild());
    // The node already has the right DOM parent, so AppendChild leaves it where it is and only
    // adds the wrapper at the end of the list. The two orders therefore differ from here on.
    parent->AppendChild(a);
    EXPECT_EQ(Summary(dom), "<a> <b>");
    EXPECT_EQ(Tags({ChildAt(parent, 0), ChildAt(parent, 1)}), "b a");  // child order only
}

TEST(VeskElementTree, AFreshPartIsInsertedUnderADetachedElement)
{
    // A detached element and a freshly parsed element's fragment sit at the same place of
    // their trees; the new element must still move into the DOM.
    CVeskElementPtr holder = WrapText("<holder><page/></holder>");
    CVeskElementPtr page = ChildAt(holder, 0);
    holder->RemoveChild(page->GetId());
    // The declarations bind the kx prefix, which the short text does not do itself.
    CVeskElementPtr part(
        new CVeskElement(XmlParseElement(kProgramNamespaceDeclarations, "<kx:header/>")));
    page->AppendChild(part);
    EXPECT_EQ(Summary(page->GetXmlElement()), "<kx:header>");
    EXPECT_TRUE(part->GetXmlElement().GetParentNode() == page->GetXmlElement());
}

TEST(VeskElementTree, RebindingReplacesChildrenAndKeepsPlaceAndId)
{
    CVeskElementPtr top = WrapText("<top><x/><part><old1/><old2/></part><y/></top>");
    CVeskElementPtr part = ChildAt(top, 1);
    const int id = part->GetId();
    RecordingElementObserver log;
    AttachToSubtree(top, &log);

    const CXmlNode replacement =
        XmlParseElement(kProgramNamespaceDeclarations, "<fresh><n1/><n2><n3/></n2></fresh>");
    // The old children leave one by one, each with code 2 and then code 3, while the sender still
    // has its old tag. The new ones are reported under the new tag.
    part->SetXmlElement(replacement);
    // n1 has "-" as its following element because n2 is not there yet when n1 is added. No line
    // mentions n3: its parent n2 has a new wrapper that nobody observes. The top element sends
    // nothing, as its own child stays the same wrapper.
    EXPECT_EQ(log.Text(),
              "2 part old1, 3 part old1, 2 part old2, 3 part old2, 1 fresh n1>-, "
              "1 fresh n2>-");
    EXPECT_EQ(part->GetId(), id);
    EXPECT_EQ(part->GetParent(), top);
    EXPECT_EQ(Summary(top->GetXmlElement()), "<x> <fresh>(<n1> <n2>(<n3>)) <y>");
    EXPECT_EQ(part->GetChildCount(), 2);
    EXPECT_TRUE(log.broken.empty()) << JoinLines(log.broken);
}

// A rebinding that keeps the old DOM element whole can be taken back with the very wrappers
// the element had, so that whoever holds them finds them in the tree again.
TEST(VeskElementTree, RebindingBackBringsTheKeptWrappers)
{
    // The attribute, the blanks and the loose text are there for the later comparison of the full
    // XML. A rebuilt element could easily lose them, the old one put back whole does not.
    CVeskElementPtr top =
        WrapText("<top><x/><part a='1'> <old1><deep/></old1> text <old2/></part><y/></top>");
    CVeskElementPtr part = ChildAt(top, 1);
    const int id = part->GetId();
    const std::string before = top->GetXmlElement().GetXml();
    const CXmlNode oldElement = part->GetXmlElement();
    const CVeskElementPtr old1 = ChildAt(part, 0);
    const CVeskElementPtr deep = ChildAt(old1, 0);
    const int deepId = deep->GetId();

    std::vector<CVeskElementPtr> oldChildren;
    const CXmlNode fresh = XmlParseElement("", "<fresh b='2'><n1/></fresh>");
    // A null second argument lets new wrappers be made for the children of the new element. The
    // third receives the wrappers that are displaced, which come out detached but otherwise
    // intact.
    part->RebindXmlElement(fresh, nullptr, &oldChildren);
    EXPECT_EQ(Tags(oldChildren), "old1 old2");
    EXPECT_EQ(old1->GetParent().Get(), nullptr);
    EXPECT_EQ(Summary(top->GetXmlElement()), "<x> <fresh>(<n1>) <y>");
    EXPECT_EQ(part->GetId(), id);
    const CVeskElementPtr n1 = ChildAt(part, 0);
    const int n1Id = n1->GetId();

    RecordingElementObserver log;
    AttachToSubtree(top, &log);
    // old1 is outside the tree at this point, so the call for top does not reach it. Without this
    // line the record about deep would be missing.
    AttachToSubtree(old1, &log);
    std::vector<CVeskElementPtr> freshChildren;
    // Hands the kept wrappers back for the old DOM element and collects those of the fresh one,
    // ready for the next swap.
    part->RebindXmlElement(oldElement, &oldChildren, &freshChildren);
    EXPECT_EQ(log.Text(), "2 fresh n1, 3 fresh n1, 1 part old1>-, 1 old1 deep>-, 1 part old2>-");
    EXPECT_EQ(top->GetXmlElement().GetXml(), before);
    // Compares addresses, as an equal tag or id would not prove that the very same wrapper is
    // back.
    EXPECT_EQ(ChildAt(part, 0).Get(), old1.Get());
    EXPECT_EQ(top->FindElementById(deepId).Get(), deep.Get());
    EXPECT_EQ(part->GetId(), id);

    part->RebindXmlElement(fresh, &freshChildren, nullptr);
    EXPECT_EQ(ChildAt(part, 0).Get(), n1.Get());
    EXPECT_EQ(n1->GetId(), n1Id);
    EXPECT_EQ(Summary(top->GetXmlElement()), "<x> <fresh>(<n1>) <y>");
    // A wrapper still in a tree cannot be bound a second time.
    const std::vector<CVeskElementPtr> held{n1};
    EXPECT_THROW(part->RebindXmlElement(oldElement, &held, nullptr), CVeskException);
}

TEST(VeskElementTree, NavigationFollowsTheDom)
{
    // The text, comment and CDATA nodes between the elements must be stepped over by all
    // navigation.
    CVeskElementPtr parent = WrapText("<p><a/>text<!--c--><b/><![CDATA[x]]><c/></p>");
    CVeskElementPtr a = ChildAt(parent, 0);
    CVeskElementPtr b = ChildAt(parent, 1);
    CVeskElementPtr c = ChildAt(parent, 2);
    EXPECT_EQ(parent->GetNextChild(a), b);
    EXPECT_EQ(parent->GetNextChild(b), c);
    EXPECT_EQ(parent->GetNextChild(c).Get(), nullptr);
    EXPECT_EQ(parent->GetPreviousChild(c), b);
    EXPECT_EQ(parent->GetPreviousChild(a).Get(), nullptr);
    EXPECT_TRUE(Thrown([&] { parent->GetNextChild(CVeskElementPtr()); }));

    EXPECT_EQ(parent->FindChildId(b), b->GetId());
    // 0 is the answer for an element that is not a child, and an element is not its own child.
    EXPECT_EQ(parent->FindChildId(parent), 0);
    EXPECT_EQ(parent->GetChildById(c->GetId()), c);
    // An unknown id gives null here, whereas RemoveChild throws for one.
    EXPECT_EQ(parent->GetChildById(-1).Get(), nullptr);

    // Filled beforehand to show that GetChildren adds to a list and does not clear it.
    std::vector<CVeskElementPtr> list{parent};
    parent->GetChildren(&list);
    EXPECT_EQ(Tags(list), "p a b c");
    EXPECT_TRUE(Thrown([&] { parent->GetChildren(nullptr); }));

    EXPECT_TRUE(parent->IsAncestorOf(a));
    EXPECT_FALSE(a->IsAncestorOf(parent));
    EXPECT_FALSE(a->IsAncestorOf(a));
    EXPECT_TRUE(Thrown([&] { parent->IsAncestorOf(CVeskElementPtr()); }));
    // A null entry in the list matches nothing and does no harm.
    EXPECT_TRUE(b->IsOneOf({CVeskElementPtr(), a, b}));
    EXPECT_FALSE(b->IsOneOf({CVeskElementPtr(), a, c}));
}

TEST(VeskElementTree, Searches)
{
    CVeskElementPtr root = WrapText(
        std::string("<root ") + kProgramNamespaceDeclarations +
        "><kx:page id=\"one\"><item name=\"x\">first</item></kx:page>"
        "<KX:PAGE xmlns:KX=\"urn:other\"/><kx:page id=\"two\"><item name=\"x\"/><item name=\"X\">text</item>"
        "</kx:page></root>");
    CVeskElementPtr one = ChildAt(root, 0);
    CVeskElementPtr two = ChildAt(root, 2);

    std::vector<CVeskElementPtr> found{root};
    // The tag is compared as text without regard to case. KX:PAGE is therefore found although its
    // prefix stands for another namespace.
    EXPECT_TRUE(root->FindElementsByName("Kx:Page", &found));
    EXPECT_EQ(Tags(found), "root kx:page KX:PAGE kx:page");
    std::vector<CVeskElementPtr> none;
    EXPECT_FALSE(root->FindElementsByName("kx:grid", &none));
    EXPECT_FALSE(root->FindElementsByName("root", &none));  // the element itself is not tested
    EXPECT_TRUE(none.empty());

    // Both pages have an item with this value. The first in document order wins.
    EXPECT_EQ(root->FindElementByProperty("name", "x"), ChildAt(one, 0));
    // Values are compared with case, so "X" passes over the item named "x".
    EXPECT_EQ(two->FindChildByProperty("name", "X"), ChildAt(two, 1));
    EXPECT_EQ(root->FindChildByProperty("name", "x").Get(), nullptr);  // direct children only
    EXPECT_EQ(root->FindElementByProperty("id", "two"), two);
    EXPECT_EQ(root->FindElementByProperty("kxtext", "text"), ChildAt(two, 1));
    EXPECT_EQ(root->FindElementByProperty("name", "nothing").Get(), nullptr);

    // Unlike the search by name, the search by id also considers the element it starts from.
    EXPECT_EQ(root->FindElementById(root->GetId()), root);
    EXPECT_EQ(root->FindElementById(ChildAt(two, 1)->GetId()), ChildAt(two, 1));
    EXPECT_EQ(root->FindElementById(-3).Get(), nullptr);
}

TEST(VeskElementTree, SelectElementsEvaluatesOnACopyOfTheSubtree)
{
    CVeskElementPtr content = WrapText(
        std::string("<kx:content ") + kProgramNamespaceDeclarations +
        " kxid=\"500\"><news id=\"home\"><title>Hi</title></news><news id=\"other\"/>"
        "</kx:content>");
    CVeskElementPtr home = ChildAt(content, 0);
    CVeskElementPtr title = ChildAt(home, 0);
    const std::string before = content->GetXmlElement().GetXml();

    struct Case {
        const char* name;
        const char* expression;
        std::vector<CVeskElementPtr> expected;
    };
    const std::vector<Case> cases{
        {"element function", "kx:element('home')/title", {title}},
        {"function name in capitals", "KX:Element(\"other\")", {ChildAt(content, 1)}},
        {"absolute path starts at the copy", "/kx:content/news", {home, ChildAt(content, 1)}},
        {"root element gives the element itself", "/*", {content}},
        {"text nodes are skipped", "//title/text()", {}},
        {"attributes are skipped", "//@id", {}},
    };
    for (const Case& c : cases) {
        // Holds one entry already, so a case without hits must leave exactly that entry.
        std::vector<CVeskElementPtr> selected{content};
        content->SelectElements(c.expression, &selected);
        std::vector<CVeskElementPtr> expected{content};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        // The tags make a failure readable, the next line then checks that these are the original
        // elements and not parts of the copy.
        EXPECT_EQ(Tags(selected), Tags(expected)) << c.name;
        EXPECT_EQ(selected, expected) << c.name;
    }
    EXPECT_EQ(content->GetXmlElement().GetXml(), before);

    std::vector<CVeskElementPtr> selected;
    const auto bad = Thrown([&] { content->SelectElements("//news[", &selected); });
    ASSERT_TRUE(bad);
    EXPECT_NE(bad->GetSystemErrorCode(), 0u);
    // An element made without a DOM node has nothing to evaluate on.
    CVeskElementPtr unbound(new CVeskElement());
    const auto noDom = Thrown([&] { unbound->SelectElements("/*", &selected); });
    ASSERT_TRUE(noDom);
    EXPECT_NE(noDom->GetMessage().find(" : An internal error has occurred."), std::string::npos);
}

TEST(VeskElementTree, AnObserverDestroyedDuringAPassIsNotCalled)
{
    // The first observer deletes the second while handling the removal records.
    class Deleter : public CObserver {
    public:
        void Update(NotificationRecord* record) override
        {
            ++calls;
            // The first code 2 record, the one for g, destroys the victim. At the second the
            // pointer is already empty and reset does nothing.
            if (record->code == kElementRemoving)
                victim.reset();
        }
        std::unique_ptr<RecordingElementObserver> victim;
        int calls = 0;
    };
    CVeskElementPtr parent = WrapText("<parent><child><g/></child></parent>");
    Deleter deleter;
    deleter.victim = std::make_unique<RecordingElementObserver>();
    // Attached first so that it is called first. The victim is then destroyed while it is still
    // waiting for its turn in the same pass.
    parent->Attach(&deleter);
    parent->Attach(deleter.victim.get());
    parent->RemoveChild(ChildAt(parent, 0)->GetId());
    EXPECT_EQ(deleter.victim, nullptr);
    EXPECT_EQ(deleter.calls, 4);  // codes 2 and 3 for g and child
    // The destroyed observer has also left the list of the parent.
    EXPECT_TRUE(parent->GetObservers().size() == 1);
}
