/*
 * Checks how the focus within groups of panes and the selections belonging to those panes are
 * tracked, reported, saved and restored. Panes are plain subjects that send source codes. The
 * focus turns these into one focused pane per group, and the selection info looks up the selection
 * registered for that pane. Changes of both kinds pass through the info to its observers, code 1
 * for the focus and code 0 for a selection. Many expectations compare one combined log, so the
 * order in which observers were attached matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskFocus.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Model/VeskElementTestSupport.h"
#include "VeskSelectionTestSupport.h"
#include "Shared/Xml/XmlTestSupport.h"

namespace {

using SelectionPtr = CSharedPointer<CVeskSelection>;

// The layout page's arrangement: a page list, an element tree and a third pane; the element
// selection stands in front of the page selection.
struct LayoutPanes {
    CVeskElementPtr root = WrapText("<layout><p1><x/><y/></p1><p2><z/></p2></layout>");
    SelectionPtr pages{new CVeskSelection()};
    SelectionPtr elements{new CVeskSelection()};
    CSubject pageList;
    CSubject elementTree;
    // This pane has no selection of its own: it is registered with the one that elementTree
    // drives, so two panes share that selection.
    CSubject third;
    CVeskSelectionInfo info;

    LayoutPanes()
    {
        // SetSource decides which pane's item codes change a selection. AddSelection below only
        // records which selection belongs to a pane, and the two are independent.
        pages->SetSource(root, &pageList);
        elements->SetSource(root, &elementTree);
        info.AddSelection(&pageList, pages, SelectionPtr());
        // The third argument is the selection linked behind this one, so GetLinkedSelection leads
        // from elements to pages but not back.
        info.AddSelection(&elementTree, elements, pages);
        info.AddSelection(&third, elements, pages);
        CVeskFocus& focus = info.GetFocus();
        focus.AddSource(&pageList, 1);
        focus.AddSource(&pageList, 2);
        focus.AddSource(&elementTree, 1);
        focus.AddSource(&elementTree, 2);
        // A member of group 2 only, so focus on this pane leaves the focused pane of group 1 as it
        // was.
        focus.AddSource(&third, 2);
    }

    // Replaces the whole selection in one call and keeps the order of the tags: {"y", "x"} is read
    // back as "y x".
    void Pick(const SelectionPtr& selection, const std::vector<std::string>& tags)
    {
        selection->SetElements(ByTags(root, tags));
    }
};

}  // namespace

TEST(VeskFocus, MembersBecomeFocusedInAllTheirGroups)
{
    CVeskFocus focus;
    CSubject tree;
    CSubject list;
    CSubject stranger;
    // Adding the same pane to the same group again has no effect. After three calls the pane has
    // one observer and the groups 1 and 2.
    focus.AddSource(&tree, 2);
    focus.AddSource(&tree, 2);
    focus.AddSource(&tree, 1);
    focus.AddSource(&list, 2);
    EXPECT_EQ(tree.GetObservers().size(), 1u);
    EXPECT_TRUE(focus.IsSource(&tree));
    EXPECT_FALSE(focus.IsSource(&stranger));
    // The result replaces what the caller's vector held: the 7 disappears, and for an unknown pane
    // the vector ends up empty.
    std::vector<int> groups{7};
    focus.GetGroupsOf(&tree, &groups);
    EXPECT_EQ(groups, (std::vector<int>{1, 2}));
    focus.GetGroupsOf(&stranger, &groups);
    EXPECT_TRUE(groups.empty());
    // Membership does not give focus: no pane has reported yet. A group that nobody joined also
    // answers null and does not throw.
    EXPECT_EQ(focus.GetFocused(1), nullptr);
    EXPECT_EQ(focus.GetFocused(9), nullptr);

    SelectionLog log{CVeskElementPtr()};
    log.Watch(&focus, "focus");
    SendFromSource(tree, kSourceFocusGained);
    // One notification, although the focused pane changed in two groups at once.
    EXPECT_EQ(log.Take(), "focus:0");
    EXPECT_EQ(focus.GetFocused(1), &tree);
    EXPECT_EQ(focus.GetFocused(2), &tree);
    SendFromSource(list, kSourceFocusGained);
    EXPECT_EQ(focus.GetFocused(1), &tree);
    EXPECT_EQ(focus.GetFocused(2), &list);
    log.Take();
    // Losing the focus changes nothing and is not reported. The group keeps its last focused pane
    // until another member gains the focus.
    SendFromSource(list, kSourceFocusLost);
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(focus.GetFocused(2), &list);

    // A silent copy, then an assignment that notifies.
    CVeskFocus copy;
    focus.CopyTo(&copy);
    EXPECT_EQ(copy.GetFocused(2), &list);
    // Moves group 2 away from the copied state, so that the assignment has something to bring
    // back.
    SendFromSource(tree, kSourceFocusGained);
    log.Take();
    focus.Assign(copy);
    EXPECT_EQ(log.Take(), "focus:0");
    EXPECT_EQ(focus.GetFocused(2), &list);
    EXPECT_EQ(focus.GetFocused(1), &tree);

    // Each of these calls must refuse a null pointer with the same message ending, whichever
    // argument it is.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { focus.AddSource(nullptr, 1); },
             [&] { focus.GetGroupsOf(&tree, nullptr); },
             [&] { (void)focus.IsSource(nullptr); },
             [&] { focus.CopyTo(nullptr); },
         }) {
        const auto failure = Thrown(call);
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->GetMessage().ends_with(" : Invalid arguments passed"));
    }
}

TEST(VeskSelectionInfo, FindsSelectionsByFocusLinkAndSource)
{
    LayoutPanes panes;
    CVeskSelectionInfo& info = panes.info;
    EXPECT_EQ(info.GetFocusedSelection(1).Get(), nullptr);
    SelectionLog log(panes.root);
    log.Watch(&info, "info");
    log.Watch(panes.pages.Get(), "pages");
    log.Watch(panes.elements.Get(), "elements");

    // The third pane shares its selection with the element tree, so group 2 now answers with
    // elements, while group 1 still has no focused pane.
    SendFromSource(panes.third, kSourceFocusGained);
    EXPECT_EQ(log.Take(), "info:1");
    EXPECT_EQ(info.GetFocusedSelection(2).Get(), panes.elements.Get());
    EXPECT_EQ(info.GetFocusedSelection(1).Get(), nullptr);
    EXPECT_EQ(info.GetLinkedSelection(panes.elements).Get(), panes.pages.Get());
    EXPECT_EQ(info.GetLinkedSelection(panes.pages).Get(), nullptr);
    EXPECT_EQ(info.GetSelectionOfSource(&panes.pageList).Get(), panes.pages.Get());
    EXPECT_EQ(info.GetSelectionOfSource(&panes.third).Get(), panes.elements.Get());
    // Two panes are registered with this selection, and the one with the lower address is
    // returned. Callers cannot rely on getting the focused pane or the one added first.
    EXPECT_EQ(info.GetSelectionSource(panes.elements),
              std::min<CSubject*>(&panes.elementTree, &panes.third));
    // An unregistered selection gives null, whereas a null selection throws, as the last line of
    // this test checks.
    EXPECT_EQ(info.GetSelectionSource(SelectionPtr(new CVeskSelection())), nullptr);

    // Only the selections' change codes are passed on, naming the selection; the info observes
    // the selections before the log does, so its line comes first.
    SendFromSource(panes.elementTree, kSourceItemSelected, ByTag(panes.root, "x")->GetId());
    EXPECT_EQ(log.Take(), "elements:1 x, info:0 elements, elements:0");
    info.ClearAllSelections();
    // The page selection was already empty and still reports its change. The element selection
    // first reports x as removed, then the change as a whole.
    EXPECT_EQ(log.Take(), "info:0 pages, pages:0, elements:2 x, info:0 elements, elements:0");
    // Clearing empties the selections but keeps their registration and the focus.
    EXPECT_EQ(info.GetFocusedSelection(2).Get(), panes.elements.Get());

    // A registered selection that no source names any more is passed on as null.
    SelectionPtr other(new CVeskSelection());
    // Registering a pane again replaces its selection. The element tree still names elements, so
    // its changes keep their name until that pane is moved over as well.
    info.AddSelection(&panes.third, other, SelectionPtr());
    log.Take();
    panes.elements->Clear();
    EXPECT_EQ(log.Take(), "info:0 elements, elements:0");
    info.AddSelection(&panes.elementTree, other, SelectionPtr());
    log.Take();
    panes.elements->Clear();
    EXPECT_EQ(log.Take(), "info:0 null, elements:0");

    CSubject pane;
    const auto failure = Thrown([&] { info.AddSelection(&pane, SelectionPtr(), SelectionPtr()); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->GetMessage(),
              "Cannot access class members: NULL pointer in T* operator-> () const");
    // The failed call must leave no trace, neither an entry for the pane nor a null selection that
    // a later loop over all selections would meet.
    EXPECT_EQ(info.GetSelectionOfSource(&pane).Get(), nullptr);
    info.ClearAllSelections();  // no null entry was left behind
    EXPECT_TRUE(Thrown([&] { info.GetSelectionSource(SelectionPtr()); }).has_value());
}

TEST(VeskSelectionInfo, RestoreBringsBackSelectionsAndFocusOfTheSnapshot)
{
    LayoutPanes panes;
    CVeskSelectionInfo& info = panes.info;
    panes.Pick(panes.pages, {"p1"});
    panes.Pick(panes.elements, {"y", "x"});
    SendFromSource(panes.elementTree, kSourceFocusGained);
    CVeskSelectionInfo snapshot;
    info.SaveTo(&snapshot);
    // The snapshot refers to the same selection objects as the live info, but keeps their contents
    // apart, so the picks below do not alter it.
    EXPECT_EQ(snapshot.GetFocusedSelection(1).Get(), panes.elements.Get());

    // Both selections and the focus are moved away from the saved state, so each has to be brought
    // back by the restore.
    panes.Pick(panes.pages, {"p2"});
    panes.Pick(panes.elements, {"z"});
    SendFromSource(panes.pageList, kSourceFocusGained);
    EXPECT_EQ(info.GetFocusedSelection(1).Get(), panes.pages.Get());
    SelectionLog log(panes.root);
    log.Watch(&info, "info");
    log.Watch(panes.pages.Get(), "pages");
    log.Watch(panes.elements.Get(), "elements");

    // Works selection by selection and sets the focus last. Within a selection, the present
    // elements go first, then the saved ones come back in their saved order, y before x, followed
    // by a single change code.
    info.RestoreFrom(snapshot);
    EXPECT_EQ(log.Take(),
              "pages:2 p2, pages:1 p1, info:0 pages, pages:0, "
              "elements:2 z, elements:1 y, elements:1 x, info:0 elements, elements:0, info:1");
    EXPECT_EQ(SelectedTags(*panes.pages), "p1");
    EXPECT_EQ(SelectedTags(*panes.elements), "y x");
    EXPECT_EQ(info.GetFocusedSelection(1).Get(), panes.elements.Get());
    EXPECT_EQ(info.GetFocusedSelection(2).Get(), panes.elements.Get());

    // The live selection still follows its source after the restore.
    SendFromSource(panes.elementTree, kSourceItemSelected, ByTag(panes.root, "z")->GetId());
    // The newly picked element joins the end of the restored order.
    EXPECT_EQ(SelectedTags(*panes.elements), "y x z");

    // A snapshot of another shape.
    CVeskSelectionInfo empty;
    log.Take();
    const auto mismatch = Thrown([&] { info.RestoreFrom(empty); });
    ASSERT_TRUE(mismatch.has_value());
    EXPECT_TRUE(mismatch->GetMessage().ends_with(" : Invalid arguments passed"));
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(info.GetSelectionOfSource(&panes.pageList).Get(), panes.pages.Get());

    // Saving twice into one snapshot doubles its selections, which then cannot be restored.
    info.SaveTo(&snapshot);
    const auto doubled = Thrown([&] { info.RestoreFrom(snapshot); });
    ASSERT_TRUE(doubled.has_value());
    EXPECT_NE(doubled->GetMessage().find("An internal error has occurred."), std::string::npos);
    // This refusal also comes before the first change, so the live state stays whole.
    EXPECT_EQ(log.Take(), "");
    EXPECT_TRUE(Thrown([&] { info.SaveTo(nullptr); }).has_value());
}

// A pane commits its pending edit when it hears of a change that has already happened; the
// step it records must hold the selection and focus the edit was made for.
TEST(VeskSelectionInfo, ASnapshotSavedWhileAChangeIsPassedOnHoldsTheStateBeforeIt)
{
    LayoutPanes panes;
    CVeskSelectionInfo& info = panes.info;
    panes.Pick(panes.pages, {"p1"});
    SendFromSource(panes.elementTree, kSourceFocusGained);
    panes.Pick(panes.elements, {"x"});
    // A member added after the last change is kept by every snapshot.
    CSubject late;
    info.GetFocus().AddSource(&late, 3);

    // Saves from inside the notification, while the change is still being passed on. Each call
    // needs a fresh snapshot, because saving twice into one doubles its selections.
    struct Committer : CObserver {
        CVeskSelectionInfo* info = nullptr;
        std::vector<std::unique_ptr<CVeskSelectionInfo>> saved;
        void Update(NotificationRecord*) override
        {
            saved.push_back(std::make_unique<CVeskSelectionInfo>());
            info->SaveTo(saved.back().get());
        }
    } committer;
    committer.info = &info;
    info.Attach(&committer);

    const struct {
        const char* change;
        std::function<void()> act;
    } cases[] = {
        {"focus to the page list", [&] { SendFromSource(panes.pageList, kSourceFocusGained); }},
        {"another element", [&] { panes.Pick(panes.elements, {"y"}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Both cases start from the same state. These two calls may notify the committer too, so
        // its list is emptied just before the change under test.
        SendFromSource(panes.elementTree, kSourceFocusGained);
        panes.Pick(panes.elements, {"x"});
        committer.saved.clear();
        c.act();
        // Exactly one notification reaches the info's observers per change, even where a pick
        // removes one element and adds another.
        ASSERT_EQ(committer.saved.size(), 1u);
        // Refers to the snapshot itself, not to the slot in the vector. The restore below notifies
        // the committer, which appends more snapshots, and the reference outlasts a reallocation
        // of the vector.
        CVeskSelectionInfo& before = *committer.saved.front();
        // In the first case the live focus has already moved to the page list, yet the snapshot
        // still answers with the element selection.
        EXPECT_EQ(before.GetFocusedSelection(1).Get(), panes.elements.Get());

        // Restored, it brings back the element and the focus the change replaced.
        info.RestoreFrom(before);
        EXPECT_EQ(SelectedTags(*panes.elements), "x");
        EXPECT_EQ(info.GetFocusedSelection(1).Get(), panes.elements.Get());
        // The late pane joined its group without any focus change following, so a snapshot made
        // only of the state at the last change would lose it.
        std::vector<int> groups;
        info.GetFocus().GetGroupsOf(&late, &groups);
        EXPECT_EQ(groups, std::vector<int>{3});
    }

    // Outside a change a snapshot is the present state.
    info.Detach(&committer);
    SendFromSource(panes.pageList, kSourceFocusGained);
    CVeskSelectionInfo now;
    info.SaveTo(&now);
    EXPECT_EQ(now.GetFocusedSelection(1).Get(), panes.pages.Get());
}
