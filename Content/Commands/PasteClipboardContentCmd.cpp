// CPasteClipboardContentCmd: the content's paste targets and id-unique insertion.
#include "Content/Commands/PasteClipboardContentCmd.h"

#include "Shared/Model/UniqueIds.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

CPasteClipboardContentCmd::CPasteClipboardContentCmd(CVeskElementPtr root,
                                                     CVeskSelectionInfo* selectionInfo,
                                                     PasteMode pasteMode,
                                                     const std::string& formatName)
    : CPasteClipboardCmd(std::move(root), selectionInfo, formatName.c_str(), kContentFocusGroup,
                         pasteMode, true)
{
}

CPasteClipboardContentCmd::~CPasteClipboardContentCmd() = default;

// Targets are looked for by CanExecute as well as by Execute and Redo, so a test run also drops
// the id table. The next insertion then reads the ids afresh.
bool CPasteClipboardContentCmd::FindPasteTarget(const CVeskElementPtr& root,
                                                CVeskElementPtr* parent, CVeskElementPtr* before,
                                                SelectionPtr selection,
                                                const CVeskElementPtr& element, int pasteMode)
{
    // Every run looks for all its targets before it inserts anything.
    ForgetContentIds();
    return GetContentPasteTarget(selection, parent, before, root, element, pasteMode);
}

// There are two ways to unique ids. Content that already had gaps is repaired as a whole around
// the new element; otherwise only the pasted subtree is compared with the id table, which spares a
// walk through the content for each element.
void CPasteClipboardContentCmd::InsertPastedElement(CVeskElementPtr root, CVeskElementPtr parent,
                                                    CVeskElementPtr element,
                                                    CVeskElementPtr before)
{
    VESK_CHECK_ARGS(root.Get() != nullptr && parent.Get() != nullptr &&
                    element.Get() != nullptr);
    const CXmlNode part = root->GetXmlElement();
    // The table has to be read before the insertion below. Read afterwards, it would hold the
    // pasted element's own ids, and these would then seem to clash with themselves.
    if (!m_idsRead)
        ReadContentIds(part);
    parent->InsertChild(element, before, false);
    if (m_contentHadGaps) {
        // The content is made unique as a whole, once; then the table is read again.
        MakeInsertedIdsUnique(part, element->GetXmlElement());
        // This also sets m_contentHadGaps anew. If the repair left no gaps, the first of three
        // pasted elements comes through here and the other two take the cheaper branch.
        ReadContentIds(part);
    } else {
        // The flag is set in ReadContentIds alone, so counters that change during this call don't
        // switch the branch for the next element.
        MakeInsertedIdsUniqueAgainst(element->GetXmlElement(), m_ids, m_idCounters);
    }
}

void CPasteClipboardContentCmd::ReadContentIds(const CXmlNode& part)
{
    XmlNodeVector elements;
    XmlCollectElements(part, true, elements);
    m_ids.clear();
    m_idCounters.clear();
    CollectIds(elements, m_ids, m_idCounters);
    // Before the paste, any entry in the counters means that the content itself is not clean, and
    // comparing the pasted subtree alone would not be enough.
    m_contentHadGaps = !m_idCounters.empty();
    m_idsRead = true;
}

void CPasteClipboardContentCmd::SelectPastedElements(CVeskSelectionInfo* selectionInfo,
                                                     int focusGroup,
                                                     const std::vector<CVeskElementPtr>* pasted)
{
    ForgetContentIds();
    CPasteClipboardCmd::SelectPastedElements(selectionInfo, focusGroup, pasted);
}

// m_contentHadGaps may keep its old value, because with m_idsRead false the next insertion sets it
// before testing it.
void CPasteClipboardContentCmd::ForgetContentIds()
{
    m_ids.clear();
    m_idCounters.clear();
    m_idsRead = false;
}
