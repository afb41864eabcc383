/*
 * Draws a button from an image strip and runs its own mouse handling instead of that of
 * QAbstractButton. The state number is also the index of the cell to paint, so the handlers only
 * pick a state and SetState repaints on a change. A press arms the button, and a release inside it
 * toggles the pin, if there is one, and then emits the signals.
 */
#include "Components/Controls/PushPinButton.h"

#include <QMouseEvent>
#include <QPainter>

#include "Components/Controls/ControlImages.h"

CPushPinButton::CPushPinButton(QWidget* parent) : QAbstractButton(parent)
{
    // Without tracking, moves arrive only while a button is held and the hot state would not show
    // on hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void CPushPinButton::SetImage(int imageId, bool pushPin)
{
    m_imageId = imageId;
    m_cellCount = pushPin ? 6 : 3;
    LoadImage();
}

bool CPushPinButton::Create(const QRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    m_commandId = id;
    LoadImage();
    setGeometry(QRect(rect.topLeft(), rect.size().expandedTo(CellSize())));
    show();
    return true;
}

// Grows the button to at least one cell but doesn't shrink it. The palette is read here, so the
// greys keep these colours until the image is loaded again.
void CPushPinButton::LoadImage()
{
    // The strip's greys take the palette's 3-D colours, so the button sits on any face colour.
    const QImage image = LoadControlImage(m_imageId);
    m_strip = image.isNull() ? QPixmap() : QPixmap::fromImage(MapGreysTo3DColours(image, palette()));
    if (parentWidget()) {
        resize(size().expandedTo(CellSize()));
    }
    update();
}

QSize CPushPinButton::CellSize() const
{
    if (m_strip.isNull()) {
        return {0, 0};
    }
    // A strip of 96 by 16 pixels with six cells gives cells of 16 by 16; state kPinned (3) is then
    // painted from x = 48.
    return {m_strip.width() / m_cellCount, m_strip.height()};
}

QSize CPushPinButton::sizeHint() const
{
    return CellSize();
}

bool CPushPinButton::IsPinned() const
{
    // Relies on the order of State: the pinned states come after the unpinned ones.
    return m_state >= kPinned;
}

void CPushPinButton::SetPinned(bool pinned)
{
    if (IsPushPin()) {
        SetState(pinned ? kPinned : kNormal);
    }
}

void CPushPinButton::SetState(int state)
{
    if (m_state != state) {
        m_state = state;
        update();
    }
}

void CPushPinButton::paintEvent(QPaintEvent*)
{
    if (m_strip.isNull()) {
        return;
    }
    const QSize cell = CellSize();
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), m_strip, QRect(QPoint(m_state * cell.width(), 0), cell));
}

void CPushPinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_mouseDown = true;
    // A pinned button keeps its look while pressed; only m_mouseDown records the press.
    if (!IsPinned()) {
        SetState(kPressed);
    }
}

void CPushPinButton::mouseMoveEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (!inside) {
        if (!IsPinned()) {
            SetState(kHot);
        }
    } else if (!IsPinned()) {
        SetState(m_mouseDown ? kPressed : kHot);
    } else {
        SetState(kPinnedHot);
    }
}

void CPushPinButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_mouseDown) {
        return;
    }
    m_mouseDown = false;
    if (rect().contains(event->position().toPoint())) {
        // The pin changes before the signals go out, so a slot that calls IsPinned() reads the new
        // value.
        SetPinned(!IsPinned());
        if (!IsPushPin()) {
            // A plain button under the pointer is hot again once released.
            SetState(kHot);
        }
        emit command(m_commandId);
        emit clicked(false);
    } else if (IsPushPin()) {
        SetState(RestingState());
    }
}

void CPushPinButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    SetState(RestingState());
}
