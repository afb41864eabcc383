/*
 * Writes a window's state and rectangle to five integer settings and later applies them to a
 * window again. The public functions only pair a window with its family of keys; SavePlacement and
 * RestorePlacement do the work for all of them. Saving always records the state, but the rectangle
 * only while the window is normal. Restoring sets the size, then the position, and shows the
 * window last, so a caller need not show it. A null window makes both directions do nothing.
 */
#include "Shared/Desktop/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"

namespace {

constexpr int kNoPosition = -32000;
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

// The families below are filled by position, so their keys must stand in the order state, left,
// top, width, height. A swapped pair would still compile and store one value under the other's
// key.
struct PlacementFamily {
    const ConfigKey& state;
    const ConfigKey& left;
    const ConfigKey& top;
    const ConfigKey& width;
    const ConfigKey& height;
};

const PlacementFamily kSourceDialog{kConfigLayoutSrcDlgState, kConfigLayoutSrcDlgLeft,
                                    kConfigLayoutSrcDlgTop, kConfigLayoutSrcDlgWidth,
                                    kConfigLayoutSrcDlgHeight};
const PlacementFamily kLayoutTagDialog{
    kConfigLayoutLayoutTagDlgState, kConfigLayoutLayoutTagDlgLeft, kConfigLayoutLayoutTagDlgTop,
    kConfigLayoutLayoutTagDlgWidth, kConfigLayoutLayoutTagDlgHeight};
const PlacementFamily kTemplateDialog{
    kConfigLayoutTemplateDlgState, kConfigLayoutTemplateDlgLeft, kConfigLayoutTemplateDlgTop,
    kConfigLayoutTemplateDlgWidth, kConfigLayoutTemplateDlgHeight};
const PlacementFamily kHelpWindow{kConfigLayoutHelpWindowState, kConfigLayoutHelpWindowLeft,
                                  kConfigLayoutHelpWindowTop, kConfigLayoutHelpWindowWidth,
                                  kConfigLayoutHelpWindowHeight};

const PlacementFamily kMainFrame{kConfigLayoutState, kConfigLayoutLeft, kConfigLayoutTop,
                                 kConfigLayoutWidth, kConfigLayoutHeight};

// The prefix test also covers platform names that go on after the word, such as wayland-egl.
bool CanPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// A partial overlap is enough: a window hanging half off a screen keeps its place, and only one
// wholly outside all current screens is refused.
bool LiesOnAScreen(const QRect& rect)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().intersects(rect)) {
            return true;
        }
    }
    return false;
}

// Reads the window's current width and height, so the window has to have its final size before
// this is called.
void CentreWindow(QWidget* window)
{
    const QWidget* owner = window->parentWidget() != nullptr ? window->parentWidget()->window()
                                                             : nullptr;
    QRect area;
    if (owner != nullptr) {
        area = owner->frameGeometry();
    } else if (const QScreen* screen = window->screen() != nullptr
                                           ? window->screen()
                                           : QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    } else {
        return;
    }
    // With an owner frame at 100,100 of 800 by 600, the centre is 499,399, and a window of 400 by
    // 300 moves to 299,249.
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void SavePlacement(QWidget* window, const PlacementFamily& family)
{
    if (window == nullptr) {
        return;
    }
    const Qt::WindowStates state = window->windowState();
    // Minimised is tested first, so a window that is both minimised and maximised is stored as
    // minimised.
    const int showCommand = (state & Qt::WindowMinimized)   ? kShowMinimized
                            : (state & Qt::WindowMaximized) ? kShowMaximized
                                                            : kShowNormal;
    SetConfigInt(showCommand, family.state);
    // A minimised or maximised window keeps the rectangle it had when it was last normal.
    if (showCommand != kShowNormal) {
        return;
    }
    // The position includes the frame while the size excludes it. This matches move and resize,
    // which RestorePlacement calls with these numbers; mixing the two would shift or grow the
    // window by its frame at each save and restore.
    const QRect frame = window->frameGeometry();
    SetConfigInt(frame.x(), family.left);
    SetConfigInt(frame.y(), family.top);
    SetConfigInt(window->width(), family.width);
    SetConfigInt(window->height(), family.height);
}

void RestorePlacement(QWidget* window, const PlacementFamily& family)
{
    if (window == nullptr) {
        return;
    }
    const int left = GetConfigInt(family.left);
    const int top = GetConfigInt(family.top);
    const int width = GetConfigInt(family.width);
    const int height = GetConfigInt(family.height);
    // The size comes first because CentreWindow computes from it, and it is applied even where the
    // position cannot be.
    window->resize(width, height);
    if (CanPlaceWindows()) {
        // One coordinate equal to kNoPosition is enough to count as no stored position.
        if (left != kNoPosition && top != kNoPosition &&
            LiesOnAScreen(QRect(left, top, width, height))) {
            window->move(left, top);
        } else {
            CentreWindow(window);
        }
    }
    // Never shown minimised: a window asked for should appear.
    if (GetConfigInt(family.state) == kShowMaximized) {
        window->showMaximized();
    } else {
        window->showNormal();
    }
}

} // namespace

void SaveSourceDialogPlacement(QWidget* window) { SavePlacement(window, kSourceDialog); }
void SaveLayoutTagDialogPlacement(QWidget* window) { SavePlacement(window, kLayoutTagDialog); }
void SaveTemplateDialogPlacement(QWidget* window) { SavePlacement(window, kTemplateDialog); }
void SaveHelpWindowPlacement(QWidget* window) { SavePlacement(window, kHelpWindow); }
void SaveMainFramePlacement(QWidget* window) { SavePlacement(window, kMainFrame); }

void RestoreSourceDialogPlacement(QWidget* window) { RestorePlacement(window, kSourceDialog); }
void RestoreLayoutTagDialogPlacement(QWidget* window)
{
    RestorePlacement(window, kLayoutTagDialog);
}
void RestoreTemplateDialogPlacement(QWidget* window) { RestorePlacement(window, kTemplateDialog); }
void RestoreHelpWindowPlacement(QWidget* window) { RestorePlacement(window, kHelpWindow); }
void RestoreMainFramePlacement(QWidget* window) { RestorePlacement(window, kMainFrame); }
