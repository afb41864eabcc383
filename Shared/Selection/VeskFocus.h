// CVeskFocus: for each focus group of a page, which of the group's source panes last received
// the keyboard focus.
//
// Sources are not owned; a pane that is destroyed detaches itself, but its pointer stays in
// the groups it was added to. User-interface thread only.
#pragma once

#include <map>
#include <vector>

#include "Shared/Base/Observer.h"

class CVeskFocus : public CSubject, public CObserver {
public:
    struct Group {
        std::vector<CSubject*> members;  // a source may occur more than once
        CSubject* focused = nullptr;     // null until a member has received the focus
    };

    CVeskFocus() = default;
    ~CVeskFocus() override;

    // Attaches to the source once and appends it to the group's members (created when new),
    // also when it is already there. A null source is an argument failure.
    void AddSource(CSubject* source, int group);
    // Null when the group does not exist or none of its members has had the focus.
    CSubject* GetFocused(int group) const;
    // Empties the list, then appends in ascending order the groups whose members hold the
    // source. A null argument is an argument failure.
    void GetGroupsOf(CSubject* source, std::vector<int>* groups) const;
    // True when this focus observes the subject; null is an argument failure.
    bool IsSource(const CSubject* subject) const;
    // Gives the target this focus's groups without notifying; null is an argument failure.
    void CopyTo(CVeskFocus* target) const;
    // For every group both have, makes the other's focused member this one's, without
    // notifying.
    void TakeFocusedMembers(const CVeskFocus& other);
    // Takes over the other's groups, then notifies kFocusChanged.
    void Assign(const CVeskFocus& other);

    // A source's kSourceFocusGained makes it the focused member of all its groups.
    void Update(NotificationRecord* record) override;

private:
    std::map<int, Group> m_groups;
};
