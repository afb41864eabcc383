/*
 * Connects an element tree to the editing page that owns the elements: buttons, menu entries, keys
 * and drops all end as calls on the page, and only expanding and collapsing act on the tree
 * itself. Keys are first turned into command ids and sent through the virtual OnCommand, so a
 * derived pane can handle its own ids before these shared ones. SetTree has to be called before an
 * expand or collapse command can run. Menu entries take their enabled state from the page at the
 * moment they are built.
 */
#include "App/Pages/ElementsTreePane.h"

#include "App/Pages/EditingPage.h"
#include "Components/Trees/VeskElementsTreeCtrl.h"
#include "Components/Trees/VeskElementsTreeRecords.h"
#include "Shared/Base/VeskException.h"

CElementsTreePane::CElementsTreePane(CEditingPage* page, std::span<const ButtonSpec> buttons,
                                     int titleGap, int sourceCommand)
    : CCaptionedPane(buttons, titleGap), m_page(page), m_sourceCommand(sourceCommand)
{
}

CElementsTreePane::~CElementsTreePane() = default;

CEditingPage* CElementsTreePane::GetEditingPage() const
{
    VESK_CHECK_INTERNAL(m_page != nullptr);
    return m_page;
}

void CElementsTreePane::SetTree(CVeskElementsTreeCtrl* tree)
{
    m_tree = tree;
    m_tree->EnableDragDrop(true);
    // Drops arrive as notifications through Update, whereas keys and the context menu come through
    // the event filter that SetBody installs.
    m_tree->Attach(this);
    SetBody(m_tree);
}

void CElementsTreePane::OnCommand(int commandId)
{
    CEditingPage* page = GetEditingPage();
    switch (commandId) {
    case kDeleteCommand: page->DeleteElements(); break;
    case kMoveLeftCommand: page->MoveElementsLeft(); break;
    case kMoveRightCommand: page->MoveElementsRight(); break;
    case kMoveUpCommand: page->MoveElementsUp(); break;
    case kMoveDownCommand: page->MoveElementsDown(); break;
    case kExpandAllCommand: m_tree->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand); break;
    case kCollapseAllCommand: m_tree->ExpandAllItems(nullptr, CTreeCtrlEx::kCollapse); break;
    case kCopyCommand: page->Copy(); break;
    case kCutCommand: page->Cut(); break;
    case kPasteCommand: page->Paste(); break;
    // Ids without a case do nothing here. The add command is one of them, so it works only in a
    // pane that overrides OnCommand for it.
    default: break;
    }
}

void CElementsTreePane::AddClipboardEntries(std::vector<CommandMenuEntry>& entries) const
{
    // Entries are appended, so the order in which a pane calls these helpers is the order of the
    // groups in the list.
    const CEditingPage* page = GetEditingPage();
    entries.push_back({kCutCommand, "Cu&t\tCtrl+X", page->CanCut()});
    entries.push_back({kCopyCommand, "&Copy\tCtrl+C", page->CanCopy()});
    entries.push_back({kPasteCommand, "&Paste\tCtrl+V", page->CanPaste()});
    entries.push_back({kDeleteCommand, "D&elete\tDel", page->CanDeleteElements()});
}

void CElementsTreePane::AddMoveEntries(std::vector<CommandMenuEntry>& entries) const
{
    const CEditingPage* page = GetEditingPage();
    entries.push_back({kMoveLeftCommand, "Move &Left", page->CanMoveElementsLeft()});
    entries.push_back({kMoveRightCommand, "Move &Right", page->CanMoveElementsRight()});
    entries.push_back({kMoveUpCommand, "Move &Up", page->CanMoveElementsUp()});
    entries.push_back({kMoveDownCommand, "Move &Down", page->CanMoveElementsDown()});
}

void CElementsTreePane::Update(NotificationRecord* record)
{
    // Other notifications of the tree, and those of other senders, are passed over before the
    // cast, so the check below fails only for a drop record of the wrong type.
    if (m_tree == nullptr || record->sender != m_tree || record->code != kTreeDropped)
        return;
    const auto* drop = dynamic_cast<const TreeDropRecord*>(record);
    VESK_CHECK_INTERNAL(drop != nullptr);
    // A record of kind 2 and mode 0 copies the dragged elements into the target; the same kind
    // with any other mode moves them.
    GetEditingPage()->DropElements(drop->targetId, drop->kind, drop->mode != 0);
}

bool CElementsTreePane::OnBodyKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Delete) {
        // With Shift or Ctrl held nothing is deleted, yet the key still counts as used and does
        // not reach the tree.
        if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) == 0)
            OnCommand(kDeleteCommand);
        return true;
    }
    if (key == Qt::Key_Space) {
        // Space is taken with any modifiers, so the tree never gets it for its own use.
        OnCommand(m_sourceCommand);
        return true;
    }
    // The keypad flag tells the two plus keys apart; the one on the main keyboard falls through to
    // the tree.
    if (key == Qt::Key_Plus && (modifiers & Qt::KeypadModifier) != 0) {
        OnCommand(kAddCommand);
        return true;
    }
    return false;
}
