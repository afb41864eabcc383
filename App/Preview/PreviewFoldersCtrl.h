// The preview's folder tree: the folder handed to it as the top item with its subfolders,
// listed by the file-system model in its own thread. Choosing a folder, by hand or by
// SetFolder, tells the observers (code 0, a PreviewFolderRecord).
#pragma once

#include <QTreeView>
#include <string>

#include "Shared/Base/Observer.h"

class QFileSystemModel;
class QSortFilterProxyModel;

struct PreviewFolderRecord : NotificationRecord {
    std::string folder;
    int value = 0;
    PreviewFolderRecord(std::string folderPath, int eventValue)
        : NotificationRecord(0), folder(std::move(folderPath)), value(eventValue) {}
};

class CPreviewFoldersCtrl : public QTreeView, public CSubject {
    Q_OBJECT
public:
    explicit CPreviewFoldersCtrl(QWidget* parent = nullptr);

    // Shows the folder afresh, selects it and tells the observers.
    void SetFolder(const QString& folder);
    QString GetFolder() const { return m_folder; }

private:
    void OnCurrentChanged(const QModelIndex& current);

    QFileSystemModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QString m_folder;
};
