// CTreeCtrlEx: a tree whose selection holds many items, driven by its own mouse and key
// handling (Ctrl and Shift clicks, Shift and the arrow keys, deferred selection on a press on a
// selected item so that a multi-selection can be dragged).
//
// The marks are the view's selected state and the caret is the current item; Qt's own
// selection handling never sees a press, a release or a navigation key in multi-selection mode.
// The selection is the marked items among the visible ones (every ancestor expanded), walked in
// visible order; collapsing an item takes the marks from everything below it. Every change is
// reported to the subclass as one bracket: begin, the items that left, the items that entered
// (a mark the subclass set below a collapsed parent counts too), end. The owner gets signals.
//
// Items are created and deleted by the subclass; they must be deleted through DeleteItem and
// DeleteAllItems, which keep the item cache, the change snapshot and the press state free of
// deleted items. Item data (an element id in the subclasses) sits in kItemDataRole.
#pragma once

#include <QPoint>
#include <QTreeWidget>
#include <map>
#include <vector>

class CTreeCtrlEx : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kItemDataRole = Qt::UserRole;
    // Expansion codes of Expand and ExpandAllItems.
    static constexpr int kCollapse = 1;
    static constexpr int kExpand = 2;
    static constexpr int kToggle = 3;

    explicit CTreeCtrlEx(QWidget* parent = nullptr);
    ~CTreeCtrlEx() override;

    // Single-selection mode leaves the mouse and the keys to the view's own handling and
    // reports each caret change as deselected (old) and selected (new), without bracket.
    void SetSingleSelection(bool single);
    bool IsSingleSelection() const { return m_singleSelection; }
    // A plain press on the label of the caret item starts editing its label.
    void SetLabelEditing(bool enable) { m_labelEditing = enable; }

    QTreeWidgetItem* GetFirstSelectedItem() const;
    QTreeWidgetItem* GetNextSelectedItem(QTreeWidgetItem* item) const;
    int GetSelectedCount() const;
    // Empties the list and appends the selected items in visible order; false without a list.
    bool GetSelectedItems(std::vector<QTreeWidgetItem*>* items) const;
    bool IsItemSelected(const QTreeWidgetItem* item) const;
    bool IsItemExpanded(const QTreeWidgetItem* item) const;
    // With a caret, sets or clears the mark; without one, the item becomes the caret (and is
    // selected whatever `select` says). When the item was the caret, the caret then moves to
    // the first selected item, or goes when none is left.
    bool SetItemSelected(QTreeWidgetItem* item, bool select);
    // keepCaret false removes the caret first; then every marked item but `except` loses
    // its mark, visible or not.
    void ClearSelection(bool keepCaret, QTreeWidgetItem* except = nullptr);
    // Marks exactly the visible items from one end to the other and makes `to` the caret;
    // false (nothing changed) when neither end is visible.
    bool SelectRange(QTreeWidgetItem* from, QTreeWidgetItem* to);
    // kExpand, kCollapse or kToggle; a collapse takes the marks from the item's descendants
    // in one change.
    bool Expand(QTreeWidgetItem* item, int code);
    // Expands or collapses every item below the parent (null: the whole tree), then scrolls
    // the caret into view.
    void ExpandAllItems(QTreeWidgetItem* parent, int code);
    // The item below the parent (null: the whole tree) whose data equals the value; null when
    // none. The cache answers without a walk; every hit is checked against the item's data.
    QTreeWidgetItem* FindItemByData(quint32 data, QTreeWidgetItem* parent = nullptr);
    void CacheItemForData(quint32 data, QTreeWidgetItem* item);
    // Deletes the item with its subtree; false for a null item.
    bool DeleteItem(QTreeWidgetItem* item);
    void DeleteAllItems();
    // Applies one click (plain, Ctrl or Shift) on the item and tells the owner.
    void SelectOnClick(QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers, QPoint point);

    static quint32 GetItemData(const QTreeWidgetItem* item);
    static void SetItemData(QTreeWidgetItem* item, quint32 data);
    // The caret rule: the new caret gains its mark, the old one loses it, other marks stay.
    void MakeCaret(QTreeWidgetItem* item);
    QTreeWidgetItem* GetCaretItem() const { return currentItem(); }
    QTreeWidgetItem* GetNextVisibleItem(QTreeWidgetItem* item) const;
    QTreeWidgetItem* GetPreviousVisibleItem(QTreeWidgetItem* item) const;
    bool IsItemVisible(const QTreeWidgetItem* item) const;
    // The rectangle of the item's text in viewport coordinates; empty when it is not shown.
    QRect GetLabelRect(QTreeWidgetItem* item) const;
    // The item whose icon or label is under the point; null elsewhere.
    QTreeWidgetItem* GetItemOnLabel(QPoint point) const;

signals:
    // Before a Ctrl click changes the selection.
    void SelectionChanging(QTreeWidgetItem* item, QPoint point);
    // After every click selection; oldCaret is null after a Ctrl click.
    void SelectionChangedByClick(QTreeWidgetItem* oldCaret, QTreeWidgetItem* item);
    // A press on an item moved past the drag distance.
    void BeginDrag(QTreeWidgetItem* item, QPoint point);
    // After Shift+Up or Shift+Down, also when the caret could not move.
    void SelectionKeyDown(int key);

protected:
    virtual void OnSelectionExtendedByKey(QTreeWidgetItem* caret);
    virtual void OnItemSelected(QTreeWidgetItem* item);
    virtual void OnItemDeselected(QTreeWidgetItem* item);
    virtual void OnBeginSelectionChange() = 0;
    virtual void OnEndSelectionChange() = 0;
    // The subtree (null: every item) is about to be deleted; drop any pointer into it.
    virtual void ForgetItems(QTreeWidgetItem* subtree);

    void BeginSelectionChange();
    void EndSelectionChange();
    bool IsLeftButtonDown() const { return m_leftButtonDown; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void LeftPress(QMouseEvent* event);
    void RightPress(QMouseEvent* event);
    void FinishPress(Qt::KeyboardModifiers modifiers, QPoint point);
    void ExpandSubtree(QTreeWidgetItem* parent, int code);
    void OnCollapsed(QTreeWidgetItem* item);
    void OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    // Clears the marks below the item; true when one was cleared.
    bool ClearDescendantMarks(QTreeWidgetItem* item);
    void CollectSelected(QTreeWidgetItem* parent, std::vector<QTreeWidgetItem*>* items,
                         const QTreeWidgetItem* treatAsExpanded) const;
    // Every marked item, visible or not, in no particular order: a change reports a mark
    // below a collapsed parent (set there from outside) when it goes.
    void CollectMarked(std::vector<QTreeWidgetItem*>* items) const;
    QTreeWidgetItem* SearchData(quint32 data, QTreeWidgetItem* parent) const;
    void ForgetSubtree(QTreeWidgetItem* item);
    bool IsInSubtree(const QTreeWidgetItem* item, const QTreeWidgetItem* subtree) const;

    bool m_notifyParent = true;
    bool m_selectPending = false;
    bool m_leftButtonDown = false;
    bool m_navigationKeyDown = false;
    bool m_changeInProgress = false;
    bool m_singleSelection = false;
    bool m_labelEditing = false;
    bool m_deleting = false;
    QPoint m_pressPosition;
    QTreeWidgetItem* m_pressedItem = nullptr;
    QTreeWidgetItem* m_anchorItem = nullptr;
    std::vector<QTreeWidgetItem*> m_snapshot;
    std::map<quint32, QTreeWidgetItem*> m_itemCache;
};
