// The system's modal dialogs (colour, folder), each opened through one function that tests
// replace, as they replace message boxes, so that no test blocks on a dialog.
#pragma once

#include <functional>
#include <string>

#include "Components/HtmlColor.h"

class QWidget;

// Answers true and sets `chosen` when the user pressed OK in the colour dialog.
using ColourDialogHook = std::function<bool(QWidget* parent, COLORREF initial, COLORREF& chosen)>;
// Answers true and sets `folder` when the user chose a folder.
using FolderDialogHook =
    std::function<bool(QWidget* parent, const std::string& title, std::string& folder)>;

// Answers true and sets `file` when the user chose an existing file. `filter` is in Qt's form
// ("Text (*.txt);;All files (*)").
using OpenFileDialogHook = std::function<bool(QWidget* parent, const std::string& title,
                                              const std::string& filter, std::string& file)>;

// Installing an empty hook restores the system dialog.
void SetColourDialogHook(ColourDialogHook hook);
void SetFolderDialogHook(FolderDialogHook hook);
void SetOpenFileDialogHook(OpenFileDialogHook hook);

bool ChooseSystemColour(QWidget* parent, COLORREF initial, COLORREF& chosen);

// Lets the user choose a file-system folder, starting at the home folder, with `title` as the
// caption. True with the folder's path in `path`; on Cancel (or no path) false and `path`
// unchanged.
bool BrowseForFolder(const std::string& title, QWidget* owner, std::string& path);

// Lets the user choose an existing file, with `title` as the caption and `filter` in Qt's
// form. True with the file's path in `path`; on Cancel false and `path` unchanged.
bool ChooseFileToOpen(const std::string& title, const std::string& filter, QWidget* owner,
                      std::string& path);
