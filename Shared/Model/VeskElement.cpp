// CVeskElement: identity, lifetime, DOM binding and properties.
#include "Shared/Model/VeskElement.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "Shared/Base/StringFormat.h"
#include "Shared/Base/Utils.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskDocPriv.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

constexpr const char* kIdAttribute = "kxid";
// Zero padding to a fixed width makes child keys sort as text in the order of their positions: 2
// comes before 10. A 32-bit int has at most ten digits, so it fits.
constexpr std::size_t kChildKeyPositionWidth = 15;

// One counter for the process; atomic so that no thread can ever draw an id twice.
std::atomic<int> g_nextElementId{1};

// The value of a text or CDATA node; a node without one is an internal failure.
std::string ReadNodeText(const CXmlNode& node)
{
    std::string value;
    VESK_CHECK_INTERNAL(node.GetNodeValue(value));
    return value;
}

// The text of the element's first child of the type, without changing the element: for text,
// neighbouring text nodes read as one, as joining them would give; empty when there is none.
std::string ReadFirstChildText(const CXmlNode& element, int type)
{
    VESK_CHECK_INTERNAL(!element.IsNull());
    std::string text;
    bool found = false;
    // For text, the children "a", "b", an element and "c" give "ab": the element ends the run once
    // something was found. For CDATA the loop stops right after the first section. Nodes of other
    // types before the first match are skipped.
    for (const CXmlNode& child : element.GetChildNodes().GetNodes()) {
        if (child.GetNodeType() == type) {
            text += ReadNodeText(child);
            found = true;
            if (type == kXmlNodeText)
                continue;
        }
        if (found)
            break;
    }
    return text;
}

}  // namespace

CVeskElement::CVeskElement(const CXmlNode& xmlElement) : m_xmlElement(xmlElement)
{
    // Nobody observes an element being made, nor its new children, so they are wrapped
    // without announcements; whoever inserts the element announces the whole subtree.
    if (!m_xmlElement.IsNull())
        WrapChildren(false);
}

CVeskElement::~CVeskElement()
{
    m_xmlElement = CXmlNode();
    m_childOrder.clear();
    // Children that others still hold must not point back at this element any more.
    std::map<int, CVeskElementPtr> children = std::exchange(m_children, {});
    // The children were moved into a local map first, so this element's own map is already empty
    // while they are released. The back pointer is cleared only where it still names this element,
    // because a child may have been given another parent.
    for (auto& entry : children) {
        if (entry.second.Get() != nullptr && entry.second.Get()->m_parent == this)
            entry.second.Get()->m_parent = nullptr;
    }
    children.clear();
}

// ---------------------------------------------------------------------------------------
// Reference count

void CVeskElement::AddRef()
{
    ++m_useCount;
}

void CVeskElement::Release()
{
    // The check catches a release without a matching AddRef. The last release deletes the element,
    // so it must live on the heap and must not be touched afterwards.
    VESK_CHECK_INTERNAL(m_useCount > 0);
    if (--m_useCount == 0)
        delete this;
}

// ---------------------------------------------------------------------------------------
// Id

int CVeskElement::GetId() const
{
    // The id is stored only in the DOM element's kxid attribute, not in a member. An element
    // without a DOM node therefore reads as 0, and setting its id has no effect.
    return GetXmlElementId(m_xmlElement);
}

void CVeskElement::SetId(int id)
{
    SetXmlElementId(m_xmlElement, id);
}

int CVeskElement::GetXmlElementId(const CXmlNode& element)
{
    return ReadXmlElementId(element);
}

void CVeskElement::SetXmlElementId(const CXmlNode& element, int id)
{
    if (!element.IsNull())
        element.SetAttribute(kIdAttribute, FormatString("%i", id));
}

int CVeskElement::NextElementId()
{
    // fetch_add returns the value before the increment, so the first id is 1 and 0 remains free to
    // mean "no id".
    return g_nextElementId.fetch_add(1);
}

// ---------------------------------------------------------------------------------------
// DOM binding

void CVeskElement::SetXmlElement(const CXmlNode& xmlElement)
{
    // The id must be read before the binding changes, since it sits on the old DOM element. It is
    // written to the new one below, so the wrapper keeps its identity while its children are
    // wrapped again.
    const int oldId = GetId();
    RemoveAllChildren();
    // The swap in the tree needs two different, non-null nodes and a parent of the old one. A
    // detached element is merely rebound, and binding null leaves the old node where it is in the
    // DOM.
    if (!m_xmlElement.IsNull() && !xmlElement.IsNull() && !(xmlElement == m_xmlElement)) {
        const CXmlNode domParent = m_xmlElement.GetParentNode();
        if (!domParent.IsNull())
            domParent.ReplaceChild(xmlElement, m_xmlElement);
    }
    m_xmlElement = xmlElement;
    if (m_xmlElement.IsNull())
        return;
    if (oldId != 0)
        SetXmlElementId(m_xmlElement, oldId);
    WrapChildren(true);
}

void CVeskElement::RebindXmlElement(const CXmlNode& xmlElement,
                                    const std::vector<CVeskElementPtr>* keptChildren,
                                    std::vector<CVeskElementPtr>* released)
{
    // All kept children are checked before anything changes, so a bad argument leaves the element
    // as it was. They must have no parent, which rules out the element's current children.
    if (keptChildren != nullptr) {
        for (const CVeskElementPtr& child : *keptChildren)
            VESK_CHECK_ARGS(child.Get() != nullptr && child->GetParent().Get() == nullptr);
    }
    // As in SetXmlElement, the id is saved from the old DOM element before it is replaced.
    const int oldId = GetId();
    // Last to first, so that each step shortens the order from its end.
    std::vector<CVeskElementPtr> leaving;
    while (!m_childOrder.empty()) {
        const int id = m_childOrder.back();
        const CVeskElementPtr child = GetChildById(id);
        VESK_CHECK_INTERNAL(child.Get() != nullptr);
        // The first notice goes out while the child is still in the map, the order and under its
        // parent; the second follows once all three links are cut. The local pointer keeps the
        // child alive between them.
        NotifySubtreeRemoving(child);
        RemoveFromChildMap(id);
        m_childOrder.pop_back();
        child->SetParent(nullptr);
        NotifySubtreeRemoved(child);
        leaving.push_back(child);
    }
    // The children were collected from the end, so the reverse iterators restore document order:
    // ids 5, 7, 9 are gathered as 9, 7, 5 and handed over as 5, 7, 9. Without a receiver, this
    // function's references are dropped on return.
    if (released != nullptr)
        released->insert(released->end(), leaving.rbegin(), leaving.rend());
    if (!m_xmlElement.IsNull() && !xmlElement.IsNull() && !(xmlElement == m_xmlElement)) {
        const CXmlNode domParent = m_xmlElement.GetParentNode();
        if (!domParent.IsNull())
            domParent.ReplaceChild(xmlElement, m_xmlElement);
    }
    m_xmlElement = xmlElement;
    // With a null element the work ends here, and the kept children are not inserted.
    if (m_xmlElement.IsNull())
        return;
    if (oldId != 0)
        SetXmlElementId(m_xmlElement, oldId);
    if (keptChildren == nullptr) {
        WrapChildren(true);
        return;
    }
    // The kept wrappers go in with their existing identity instead of new ones being made, so
    // element nodes already inside the new DOM element get no wrapper from this call.
    for (const CVeskElementPtr& child : *keptChildren)
        InsertChild(child, CVeskElementPtr(), true);
}

void CVeskElement::WrapChildren(bool announce)
{
    // The nodes are gathered into a list first, so changes below the element during the loop can't
    // disturb it. Only element nodes get wrappers; text and CDATA are reached through the text and
    // CDATA properties.
    XmlNodeVector nodes;
    XmlGetChildNodes(m_xmlElement, nodes);
    for (const CXmlNode& node : nodes) {
        VESK_CHECK_INTERNAL(!node.IsNull());
        if (node.GetNodeType() != kXmlNodeElement)
            continue;
        // The constructor wraps the node's own subtree before returning, so recursion goes as deep
        // as the DOM nesting. In the silent branch a grandchild has thus drawn its id before its
        // parent does.
        const CVeskElementPtr child(new CVeskElement(node));
        if (announce) {
            AppendChild(child);
        } else {
            // The id has to be set first, because the child map and the order list both refer to
            // the child by it.
            child->SetId(NextElementId());
            AddToChildMap(child);
            m_childOrder.push_back(child->GetId());
            child->SetParent(this);
        }
    }
}

CXmlNode CVeskElement::CloneXmlElement(bool stripInternal) const
{
    // An element without a DOM node gives a null copy, not a failure. Otherwise the element itself
    // names the document that the copy is made for.
    if (m_xmlElement.IsNull())
        return CXmlNode();
    return CloneXmlElementInto(m_xmlElement, stripInternal);
}

CXmlNode CVeskElement::CloneXmlElementInto(const CXmlNode& document, bool stripInternal) const
{
    VESK_CHECK_ARGS(!document.IsNull());
    if (m_xmlElement.IsNull())
        return CXmlNode();
    // Left out as the copy is made: copying the program's attributes of a large part only to
    // remove them again was much of the time of a save.
    CXmlNode clone = XmlCloneElementInto(m_xmlElement, document,
                                         stripInternal ? IsInternalPropertyName : nullptr);
    VESK_CHECK_INTERNAL(!clone.IsNull() && clone.GetNodeType() == kXmlNodeElement);
    return clone;
}

// This changes the given element in place, and kxid is among the names removed. An element that is
// still wrapped would then read its id as 0; CloneXmlElement with stripping leaves the original
// alone.
void CVeskElement::StripInternalAttributes(const CXmlNode& element)
{
    VESK_CHECK_ARGS(!element.IsNull());
    XmlRemoveAttributesWhere(element, IsInternalPropertyName);
}

std::string CVeskElement::GetTagName() const
{
    VESK_CHECK_INTERNAL(!m_xmlElement.IsNull());
    return m_xmlElement.GetNodeName();
}

// ---------------------------------------------------------------------------------------
// Properties

std::string CVeskElement::GetProperty(std::string_view name)
{
    // Reading creates nothing: showing or selecting an element must not change the project,
    // and a node made empty here would change how the element is saved.
    if (name == kCDataPropertyName)
        return ReadFirstChildText(m_xmlElement, kXmlNodeCData);
    if (name == kTextPropertyName)
        return ReadFirstChildText(m_xmlElement, kXmlNodeText);
    if (name == kElementNamePropertyName)
        return GetTagName();
    // The reserved names are tested before this, then child keys, and only what remains is taken
    // as an attribute name. A child key reads that child's text, and a key that finds no child is
    // an argument failure.
    if (IsChildKey(name)) {
        CVeskElementPtr child = GetChildByKey(name);
        VESK_CHECK_ARGS(child.Get() != nullptr);
        return child->GetProperty(kTextPropertyName);
    }
    VESK_CHECK_INTERNAL(!m_xmlElement.IsNull());
    try {
        const CXmlNode attribute = GetAttributeNode(name);
        // A missing attribute and an empty one both read as an empty string.
        return attribute.IsNull() ? std::string() : XmlGetNodeValue(attribute);
    } catch (const CXmlDomError& e) {
        ThrowConvertedDomError(e);
    }
}

void CVeskElement::SetProperty(std::string_view name, std::string_view value)
{
    if (name == kTextPropertyName) {
        const CXmlNode text = XmlGetTextChild(m_xmlElement, true);
        VESK_CHECK_ARGS(!text.IsNull());
        text.SetNodeValue(value);
    } else if (name == kCDataPropertyName) {
        const CXmlNode section = XmlGetCDataChild(m_xmlElement);
        VESK_CHECK_ARGS(!section.IsNull());
        section.SetNodeValue(value);
    } else if (name == kElementNamePropertyName) {
        RenameElement(value);
    } else if (IsChildKey(name)) {
        // The child's own SetProperty announces its text change, and the record below then
        // announces the key on this element, so one call sends two notices.
        CVeskElementPtr child = GetChildByKey(name);
        VESK_CHECK_ARGS(child.Get() != nullptr);
        child->SetProperty(kTextPropertyName, value);
    } else {
        VESK_CHECK_INTERNAL(!m_xmlElement.IsNull());
        const CXmlNode attribute = GetOrCreateAttributeNode(name);
        VESK_CHECK_ARGS(!attribute.IsNull());
        attribute.SetNodeValue(value);
    }
    // The notice follows the change, so an observer that reads the property back gets the new
    // value. A failed check above throws before it, and nothing is announced.
    ElementPropertyRecord record{std::string(name), this};
    Notify(&record);
}

void CVeskElement::GetPropertyNames(std::vector<std::string>* names, bool all,
                                    bool childKeysOnly)
{
    VESK_CHECK_ARGS(names != nullptr);
    // Without a DOM element this raises the DOM's null-reference error.
    m_xmlElement.GetNodeType();
    VESK_CHECK_INTERNAL(m_xmlElement.HasAttributeMap());
    if (childKeysOnly) {
        // Keys follow the child order, not the map's order by id. An id in the list without a map
        // entry is an internal failure, as the two must always match.
        for (int id : m_childOrder) {
            const auto found = m_children.find(id);
            VESK_CHECK_INTERNAL(found != m_children.end());
            names->push_back(MakeChildKey(found->second));
        }
        return;
    }
    // Names are added to whatever the caller's vector already holds. Without "all" only the
    // visible attributes are listed; with it come the internal ones and the reserved names below.
    for (const CXmlNode& attribute : m_xmlElement.GetAttributes().GetNodes()) {
        std::string name = attribute.GetNodeName();
        if (all || !IsInternalPropertyName(name))
            names->push_back(std::move(name));
    }
    if (!all)
        return;
    names->push_back(kElementNamePropertyName);
    names->push_back(kTextPropertyName);
    // The text name is listed even for an element without text, but the CDATA name only if a
    // section exists.
    if (HasCDataSection())
        names->push_back(kCDataPropertyName);
}

void CVeskElement::RenameProperty(std::string_view oldName, std::string_view newName)
{
    VESK_CHECK_INTERNAL(!m_xmlElement.IsNull());
    try {
        // The value is read before the old attribute goes, since it would be lost otherwise. If
        // the new name is already present, its value is overwritten. Unlike SetProperty, this
        // sends no notice.
        std::string value;
        m_xmlElement.GetAttribute(oldName, value);
        m_xmlElement.RemoveAttribute(oldName);
        m_xmlElement.SetAttribute(newName, value);
    } catch (const CXmlDomError&) {
        ThrowVeskException("Error while setting attribute name.", 0);
    }
}

void CVeskElement::RemoveProperty(std::string_view name)
{
    VESK_CHECK_INTERNAL(!m_xmlElement.IsNull());
    m_xmlElement.RemoveAttribute(name);
}

bool CVeskElement::HasCDataSection() const
{
    if (m_xmlElement.IsNull())
        return false;
    for (const CXmlNode& child : m_xmlElement.GetChildNodes().GetNodes()) {
        if (child.GetNodeType() == kXmlNodeCData)
            return true;
    }
    return false;
}

CXmlNode CVeskElement::GetAttributeNode(std::string_view name) const
{
    VESK_CHECK_INTERNAL(!m_xmlElement.IsNull());
    return m_xmlElement.GetAttributeNode(name);
}

CXmlNode CVeskElement::GetOrCreateAttributeNode(std::string_view name)
{
    CXmlNode attribute = GetAttributeNode(name);
    if (!attribute.IsNull())
        return attribute;
    // The attribute is created empty and then fetched, because the caller needs the node itself to
    // set its value.
    m_xmlElement.SetAttribute(name, "");
    return m_xmlElement.GetAttributeNode(name);
}

void CVeskElement::RenameElement(std::string_view newName)
{
    // The renamed element comes back through the out parameter and has to take over the binding.
    // The wrapper's child map and order are not touched here.
    CXmlNode renamed;
    XmlRenameElement(newName, m_xmlElement, renamed);
    m_xmlElement = renamed;
}

// ---------------------------------------------------------------------------------------
// Child keys

std::string CVeskElement::MakeChildKey(const CVeskElementPtr& child) const
{
    VESK_CHECK_ARGS(child.Get() != nullptr);
    const int id = child->GetId();
    // For child ids 12, 7, 30, the key of 7 is position 1 padded to fifteen digits, the marker,
    // then 7. The position only serves sorting: GetChildByKey uses just the id, so a key still
    // finds its child after the order has changed.
    const auto found = std::find(m_childOrder.begin(), m_childOrder.end(), id);
    VESK_CHECK_INTERNAL(found != m_childOrder.end());
    std::string position = FormatString("%i", static_cast<int>(found - m_childOrder.begin()));
    VESK_CHECK_INTERNAL(position.size() <= kChildKeyPositionWidth);
    position.insert(0, kChildKeyPositionWidth - position.size(), '0');
    return position + kChildKeyMarker + FormatString("%i", id);
}

bool CVeskElement::IsChildKey(std::string_view name)
{
    // The marker counts wherever it stands in the name, so an attribute whose name contained it
    // could not be reached through GetProperty or SetProperty.
    return name.find(kChildKeyMarker) != std::string_view::npos;
}

std::string CVeskElement::GetChildKeyId(std::string_view key)
{
    const std::string_view marker = kChildKeyMarker;
    const std::size_t found = key.find(marker);
    // At least one character must follow the marker; a key that ends with it is an argument
    // failure.
    VESK_CHECK_ARGS(found != std::string_view::npos && found + marker.size() < key.size());
    return std::string(key.substr(found + marker.size()));
}

CVeskElementPtr CVeskElement::GetChildByKey(std::string_view key)
{
    if (!IsChildKey(key))
        return CVeskElementPtr();
    // A malformed key that makes GetChildKeyId throw gives the same null pointer as a name that is
    // no child key. GetProperty and SetProperty turn that null into an argument failure.
    try {
        int id = 0;
        VariantToInt(Variant(GetChildKeyId(key)), &id);
        return FindElementById(id);
    } catch (...) {
        return CVeskElementPtr();
    }
}
