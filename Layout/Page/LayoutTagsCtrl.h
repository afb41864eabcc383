// CLayoutTagsCtrl: the "Elements" pane of the layout page: the caption, nine tool buttons at
// its right end, the element tree below, a context menu and a few keys. Every action goes to
// the layout page, which makes an undo command of it; the buttons are never disabled (an
// action that is not possible does nothing).
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Base/Observer.h"

class CButtonSSL;
class CLayoutTagsTreeCtrl2;
class CLayoutView;
class CTitleCtrl;
class QMenu;

class CLayoutTagsCtrl : public QWidget, public CObserver {
    Q_OBJECT
public:
    // Command ids of the buttons and of the context menu's entries.
    enum Command : int {
        kAddCommand = 1032,
        kDeleteCommand = 1031,
        kMoveLeftCommand = 1035,
        kMoveRightCommand = 1036,
        kMoveUpCommand = 1033,
        kMoveDownCommand = 1034,
        kEditSourceCommand = 1056,
        kExpandAllCommand = 168,
        kCollapseAllCommand = 169,
        kFindIncludedCommand = 32830,
        kCopyCommand = 57634,
        kCutCommand = 57635,
        kPasteCommand = 57637,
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
    CTitleCtrl* GetTitle() const { return m_title; }
    // The button of the command id; null for any other id.
    CButtonSSL* GetButton(int commandId) const;
    // Runs the button's or menu entry's action.
    void OnCommand(int commandId);
    // The "Layout Element Popup" menu, its entries enabled as the page answers now.
    std::unique_ptr<QMenu> MakeContextMenu();

    // The tree's drop becomes the page's move or copy.
    void Update(NotificationRecord* record) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnTreeKey(int key, Qt::KeyboardModifiers modifiers);

    CLayoutView* m_view;
    CLayoutTagsTreeCtrl2* m_tree = nullptr;
    CTitleCtrl* m_title = nullptr;
    std::array<CButtonSSL*, kButtonCount> m_buttons{};
};
