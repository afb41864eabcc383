/*
 * Checks the text search over an element tree from the inside out: first the matching of plain
 * strings, then the matching of one element's property names and values, and last the walk through
 * the tree that finds the first and the next match. The walk tests build on the two matching
 * rules, so a failure in the early tests can cause failures in the later ones. The last test
 * covers the arguments that are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Selection/ElementTextSearch.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Model/VeskElementTestSupport.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

// The "id" attributes of the elements that successive searches find, "-" ending the list.
std::string FindAll(const CVeskElementPtr& root, const std::string& text, bool matchCase,
                    bool wholeWord, bool rootMayMatch)
{
    std::string found;
    CVeskElementPtr current = FindFirstMatchingElement(root, text, matchCase, wholeWord,
                                                       rootMayMatch);
    // The limit of 20 steps ends the loop should a search keep returning the same element, so that
    // the test fails and does not hang.
    for (int guard = 0; current.Get() != nullptr && guard < 20; ++guard) {
        found += current->GetProperty("id") + " ";
        current = FindNextMatchingElement(root, current, text, matchCase, wholeWord,
                                          rootMayMatch);
    }
    return found + "-";
}

}  // namespace

TEST(ElementTextSearchTest, TextContainsFollowsCaseAndWholeWordRules)
{
    // With wholeWord, both neighbours of the match must be separators or the ends of the text. In
    // "dark-red" the match starts at 5, after a hyphen, and runs to the end, so it counts. In
    // "reddish red" the match at 0 is followed by "d", and the later, separate word is not tried.
    struct Case {
        const char* name;
        const char* text;
        const char* sought;
        bool matchCase;
        bool wholeWord;
        bool expected;
    };
    const Case cases[] = {
        {"word alone", "red car", "red", false, true, true},
        {"hyphen separates", "dark-red", "red", false, true, true},
        {"longer word", "reddish", "red", false, true, false},
        {"only the first occurrence counts", "reddish red", "red", false, true, false},
        {"anywhere", "reddish", "red", false, false, true},
        {"case ignored", "Price", "price", false, false, true},
        {"case kept", "Price", "price", true, false, false},
        {"case kept, same case", "unit price", "price", true, true, true},
        {"every separator", "a!b&c*d(e)f[g]h{i}j/k=l?m+n-o.p>q<r;s:t,u\tv\nw\rx y", "k",
         false, true, true},
        {"underscore joins", "big_red", "red", false, true, false},
        {"digit joins", "red2", "red", false, true, false},
        {"longer than text", "re", "red", false, false, false},
        {"empty text", "", "red", false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextContains(c.text, c.sought, c.matchCase, c.wholeWord), c.expected) << c.name;
}

TEST(ElementTextSearchTest, WholeWordSpanMustLieInTheText)
{
    EXPECT_TRUE(IsWholeWordAt("red", 0, 3));
    EXPECT_FALSE(IsWholeWordAt("reds", 0, 3));
    EXPECT_TRUE(IsWholeWordAt("a red", 2, 3));
    // For a text of length 3 these are a negative start, an empty span at the end, a span reaching
    // to 4, and a negative length. Naming the type of the first pair is enough for the others.
    for (auto [start, length] : {std::pair{-1, 1}, {3, 0}, {1, 3}, {0, -1}}) {
        const auto error = Thrown([&] { IsWholeWordAt("red", start, length); });
        ASSERT_TRUE(error.has_value()) << start << "," << length;
        EXPECT_NE(error->GetMessage().find("Invalid arguments passed"), std::string::npos);
    }
    EXPECT_TRUE(IsWordSeparator('-'));
    EXPECT_FALSE(IsWordSeparator('_'));
    EXPECT_FALSE(IsWordSeparator('\0'));
}

TEST(ElementTextSearchTest, ElementPropertiesNamesAndValuesMatch)
{
    CVeskElementPtr root = WrapText(
        "<root><item Price='3'/><item colour='dark-red'/><item colour='reddish'/>"
        "<note>a red text</note><data><![CDATA[red cdata]]></data></root>");
    std::vector<CVeskElementPtr> items;
    root->GetChildren(&items);
    // Stops here on a wrong count, as the lines below index the list directly.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_TRUE(ElementMatchesText(items[0], "price", false, false));  // an attribute name
    EXPECT_FALSE(ElementMatchesText(items[0], "price", true, false));
    EXPECT_TRUE(ElementMatchesText(items[1], "red", false, true));
    EXPECT_FALSE(ElementMatchesText(items[2], "red", false, true));
    EXPECT_TRUE(ElementMatchesText(items[3], "red", false, true));   // the text
    EXPECT_TRUE(ElementMatchesText(items[4], "cdata", false, true));  // the CDATA section
    // No such word is in the XML of this item. It is the name of a property that the element
    // offers by itself.
    EXPECT_TRUE(ElementMatchesText(items[0], "element-name", false, true));
    // An empty text matches nothing, although a plain substring search would find it everywhere.
    EXPECT_FALSE(ElementMatchesText(items[0], "", false, false));
    // The program's own "kxid", on every element, takes no part: neither its name nor its
    // number.
    const std::string id = std::to_string(items[2]->GetId());
    EXPECT_FALSE(ElementMatchesText(items[2], id, true, true));
    EXPECT_FALSE(ElementMatchesText(items[2], "kxid", false, false));
    // "id" is part of "kxid", so this would match if the name were only compared as a whole before
    // being left out.
    EXPECT_FALSE(ElementMatchesText(items[2], "id", false, false));
    EXPECT_TRUE(Thrown([] { ElementMatchesText(CVeskElementPtr(), "x", false, false); }));
}

TEST(ElementTextSearchTest, SearchesRunInDocumentOrderWithoutWrapping)
{
    // The child of the current match comes before its next sibling; the root matches too.
    CVeskElementPtr root = WrapText(
        "<root id='r' tag='red'><a id='a' tag='red'><b id='b' tag='red'/></a>"
        "<c id='c'/><d id='d' tag='red'/></root>");
    // The root has the value too but is left out without the flag. The order is a, its child b,
    // then d, with c passed over.
    EXPECT_EQ(FindAll(root, "red", false, true, false), "a b d -");
    EXPECT_EQ(FindAll(root, "red", false, true, true), "r a b d -");
    EXPECT_EQ(FindAll(root, "nothing", false, true, false), "-");

    std::vector<CVeskElementPtr> children;
    root->GetChildren(&children);
    const CVeskElementPtr d = children.back();
    // d is the last match, and the search ends there and does not start again at a.
    EXPECT_EQ(FindNextMatchingElement(root, d, "red", false, true, false).Get(), nullptr);
    // The search continues from any element, match or not.
    EXPECT_EQ(FindNextMatchingElement(root, children[1], "red", false, true, false).Get(),
              d.Get());
}

TEST(ElementTextSearchTest, RootAloneIsNotFoundWithoutTheFlag)
{
    CVeskElementPtr root = WrapText("<root tag='unique'><child/></root>");
    // The root is the only element with this value, so the flag alone decides between null and the
    // root.
    EXPECT_EQ(FindFirstMatchingElement(root, "unique", false, false, false).Get(), nullptr);
    EXPECT_EQ(FindFirstMatchingElement(root, "unique", false, false, true).Get(), root.Get());
}

TEST(ElementTextSearchTest, CurrentOutsideTheTreeFindsNothing)
{
    CVeskElementPtr root = WrapText("<root><x tag='red'/></root>");
    CVeskElementPtr other = WrapText("<other tag='red'/>");
    // The other element would match by itself, but it is not below the root. The answer is null
    // and not an exception.
    EXPECT_EQ(FindNextMatchingElement(root, other, "red", false, false, false).Get(), nullptr);
}

TEST(ElementTextSearchTest, NullArgumentsAndEmptyTextAreRefused)
{
    CVeskElementPtr root = WrapText("<root><x/></root>");
    bool passed = false;
    // Each call here has just one bad argument, so each refusal can be traced to it. The zeros
    // stand for false.
    EXPECT_TRUE(Thrown([&] { FindFirstMatchingElement(CVeskElementPtr(), "x", 0, 0, 0); }));
    EXPECT_TRUE(Thrown([&] { FindFirstMatchingElement(root, "", 0, 0, 0); }));
    EXPECT_TRUE(Thrown([&] { FindNextMatchingElement(root, CVeskElementPtr(), "x", 0, 0, 0); }));
    // The pointer is the only thing wrong here. The next call passes a valid one, which leaves the
    // empty text as the reason.
    EXPECT_TRUE(Thrown([&] { FindMatchingElementAfter(root, root, "x", 0, 0, nullptr); }));
    EXPECT_TRUE(Thrown([&] { FindMatchingElementAfter(root, root, "", 0, 0, &passed); }));
}
