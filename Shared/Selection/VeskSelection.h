// CVeskSelection: one pane's set of selected elements, in the order they were selected.
//
// It observes a source pane (an element tree), which sends it element ids to select and
// unselect, and tells its own observers what was added, what was removed and that the set
// changed (codes and records in Shared/Selection/VeskSelectionRecords.h). Elements are told apart by
// id, never by pointer. The selection holds counted pointers and does not watch the elements:
// an element that leaves the document stays selected, and alive, until the selection changes.
//
// Shared through CSharedPointer by the page, its panes, finders, commands and selection info;
// user-interface thread only.
#pragma once

#include <vector>

#include "Shared/Base/Observer.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"

class CVeskSelection : public CObserver, public CSubject {
public:
    using ConstIterator = std::vector<CVeskElementPtr>::const_iterator;

    CVeskSelection() = default;
    ~CVeskSelection() override = default;

    // Looks the source's ids up in the root's subtree. A null source is an argument failure.
    void SetSource(const CVeskElementPtr& root, CSubject* source);
    // Attaches to the source (an earlier source stays attached) and replaces the roots.
    void SetSourceRoots(const std::vector<CVeskElementPtr>& roots, CSubject* source);

    // clearFirst: removes everything first. add: appends the element unless its id is
    // selected; otherwise removes it. A null element is an internal failure, nothing changed.
    void Select(const CVeskElementPtr& element, bool add, bool clearFirst);
    void Clear();
    // Replaces the selected elements, with notifications.
    void SetElements(const std::vector<CVeskElementPtr>& elements);

    bool Contains(int id) const;
    // The position of the element with that id, or End().
    ConstIterator Find(int id) const;
    ConstIterator Begin() const { return m_selected.begin(); }
    ConstIterator End() const { return m_selected.end(); }
    // Appends the selected elements in order; a null list is an argument failure.
    void GetElements(std::vector<CVeskElementPtr>* elements) const;
    int GetCount() const { return static_cast<int>(m_selected.size()); }
    bool IsEmpty() const { return m_selected.empty(); }
    bool HasSeveral() const { return m_selected.size() > 1; }

    // Copies roots, elements and batch state into the target without notifying anyone; the
    // target's observers and sources stay. A null target is an argument failure.
    void CopyTo(CVeskSelection* target) const;
    // Takes over the other's roots, elements (with notifications) and batch state.
    void Assign(const CVeskSelection& other);

    // The element with that id in the first root that holds it; null when none does.
    CVeskElementPtr FindInRoots(int id) const;

    void Update(NotificationRecord* record) override;

private:
    // Sends "removed" for each selected element, then empties the list.
    void RemoveAllWithNotice();
    // Appends the element unless its id is selected, then sends "added" either way.
    void AddWithNotice(const CVeskElementPtr& element);
    void NotifyId(int code, int id);
    void NotifyChangedUnlessBatch();

    std::vector<CVeskElementPtr> m_roots;
    std::vector<CVeskElementPtr> m_selected;
    int m_inBatch = 0;
};

// The selected elements that have no selected ancestor, in document order (reversed with
// reverse set); the result is emptied first. Elements without a parent or without DOM element
// are left out. A null selection or result is an argument failure.
void GetSelectedSubtreeRoots(const CSharedPointer<CVeskSelection>& selection, bool reverse,
                             std::vector<CVeskElementPtr>* result);
