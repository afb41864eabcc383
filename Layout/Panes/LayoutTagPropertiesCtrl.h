// The "Element Attributes" pane of the layout page: a caption strip above the tabs "Basic",
// "Styles", "Events" and "All", with the attribute list inside the tabs. Picking a tab shows
// that group of attribute names.
#pragma once

#include <QWidget>

class CLayoutPropertyCtrl;
class CTitleCtrl;
class QTabBar;

class CLayoutTagPropertiesCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabsId = 1058;

    CLayoutTagPropertiesCtrl();
    ~CLayoutTagPropertiesCtrl() override;

    // Places the pane in `parent` with its children, the first tab selected; a font, when
    // given, goes to the tabs. False when a child cannot be made.
    bool Create(QWidget* parent, const QRect& rect, int id, const QFont* font = nullptr);

    CLayoutPropertyCtrl* GetPropertyList() const { return m_list; }
    CTitleCtrl* GetTitle() const { return m_title; }
    QTabBar* GetTabs() const { return m_tabs; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Draws the tab control's page frame around the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTabChanged(int index);
    void PlaceChildren();

    CTitleCtrl* m_title = nullptr;
    CLayoutPropertyCtrl* m_list = nullptr;
    QTabBar* m_tabs = nullptr;
    QWidget* m_tabFrame = nullptr;
};
