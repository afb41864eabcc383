// CPreviewIconProvider: the icons of the preview's folder and file lists, chosen by a file's
// extension alone. The file-system model asks for every file's icon and type on the program's
// own thread; the default answer reads each file's first bytes to tell its type, which froze
// the window for most of a second over a folder of 10,000 pages. The file list asks by name.
#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>

class QFileSystemModel;

class CPreviewIconProvider : public QFileIconProvider {
public:
    // Gives the model a provider of its own, which lives until the model is gone.
    static void InstallOn(QFileSystemModel* model);

    // The icon of the file's type by its extension (one look-up per extension), the folder
    // icon for a folder.
    QIcon icon(const QFileInfo& info) const override;
    using QFileIconProvider::icon;
    // The icon of a file's type by the extension of its name; the disk is not asked.
    QIcon FileIcon(const QString& fileName) const;
    // "Folder" or "File": the lists show no type column.
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase m_types;
    mutable QMutex m_lock;  // the model may ask from its gathering thread as well
    mutable QHash<QString, QIcon> m_bySuffix;
};
