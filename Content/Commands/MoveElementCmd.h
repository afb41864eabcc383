// CMoveElementCmd<TDelete>: the undo command of a drag and drop of selected elements onto a
// target element. It moves them (a cut under the drag format, then a paste) or, copy-only,
// copies them (a copy under the drag format, then a paste); the paste command it is given
// places them relative to the target by its own paste mode and selects them.
//
// TDelete is the page's delete command (the content's or the layout's), which the embedded
// cut runs. The command owns its paste and cut commands. A moving drop onto one of the dragged
// elements, or onto an element inside one, is refused by CanExecute: the cut would take the
// target out of the document before the paste looks at it. A copy onto such a target is
// allowed.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Content/Commands/CutClipboardCmd.h"
#include "Shared/Desktop/Clipboard.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"

template <class TDelete>
class CMoveElementCmd : public CVeskCommand {
public:
    // Unless copyOnly, builds the cut command now, so that its delete command takes the
    // focused selection of the group (the dragged elements) at once.
    CMoveElementCmd(CVeskElementPtr target, CVeskSelectionInfo* selectionInfo,
                    const char* formatName, int focusGroup,
                    std::unique_ptr<CVeskCommand> pasteCommand, bool copyOnly)
        : m_target(std::move(target)),
          m_paste(std::move(pasteCommand)),
          m_selectionInfo(selectionInfo),
          m_formatName(formatName == nullptr ? "" : formatName),
          m_focusGroup(focusGroup),
          m_copyOnly(copyOnly)
    {
        if (!m_copyOnly) {
            m_cut = std::make_unique<CCutClipboardCmd<TDelete>>(
                m_formatName.c_str(), m_selectionInfo, m_focusGroup, false, false);
        }
    }

    // False for a moving drop whose target is a selected element or lies inside one.
    bool CanExecute() override
    {
        if (m_copyOnly || m_selectionInfo == nullptr || m_target.Get() == nullptr)
            return true;
        const CSharedPointer<CVeskSelection> selection =
            m_selectionInfo->GetFocusedSelection(m_focusGroup);
        if (selection.Get() == nullptr)
            return true;
        for (auto it = selection->Begin(); it != selection->End(); ++it) {
            const CVeskElementPtr& dragged = *it;
            if (dragged->GetId() == m_target->GetId() || dragged->IsAncestorOf(m_target))
                return false;
        }
        return true;
    }

    void Execute() override
    {
        VESK_CHECK_INTERNAL(m_selectionInfo != nullptr && m_paste != nullptr &&
                            m_target.Get() != nullptr);
        m_selectionInfo->SaveTo(&m_snapshot);
        const CSharedPointer<CVeskSelection> selection =
            m_selectionInfo->GetFocusedSelection(m_focusGroup);
        if (selection.Get() == nullptr)
            return;
        m_dragged.assign(selection->Begin(), selection->End());
        m_executed = true;
        if (m_copyOnly)
            CopyElementsToClipboard(m_formatName.c_str(), selection, false, false);
        else
            m_cut->Execute();
        selection->Select(m_target, true, true);
        m_paste->Execute();
    }

    void Undo() override
    {
        // A drop without focused selection did nothing, and has nothing to take back.
        if (!m_executed)
            return;
        m_paste->Undo();
        if (!m_copyOnly)
            m_cut->Undo();
        m_selectionInfo->RestoreFrom(m_snapshot);
    }

    void Redo() override
    {
        if (!m_executed)
            return;
        const CSharedPointer<CVeskSelection> selection =
            m_selectionInfo->GetFocusedSelection(m_focusGroup);
        if (selection.Get() == nullptr)
            return;
        selection->Clear();
        for (const CVeskElementPtr& dragged : m_dragged)
            selection->Select(dragged, true, false);
        if (m_copyOnly)
            CopyElementsToClipboard(m_formatName.c_str(), selection, false, false);
        else
            m_cut->Redo();
        selection->Select(m_target, true, true);
        m_paste->Redo();
    }

private:
    CVeskElementPtr m_target;
    std::unique_ptr<CVeskCommand> m_paste;
    std::unique_ptr<CVeskCommand> m_cut;  // empty for a copy
    CVeskSelectionInfo* m_selectionInfo;
    CVeskSelectionInfo m_snapshot;
    std::string m_formatName;
    int m_focusGroup;
    bool m_copyOnly;
    std::vector<CVeskElementPtr> m_dragged;  // in selection order
    bool m_executed = false;
};
