/*
 * Builds and lays out a pane of three child widgets: a title, a control supplied by the subclass
 * and a refresh button. The constructor makes all three Qt children of the pane, so they are
 * destroyed with it. Each resize places them afresh and asks for a repaint, which fills just the
 * area they leave free. A click on the button ends in the subclass's Refresh.
 */
#include "App/Preview/PreviewPaneCtrl.h"

#include <QFrame>
#include <QPainter>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/TitleCtrl.h"
#include "Components/Windows/WindowRelayout.h"

namespace {

constexpr int kCaptionHeight = 18;
constexpr int kEdge = 5;
constexpr int kButtonSize = 16;
constexpr int kRefreshImage = 191;

} // namespace

CPreviewPaneCtrl::CPreviewPaneCtrl(CPreviewPage* page, const QString& caption, QWidget* control,
                                   QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_title(new CTitleCtrl(caption))
    , m_control(control)
    , m_refresh(new CButtonSSL)
{
    m_title->setParent(this);
    // The control must not be null, since it is used here and at every resize without a check.
    m_control->setParent(this);
    m_refresh->setParent(this);
    if (auto* frame = qobject_cast<QFrame*>(m_control))
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Cyan marks the image's transparent pixels.
    m_refresh->SetBitmapImage(kRefreshImage, QColor(0, 255, 255));
    m_refresh->setToolTip(
        QStringLiteral("Refreshs folders and files lists and the contents of the current page"));
    connect(m_refresh, &CButtonSSL::clicked, this, [this] { Refresh(); });
}

void CPreviewPaneCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect client = rect();
    m_control->setGeometry(client.adjusted(kEdge, kCaptionHeight, -kEdge, -kEdge));
    const int right = client.left() + client.width();
    // In a pane 200 pixels wide the button starts at 182 and leaves 2 pixels at its right; the
    // title is 177 wide, which leaves 5 pixels between them.
    m_refresh->setGeometry(right - 18, client.top() + 1, kButtonSize, kButtonSize);
    m_title->setGeometry(client.left(), client.top(), right - 23 - client.left(), kCaptionHeight);
    update();
}

void CPreviewPaneCtrl::paintEvent(QPaintEvent*)
{
    // Around the children only, so they do not flicker on a resize.
    QRegion region(rect());
    for (const QWidget* child : {static_cast<QWidget*>(m_title), m_control,
                                 static_cast<QWidget*>(m_refresh)})
        ExcludeChildFromRegion(this, child, region);
    QPainter painter(this);
    painter.setClipRegion(region);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
