// CVeskSelection and GetSelectedSubtreeRoots.
#include "Shared/Selection/VeskSelection.h"

#include <algorithm>
#include <unordered_set>

#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/XmlNode.h"

namespace {

// Where a node stands in its document: from the top (the document node included) down to the
// node, the number of sibling nodes of any kind before it at each level. Comparing two paths
// lexicographically, a proper prefix first, gives document order.
std::vector<int> DocumentPath(const CXmlNode& node)
{
    std::vector<int> path;
    for (CXmlNode level = node; !level.IsNull(); level = level.GetParentNode()) {
        int preceding = 0;
        for (CXmlNode sibling = level.GetPreviousSibling(); !sibling.IsNull();
             sibling = sibling.GetPreviousSibling())
            ++preceding;
        path.push_back(preceding);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

struct SubtreeRootRecord {
    CVeskElementPtr element;
    std::vector<int> path;
};

}  // namespace

void CVeskSelection::SetSource(const CVeskElementPtr& root, CSubject* source)
{
    SetSourceRoots(std::vector<CVeskElementPtr>{root}, source);
}

void CVeskSelection::SetSourceRoots(const std::vector<CVeskElementPtr>& roots, CSubject* source)
{
    VESK_CHECK_ARGS(source != nullptr);
    source->Attach(this);
    m_roots = roots;
}

void CVeskSelection::Select(const CVeskElementPtr& element, bool add, bool clearFirst)
{
    // Read before anything changes, so a null element leaves the selection as it was.
    const int id = element->GetId();
    if (clearFirst)
        RemoveAllWithNotice();
    if (add) {
        AddWithNotice(element);
    } else {
        std::erase_if(m_selected,
                      [id](const CVeskElementPtr& selected) { return selected->GetId() == id; });
        NotifyId(kSelectionRemoved, id);
    }
    NotifyChangedUnlessBatch();
}

void CVeskSelection::Clear()
{
    RemoveAllWithNotice();
    NotifyChangedUnlessBatch();
}

void CVeskSelection::SetElements(const std::vector<CVeskElementPtr>& elements)
{
    RemoveAllWithNotice();
    // The ids held, so that a long list (a restored snapshot) is not scanned once per element;
    // taken from the list again when an observer changed the selection while it was told.
    std::unordered_set<int> held;
    for (const CVeskElementPtr& element : elements) {
        if (held.size() != m_selected.size()) {
            held.clear();
            for (const CVeskElementPtr& selected : m_selected)
                held.insert(selected->GetId());
        }
        const int id = element->GetId();
        if (held.insert(id).second)
            m_selected.push_back(element);
        NotifyId(kSelectionAdded, id);
    }
    NotifyChangedUnlessBatch();
}

bool CVeskSelection::Contains(int id) const
{
    return Find(id) != End();
}

CVeskSelection::ConstIterator CVeskSelection::Find(int id) const
{
    return std::find_if(m_selected.begin(), m_selected.end(),
                        [id](const CVeskElementPtr& selected) { return selected->GetId() == id; });
}

void CVeskSelection::GetElements(std::vector<CVeskElementPtr>* elements) const
{
    VESK_CHECK_ARGS(elements != nullptr);
    elements->insert(elements->end(), m_selected.begin(), m_selected.end());
}

void CVeskSelection::CopyTo(CVeskSelection* target) const
{
    VESK_CHECK_ARGS(target != nullptr);
    target->m_roots = m_roots;
    target->m_selected = m_selected;
    target->m_inBatch = m_inBatch;
}

void CVeskSelection::Assign(const CVeskSelection& other)
{
    // Copies first: the other may be this selection.
    const std::vector<CVeskElementPtr> roots = other.m_roots;
    const std::vector<CVeskElementPtr> elements = other.m_selected;
    const int inBatch = other.m_inBatch;
    m_roots = roots;
    SetElements(elements);
    m_inBatch = inBatch;
}

CVeskElementPtr CVeskSelection::FindInRoots(int id) const
{
    for (const CVeskElementPtr& root : m_roots) {
        VESK_CHECK_INTERNAL(root.Get() != nullptr);
        CVeskElementPtr found = root->FindElementById(id);
        if (found.Get() != nullptr)
            return found;
    }
    return CVeskElementPtr();
}

void CVeskSelection::Update(NotificationRecord* record)
{
    switch (record->code) {
    case kSourceItemSelected:
    case kSourceItemUnselected: {
        const auto* idRecord = dynamic_cast<const ElementIdRecord*>(record);
        if (idRecord == nullptr)
            return;
        const CVeskElementPtr element = FindInRoots(idRecord->elementId);
        if (element.Get() != nullptr)
            Select(element, record->code == kSourceItemSelected, false);
        return;
    }
    case kSourceBatchBegin:
        m_inBatch = 1;
        return;
    case kSourceBatchEnd:
        // Batches do not nest: the first end closes it.
        if (m_inBatch == 1) {
            m_inBatch = 0;
            NotifyChanged();
        }
        return;
    default:
        return;
    }
}

void CVeskSelection::RemoveAllWithNotice()
{
    // Observers may change the selection while they are told; walk a copy.
    const std::vector<CVeskElementPtr> selected = m_selected;
    for (const CVeskElementPtr& element : selected)
        NotifyId(kSelectionRemoved, element->GetId());
    m_selected.clear();
}

void CVeskSelection::AddWithNotice(const CVeskElementPtr& element)
{
    const int id = element->GetId();
    if (!Contains(id))
        m_selected.push_back(element);
    NotifyId(kSelectionAdded, id);
}

void CVeskSelection::NotifyId(int code, int id)
{
    ElementIdRecord record(code, id);
    Notify(&record);
}

void CVeskSelection::NotifyChangedUnlessBatch()
{
    if (m_inBatch != 1)
        NotifyChanged();
}

void GetSelectedSubtreeRoots(const CSharedPointer<CVeskSelection>& selection, bool reverse,
                             std::vector<CVeskElementPtr>* result)
{
    VESK_CHECK_ARGS(selection.Get() != nullptr && result != nullptr);
    // Only elements in a tree and bound to the DOM can cover others. Ids, not pointers, tell
    // elements apart; one set keeps the test linear in the selection's size.
    std::unordered_set<int> candidates;
    for (auto selected = selection->Begin(); selected != selection->End(); ++selected) {
        const CVeskElementPtr& element = *selected;
        if (element->GetParent().Get() != nullptr && !element->GetXmlElement().IsNull())
            candidates.insert(element->GetId());
    }
    std::vector<SubtreeRootRecord> records;
    for (auto selected = selection->Begin(); selected != selection->End(); ++selected) {
        const CVeskElementPtr& element = *selected;
        const CXmlNode xmlElement = element->GetXmlElement();
        if (element->GetParent().Get() == nullptr || xmlElement.IsNull())
            continue;
        bool covered = false;
        for (CVeskElementPtr above = element->GetParent(); above.Get() != nullptr && !covered;
             above = above->GetParent())
            covered = candidates.count(above->GetId()) != 0;
        if (covered)
            continue;
        records.push_back({element, DocumentPath(xmlElement)});
    }
    std::sort(records.begin(), records.end(),
              [](const SubtreeRootRecord& a, const SubtreeRootRecord& b) { return a.path < b.path; });
    result->clear();
    if (reverse)
        std::reverse(records.begin(), records.end());
    for (const SubtreeRootRecord& record : records)
        result->push_back(record.element);
}
