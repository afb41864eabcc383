// CVeskElement: the observable, reference-counted wrapper of one element of the site
// document. It binds a DOM element, gives it a numeric id kept in the attribute "kxid",
// mirrors its child elements as child wrappers, offers the attributes and the pseudo-properties
// "element-name", "kxtext", "kxcdata" and child keys as named text properties, and announces
// every change to its observers (codes in Shared/Model/VeskElementRecords.h).
//
// Lifetime: every element lives on the heap and is held through CVeskElementPtr (document
// elements included); it deletes itself when the last pointer goes. A parent holds one
// reference to each child; the child's link back to its parent is a plain pointer, cleared
// when the child leaves the parent and when the parent dies.
//
// Threads: elements belong to the user-interface thread and take no locks. Only the id
// counter is shared by the whole process. Build code never creates elements: it reads ids
// from its own copy of the document with GetXmlElementId.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Observer.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Xml/XmlNode.h"

// The pseudo-property names: the first text node, the first CDATA section, the tag name.
inline constexpr const char* kTextPropertyName = "kxtext";
inline constexpr const char* kCDataPropertyName = "kxcdata";
inline constexpr const char* kElementNamePropertyName = "element-name";
// The marker inside a child key, between the child's position and its id.
inline constexpr const char* kChildKeyMarker = "&& child as property name";

class CVeskElement : public CSubject {
public:
    // Binds the DOM element (may be null) and wraps its children with fresh ids.
    explicit CVeskElement(const CXmlNode& xmlElement = CXmlNode());
    ~CVeskElement() override;
    CVeskElement(const CVeskElement&) = delete;
    CVeskElement& operator=(const CVeskElement&) = delete;

    // --- Reference count; called by CVeskElementPtr only ---
    void AddRef();
    // At 0 the element deletes itself; below 0 is an internal failure.
    void Release();

    // --- Id ---
    // The "kxid" of the DOM element; 0 without DOM element or attribute.
    int GetId() const;
    void SetId(int id);
    static int GetXmlElementId(const CXmlNode& element);
    // Writes "kxid" as "%i"; nothing for a null element.
    static void SetXmlElementId(const CXmlNode& element, int id);
    // The process-wide counter: 1 first, never reset, never the same id twice.
    static int NextElementId();

    // --- DOM binding ---
    CXmlNode GetXmlElement() const { return m_xmlElement; }
    // Re-binds: removes every child (with notifications), puts the new DOM element in the old
    // one's place in its DOM parent, carries the old id over, and wraps the new children.
    void SetXmlElement(const CXmlNode& xmlElement);
    // Binds another DOM element and leaves the current one whole (its child elements stay in
    // it), so that it can be bound again later with the very wrappers it had: the current
    // child wrappers leave this element with the removal notifications and, unless `released`
    // is null, are appended to it in document order; the new DOM element takes the current
    // one's place in its DOM parent and carries this element's id. With `keptChildren` null
    // the new element's children are wrapped afresh; otherwise those wrappers (once released
    // from this very DOM element, without parent now) are bound again with their own ids, in
    // order. A kept child that has a parent: argument failure.
    void RebindXmlElement(const CXmlNode& xmlElement,
                          const std::vector<CVeskElementPtr>* keptChildren,
                          std::vector<CVeskElementPtr>* released);
    // A detached deep copy; with stripInternal the program's own attributes are removed from
    // it and everything below. Null without DOM element.
    CXmlNode CloneXmlElement(bool stripInternal) const;
    // The same copy made in the document of `document` (any node of it), ready to be
    // inserted there without a move between documents.
    CXmlNode CloneXmlElementInto(const CXmlNode& document, bool stripInternal) const;
    // Removes every attribute that IsInternalPropertyName calls internal, in the subtree.
    static void StripInternalAttributes(const CXmlNode& element);
    std::string GetTagName() const;

    // --- Properties ---
    // Reading "kxtext" or "kxcdata" creates the node when it is missing (no notification).
    std::string GetProperty(std::string_view name);
    // Notifies kElementPropertyChanged after the change.
    void SetProperty(std::string_view name, std::string_view value);
    // Appends. childKeysOnly: the child keys in document order. Otherwise the attribute names
    // (internal ones only with all), then with all "element-name", "kxtext" and, when there is
    // a CDATA section, "kxcdata".
    void GetPropertyNames(std::vector<std::string>* names, bool all, bool childKeysOnly);
    // Neither sends a notification; the callers announce the change.
    void RenameProperty(std::string_view oldName, std::string_view newName);
    void RemoveProperty(std::string_view name);
    bool HasCDataSection() const;
    CXmlNode GetAttributeNode(std::string_view name) const;
    CXmlNode GetOrCreateAttributeNode(std::string_view name);
    // Replaces the DOM element by one of the new name; id, attributes and children stay.
    void RenameElement(std::string_view newName);

    // --- Child keys: the child's position padded to 15 digits, the marker, the child's id ---
    std::string MakeChildKey(const CVeskElementPtr& child) const;
    static bool IsChildKey(std::string_view name);
    static std::string GetChildKeyId(std::string_view key);
    // The element of the subtree (this one included) whose id the key names; null otherwise.
    CVeskElementPtr GetChildByKey(std::string_view key);

    // --- Changing the tree ---
    // Inserts before `before` (null, or not a child: at the end); unless keepId is set the
    // child gets a fresh id. Notifies kElementInserted for the child, then for each element of
    // its subtree in pre-order.
    void InsertChild(const CVeskElementPtr& child, const CVeskElementPtr& before, bool keepId);
    void AppendChild(const CVeskElementPtr& child);
    // Notifies kElementRemoving for the subtree in post-order, takes the child out of the maps,
    // the DOM and its parent link, then notifies kElementRemoved in the same order.
    void RemoveChild(int id);
    void RemoveAllChildren();

    // --- Navigation ---
    void GetChildren(std::vector<CVeskElementPtr>* children) const;
    int GetChildCount() const;
    CVeskElementPtr GetChildById(int id) const;
    int FindChildId(const CVeskElementPtr& element) const;
    // The neighbours in the DOM's order (other node kinds skipped); null at either end.
    CVeskElementPtr GetNextChild(const CVeskElementPtr& child) const;
    CVeskElementPtr GetPreviousChild(const CVeskElementPtr& child) const;
    CVeskElementPtr GetParent() const;
    CVeskElementPtr GetSelfPtr();
    // True when this element's id is met walking up from the other's parent.
    bool IsAncestorOf(const CVeskElementPtr& other) const;
    // True when a non-null element of the list has this element's id.
    bool IsOneOf(const std::vector<CVeskElementPtr>& elements) const;

    // --- Search ---
    CVeskElementPtr FindElementById(int id);
    CVeskElementPtr FindElementByProperty(std::string_view name, std::string_view value);
    CVeskElementPtr FindChildByProperty(std::string_view name, std::string_view value);
    // Appends the descendants whose tag equals the name ignoring case, in document order.
    bool FindElementsByName(std::string_view name, std::vector<CVeskElementPtr>* elements);
    // Evaluates the expression (kx:element(...) expanded) on a copy of this element's DOM
    // element as a document of its own, and appends the wrappers of the selected elements.
    void SelectElements(std::string_view expression, std::vector<CVeskElementPtr>* elements);

private:
    // Wraps the DOM element's element children; `announce` sends the insert records.
    void WrapChildren(bool announce);
    void AddToChildMap(const CVeskElementPtr& child);
    void InsertInChildOrder(const CVeskElementPtr& child, const CVeskElementPtr& before);
    void InsertDomChild(const CVeskElementPtr& child, const CVeskElementPtr& before);
    void SetParent(CVeskElement* parent) { m_parent = parent; }
    // The child after child `id` in document order, null for the last; `hint` is where the
    // caller expects `id` in that order.
    CVeskElementPtr GetFollowingInOrder(int id, size_t hint) const;
    void NotifyChildInserted(const CVeskElementPtr& child);
    static void NotifySubtreeInserted(const CVeskElementPtr& element);
    void NotifySubtreeRemoving(const CVeskElementPtr& child);
    void RemoveFromChildMap(int id);
    void RemoveFromChildOrder(int id);
    void RemoveDomChild(const CVeskElementPtr& child);
    void NotifySubtreeRemoved(const CVeskElementPtr& child);
    void NotifySubtreeInPostOrder(const CVeskElementPtr& element, std::int32_t code);
    CVeskElementPtr FindByProperty(std::string_view name, std::string_view value, bool deep);
    void FindElementsByNameInto(std::string_view name, std::vector<CVeskElementPtr>* elements,
                                bool* found);

    std::map<int, CVeskElementPtr> m_children;  // by the child's id at insertion
    // The same ids in document order; a deque, since taking every child away one by one from
    // the front (a result of 100,000 rows) must not move the rest each time.
    std::deque<int> m_childOrder;
    CXmlNode m_xmlElement;
    CVeskElement* m_parent = nullptr;  // not counted
    int m_useCount = 0;
};
