// A row of tabs over a set of pages: each tab may carry a CChildDialog page, which the view
// places, shows and hides as tabs are added and chosen. Subclasses hear of page changes through
// four virtual operations.
//
// The view does not own the page objects, only shows them as its children; it gives them back
// (hidden, without parent) when it is destroyed. A subclass that overrides OnPageRemoved calls
// DestroyPages in its own destructor, while its overrides can still be reached.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class CChildDialog;
class QTabBar;

class CTabView : public QWidget {
    Q_OBJECT
public:
    enum class TabPosition { Top, Bottom, Left, Right };

    explicit CTabView(QWidget* parent = nullptr, TabPosition position = TabPosition::Top);
    ~CTabView() override;

    // Appends a tab; template id 0 adds a tab without a page. Returns the tab's index, or -1 with
    // no tab left behind when the page is missing or cannot be built.
    int AddPage(const QString& caption, int userValue, unsigned templateId, CChildDialog* page);
    int GetPageCount() const;
    bool SelectPage(int index);
    int GetCurrentPageIndex() const { return m_current; }
    CChildDialog* GetPage(int index) const;
    // The lowest index whose user value equals `value`, -1 when none.
    int FindPageByData(int value) const;

    // Calls OnPageRemoved from the last tab down to the first and gives back the pages; done once.
    void DestroyPages();

    QTabBar* GetTabBar() const { return m_tabBar; }

protected:
    virtual bool OnPageAdded(int index, int userValue);
    virtual void OnPageActivated(int index, int userValue);
    virtual void OnPageDeactivated(int index, int userValue);
    virtual void OnPageRemoved(int index, int userValue);

    void resizeEvent(QResizeEvent* event) override;

private:
    bool IsTab(int index) const { return index >= 0 && index < GetPageCount(); }
    void PlacePage(int index);
    void PlaceTabBar();
    void RecordFocus(int index);
    bool FocusInView() const;
    void RestoreFocus(int index);
    void OnUserChange(int index);

    QTabBar* m_tabBar;
    TabPosition m_position;
    std::vector<QPointer<CChildDialog>> m_pages;
    std::vector<int> m_userValues;
    // The control that had the focus when each tab was last left; it gets it back on return.
    std::vector<QPointer<QWidget>> m_focus;
    int m_current = -1;
    int m_leaving = -1;
    bool m_changingInCode = false;
    bool m_destroyed = false;
};
