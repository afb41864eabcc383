// The "Element Children" pane of the content page: one row per child element of the selected
// element, named "<tag> id", with the child's text as the value, so that the texts of many
// children are edited without selecting each. A double-click selects that child alone. It
// changes nothing itself: an edited text goes to its observers (the page) as a
// ChildValueRecord, which turn it into a command. User-interface thread only.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "Content/Page/ContentPageRecords.h"
#include "Shared/Base/Observer.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"

class CPropertiesCtrl;
class CTitleCtrl;
class CVeskActiveChildren;
class CVeskSelection;

class CContentTagChildrenCtrl : public QWidget, public CObserver, public CSubject {
    Q_OBJECT
public:
    static constexpr int kListId = 157;
    static constexpr int kNameColumnWidth = 140;

    CContentTagChildrenCtrl();
    ~CContentTagChildrenCtrl() override;

    // Places the pane in `parent` with its title and the initialised child list; false on
    // failure.
    bool Create(QWidget* parent, const QRect& rect, int id);
    // Follows the children set; a double-click selects in `treeSelection`. A null selection:
    // argument failure.
    void Bind(CVeskActiveChildren* activeChildren, const CSharedPointer<CVeskSelection>& treeSelection);
    // Takes the set's child keys anew (ending an edit in progress).
    void Refill();
    const std::vector<std::string>& GetChildKeys() const { return m_keys; }

    void Update(NotificationRecord* record) override;

    CPropertiesCtrl* GetChildList() const { return m_list; }
    CTitleCtrl* GetTitle() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static std::string RowName(int row, void* context);
    static std::string RowValue(int row, void* context);
    static void StoreRow(int row, const std::string& value, void* context);
    static void DoubleClickRow(int row, void* context);

    // The child of a row of the list; a row outside it: argument failure; no child: internal.
    CVeskElementPtr ChildAt(int row) const;

    CPropertiesCtrl* m_list = nullptr;
    CSharedPointer<CVeskSelection> m_treeSelection;
    CVeskActiveChildren* m_activeChildren = nullptr;
    std::vector<std::string> m_keys;
    CTitleCtrl* m_title = nullptr;
    bool m_storing = false;
};
