// The attribute list of the layout page's "Element Attributes" pane: one row per attribute that
// a selected layout element holds or its template declares, grouped by tab (names beginning
// with "style-" on Styles, with "on" on Events, the rest on Basic, every name on All), each tab
// sorted byte by byte. Colours, fonts, image sources, element texts, links, list and page
// sources and visibility conditions get a browse button that opens their dialog; most rows get
// the wizard button of the expression builder.
//
// It changes nothing itself: a typed value goes to its observers (the page) as a
// LayoutPropertyValueRecord, the values of an editor dialog as a LayoutPropertyPairsRecord;
// the page turns them into commands. A row edit in progress is committed before the set
// changes and before a command of the page runs. User-interface thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "App/Pages/AttributeListCtrl.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Xml/Xml.h"

enum class LayoutAttributeTab : int {
    All = 0,
    Basic = 1,
    Styles = 2,
    Events = 3,
};

class CLayoutPropertyCtrl : public CAttributeListCtrl {
    Q_OBJECT
public:
    static constexpr int kControlId = 157;

    explicit CLayoutPropertyCtrl(QWidget* parent = nullptr);
    ~CLayoutPropertyCtrl() override;

    // Places the list, empty and disabled, as a child of `parent`.
    bool Create(QWidget* parent, const QRect& rect, int id = kControlId);
    // Shows another group of names; the name column keeps its width per tab.
    void SetTab(LayoutAttributeTab tab);
    LayoutAttributeTab GetTab() const { return m_tab; }
    // The names of the tab shown, in row order.
    const std::vector<std::string>& GetShownNames() const { return *m_shown; }

    // What a browse click or double click on the row opens; nothing when no editor fits.
    void Browse(int row);
    // The expression builder on the row's edited text.
    void Wizard(int row);
    bool HasBrowseButton(int row) override;
    bool HasWizardButton(int row) override;

protected:
    const std::vector<std::string>& GetRowNames() const override { return *m_shown; }
    void Refill() override;
    void SendValue(const std::string& name, const std::string& value) override;

private:
    enum class Family { None, Colour, ValueDialog, Font, ContainerSource, Visibility, PageSource };

    static CLayoutPropertyCtrl* Self(void* context);
    static void OnBrowse(int row, QWidget* list, void* context);
    static void OnWizard(int row, QWidget* list, void* context);
    static void OnDoubleClick(int row, void* context);

    void RebuildNameLists();
    std::vector<CVeskElementPtr> Holders(const std::string& name) const;
    bool Applies(Family family, const std::string& name, const std::vector<CVeskElementPtr>& holders);
    // The edited row's text when the row of `name` is in edit, else the set's value.
    std::string StartText(const std::string& name);
    void SendPairs(std::vector<NameValuePair> pairs);

    void EditColour(const std::string& name);
    void EditValue(const std::string& name);
    void EditFont();
    void EditSource(const std::string& name, const std::vector<CVeskElementPtr>& holders,
                    Family family);

    std::vector<std::string> m_allNames;
    std::vector<std::string> m_styleNames;
    std::vector<std::string> m_basicNames;
    std::vector<std::string> m_eventNames;
    std::vector<std::string>* m_shown = &m_basicNames;
    LayoutAttributeTab m_tab = LayoutAttributeTab::Basic;
    std::map<int, int> m_nameWidths;
};
