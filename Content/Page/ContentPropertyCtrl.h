// The attribute list of the content page's "Element Attributes" pane: one row per property of
// the page's active property set, names sorted byte by byte (so "Zeta" above "alpha"), each
// row's value the selected elements' common value. It changes nothing itself: an edited value
// goes to its observers (the page) as an AttributeValueRecord, which turn it into a command.
//
// An edit in progress is committed before the set changes (the set's code 0) and before a
// command of the page runs (the page's code 2), so it always lands on the elements it was
// typed for. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "App/Pages/AttributeListCtrl.h"
#include "Content/Page/ContentPageRecords.h"

class CContentPropertyCtrl : public CAttributeListCtrl {
    Q_OBJECT
public:
    static constexpr int kNameColumnWidth = 110;

    explicit CContentPropertyCtrl(QWidget* parent = nullptr);
    ~CContentPropertyCtrl() override;

    // Places the list, disabled and empty, without browse and wizard buttons.
    bool Create(QWidget* parent, const QRect& rect, int id);
    // Takes the set's names anew (ending an edit in progress); enabled only with a row.
    void Refill() override;
    const std::vector<std::string>& GetNames() const { return m_names; }

protected:
    const std::vector<std::string>& GetRowNames() const override { return m_names; }
    void SendValue(const std::string& name, const std::string& value) override;

private:
    std::vector<std::string> m_names;
};
