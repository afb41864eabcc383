// Scenes of the screenshot program: each builds one page or dialog with fixture data at a
// fixed size, so that a reviewer sees every screen as a user would.
#pragma once

#include <QSize>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

struct ScreenshotScene {
    std::string name; // the picture is written as <name>.png
    QSize size;
    // Builds the widget, shown and laid out at `size` by the program before it is grabbed.
    std::function<std::unique_ptr<QWidget>()> make;
    // When set, the picture is taken once this holds of the shown widget (checked while events
    // are processed): a browser view paints its page some time after it is shown.
    std::function<bool(QWidget&)> ready = {};
};

std::vector<ScreenshotScene>& ScreenshotScenes();

// Registers a scene from a source file of the screenshot program:
//   static const bool registered = RegisterScreenshotScene({"editor-xml", {640, 400}, [] {...}});
bool RegisterScreenshotScene(ScreenshotScene scene);
