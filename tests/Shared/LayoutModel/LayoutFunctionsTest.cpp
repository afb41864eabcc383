/*
 * Exercises the layout functions on one small site: classifying elements, finding pages and data
 * containers, evaluating sources, choosing where a new element goes and what to select after a
 * delete. The fixture parses the site afresh for each test, and the tests name elements by "id"
 * and compare names instead of pointers. Failures come in two forms, a false result with the
 * shared error text set, or a thrown exception, and the tests tell which one a function uses.
 * Outputs are often filled beforehand to show that a failure leaves them alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Model/VeskElementTestSupport.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

// One site: page p1 with every part, p2 with a head only, p3 split over the content's items,
// p4 with two bodies (the first one is the page's body). Elements carry "id" so that the cases
// can name them.
const std::string kSiteText = std::string("<kx:website xmlns:kx=\"") + kProgramNamespaceUri +
                              "\">"
                              "<kx:content id='content'>"
                              "<item id='i1'/><other id='o1'/><item id='i2'/>"
                              "</kx:content>"
                              "<kx:layout id='layout'>"
                              "<kx:page id='p1'>"
                              "<kx:head id='h1'><meta id='m1'/></kx:head>"
                              "<kx:header id='hd1'><kx:text id='ht'/></kx:header>"
                              "<kx:body id='b1'>"
                              "<kx:text id='t1'/>"
                              "<kx:grid id='g1'><kx:text id='gt'/></kx:grid>"
                              "<kx:text id='t2'/>"
                              "<div id='d1'><kx:text id='dt'/></div>"
                              "</kx:body>"
                              "<kx:footer id='f1'/>"
                              "</kx:page>"
                              "<kx:page id='p2'><kx:head id='h2'/></kx:page>"
                              "<kx:page id='p3' src='  =//item'>"
                              "<kx:body id='b3'><kx:grid id='g3'>"
                              "<kx:iterator id='it3' src='=//item[2]'><kx:text id='x3'/></kx:iterator>"
                              "<kx:bulleted-list id='bl3'><kx:text id='y3'/></kx:bulleted-list>"
                              "</kx:grid></kx:body>"
                              "</kx:page>"
                              "<kx:page id='p4'><kx:body id='b4'>"
                              "<kx:text id='only'/>"
                              "</kx:body><kx:body id='b4b'>"
                              "<kx:list id='l4' src='//other'><kx:text id='la'/><kx:text id='lb'/>"
                              "</kx:list>"
                              "</kx:body></kx:page>"
                              "</kx:layout>"
                              "</kx:website>";

// Sets the two fields that the position rules are tested with; the others keep their defaults.
LayoutObjectTemplate Template(const std::string& elementName, bool container)
{
    LayoutObjectTemplate entry;
    entry.elementName = elementName;
    entry.container = container;
    return entry;
}

// kx:iterator and "div" have no template on purpose.
const LayoutObjectTemplateList kTemplates = {
    Template("kx:text", false), Template("kx:grid", true), Template("kx:list", true),
    Template("kx:bulleted-list", true), Template("meta", false)};

// The "id" of an element, its tag when it has none, "-" for null.
std::string Name(const CVeskElementPtr& element)
{
    // Covers both an output that was never set and a lookup that found nothing, so the tables can
    // write "-" for either.
    if (element.Get() == nullptr)
        return "-";
    const std::string id = element->GetProperty("id");
    return id.empty() ? element->GetTagName() : id;
}

// Joins the names with single blanks in list order, so one string comparison checks members, order
// and count. An empty list gives an empty string, while a null member shows as "-".
std::string Names(const std::vector<CVeskElementPtr>& elements)
{
    std::string text;
    for (const CVeskElementPtr& element : elements)
        text += (text.empty() ? "" : " ") + Name(element);
    return text;
}

// An element without an id appears by its tag, which is how a newly created child can be
// recognised.
std::string ChildNames(const CVeskElementPtr& element)
{
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    return Names(children);
}

// Searches inside the text because the message starts with a source position and may go on after
// this phrase.
bool IsInternalErrorText(const std::string& text)
{
    return text.find(" : An internal error has occurred.") != std::string::npos;
}

// Stricter than the check for internal errors: the phrase has to close the message.
bool IsInvalidArgumentsText(const std::string& text)
{
    return text.ends_with(" : Invalid arguments passed");
}

class LayoutFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The error text outlives a single test, so text left by an earlier one could satisfy or
        // break a check here.
        ClearErrorText();
        m_site = WrapText(kSiteText);
    }

    // A wrong id is reported but does not stop the test; the caller then receives a null pointer.
    CVeskElementPtr Find(const std::string& id)
    {
        CVeskElementPtr element = m_site->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element;
    }

    // A selection holding the named elements in this order.
    CSharedPointer<CVeskSelection> Selection(const std::vector<std::string>& ids)
    {
        // The order of the ids matters, since several functions look at the first selected
        // element.
        CSharedPointer<CVeskSelection> selection(new CVeskSelection());
        std::vector<CVeskElementPtr> elements;
        for (const std::string& id : ids)
            elements.push_back(Find(id));
        selection->SetElements(elements);
        return selection;
    }

    // Replaced by every SetUp. Elements found before such a call belong to the earlier tree, so
    // lookups have to follow it.
    CVeskElementPtr m_site;
};

}  // namespace

TEST_F(LayoutFunctionsTest, KindOfEachPartOfTheDocument)
{
    // Of the parts of a page only head and body have a kind of their own; header and footer count
    // as ordinary elements.
    const struct {
        const char* id;
        LayoutElementKind kind;
    } cases[] = {
        {"p1", LayoutElementKind::Page},         {"b1", LayoutElementKind::PageBody},
        {"h1", LayoutElementKind::PageHead},     {"hd1", LayoutElementKind::Element},
        {"f1", LayoutElementKind::Element},      {"t1", LayoutElementKind::Element},
        {"layout", LayoutElementKind::LayoutPart}, {"content", LayoutElementKind::ContentPart},
        {"i1", LayoutElementKind::Element},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLayoutElementKind(Find(c.id)), c.kind) << c.id;
    EXPECT_EQ(GetLayoutElementKind(m_site), LayoutElementKind::Website);
    // An element object without a DOM node is a valid argument with its own kind, whereas the null
    // pointer below throws.
    EXPECT_EQ(GetLayoutElementKind(CVeskElementPtr(new CVeskElement())),
              LayoutElementKind::NoDomElement);

    const auto thrown = Thrown([] { (void)GetLayoutElementKind(CVeskElementPtr()); });
    ASSERT_TRUE(thrown);
    EXPECT_TRUE(IsInvalidArgumentsText(thrown->GetMessage())) << thrown->GetMessage();
}

TEST_F(LayoutFunctionsTest, PageSelectionAndTheSelectedPage)
{
    // The first selected element decides whether this is a page selection. The selected page is
    // looked for in the whole list and has to be the only one: "t1 p3 x3" is no page selection but
    // yields p3, and "p1 p2" is one but yields no page.
    const struct {
        const char* name;
        std::vector<std::string> selected;
        bool isPageSelection;
        const char* page;
    } cases[] = {
        {"nothing", {}, false, "-"},
        {"one page", {"p2"}, true, "p2"},
        {"page first, elements ignored", {"p1", "t1", "gt"}, true, "p1"},
        {"page after elements", {"t1", "p3", "x3"}, false, "p3"},
        {"two pages", {"p1", "p2"}, true, "-"},
        {"three pages", {"p1", "p2", "p3"}, true, "-"},
        {"elements only", {"t1", "b1"}, false, "-"},
    };
    for (const auto& c : cases) {
        const CSharedPointer<CVeskSelection> selection = Selection(c.selected);
        EXPECT_EQ(IsPageSelection(selection.Get()), c.isPageSelection) << c.name;
        EXPECT_EQ(Name(GetSelectedPage(selection.Get())), c.page) << c.name;
    }
    EXPECT_TRUE(Thrown([] { (void)IsPageSelection(nullptr); }));
}

TEST_F(LayoutFunctionsTest, PageOfAnElement)
{
    CVeskElementPtr page;
    // The way up from m1 leads through the head h1, from x3 through iterator, grid and body.
    ASSERT_TRUE(GetPageOfElement(Find("m1"), &page));
    EXPECT_EQ(Name(page), "p1");
    ASSERT_TRUE(GetPageOfElement(Find("x3"), &page));
    EXPECT_EQ(Name(page), "p3");

    // A page is not its own page; out stays as it was.
    EXPECT_FALSE(GetPageOfElement(Find("p2"), &page));
    EXPECT_TRUE(IsInternalErrorText(GetErrorText())) << GetErrorText();
    EXPECT_EQ(Name(page), "p3");

    // Without clearing, the text of the failure above would still be there and hide a call that
    // reports nothing.
    ClearErrorText();
    EXPECT_FALSE(GetPageOfElement(CVeskElementPtr(), &page));
    EXPECT_TRUE(IsInvalidArgumentsText(GetErrorText())) << GetErrorText();
}

TEST_F(LayoutFunctionsTest, PageAndHeadOfDomNodes)
{
    // These functions work on DOM nodes and differ from GetPageOfElement in one point: the search
    // starts at the node itself, so a page finds itself.
    const CXmlNode meta = Find("m1")->GetXmlElement();
    CXmlNode page;
    ASSERT_TRUE(FindXmlPage(meta, page));
    EXPECT_EQ(XmlGetAttribute(page, "id"), "p1");
    CXmlNode self;
    ASSERT_TRUE(FindXmlPage(page, self));
    EXPECT_TRUE(self == page);

    CXmlNode head;
    ASSERT_TRUE(FindXmlPageHead(page, head));
    EXPECT_EQ(XmlGetAttribute(head, "id"), "h1");

    // Outside any page: the walk ends at the document, or at the top of a detached copy.
    CXmlNode untouched = meta;
    // The output already holds the meta node, so the comparison after these three calls shows that
    // none of them wrote to it.
    EXPECT_FALSE(FindXmlPage(Find("i1")->GetXmlElement(), untouched));
    // A clone has no parent, even though its original stands inside a page.
    EXPECT_FALSE(FindXmlPage(meta.CloneNode(true), untouched));
    EXPECT_FALSE(FindXmlPage(CXmlNode(), untouched));
    EXPECT_TRUE(untouched == meta);

    // A page without kx:head leaves the error text alone; a null page sets it.
    SetErrorText("earlier");
    // A missing head is an ordinary answer, so callers cannot rely on the error text to explain a
    // false result.
    EXPECT_FALSE(FindXmlPageHead(Find("p4")->GetXmlElement(), head));
    EXPECT_EQ(GetErrorText(), "earlier");
    EXPECT_FALSE(FindXmlPageHead(CXmlNode(), head));
    EXPECT_TRUE(IsInvalidArgumentsText(GetErrorText())) << GetErrorText();
    // Still the head of p1, after two failed calls with the same output.
    EXPECT_EQ(XmlGetAttribute(head, "id"), "h1");
}

TEST_F(LayoutFunctionsTest, LayoutPagesWithAndWithoutSource)
{
    // The list starts with a foreign element; its absence from the result shows that the function
    // replaces the contents instead of appending.
    std::vector<CVeskElementPtr> pages = {Find("t1")};
    // The flag decides about pages with a "src". Here p3 is the only one, so it drops out with
    // false and keeps its place in document order with true.
    ASSERT_TRUE(GetLayoutPages(Find("layout"), false, &pages));
    EXPECT_EQ(Names(pages), "p1 p2 p4");
    ASSERT_TRUE(GetLayoutPages(Find("layout"), true, &pages));
    EXPECT_EQ(Names(pages), "p1 p2 p3 p4");

    // A page instead of the layout, a null pointer, and an element without a DOM node are refused
    // alike, and the list keeps the pages of the last good call.
    const CVeskElementPtr wrong[] = {Find("p1"), CVeskElementPtr(),
                                     CVeskElementPtr(new CVeskElement())};
    for (const CVeskElementPtr& element : wrong) {
        ClearErrorText();
        EXPECT_FALSE(GetLayoutPages(element, true, &pages));
        EXPECT_TRUE(IsInvalidArgumentsText(GetErrorText())) << GetErrorText();
        EXPECT_EQ(Names(pages), "p1 p2 p3 p4");
    }
}

TEST_F(LayoutFunctionsTest, EnclosingDataContainer)
{
    // The search begins at the parent, so it3 finds the grid around it and not itself. The nearest
    // container wins, and a page counts only when it has a source.
    const struct {
        const char* id;
        const char* container;
    } cases[] = {
        {"t1", "-"},    // directly in the body of a page without "src"
        {"gt", "g1"},   // a grid
        {"x3", "it3"},  // the iterator, although it stands in a grid
        {"it3", "g3"},
        {"y3", "g3"},   // a bulleted list repeats nothing
        {"g3", "p3"},   // a page with a source
        {"la", "l4"},
        {"p1", "-"},
    };
    for (const auto& c : cases) {
        // Planting a text separates the two outcomes: success leaves it in place, while finding no
        // container wipes it.
        SetErrorText("earlier");
        CVeskElementPtr container;
        const bool found = FindEnclosingDataContainer(Find(c.id), &container);
        EXPECT_EQ(found, std::string(c.container) != "-") << c.id;
        EXPECT_EQ(Name(container), c.container) << c.id;
        // No container is no failure: nothing to report.
        EXPECT_EQ(GetErrorText(), found ? "earlier" : "") << c.id;
    }
    CVeskElementPtr container;
    EXPECT_FALSE(FindEnclosingDataContainer(CVeskElementPtr(), &container));
    // A null element also returns false, so the error text is what tells it apart from an element
    // without a container.
    EXPECT_TRUE(IsInvalidArgumentsText(GetErrorText())) << GetErrorText();
}

TEST_F(LayoutFunctionsTest, ContainerSourceElements)
{
    // The sources are evaluated against this element, which is why "//item" finds the site's items
    // without naming the content part.
    const CVeskElementPtr content = Find("content");
    const struct {
        const char* id;
        bool result;
        const char* elements;
    } cases[] = {
        {"p3", true, "i1 i2"},  // a page uses its own source, marker and blanks dropped
        {"g3", true, "i1 i2"},  // the page around the grid
        {"x3", true, "i2"},     // the iterator's own source
        {"la", true, "o1"},     // a source without the marker
        {"t1", false, ""},      // no container
    };
    for (const auto& c : cases) {
        std::vector<CVeskElementPtr> elements;
        EXPECT_EQ(GetContainerSourceElements(Find(c.id), content, &elements), c.result) << c.id;
        EXPECT_EQ(Names(elements), c.elements) << c.id;
    }

    // Appends to what the list holds.
    std::vector<CVeskElementPtr> elements = {Find("t1")};
    // Callers that want a fresh result have to empty the list themselves, unlike with
    // GetLayoutPages.
    ASSERT_TRUE(GetContainerSourceElements(Find("la"), content, &elements));
    EXPECT_EQ(Names(elements), "t1 o1");

    // A page without source evaluates its empty "src": the failure becomes the error text.
    ClearErrorText();
    // Pages use their own source without a check for one, so p1 reaches the evaluation that t1,
    // having no container, never gets to.
    EXPECT_FALSE(GetContainerSourceElements(Find("p1"), content, &elements));
    EXPECT_NE(GetErrorText().find("expression"), std::string::npos) << GetErrorText();
    EXPECT_EQ(Names(elements), "t1 o1");

    ClearErrorText();
    EXPECT_FALSE(GetContainerSourceElements(Find("la"), CVeskElementPtr(), &elements));
    EXPECT_TRUE(IsInvalidArgumentsText(GetErrorText())) << GetErrorText();
}

TEST_F(LayoutFunctionsTest, InsertPositionForTheSelection)
{
    // The modes are 0 for before, 1 for after and 2 for inside. A position is a parent and the
    // child to insert in front of, where "-" means at the end. So placing after t2 gives b1 and
    // d1, the next sibling, and placing after dt, a last child, gives d1 and "-".
    const struct {
        const char* name;
        std::vector<std::string> selected;
        const char* newElement;  // markup of the element to insert
        int mode;
        bool result;
        const char* parent;
        const char* before;
    } cases[] = {
        {"no template, mode before: inside at the end", {"d1"}, "<kx:text/>", 0, true, "d1",
         "-"},
        {"no template, unknown mode: still inside", {"d1"}, "<kx:text/>", 7, true, "d1", "-"},
        {"inside a container", {"g1"}, "<kx:text/>", 2, true, "g1", "-"},
        {"inside a non-container: after it", {"t1"}, "<kx:text/>", 2, true, "b1", "g1"},
        {"after", {"t2"}, "<kx:text/>", 1, true, "b1", "d1"},
        {"after the last child", {"dt"}, "<kx:text/>", 1, true, "d1", "-"},
        {"before", {"t2"}, "<kx:text/>", 0, true, "b1", "t2"},
        {"before the first child", {"t1"}, "<kx:text/>", 0, true, "b1", "t1"},
        {"unknown mode", {"t1"}, "<kx:text/>", 3, false, "", ""},
        {"into the body of a selected page", {"p1"}, "<kx:grid/>", 1, true, "b1", "-"},
        {"a selected body has no template", {"b1"}, "<kx:text/>", 0, true, "b1", "-"},
        {"header stays header", {"ht"}, "<kx:text/>", 1, true, "hd1", "-"},
        {"head element after its sibling", {"m1"}, "<meta/>", 1, true, "h1", "-"},
        {"elements on two pages: the first one's body", {"x3", "t1"}, "<kx:text/>", 0, true,
         "b3", "-"},
        {"elements on one page: its first body", {"la", "lb"}, "<kx:text/>", 2, true, "b4",
         "-"},
        {"page and elements: not a page selection", {"t1", "p2", "p3"}, "<kx:text/>", 1, true,
         "b1", "-"},
        {"two pages", {"p1", "p2"}, "<kx:text/>", 2, false, "", ""},
        {"nothing selected", {}, "<kx:text/>", 2, false, "", ""},
        {"a new page goes to the end of the layout", {"t1"}, "<kx:page/>", 0, true, "layout",
         "-"},
        {"a new page needs no selection", {}, "<kx:page/>", 2, true, "layout", "-"},
        {"a new page with two pages selected", {"p1", "p2"}, "<kx:page/>", 2, true, "layout",
         "-"},
    };
    for (const auto& c : cases) {
        // Parses the site again, so that nothing a case does to the tree reaches the next one. It
        // has to come before the selection is built, because that looks its elements up in the
        // current tree.
        SetUp();
        const CSharedPointer<CVeskSelection> selection = Selection(c.selected);
        const CVeskElementPtr newElement(
            new CVeskElement(XmlParseElement(kProgramNamespaceDeclarations, c.newElement)));
        // Failures leave the outs as they were.
        CVeskElementPtr parent = Find("i1");
        CVeskElementPtr before = Find("i2");
        const bool result = GetLayoutInsertPosition(selection, &kTemplates, &parent, &before,
                                                    Find("layout"), newElement,
                                                    static_cast<LayoutInsertMode>(c.mode));
        EXPECT_EQ(result, c.result) << c.name;
        // On failure the expected names are the two items stored above, not the table's empty
        // strings.
        EXPECT_EQ(Name(parent), c.result ? c.parent : "i1") << c.name;
        EXPECT_EQ(Name(before), c.result ? c.before : "i2") << c.name;
    }
}

TEST_F(LayoutFunctionsTest, InsertPositionCreatesAMissingBody)
{
    // Page p2 has a head and no body, so asking for a position changes the document. A caller
    // should expect the tree to differ even if it never inserts anything.
    const CSharedPointer<CVeskSelection> selection = Selection({"p2"});
    const CVeskElementPtr newElement(new CVeskElement(XmlParseElement("", "<p/>")));
    CVeskElementPtr parent;
    CVeskElementPtr before;
    ASSERT_TRUE(GetLayoutInsertPosition(selection, &kTemplates, &parent, &before, Find("layout"),
                                        newElement, LayoutInsertMode::Inside));
    // The new body has no id and therefore shows as its tag. It stands behind the head.
    EXPECT_EQ(ChildNames(Find("p2")), "h2 kx:body");
    EXPECT_EQ(parent->GetTagName(), "kx:body");
    // The parent handed out is the body attached to the page, not a loose element.
    EXPECT_EQ(parent->GetParent(), Find("p2"));
    EXPECT_EQ(before.Get(), nullptr);
}

TEST_F(LayoutFunctionsTest, InsertPositionRefusals)
{
    // Each of the next five calls spoils one argument and keeps the rest valid, so a false result
    // can be traced to that argument.
    const CSharedPointer<CVeskSelection> selection = Selection({"t1"});
    const CVeskElementPtr newElement(new CVeskElement(XmlParseElement("", "<p/>")));
    const CVeskElementPtr layout = Find("layout");
    CVeskElementPtr parent;
    CVeskElementPtr before;
    const auto mode = LayoutInsertMode::After;

    EXPECT_FALSE(GetLayoutInsertPosition(CSharedPointer<CVeskSelection>(), &kTemplates, &parent,
                                         &before, layout, newElement, mode));
    EXPECT_FALSE(GetLayoutInsertPosition(selection, nullptr, &parent, &before, layout,
                                         newElement, mode));
    EXPECT_FALSE(GetLayoutInsertPosition(selection, &kTemplates, nullptr, &before, layout,
                                         newElement, mode));
    EXPECT_FALSE(GetLayoutInsertPosition(selection, &kTemplates, &parent, nullptr, layout,
                                         newElement, mode));
    EXPECT_FALSE(GetLayoutInsertPosition(selection, &kTemplates, &parent, &before, layout,
                                         CVeskElementPtr(), mode));
    // The outputs are still null after all refusals, including those where the other output was
    // valid.
    EXPECT_EQ(parent.Get(), nullptr);
    EXPECT_EQ(before.Get(), nullptr);

    // A page with nowhere to go is a broken caller.
    const CVeskElementPtr page(new CVeskElement(XmlParseElement(
        kProgramNamespaceDeclarations, "<kx:page/>")));
    // Only a new page uses the layout element, so its absence matters here. It throws instead of
    // returning false, and callers that test the result alone would miss it.
    const auto thrown = Thrown([&] {
        (void)GetLayoutInsertPosition(selection, &kTemplates, &parent, &before,
                                      CVeskElementPtr(), page, mode);
    });
    ASSERT_TRUE(thrown);
    EXPECT_TRUE(IsInternalErrorText(thrown->GetMessage())) << thrown->GetMessage();

    // One element: its own position rules, the same as asked directly.
    const CVeskElementPtr detached(new CVeskElement(XmlParseElement(
        kProgramNamespaceDeclarations, "<kx:text/>")));
    // Without a parent there is nothing to stand before or after. Inside fails as well, because
    // kx:text is no container and falls back to after.
    for (const auto m : {LayoutInsertMode::Before, LayoutInsertMode::After,
                         LayoutInsertMode::Inside}) {
        EXPECT_FALSE(GetElementInsertPosition(detached, &kTemplates, &parent, &before, m));
    }
    EXPECT_FALSE(GetElementInsertPosition(Find("t1"), nullptr, &parent, &before, mode));
    // An element object without a DOM node has no position either, and it is refused without an
    // exception.
    EXPECT_FALSE(GetElementInsertPosition(CVeskElementPtr(new CVeskElement()), &kTemplates,
                                          &parent, &before, mode));
    EXPECT_EQ(parent.Get(), nullptr);
}

TEST_F(LayoutFunctionsTest, ElementToSelectAfterDelete)
{
    // For one element the order of choice is next sibling, previous sibling, parent, but a body is
    // not offered as the parent: "only" gives "-" while gt gives g1. Several elements never fall
    // back to the parent.
    const struct {
        const char* name;
        std::vector<std::string> selected;
        const char* result;
    } cases[] = {
        {"only element of a body", {"only"}, "-"},
        {"only child of a grid", {"gt"}, "g1"},
        {"only child of an iterator", {"x3"}, "it3"},
        {"only child of a head goes to the head", {"m1"}, "h1"},
        {"middle of three siblings", {"g1"}, "t2"},
        {"first sibling", {"t1"}, "g1"},
        {"last sibling", {"d1"}, "t2"},
        {"a page: the next page", {"p2"}, "p3"},
        {"the last page: the one before", {"p4"}, "p3"},
        {"a body: the part after it", {"b1"}, "f1"},
        {"grid and its child: the grid counts", {"gt", "g1"}, "t2"},
        {"several: after the last", {"t2", "t1"}, "d1"},
        {"several, nothing after: before the first", {"d1", "t2"}, "g1"},
        {"several filling their parent: never the parent", {"lb", "la"}, "-"},
        {"several in document order, not selection order", {"it3", "t2"}, "bl3"},
        {"several, nothing on either side", {"x3", "gt", "t1"}, "-"},
        {"nothing selected", {}, "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Name(GetElementToSelectAfterDelete(Selection(c.selected))), c.result)
            << c.name;
    }

    // A selected element that has left the tree is no subtree root.
    const CVeskElementPtr detached(new CVeskElement(XmlParseElement("", "<p/>")));
    const CSharedPointer<CVeskSelection> selection(new CVeskSelection());
    selection->Select(detached, true, false);
    // With no root left the answer is null, the same as for an empty selection.
    EXPECT_EQ(GetElementToSelectAfterDelete(selection).Get(), nullptr);

    // A null selection throws, whereas an empty one is answered with null.
    const auto thrown =
        Thrown([] { (void)GetElementToSelectAfterDelete(CSharedPointer<CVeskSelection>()); });
    ASSERT_TRUE(thrown);
    EXPECT_TRUE(IsInternalErrorText(thrown->GetMessage())) << thrown->GetMessage();
}

TEST(LayoutExpressionValues, MarkerAfterLeadingBlanks)
{
    // Blank, tab and line feed before the marker are skipped; a carriage return is not, so "\r=a"
    // stays a plain value. Stripping removes leading blanks even when no marker follows, but keeps
    // those behind a marker: "  = x" becomes " x".
    const struct {
        const char* name;
        std::string value;
        bool isExpression;
        std::string stripped;
    } cases[] = {
        {"blank then marker", " =a", true, "a"},
        {"marker inside", "a=b", false, "a=b"},
        {"empty", "", false, ""},
        {"blanks only", " \t\n", false, ""},
        {"blank after the marker stays", "  = x", true, " x"},
        {"no marker loses its leading blanks", "  abc", false, "abc"},
        {"tab and line feed are blanks", "\t\n=//item", true, "//item"},
        {"carriage return is no blank", "\r=a", false, "\r=a"},
        {"marker alone", "=", true, ""},
        {"only the first marker goes", "==a", true, "=a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsExpressionValue(c.value), c.isExpression) << c.name;
        EXPECT_EQ(StripExpressionMarker(c.value), c.stripped) << c.name;
    }
    EXPECT_EQ(MakeExpressionValue("kx:getUrl('p')"), "=kx:getUrl('p')");
    // An empty expression still gets its marker, so it can be told from an empty plain value.
    EXPECT_EQ(MakeExpressionValue(""), "=");
    // Making and stripping are inverse even for text with blanks at both ends, since the marker
    // shields the leading one.
    EXPECT_EQ(StripExpressionMarker(MakeExpressionValue(" a ")), " a ");
}
