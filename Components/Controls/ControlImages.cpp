/*
 * Loads numbered PNG images and rewrites single pixels of them. The two pixel functions are
 * independent of each other, work on a converted copy and hand a null image straight back, so a
 * failed load can be passed through them unchecked.
 */
#include "Components/Controls/ControlImages.h"

#include <QPalette>
#include <QString>

#include "Shared/Base/DirUtils.h"

QImage LoadControlImage(int id)
{
    const std::string path = JoinPath(GetProgramFolder(), "images/" + std::to_string(id) + ".png");
    return QImage(QString::fromStdString(path));
}

// An invalid mask colour means no mask. The match is exact: with mask (255, 0, 255) a pixel (255,
// 0, 254) stays opaque.
QImage ApplyMaskColour(const QImage& image, const QColor& mask)
{
    if (image.isNull() || image.hasAlphaChannel() || !mask.isValid()) {
        return image;
    }
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = mask.rgb();
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if (qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == key) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    return result;
}

QImage MapGreysTo3DColours(const QImage& image, const QPalette& palette)
{
    if (image.isNull()) {
        return image;
    }
    const struct {
        QRgb grey;
        QRgb colour;
    } mapping[] = {
        {qRgb(128, 128, 128), palette.color(QPalette::Dark).rgb()},
        {qRgb(192, 192, 192), palette.color(QPalette::Button).rgb()},
        {qRgb(223, 223, 223), palette.color(QPalette::Midlight).rgb()},
    };
    // With 32-bit ARGB each pixel is one QRgb, which the cast of the scan line relies on.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // Only fully opaque pixels are mapped, so soft edges keep their colour.
            if (qAlpha(line[x]) != 255) {
                continue;
            }
            for (const auto& entry : mapping) {
                if (line[x] == entry.grey) {
                    line[x] = entry.colour;
                    // Stops after one replacement; otherwise a 128 grey mapped to a palette colour
                    // of (192, 192, 192) would be mapped again by the next entry.
                    break;
                }
            }
        }
    }
    return result;
}
