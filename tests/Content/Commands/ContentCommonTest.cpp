/*
 * Checks the shared helpers of the content commands: what to select after a delete, where a paste
 * goes, and how XPaths are built, made relative and recognised. Elements are looked up in a
 * fixture tree by their "id", and results are turned back into short texts so that the tables can
 * compare them. Failures come in three kinds that the tests keep apart: an exception, false with
 * an error text, and a plain false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Content/Commands/ContentCommon.h"
#include "ContentCommandTestSupport.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/VeskException.h"

namespace {

// c has three children, so there is a first, a middle and a last one to delete or paste at.
const char* const kTree = "<a id='a'><a1 id='a1'/></a><b id='b'/>"
                          "<c id='c'><c1 id='c1'/><c2 id='c2'/><c3 id='c3'/></c>";

// Turns a result into text: "-" is a null element, and the root is recognised by its tag name.
std::string IdOf(const CVeskElementPtr& element)
{
    if (element.Get() == nullptr)
        return "-";
    return element->GetTagName() == "kx:content" ? "content" : element->GetProperty("id");
}

}  // namespace

TEST(ContentCommon, SelectionAfterDelete)
{
    struct Case {
        const char* name;
        const char* body;
        const char* selected;
        const char* expected;
    };
    // The order of choice is next sibling, previous sibling, parent, but the content root is not
    // offered as a parent. In the last case c1 lies inside c, so just c counts; it has no next
    // sibling, and b before it is chosen.
    const Case cases[] = {
        {"middle child: the next one", kTree, "c2", "c3"},
        {"last child: the one before", kTree, "c3", "c2"},
        {"only child of a top-level element: that element", kTree, "a1", "a"},
        {"only top-level element: nothing", "<a id='a'><a1 id='a1'/></a>", "a", "-"},
        {"two subtrees: nothing", kTree, "a1 c2", "-"},
        {"an element with its descendant is one subtree", kTree, "c1 c", "b"},
    };
    for (const Case& c : cases) {
        ContentFixture fixture(c.body);
        fixture.Select(c.selected);
        EXPECT_EQ(IdOf(GetContentSelectionAfterDelete(fixture.info)), c.expected) << c.name;
    }
}

TEST(ContentCommon, SelectionAfterDeleteNeedsAFocusedSelection)
{
    CVeskSelectionInfo info;
    // Without a focused selection the call throws and does not return null, which would mean that
    // nothing is to be selected.
    EXPECT_THROW(GetContentSelectionAfterDelete(info), CVeskException);
}

TEST(ContentCommon, PasteTarget)
{
    struct Case {
        const char* selected;
        int mode;
        const char* expected;  // "parent>before", or "false"
    };
    // A null "before" means the end of the parent. Pasting after c2 gives its next sibling c3, and
    // after c3 there is none. With nothing or several selected, the three modes agree on the end
    // of the content. Mode 7 is none of them and is refused whatever is selected.
    const Case cases[] = {
        {"", kPasteBefore, "content>-"},   {"", kPasteAfter, "content>-"},
        {"", kPasteInto, "content>-"},     {"", 7, "false"},
        {"c2", kPasteBefore, "c>c2"},      {"c2", kPasteAfter, "c>c3"},
        {"c3", kPasteAfter, "c>-"},        {"c2", kPasteInto, "c2>-"},
        {"c2", 7, "false"},                {"a c2", kPasteBefore, "content>-"},
        {"a c2", kPasteAfter, "content>-"}, {"a c2", kPasteInto, "content>-"},
        {"a c2", 7, "false"},
    };
    // One fixture serves all cases, because the call just looks up a place and inserts nothing.
    ContentFixture fixture(kTree);
    const CVeskElementPtr pasted(new CVeskElement(XmlParseElement("", "<p/>")));
    for (const Case& c : cases) {
        fixture.Select(c.selected);
        // Fresh pointers for every case, so that a null "before" cannot be mistaken for one left
        // over from the case before.
        CVeskElementPtr parent;
        CVeskElementPtr before;
        const bool found =
            GetContentPasteTarget(fixture.tree, &parent, &before, fixture.content, pasted, c.mode);
        EXPECT_EQ(found ? IdOf(parent) + ">" + IdOf(before) : "false", c.expected)
            << "selected '" << c.selected << "', mode " << c.mode;
    }
    CVeskElementPtr parent;
    CVeskElementPtr before;
    // A missing pasted element or a missing selection gives false, and the parent stays null.
    EXPECT_FALSE(GetContentPasteTarget(fixture.tree, &parent, &before, fixture.content,
                                       CVeskElementPtr(), kPasteInto));
    EXPECT_FALSE(GetContentPasteTarget(SelectionPtr(), &parent, &before, fixture.content, pasted,
                                       kPasteInto));
    EXPECT_EQ(parent.Get(), nullptr);
}

TEST(ContentCommon, XPaths)
{
    ContentFixture fixture("<a id='x'/><b/><a id='y'><z id='z'><w id='w'/></z></a>"
                           "<news><item/><other/><item/><item id='item3'/></news>");
    struct Case {
        const char* id;
        bool withPositions;
        const char* expected;
    };
    // A position counts siblings with the same tag, starting at 1. The second a is a[2] although b
    // stands between them, and item3 is the third item although it is the fourth child of news.
    const Case cases[] = {
        {"y", true, "//kx:content[1]/a[2]"},
        {"content", true, "//kx:content[1]"},
        {"item3", true, "//kx:content[1]/news[1]/item[3]"},
        {"w", false, "//kx:content/a/z/w"},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_TRUE(BuildContentElementXPath(fixture[c.id], c.withPositions, &path)) << c.id;
        EXPECT_EQ(path, c.expected);
    }
    std::string path;
    EXPECT_TRUE(GetContentElementXPath(fixture["y"], &path));
    EXPECT_EQ(path, "//kx:content[1]/a[2]");
    EXPECT_EQ(GetSameNamePosition(fixture["y"]), 2);
    EXPECT_EQ(GetSameNamePosition(fixture.content), 1);

    // Errors from earlier calls would satisfy the search below, so the text is cleared first.
    ClearErrorText();
    EXPECT_FALSE(BuildContentElementXPath(CVeskElementPtr(), true, &path));
    EXPECT_NE(GetErrorText().find("Invalid arguments passed"), std::string::npos);
    // An empty step would put a double slash in the middle of the path, which means something else
    // in XPath.
    EXPECT_THROW(JoinXPathSteps({"a", ""}), CVeskException);
    EXPECT_EQ(JoinXPathSteps({"kx:content", "a"}), "//kx:content/a");
    EXPECT_TRUE(IsContentRootElement(fixture.content));
    EXPECT_FALSE(IsContentRootElement(fixture["x"]));
    EXPECT_THROW(IsContentRootElement(CVeskElementPtr()), CVeskException);
}

TEST(ContentCommon, RelativeXPaths)
{
    ContentFixture fixture("<list id='list'><x id='x'><y id='y'/></x></list><other id='o'/>");
    struct Case {
        const char* name;
        const char* id;
        std::vector<std::string> contexts;
        bool found;
        const char* expected;
    };
    // An element that is itself a context gives an empty path and still counts as found. For y the
    // nearer context x would give "y", but list comes first and gives "x/y".
    const Case cases[] = {
        {"the element is a context", "list", {"o", "list"}, true, ""},
        {"below a context", "y", {"list"}, true, "x/y"},
        {"first context in list order wins", "y", {"list", "x"}, true, "x/y"},
        {"no context holds it", "y", {"o"}, false, "untouched"},
    };
    for (const Case& c : cases) {
        std::vector<CVeskElementPtr> contexts;
        for (const std::string& id : c.contexts)
            contexts.push_back(fixture[id]);
        std::string path = "untouched";
        ClearErrorText();
        EXPECT_EQ(GetRelativeContentElementXPath(fixture[c.id], contexts, &path), c.found)
            << c.name;
        // When nothing is found the output keeps its old value, so callers must look at the result
        // before using the path.
        EXPECT_EQ(path, c.expected) << c.name;
        if (!c.found) {
            // Finding no context is a normal answer and leaves no error text, unlike the null
            // context tested further down.
            EXPECT_FALSE(HasErrorText()) << c.name;
        }
    }
    CVeskElementPtr context;
    // The content root holds every element, so it wins here by coming first, although x is closer
    // to y.
    EXPECT_TRUE(FindContainingContextElement(fixture["y"], {fixture["content"], fixture["x"]},
                                             &context));
    EXPECT_EQ(IdOf(context), "content");
    EXPECT_FALSE(FindContainingContextElement(fixture["y"], {CVeskElementPtr()}, &context));
    EXPECT_NE(GetErrorText().find("An internal error has occurred."), std::string::npos);
}

TEST(ContentCommon, AttributeXPaths)
{
    struct Case {
        const char* path;
        bool expected;
    };
    // What counts is whether the last step starts with "@". In "item/" that step is empty, and
    // "@id" is a single step without a slash.
    const Case cases[] = {
        {"item/@title", true}, {"item/title", false}, {"", false}, {"item/", false}, {"@id", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAttributeXPath(c.path), c.expected) << "'" << c.path << "'";
}
