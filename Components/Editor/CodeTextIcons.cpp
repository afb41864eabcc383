/*
 * Paints the bookmark icons and the margin's pointer with QPainter instead of loading images. Both
 * public functions keep their result in a function-local static: the first call draws it, and
 * later calls return a reference to the same object. QPixmap and QCursor need a QGuiApplication,
 * so the first call must come after the application object exists.
 */
#include "Components/Editor/CodeTextIcons.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <vector>

namespace {

constexpr int kIconCount = 14;
constexpr int kIconSize = 16;

QPixmap DrawNumberedIcon(int number)
{
    QPixmap icon(kIconSize, kIconSize);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 64, 128), 1));
    painter.setBrush(QColor(255, 236, 140));
    // The half-pixel edges put the centre of the 1-pixel pen in the middle of pixels 1 and 14,
    // which keeps the straight sides sharp under antialiasing.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QString::number(number));
    return icon;
}

QPixmap DrawPlainIcon()
{
    QPixmap icon(kIconSize, kIconSize);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // A ribbon-shaped mark: a rectangle with a notch at its foot.
    QPainterPath mark;
    mark.moveTo(4, 1.5);
    mark.lineTo(12, 1.5);
    mark.lineTo(12, 14.5);
    mark.lineTo(8, 10.5);
    mark.lineTo(4, 14.5);
    mark.closeSubpath();
    painter.setPen(QPen(QColor(0, 64, 128), 1));
    painter.setBrush(QColor(48, 112, 224));
    painter.drawPath(mark);
    return icon;
}

std::vector<QPixmap> DrawIcons()
{
    std::vector<QPixmap> icons;
    for (int i = 0; i < kIconCount; ++i) {
        if (i >= 3 && i <= 11) {
            // Slot 3 gets the digit 1 and slot 11 the digit 9; DrawMarginStrip relies on this
            // offset of 2.
            icons.push_back(DrawNumberedIcon(i - 2));
        } else if (i == 12) {
            icons.push_back(DrawNumberedIcon(0));
        } else if (i == 13) {
            icons.push_back(DrawPlainIcon());
        } else {
            QPixmap empty(kIconSize, kIconSize);
            empty.fill(Qt::transparent);
            icons.push_back(empty);
        }
    }
    return icons;
}

} // namespace

const QPixmap& GetBookmarkIcon(int index)
{
    static const std::vector<QPixmap> icons = DrawIcons();
    // An index such as -1 or 14 falls back to slot 0, a transparent picture, so at() does not
    // throw.
    return icons.at(static_cast<size_t>(index < 0 || index >= kIconCount ? 0 : index));
}

const QCursor& GetMarginCursor()
{
    static const QCursor cursor = [] {
        QPixmap picture(32, 32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The mirror image of the usual pointer: its tip at the right, pointing at the text.
        QPainterPath arrow;
        arrow.moveTo(17, 1);
        arrow.lineTo(17, 17);
        arrow.lineTo(13, 13);
        arrow.lineTo(10, 20);
        arrow.lineTo(7.5, 19);
        arrow.lineTo(10.5, 12);
        arrow.lineTo(5, 12);
        arrow.closeSubpath();
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawPath(arrow);
        painter.end();
        // The hot spot (17, 1) is the arrow's tip; move both together.
        return QCursor(picture, 17, 1);
    }();
    return cursor;
}
