// CVeskSelection and GetSelectedSubtreeRoots.
#include "Shared/VeskSelection.h"

#include <algorithm>
#include <unordered_set>

#include "Shared/VeskElement.h"
#include "Shared/VeskException.h"
#include "Shared/VeskSelectionRecords.h"
#include "Shared/XmlNode.h"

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

// True when an element above this one, up to the top of its tree, has one of the ids.
bool HasAncestorAmong(const CVeskElementPtr& element, const std::unordered_set<int>& ids)
{
    for (CVeskElementPtr up = element->GetParent(); up.Get() != nullptr; up = up->GetParent()) {
        if (ids.count(up->GetId()) != 0)
            return true;
    }
    return false;
}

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
    for (const CVeskElementPtr& element : elements)
        AddWithNotice(element);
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
    // One walk up from each selected element against the set of the selected ids: large
    // selections (a block of a thousand siblings) stay linear in their size. Elements without
    // parent or DOM element are left out, and cover nothing either.
    std::vector<CVeskElementPtr> candidates;
    std::unordered_set<int> candidateIds;
    for (auto selected = selection->Begin(); selected != selection->End(); ++selected) {
        const CVeskElementPtr& element = *selected;
        if (element->GetParent().Get() == nullptr || element->GetXmlElement().IsNull())
            continue;
        candidates.push_back(element);
        candidateIds.insert(element->GetId());
    }
    std::vector<SubtreeRootRecord> records;
    for (const CVeskElementPtr& element : candidates) {
        if (!HasAncestorAmong(element, candidateIds))
            records.push_back({element, DocumentPath(element->GetXmlElement())});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const SubtreeRootRecord& a, const SubtreeRootRecord& b) {
                         return a.path < b.path;
                     });
    result->clear();
    if (reverse)
        std::reverse(records.begin(), records.end());
    for (const SubtreeRootRecord& record : records)
        result->push_back(record.element);
}
