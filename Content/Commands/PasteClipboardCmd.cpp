// CPasteClipboardCmd: reading the clipboard, the two-phase placement and the undo cycle.
#include "Content/Commands/PasteClipboardCmd.h"

#include <exception>

#include "Shared/Desktop/Clipboard.h"
#include "Shared/LayoutModel/PageParts.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"

// Reads neither the clipboard nor the selection; CanExecute and Execute do that when called. The
// command can thus be built before its data is on the clipboard, as happens in a drag and drop,
// where the cut or copy writes it first.
CPasteClipboardCmd::CPasteClipboardCmd(CVeskElementPtr root, CVeskSelectionInfo* selectionInfo,
                                       const char* formatName, int focusGroup, int pasteMode,
                                       bool selectPasted)
    : m_root(std::move(root)),
      m_selectionInfo(selectionInfo),
      m_formatName(formatName == nullptr ? "" : formatName),
      m_focusGroup(focusGroup),
      m_selectPasted(selectPasted),
      m_pasteMode(pasteMode)
{
}

CPasteClipboardCmd::~CPasteClipboardCmd() = default;

// Appends one new element to m_pasted for each child of the vesk-clipboard node. A false result
// can leave the children read so far in the list, so the callers clear it; a node without children
// gives true with nothing added.
bool CPasteClipboardCmd::ReadClipboardElements()
{
    std::string text;
    if (!GetClipboardFormatText(m_formatName.c_str(), &text))
        return false;
    try {
        // The text may come from any program: the XML layer parses it without DTD, external
        // entities or network access.
        const CXmlNode fragment = XmlParseFragment(kProgramNamespaceDeclarations, text);
        const CXmlNode clipboard = XmlFindDescendant(fragment, "vesk-clipboard");
        if (clipboard.IsNull())
            return false;
        XmlNodeVector children;
        XmlGetChildNodes(clipboard, children);
        bool allRead = true;
        for (const CXmlNode& child : children) {
            try {
                const CXmlNode element = XmlToElement(child);
                m_pasted.push_back(CVeskElementPtr(new CVeskElement(element)));
            } catch (const std::exception&) {
                // One unreadable child makes the whole read fail, though the loop still goes
                // through the rest.
                allRead = false;
            }
        }
        return allRead;
    } catch (...) {
        return false;
    }
}

bool CPasteClipboardCmd::PlacePastedElements(const SelectionPtr& selection, bool testOnly)
{
    if (m_pasted.empty())
        return false;
    // Every target is found against the document as it was before this run inserted
    // anything, so elements pasted before the same element keep the clipboard's order.
    std::vector<PastePlacement> placements;
    bool placed = false;
    for (const CVeskElementPtr& element : m_pasted) {
        VESK_CHECK_INTERNAL(element.Get() != nullptr);
        CVeskElementPtr parent;
        CVeskElementPtr before;
        if (!FindPasteTarget(m_root, &parent, &before, selection, element, m_pasteMode) ||
            parent.Get() == nullptr) {
            placed = false;
            break;
        }
        placed = true;
        // A test looks up the targets but stores no placement, so the insertion loop below has
        // nothing to do.
        if (!testOnly)
            placements.push_back({element, parent, before});
    }
    // If X and Y both go before T, the siblings S, T become S, X, T and then S, X, Y, T.
    for (const PastePlacement& placement : placements)
        InsertPastedElement(m_root, placement.parent, placement.element, placement.before);
    return placed;
}

void CPasteClipboardCmd::SelectPastedElements(CVeskSelectionInfo* selectionInfo, int focusGroup,
                                              const std::vector<CVeskElementPtr>* pasted)
{
    // Returns ahead of the checks, so without this option a missing selection is no failure here.
    if (!m_selectPasted)
        return;
    VESK_CHECK_ARGS(selectionInfo != nullptr && pasted != nullptr);
    const SelectionPtr selection = selectionInfo->GetFocusedSelection(focusGroup);
    VESK_CHECK_ARGS(selection.Get() != nullptr);
    selection->Clear();
    for (const CVeskElementPtr& element : *pasted) {
        VESK_CHECK_INTERNAL(element.Get() != nullptr);
        selection->Select(element, true, false);
    }
}

bool CPasteClipboardCmd::CanExecute()
{
    std::string text;
    if (!GetClipboardFormatText(m_formatName.c_str(), &text))
        return false;
    if (m_selectionInfo == nullptr)
        return false;
    const SelectionPtr selection = m_selectionInfo->GetFocusedSelection(m_focusGroup);
    if (selection.Get() == nullptr)
        return false;
    bool result = false;
    try {
        // A trial run: the elements are built and their targets sought, but nothing is inserted
        // into the document.
        result = ReadClipboardElements() && PlacePastedElements(selection, true);
    } catch (...) {
        m_pasted.clear();
        throw;
    }
    // The trial elements must be dropped on the way out, as in the handler above: Execute appends
    // to the same list and would otherwise paste them a second time.
    m_pasted.clear();
    return result;
}

void CPasteClipboardCmd::Execute()
{
    VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
    // Taken before the pasted elements replace the selection, so that Undo can return to it and
    // Redo can look up its targets from it.
    m_selectionInfo->SaveTo(&m_snapshot);
    const SelectionPtr selection = m_selectionInfo->GetFocusedSelection(m_focusGroup);
    if (!ReadClipboardElements()) {
        // A failed read pastes nothing; the children read before the failure are forgotten,
        // so that Undo and Redo have nothing to move either.
        m_pasted.clear();
        return;
    }
    PlacePastedElements(selection, false);
    SelectPastedElements(m_selectionInfo, m_focusGroup, &m_pasted);
}

void CPasteClipboardCmd::Undo()
{
    // The elements leave the tree but stay in m_pasted, which lets Redo insert the same objects
    // again.
    for (const CVeskElementPtr& element : m_pasted)
        RemoveElementFromParent(element);
    m_selectionInfo->RestoreFrom(m_snapshot);
}

void CPasteClipboardCmd::Redo()
{
    // Must come before the placement, because the targets are sought relative to the selection.
    // The clipboard is not read again, so its present content has no effect on a Redo.
    m_selectionInfo->RestoreFrom(m_snapshot);
    const SelectionPtr selection = m_selectionInfo->GetFocusedSelection(m_focusGroup);
    PlacePastedElements(selection, false);
    SelectPastedElements(m_selectionInfo, m_focusGroup, &m_pasted);
}
