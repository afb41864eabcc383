// CAddElementLayoutCmd: adds a new layout element made from one layout object template (its XML
// without the attributes left empty) where the add goes for the focused selection of the
// layout page (the elements selection, or the pages selection behind it while no element is
// selected): inside a selected container at its end, after any other selected element, at the
// end of a selected page's body. The new element is then selected alone and the pane that
// shows the elements selection takes the keyboard focus. Undo takes it out and restores the
// selection; Redo puts the same element back where the restored selection places it.
//
// User-interface thread only.
#pragma once

#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"

class CAddElementLayoutCmd : public CVeskCommand {
public:
    // The template list is the page's, not owned; the index is the template's place in it.
    CAddElementLayoutCmd(const CVeskElementPtr& layoutDocument, CVeskSelectionInfo* selectionInfo,
                         int templateIndex, const CSharedPointer<CVeskSelection>& elementsSelection,
                         const LayoutObjectTemplateList* templates);
    ~CAddElementLayoutCmd() override;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // False for an index outside the list, a template whose XML is not one element, nothing
    // selected to add to, or several pages selected. Never throws.
    bool CanExecute() override;

    // The element made by Execute; null before.
    const CVeskElementPtr& GetAddedElement() const { return m_addedElement; }

private:
    // The focused selection of the layout group, or the first non-empty one along its linked
    // selections; null when the walk ends without one.
    CSharedPointer<CVeskSelection> GetTargetSelection() const;
    void InsertAndSelect();

    CVeskElementPtr m_layoutDocument;
    CVeskSelectionInfo* m_selectionInfo;
    CVeskSelectionInfo m_snapshot;
    const LayoutObjectTemplateList* m_templates;
    CVeskElementPtr m_addedElement;
    int m_templateIndex;
    CSharedPointer<CVeskSelection> m_elementsSelection;
};
