// CAddElementContentCmd: inserts one new element, parsed by the caller, into the content as a
// sibling after or a child of the single selected element, or at the end of the content; then
// selects it alone and gives the keyboard focus to the pane of that selection. The element's
// "id" stays with it through Undo and Redo; its internal id is fresh at each insertion.
#pragma once

#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Xml/XmlNode.h"

// Where a new content element goes relative to the single selected element.
enum ContentInsertMode : int {
    kInsertSibling = 0,  // after it, under its parent
    kInsertChild = 1,    // as its last child
    kAppendElement = 2,  // at the end of the content, whatever is selected
};

class CAddElementContentCmd : public CVeskCommand {
public:
    CAddElementContentCmd(const CVeskElementPtr& contentDocument,
                          CVeskSelectionInfo* selectionInfo,
                          const CSharedPointer<CVeskSelection>& selection,
                          const CXmlNode& newXmlElement, int mode);
    ~CAddElementContentCmd() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // Append always; the other modes need exactly one element in the effective selection.
    bool CanExecute() override;

    // The wrapper made by Execute; null before.
    const CVeskElementPtr& GetNewElement() const { return m_newElement; }

private:
    // The focused selection of the content group, or the first non-empty one along its linked
    // selections; null when the walk ends without one.
    CSharedPointer<CVeskSelection> GetEffectiveSelection() const;
    void GetInsertPosition(CVeskElementPtr* parent, CVeskElementPtr* before) const;
    void InsertAndSelect();

    CVeskElementPtr m_newElement;
    CSharedPointer<CVeskSelection> m_selection;
    CVeskElementPtr m_contentDocument;
    CVeskSelectionInfo* m_selectionInfo;
    CVeskSelectionInfo m_snapshot;
    CXmlNode m_newXmlElement;
    int m_mode;
};
