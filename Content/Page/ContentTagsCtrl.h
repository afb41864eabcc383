// CContentTagsCtrl: the "Elements Tree" pane of the content page: the caption, eleven tool
// buttons at the caption's right end, the element tree below, a context menu and a few keys.
// Every action goes to the page, which makes an undo command of it; the buttons are never
// disabled (an action that is not possible does nothing).
#pragma once

#include "App/Pages/ElementsTreePane.h"

class CContentPage;
class CContentTagsTreeCtrl;

class CContentTagsCtrl : public CElementsTreePane {
    Q_OBJECT
public:
    // Command ids of the pane's own buttons and menu entries (the tree's are the base's).
    enum Command : int {
        kTemplateCommand = 206,
        kContentSourceCommand = 1056,
        kElementSourceCommand = 175,
        kInsertChildCommand = 32827,
        kInsertSiblingCommand = 32825,
        kAppendCommand = 32826,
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
    // The button of the command id; null for any other id.
    CButtonSSL* GetButton(int commandId) const { return GetButtonFor(commandId); }
    void OnCommand(int commandId) override;
    // The "Content Element Popup" menu.
    std::unique_ptr<QMenu> MakeContextMenu() override;

protected:
    bool OnBodyKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    // Insert child, else insert sibling, else append: the first the selection allows.
    void AddElement();

    CContentPage* m_page;
    CContentTagsTreeCtrl* m_tree = nullptr;
};
