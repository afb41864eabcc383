// CCutClipboardCmd<TDelete>: Cut. Copies the focused selection of its focus group to the
// clipboard, then deletes it with an embedded delete command of type TDelete (a
// CDeleteElementCmd subclass built from a selection info, a selection and a focus group).
// The clipboard holds the elements before they leave the document; Undo brings them back and
// leaves the clipboard as the cut wrote it, Redo deletes them again without writing it.
#pragma once

#include <string>

#include "Shared/Desktop/Clipboard.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"

template <class TDelete>
class CCutClipboardCmd : public CVeskCommand {
public:
    // The delete command takes the focused selection of the group now.
    CCutClipboardCmd(const char* formatName, CVeskSelectionInfo* selectionInfo, int focusGroup,
                     bool emptyFirst, bool alsoAsText)
        : m_formatName(formatName),
          m_delete(selectionInfo, CSharedPointer<CVeskSelection>(), focusGroup),
          m_selectionInfo(selectionInfo),
          m_focusGroup(focusGroup),
          m_emptyFirst(emptyFirst),
          m_alsoAsText(alsoAsText)
    {
    }
    ~CCutClipboardCmd() override = default;

    void Execute() override
    {
        VESK_CHECK_INTERNAL(m_selectionInfo != nullptr);
        // A clipboard that cannot be opened does not stop the deletion.
        (void)CopyElementsToClipboard(m_formatName.c_str(),
                                      m_selectionInfo->GetFocusedSelection(m_focusGroup),
                                      m_emptyFirst, m_alsoAsText);
        m_delete.Execute();
    }
    void Undo() override { m_delete.Undo(); }
    void Redo() override { m_delete.Redo(); }
    bool CanExecute() override { return m_delete.CanExecute(); }

private:
    std::string m_formatName;
    TDelete m_delete;
    CVeskSelectionInfo* m_selectionInfo;
    int m_focusGroup;
    bool m_emptyFirst;
    bool m_alsoAsText;
};
