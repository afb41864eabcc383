// CAttributeListCtrl: the base of the editing pages' attribute lists: one row per name of the
// page's active property set, each row's value the selected elements' common value. It
// changes nothing itself: an edited value goes to its observers (the page) as the list's own
// record, which they turn into a command. A row edit in progress is committed before the set
// changes and before a command of the page runs (the page's commit request), so it always
// lands on the elements it was typed for. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "Components/Properties/PropertiesCtrl.h"
#include "Shared/Base/Observer.h"

class CVeskActiveProperties;

class CAttributeListCtrl : public CPropertiesCtrl, public CObserver, public CSubject {
    Q_OBJECT
public:
    ~CAttributeListCtrl() override;

    // Remembers the set and observes it; the rows follow it from its next change on.
    void SetActiveProperties(CVeskActiveProperties* activeProperties);
    CVeskActiveProperties* GetActiveProperties() const { return m_activeProperties; }

    void Update(NotificationRecord* record) override;

protected:
    // The browse, wizard and double-click actions get this base as their context.
    CAttributeListCtrl(ButtonCallback browse, ButtonCallback wizard,
                       DoubleClickCallback doubleClick, QWidget* parent);

    // Places the list, empty and disabled, in `parent`, its name column `nameWidth` wide.
    void Place(QWidget* parent, const QRect& rect, int id, int nameWidth);
    // The set; none: internal failure.
    CVeskActiveProperties* RequireActiveProperties() const;
    // The names of the rows, in row order.
    virtual const std::vector<std::string>& GetRowNames() const = 0;
    const std::string& NameAt(int row) const;
    // Takes the set's names anew.
    virtual void Refill() = 0;
    // Tells the observers of a value typed into the row of `name` (NotifyStoring).
    virtual void SendValue(const std::string& name, const std::string& value) = 0;
    // Notifies the observers of values to store: the commit request of the command they
    // become does not store the edit a second time.
    void NotifyStoring(NotificationRecord* record);

private:
    static std::string RowName(int row, void* context);
    static std::string RowValue(int row, void* context);
    static void StoreRow(int row, const std::string& value, void* context);

    CVeskActiveProperties* m_activeProperties = nullptr;
    bool m_storing = false;
};
