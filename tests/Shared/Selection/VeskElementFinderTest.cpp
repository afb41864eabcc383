#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Model/LayoutDocument.h"
#include "Shared/LayoutModel/PageParts.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Selection/VeskElementFinder.h"
#include "Shared/LayoutModel/VeskLayoutElementFinder.h"
#include "Shared/Selection/VeskSelection.h"
#include "VeskSelectionTestSupport.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

using SelectionPtr = CSharedPointer<CVeskSelection>;

// What a search gives: the tag of the selected match (its "n" attribute when it has one),
// or "none".
std::string Result(bool found, const CVeskSelection& selection)
{
    if (!found)
        return "none";
    std::vector<CVeskElementPtr> elements;
    selection.GetElements(&elements);
    std::string text;
    for (const CVeskElementPtr& element : elements) {
        const std::string n = element->GetProperty("n");
        text += (text.empty() ? "" : " ") + (n.empty() ? element->GetTagName() : n);
    }
    return text;
}

}  // namespace

TEST(VeskElementFinderTest, FindsOneMatchAfterAnotherAndStartsOverAfterNone)
{
    CVeskElementPtr scope = WrapText(
        "<content tag='needle'><a n='A' tag='needle'/><b/><c n='B'>a needle</c></content>");
    SelectionPtr selection(new CVeskSelection());
    CVeskElementFinder finder;
    EXPECT_FALSE(finder.CanFind());
    finder.SetScope(scope, false, selection);
    EXPECT_TRUE(finder.CanFind());
    EXPECT_FALSE(finder.HasFound());

    std::vector<std::string> results;
    results.push_back(Result(finder.Find("needle", false, true), *selection));
    for (int i = 0; i < 3; ++i)
        results.push_back(Result(finder.FindNext(), *selection));
    EXPECT_EQ(JoinLines(results), "A, B, none, A");
    EXPECT_TRUE(finder.HasFound());

    // Only the scope holds this text, and the scope may not match.
    EXPECT_EQ(Result(finder.Find("content", true, true), *selection), "none");

    const auto error = Thrown([&] { finder.Find("", false, false); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->GetMessage().ends_with(" : Invalid arguments passed"));
    EXPECT_TRUE(Thrown([&] { finder.SetScope(CVeskElementPtr(), false, selection); }));
    EXPECT_TRUE(Thrown([&] { finder.SetScope(scope, false, SelectionPtr()); }));
}

TEST(VeskElementFinderTest, EmptyContentHasNothingToFind)
{
    CVeskElementFinder finder;
    finder.SetScope(WrapText("<content/>"), false, SelectionPtr(new CVeskSelection()));
    EXPECT_FALSE(finder.CanFind());
}

TEST(VeskElementFinderTest, DeletedMatchIsForgottenWhereTheFinderWatches)
{
    CVeskElementPtr scope =
        WrapText("<content><first n='F' tag='x'/><old><m n='OLD' tag='x'/></old></content>");
    SelectionPtr selection(new CVeskSelection());
    CVeskElementFinder finder;
    finder.SetScope(scope, false, selection);
    // Inserted after the scope was set: the box and its child are watched.
    scope->AppendChild(WrapText("<box><m n='NEW' tag='x'/></box>"));

    EXPECT_EQ(Result(finder.Find("x", true, true), *selection), "F");
    EXPECT_EQ(Result(finder.FindNext(), *selection), "OLD");
    EXPECT_EQ(Result(finder.FindNext(), *selection), "NEW");
    // The new match leaves a watched parent: the next search starts over.
    CVeskElementPtr box = ByTag(scope, "box");
    box->RemoveChild(ByTag(box, "m")->GetId());
    EXPECT_EQ(Result(finder.FindNext(), *selection), "F");

    // The old match leaves a parent that was there before the scope was set: the finder does
    // not learn of it, finds nothing after it, and then starts over.
    EXPECT_EQ(Result(finder.FindNext(), *selection), "OLD");
    CVeskElementPtr old = ByTag(scope, "old");
    old->RemoveChild(ByTag(old, "m")->GetId());
    EXPECT_EQ(Result(finder.FindNext(), *selection), "none");
    EXPECT_EQ(Result(finder.FindNext(), *selection), "F");

    // The same for a match that leaves the scope itself.
    CVeskElementPtr first = ByTag(scope, "first");
    scope->RemoveChild(first->GetId());
    EXPECT_EQ(Result(finder.FindNext(), *selection), "none");
}

namespace {

// A layout of three pages; pages 1 and 3 hold an element with the text "needle".
struct ThreePages {
    ThreePages() : project(NewProject()), layout(new CLayoutDocument())
    {
        auto* document = static_cast<CLayoutDocument*>(layout.Get());
        document->AttachRootNode(GetOrCreateLayoutElement(project));
        for (int i = 1; i <= 3; ++i) {
            pages.push_back(document->AddPage());
            ids.push_back(pages.back()->GetId());
            const std::string tag = (i == 2) ? "hay" : "needle";
            GetOrCreatePageBody(pages.back())
                ->AppendChild(WrapText("<p n='p" + std::to_string(i) + "' tag='" + tag + "'/>"));
        }
    }

    bool Find(const std::string& text, bool includePages = false, bool currentPageOnly = false)
    {
        return finder.Find(text, false, false, layout, includePages, ids, currentPageOnly,
                           pageSelection, elementSelection);
    }

    // "<selected page id>/<selected element>" after a search, "none" without a match.
    std::string Search(bool found)
    {
        if (!found)
            return "none";
        return Result(true, *pageSelection) + "/" + Result(true, *elementSelection);
    }

    CXmlNode project;
    CVeskElementPtr layout;
    std::vector<CVeskElementPtr> pages;
    std::vector<int> ids;
    SelectionPtr pageSelection{new CVeskSelection()};
    SelectionPtr elementSelection{new CVeskSelection()};
    int focusCalls = 0;
    CVeskLayoutElementFinder finder{[this] { ++focusCalls; }};
};

}  // namespace

TEST(VeskLayoutElementFinderTest, SearchesPageByPageAndStartsOverAfterNone)
{
    ThreePages layout;
    for (const CVeskElementPtr& page : layout.pages)
        page->SetProperty("n", page->GetProperty("id"));
    EXPECT_TRUE(layout.finder.CanFind());

    std::vector<std::string> results;
    for (int i = 0; i < 4; ++i)
        results.push_back(layout.Search(layout.Find("needle")));
    EXPECT_EQ(JoinLines(results), "page/p1, page-2/p3, none, page/p1");
    EXPECT_EQ(layout.focusCalls, 3);

    // A new text starts at the first page again; new options alone do not.
    EXPECT_EQ(layout.Search(layout.Find("needle")), "page-2/p3");
    EXPECT_EQ(layout.Search(layout.Find("eedle")), "page/p1");
    EXPECT_EQ(layout.Search(layout.finder.Find("eedle", true, false, layout.layout, false,
                                               layout.ids, false, layout.pageSelection,
                                               layout.elementSelection)),
              "page-2/p3");
    EXPECT_TRUE(layout.finder.HasFound());
}

TEST(VeskLayoutElementFinderTest, CurrentPageOnlyAndPageMatches)
{
    ThreePages layout;
    for (const CVeskElementPtr& page : layout.pages)
        page->SetProperty("n", page->GetProperty("id"));

    EXPECT_EQ(layout.Search(layout.Find("needle", false, true)), "none");  // no page selected
    layout.pageSelection->Select(layout.pages[2], true, true);
    EXPECT_EQ(layout.Search(layout.Find("needle", false, true)), "page-2/p3");
    EXPECT_EQ(layout.Search(layout.Find("needle", false, true)), "none");

    // A page itself matches only with includePages; it is selected in the page selection.
    layout.finder.ResetSearch();
    layout.elementSelection->Clear();
    EXPECT_EQ(layout.Search(layout.Find("page-1")), "none");
    EXPECT_EQ(layout.Search(layout.Find("page-1", true)), "page-1/");

    // A match outside every page selects nothing.
    const std::string before = layout.Search(true);
    EXPECT_FALSE(layout.finder.SelectMatch(WrapText("<loose/>"), layout.elementSelection));
    EXPECT_EQ(layout.Search(true), before);

    EXPECT_TRUE(Thrown([&] {
        layout.finder.Find("x", false, false, CVeskElementPtr(), false, layout.ids, false,
                           layout.pageSelection, layout.elementSelection);
    }));
    EXPECT_TRUE(Thrown([&] {
        layout.finder.Find("x", false, false, layout.layout, false, layout.ids, false,
                           layout.pageSelection, SelectionPtr());
    }));
}
