// CAddElementsContentCmd: inserts the elements of a content template as the last children of
// the single selected element (of the content root when not exactly one is selected), makes
// their ids unique against the rest of the content, selects them and gives the keyboard focus
// to the pane of that selection. Undo takes them out again and brings the selection back;
// Redo appends the very same elements again, with the ids they were given the first time.
//
// The fragment must hold elements only (blank text between them is passed over); anything
// else is found before the content or the selection change, and is an internal failure.
#pragma once

#include <vector>

#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Xml/XmlNode.h"

class CAddElementsContentCmd : public CVeskCommand {
public:
    CAddElementsContentCmd(const CVeskElementPtr& contentDocument,
                           CVeskSelectionInfo* selectionInfo,
                           const CSharedPointer<CVeskSelection>& selection,
                           const CXmlNode& templateFragment);
    ~CAddElementsContentCmd() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    bool CanExecute() override { return true; }

    // In insertion order; empty before Execute.
    const std::vector<CVeskElementPtr>& GetInsertedElements() const { return m_inserted; }

private:
    // The template's elements, checked to be all it holds.
    XmlNodeVector GetTemplateElements() const;
    CVeskElementPtr ChooseParent() const;
    void SelectInserted();

    CSharedPointer<CVeskSelection> m_selection;
    CVeskElementPtr m_contentDocument;
    CVeskSelectionInfo* m_selectionInfo;
    CVeskSelectionInfo m_snapshot;
    CXmlNode m_fragment;
    CVeskElementPtr m_parent;
    std::vector<CVeskElementPtr> m_inserted;
};
