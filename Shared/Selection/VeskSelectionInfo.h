// CVeskSelectionInfo: a page's view of its panes' selections and of the focus. It tells the
// commands which selection to act on (the selection of the focused pane of a group, and the
// selection linked behind it), and undo commands save it into a snapshot of their own when
// they run and restore it when they are undone or redone.
//
// It passes on each registered selection's kSelectionChanged as
// kSelectionInfoSelectionChanged, and every notification of its focus as
// kSelectionInfoFocusChanged. A snapshot is a plain CVeskSelectionInfo that nothing observes;
// it can only be restored into the info it was saved from, since selections are matched by
// position.
//
// A pane's pending edit is committed when it hears of a change of selection or focus, which
// has already happened by then, while the edit was made for the elements selected before it.
// A snapshot saved while the info is passing a change on therefore holds the selections and
// focus as they stood before the change, so that the committed step undoes on its own
// elements. User-interface thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Shared/Base/Observer.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Selection/VeskFocus.h"
#include "Shared/Selection/VeskSelection.h"

class CVeskSelectionInfo : public CSubject, public CObserver {
public:
    using SelectionPtr = CSharedPointer<CVeskSelection>;

    CVeskSelectionInfo();
    ~CVeskSelectionInfo() override = default;

    // Registers the source's selection (replacing the source's earlier one) and the selection
    // behind it (null allowed), and observes the selection. A null selection fails with the
    // counted pointer's access failure before anything changes.
    void AddSelection(CSubject* source, const SelectionPtr& selection, const SelectionPtr& linked);
    // Null when none is registered.
    SelectionPtr GetLinkedSelection(const SelectionPtr& selection) const;
    SelectionPtr GetSelectionOfSource(CSubject* source) const;
    // The selection of the group's focused source; null when there is none.
    SelectionPtr GetFocusedSelection(int group) const;
    // The first source (in pointer order) whose selection is that object; null when none. A
    // null selection is an argument failure.
    CSubject* GetSelectionSource(const SelectionPtr& selection) const;
    // Clears every selection in order of registration; the focus stays.
    void ClearAllSelections();
    CVeskFocus& GetFocus() { return m_focus; }

    // Copies both maps, a private copy of each selection (appended; the snapshot's list is
    // not emptied first) and the focus into the snapshot; while a change is being passed on,
    // those from before it. Null is an argument failure.
    void SaveTo(CVeskSelectionInfo* snapshot) const;
    // Puts the maps back, gives each live selection its saved elements (with notifications)
    // and restores the focus. Maps of another size: argument failure, nothing changed; a
    // selection list of another length: internal failure after the maps were restored.
    void RestoreFrom(const CVeskSelectionInfo& snapshot);

    void Update(NotificationRecord* record) override;

private:
    // Orders selections by the address of the object they share.
    struct BySelectionAddress {
        bool operator()(const SelectionPtr& a, const SelectionPtr& b) const
        {
            return a.Get() < b.Get();
        }
    };

    void CopyInto(CVeskSelectionInfo* snapshot) const;
    // Remembers the present state as the one a change starts from.
    void Settle();
    void PassOn(NotificationRecord* record);

    std::vector<SelectionPtr> m_selections;
    std::map<CSubject*, SelectionPtr> m_sourceToSelection;
    std::map<SelectionPtr, SelectionPtr, BySelectionAddress> m_selectionToLinked;
    CVeskFocus m_focus;
    // The state before the change being passed on; none in a snapshot.
    std::unique_ptr<CVeskSelectionInfo> m_settled;
    int m_passingOn = 0;
};
