/*
 * Asks the user for a colour, a folder or a file to open, and returns false when nothing was
 * chosen. Each request first tries its replaceable hook and shows the Qt dialog only when none is
 * set. The setters and choosers share the hooks through accessor functions, so a hook stays in
 * force for later calls until it is replaced.
 */
#include "Components/SystemDialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>

namespace {

ColourDialogHook& ColourHook()
{
    // Built on first use, so a hook can be set even during static initialisation elsewhere.
    static ColourDialogHook hook;
    return hook;
}

FolderDialogHook& FolderHook()
{
    static FolderDialogHook hook;
    return hook;
}

OpenFileDialogHook& OpenFileHook()
{
    static OpenFileDialogHook hook;
    return hook;
}

} // namespace

void SetOpenFileDialogHook(OpenFileDialogHook hook) { OpenFileHook() = std::move(hook); }

void SetColourDialogHook(ColourDialogHook hook) { ColourHook() = std::move(hook); }

void SetFolderDialogHook(FolderDialogHook hook) { FolderHook() = std::move(hook); }

bool ChooseSystemColour(QWidget* parent, COLORREF initial, COLORREF& chosen)
{
    // The hook gets the caller's `chosen` directly, so whatever it writes there stays even if it
    // returns false.
    if (ColourHook()) {
        return ColourHook()(parent, initial, chosen);
    }
    // COLORREF keeps red in the low byte: 0x000080FF opens the dialog at red 255, green 128, blue
    // 0.
    const QColor colour = QColorDialog::getColor(
        QColor(GetRedValue(initial), GetGreenValue(initial), GetBlueValue(initial)), parent);
    if (!colour.isValid()) {
        return false;
    }
    chosen = MakeColorRef(colour.red(), colour.green(), colour.blue());
    return true;
}

bool BrowseForFolder(const std::string& title, QWidget* owner, std::string& path)
{
    std::string folder;
    if (FolderHook()) {
        if (!FolderHook()(owner, title, folder)) {
            return false;
        }
    } else {
        folder = QFileDialog::getExistingDirectory(owner, QString::fromStdString(title),
                                                   QDir::homePath(), QFileDialog::ShowDirsOnly)
                     .toStdString();
    }
    // Catches a cancelled dialog and a hook that reports success without a folder; `path` keeps
    // its old value.
    if (folder.empty()) {
        return false;
    }
    path = folder;
    return true;
}

bool ChooseFileToOpen(const std::string& title, const std::string& filter, QWidget* owner,
                      std::string& path)
{
    std::string file;
    if (OpenFileHook()) {
        if (!OpenFileHook()(owner, title, filter, file)) {
            return false;
        }
    } else {
        // The dialog's own file-exists check; the current folder is left as it is.
        file = QFileDialog::getOpenFileName(owner, QString::fromStdString(title), QString(),
                                            QString::fromStdString(filter))
                   .toStdString();
    }
    if (file.empty()) {
        return false;
    }
    path = file;
    return true;
}
