// CVeskSelectionInfo.
#include "Shared/Selection/VeskSelectionInfo.h"

#include <algorithm>

#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelectionRecords.h"

CVeskSelectionInfo::CVeskSelectionInfo()
{
    // The focus is a member of this object, and its changes arrive in Update just as those of the
    // registered selections do.
    m_focus.Attach(this);
}

void CVeskSelectionInfo::AddSelection(CSubject* source, const SelectionPtr& selection,
                                      const SelectionPtr& linked)
{
    // Checked first, so a null selection leaves no entry behind.
    CVeskSelection* registered = selection.operator->();
    m_sourceToSelection[source] = selection;
    m_selectionToLinked[selection] = linked;
    // Several sources may share one selection. Two panes with the same one give two source entries
    // but a single entry in m_selections, so it is cleared, copied and restored once.
    const bool known = std::any_of(m_selections.begin(), m_selections.end(),
                                   [registered](const SelectionPtr& entry) {
                                       return entry.Get() == registered;
                                   });
    if (!known)
        m_selections.push_back(selection);
    if (!registered->IsAttached(this))
        registered->Attach(this);
    // Keeps the settled copy at the same number of selections as m_selections; SaveTo ignores a
    // settled copy whose count differs.
    Settle();
}

CVeskSelectionInfo::SelectionPtr
CVeskSelectionInfo::GetLinkedSelection(const SelectionPtr& selection) const
{
    const auto found = m_selectionToLinked.find(selection);
    return found == m_selectionToLinked.end() ? SelectionPtr() : found->second;
}

CVeskSelectionInfo::SelectionPtr CVeskSelectionInfo::GetSelectionOfSource(CSubject* source) const
{
    const auto found = m_sourceToSelection.find(source);
    return found == m_sourceToSelection.end() ? SelectionPtr() : found->second;
}

CVeskSelectionInfo::SelectionPtr CVeskSelectionInfo::GetFocusedSelection(int group) const
{
    CSubject* focused = m_focus.GetFocused(group);
    return focused == nullptr ? SelectionPtr() : GetSelectionOfSource(focused);
}

CSubject* CVeskSelectionInfo::GetSelectionSource(const SelectionPtr& selection) const
{
    VESK_CHECK_ARGS(selection.Get() != nullptr);
    // When several sources share the selection, the one that comes first in the map's order is
    // returned.
    for (const auto& [source, registered] : m_sourceToSelection) {
        if (registered.Get() == selection.Get())
            return source;
    }
    return nullptr;
}

void CVeskSelectionInfo::ClearAllSelections()
{
    // Observers of a selection may register others while they are told; walk a copy.
    const std::vector<SelectionPtr> selections = m_selections;
    for (const SelectionPtr& selection : selections)
        selection->Clear();
}

void CVeskSelectionInfo::SaveTo(CVeskSelectionInfo* snapshot) const
{
    VESK_CHECK_ARGS(snapshot != nullptr);
    // CopyInto appends, so the new copies begin at this index: a snapshot that already held two
    // selections gets them from index 2 on.
    const size_t first = snapshot->m_selections.size();
    CopyInto(snapshot);
    // Outside a notification the live state just copied is the right one. While observers are
    // being told of a change, the live selections already hold the new state, so the settled copy
    // is needed.
    if (m_passingOn == 0 || !m_settled ||
        m_settled->m_selections.size() != m_selections.size())
        return;
    // The panes and groups stay as they are now; what was selected and focused is taken from
    // before the change.
    for (size_t index = 0; index < m_selections.size(); ++index)
        m_settled->m_selections[index]->CopyTo(snapshot->m_selections[first + index].Get());
    snapshot->m_focus.TakeFocusedMembers(m_settled->m_focus);
}

void CVeskSelectionInfo::CopyInto(CVeskSelectionInfo* snapshot) const
{
    // The two maps keep pointing at the live selections; only m_selections receives separate
    // copies. A copy is therefore matched to its live selection by index alone, and the order of
    // m_selections must not change.
    snapshot->m_sourceToSelection = m_sourceToSelection;
    snapshot->m_selectionToLinked = m_selectionToLinked;
    for (const SelectionPtr& selection : m_selections) {
        CVeskSelection* live = selection.operator->();
        SelectionPtr copy(new CVeskSelection());
        live->CopyTo(copy.Get());
        snapshot->m_selections.push_back(copy);
    }
    m_focus.CopyTo(&snapshot->m_focus);
}

void CVeskSelectionInfo::RestoreFrom(const CVeskSelectionInfo& snapshot)
{
    VESK_CHECK_ARGS(snapshot.m_sourceToSelection.size() == m_sourceToSelection.size() &&
                    snapshot.m_selectionToLinked.size() == m_selectionToLinked.size());
    m_sourceToSelection = snapshot.m_sourceToSelection;
    m_selectionToLinked = snapshot.m_selectionToLinked;
    VESK_CHECK_INTERNAL(snapshot.m_selections.size() == m_selections.size());
    // The live selection objects stay and only take over contents, so panes and observers holding
    // them remain connected. Each Assign notifies, so observers are told while later selections
    // still have their old contents.
    for (size_t index = 0; index < m_selections.size(); ++index) {
        CVeskSelection* live = m_selections[index].operator->();
        live->Assign(*snapshot.m_selections[index]);
    }
    // The focus's notification reaches Update, which passes it on.
    m_focus.Assign(snapshot.m_focus);
}

void CVeskSelectionInfo::Update(NotificationRecord* record)
{
    if (dynamic_cast<CVeskSelection*>(record->sender) != nullptr) {
        // A selection also reports each added and removed id; those are dropped here, and only the
        // closing change notice is passed on.
        if (record->code != kSelectionChanged)
            return;
        SelectionPtr changed;
        for (const auto& [source, selection] : m_sourceToSelection) {
            if (static_cast<CSubject*>(selection.Get()) == record->sender) {
                changed = selection;
                break;
            }
        }
        SelectionChangedRecord passed(changed);
        PassOn(&passed);
    } else if (dynamic_cast<CVeskFocus*>(record->sender) != nullptr) {
        NotificationRecord passed(kSelectionInfoFocusChanged);
        PassOn(&passed);
    }
}

void CVeskSelectionInfo::PassOn(NotificationRecord* record)
{
    // Counts nested notifications. If an observer changes another selection while being told, the
    // count goes 1, 2, 1, 0 and the state settles only at 0, so a snapshot saved at the inner
    // level still gets the state before the outer change.
    ++m_passingOn;
    try {
        Notify(record);
    } catch (...) {
        // The count must also drop when an observer throws; otherwise it would never return to 0
        // and SaveTo would keep using an outdated settled state.
        if (--m_passingOn == 0)
            Settle();
        throw;
    }
    if (--m_passingOn == 0)
        Settle();
}

void CVeskSelectionInfo::Settle()
{
    // Uses CopyInto rather than SaveTo, which during a notification would write the previous
    // settled state back. The old copy is replaced only once the new one is complete.
    auto settled = std::make_unique<CVeskSelectionInfo>();
    CopyInto(settled.get());
    m_settled = std::move(settled);
}
