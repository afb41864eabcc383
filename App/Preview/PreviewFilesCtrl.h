// The preview's file list: the files of the folder the folder tree chose, listed by the
// file-system model in its own thread, without the folders in it and in the order a person
// counts (item2 before item10). Choosing a file tells the observers (code 0, a
// PreviewFileRecord). When the tree reports the folder it reported last, the file chosen
// before is chosen again, so a refresh shows the same page.
#pragma once

#include <QListView>
#include <string>

#include "Shared/Base/Observer.h"

class QFileSystemModel;
class QSortFilterProxyModel;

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

    QString GetFolder() const;
    // The list's index of a file given by its full path; invalid when it is not listed.
    QModelIndex IndexOfFile(const QString& path) const;
    QString GetSelectedName() const { return m_selectedName; }

    void Update(NotificationRecord* record) override;

private:
    void SetFolder(const QString& folder);
    void OnCurrentChanged(const QModelIndex& current);
    void Reselect(const QString& folder, const QString& name);

    QFileSystemModel* m_model;
    QSortFilterProxyModel* m_files;
    QString m_selectedName;
    QString m_lastFolder;
};
