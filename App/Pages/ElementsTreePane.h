// CElementsTreePane: the editing pages' element tree panes: a captioned pane whose body is
// the page's element tree. The commands both pages' trees have (delete, the four moves, the
// clipboard, expand and collapse all) and the tree's drops go to the page; Delete (without
// Shift or Ctrl), Space (the pane's source command) and the keypad's + (add) are the tree's
// keys. Each pane adds its own commands, buttons and menu entries.
#pragma once

#include <vector>

#include "App/Pages/CaptionedPane.h"
#include "Components/Windows/CommandMenu.h"
#include "Shared/Base/Observer.h"

class CEditingPage;
class CVeskElementsTreeCtrl;

class CElementsTreePane : public CCaptionedPane, public CObserver {
    Q_OBJECT
public:
    // Command ids of the buttons and menu entries both trees have.
    enum TreeCommand : int {
        kAddCommand = 1032,
        kDeleteCommand = 1031,
        kMoveLeftCommand = 1035,
        kMoveRightCommand = 1036,
        kMoveUpCommand = 1033,
        kMoveDownCommand = 1034,
        kExpandAllCommand = 168,
        kCollapseAllCommand = 169,
        kCopyCommand = 57634,
        kCutCommand = 57635,
        kPasteCommand = 57637,
    };

    ~CElementsTreePane() override;

    // The shared commands; a pane runs its own first.
    void OnCommand(int commandId) override;
    // The tree's drop becomes the page's move or copy.
    void Update(NotificationRecord* record) override;

protected:
    // Space runs `sourceCommand`.
    CElementsTreePane(CEditingPage* page, std::span<const ButtonSpec> buttons, int titleGap,
                      int sourceCommand);

    // The owning page; none: internal failure.
    CEditingPage* GetEditingPage() const;
    // The tree under the caption, with drag and drop; its drops, keys and menu come here.
    void SetTree(CVeskElementsTreeCtrl* tree);
    // Cut, Copy, Paste and Delete, enabled as the page answers now.
    void AddClipboardEntries(std::vector<CommandMenuEntry>& entries) const;
    // Move Left, Right, Up and Down, enabled as the page answers now.
    void AddMoveEntries(std::vector<CommandMenuEntry>& entries) const;

    bool OnBodyKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    CEditingPage* m_page;
    int m_sourceCommand;
    CVeskElementsTreeCtrl* m_tree = nullptr;
};
