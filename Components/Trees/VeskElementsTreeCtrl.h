// CVeskElementsTreeCtrl: elements of the site document as a tree, one item per element with
// the element's id as item data, kept current by observing the elements it shows and kept in
// step with the page's CVeskSelection both ways. The user may drag the selected items before,
// after or into another item; the tree only announces the drop (code 6), the page moves or
// copies.
//
// Notifications to its observers (codes in Components/Trees/VeskElementsTreeRecords.h): 0 item
// selected, 1 deselected (element id), 2 focus gained, 3 focus lost, 4 change begins, 5 change
// ended (-1), 6 dropped (TreeDropRecord). Each but the drop goes out with the tree detached
// from its bound selection, so the selection's own change notice does not come back into the
// tree; the drop's command selects what it moved, which the tree must show.
//
// Calling order: construct; Create (or EnsureInitialized on a dialog); SetSelection; the owner
// makes the tree the selection's source and attaches the tree to the elements it shows; fill.
#pragma once

#include <QBasicTimer>
#include <QIcon>
#include <QLine>
#include <QPixmap>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Components/Trees/TreeCtrlEx.h"
#include "Components/Trees/TreeDropPosition.h"
#include "Shared/Base/Observer.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"

class CVeskElement;
class CVeskSelection;

class CVeskElementsTreeCtrl : public CTreeCtrlEx, public CObserver, public CSubject {
    Q_OBJECT
public:
    // Tree styles of GetTreeStyle.
    static constexpr unsigned kHasButtons = 0x1;
    static constexpr unsigned kHasLines = 0x2;
    static constexpr unsigned kLinesAtRoot = 0x4;
    static constexpr unsigned kShowSelectionAlways = 0x20;
    // Drag timing: edge zones, the rest before scrolling or toggling, the scroll repeat.
    static constexpr int kEdgeZone = 30;
    static constexpr int kHoverDelay = 500;
    static constexpr int kRepeatInterval = 200;

    explicit CVeskElementsTreeCtrl(QWidget* parent = nullptr);
    ~CVeskElementsTreeCtrl() override;

    virtual int GetMaxLabelLength();
    virtual bool InitializeWindow();
    virtual bool InitializeImages();
    virtual unsigned GetTreeStyle();
    // "<tag> text", the text cut at its first line feed and at GetMaxLabelLength, then "...".
    virtual QString GetItemText(CVeskElement* element);
    virtual int GetItemImage(CVeskElement* element);
    virtual bool IsLabelProperty(const std::string& name, CVeskElement* element);
    // Checks the drop rule for every selected item, then notifies code 6.
    virtual void Drop(int kind, int mode, QTreeWidgetItem* target);

    // Places the tree in the parent, shows it and initialises it; false when that fails.
    bool Create(const QRect& rect, QWidget* parent, int controlId);
    bool EnsureInitialized();
    void SetSelection(CSharedPointer<CVeskSelection> selection);
    // Refills with the subtrees of the root's children (the root gets no item).
    void ShowChildrenOf(const CVeskElementPtr& root, bool expandAll);
    // Refills with one top-level item per element, each with its subtree.
    void ShowElements(const std::vector<CVeskElementPtr>& elements, bool expandAll);
    void SaveViewState(int elementId);
    void RestoreViewState(int elementId);
    void EnableDragDrop(bool enable) { m_dragEnabled = enable; }
    bool IsDragging() const { return m_dragging; }
    // The drop position the insertion mark shows; target null when none is shown.
    TreeDropPosition GetInsertionMark() const { return m_shownMark; }
    // The interval timer 1 is armed with during a drag; 0 when it is off.
    int GetDragTimerInterval() const { return m_dragTimer.isActive() ? m_dragTimerInterval : 0; }
    // What timer 1 does when it fires: scroll at an edge, or open or close a parent.
    void OnDragTimer();
    TreeDropPosition GetDropPosition(QPoint point, QTreeWidgetItem* item) const;

    void Update(NotificationRecord* record) override;

protected:
    // The icons GetItemImage indexes; InitializeImages of a subclass fills it.
    std::vector<QIcon> m_images;

    void OnItemSelected(QTreeWidgetItem* item) override;
    void OnItemDeselected(QTreeWidgetItem* item) override;
    void OnBeginSelectionChange() override;
    void OnEndSelectionChange() override;
    void ForgetItems(QTreeWidgetItem* subtree) override;

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void NotifyTree(NotificationRecord* record);
    void NotifyId(int code, int id);
    QTreeWidgetItem* MakeItem(CVeskElement* element);
    void AddSubtree(QTreeWidgetItem* item, const CVeskElementPtr& element);
    void Refill(const std::function<void()>& fill, bool expandAll);
    void RevealSelection();
    // reveal: each selected item with its subtree opened and scrolled to (after a refill);
    // otherwise each shown with its parents opened, the caret scrolled to.
    void Reselect(bool reveal);
    void RevealItem(QTreeWidgetItem* item);
    void InsertAddedChild(const CVeskElementPtr& child);
    void RemoveChildItem(const CVeskElementPtr& child);
    void Relabel(CVeskElement* element);

    void StartDrag(QTreeWidgetItem* item, QPoint point);
    void DragMove(QPoint point);
    void DragOver(QPoint point);
    void EndDrag(QPoint point, Qt::KeyboardModifiers modifiers);
    void DrawMarker(const TreeDropPosition& position);
    void EraseMarker();
    void ArmDragTimer(int interval);
    bool IsAncestorOfSelected(QTreeWidgetItem* item) const;
    bool ScrollAtEdge(QPoint point, bool up);

    struct ViewState {
        int horizontal = 0;
        int vertical = 0;
        std::map<quint32, bool> expanded;
    };

    CSharedPointer<CVeskSelection> m_selection;
    bool m_initialized = false;
    std::map<int, ViewState> m_viewStates;

    bool m_dragEnabled = false;
    bool m_pressPending = false;
    QPoint m_pressPoint;
    bool m_dragging = false;
    QPixmap m_dragImage;
    QPoint m_dragImagePoint;
    bool m_dragImageShown = false;
    QPoint m_lastDragPoint;
    TreeDropPosition m_marker;     // the position worked out last
    TreeDropPosition m_shownMark;  // the position the mark is drawn for
    QLine m_markLine;
    QRect m_markerRect;
    QTreeWidgetItem* m_lastToggled = nullptr;
    QBasicTimer m_dragTimer;
    int m_dragTimerInterval = 0;
};
