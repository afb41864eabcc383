#include "App/Preview/PreviewFilesCtrl.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QSignalBlocker>
#include <QTimer>

#include "App/Preview/PreviewFoldersCtrl.h"
#include "App/Preview/PreviewIconProvider.h"
#include "Shared/Base/DirUtils.h"

namespace {

// The digits of a name compare as numbers, the rest without regard to case.
bool NaturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // Leading zeros do not make a number larger.
            QStringView numberA = QStringView(a).mid(i, endA - i);
            QStringView numberB = QStringView(b).mid(j, endB - j);
            while (numberA.size() > 1 && numberA.front() == QLatin1Char('0'))
                numberA = numberA.mid(1);
            while (numberB.size() > 1 && numberB.front() == QLatin1Char('0'))
                numberB = numberB.mid(1);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (const int order = numberA.compare(numberB); order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    return a < b;
}

// The files of the listed folder only: the file-system model can show a folder that a build
// has just made among them (its entry listed before its kind was known), so the kind is
// read from the disk. The folders on the way to it stay, or the list would lose its root.
class FilesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Which rows are files depends on the listed folder: after it changes, the rows are
    // judged again.
    void FolderChanged() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& sourceParent) const override
    {
        const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
        if (sourceParent != model->index(model->rootPath()))
            return true;
        return !QFileInfo(model->filePath(model->index(row, 0, sourceParent))).isDir();
    }
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const auto* model = static_cast<const QFileSystemModel*>(sourceModel());
        return NaturalLess(model->fileName(left), model->fileName(right));
    }
};

} // namespace

CPreviewFilesCtrl::CPreviewFilesCtrl(QWidget* parent)
    : QListView(parent), m_model(new QFileSystemModel(this)), m_files(new FilesOnly(this))
{
    m_model->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    CPreviewIconProvider::InstallOn(m_model);
    m_files->setSourceModel(m_model);
    m_files->setDynamicSortFilter(true);
    m_files->sort(0);
    setModel(m_files);
    // A folder of thousands of pages is laid out a batch at a time, between the user's clicks.
    setLayoutMode(QListView::Batched);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
}

QString CPreviewFilesCtrl::GetFolder() const
{
    return m_model->rootPath();
}

QModelIndex CPreviewFilesCtrl::IndexOfFile(const QString& path) const
{
    const QModelIndex source = m_model->index(path);
    return source.isValid() ? m_files->mapFromSource(source) : QModelIndex();
}

void CPreviewFilesCtrl::SetFolder(const QString& folder)
{
    QSignalBlocker blocker(selectionModel());
    const QModelIndex root = m_model->setRootPath(folder);
    static_cast<FilesOnly*>(m_files)->FolderChanged();
    setRootIndex(m_files->mapFromSource(root));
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
    if (GetFolder() != folder)
        return;
    const QModelIndex index = IndexOfFile(QDir(folder).filePath(name));
    if (!index.isValid())
        return;
    {
        QSignalBlocker blocker(selectionModel());
        setCurrentIndex(index);
    }
    OnCurrentChanged(index);
}

void CPreviewFilesCtrl::OnCurrentChanged(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    m_selectedName = m_model->fileName(m_files->mapToSource(current));
    const std::string path = JoinPath(GetFolder().toStdString(), m_selectedName.toStdString());
    PreviewFileRecord record(m_selectedName.toStdString(), path, current.row());
    Notify(&record);
}
