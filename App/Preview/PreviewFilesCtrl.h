// The preview's file list: the files of the folder the folder tree chose, without the folders
// in it and in the order a person counts (item2 before item10). The folder is listed on a
// thread of the list's own, and listed again when files come or go, so a folder of thousands
// of pages never holds up the window. Choosing a file tells the observers (code 0, a
// PreviewFileRecord). When the tree reports the folder it reported last, the file chosen
// before is chosen again, so a refresh shows the same page.
#pragma once

#include <QListView>
#include <QThreadPool>
#include <string>

#include "Shared/Base/Observer.h"

class CPreviewFileNames;
class QFileSystemWatcher;
class QTimer;

struct PreviewFileRecord : NotificationRecord {
    std::string name;
    std::string path;
    int index = 0;
    PreviewFileRecord(std::string fileName, std::string fullPath, int row)
        : NotificationRecord(0), name(std::move(fileName)), path(std::move(fullPath)), index(row) {}
};

class CPreviewFilesCtrl : public QListView, public CObserver, public CSubject {
    Q_OBJECT
public:
    explicit CPreviewFilesCtrl(QWidget* parent = nullptr);
    // Waits for a listing still running.
    ~CPreviewFilesCtrl() override;

    QString GetFolder() const { return m_folder; }
    // The list's index of a file given by its full path; invalid when it is not listed.
    QModelIndex IndexOfFile(const QString& path) const;
    QString GetSelectedName() const { return m_selectedName; }

    void Update(NotificationRecord* record) override;

private:
    void SetFolder(const QString& folder);
    // Lists the folder again on the list's thread; the newest listing asked for wins.
    void ListFolder();
    void OnCurrentChanged(const QModelIndex& current);
    void Reselect(const QString& folder, const QString& name);

    CPreviewFileNames* m_names;
    QThreadPool m_lister;
    QFileSystemWatcher* m_watcher;
    QTimer* m_relist;
    quint64 m_listing = 0;
    QString m_folder;
    QString m_selectedName;
    QString m_lastFolder;
    // The file to choose again once the refreshed folder's listing is in, when it was not
    // listed at the refresh.
    QString m_reselect;
};
