// The readiness check of the scenes with a browser view.
#pragma once

#include <QImage>
#include <QWebEngineView>
#include <QWidget>

// The page has been painted: the browser view shows dark text on its light background.
inline bool BrowserPainted(QWidget& widget)
{
    auto* view = widget.findChild<QWebEngineView*>();
    if (view == nullptr)
        return false;
    const QImage image = view->grab().toImage();
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 80)
                return true;
    return false;
}
