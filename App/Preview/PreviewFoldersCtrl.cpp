/*
 * Shows one folder as the top of a tree by rooting the view at the folder's parent and filtering
 * out the siblings. The filter sits between the file-system model and the view, so indexes are
 * mapped on their way in and out. Observers are told by SetFolder itself or, when the current item
 * changes, by OnCurrentChanged.
 */
#include "App/Preview/PreviewFoldersCtrl.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>

#include "App/Preview/PreviewIconProvider.h"

namespace {

// Keeps, among the children of the top folder's parent, only the top folder itself, so the
// tree starts at the folder and not at its siblings.
class TopFolderFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetTop(const QString& parentPath, const QString& top)
    {
        m_parent = parentPath;
        m_top = top;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& sourceParent) const override
    {
        const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
        // For the top /out/site only the children of /out are tested. Everything else must pass,
        // /out itself included, because a proxy cannot map the children of a row it refuses.
        if (model->filePath(sourceParent) != m_parent)
            return true;
        return model->filePath(model->index(row, 0, sourceParent)) == m_top;
    }

private:
    QString m_parent;
    QString m_top;
};

} // namespace

CPreviewFoldersCtrl::CPreviewFoldersCtrl(QWidget* parent)
    : QTreeView(parent), m_model(new QFileSystemModel(this)), m_proxy(new TopFolderFilter(this))
{
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // This model reads the files of every folder it opens too, to leave them out.
    CPreviewIconProvider::InstallOn(m_model);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    // The selection model comes with setModel, so this connection has to follow it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
}

void CPreviewFoldersCtrl::SetFolder(const QString& folder)
{
    // The filter compares paths as text, so a trailing slash or a ".." has to go first.
    m_folder = QDir::cleanPath(folder);
    const QString parentPath = QFileInfo(m_folder).absolutePath();
    const QModelIndex parentIndex = m_model->setRootPath(parentPath);
    // The filter must know the new top before any index is mapped, or the folder could be refused
    // as a sibling of the old one.
    static_cast<TopFolderFilter*>(m_proxy)->SetTop(parentPath, m_folder);
    setRootIndex(m_proxy->mapFromSource(parentIndex));
    const QModelIndex top = m_proxy->mapFromSource(m_model->index(m_folder));
    {
        // With the signal held back, observers get just the one record sent below, and they get it
        // even when the folder was already the current one.
        QSignalBlocker blocker(selectionModel());
        setCurrentIndex(top);
        expand(top);
    }
    PreviewFolderRecord record(m_folder.toStdString(), 0);
    Notify(&record);
}

void CPreviewFoldersCtrl::OnCurrentChanged(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    PreviewFolderRecord record(m_model->filePath(m_proxy->mapToSource(current)).toStdString(), 0);
    Notify(&record);
}
