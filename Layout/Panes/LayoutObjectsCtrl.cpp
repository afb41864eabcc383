/*
 * Builds the templates palette and keeps its parts in place. Create makes the tabs, the list, the
 * caption and the pin in turn and fills the tabs from the categories the list reports. After that
 * a tab change goes through OnTabChanged to the one shared list, and a resize goes through
 * LayoutControls.
 */
#include "Layout/Panes/LayoutObjectsCtrl.h"

#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <vector>

#include "Components/Controls/PushPinButton.h"
#include "Components/Controls/TitleCtrl.h"
#include "Layout/Panes/LayoutTemplatesListCtrl.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr int kPushPinImage = 228;
constexpr int kCaptionHeight = 18;
// The caption begins where the pin ends: the pin sits at x 5 and is 20 wide, which gives 25.
constexpr int kCaptionLeft = 25;
constexpr int kTabsInset = 4;
constexpr int kListInset = 8;

} // namespace

CLayoutObjectsCtrl::CLayoutObjectsCtrl(CLayoutView* view) : m_view(view)
{
    VESK_CHECK_ARGS(view != nullptr);
}

CLayoutObjectsCtrl::~CLayoutObjectsCtrl() = default;

bool CLayoutObjectsCtrl::Create(const LayoutObjectTemplateList& templates, const QRect& rect,
                                QWidget* parent, int controlId, const QFont& font)
{
    setParent(parent);
    setGeometry(rect);
    setProperty("controlId", controlId);
    m_tabs = new QTabWidget(this);
    m_tabs->setProperty("controlId", kTabsId);
    m_tabs->tabBar()->setExpanding(false);
    m_list = new CLayoutTemplatesListCtrl();
    if (!m_list->Create(templates, QRect(0, 0, 500, 200), this, kTemplatesListId))
        return false;
    m_title = new CTitleCtrl(
        QStringLiteral("Click any of the element templates below to add it to the page..."));
    if (!m_title->Create(this, QRect(kCaptionLeft, 0, 10, kCaptionHeight)))
        return false;
    m_pushPin = new CPushPinButton;
    m_pushPin->SetImage(kPushPinImage, true);
    if (!m_pushPin->Create(QRect(5, 0, 20, 20), this, kPushPinId))
        return false;
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setFrameShadow(QFrame::Sunken);
    std::vector<QString> categories;
    m_list->GetCategories(&categories);
    // The tab pages stay empty: the one templates list, laid over the tabs' frame, serves all.
    for (const QString& category : categories)
        m_tabs->addTab(new QWidget, category);
    // The tab signal is connected only further down, so selecting the first tab here does not
    // reach OnTabChanged and the list must be told its category directly. Without categories there
    // is no tab and nothing is shown.
    if (!categories.empty()) {
        m_tabs->setCurrentIndex(0);
        m_list->ShowCategory(categories.front());
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, &CLayoutObjectsCtrl::OnTabChanged);
    m_list->setFont(font);
    m_tabs->setFont(font);
    LayoutControls();
    show();
    return true;
}

void CLayoutObjectsCtrl::SetPinned(bool pinned)
{
    if (m_pushPin != nullptr)
        m_pushPin->SetPinned(pinned);
}

bool CLayoutObjectsCtrl::IsPinned() const { return m_pushPin != nullptr && m_pushPin->IsPinned(); }

QString CLayoutObjectsCtrl::GetTabText(int index) const
{
    VESK_CHECK_INTERNAL(m_tabs != nullptr);
    VESK_CHECK_ARGS(index >= 0 && index < m_tabs->count());
    return m_tabs->tabText(index);
}

void CLayoutObjectsCtrl::OnTabChanged(int index)
{
    // Qt reports index -1 when no tab is left, which GetTabText would reject as a bad argument.
    if (index >= 0 && m_list != nullptr)
        m_list->ShowCategory(GetTabText(index));
}

void CLayoutObjectsCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

void CLayoutObjectsCtrl::LayoutControls()
{
    // A resize may come before Create has made the four parts, or after it stopped halfway.
    if (m_tabs == nullptr || m_title == nullptr || m_list == nullptr || m_pushPin == nullptr)
        return;
    const QRect client = rect();
    m_title->setGeometry(client.left() + kCaptionLeft, client.top(),
                         std::max(0, client.width() - kCaptionLeft), kCaptionHeight);
    m_pushPin->move(5, client.top());
    // For a client area of 300 by 200 at the origin the tabs get left 4, top 22, width 292, height
    // 174. With a tab bar 20 high the list starts at 42 and, after its own inset, ends up at left
    // 12, top 50, width 276, height 138.
    const QRect tabs = client.adjusted(0, kCaptionHeight, 0, 0)
                           .adjusted(kTabsInset, kTabsInset, -kTabsInset, -kTabsInset);
    m_tabs->setGeometry(tabs);
    QRect list = tabs;
    list.setTop(list.top() + m_tabs->tabBar()->sizeHint().height());
    m_list->setGeometry(list.adjusted(kListInset, kListInset, -kListInset, -kListInset));
    // The list is a sibling of the tab widget, not a child of a tab page, so it must be on top to
    // be seen.
    m_list->raise();
}

void CLayoutObjectsCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
