// CLayoutPagesListCtrl: the list of the layout's pages, one row per page labelled by its "id",
// sorted by that text, with the page's element id as item data. It follows the layout
// document (pages inserted and removed, "id" changed) and is the source of the page selection:
// rows selected by the user are sent as select and unselect requests with the element id
// (ElementIdRecord, codes of Shared/Selection/VeskSelectionRecords.h), and the selection's changes are
// shown on the rows; it also reports gaining and losing the keyboard focus. Deleting a row
// never reports it as unselected. Within the document's outermost update bracket the list
// neither repaints nor refits its column.
#pragma once

#include <vector>

#include <QItemSelection>

#include "Components/Controls/ListCtrlEx.h"
#include "Shared/Selection/FocusTarget.h"
#include "Shared/Base/Observer.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"

class CVeskSelection;

class CLayoutPagesListCtrl : public CListCtrlEx, public CObserver, public CSubject, public CFocusTarget {
    Q_OBJECT
public:
    static constexpr int kControlId = 159;

    explicit CLayoutPagesListCtrl(QWidget* parent = nullptr);
    ~CLayoutPagesListCtrl() override;

    // Places the list in `parent`; false when it cannot be made.
    bool Create(const QRect& rect, QWidget* parent, int id = kControlId);
    // Observes the layout document and the page selection, becomes the selection's source
    // (with the document as its root) and lists the pages the document already holds. A null
    // document or selection: argument failure.
    void Init(const CVeskElementPtr& layoutDocument,
              const CSharedPointer<CVeskSelection>& selection);
    // The element ids of all rows, in list order (the vector is cleared first).
    void GetPageIdsInOrder(std::vector<int>* ids) const;
    // The page's row, or -1.
    int FindRow(int elementId) const;
    // How often the list has been repainted (for the update-bracket checks).
    int GetPaintCount() const { return m_paintCount; }

    void Update(NotificationRecord* record) override;
    // Commands that add or paste pages hand the focus to the list, the selection's source.
    void TakeKeyboardFocus() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void OnDocumentNotify(NotificationRecord* record);
    void InsertRow(const CVeskElementPtr& page);
    void DeleteRow(int elementId);
    void ApplySelection();
    void FitColumn();
    void OnRowsSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

    CSharedPointer<CVeskSelection> m_selection;
    CVeskElementPtr m_document;
    int m_removing = 0;
    int m_applying = 0;
    int m_paintCount = 0;
    bool m_inBracket = false;
    bool m_fitPending = false;
};
