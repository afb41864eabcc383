// CVeskActiveChildren: the content page's children pane works on the children of the selected
// content element as properties: their names are child keys (position, marker and the child's
// id) and their values the children's texts, read and written through the selected element.
//
// It watches the element under which the page's content lies, and rebuilds itself when an
// element it watches gains a child. The parent and selection info must outlive it.
// User-interface thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Shared/Selection/VeskActiveProperties.h"

class CVeskActiveChildren : public CVeskActiveProperties {
public:
    explicit CVeskActiveChildren(int focusGroup);
    ~CVeskActiveChildren() override = default;

    using CSubject::Attach;
    // Watches the parent and follows the selection info. A null parent: argument failure.
    void Attach(CVeskSelectionInfo* selectionInfo, const CVeskElementPtr& parent);

    // A child inserted below a watched element rebuilds the set; a removed element no longer
    // owns its key. Other senders go to the base.
    void Update(NotificationRecord* record) override;
    bool Rebuild() override;
    // The child keys of the element, each held by it. A null element: argument failure.
    void AddElement(const CVeskElementPtr& element) override;

    // Appends the keys (internal names left out). A null list: internal failure.
    void GetChildKeys(std::vector<std::string>* keys);
    // The child the key names, through the element it was collected from, else through the
    // parent; may be null. Without parent: internal failure.
    CVeskElementPtr GetChildElement(const std::string& key);

private:
    CVeskElementPtr m_parent;
    std::map<std::string, CVeskElementPtr> m_keyOwners;
};
