// CSetDocumentSourceCmd: the whole part (content or layout) replaced by edited XML text. The
// text is parsed as one element, its repeated "id"s are made unique and the document element
// is bound to it with fresh wrappers.
//
// Undo and Redo bind the very DOM elements and wrappers of before and after again rather than
// parsing the texts anew: the older commands on the undo stack hold those wrappers (in their
// snapshots and records) and must find them in the document when they are undone.
#pragma once

#include <string>
#include <vector>

#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Xml/XmlNode.h"

class CSetDocumentSourceCmd : public CVeskCommand {
public:
    // The selection (may be null) is cleared on Execute and Redo.
    CSetDocumentSourceCmd(CVeskSelectionInfo* selectionInfo,
                          const CSharedPointer<CVeskSelection>& selection,
                          const CVeskElementPtr& documentElement, std::string newSource);
    ~CSetDocumentSourceCmd() override = default;

    // A text that does not parse as one element throws, with the selection already cleared.
    void Execute() override;
    void Undo() override;
    void Redo() override;
    bool CanExecute() override { return true; }

    // The part's XML text before Execute; empty before.
    const std::string& GetOldSource() const { return m_oldSource; }

private:
    CVeskSelectionInfo m_snapshot;
    CVeskSelectionInfo* m_selectionInfo;
    CSharedPointer<CVeskSelection> m_selection;
    CVeskElementPtr m_documentElement;
    std::string m_oldSource;
    std::string m_newSource;
    // Each side's DOM element with the wrappers of its children, bound in turn.
    CXmlNode m_oldXmlElement;
    std::vector<CVeskElementPtr> m_oldChildren;
    CXmlNode m_newXmlElement;
    std::vector<CVeskElementPtr> m_newChildren;
};
