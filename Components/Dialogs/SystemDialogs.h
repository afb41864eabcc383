// The system's modal dialogs (colour, folder), each opened through one function that tests
// replace, as they replace message boxes, so that no test blocks on a dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Components/Dialogs/HtmlColor.h"

class QWidget;

// Answers true and sets `chosen` when the user pressed OK in the colour dialog.
using ColourDialogHook = std::function<bool(QWidget* parent, COLORREF initial, COLORREF& chosen)>;
// Answers true and sets `folder` when the user chose a folder.
using FolderDialogHook =
    std::function<bool(QWidget* parent, const std::string& title, std::string& folder)>;

// Answers true and sets `file` when the user chose an existing file. `filter` is in Qt's form
// ("Text (*.txt);;All files (*)"); `folder` is where the dialog opens (empty: the current
// folder).
using OpenFileDialogHook =
    std::function<bool(QWidget* parent, const std::string& title, const std::string& filter,
                       const std::string& folder, std::string& file)>;

// Answers true and fills `files` (one or more) when the user chose existing files.
using OpenFilesDialogHook =
    std::function<bool(QWidget* parent, const std::string& title, const std::string& filter,
                       std::vector<std::string>& files)>;
// Answers true and sets `file` when the user chose where to save; `defaultSuffix` (without the
// dot) is what a name without extension gets.
using SaveFileDialogHook =
    std::function<bool(QWidget* parent, const std::string& title, const std::string& filter,
                       const std::string& defaultSuffix, std::string& file)>;

// Installing an empty hook restores the system dialog.
void SetColourDialogHook(ColourDialogHook hook);
void SetFolderDialogHook(FolderDialogHook hook);
void SetOpenFileDialogHook(OpenFileDialogHook hook);
void SetOpenFilesDialogHook(OpenFilesDialogHook hook);
void SetSaveFileDialogHook(SaveFileDialogHook hook);

bool ChooseSystemColour(QWidget* parent, COLORREF initial, COLORREF& chosen);

// Lets the user choose a file-system folder, starting at the home folder, with `title` as the
// caption. True with the folder's path in `path`; on Cancel (or no path) false and `path`
// unchanged.
bool BrowseForFolder(const std::string& title, QWidget* owner, std::string& path);

// Lets the user choose an existing file, with `title` as the caption and `filter` in Qt's
// form, starting in `folder` (empty: the current folder). True with the file's path in `path`;
// on Cancel false and `path` unchanged.
bool ChooseFileToOpen(const std::string& title, const std::string& filter, QWidget* owner,
                      std::string& path, const std::string& folder = {});

// Lets the user choose one or more existing files. True with them, in the dialog's order, in
// `paths`; on Cancel false and `paths` unchanged.
bool ChooseFilesToOpen(const std::string& title, const std::string& filter, QWidget* owner,
                       std::vector<std::string>& paths);

// Lets the user choose a file to write, in an existing folder, asking before an existing file
// is replaced; a name without extension gets `defaultSuffix`. True with the path in `path`;
// on Cancel false and `path` unchanged.
bool ChooseFileToSave(const std::string& title, const std::string& filter,
                      const std::string& defaultSuffix, QWidget* owner, std::string& path);
