// CVeskActiveProperties: the editable property set of the elements selected in the focused
// pane of one focus group of a page, which the attribute panes and their commands work on. It
// shows a property only when every selected element has it, reads a value as the common value
// of its holders (empty when they differ), and writes, adds, removes and renames a property
// on all of them at once.
//
// It follows the page's selection info, and watches exactly the elements it shows: observers
// hear kActivePropertiesChanging before the set changes, kActivePropertiesChanged after it was
// rebuilt, and kActivePropertyValueChanged when a property of a shown element was set. Values
// are never stored, always read from the elements. The selection info is not owned and must
// outlive the set. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Observer.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"

class CVeskSelection;
class CVeskSelectionInfo;

// Sent by the set, without payload.
inline constexpr std::int32_t kActivePropertiesChanging = 0;
inline constexpr std::int32_t kActivePropertiesChanged = 1;
inline constexpr std::int32_t kActivePropertyValueChanged = 2;

// One element that holds a property, under that name.
struct PropertyHolder {
    CVeskElementPtr element;
    std::string name;
};

class CVeskActiveProperties : public CObserver, public CSubject {
public:
    // focusGroup: the group whose focused selection the set shows (1 content, 2 layout page).
    explicit CVeskActiveProperties(int focusGroup);
    ~CVeskActiveProperties() override;

    // Rebuilds on the selection info's changes; passes on property changes of shown elements.
    void Update(NotificationRecord* record) override;
    // Appends the names, those of one holder first, each group in byte order; the internal
    // names only with includeInternal. A null list: argument failure.
    virtual void GetPropertyNames(std::vector<std::string>* names, bool includeInternal);
    virtual bool HasProperty(const std::string& name);
    // May add names to those collected from one element; the base adds none.
    virtual void AddExtraPropertyNames(const CVeskElementPtr& element,
                                       std::vector<std::string>* names);
    // Collects the set from the focused selection; false, the set empty, when there is none.
    virtual bool Rebuild();
    // Collects the properties of one selected element. A null element: argument failure.
    virtual void AddElement(const CVeskElementPtr& element);

    // Observes the info and remembers it.
    void SetSelectionInfo(CVeskSelectionInfo* selectionInfo);

    // False, value untouched, when the name is not in the set.
    bool LookupProperty(const std::string& name, std::string& value);
    // The common value of the holders, empty when they differ. A name not in the set:
    // argument failure (so for the next three as well, and for null lists).
    std::string GetProperty(const std::string& name);
    // Appends every holder's value, in holder order.
    void GetPropertyValues(const std::string& name, std::vector<std::string>* values);
    // Replaces the list by the holders' elements, in holder order.
    void GetPropertyElements(const std::string& name, std::vector<CVeskElementPtr>* elements);
    // Sets the value on every holder.
    void SetProperty(const std::string& name, std::string_view value);
    // Gives each holder its own value, in holder order; one value per holder, else argument
    // failure.
    void SetPropertyValues(const std::string& name, const std::vector<std::string>& values);

    // Change every selected element, then rebuild the set. Each answers false, changing and
    // sending nothing, when its precondition fails: AddProperty when the set holds the name
    // (with several elements selected the value is written to all of them, also where it
    // existed); RemoveProperty when it does not; RenameProperty when the old name is not held,
    // the new one is held or is no valid attribute name. Without a focused selection: internal
    // failure.
    bool AddProperty(const std::string& name, std::string_view value);
    bool RemoveProperty(const std::string& name);
    bool RenameProperty(const std::string& oldName, const std::string& newName);

protected:
    using SelectionPtr = CSharedPointer<CVeskSelection>;

    // The selection of the focused pane of the group; may be null. No selection info: internal
    // failure.
    SelectionPtr GetFocusedSelection() const;
    // Enters {element, name} among the name's holders and watches the element.
    void AddHolder(const std::string& name, const CVeskElementPtr& element);
    void NotifyCode(std::int32_t code);

private:
    enum class Change { Add, Remove, Rename };

    // The holders of the name, in holder order; a name not in the set: argument failure.
    std::vector<PropertyHolder> GetHolders(const std::string& name) const;
    bool ChangeSelectedElements(Change change, const std::string& name,
                                const std::string& otherName, std::string_view value);
    void ClearHolders();
    // With several elements selected, keeps only the names that all of them hold.
    void KeepCommonProperties(int selectedCount);
    void ObserveElement(const CVeskElementPtr& element);
    void UnobserveElement(const CVeskElementPtr& element);

    CVeskSelectionInfo* m_selectionInfo = nullptr;
    std::map<std::string, PropertyHolder> m_singleHolders;
    std::map<std::string, std::vector<PropertyHolder>> m_multiHolders;
    int m_focusGroup;
    std::map<int, int> m_observed;  // element id -> holder entries naming it
};
