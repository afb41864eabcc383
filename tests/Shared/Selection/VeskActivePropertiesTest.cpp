/*
 * Checks property sets that show the attributes of the selected elements as one editable list.
 * Each test builds a tree from a short XML text, selects elements in a pane that holds the focus,
 * and then reads or edits through the set. Selections and element changes reach the set through
 * the selection info, and the set passes numeric codes on to its observers. Reading the log also
 * empties it, so an expected code list covers only what happened since the previous read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Selection/ContentActiveProperties.h"
#include "Shared/LayoutModel/LayoutActiveProperties.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Selection/VeskActiveChildren.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "VeskSelectionTestSupport.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

using SelectionPtr = CSharedPointer<CVeskSelection>;

// The codes a set sends, one after another.
class CodeLog : public CObserver {
public:
    void Update(NotificationRecord* record) override { codes.push_back(std::to_string(record->code)); }
    // The exchange leaves an empty list behind, so two calls in a row give the codes once and then
    // an empty string.
    std::string Take() { return JoinLines(std::exchange(codes, {})); }
    std::vector<std::string> codes;
};

// A page with one tree pane in focus group 1 whose selection the sets follow.
struct Page {
    // The pane has to be a member of group 1 before it reports the focus, because the focus learns
    // of a pane's reports only by observing it from AddSource on.
    explicit Page(const std::string& content) : root(WrapText(content))
    {
        selection->SetSource(root, &pane);
        info.AddSelection(&pane, selection, SelectionPtr());
        info.GetFocus().AddSource(&pane, 1);
        SendFromSource(pane, kSourceFocusGained);
    }

    // Clears first and then adds the elements one by one, so observers hear a step for the
    // clearing and one for each element. Two tags give three steps, not one.
    void Select(const std::vector<std::string>& tags)
    {
        selection->Clear();
        for (const CVeskElementPtr& element : ByTags(root, tags))
            selection->Select(element, true, false);
    }

    CVeskElementPtr root;
    CSubject pane;
    SelectionPtr selection{new CVeskSelection()};
    CVeskSelectionInfo info;
};

// The content page's set following that page, with a log of what it sends.
struct ContentSet : Page {
    // The base has already given its pane the focus when the set is connected. The log is attached
    // last, so codes sent while connecting are not in it.
    explicit ContentSet(const std::string& content) : Page(content)
    {
        set.SetSelectionInfo(&info);
        set.Attach(&log);
    }

    CContentActiveProperties set;
    CodeLog log;
};

// Keeps the order in which the set delivers the names, so a comparison checks the sorting too.
std::string Names(CVeskActiveProperties& set, bool includeInternal)
{
    std::vector<std::string> names;
    set.GetPropertyNames(&names, includeInternal);
    return JoinLines(names);
}

// Compares only the end of the message, so the text before the colon may vary. An empty optional
// gives false, which makes a call that did not throw fail the expectation.
bool IsInvalidArguments(const std::optional<CVeskException>& e)
{
    return e && e->GetMessage().ends_with(" : Invalid arguments passed");
}

}  // namespace

TEST(VeskActivePropertiesTest, NamesOfOneElementInByteOrder)
{
    // The attributes of e are written as b, a, so the expected a, b cannot come from document
    // order.
    Page page("<root><e b='1' a='2'/><c z='1'><![CDATA[data]]></c></root>");
    CContentActiveProperties set;
    set.SetSelectionInfo(&page.info);

    page.Select({"e"});
    EXPECT_EQ(Names(set, false), "a, b, element-name");
    // Internal names are sorted in among the others, not appended: z comes after the kx names for
    // the element c below.
    EXPECT_EQ(Names(set, true), "a, b, element-name, kxid, kxtext");
    EXPECT_EQ(set.GetProperty("a"), "2");
    page.Select({"c"});
    // kxcdata is listed for this element, which has a CDATA section, and was not listed for e,
    // which has none.
    EXPECT_EQ(Names(set, true), "element-name, kxcdata, kxid, kxtext, z");
    EXPECT_EQ(set.GetProperty("kxcdata"), "data");
}

TEST(VeskActivePropertiesTest, SeveralElementsShowOnlyWhatAllOfThemHold)
{
    // Three cases in one tree: x is held by one element only, y by both with the same value, and w
    // by both with different values.
    ContentSet page("<root><x x='1' y='same' w='a'/><y y='same' w='b'/></root>");
    CContentActiveProperties& set = page.set;
    CodeLog& log = page.log;

    page.Select({"x", "y"});
    EXPECT_EQ(log.Take(), "0, 1, 0, 1, 0, 1");  // cleared, then one element after the other
    EXPECT_EQ(Names(set, false), "element-name, w, y");
    EXPECT_EQ(set.GetProperty("y"), "same");
    // A shared name with differing values reads as empty and does not throw. The element name
    // follows the same rule, as the tags x and y differ.
    EXPECT_EQ(set.GetProperty("w"), "");
    EXPECT_EQ(set.GetProperty("element-name"), "");
    // A name that one selected element lacks counts as absent, although the other holds it.
    // GetProperty then throws, while LookupProperty returns false and leaves the caller's value
    // alone.
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { set.GetProperty("x"); })));
    std::string value = "untouched";
    EXPECT_FALSE(set.LookupProperty("x", value));
    EXPECT_EQ(value, "untouched");
    std::vector<std::string> values;
    set.GetPropertyValues("w", &values);
    EXPECT_EQ(JoinLines(values), "a, b");
    // The list goes in holding a null entry, which must not show up in the result.
    std::vector<CVeskElementPtr> elements{CVeskElementPtr()};
    set.GetPropertyElements("w", &elements);
    EXPECT_EQ(Tags(elements), "x y");

    // Adding a name that not all of them hold writes it to all; each change of a shown
    // element is passed on.
    EXPECT_TRUE(set.AddProperty("x", "new"));
    EXPECT_EQ(log.Take(), "0, 2, 2, 1");
    EXPECT_EQ(set.GetProperty("x"), "new");
    // The name is now held by both elements, so adding it is refused. The renames after it fail
    // for a name with a blank, for one already in use and for a source name that is not there.
    // None of the four calls may send a code.
    EXPECT_FALSE(set.AddProperty("x", "again"));
    EXPECT_FALSE(set.RenameProperty("x", "with blank"));
    EXPECT_FALSE(set.RenameProperty("x", "y"));
    EXPECT_FALSE(set.RenameProperty("missing", "z"));
    EXPECT_EQ(log.Take(), "");
    EXPECT_TRUE(set.RenameProperty("x", "z"));
    EXPECT_EQ(set.GetProperty("z"), "new");
    EXPECT_EQ(ByTag(page.root, "y")->GetProperty("z"), "new");
    EXPECT_TRUE(set.RemoveProperty("z"));
    EXPECT_FALSE(set.RemoveProperty("z"));
    EXPECT_FALSE(set.HasProperty("z"));
    // Drops the codes of the rename and the removal, so that the next read counts only the value
    // writes.
    log.Take();

    // Values go to the elements by position in the selection: c to x and d to y, which reads back
    // as "cd".
    set.SetPropertyValues("w", {"c", "d"});
    EXPECT_EQ(ByTag(page.root, "x")->GetProperty("w") + ByTag(page.root, "y")->GetProperty("w"),
              "cd");
    set.SetProperty("w", "e");
    EXPECT_EQ(set.GetProperty("w"), "e");
    // Two calls times two elements: each write to an element is reported once.
    EXPECT_EQ(log.Take(), "2, 2, 2, 2");
    // The number of values must equal the number of selected elements, here two.
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { set.SetPropertyValues("w", {"one"}); })));
    // The name x was renamed and then removed above. Setting a value does not create a name;
    // AddProperty does that.
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { set.SetProperty("x", "v"); })));
}

TEST(VeskActivePropertiesTest, OneSelectedElementRefusesWhatItHasOrLacks)
{
    ContentSet page("<root><e a='1'/></root>");
    CContentActiveProperties& set = page.set;
    CodeLog& log = page.log;
    page.Select({"e"});
    log.Take();
    // With a single element, each name it holds is held by the whole selection, so adding refuses
    // and does not overwrite the 1.
    EXPECT_FALSE(set.AddProperty("a", "2"));
    EXPECT_EQ(log.Take(), "");
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { set.SetPropertyValues("a", {"1", "2"}); })));
    EXPECT_TRUE(IsInvalidArguments(Thrown([&] { set.GetPropertyValues("a", nullptr); })));
}

TEST(VeskActivePropertiesTest, FollowsTheFocusAndTheShownElements)
{
    ContentSet page("<root><e a='1'/><f/></root>");
    CContentActiveProperties& set = page.set;
    CodeLog& log = page.log;
    // Selects directly, since Page::Select clears first and that would add another "0, 1" to the
    // log.
    page.selection->Select(ByTag(page.root, "e"), true, true);
    EXPECT_EQ(log.Take(), "0, 1");

    // Set elsewhere: the shown element's change is passed on; an element not shown is not.
    ByTag(page.root, "e")->SetProperty("a", "2");
    ByTag(page.root, "f")->SetProperty("a", "2");
    EXPECT_EQ(log.Take(), "2");

    // The focus goes to a pane of the group without selection: the set empties, with code 0
    // only, and stops watching.
    CSubject otherPane;
    page.info.GetFocus().AddSource(&otherPane, 1);
    SendFromSource(otherPane, kSourceFocusGained);
    EXPECT_EQ(log.Take(), "0");
    EXPECT_EQ(Names(set, true), "");
    ByTag(page.root, "e")->SetProperty("a", "3");
    EXPECT_EQ(log.Take(), "");
    // Asks the element itself, because a silent log alone would not show that the set has let go
    // of it.
    EXPECT_FALSE(ByTag(page.root, "e")->IsAttached(&set));
    EXPECT_TRUE(Thrown([&] { set.AddProperty("b", "1"); }));  // no focused selection
}

TEST(VeskActivePropertiesTest, LayoutElementsOfferTheirTemplatesAttributes)
{
    LayoutObjectTemplateList templates;
    ASSERT_TRUE(LoadLayoutObjectTemplates(templates));
    Page page("<root><a class='c'/><unknown u='1'/></root>");
    // Page put the pane into group 1 only, but the set below follows group 2. The pane joins that
    // group and reports the focus again, as membership alone does not make it the focused one.
    page.info.GetFocus().AddSource(&page.pane, 2);
    SendFromSource(page.pane, kSourceFocusGained);
    CLayoutActiveProperties set(2, &templates);
    set.SetSelectionInfo(&page.info);

    page.Select({"a"});
    // The element itself holds only class; the other names come from the template for its tag.
    EXPECT_EQ(Names(set, false),
              "class, href, href-type, page-splitter-number, show-when, target, title");
    // A name that the template offers but the element does not hold reads as empty and does not
    // throw.
    EXPECT_EQ(set.GetProperty("href"), "");
    EXPECT_FALSE(set.HasProperty("kxcdata"));
    EXPECT_TRUE(set.HasProperty("element-name"));  // held, only never listed
    page.Select({"unknown"});
    // Without a template for the tag, only the element's own attributes and the internal names
    // remain.
    EXPECT_EQ(Names(set, true), "kxid, kxtext, u");

    CLayoutActiveProperties withoutTemplates(2, nullptr);
    withoutTemplates.SetSelectionInfo(&page.info);
    // Connecting a set without templates goes through; the exception comes out of the selection
    // call, when the set has to take in an element.
    EXPECT_TRUE(Thrown([&] { page.Select({"a"}); }));
}

TEST(VeskActivePropertiesTest, ChildrenOfTheSelectedElementAreItsProperties)
{
    Page page("<content><item><a>one</a><b>two</b></item><other/></content>");
    CVeskActiveChildren set(1);
    // The call with two arguments connects the set to the selection info and the content root; the
    // one with a single argument below adds an observer.
    set.Attach(&page.info, page.root);
    CodeLog log;
    set.Attach(&log);
    page.Select({"item"});
    log.Take();

    std::vector<std::string> keys;
    set.GetChildKeys(&keys);
    // Asserted, not just expected, because the lines after it index into the keys.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(set.GetProperty(keys[0]) + "|" + set.GetProperty(keys[1]), "one|two");
    EXPECT_EQ(set.GetChildElement(keys[1]).Get(), ByTag(page.root, "b").Get());
    set.SetProperty(keys[0], "uno");
    // Writing through a key changes the text of the child element, not an attribute of the
    // selected parent.
    EXPECT_EQ(ByTag(page.root, "a")->GetProperty("kxtext"), "uno");

    // Only the tree changes here, not the selection, yet the set reports "0, 1" and offers a third
    // key.
    ByTag(page.root, "item")->AppendChild(WrapText("<c>three</c>"));
    EXPECT_EQ(log.Take(), "0, 1");
    keys.clear();
    set.GetChildKeys(&keys);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(set.GetProperty(keys[2]), "three");

    // A key that is not there resolves to nothing and leaves no owner-less entry behind,
    // which the removal below would trip over.
    EXPECT_EQ(set.GetChildElement(" && child as property name999999999").Get(), nullptr);

    // The selected element leaves the content: its keys lose their owner.
    const CVeskElementPtr item = ByTag(page.root, "item");
    page.root->RemoveChild(item->GetId());
    EXPECT_EQ(set.GetChildElement(keys[0]).Get(), nullptr);
    // The local pointer keeps the removed item alive, so b can still be found in it for the
    // comparison. The second key still resolves to b, although the first has just given null.
    EXPECT_EQ(set.GetChildElement(keys[1]).Get(), ByTag(item, "b").Get());
    EXPECT_TRUE(Thrown([&] { set.Attach(&page.info, CVeskElementPtr()); }));
}

TEST(VeskActivePropertiesTest, ContentRulesForRemovingAndRenaming)
{
    // One flag serves both checks: a name that may not be removed may not be renamed either.
    struct Case {
        const char* name;
        bool allowed;
    };
    // Whole names are compared, not beginnings: id is barred but identity is allowed, and
    // xmlns:foo is allowed beside the two barred xmlns names.
    const Case cases[] = {{"id", false},        {"element-name", false}, {"kxid", false},
                          {"kxtext", false},    {"xmlns:kx", false},     {"xmlns:xsl", false},
                          {"class", true},      {"Zeta", true},          {"xmlns:foo", true},
                          {"identity", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CContentActiveProperties::CanRemoveProperty(c.name), c.allowed) << c.name;
        EXPECT_EQ(CContentActiveProperties::CanRenameProperty(c.name), c.allowed) << c.name;
    }
}
