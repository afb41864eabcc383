// CLayoutPagesCtrl: the "Pages" pane of the layout page: the caption, the pages list and a tool
// bar of seven buttons (add, delete, page source, head, the head menu arrow, style sheet,
// preview), with the context menu "Page PopUp" and the list's keys (Space, Delete without
// Shift or Ctrl, the keypad's +). It turns them into calls of the layout page, which does the
// work; the context menu greys each entry by the page's query.
#pragma once

#include "App/Pages/CaptionedPane.h"

class CLayoutPagesListCtrl;
class CLayoutView;

class CLayoutPagesCtrl : public CCaptionedPane {
    Q_OBJECT
public:
    enum CommandId {
        kAddPage = 1028,
        kDeletePages = 1027,
        kEditPageSource = 1056,
        kEditPageHead = 126,
        kHeadMenu = 179,
        kEditStylesheet = 127,
        kPreviewPage = 174,
        kEditPageHeader = 32810,
        kEditPageFooter = 32811,
        kCopy = 57634,
        kCut = 57635,
        kPaste = 57637,
    };
    static constexpr int kButtonCount = 7;

    // A null page: argument failure.
    explicit CLayoutPagesCtrl(CLayoutView* view);
    ~CLayoutPagesCtrl() override;

    // Places the pane in `parent` and creates its children; false when one cannot be made.
    bool Create(const QRect& rect, QWidget* parent, int id = 0);
    CLayoutPagesListCtrl* GetList() const { return m_list; }
    // The narrowest width at which the caption shows whole beside every button.
    int GetMinimumWidth() const { return GetCaptionMinimumWidth(); }
    // In member order: add, delete, page source, head, head menu arrow, style sheet, preview.
    CButtonSSL* GetButton(int index) const { return GetButtonAt(index); }
    // Runs one command as a button or menu entry would.
    void OnCommand(int id) override;
    // The "Page PopUp" menu.
    std::unique_ptr<QMenu> MakeContextMenu() override;
    // The head button's drop-down menu; the caller owns it.
    std::unique_ptr<QMenu> CreateHeadMenu();

protected:
    bool OnBodyKey(int key, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CLayoutView* GetView() const;

    CLayoutPagesListCtrl* m_list = nullptr;
    CLayoutView* m_view = nullptr;
};
