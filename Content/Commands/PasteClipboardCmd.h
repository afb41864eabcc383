// CPasteClipboardCmd: the undo command that inserts the elements of a "vesk-clipboard" text
// from the clipboard into a document part, places them relative to the focused selection of a
// focus group, and selects them. The content and layout pages derive from it and say only
// where each element goes and how it is inserted.
//
// The command reads the clipboard on CanExecute (and forgets what it read) and on Execute; from
// then on it holds the pasted wrappers, so Undo takes them out and Redo puts the very same
// wrappers back whatever the clipboard holds by then. The temporary document the wrappers come
// from lives as long as one of its nodes is held; the nodes move into the site document when
// they are inserted.
//
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CVeskSelection;

// Where one pasted element goes, found before anything of the paste is inserted.
struct PastePlacement {
    CVeskElementPtr element;
    CVeskElementPtr parent;
    CVeskElementPtr before;  // null: at the end of the parent
};

class CPasteClipboardCmd : public CVeskCommand {
public:
    using SelectionPtr = CSharedPointer<CVeskSelection>;

    // The paste mode is handed unchanged to FindPasteTarget; selectPasted makes the pasted
    // elements the focused selection afterwards.
    CPasteClipboardCmd(CVeskElementPtr root, CVeskSelectionInfo* selectionInfo,
                       const char* formatName, int focusGroup, int pasteMode, bool selectPasted);
    ~CPasteClipboardCmd() override;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // True when the clipboard holds the format, a selection of the focus group has the focus,
    // every child of the clipboard's "vesk-clipboard" element is an element, and each of them
    // finds a target. Leaves no pasted element behind.
    bool CanExecute() override;

protected:
    // Called once per pasted element in every placement run, before any insertion of that
    // run, with the focused selection as the run found it. Must change nothing. Either sets a
    // non-null parent and the element to insert before (null: at the end) and answers true,
    // or answers false, which makes CanExecute false.
    virtual bool FindPasteTarget(const CVeskElementPtr& root, CVeskElementPtr* parent,
                                 CVeskElementPtr* before, SelectionPtr selection,
                                 const CVeskElementPtr& element, int pasteMode) = 0;
    // Called once per placed element, in clipboard order, after every target is known; must
    // insert the element into the parent before `before` and may adjust ids. Redo calls it
    // again for the same wrapper after Undo took it out.
    virtual void InsertPastedElement(CVeskElementPtr root, CVeskElementPtr parent,
                                     CVeskElementPtr element, CVeskElementPtr before) = 0;
    // Called once after each placement of Execute and Redo. The base makes the pasted elements
    // the focused selection of the group when selectPasted is set.
    virtual void SelectPastedElements(CVeskSelectionInfo* selectionInfo, int focusGroup,
                                      const std::vector<CVeskElementPtr>* pasted);

    // Appends a wrapper per child element of the first "vesk-clipboard" element of the
    // clipboard's text. False when the format is missing, the text does not parse, there is
    // no such element, or a child is not an element (the later children are still read).
    bool ReadClipboardElements();
    // Finds every target first, then inserts; with testOnly nothing is inserted. False when
    // there is nothing to paste or an element finds no target (the search stops there; the
    // elements placed before it are inserted all the same).
    bool PlacePastedElements(const SelectionPtr& selection, bool testOnly);

    const std::vector<CVeskElementPtr>& GetPastedElements() const { return m_pasted; }

private:
    CVeskElementPtr m_root;
    CVeskSelectionInfo* m_selectionInfo;
    CVeskSelectionInfo m_snapshot;
    std::vector<CVeskElementPtr> m_pasted;
    std::string m_formatName;
    int m_focusGroup;
    bool m_selectPasted;
    int m_pasteMode;
};
