// Scenes of the shell's own dialogs, on the screenshot program's empty settings file.
#include "App/Settings/SettingsDialog.h"
#include "Screenshots/ScreenshotScene.h"

namespace {

const bool registered = RegisterScreenshotScene(
    {"settings-dialog", {460, 260}, [] { return std::make_unique<CSettingsDialog>(); }});

} // namespace
