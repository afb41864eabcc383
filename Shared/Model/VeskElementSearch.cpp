// CVeskElement: navigation over the children and searches of the subtree.
#include <algorithm>

#include "Shared/Model/ElementFunction.h"
#include "Shared/Model/VeskDocPriv.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    // Folds only A to Z, so "Row" matches "ROW", while bytes outside ASCII must be identical.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

// The nearest element among the siblings in one direction; null when there is none.
CXmlNode NearestElementSibling(const CXmlNode& node, bool forward)
{
    CXmlNode sibling = forward ? node.GetNextSibling() : node.GetPreviousSibling();
    while (!sibling.IsNull() && sibling.GetNodeType() != kXmlNodeElement)
        sibling = forward ? sibling.GetNextSibling() : sibling.GetPreviousSibling();
    return sibling;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Navigation

void CVeskElement::GetChildren(std::vector<CVeskElementPtr>* children) const
{
    VESK_CHECK_ARGS(children != nullptr);
    // Walks the order list because the map sorts by id: children 7 and 3 in document order come
    // out as 7, 3, where the map would give 3, 7. Results are appended to whatever the vector
    // holds.
    for (int id : m_childOrder) {
        const auto found = m_children.find(id);
        if (found != m_children.end())
            children->push_back(found->second);
    }
}

int CVeskElement::GetChildCount() const
{
    return static_cast<int>(m_children.size());
}

CVeskElementPtr CVeskElement::GetChildById(int id) const
{
    const auto found = m_children.find(id);
    return found == m_children.end() ? CVeskElementPtr() : found->second;
}

int CVeskElement::FindChildId(const CVeskElementPtr& element) const
{
    // Compares wrappers by identity and returns the map key, in time linear in the number of
    // children. 0 can mean "not a child" because the id counter starts at 1.
    for (const auto& [id, child] : m_children) {
        if (child == element)
            return id;
    }
    return 0;
}

CVeskElementPtr CVeskElement::GetNextChild(const CVeskElementPtr& child) const
{
    VESK_CHECK_ARGS(child.Get() != nullptr);
    // Stepping through the DOM avoids searching the order list for the child's position. The
    // neighbour's id then leads back to its wrapper, and an id that is not among this element's
    // children gives null.
    const CXmlNode sibling = NearestElementSibling(child->GetXmlElement(), true);
    const int id = GetXmlElementId(sibling);
    return id == 0 ? CVeskElementPtr() : GetChildById(id);
}

CVeskElementPtr CVeskElement::GetPreviousChild(const CVeskElementPtr& child) const
{
    VESK_CHECK_ARGS(child.Get() != nullptr);
    const CXmlNode sibling = NearestElementSibling(child->GetXmlElement(), false);
    const int id = GetXmlElementId(sibling);
    return id == 0 ? CVeskElementPtr() : GetChildById(id);
}

CVeskElementPtr CVeskElement::GetParent() const
{
    return CVeskElementPtr(m_parent);
}

CVeskElementPtr CVeskElement::GetSelfPtr()
{
    // The count lives in the element itself, so a pointer made from this joins the existing count.
    // At least one other pointer must already hold the element, or dropping the result would
    // delete it.
    return CVeskElementPtr(this);
}

bool CVeskElement::IsAncestorOf(const CVeskElementPtr& other) const
{
    VESK_CHECK_ARGS(other.Get() != nullptr);
    const int id = GetId();
    // Starts at the parent, so an element is not its own ancestor. Ids are compared, not
    // addresses.
    for (const CVeskElement* up = other->m_parent; up != nullptr; up = up->m_parent) {
        if (up->GetId() == id)
            return true;
    }
    return false;
}

bool CVeskElement::IsOneOf(const std::vector<CVeskElementPtr>& elements) const
{
    const int id = GetId();
    return std::any_of(elements.begin(), elements.end(), [id](const CVeskElementPtr& element) {
        // The null test must come first, because the arrow operator on an empty pointer is an
        // internal failure.
        return element.Get() != nullptr && element->GetId() == id;
    });
}

// ---------------------------------------------------------------------------------------
// Search

CVeskElementPtr CVeskElement::FindElementById(int id)
{
    if (GetId() == id)
        return GetSelfPtr();
    // The map lookup settles a direct child without descending; only when it misses are the
    // subtrees searched, depth first.
    CVeskElementPtr child = GetChildById(id);
    if (child.Get() != nullptr)
        return child;
    for (const auto& entry : m_children) {
        VESK_CHECK_INTERNAL(entry.second.Get() != nullptr);
        CVeskElementPtr found = entry.second->FindElementById(id);
        if (found.Get() != nullptr)
            return found;
    }
    return CVeskElementPtr();
}

CVeskElementPtr CVeskElement::FindElementByProperty(std::string_view name, std::string_view value)
{
    return FindByProperty(name, value, true);
}

CVeskElementPtr CVeskElement::FindChildByProperty(std::string_view name, std::string_view value)
{
    return FindByProperty(name, value, false);
}

CVeskElementPtr CVeskElement::FindByProperty(std::string_view name, std::string_view value,
                                             bool deep)
{
    // Children in ascending id order, each tested before its own subtree.
    for (const auto& entry : m_children) {
        VESK_CHECK_INTERNAL(entry.second.Get() != nullptr);
        // Reading "kxtext" or "kxcdata" creates a missing node, so a search by these names can
        // alter the DOM of the elements it visits. With children 7, 3 in document order, a match
        // below 3 wins over 7 itself.
        if (entry.second->GetProperty(name) == value)
            return entry.second;
        if (!deep)
            continue;
        CVeskElementPtr found = entry.second->FindByProperty(name, value, true);
        if (found.Get() != nullptr)
            return found;
    }
    return CVeskElementPtr();
}

bool CVeskElement::FindElementsByName(std::string_view name, std::vector<CVeskElementPtr>* elements)
{
    VESK_CHECK_ARGS(elements != nullptr);
    // The list may arrive with entries in it, so a separate flag, not its size, tells whether this
    // search found something.
    bool found = false;
    FindElementsByNameInto(name, elements, &found);
    return found;
}

void CVeskElement::FindElementsByNameInto(std::string_view name,
                                          std::vector<CVeskElementPtr>* elements, bool* found)
{
    std::vector<CVeskElementPtr> children;
    GetChildren(&children);
    for (const CVeskElementPtr& child : children) {
        VESK_CHECK_INTERNAL(child.Get() != nullptr);
        if (EqualIgnoringCase(child->GetProperty(kElementNamePropertyName), name)) {
            // Added before the descent into its own children, which gives document order; a match
            // does not stop the search below it.
            elements->push_back(child);
            *found = true;
        }
        child->FindElementsByNameInto(name, elements, found);
    }
}

void CVeskElement::SelectElements(std::string_view expression,
                                  std::vector<CVeskElementPtr>* elements)
{
    VESK_CHECK_ARGS(elements != nullptr);
    try {
        VESK_CHECK_INTERNAL(!m_xmlElement.IsNull() && !m_xmlElement.GetOwnerDocument().IsNull());
        CXmlNode copy;
        VESK_CHECK_INTERNAL(XmlCreateDocument(copy) == 1);
        // In a document of its own the copy is the root, so an absolute path starts at this
        // element and cannot reach its ancestors or siblings. The deep clone keeps the "kxid"
        // attributes needed to find the wrappers again.
        copy.AppendChild(m_xmlElement.CloneNode(true));
        XmlNodeVector selected;
        XmlSelectNodes(copy, ExpandElementFunction(expression), selected);
        for (const CXmlNode& node : selected) {
            // An expression can also select attributes or text, which have no wrapper and are
            // passed over.
            if (node.GetNodeType() != kXmlNodeElement)
                continue;
            // The selected node belongs to the temporary copy, so its id is looked up in the live
            // subtree. If a lookup fails, the wrappers appended before it stay in the list.
            CVeskElementPtr element = FindElementById(GetXmlElementId(node));
            VESK_CHECK_INTERNAL(element.Get() != nullptr);
            elements->push_back(element);
        }
    } catch (const CXmlDomError& e) {
        ThrowConvertedDomError(e);
    } catch (const CVeskException&) {
        // Rethrown unchanged so that the catch-all below does not turn a specific failure, such as
        // a failed check above, into a general internal error.
        throw;
    } catch (...) {
        VESK_THROW_INTERNAL_ERROR();
    }
}
