/*
 * Supplies the layout's own steps of a clipboard paste: finding where an element goes, inserting
 * it and selecting the result. Pages differ from other elements in two of them: a page gets a
 * unique id before it is inserted, and it is selected in the pages selection, while other elements
 * go to the elements selection.
 */
#include "Layout/Commands/PasteClipboardLayoutCmd.h"

#include "Layout/Commands/DeleteElementLayoutCmd.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"

CPasteClipboardLayoutCmd::CPasteClipboardLayoutCmd(CVeskElementPtr layoutDocument,
                                                   CVeskSelectionInfo* selectionInfo,
                                                   const LayoutObjectTemplateList* templates,
                                                   SelectionPtr pagesSelection,
                                                   SelectionPtr elementsSelection, int insertMode,
                                                   const std::string& formatName)
    : CPasteClipboardCmd(std::move(layoutDocument), selectionInfo, formatName.c_str(),
                         kLayoutFocusGroup, insertMode, true),
      m_templates(templates),
      m_pagesSelection(std::move(pagesSelection)),
      m_elementsSelection(std::move(elementsSelection))
{
}

CPasteClipboardLayoutCmd::~CPasteClipboardLayoutCmd() = default;

bool CPasteClipboardLayoutCmd::FindPasteTarget(const CVeskElementPtr& root,
                                               CVeskElementPtr* parent, CVeskElementPtr* before,
                                               SelectionPtr selection,
                                               const CVeskElementPtr& element, int pasteMode)
{
    // With no element selected the elements go to the end of the selected page's body.
    if (selection->IsEmpty() && selection.Get() != m_pagesSelection.Get())
        selection = m_pagesSelection;
    // The selection parameter is a copy, so swapping in the pages selection above leaves the
    // caller's pointer alone. The mode travels as a plain int and becomes a LayoutInsertMode again
    // here.
    return GetLayoutInsertPosition(selection, m_templates, parent, before, root, element,
                                   static_cast<LayoutInsertMode>(pasteMode));
}

void CPasteClipboardLayoutCmd::InsertPastedElement(CVeskElementPtr root, CVeskElementPtr parent,
                                                   CVeskElementPtr element,
                                                   CVeskElementPtr before)
{
    VESK_CHECK_ARGS(root.Get() != nullptr && parent.Get() != nullptr &&
                    element.Get() != nullptr);
    const CXmlNode xmlElement = element->GetXmlElement();
    if (IsPageElement(xmlElement)) {
        const std::string id = element->GetProperty("id");
        // The id is settled before the page joins the parent, so it is compared with pages already
        // there. Two pasted pages both named "index", in a layout without one, end up as "index"
        // and "index-1".
        element->SetProperty("id", MakeUniquePageId(parent->GetXmlElement(), id.c_str()));
    }
    parent->InsertChild(element, before, false);
}

void CPasteClipboardLayoutCmd::SelectPastedElements(CVeskSelectionInfo* /*selectionInfo*/,
                                                    int /*focusGroup*/,
                                                    const std::vector<CVeskElementPtr>* pasted)
{
    VESK_CHECK_ARGS(pasted != nullptr);
    // Each selection is cleared once, when its first pasted element turns up; clearing on each
    // pass would leave just the last element. For a page followed by two elements, both selections
    // are cleared once and end with one page and two elements. An empty list clears neither.
    bool pagesCleared = false;
    bool elementsCleared = false;
    for (const CVeskElementPtr& element : *pasted) {
        VESK_CHECK_INTERNAL(element.Get() != nullptr);
        const bool page = IsPageElement(element->GetXmlElement());
        const SelectionPtr& selection = page ? m_pagesSelection : m_elementsSelection;
        bool& cleared = page ? pagesCleared : elementsCleared;
        if (!cleared) {
            selection->Clear();
            cleared = true;
        }
        selection->Select(element, true, false);
    }
}
