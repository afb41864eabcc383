/*
 * Lists the files of one folder and tells its observers which file became current. A folder
 * notification leads through Update to SetFolder, and a change of the current row leads through
 * OnCurrentChanged to Notify. The last folder and the last chosen name are remembered, so that a
 * repeated notification for the same folder, as after a refresh, chooses that file again.
 */
#include "App/PreviewFilesCtrl.h"

#include <QDir>
#include <QFileSystemModel>
#include <QSignalBlocker>
#include <QTimer>

#include "App/PreviewFoldersCtrl.h"
#include "App/PreviewIconProvider.h"
#include "Shared/DirUtils.h"

CPreviewFilesCtrl::CPreviewFilesCtrl(QWidget* parent)
    : QListView(parent), m_model(new QFileSystemModel(this))
{
    m_model->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    CPreviewIconProvider::InstallOn(m_model);
    setModel(m_model);
    // A folder of thousands of pages is laid out a batch at a time, between the user's clicks.
    setLayoutMode(QListView::Batched);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
}

QString CPreviewFilesCtrl::GetFolder() const
{
    return m_model->rootPath();
}

void CPreviewFilesCtrl::SetFolder(const QString& folder)
{
    // Blocked so that resetting the current row is not reported as a choice of file.
    QSignalBlocker blocker(selectionModel());
    setRootIndex(m_model->setRootPath(folder));
    clearSelection();
    setCurrentIndex(QModelIndex());
}

void CPreviewFilesCtrl::Update(NotificationRecord* record)
{
    const auto* folder = dynamic_cast<PreviewFolderRecord*>(record);
    if (!folder || record->code != 0 || !dynamic_cast<CPreviewFoldersCtrl*>(record->sender))
        return;
    const QString path = QString::fromStdString(folder->folder);
    SetFolder(path);
    if (path == m_lastFolder) {
        // After the folder's notice has reached every observer, or the browser would show the
        // no-preview notice over the file chosen again.
        const QString name = m_selectedName;
        if (!name.isEmpty())
            QTimer::singleShot(0, this, [this, path, name] { Reselect(path, name); });
    } else {
        m_lastFolder = path;
        m_selectedName.clear();
    }
}

void CPreviewFilesCtrl::Reselect(const QString& folder, const QString& name)
{
    // This runs from the event loop, so another folder may have been set since the timer was
    // started; the remembered name belongs to the old one.
    if (GetFolder() != folder)
        return;
    const QModelIndex index = m_model->index(QDir(folder).filePath(name));
    if (!index.isValid())
        return;
    {
        QSignalBlocker blocker(selectionModel());
        setCurrentIndex(index);
    }
    // The selection model's signals were blocked above, so the observers are told by this direct
    // call, exactly once, even if the row was already current.
    OnCurrentChanged(index);
}

void CPreviewFilesCtrl::OnCurrentChanged(const QModelIndex& current)
{
    // Without a current row there is nothing to announce, and the remembered name stays for
    // Reselect.
    if (!current.isValid())
        return;
    m_selectedName = m_model->fileName(current);
    const std::string path = JoinPath(GetFolder().toStdString(), m_selectedName.toStdString());
    PreviewFileRecord record(m_selectedName.toStdString(), path, current.row());
    Notify(&record);
}
