/*
 * Inserts a template's elements one after another under one parent, repairing their ids as they
 * arrive, and selects them together at the end. Execute fixes the parent and the list of wrappers;
 * Undo and Redo work from these two and never read the template again. Only Undo needs the saved
 * selection state, because Redo takes its place from the stored parent.
 */
#include "Content/Commands/AddElementsContentCmd.h"

#include "Content/Commands/SelectionFocus.h"
#include "Content/Commands/ContentCommon.h"
#include "Shared/Model/UniqueIds.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

CAddElementsContentCmd::CAddElementsContentCmd(const CVeskElementPtr& contentDocument,
                                               CVeskSelectionInfo* selectionInfo,
                                               const CSharedPointer<CVeskSelection>& selection,
                                               const CXmlNode& templateFragment)
    : m_selection(selection),
      m_contentDocument(contentDocument),
      m_selectionInfo(selectionInfo),
      m_fragment(templateFragment)
{
}

XmlNodeVector CAddElementsContentCmd::GetTemplateElements() const
{
    VESK_CHECK_INTERNAL(!m_fragment.IsNull());
    XmlNodeVector nodes;
    XmlGetChildNodes(m_fragment, nodes);
    XmlNodeVector elements;
    for (const CXmlNode& node : nodes) {
        if (node.GetNodeType() == kXmlNodeElement) {
            elements.push_back(node);
            continue;
        }
        // The line breaks between the elements of a stored template are no content.
        std::string text;
        VESK_CHECK_INTERNAL(node.GetNodeType() == kXmlNodeText && node.GetNodeValue(text) &&
                            !IsNonBlankText(text.c_str()));
    }
    return elements;
}

// The parent comes from the focused selection or, when that is empty, from the first non-empty one
// linked to it. Two selected elements count like none: the content root is used.
CVeskElementPtr CAddElementsContentCmd::ChooseParent() const
{
    CSharedPointer<CVeskSelection> selection =
        m_selectionInfo->GetFocusedSelection(kContentFocusGroup);
    while (selection.Get() != nullptr && selection->IsEmpty())
        selection = m_selectionInfo->GetLinkedSelection(selection);
    if (selection.Get() != nullptr && selection->GetCount() == 1)
        return *selection->Begin();
    return m_contentDocument;
}

void CAddElementsContentCmd::SelectInserted()
{
    // One change of the selection for the whole template: its panes refill once.
    m_selection->SetElements(m_inserted);
    // A template without elements leaves the selection empty and the focus where it was.
    if (!m_inserted.empty())
        FocusSelectionSource(m_selectionInfo, m_selection);
}

void CAddElementsContentCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr && m_selection.Get() != nullptr);
    const XmlNodeVector elements = GetTemplateElements();
    m_selectionInfo->SaveTo(&m_snapshot);
    // Chosen before the selection is cleared below, since an emptied selection would lead to
    // another parent.
    m_parent = ChooseParent();
    VESK_CHECK_INTERNAL(m_parent.Get() != nullptr && m_contentDocument.Get() != nullptr);
    m_selection->Clear();
    m_inserted.clear();

    // The content's ids are read once, before the first insertion, so a large template is
    // not checked against the whole content once per element; a content with gaps (elements
    // without id, repeated ids) is made unique as a whole instead, and read again.
    const CXmlNode part = m_contentDocument->GetXmlElement();
    IdMap ids;
    IdCounters counters;
    bool contentHadGaps = false;
    // Counters left non-empty by CollectIds are what marks the content as having gaps.
    const auto readIds = [&] {
        XmlNodeVector partElements;
        XmlCollectElements(part, true, partElements);
        ids.clear();
        counters.clear();
        CollectIds(partElements, ids, counters);
        contentHadGaps = !counters.empty();
    };
    if (!elements.empty())
        readIds();
    for (const CXmlNode& xmlElement : elements) {
        CVeskElementPtr element(new CVeskElement(xmlElement));
        // The ids were read before this insertion, so the element's own ids are not in the map and
        // cannot clash with themselves.
        m_parent->InsertChild(element, CVeskElementPtr(), false);
        if (contentHadGaps) {
            MakeInsertedIdsUnique(part, element->GetXmlElement());
            // If this reading finds no gaps, the remaining elements take the cheaper branch. Of
            // three elements put into a content with gaps, only the first then causes a repair of
            // the whole.
            readIds();
        } else {
            MakeInsertedIdsUniqueAgainst(element->GetXmlElement(), ids, counters);
        }
        m_inserted.push_back(element);
    }
    SelectInserted();
}

void CAddElementsContentCmd::Undo()
{
    VESK_CHECK_INTERNAL(m_parent.Get() != nullptr && m_selectionInfo != nullptr);
    // The list is kept after the removal, because Redo inserts the same wrappers from it.
    for (const CVeskElementPtr& element : m_inserted)
        m_parent->RemoveChild(element->GetId());
    m_selectionInfo->RestoreFrom(m_snapshot);
}

void CAddElementsContentCmd::Redo()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr && m_selection.Get() != nullptr &&
                        m_parent.Get() != nullptr);
    m_selection->Clear();
    // Each element is appended, so going through the list in its stored order gives the first
    // order again.
    for (const CVeskElementPtr& element : m_inserted)
        m_parent->InsertChild(element, CVeskElementPtr(), false);
    SelectInserted();
}
