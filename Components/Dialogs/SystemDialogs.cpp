/*
 * Opens the system's colour, folder and file dialogs, or calls an installed hook in their place.
 * Each dialog has its own process-wide hook, which the setters replace and the choosing functions
 * test on every call. The folder and file functions collect the answer in a local variable and
 * copy it out only when it is not empty, so the caller's value survives a Cancel. Hook answers
 * pass the same empty test as the real dialogs' answers.
 */
#include "Components/Dialogs/SystemDialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>

namespace {

// Created empty on the first use, so the system dialog is the default; the other hook accessors
// work the same way.
ColourDialogHook& ColourHook()
{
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

OpenFilesDialogHook& OpenFilesHook()
{
    static OpenFilesDialogHook hook;
    return hook;
}

SaveFileDialogHook& SaveFileHook()
{
    static SaveFileDialogHook hook;
    return hook;
}

} // namespace

void SetOpenFilesDialogHook(OpenFilesDialogHook hook) { OpenFilesHook() = std::move(hook); }

void SetSaveFileDialogHook(SaveFileDialogHook hook) { SaveFileHook() = std::move(hook); }

void SetOpenFileDialogHook(OpenFileDialogHook hook) { OpenFileHook() = std::move(hook); }

void SetColourDialogHook(ColourDialogHook hook) { ColourHook() = std::move(hook); }

void SetFolderDialogHook(FolderDialogHook hook) { FolderHook() = std::move(hook); }

bool ChooseSystemColour(QWidget* parent, COLORREF initial, COLORREF& chosen)
{
    if (ColourHook()) {
        // This hook writes straight into the caller's variable, with no local copy in between.
        return ColourHook()(parent, initial, chosen);
    }
    const QColor colour = QColorDialog::getColor(
        QColor(GetRedValue(initial), GetGreenValue(initial), GetBlueValue(initial)), parent);
    // QColorDialog answers an invalid colour when the user cancels.
    if (!colour.isValid()) {
        return false;
    }
    // Only red, green and blue are kept, as a COLORREF has no place for alpha.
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
    // A cancelled system dialog gives an empty text. A hook that answers true without a folder
    // ends here too.
    if (folder.empty()) {
        return false;
    }
    path = folder;
    return true;
}

bool ChooseFileToOpen(const std::string& title, const std::string& filter, QWidget* owner,
                      std::string& path, const std::string& folder)
{
    std::string file;
    if (OpenFileHook()) {
        if (!OpenFileHook()(owner, title, filter, folder, file)) {
            return false;
        }
    } else {
        // The dialog's own file-exists check; the current folder is left as it is.
        file = QFileDialog::getOpenFileName(owner, QString::fromStdString(title),
                                            QString::fromStdString(folder),
                                            QString::fromStdString(filter))
                   .toStdString();
    }
    if (file.empty()) {
        return false;
    }
    path = file;
    return true;
}

bool ChooseFilesToOpen(const std::string& title, const std::string& filter, QWidget* owner,
                       std::vector<std::string>& paths)
{
    std::vector<std::string> files;
    // A hook stands in for the whole dialog, so its paths are taken over without conversion.
    if (OpenFilesHook()) {
        if (!OpenFilesHook()(owner, title, filter, files)) {
            return false;
        }
    } else {
        for (const QString& file :
             QFileDialog::getOpenFileNames(owner, QString::fromStdString(title), QString(),
                                           QString::fromStdString(filter))) {
            files.push_back(file.toStdString());
        }
    }
    // An empty list is how the system dialog reports Cancel, so a true answer comes with at least
    // one path.
    if (files.empty()) {
        return false;
    }
    paths = std::move(files);
    return true;
}

bool ChooseFileToSave(const std::string& title, const std::string& filter,
                      const std::string& defaultSuffix, QWidget* owner, std::string& path)
{
    std::string file;
    if (SaveFileHook()) {
        if (!SaveFileHook()(owner, title, filter, defaultSuffix, file)) {
            return false;
        }
    } else {
        // The dialog asks before replacing a file; the current folder is left as it is.
        QFileDialog dialog(owner, QString::fromStdString(title), QString(),
                           QString::fromStdString(filter));
        // QFileDialog starts out in open mode; save mode is what brings the replace question, and
        // AnyFile admits names that do not exist yet.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // With the suffix "txt" the typed name "report" comes back as "report.txt".
        dialog.setDefaultSuffix(QString::fromStdString(defaultSuffix));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return false;
        }
        file = dialog.selectedFiles().front().toStdString();
    }
    if (file.empty()) {
        return false;
    }
    path = file;
    return true;
}
