/*
 * Fills the base class's set with child keys in place of property names, and keeps a second map
 * from each key to the element it was collected from. The base's rebuild calls AddElement for the
 * selected elements, which feeds both maps. Attach has to come before a rebuild or a child lookup,
 * as it supplies the parent and the selection info.
 */
#include "Shared/Selection/VeskActiveChildren.h"

#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"

CVeskActiveChildren::CVeskActiveChildren(int focusGroup) : CVeskActiveProperties(focusGroup) {}

void CVeskActiveChildren::Attach(CVeskSelectionInfo* selectionInfo, const CVeskElementPtr& parent)
{
    VESK_CHECK_ARGS(parent.Get() != nullptr);
    m_parent = parent;
    m_parent->Attach(this);
    SetSelectionInfo(selectionInfo);
}

void CVeskActiveChildren::Update(NotificationRecord* record)
{
    if (dynamic_cast<CVeskElement*>(record->sender) == nullptr) {
        CVeskActiveProperties::Update(record);
        return;
    }
    if (record->code == kElementInserted) {
        NotifyCode(kActivePropertiesChanging);
        if (Rebuild())
            NotifyCode(kActivePropertiesChanged);
    } else if (record->code == kElementRemoved) {
        const auto* tree = dynamic_cast<ElementTreeRecord*>(record);
        VESK_CHECK_INTERNAL(tree != nullptr && tree->element.Get() != nullptr);
        const int removedId = tree->element->GetId();
        for (auto entry = m_keyOwners.begin(); entry != m_keyOwners.end(); ++entry) {
            VESK_CHECK_INTERNAL(entry->second.Get() != nullptr);
            if (entry->second->GetId() == removedId) {
                // Erasing invalidates the iterator, so the loop has to end here.
                m_keyOwners.erase(entry);
                break;
            }
        }
    }
}

bool CVeskActiveChildren::Rebuild()
{
    // The owners are cleared before the base rebuild, because that refills them through
    // AddElement; clearing afterwards would wipe the new entries.
    m_keyOwners.clear();
    return CVeskActiveProperties::Rebuild();
}

void CVeskActiveChildren::AddElement(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    std::vector<std::string> keys;
    element->GetPropertyNames(&keys, false, true);
    for (const std::string& key : keys) {
        AddHolder(key, element);
        // When two selected elements give the same key, both become holders but the later one is
        // kept as owner.
        m_keyOwners[key] = element;
    }
}

void CVeskActiveChildren::GetChildKeys(std::vector<std::string>* keys)
{
    VESK_CHECK_INTERNAL(keys != nullptr);
    GetPropertyNames(keys, false);
}

CVeskElementPtr CVeskActiveChildren::GetChildElement(const std::string& key)
{
    VESK_CHECK_INTERNAL(m_parent.Get() != nullptr);
    // Looked up without entering the key: an owner-less entry would break the removal above.
    const auto owner = m_keyOwners.find(key);
    if (owner != m_keyOwners.end() && owner->second.Get() != nullptr) {
        // The owner may no longer have a child under this key; the parent is then asked instead.
        CVeskElementPtr child = owner->second->GetChildByKey(key);
        if (child.Get() != nullptr)
            return child;
    }
    return m_parent->GetChildByKey(key);
}
