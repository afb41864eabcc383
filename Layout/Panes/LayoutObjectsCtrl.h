// CLayoutObjectsCtrl: the objects palette of the "Layout Templates" window: a caption with a
// push pin that keeps the window open, and one tab per template category over the templates
// list, which shows the templates of the selected tab.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include "Shared/LayoutModel/LayoutObjectTemplate.h"

class CLayoutTemplatesListCtrl;
class CLayoutView;
class CPushPinButton;
class CTitleCtrl;
class QTabWidget;

class CLayoutObjectsCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplatesListId = 118;
    static constexpr int kTabsId = 1058;
    static constexpr int kPushPinId = 209;

    // A null layout page: argument failure.
    explicit CLayoutObjectsCtrl(CLayoutView* view);
    ~CLayoutObjectsCtrl() override;

    // Makes the palette a child of the parent with its tabs, list, caption and push pin; the
    // first category is selected and shown. False when a part cannot be made.
    bool Create(const LayoutObjectTemplateList& templates, const QRect& rect, QWidget* parent,
                int controlId, const QFont& font);
    void SetPinned(bool pinned);
    bool IsPinned() const;
    // The text of a category tab; an index outside the tabs: argument failure.
    QString GetTabText(int index) const;

    CLayoutTemplatesListCtrl* GetTemplatesList() const { return m_list; }
    QTabWidget* GetTabs() const { return m_tabs; }
    CPushPinButton* GetPushPin() const { return m_pushPin; }
    CTitleCtrl* GetTitle() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LayoutControls();
    void OnTabChanged(int index);

    CTitleCtrl* m_title = nullptr;
    CLayoutTemplatesListCtrl* m_list = nullptr;
    QTabWidget* m_tabs = nullptr;
    CPushPinButton* m_pushPin = nullptr;
    CLayoutView* m_view;
};
