// CContentTagsCtrl: the "Elements Tree" pane of the content page: the caption, eleven tool
// buttons at the caption's right end, the element tree below, a context menu and a few keys.
// Every action goes to the page, which makes an undo command of it; the buttons are never
// disabled (an action that is not possible does nothing).
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "Shared/Base/Observer.h"

class CButtonSSL;
class CContentPage;
class CContentTagsTreeCtrl;
class CTitleCtrl;
class QMenu;

class CContentTagsCtrl : public QWidget, public CObserver {
    Q_OBJECT
public:
    // Command ids of the buttons and of the context menu's entries.
    enum Command : int {
        kTemplateCommand = 206,
        kAddCommand = 1032,
        kDeleteCommand = 1031,
        kMoveLeftCommand = 1035,
        kMoveRightCommand = 1036,
        kMoveUpCommand = 1033,
        kMoveDownCommand = 1034,
        kContentSourceCommand = 1056,
        kElementSourceCommand = 175,
        kExpandAllCommand = 168,
        kCollapseAllCommand = 169,
        kInsertChildCommand = 32827,
        kInsertSiblingCommand = 32825,
        kAppendCommand = 32826,
        kCopyCommand = 57634,
        kCutCommand = 57635,
        kPasteCommand = 57637,
    };
    static constexpr int kButtonCount = 11;
    static constexpr int kTreeId = 112;

    explicit CContentTagsCtrl(CContentPage* page);
    ~CContentTagsCtrl() override;

    // Places the pane in the parent and makes its children; false when one cannot be made.
    bool Create(const QRect& rect, QWidget* parent, int controlId);
    // The owning page; none: internal failure.
    CContentPage* GetPage() const;

    CContentTagsTreeCtrl* GetTree() const { return m_tree; }
    CTitleCtrl* GetTitle() const { return m_title; }
    // The button of the command id; null for any other id.
    CButtonSSL* GetButton(int commandId) const;
    // Runs the button's or menu entry's action.
    void OnCommand(int commandId);
    // The "Content Element Popup" menu, its entries enabled as the page answers now.
    std::unique_ptr<QMenu> MakeContextMenu();

    // The tree's drop becomes the page's move or copy.
    void Update(NotificationRecord* record) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Insert child, else insert sibling, else append: the first the selection allows.
    void AddElement();
    bool OnTreeKey(int key, Qt::KeyboardModifiers modifiers);

    CContentPage* m_page;
    CTitleCtrl* m_title = nullptr;
    std::array<CButtonSSL*, kButtonCount> m_buttons{};
    CContentTagsTreeCtrl* m_tree = nullptr;
};
