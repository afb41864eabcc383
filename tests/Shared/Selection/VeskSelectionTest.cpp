/*
 * Exercises a selection of elements through the records it sends its observers. A test fills a
 * CVeskSelection, attaches a SelectionLog, acts, and compares the log's short text: 1 with a tag
 * for an element added, 2 for one removed, and a bare 0 that closes a change. Actions come as
 * direct calls or as records from a source subject, whose element ids are looked up under given
 * roots. The last test reduces selections to their topmost elements. Since Take empties the log, a
 * check covers just what happened since the one before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Model/VeskElementTestSupport.h"
#include "VeskSelectionTestSupport.h"
#include "Shared/Xml/XmlTestSupport.h"


TEST(VeskSelection, OperationsSendTheirCodesInOrder)
{
    const CVeskElementPtr root = WrapText("<site><a/><b/><c/><e/></site>");
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::function<void(CVeskSelection&)> action;
        std::string codes;
        std::string after;
    };
    const auto element = [&root](const char* tag) { return ByTag(root, tag); };
    // The codes show requests rather than effects: adding a selected element still sends 1 and
    // removing an absent one still sends 2, though the selection stays as it was. The last case
    // sets b, c, b and sends 1 b twice, yet holds b once, at its first place.
    const std::vector<Case> cases{
        {"add with others selected, clearing first", {"a", "b"},
         [&](CVeskSelection& s) { s.Select(element("e"), true, true); }, "2 a, 2 b, 1 e, 0",
         "e"},
        {"add appends in selection order", {"b"},
         [&](CVeskSelection& s) { s.Select(element("a"), true, false); }, "1 a, 0", "b a"},
        {"add of a selected element", {"a", "b"},
         [&](CVeskSelection& s) { s.Select(element("a"), true, false); }, "1 a, 0", "a b"},
        {"remove of a selected element", {"a", "b", "c"},
         [&](CVeskSelection& s) { s.Select(element("b"), false, false); }, "2 b, 0", "a c"},
        {"remove of an element not selected", {"a"},
         [&](CVeskSelection& s) { s.Select(element("b"), false, false); }, "2 b, 0", "a"},
        {"remove, clearing first", {"a", "b"},
         [&](CVeskSelection& s) { s.Select(element("a"), false, true); }, "2 a, 2 b, 2 a, 0",
         ""},
        {"clear", {"a", "b"}, [](CVeskSelection& s) { s.Clear(); }, "2 a, 2 b, 0", ""},
        {"clear of an empty selection", {}, [](CVeskSelection& s) { s.Clear(); }, "0", ""},
        {"set elements with a repeated one", {"a"},
         [&](CVeskSelection& s) { s.SetElements(ByTags(root, {"b", "c", "b"})); },
         "2 a, 1 b, 1 c, 1 b, 0", "b c"},
    };
    for (const Case& test : cases) {
        CVeskSelection selection;
        // Filled before the log is attached, so the records of this set-up stay out of the
        // expected codes.
        selection.SetElements(ByTags(root, test.before));
        SelectionLog log(root);
        log.Watch(&selection);
        test.action(selection);
        EXPECT_EQ(log.Take(), test.codes) << test.name;
        EXPECT_EQ(SelectedTags(selection), test.after) << test.name;
    }
}

TEST(VeskSelection, QueriesCopiesAndFailures)
{
    const CVeskElementPtr root = WrapText("<site><a/><b/><c/></site>");
    CVeskSelection selection;
    selection.SetElements(ByTags(root, {"b", "a"}));
    const int a = ByTag(root, "a")->GetId();
    EXPECT_TRUE(selection.Contains(a));
    EXPECT_FALSE(selection.Contains(ByTag(root, "c")->GetId()));
    // Iteration follows the order of selecting, not of the document: b was given first, so a
    // stands at offset 1.
    EXPECT_EQ(selection.Find(a) - selection.Begin(), 1);
    EXPECT_TRUE(selection.Find(ByTag(root, "c")->GetId()) == selection.End());
    EXPECT_EQ(selection.GetCount(), 2);
    EXPECT_TRUE(selection.HasSeveral());
    EXPECT_FALSE(selection.IsEmpty());

    // The copy is silent and carries the elements; assigning it back notifies.
    CVeskSelection copy;
    SelectionLog copyLog(root);
    copyLog.Watch(&copy);
    selection.CopyTo(&copy);
    EXPECT_EQ(copyLog.Take(), "");
    EXPECT_EQ(SelectedTags(copy), "b a");
    CVeskSelection other;
    other.SetElements(ByTags(root, {"c"}));
    copy.Assign(other);
    EXPECT_EQ(copyLog.Take(), "2 b, 2 a, 1 c, 0");
    // Assigning a selection to itself still removes and adds its element. The 1 c after the 2 c
    // shows that the elements must be read before the target is cleared, or nothing would be left
    // to add.
    copy.Assign(copy);
    EXPECT_EQ(copyLog.Take(), "2 c, 1 c, 0");

    // A null element changes nothing and tells nobody.
    SelectionLog log(root);
    log.Watch(&selection);
    // Clearing first is asked for as well, so the null check has to come before the clearing;
    // otherwise b and a would be gone when the call throws.
    EXPECT_TRUE(Thrown([&] { selection.Select(CVeskElementPtr(), true, true); }).has_value());
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(SelectedTags(selection), "b a");

    // GetElements appends to the vector it gets, so the c already there stays in front.
    std::vector<CVeskElementPtr> appended{ByTag(root, "c")};
    selection.GetElements(&appended);
    EXPECT_EQ(Tags(appended), "c b a");
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { selection.GetElements(nullptr); },
             [&] { selection.CopyTo(nullptr); },
             [&] { selection.SetSource(root, nullptr); },
         }) {
        const auto failure = Thrown(call);
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->GetMessage().ends_with(" : Invalid arguments passed"))
            << failure->GetMessage();
    }
}

TEST(VeskSelection, SourceSelectsByIdAndBatchesGiveOneChange)
{
    const CVeskElementPtr root = WrapText("<site><a/><b><c/></b></site>");
    const CVeskElementPtr elsewhere = WrapText("<other><x/></other>");
    const int a = ByTag(root, "a")->GetId();
    const int b = ByTag(root, "b")->GetId();
    const int c = ByTag(root, "c")->GetId();
    CSubject tree;
    CVeskSelection selection;
    selection.SetSource(root, &tree);
    SelectionLog log(root);
    log.Watch(&selection);

    // Within a batch the element records still go out at once; just the closing 0 is held back
    // until the batch ends.
    SendFromSource(tree, kSourceBatchBegin);
    SendFromSource(tree, kSourceItemSelected, a);
    SendFromSource(tree, kSourceItemSelected, c);
    EXPECT_EQ(log.Take(), "1 a, 1 c");
    SendFromSource(tree, kSourceBatchEnd);
    EXPECT_EQ(log.Take(), "0");
    SendFromSource(tree, kSourceBatchEnd);  // batches do not nest
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(SelectedTags(selection), "a c");

    SendFromSource(tree, kSourceItemUnselected, a);
    EXPECT_EQ(log.Take(), "2 a, 0");
    SendFromSource(tree, kSourceItemSelected, ByTag(elsewhere, "x")->GetId());  // not under the root
    SendFromSource(tree, kSourceFocusGained, b);
    SendFromSource(tree, kSourceFocusLost, b);
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(SelectedTags(selection), "c");

    // Several roots; the sender of the second source is looked up in them too.
    CSubject list;
    selection.SetSourceRoots({elsewhere, root}, &list);
    SendFromSource(list, kSourceItemSelected, ByTag(elsewhere, "x")->GetId());
    SendFromSource(tree, kSourceItemSelected, b);
    // The log's root does not hold x, so x appears by its id number instead of its tag. The b
    // shows that the first source stays attached after the second is set, and the check below that
    // setting roots leaves the earlier c selected.
    EXPECT_EQ(log.Take(), "1 " + std::to_string(ByTag(elsewhere, "x")->GetId()) + ", 0, 1 b, 0");
    EXPECT_EQ(SelectedTags(selection), "c x b");

    // A null among the roots makes the lookup fail instead of being skipped. An id that was merely
    // not found was ignored without an error above.
    selection.SetSourceRoots({root, CVeskElementPtr()}, &list);
    const auto failure = Thrown([&] { SendFromSource(list, kSourceItemSelected, 999999); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->GetMessage().find("An internal error has occurred."), std::string::npos);
}

TEST(GetSelectedSubtreeRoots, GivesTheTopmostSelectedElementsInDocumentOrder)
{
    // late is the sixth child of k1 and early the first of k2, yet late comes first in the
    // document. Ordering by the position among siblings alone would turn them round; the
    // comparison has to be made where the two branches part, at k1 and k2.
    const CVeskElementPtr root = WrapText(
        "<layout><page><body><x/><y/></body></page><s1/><!-- note --><s2/><s3/>"
        "<k><k0/><k1><n0/><n1/><n2/><n3/><n4/><late/></k1><k2><early/></k2></k></layout>");
    const CVeskElementPtr loose = WrapText("<loose/>");
    struct Case {
        const char* name;
        std::vector<std::string> selected;
        bool reverse;
        std::string expected;
    };
    // Elements below another selected one drop out: from s2, y, k1 and late, the late goes because
    // k1 holds it, and y leads since its page precedes s2.
    const std::vector<Case> cases{
        {"a page and one of its descendants", {"page", "x"}, false, "page"},
        {"a descendant, then its page", {"y", "x", "page"}, false, "page"},
        {"siblings out of order", {"s3", "s1", "s2"}, false, "s1 s2 s3"},
        {"siblings out of order, reversed", {"s3", "s1", "s2"}, true, "s3 s2 s1"},
        {"branches decided by the upper level", {"early", "late"}, false, "late early"},
        {"mixed depths", {"s2", "y", "k1", "late"}, false, "y s2 k1"},
        {"nothing selected", {}, false, ""},
    };
    for (const Case& test : cases) {
        CSharedPointer<CVeskSelection> selection(new CVeskSelection());
        selection->SetElements(ByTags(root, test.selected));
        std::vector<CVeskElementPtr> result{ByTag(root, "s1")};  // emptied first
        GetSelectedSubtreeRoots(selection, test.reverse, &result);
        EXPECT_EQ(Tags(result), test.expected) << test.name;
    }

    CSharedPointer<CVeskSelection> withLoose(new CVeskSelection());
    withLoose->SetElements({loose, ByTag(root, "s2")});
    std::vector<CVeskElementPtr> result;
    GetSelectedSubtreeRoots(withLoose, false, &result);
    EXPECT_EQ(Tags(result), "s2");

    EXPECT_TRUE(Thrown([&] {
                    GetSelectedSubtreeRoots(CSharedPointer<CVeskSelection>(), false, &result);
                }).has_value());
    EXPECT_TRUE(Thrown([&] { GetSelectedSubtreeRoots(withLoose, false, nullptr); }).has_value());
}
