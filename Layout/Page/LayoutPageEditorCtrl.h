// The layout page's editor column: a tab control with "Editor", the elements pane (the element
// tree of the selected page), and "Overview", which shows an empty area for now. Exactly one of the two panes is
// visible: the one of the current tab.
//
// User-interface thread only.
#pragma once

#include <QWidget>

#include "Shared/LayoutModel/LayoutObjectTemplate.h"

class CLayoutEditorCtrl;
class CLayoutTagsCtrl;
class CLayoutView;
class QFont;
class QTabBar;

class CLayoutPageEditorCtrl : public QWidget {
    Q_OBJECT
public:
    enum Tab : int { kEditorTab = 0, kOverviewTab = 1 };

    // The layout page receives every command of the panes; not owned.
    explicit CLayoutPageEditorCtrl(CLayoutView* page);
    ~CLayoutPageEditorCtrl() override;

    // Becomes a visible child of `parent` with the tab control, the overview area (hidden) and
    // the elements pane (shown, given the page's templates), and the tab control gets the
    // font. False when a window cannot be made.
    bool Create(const LayoutObjectTemplateList* templates, const QRect& rect, QWidget* parent,
                int id, const QFont& font);

    QTabBar* GetTabBar() const { return m_tabBar; }
    // The pane of the "Editor" tab and of the "Overview" tab; null before Create.
    CLayoutTagsCtrl* GetElementsPane() const { return m_elementsPane; }
    QWidget* GetOverviewPane() const { return m_overviewPane; }
    CLayoutView* GetPage() const { return m_page; }
    // Page overview.
    // The overview pane; null before Create.
    CLayoutEditorCtrl* GetOverview() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnTabChanged(int index);
    void LayoutPanes();

    CLayoutView* m_page;
    QWidget* m_overviewPane = nullptr;
    CLayoutTagsCtrl* m_elementsPane = nullptr;
    QTabBar* m_tabBar = nullptr;
};
