/*
 * Draws a flat button whose look follows one draw state: disabled, pressed, hover or normal. The
 * mouse, focus and enabled-state handlers update flags and ask for a repaint; paintEvent then
 * takes the state from GetDrawState and layers background, frame, image, caption and focus frame
 * in that order. Colours sit in one array of background and text pairs, and images in a list
 * ordered normal, hover, pressed, disabled. Either may be partly customised: ResetColors fills the
 * array from the palette, and DrawImage copes with a short list.
 */
#include "Components/Controls/ButtonSSL.h"

#include <algorithm>

#include <QApplication>
#include <QMouseEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolTip>

#include "Components/Controls/ControlImages.h"

namespace {

// Distance of the image and the caption from the button's edges.
constexpr int kInset = 3;
constexpr int kMaxToolTipWidth = 300;

// A null pixmap means the image could not be loaded; the callers use it to fail or to fall back to
// another state's image.
QPixmap LoadStateImage(int id, const QColor& mask)
{
    const QImage image = LoadControlImage(id);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(ApplyMaskColour(image, mask));
}

} // namespace

CButtonSSL::CButtonSSL(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    setText(caption);
    setAttribute(Qt::WA_Hover);
    ResetColors(false);
}

bool CButtonSSL::SetBitmapImage(int imageId, const QColor& mask)
{
    // Loaded before anything is changed, so a failure leaves the current images in place. Unlike
    // SetBitmapImages, this replaces images already set.
    const QPixmap image = LoadStateImage(imageId, mask);
    if (image.isNull()) {
        return false;
    }
    // States numbered past the end of the list take the first image in DrawImage.
    m_images = {image, image};
    update();
    return true;
}

bool CButtonSSL::SetBitmapImages(int normalId, const QColor& normalMask, int hoverId,
                                 const QColor& hoverMask, int pressedId, const QColor& pressedMask,
                                 int disabledId, const QColor& disabledMask)
{
    // The first set stays: once the button has images, nothing is loaded and the call reports
    // success.
    if (!m_images.empty()) {
        return true;
    }
    // Only the normal image is required, since it stands in for the others.
    const QPixmap normal = LoadStateImage(normalId, normalMask);
    if (normal.isNull()) {
        return false;
    }
    const QPixmap hover = hoverId != 0 ? LoadStateImage(hoverId, hoverMask) : normal;
    const QPixmap pressed = pressedId != 0 ? LoadStateImage(pressedId, pressedMask) : hover;
    // A pressed id of 0 takes the hover image, but an image that fails to load becomes the normal
    // one. If hover fails and pressed is 0, both end up as normal, so the first three entries are
    // never null.
    m_images = {normal, hover.isNull() ? normal : hover, pressed.isNull() ? normal : pressed};
    if (disabledId != 0) {
        const QPixmap disabled = LoadStateImage(disabledId, disabledMask);
        // A disabled image that fails to load is left out, and DrawImage then greys the normal
        // one.
        if (!disabled.isNull()) {
            m_images.push_back(disabled);
        }
    }
    update();
    return true;
}

bool CButtonSSL::SetImageButton(int normalId, int hotId, int disabledId, const QColor& background,
                                const QColor& mask)
{
    // The hot image serves for both hover and pressed; without one, the normal image does.
    const int hot = hotId != 0 ? hotId : normalId;
    const bool loaded = SetBitmapImages(normalId, mask, hot, mask, hot, mask,
                                        disabledId != 0 ? disabledId : normalId, mask);
    // Colours and the missing frame are applied even when loading fails; only the result tells.
    SetColor(kNormalBackground, background, false);
    SetColor(kHoverBackground, background, false);
    // Only the last change asks for a repaint. It is queued rather than done at once, so it also
    // sees m_noFrame set below.
    SetColor(kPressedBackground, background, true);
    m_noFrame = true;
    return loaded;
}

// An index outside the array changes nothing and gives false. Passing false for `repaint` lets
// several changes share one repaint.
bool CButtonSSL::SetColor(int index, const QColor& colour, bool repaint)
{
    if (index < 0 || index >= kColourCount) {
        return false;
    }
    m_colours[index] = colour;
    if (repaint) {
        update();
    }
    return true;
}

void CButtonSSL::ResetColors(bool repaint)
{
    // Even indices hold backgrounds and the next odd one the matching text colour, so kColourCount
    // must stay even. The colours are copies: a later palette change shows only after another
    // reset.
    for (int i = 0; i < kColourCount; i += 2) {
        m_colours[i] = palette().color(QPalette::Button);
        m_colours[i + 1] = palette().color(QPalette::ButtonText);
    }
    if (repaint) {
        update();
    }
}

void CButtonSSL::SetNoFrame(bool noFrame)
{
    m_noFrame = noFrame;
    update();
}

void CButtonSSL::SetToolTipText(const QString& text, bool activate)
{
    // A null text is ignored, while an empty one goes on and clears the tip.
    if (text.isNull()) {
        return;
    }
    m_toolTipText = text;
    if (!activate) {
        // The text stays stored while Qt's own tip is emptied, so nothing pops up.
        setToolTip(QString());
        return;
    }
    // Tool tips are one line up to 300 pixels and wrap beyond.
    const QFontMetrics metrics(QToolTip::font());
    if (metrics.horizontalAdvance(text) <= kMaxToolTipWidth) {
        // A tip that looks like markup ("Edits <head> of ...") would be drawn as markup.
        if (Qt::mightBeRichText(text))
            setToolTip(QStringLiteral("<span style=\"white-space: pre\">%1</span>")
                           .arg(text.toHtmlEscaped()));
        else
            setToolTip(text);
    } else {
        // The width is filled in first and the text last, so a "%1" inside the text is not taken
        // for a placeholder. Escaping keeps angle brackets visible as typed.
        setToolTip(QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
                       .arg(kMaxToolTipWidth)
                       .arg(text.toHtmlEscaped()));
    }
}

// The order of the tests is the priority: a disabled button never looks pressed, and a pressed one
// does not look hovered.
int CButtonSSL::GetDrawState() const
{
    if (!isEnabled()) {
        return kDisabled;
    }
    if (IsPressed()) {
        return kPressed;
    }
    return m_hover ? kHover : kNormal;
}

QSize CButtonSSL::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Image and caption are drawn over each other, not side by side, so each axis takes the larger
    // need. A caption 50 wide and 14 high asks for 62 by 20; a 16 by 16 image asks for 23 by 23,
    // giving 62 by 23.
    QSize size(metrics.horizontalAdvance(text()) + 4 * kInset, metrics.height() + 2 * kInset);
    if (!m_images.empty()) {
        // Dividing by the pixel ratio turns device pixels into logical ones. The extra pixel
        // leaves room for the shift of a pressed image.
        size = size.expandedTo(m_images.front().size() / m_images.front().devicePixelRatio() +
                               QSize(2 * kInset + 1, 2 * kInset + 1));
    }
    return size;
}

void CButtonSSL::DrawBackground(QPainter& painter, const QRect& rect)
{
    switch (GetDrawState()) {
    case kPressed:
        painter.fillRect(rect, m_colours[kPressedBackground]);
        break;
    case kHover:
        painter.fillRect(rect, m_colours[kHoverBackground]);
        break;
    default:
        painter.fillRect(rect, m_colours[kNormalBackground]);
        break;
    }
}

void CButtonSSL::DrawFrame(QPainter& painter, const QRect& rect)
{
    // At rest the button is flat; the frame shows only under the pointer or while pressed.
    if (m_noFrame || (!IsPressed() && !m_hover)) {
        return;
    }
    QColor topLeft = palette().color(QPalette::Light);
    QColor bottomRight = palette().color(QPalette::Dark);
    if (IsPressed()) {
        // Swapping light and dark makes the raised frame look sunken.
        std::swap(topLeft, bottomRight);
    }
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, topLeft);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), topLeft);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
}

void CButtonSSL::DrawImage(QPainter& painter, const QRect& rect, int state)
{
    if (m_images.empty()) {
        return;
    }
    QPixmap image;
    // A state without an image of its own uses the first one; for the disabled state the style
    // greys it.
    if (state < static_cast<int>(m_images.size())) {
        image = m_images[state];
    } else {
        image = m_images.front();
        if (state == kDisabled) {
            QStyleOption option;
            option.initFrom(this);
            image = style()->generatedIconPixmap(QIcon::Disabled, image, &option);
        }
    }
    const int shift = state == kPressed ? 1 : 0;
    // A button too small for the inset on both sides (the panes' 16 by 16 tool buttons) shows
    // its image centred rather than cut off at the right and bottom.
    const QSize room = rect.size() - image.deviceIndependentSize().toSize();
    // An image 16 wide gets an inset of 0 in a button 16 wide, 2 in one 20 wide and 3 in one 24
    // wide, where half the room, 4, is capped. An image larger than the button has negative room
    // and also starts at 0.
    const QPoint inset(std::clamp(room.width() / 2, 0, kInset), std::clamp(room.height() / 2, 0, kInset));
    painter.drawPixmap(rect.topLeft() + inset + QPoint(shift, shift), image);
}

void CButtonSSL::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    const int state = GetDrawState();
    DrawBackground(painter, area);
    DrawFrame(painter, area);
    DrawImage(painter, area, state);
    if (!text().isEmpty()) {
        const QRect textRect = area.adjusted(kInset, kInset, -kInset, -kInset);
        const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        if (state == kDisabled) {
            // Embossed: a light copy one pixel down and right under the grey text.
            painter.setPen(palette().color(QPalette::Base));
            painter.drawText(textRect.translated(1, 1), flags, text());
            painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            painter.drawText(textRect, flags, text());
        } else {
            const ColourIndex textColour =
                state == kPressed ? kPressedText : state == kHover ? kHoverText : kNormalText;
            painter.setPen(m_colours[textColour]);
            painter.drawText(textRect, flags, text());
        }
    }
    // Both tests are needed: m_keyboardFocus is not reset when the focus leaves.
    if (hasFocus() && m_keyboardFocus) {
        // The flat face shows no focus of its own: a frame in the selection colour does, so
        // that a button reached with the keyboard can be seen.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        // An outline one pixel wide falls one pixel beyond the rectangle's size, so it is reduced
        // to stay inside the button.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

void CButtonSSL::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // Focus from a mouse click or from code is not counted, so it draws no focus frame.
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                      reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void CButtonSSL::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // A pointer dragged in with the left button held does not light the button up, unless the
    // press began here.
    if (!(QApplication::mouseButtons() & Qt::LeftButton) || m_pressed) {
        m_hover = true;
        update();
    }
}

void CButtonSSL::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    // Only the hover ends; m_pressed stays set until the left button is released.
    m_hover = false;
    update();
}

void CButtonSSL::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    QAbstractButton::mousePressEvent(event);
}

void CButtonSSL::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class emits clicked from here, so connected slots run while m_pressed is still
    // true.
    QAbstractButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        // The pointer may have left while the button was held: it hovers only if still inside.
        m_hover = rect().contains(event->position().toPoint());
        update();
    }
}

void CButtonSSL::checkStateSet()
{
    QAbstractButton::checkStateSet();
    update();
}

void CButtonSSL::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // The enabled state selects the image and caption style, so the face must be redrawn.
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
}
