// CLayoutTagsCtrl: the "Elements" pane of the layout page: the caption, nine tool buttons at
// its right end, the element tree below, a context menu and a few keys. Every action goes to
// the layout page, which makes an undo command of it; the buttons are never disabled (an
// action that is not possible does nothing).
#pragma once

#include "App/Pages/ElementsTreePane.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"

class CLayoutTagsTreeCtrl2;
class CLayoutView;

class CLayoutTagsCtrl : public CElementsTreePane {
    Q_OBJECT
public:
    // Command ids of the pane's own buttons and menu entries (the tree's are the base's).
    enum Command : int {
        kEditSourceCommand = 1056,
        kFindIncludedCommand = 32830,
    };
    static constexpr int kButtonCount = 9;
    static constexpr int kTreeId = 163;

    explicit CLayoutTagsCtrl(CLayoutView* view);
    ~CLayoutTagsCtrl() override;

    // Places the pane in the parent and makes its children; the templates (not owned) give
    // the tree its labels and icons. False when a child cannot be made.
    bool Create(const LayoutObjectTemplateList* templates, const QRect& rect, QWidget* parent,
                int controlId);
    // The layout page; none: internal failure.
    CLayoutView* GetView() const;

    CLayoutTagsTreeCtrl2* GetTree() const { return m_tree; }
    // The button of the command id; null for any other id.
    CButtonSSL* GetButton(int commandId) const { return GetButtonFor(commandId); }
    void OnCommand(int commandId) override;
    // The "Layout Element Popup" menu.
    std::unique_ptr<QMenu> MakeContextMenu() override;

private:
    CLayoutView* m_view;
    CLayoutTagsTreeCtrl2* m_tree = nullptr;
};
