// Where the remembered windows were left: saved to the settings file when a window closes and
// restored when it opens, one family of settings per kind of window (state, left, top, width,
// height in section Layout).
//
// The state is the show command: 3 maximised, 2, 6 and 7 minimised, any other value normal.
// Left and Top are the frame's position on the desktop, Width and Height the window's own
// size, so that a window comes back exactly where and as large as it was. A window is never
// restored minimised, a window without a stored position or whose stored rectangle lies on no
// screen is centred (on its owner, else on the screen), and under Wayland, where a program
// cannot place its windows, only the size and the state come back.
#pragma once

class QWidget;

void SaveSourceDialogPlacement(QWidget* window);
void SaveLayoutTagDialogPlacement(QWidget* window);
void SaveTemplateDialogPlacement(QWidget* window);
void SaveHelpWindowPlacement(QWidget* window);
void SaveMainFramePlacement(QWidget* window);

// Place the window, then show it in the stored state.
void RestoreSourceDialogPlacement(QWidget* window);
void RestoreLayoutTagDialogPlacement(QWidget* window);
void RestoreTemplateDialogPlacement(QWidget* window);
void RestoreHelpWindowPlacement(QWidget* window);
void RestoreMainFramePlacement(QWidget* window);
