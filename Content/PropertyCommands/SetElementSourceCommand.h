// CSetElementSourceCommand: one element replaced by an element parsed from its edited source.
// The new element takes the old one's place and is selected alone; the "id"s inside it are
// taken as they are (the caller refuses duplicates before it builds the command). Undo puts
// the very same old wrapper back with its internal id; Redo gives the new one a fresh id each
// time.
#pragma once

#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Xml/XmlNode.h"

class CSetElementSourceCommand : public CVeskCommand {
public:
    // The selection may be null: then nothing is selected.
    CSetElementSourceCommand(CVeskSelectionInfo* selectionInfo,
                             const CSharedPointer<CVeskSelection>& selection,
                             const CXmlNode& newXmlElement, const CVeskElementPtr& oldElement);
    ~CSetElementSourceCommand() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // The old element has a parent.
    bool CanExecute() override;

    // The wrapper made by Execute; null before.
    const CVeskElementPtr& GetNewElement() const { return m_newElement; }

private:
    void ReplaceOldByNew();

    CVeskSelectionInfo m_snapshot;
    CVeskSelectionInfo* m_selectionInfo;
    CSharedPointer<CVeskSelection> m_selection;
    CXmlNode m_newXmlElement;
    CVeskElementPtr m_oldElement;
    CVeskElementPtr m_followingElement;  // null when the old element was the last child
    CVeskElementPtr m_newElement;
};
