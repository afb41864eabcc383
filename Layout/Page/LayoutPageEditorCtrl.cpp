/*
 * Puts two panes behind a tab bar and shows the one that belongs to the current tab. Create makes
 * both panes and sets their first visibility by hand; from then on OnTabChanged switches them.
 * LayoutPanes gives both the same rectangle, so a switch of tabs needs no new layout. The element
 * tree's focus proxy follows the tab as well, which keeps the keyboard focus off a hidden tree.
 */
#include "Layout/Page/LayoutPageEditorCtrl.h"

#include <QFont>
#include <QResizeEvent>
#include <QTabBar>

#include "Layout/Page/LayoutEditorCtrl.h"
#include "Layout/Page/LayoutTagsCtrl.h"
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Page/LayoutView.h"

namespace {

constexpr int kOverviewPaneId = 110;
constexpr int kElementsPaneId = 107;
constexpr int kTabBarId = 1058;
// The tab control keeps this margin to the container's edges; the panes keep as much again
// to the tab control's page area.
constexpr int kTabMargin = 4;
constexpr int kPageMargin = 5;

} // namespace

CLayoutPageEditorCtrl::CLayoutPageEditorCtrl(CLayoutView* page) : m_page(page) {}

CLayoutPageEditorCtrl::~CLayoutPageEditorCtrl() = default;

bool CLayoutPageEditorCtrl::Create(const LayoutObjectTemplateList* templates, const QRect& rect,
                                   QWidget* parent, int id, const QFont& font)
{
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QString::number(kTabBarId));
    m_tabBar->setDrawBase(true);
    m_tabBar->setExpanding(false);
    // Page overview.
    auto* overview = new CLayoutEditorCtrl(m_page);
    m_overviewPane = overview;
    if (!overview->Create(QRect(), this, kOverviewPaneId))
        return false;
    m_overviewPane->setObjectName(QString::number(kOverviewPaneId));
    // Hidden explicitly, since show() on the container below would otherwise show this child too.
    m_overviewPane->hide();
    m_elementsPane = new CLayoutTagsCtrl(m_page);
    if (!m_elementsPane->Create(templates, QRect(610, 22, 190, 368), this, kElementsPaneId))
        return false;
    m_elementsPane->show();
    // The order of the tabs must match the Tab values, because OnTabChanged compares the bar's
    // index with kEditorTab.
    m_tabBar->addTab(QStringLiteral("Editor"));
    m_tabBar->addTab(QStringLiteral("Overview"));
    m_tabBar->setFont(font);
    // Connected after the tabs are added: the first addTab already changes the current index, and
    // the visibility set above fits tab 0.
    connect(m_tabBar, &QTabBar::currentChanged, this, &CLayoutPageEditorCtrl::OnTabChanged);
    show();
    LayoutPanes();
    return true;
}

void CLayoutPageEditorCtrl::OnTabChanged(int index)
{
    if (m_elementsPane == nullptr || m_overviewPane == nullptr)
        return;
    m_elementsPane->setVisible(index == kEditorTab);
    m_overviewPane->setVisible(index != kEditorTab);
    // Page overview.
    // The add command gives the focus to the first source of the elements selection, which
    // may be the tree while the overview shows: the tree then hands it on.
    if (QWidget* tree = m_elementsPane->GetTree())
        tree->setFocusProxy(index == kEditorTab ? nullptr : m_overviewPane);
}

void CLayoutPageEditorCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutPanes();
}

void CLayoutPageEditorCtrl::LayoutPanes()
{
    // Resizes can come before Create has made the bar and both panes.
    if (m_tabBar == nullptr || m_elementsPane == nullptr || m_overviewPane == nullptr)
        return;
    const QRect area = rect().adjusted(kTabMargin, kTabMargin, -kTabMargin, -kTabMargin);
    const int rowHeight = m_tabBar->sizeHint().height();
    m_tabBar->setGeometry(area.left(), area.top(), area.width(), rowHeight);
    // With a container of 300 by 400 and a bar 24 high, the area is 292 by 392 at (4, 4) and the
    // panes get 282 by 358 at (9, 33).
    const QRect page = area.adjusted(kPageMargin, rowHeight + kPageMargin, -kPageMargin,
                                     -kPageMargin);
    m_elementsPane->setGeometry(page);
    m_overviewPane->setGeometry(page);
}

// Page overview.
CLayoutEditorCtrl* CLayoutPageEditorCtrl::GetOverview() const
{
    // The cast holds because Create stores nothing but a CLayoutEditorCtrl in m_overviewPane.
    return static_cast<CLayoutEditorCtrl*>(m_overviewPane);
}
