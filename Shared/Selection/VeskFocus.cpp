// CVeskFocus.
#include "Shared/Selection/VeskFocus.h"

#include <algorithm>

#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelectionRecords.h"

CVeskFocus::~CVeskFocus()
{
    m_groups.clear();
}

void CVeskFocus::AddSource(CSubject* source, int group)
{
    VESK_CHECK_ARGS(source != nullptr);
    // A pane may belong to several groups: added to groups 1 and 2 it gets a member entry in each,
    // but this focus is attached to it only once.
    if (!IsSource(source))
        source->Attach(this);
    m_groups[group].members.push_back(source);
}

CSubject* CVeskFocus::GetFocused(int group) const
{
    const auto found = m_groups.find(group);
    return found == m_groups.end() ? nullptr : found->second.focused;
}

void CVeskFocus::GetGroupsOf(CSubject* source, std::vector<int>* groups) const
{
    VESK_CHECK_ARGS(source != nullptr && groups != nullptr);
    groups->clear();
    for (const auto& [number, group] : m_groups) {
        if (std::find(group.members.begin(), group.members.end(), source) != group.members.end())
            groups->push_back(number);
    }
}

bool CVeskFocus::IsSource(const CSubject* subject) const
{
    VESK_CHECK_ARGS(subject != nullptr);
    // Asked of our own list, so a subject is never dereferenced here.
    const std::vector<CSubject*>& subjects = GetSubjects();
    return std::find(subjects.begin(), subjects.end(), subject) != subjects.end();
}

void CVeskFocus::CopyTo(CVeskFocus* target) const
{
    VESK_CHECK_ARGS(target != nullptr);
    // Only the group data is copied. The target is not attached to the members, so it does not
    // follow their later focus changes.
    target->m_groups = m_groups;
}

void CVeskFocus::TakeFocusedMembers(const CVeskFocus& other)
{
    for (auto& [number, group] : m_groups) {
        // Member lists stay as they are. With groups 1 and 2 here and 1 and 3 in the other, only
        // group 1 changes, and it becomes null when the other has no focused member there.
        const auto found = other.m_groups.find(number);
        if (found != other.m_groups.end())
            group.focused = found->second.focused;
    }
}

void CVeskFocus::Assign(const CVeskFocus& other)
{
    m_groups = other.m_groups;
    NotifyChanged();
}

void CVeskFocus::Update(NotificationRecord* record)
{
    if (record->code != kSourceFocusGained)
        return;
    // All groups of the pane are updated before the single notification, so an observer never sees
    // one group switched and another still waiting.
    std::vector<int> groups;
    GetGroupsOf(record->sender, &groups);
    for (int group : groups)
        m_groups[group].focused = record->sender;
    NotifyChanged();
}
