/*
 * Divides its area between two panes with a draggable bar. The ratio, or the first pane's own size
 * in keep-first mode, gives m_barPosition through UpdateBarPosition, and RecalcLayout turns that
 * position into the geometry of both panes; a change of ratio, size or minimum runs the two in
 * that order. A drag leaves the panes alone at first: the press notes where the bar was gripped,
 * moves shift only a tracker line, and the release derives the new position and ratio and lays out
 * once.
 */
#include "Components/Windows/Splitter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CSplitter::CSplitter(double ratio, double defaultRatio)
    : m_ratio(ratio), m_defaultRatio(defaultRatio == -1.0 ? ratio : defaultRatio)
{
    setMouseTracking(true);
}

void CSplitter::SetSplitStyle(int flags)
{
    m_vertical = (flags & kVertical) != 0;
    // Only the keep flag of the chosen direction counts: kVertical with kKeepFirstIfHorizontal (1
    // + 4) leaves m_keepFirst false.
    m_keepFirst = (flags & (m_vertical ? kKeepFirstIfVertical : kKeepFirstIfHorizontal)) != 0;
}

bool CSplitter::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setObjectName(QStringLiteral("CSplitter"));
    setProperty("controlId", id);
    setGeometry(rect);
    show();
    SetRatio(m_ratio);
    return true;
}

void CSplitter::SetPanes(QWidget* first, QWidget* second)
{
    for (QWidget* pane : {first, second}) {
        if (pane) {
            pane->installEventFilter(this);
        }
    }
    m_first = first;
    m_second = second;
    RecalcLayout();
}

bool CSplitter::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer that moves from the bar onto a pane stays inside the splitter: the pane's
    // enter event is what ends the hover.
    if (event->type() == QEvent::Enter && (watched == m_first || watched == m_second)) {
        SetHover(false);
        // A pane without a cursor of its own (a disabled one among them) shows the arrow.
        if (!m_dragging) {
            unsetCursor();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CSplitter::SetRatio(double ratio)
{
    m_ratio = ratio;
    UpdateBarPosition();
    RecalcLayout();
}

void CSplitter::UpdateBarPosition()
{
    // A splitter that keeps its first pane's size takes the size from the pane once it has
    // one; until then the ratio gives the first placement.
    if (m_keepFirst && m_first) {
        m_barPosition = m_vertical ? m_first->width() : m_first->height();
    } else {
        // With a minimum of 80 and a ratio of 0.25, a length of 200 gives 50, raised to 80; a
        // length of 60 gives 15, raised only to 54 so that the bar still fits; a length shorter
        // than the bar gives 0.
        m_barPosition = static_cast<int>(Length() * m_ratio);
        if (m_barPosition < m_minimumFirst)
            m_barPosition = std::max(0, std::min(m_minimumFirst, Length() - kBarSize));
    }
}

void CSplitter::SetMinimumFirstLength(int length)
{
    m_minimumFirst = std::max(0, length);
    UpdateBarPosition();
    RecalcLayout();
}

void CSplitter::RecalcLayout()
{
    if (!HasPanes()) {
        return;
    }
    const int p = m_barPosition;
    const int w = width();
    const int h = height();
    if (m_vertical) {
        // With a width of 200 and the bar at 80, the first pane covers 0 to 79, the bar 80 to 85,
        // and the second pane starts at 86 with a width of 114.
        m_first->setGeometry(0, 0, p, h);
        m_second->setGeometry(p + kBarSize, 0, w - p - kBarSize, h);
    } else {
        m_first->setGeometry(0, 0, w, p);
        m_second->setGeometry(0, p + kBarSize, w, h - p - kBarSize);
    }
    update();
}

QRect CSplitter::GetBarRect() const
{
    return m_vertical ? QRect(m_barPosition, 0, kBarSize, height() + 1)
                      : QRect(0, m_barPosition, width() + 1, kBarSize);
}

void CSplitter::paintEvent(QPaintEvent*)
{
    // In keep-first mode the pane may have been resized since the last layout, so the bar's
    // position is worked out again before it is drawn.
    UpdateBarPosition();
    if (!HasPanes()) {
        return;
    }
    // A highlight line, four face lines and a dark shadow line, across the bar's length.
    const QPalette& colours = palette();
    const QColor face = colours.color(IsHighlighted() ? QPalette::Highlight : QPalette::Midlight);
    const QColor lines[kBarSize] = {colours.color(QPalette::Light), face, face, face, face,
                                    colours.color(QPalette::Shadow)};
    QPainter painter(this);
    for (int i = 0; i < kBarSize; ++i) {
        const int at = m_barPosition + i;
        if (m_vertical) {
            painter.fillRect(at, 0, 1, height(), lines[i]);
        } else {
            painter.fillRect(0, at, width(), 1, lines[i]);
        }
    }
}

void CSplitter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateBarPosition();
    RecalcLayout();
}

void CSplitter::SetHover(bool hover)
{
    if (m_hover != hover) {
        m_hover = hover;
        update(GetBarRect());
    }
}

void CSplitter::UpdateCursor(const QPoint& point)
{
    if (HasPanes() && (m_dragging || GetBarRect().contains(point))) {
        setCursor(m_vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    } else {
        unsetCursor();
    }
}

void CSplitter::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        m_dragCoordinate = Coordinate(point);
        MoveTracker(m_dragCoordinate - m_dragOffset);
        return;
    }
    UpdateCursor(point);
    if (event->buttons() & Qt::LeftButton) {
        return;
    }
    SetHover(HasPanes() && GetBarRect().contains(point));
}

void CSplitter::leaveEvent(QEvent* event)
{
    SetHover(false);
    QWidget::leaveEvent(event);
}

void CSplitter::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !HasPanes() || !GetBarRect().contains(point)) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_hover = false;
    m_dragCoordinate = Coordinate(point);
    UpdateBarPosition();
    // The grip's distance from the bar's start: a press at 103 on a bar at 100 gives 3, so a
    // pointer at 150 puts the tracker at 147 and the line does not jump to the pointer.
    m_dragOffset = m_dragCoordinate - m_barPosition;
    m_dragging = true;
    update();
    MoveTracker(m_barPosition);
}

void CSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    delete m_tracker;
    m_tracker = nullptr;
    const int length = Length();
    // A release at 250 with a grip of 3 in a length of 200 gives 247, cut to 194, the last place
    // where the whole bar fits. The inner max keeps the upper bound from dropping below 0, as
    // std::clamp needs ordered bounds.
    const int position =
        std::clamp(Coordinate(event->position().toPoint()) - m_dragOffset, 0,
                   std::max(0, length - kBarSize));
    // A splitter with no extent has no ratio to learn from a drag: it keeps the one it has.
    if (length > 0) {
        m_ratio = static_cast<double>(position) / length;
    }
    // Set directly, since UpdateBarPosition would read the old size back from a kept first pane;
    // the layout then gives that pane its new size.
    m_barPosition = position;
    RecalcLayout();
    UpdateCursor(event->position().toPoint());
    SetHover(GetBarRect().contains(event->position().toPoint()));
    update();
}

void CSplitter::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && HasPanes() &&
        GetBarRect().contains(event->position().toPoint())) {
        SetRatio(m_defaultRatio);
        // QWidget's own handler passes a double click on to mousePressEvent, which would start a
        // drag here.
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CSplitter::MoveTracker(int position)
{
    // The line that follows a drag: drawn over the panes, the bar itself moves on release.
    if (!m_tracker) {
        m_tracker = new QWidget(this);
        m_tracker->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The fill paints the palette's Window brush; a plain child widget would otherwise draw
        // nothing.
        m_tracker->setAutoFillBackground(true);
        QPalette colours = m_tracker->palette();
        colours.setBrush(QPalette::Window, QBrush(palette().color(QPalette::Dark), Qt::Dense4Pattern));
        m_tracker->setPalette(colours);
        m_tracker->show();
    }
    m_tracker->setGeometry(m_vertical ? QRect(position, 0, kBarSize, height() + 1)
                                      : QRect(0, position, width() + 1, kBarSize));
    m_tracker->raise();
}
