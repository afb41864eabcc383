// CVeskElement: inserting and removing children, with the notifications that announce them.
#include <algorithm>
#include <iterator>

#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

// Same node by identity. (Comparing places in the tree would take an element of a fresh
// fragment for a child of any detached element.)
bool IsDomChildOf(const CXmlNode& child, const CXmlNode& parent)
{
    return !child.IsNull() && !parent.IsNull() && child.GetParentNode() == parent;
}

}  // namespace

void CVeskElement::InsertChild(const CVeskElementPtr& child, const CVeskElementPtr& before,
                               bool keepId)
{
    VESK_CHECK_ARGS(child.Get() != nullptr);
    const auto held = m_children.find(child->GetId());
    // Refuses an element this one holds already. A different element that only carries a
    // stale id equal to a key is fine when it is about to get a fresh id.
    VESK_CHECK_ARGS(held == m_children.end() || (!keepId && !(held->second == child)));
    VESK_CHECK_ARGS(child->m_parent != this);
    if (!keepId)
        child->SetId(NextElementId());
    AddToChildMap(child);
    InsertInChildOrder(child, before);
    InsertDomChild(child, before);
    child->SetParent(this);
    NotifyChildInserted(child);
    NotifySubtreeInserted(child);
}

void CVeskElement::AppendChild(const CVeskElementPtr& child)
{
    InsertChild(child, CVeskElementPtr(), false);
}

void CVeskElement::AddToChildMap(const CVeskElementPtr& child)
{
    VESK_CHECK_ARGS(child.Get() != nullptr);
    const bool added = m_children.emplace(child->GetId(), child).second;
    VESK_CHECK_ARGS(added);
}

void CVeskElement::InsertInChildOrder(const CVeskElementPtr& child, const CVeskElementPtr& before)
{
    auto position = m_childOrder.end();
    if (before.Get() != nullptr)
        position = std::find(m_childOrder.begin(), m_childOrder.end(), before->GetId());
    m_childOrder.insert(position, child->GetId());
}

void CVeskElement::InsertDomChild(const CVeskElementPtr& child, const CVeskElementPtr& before)
{
    const CXmlNode childElement = child->GetXmlElement();
    if (IsDomChildOf(childElement, m_xmlElement))
        return;
    if (before.Get() != nullptr) {
        const CXmlNode beforeElement = before->GetXmlElement();
        VESK_CHECK_INTERNAL(IsDomChildOf(beforeElement, m_xmlElement));
        XmlInsertBefore(m_xmlElement, childElement, beforeElement);
    } else {
        XmlAppendChild(m_xmlElement, childElement);
    }
}

CVeskElementPtr CVeskElement::GetFollowingInOrder(int id, size_t hint) const
{
    // The caller's guess of the child's place makes the common cases (walking the children in
    // order, appending) constant time; a search from the back finds an appended child at
    // once. Scanning from the front for each of 68,000 children took seconds.
    auto found = m_childOrder.end();
    if (hint < m_childOrder.size() && m_childOrder[hint] == id)
        found = m_childOrder.begin() + static_cast<std::ptrdiff_t>(hint);
    else if (auto last = std::find(m_childOrder.rbegin(), m_childOrder.rend(), id);
             last != m_childOrder.rend())
        found = std::prev(last.base());
    if (found == m_childOrder.end() || ++found == m_childOrder.end())
        return CVeskElementPtr();
    return GetChildById(*found);
}

void CVeskElement::NotifyChildInserted(const CVeskElementPtr& child)
{
    ElementTreeRecord record(kElementInserted, child,
                             GetFollowingInOrder(child->GetId(), m_childOrder.size() - 1));
    Notify(&record);
}

void CVeskElement::NotifySubtreeInserted(const CVeskElementPtr& element)
{
    // Each element announces its own children, so an observer that attaches itself to an
    // element while handling its record hears of the children right afterwards.
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    for (size_t i = 0; i < children.size(); ++i) {
        const CVeskElementPtr& child = children[i];
        ElementTreeRecord record(kElementInserted, child,
                                 element->GetFollowingInOrder(child->GetId(), i));
        element->Notify(&record);
        NotifySubtreeInserted(child);
    }
}

void CVeskElement::RemoveChild(int id)
{
    const auto found = m_children.find(id);
    VESK_CHECK_ARGS(found != m_children.end());
    const CVeskElementPtr child = found->second;
    NotifySubtreeRemoving(child);
    RemoveFromChildMap(id);
    RemoveFromChildOrder(id);
    RemoveDomChild(child);
    child->SetParent(nullptr);
    NotifySubtreeRemoved(child);
}

void CVeskElement::RemoveAllChildren()
{
    std::vector<int> ids;
    for (const auto& entry : m_children)
        ids.push_back(entry.first);
    for (int id : ids)
        RemoveChild(id);
}

void CVeskElement::RemoveFromChildMap(int id)
{
    VESK_CHECK_ARGS(m_children.erase(id) == 1);
}

void CVeskElement::RemoveFromChildOrder(int id)
{
    const auto found = std::find(m_childOrder.begin(), m_childOrder.end(), id);
    VESK_CHECK_ARGS(found != m_childOrder.end());
    m_childOrder.erase(found);
}

void CVeskElement::RemoveDomChild(const CVeskElementPtr& child)
{
    XmlRemoveNode(child->GetXmlElement());
}

void CVeskElement::NotifySubtreeRemoving(const CVeskElementPtr& child)
{
    NotifySubtreeInPostOrder(child, kElementRemoving);
}

void CVeskElement::NotifySubtreeRemoved(const CVeskElementPtr& child)
{
    NotifySubtreeInPostOrder(child, kElementRemoved);
}

void CVeskElement::NotifySubtreeInPostOrder(const CVeskElementPtr& element, std::int32_t code)
{
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    for (const CVeskElementPtr& child : children)
        NotifySubtreeInPostOrder(child, code);
    ElementTreeRecord record(code, element);
    Notify(&record);
}
