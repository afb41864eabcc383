/*
 * Presents the properties of the elements selected in one focus group as a single set and passes
 * reads and writes on to the elements behind each name. A change of selection or focus drops the
 * set, collects the names of the selected elements and, when there are several, keeps just the
 * names they share. Names with one holder and names with more lie in two maps, and a name is in at
 * most one of them. Watches on elements are counted by element id. SetSelectionInfo has to come
 * before a rebuild or any adding, removing or renaming.
 */
#include "Shared/Selection/VeskActiveProperties.h"

#include <utility>

#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"

CVeskActiveProperties::CVeskActiveProperties(int focusGroup) : m_focusGroup(focusGroup) {}

CVeskActiveProperties::~CVeskActiveProperties() = default;

void CVeskActiveProperties::Update(NotificationRecord* record)
{
    if (dynamic_cast<CVeskSelectionInfo*>(record->sender) != nullptr) {
        if (record->code != kSelectionInfoSelectionChanged &&
            record->code != kSelectionInfoFocusChanged)
            return;
        // Sent before the old holders are dropped, so a listener can still read the old set during
        // this notice.
        NotifyCode(kActivePropertiesChanging);
        if (Rebuild())
            NotifyCode(kActivePropertiesChanged);
    } else if (dynamic_cast<CVeskElement*>(record->sender) != nullptr) {
        if (record->code == kElementPropertyChanged)
            NotifyCode(kActivePropertyValueChanged);
    }
}

void CVeskActiveProperties::GetPropertyNames(std::vector<std::string>* names,
                                             bool includeInternal)
{
    VESK_CHECK_ARGS(names != nullptr);
    auto append = [&](const std::string& name) {
        if (includeInternal || !IsInternalPropertyName(name))
            names->push_back(name);
    };
    // Each map gives its names in sorted order, those with one holder first. Names are appended,
    // so what the list held before stays.
    for (const auto& entry : m_singleHolders)
        append(entry.first);
    for (const auto& entry : m_multiHolders)
        append(entry.first);
}

bool CVeskActiveProperties::HasProperty(const std::string& name)
{
    return m_singleHolders.count(name) != 0 || m_multiHolders.count(name) != 0;
}

// Adds nothing by default. Names that an override appends become holders like the element's own,
// so they are later read and written through the element under the same name.
void CVeskActiveProperties::AddExtraPropertyNames(const CVeskElementPtr& /*element*/,
                                                  std::vector<std::string>* /*names*/)
{
}

bool CVeskActiveProperties::Rebuild()
{
    // Cleared before the selection is looked up, so that without a focused selection the set ends
    // up empty and the result is false.
    ClearHolders();
    const SelectionPtr selection = GetFocusedSelection();
    if (selection.Get() == nullptr)
        return false;
    std::vector<CVeskElementPtr> elements;
    selection->GetElements(&elements);
    for (const CVeskElementPtr& element : elements)
        AddElement(element);
    // Must not run for a single element: its names normally lie in the single-holder map, which
    // KeepCommonProperties empties.
    if (selection->HasSeveral())
        KeepCommonProperties(selection->GetCount());
    return true;
}

void CVeskActiveProperties::AddElement(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    std::vector<std::string> names;
    element->GetPropertyNames(&names, true, false);
    AddExtraPropertyNames(element, &names);
    for (const std::string& name : names)
        AddHolder(name, element);
}

void CVeskActiveProperties::SetSelectionInfo(CVeskSelectionInfo* selectionInfo)
{
    VESK_CHECK_ARGS(selectionInfo != nullptr);
    selectionInfo->Attach(this);
    m_selectionInfo = selectionInfo;
}

bool CVeskActiveProperties::LookupProperty(const std::string& name, std::string& value)
{
    if (!HasProperty(name))
        return false;
    const std::vector<PropertyHolder> holders = GetHolders(name);
    // There is at least one holder here: a single name has one, and an entry in the other map
    // starts with one and gets its second at once.
    std::string common = holders.front().element->GetProperty(holders.front().name);
    for (std::size_t i = 1; i < holders.size(); ++i) {
        // Holders with "red" and "red" give "red"; "red" and "blue" give an empty text, still with
        // the result true. An empty value can thus mean that the values differ; GetPropertyValues
        // shows them one by one.
        if (holders[i].element->GetProperty(holders[i].name) != common) {
            common.clear();
            break;
        }
    }
    value = common;
    return true;
}

std::string CVeskActiveProperties::GetProperty(const std::string& name)
{
    std::string value;
    // A name outside the set is an argument failure here, where LookupProperty just returns false.
    if (!LookupProperty(name, value))
        VESK_THROW_INVALID_ARGS();
    return value;
}

void CVeskActiveProperties::GetPropertyValues(const std::string& name,
                                              std::vector<std::string>* values)
{
    VESK_CHECK_ARGS(values != nullptr);
    for (const PropertyHolder& holder : GetHolders(name))
        values->push_back(holder.element->GetProperty(holder.name));
}

void CVeskActiveProperties::GetPropertyElements(const std::string& name,
                                                std::vector<CVeskElementPtr>* elements)
{
    VESK_CHECK_ARGS(elements != nullptr);
    // Fetched before the list is cleared, so an unknown name fails before the caller's list is
    // touched.
    const std::vector<PropertyHolder> holders = GetHolders(name);
    elements->clear();
    for (const PropertyHolder& holder : holders)
        elements->push_back(holder.element);
}

void CVeskActiveProperties::SetProperty(const std::string& name, std::string_view value)
{
    // A copy: the elements' notifications may reach code that rebuilds the set.
    for (const PropertyHolder& holder : GetHolders(name))
        holder.element->SetProperty(holder.name, value);
}

void CVeskActiveProperties::SetPropertyValues(const std::string& name,
                                              const std::vector<std::string>& values)
{
    const std::vector<PropertyHolder> holders = GetHolders(name);
    // Values belong to holders by position, in the order GetPropertyValues and GetPropertyElements
    // give them. The sizes are compared before the first write, so a mismatch changes no element.
    VESK_CHECK_ARGS(values.size() == holders.size());
    for (std::size_t i = 0; i < holders.size(); ++i)
        holders[i].element->SetProperty(holders[i].name, values[i]);
}

bool CVeskActiveProperties::AddProperty(const std::string& name, std::string_view value)
{
    // With several elements selected, a name that only some of them hold is not in the set and can
    // be added. The value is then set on all of them, also on those that had the name already.
    if (HasProperty(name))
        return false;
    return ChangeSelectedElements(Change::Add, name, std::string(), value);
}

bool CVeskActiveProperties::RemoveProperty(const std::string& name)
{
    if (!HasProperty(name))
        return false;
    return ChangeSelectedElements(Change::Remove, name, std::string(), std::string_view());
}

bool CVeskActiveProperties::RenameProperty(const std::string& oldName, const std::string& newName)
{
    // All conditions are tested before any notice goes out, so a refused rename is silent.
    if (!HasProperty(oldName) || HasProperty(newName) || !XmlIsValidAttributeName(newName))
        return false;
    return ChangeSelectedElements(Change::Rename, oldName, newName, std::string_view());
}

CVeskActiveProperties::SelectionPtr CVeskActiveProperties::GetFocusedSelection() const
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    return m_selectionInfo->GetFocusedSelection(m_focusGroup);
}

void CVeskActiveProperties::AddHolder(const std::string& name, const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    // For elements A, B and C that all hold "x", A goes into the single-holder map, B moves A's
    // entry to the other map and joins it, and C is appended there. Looking in the multi-holder
    // map first keeps C from starting a new single entry.
    auto multi = m_multiHolders.find(name);
    if (multi == m_multiHolders.end()) {
        const auto single = m_singleHolders.find(name);
        if (single == m_singleHolders.end()) {
            m_singleHolders.emplace(name, PropertyHolder{element, name});
            ObserveElement(element);
            return;
        }
        // The first holder moves over with its watch, so every holder entry keeps exactly
        // one watch of its element.
        multi = m_multiHolders.emplace(name, std::vector<PropertyHolder>{single->second}).first;
        m_singleHolders.erase(single);
    }
    multi->second.push_back(PropertyHolder{element, name});
    ObserveElement(element);
}

void CVeskActiveProperties::NotifyCode(std::int32_t code)
{
    // The record lives on the stack, so an observer must not keep the pointer after the call.
    NotificationRecord record(code);
    Notify(&record);
}

std::vector<PropertyHolder> CVeskActiveProperties::GetHolders(const std::string& name) const
{
    if (const auto single = m_singleHolders.find(name); single != m_singleHolders.end())
        return {single->second};
    const auto multi = m_multiHolders.find(name);
    // An unknown name fails here, so the methods that read or write holders directly need no check
    // of their own.
    VESK_CHECK_ARGS(multi != m_multiHolders.end());
    return multi->second;
}

bool CVeskActiveProperties::ChangeSelectedElements(Change change, const std::string& name,
                                                   const std::string& otherName,
                                                   std::string_view value)
{
    const SelectionPtr selection = GetFocusedSelection();
    VESK_CHECK_INTERNAL(selection.Get() != nullptr);
    // Announced before the first element changes, while the set still matches the elements.
    NotifyCode(kActivePropertiesChanging);
    std::vector<CVeskElementPtr> elements;
    selection->GetElements(&elements);
    for (const CVeskElementPtr& element : elements) {
        if (element.Get() == nullptr)
            return false;
        switch (change) {
        case Change::Add:
            element->SetProperty(name, value);
            break;
        case Change::Remove:
            element->RemoveProperty(name);
            break;
        case Change::Rename:
            element->RenameProperty(name, otherName);
            break;
        }
    }
    // Update turns element records into value notices only and does not follow added, removed or
    // renamed names, so the holders are collected anew here.
    if (Rebuild())
        NotifyCode(kActivePropertiesChanged);
    return true;
}

void CVeskActiveProperties::ClearHolders()
{
    // The member map is already empty while the watches are released; the local one keeps the
    // entries for the loop.
    const auto singles = std::exchange(m_singleHolders, {});
    for (const auto& entry : singles)
        UnobserveElement(entry.second.element);
    const auto multis = std::exchange(m_multiHolders, {});
    for (const auto& entry : multis) {
        for (const PropertyHolder& holder : entry.second)
            UnobserveElement(holder.element);
    }
}

void CVeskActiveProperties::KeepCommonProperties(int selectedCount)
{
    // A name with one holder cannot be common to several elements, so the whole map goes, along
    // with its watches.
    const auto singles = std::exchange(m_singleHolders, {});
    for (const auto& entry : singles)
        UnobserveElement(entry.second.element);
    for (auto entry = m_multiHolders.begin(); entry != m_multiHolders.end();) {
        // With three elements selected, a name with three holders stays and one with two goes.
        // This relies on AddElement having added one holder per element and name.
        if (static_cast<int>(entry->second.size()) == selectedCount) {
            ++entry;
            continue;
        }
        for (const PropertyHolder& holder : entry->second)
            UnobserveElement(holder.element);
        // erase returns the next entry, so the loop steps forward itself only for entries it
        // keeps.
        entry = m_multiHolders.erase(entry);
    }
}

void CVeskActiveProperties::ObserveElement(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    // A new id starts at count 0. An element with five names is attached once and counted five
    // times, once for each holder entry.
    int& count = m_observed[element->GetId()];
    if (count == 0 && !element->IsAttached(this))
        element->Attach(this);
    ++count;
}

void CVeskActiveProperties::UnobserveElement(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    const auto found = m_observed.find(element->GetId());
    if (found == m_observed.end())
        return;
    // The element stays watched while another holder entry still counts on it; only the last
    // release detaches it and drops the count.
    if (--found->second > 0)
        return;
    VESK_CHECK_INTERNAL(element->IsAttached(this));
    element->Detach(this);
    m_observed.erase(found);
}
