// CPasteClipboardContentCmd: the content's paste targets and id-unique insertion.
#include "Content/Commands/PasteClipboardContentCmd.h"

#include "Shared/UniqueIds.h"
#include "Shared/VeskElement.h"
#include "Shared/VeskException.h"

CPasteClipboardContentCmd::CPasteClipboardContentCmd(CVeskElementPtr root,
                                                     CVeskSelectionInfo* selectionInfo,
                                                     PasteMode pasteMode,
                                                     const std::string& formatName)
    : CPasteClipboardCmd(std::move(root), selectionInfo, formatName.c_str(), kContentFocusGroup,
                         pasteMode, true)
{
}

CPasteClipboardContentCmd::~CPasteClipboardContentCmd() = default;

bool CPasteClipboardContentCmd::FindPasteTarget(const CVeskElementPtr& root,
                                                CVeskElementPtr* parent, CVeskElementPtr* before,
                                                SelectionPtr selection,
                                                const CVeskElementPtr& element, int pasteMode)
{
    return GetContentPasteTarget(selection, parent, before, root, element, pasteMode);
}

void CPasteClipboardContentCmd::InsertPastedElement(CVeskElementPtr root, CVeskElementPtr parent,
                                                    CVeskElementPtr element,
                                                    CVeskElementPtr before)
{
    VESK_CHECK_ARGS(root.Get() != nullptr && parent.Get() != nullptr &&
                    element.Get() != nullptr);
    parent->InsertChild(element, before, false);
    MakeInsertedIdsUnique(root->GetXmlElement(), element->GetXmlElement());
}
