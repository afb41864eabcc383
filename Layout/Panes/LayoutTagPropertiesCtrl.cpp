/*
 * Builds a pane in which a tab bar chooses the group of names shown by the attribute list. Create
 * makes the children and PlaceChildren lays them out by hand, again on each resize. The bar is a
 * bare QTabBar, so the frame around the page is painted by an event filter on m_tabFrame. A tab
 * change travels through OnTabChanged and kTabs to the list's SetTab.
 */
#include "Layout/Panes/LayoutTagPropertiesCtrl.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <algorithm>

#include "Components/Controls/TitleCtrl.h"
#include "Layout/Panes/LayoutPropertyCtrl.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr int kCaptionHeight = 18;
constexpr int kMargin = 5;

struct TabSpec {
    const char* text;
    LayoutAttributeTab tab;
};
// The position in this table is also the tab's index in the bar. Basic comes first to match the
// group the list starts with, as Create does not call SetTab.
constexpr TabSpec kTabs[] = {
    {"Basic", LayoutAttributeTab::Basic},
    {"Styles", LayoutAttributeTab::Styles},
    {"Events", LayoutAttributeTab::Events},
    {"All", LayoutAttributeTab::All},
};

}  // namespace

CLayoutTagPropertiesCtrl::CLayoutTagPropertiesCtrl() = default;

CLayoutTagPropertiesCtrl::~CLayoutTagPropertiesCtrl() = default;

bool CLayoutTagPropertiesCtrl::Create(QWidget* parent, const QRect& rect, int id, const QFont* font)
{
    setParent(parent);
    setProperty("controlId", id);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // The tab control: the tabs over a framed page that holds the list.
    m_tabFrame = new QWidget(this);
    m_tabFrame->setProperty("controlId", kTabsId);
    m_tabFrame->installEventFilter(this);
    m_tabs = new QTabBar(m_tabFrame);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    if (font != nullptr)
        m_tabs->setFont(*font);
    for (const TabSpec& spec : kTabs)
        m_tabs->addTab(QString::fromUtf8(spec.text));
    m_tabs->setCurrentIndex(0);
    m_title = new CTitleCtrl(QStringLiteral("Element Attributes"));
    if (!m_title->Create(this, QRect(0, 0, 10, kCaptionHeight)))
        return false;
    m_list = new CLayoutPropertyCtrl;
    if (!m_list->Create(m_tabFrame, QRect(), CLayoutPropertyCtrl::kControlId))
        return false;
    // Connected only now because QTabBar already reports a current tab when the first one is
    // added, at which time m_list is still null.
    connect(m_tabs, &QTabBar::currentChanged, this, &CLayoutTagPropertiesCtrl::OnTabChanged);
    setGeometry(rect);
    PlaceChildren();
    show();
    return true;
}

void CLayoutTagPropertiesCtrl::OnTabChanged(int index)
{
    VESK_CHECK_INTERNAL(index >= 0 && index < static_cast<int>(std::size(kTabs)));
    m_list->SetTab(kTabs[index].tab);
}

void CLayoutTagPropertiesCtrl::PlaceChildren()
{
    // A resize can arrive before Create has made all the children.
    if (m_title == nullptr || m_list == nullptr || m_tabs == nullptr)
        return;
    const QRect client = rect();
    m_title->setGeometry(client.left(), client.top(), client.width(), kCaptionHeight);
    // A client area of 200 by 300 gives a tab area of 190 by 272 at (5, 23). With tabs 24 high,
    // the list gets 180 by 238 at (5, 29) inside it.
    const QRect tabArea = client.adjusted(kMargin, kCaptionHeight + kMargin, -kMargin, -kMargin);
    m_tabFrame->setGeometry(tabArea);
    const int tabHeight = m_tabs->sizeHint().height();
    m_tabs->setGeometry(0, 0, tabArea.width(), tabHeight);
    // The list keeps a margin inside the page under the tab row.
    const QRect page(0, tabHeight, tabArea.width(), std::max(0, tabArea.height() - tabHeight));
    m_list->setGeometry(page.adjusted(kMargin, kMargin, -kMargin, -kMargin));
}

bool CLayoutTagPropertiesCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tabFrame && event->type() == QEvent::Paint && m_tabs != nullptr) {
        QPainter painter(m_tabFrame);
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(m_tabFrame);
        const int tabHeight = m_tabs->sizeHint().height();
        // The frame begins one pixel above the lower edge of the tabs so that the two join, and
        // the added pixel of height keeps its bottom at the widget's edge.
        frame.rect = QRect(0, tabHeight - 1, m_tabFrame->width(),
                           std::max(0, m_tabFrame->height() - tabHeight + 1));
        frame.tabBarSize = m_tabs->sizeHint();
        frame.shape = m_tabs->shape();
        m_tabFrame->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, m_tabFrame);
    }
    return QWidget::eventFilter(watched, event);
}

void CLayoutTagPropertiesCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceChildren();
}
