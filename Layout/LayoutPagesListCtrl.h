// CLayoutPagesListCtrl: the list of the layout's pages, one row per page labelled by its "id",
// sorted by that text, with the page's element id as item data. It follows the layout
// document (pages inserted and removed, "id" changed) and is the source of the page selection:
// rows selected by the user are sent as select (code 0) and unselect (code 1) requests with the
// element id, and the selection's changes are shown on the rows. Code 2: the list got the
// focus; code 3: it lost it. Deleting a row never reports it as unselected. Within the
// document's outermost update bracket the list does not repaint.
#pragma once

#include <vector>

#include "Components/ListCtrlEx.h"
#include "Shared/Observer.h"
#include "Shared/SharedPointer.h"
#include "Shared/VeskElementPtr.h"

class CVeskSelection;

// What the list sends to the page selection (codes 0 and 1).
struct PagesListRecord : NotificationRecord {
    explicit PagesListRecord(int notificationCode, int id = 0)
        : NotificationRecord(notificationCode), elementId(id)
    {
    }
    int elementId = 0;
};

class CLayoutPagesListCtrl : public CListCtrlEx, public CObserver, public CSubject {
    Q_OBJECT
public:
    static constexpr int kControlId = 159;

    explicit CLayoutPagesListCtrl(QWidget* parent = nullptr);
    ~CLayoutPagesListCtrl() override;

    // Places the list in `parent`; false when it cannot be made.
    bool Create(const QRect& rect, QWidget* parent, int id = kControlId);
    // Observes the layout document and the page selection, and becomes the selection's source.
    // A null document or selection: argument failure.
    void Init(CSubject* layoutDocument, const CSharedPointer<CVeskSelection>& selection);
    // The element ids of all rows, in list order (the vector is cleared first).
    void GetPageIdsInOrder(std::vector<int>* ids) const;
    // The page's row, or -1.
    int FindRow(int elementId) const;
    // How often the list has been repainted (for the update-bracket checks).
    int GetPaintCount() const { return m_paintCount; }

    void Update(NotificationRecord* record) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void InsertRow(const CVeskElementPtr& page, const CVeskElementPtr& before);
    void DeleteRow(int elementId);
    void SetRowSelected(int row, bool selected);
    void ApplySelection();
    void FitColumn();
    void OnSelectionChanged();

    CSharedPointer<CVeskSelection> m_selection;
    CSubject* m_document = nullptr;
    std::vector<int> m_shownSelected;
    int m_removing = 0;
    int m_applying = 0;
    int m_paintCount = 0;
};
