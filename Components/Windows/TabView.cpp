/*
 * Shows one page at a time beside a tab bar. The pages, their user values and their remembered
 * focus widgets lie in arrays indexed by tab, so AddPage must extend them in step with the bar. A
 * switch comes either from code through SelectPage or from the user through the bar's
 * currentChanged and OnUserChange; both record the old page's focus, call OnPageDeactivated, show
 * the new page if there is one and end with OnPageActivated. m_changingInCode keeps the bar's
 * signal from starting the second route during the first. DestroyPages detaches the pages and does
 * not delete them.
 */
#include "Components/Windows/TabView.h"

#include <QApplication>
#include <QTabBar>

#include "Components/Windows/ChildDialog.h"

namespace {

// Pages keep this distance from the view's edges and from the band of tabs.
constexpr int kPageInset = 4;

QTabBar::Shape ShapeFor(CTabView::TabPosition position)
{
    switch (position) {
    case CTabView::TabPosition::Bottom:
        return QTabBar::RoundedSouth;
    case CTabView::TabPosition::Left:
        return QTabBar::RoundedWest;
    case CTabView::TabPosition::Right:
        return QTabBar::RoundedEast;
    case CTabView::TabPosition::Top:
        break;
    }
    return QTabBar::RoundedNorth;
}

bool IsVertical(CTabView::TabPosition position)
{
    return position == CTabView::TabPosition::Left || position == CTabView::TabPosition::Right;
}

} // namespace

CTabView::CTabView(QWidget* parent, TabPosition position)
    : QWidget(parent), m_tabBar(new QTabBar(this)), m_position(position)
{
    m_tabBar->setShape(ShapeFor(position));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_changingInCode) {
            OnUserChange(index);
        }
    });
}

CTabView::~CTabView()
{
    // No override of a derived class is reached from here, so a class with its own OnPageRemoved
    // needs DestroyPages to run before its destructor ends.
    DestroyPages();
}

int CTabView::AddPage(const QString& caption, int userValue, unsigned templateId, CChildDialog* page)
{
    if (m_destroyed) {
        return -1;
    }
    const int index = GetPageCount();
    // The first tab added becomes current at once and the bar signals it; without the flag
    // OnUserChange would run before the arrays have an entry for it.
    m_changingInCode = true;
    m_tabBar->addTab(caption);
    m_changingInCode = false;
    if (m_tabBar->count() != index + 1) {
        return -1;
    }
    auto removeTab = [&] {
        m_changingInCode = true;
        m_tabBar->removeTab(index);
        m_changingInCode = false;
        m_current = m_tabBar->currentIndex();
    };
    // Template id 0 makes a tab without a page; its null entry keeps the arrays aligned with the
    // tabs.
    if (templateId == 0) {
        page = nullptr;
    } else if (!page) {
        removeTab();
        return -1;
    } else if (!page->Create(templateId, this)) {
        removeTab();
        // Create has already made the page a child of the view, so it is detached again and stays
        // with the caller.
        page->hide();
        page->setParent(nullptr);
        return -1;
    }
    m_pages.emplace_back(page);
    m_userValues.push_back(userValue);
    m_focus.emplace_back();
    m_current = m_tabBar->currentIndex();
    PlaceTabBar();
    if (page && width() > 0 && height() > 0) {
        PlacePage(index);
    }
    // True records the page's first direct child as the one to focus later, false whatever has the
    // focus after the hook.
    if (OnPageAdded(index, userValue)) {
        if (page) {
            const auto children = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            if (!children.isEmpty()) {
                m_focus[index] = children.first();
            }
        }
    } else {
        m_focus[index] = QApplication::focusWidget();
    }
    if (page) {
        page->setVisible(index == 0);
    }
    return index;
}

int CTabView::GetPageCount() const
{
    return m_tabBar->count();
}

bool CTabView::SelectPage(int index)
{
    if (!IsTab(index)) {
        return false;
    }
    if (index == m_current) {
        return true;
    }
    // Asked before the old page is hidden, since hiding a widget that has the focus takes the
    // focus from it.
    const bool focusInView = FocusInView();
    if (IsTab(m_current)) {
        RecordFocus(m_current);
        if (CChildDialog* old = GetPage(m_current)) {
            old->hide();
        }
        OnPageDeactivated(m_current, m_userValues[m_current]);
    }
    m_changingInCode = true;
    m_tabBar->setCurrentIndex(index);
    m_changingInCode = false;
    m_current = index;
    if (CChildDialog* page = GetPage(index)) {
        PlacePage(index);
        page->show();
    }
    if (focusInView) {
        RestoreFocus(index);
    }
    OnPageActivated(index, m_userValues[index]);
    return true;
}

void CTabView::OnUserChange(int index)
{
    const bool focusInView = FocusInView();
    if (IsTab(m_current)) {
        RecordFocus(m_current);
        OnPageDeactivated(m_current, m_userValues[m_current]);
        m_leaving = m_current;
    }
    m_current = index;
    // The bar signals -1 when no tab is current.
    if (!IsTab(index)) {
        return;
    }
    if (CChildDialog* page = GetPage(index)) {
        PlacePage(index);
        page->show();
    }
    // The new page is shown before the old one is hidden, so the area never flashes empty.
    if (m_leaving != index) {
        if (CChildDialog* old = GetPage(m_leaving)) {
            old->hide();
        }
    }
    if (focusInView) {
        RestoreFocus(index);
    }
    OnPageActivated(index, m_userValues[index]);
}

CChildDialog* CTabView::GetPage(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_pages.size())) {
        return nullptr;
    }
    return m_pages[index];
}

int CTabView::FindPageByData(int value) const
{
    // The first of several equal values wins.
    for (size_t i = 0; i < m_userValues.size(); ++i) {
        if (m_userValues[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CTabView::DestroyPages()
{
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    for (int i = static_cast<int>(m_pages.size()) - 1; i >= 0; --i) {
        OnPageRemoved(i, m_userValues[i]);
        if (CChildDialog* page = m_pages[i]) {
            page->hide();
            // Detached, so that the view's destructor does not delete the page as its child.
            page->setParent(nullptr);
        }
    }
    m_pages.clear();
    m_userValues.clear();
    m_focus.clear();
}

bool CTabView::OnPageAdded(int, int)
{
    return true;
}

void CTabView::OnPageActivated(int, int) {}

void CTabView::OnPageDeactivated(int, int) {}

void CTabView::OnPageRemoved(int, int) {}

void CTabView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceTabBar();
    // Other pages get their geometry when they are selected.
    PlacePage(m_current);
}

void CTabView::PlaceTabBar()
{
    const QSize hint = m_tabBar->sizeHint();
    switch (m_position) {
    case TabPosition::Top:
        m_tabBar->setGeometry(0, 0, width(), hint.height());
        break;
    case TabPosition::Bottom:
        m_tabBar->setGeometry(0, height() - hint.height(), width(), hint.height());
        break;
    case TabPosition::Left:
        m_tabBar->setGeometry(0, 0, hint.width(), height());
        break;
    case TabPosition::Right:
        m_tabBar->setGeometry(width() - hint.width(), 0, hint.width(), height());
        break;
    }
}

void CTabView::PlacePage(int index)
{
    CChildDialog* page = GetPage(index);
    if (!page) {
        return;
    }
    const int cx = width();
    const int cy = height();
    QRect rect;
    if (IsVertical(m_position)) {
        // In a 300 by 200 view with a left band of 60, the page starts at x 64 and is 232 by 192,
        // ending 4 pixels short of the right edge; with the band on the right it starts at 4 and
        // ends 4 pixels before the band.
        const int band = m_tabBar->sizeHint().width();
        const int x = m_position == TabPosition::Right ? kPageInset : band + kPageInset;
        rect = QRect(x, kPageInset, cx - band - 2 * kPageInset, cy - 2 * kPageInset);
    } else {
        const int band = m_tabBar->sizeHint().height();
        const int y = m_position == TabPosition::Bottom ? kPageInset : band + kPageInset;
        rect = QRect(kPageInset, y, cx - 2 * kPageInset, cy - band - 2 * kPageInset);
    }
    page->setGeometry(rect);
}

void CTabView::RecordFocus(int index)
{
    QWidget* focus = QApplication::focusWidget();
    CChildDialog* page = GetPage(index);
    // Focus on the tab bar or elsewhere leaves the page's earlier record in place.
    if (focus && page && page->isAncestorOf(focus)) {
        m_focus[index] = focus;
    }
}

bool CTabView::FocusInView() const
{
    // Choosing a page from elsewhere in the program must not pull the focus away from where the
    // user is typing; the focus comes back to a page only when it was in the view (or nowhere).
    QWidget* focus = QApplication::focusWidget();
    return !focus || focus == this || isAncestorOf(focus);
}

void CTabView::RestoreFocus(int index)
{
    QWidget* recorded = m_focus[index];
    // The page must be shown before this runs, because a child of a hidden page does not count as
    // visible.
    if (recorded && recorded->isVisible() && recorded->isEnabled()) {
        recorded->setFocus(Qt::OtherFocusReason);
    }
}
