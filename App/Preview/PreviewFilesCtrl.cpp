#include "App/Preview/PreviewFilesCtrl.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QSignalBlocker>
#include <QTimer>
#include <utility>

#include "App/Preview/PreviewFileNames.h"
#include "App/Preview/PreviewFoldersCtrl.h"
#include "Shared/Base/DirUtils.h"

namespace {

// Files come and go by the hundred while a build writes the folder: one listing at most
// this often.
constexpr int kRelistDelayMs = 200;

} // namespace

CPreviewFilesCtrl::CPreviewFilesCtrl(QWidget* parent)
    : QListView(parent), m_names(new CPreviewFileNames(this)),
      m_watcher(new QFileSystemWatcher(this)), m_relist(new QTimer(this))
{
    m_lister.setMaxThreadCount(1);
    setModel(m_names);
    // Every row is one line of the same height: no row is asked its size.
    setUniformItemSizes(true);
    m_relist->setSingleShot(true);
    m_relist->setInterval(kRelistDelayMs);
    connect(m_relist, &QTimer::timeout, this, [this] { ListFolder(); });
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!m_relist->isActive())
            m_relist->start();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
}

CPreviewFilesCtrl::~CPreviewFilesCtrl()
{
    // Before the list goes: a listing that ends now still hands its result to it.
    m_lister.clear();
    m_lister.waitForDone();
}

QModelIndex CPreviewFilesCtrl::IndexOfFile(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || QDir::cleanPath(clean.left(slash)) != m_folder)
        return {};
    const int row = m_names->RowOf(clean.mid(slash + 1));
    return row < 0 ? QModelIndex() : m_names->index(row);
}

void CPreviewFilesCtrl::SetFolder(const QString& folder)
{
    QSignalBlocker blocker(selectionModel());
    const QString clean = QDir::cleanPath(folder);
    if (clean != m_folder) {
        // Another folder's files never show under this one, not even until it is listed.
        m_names->Clear();
        if (!m_watcher->directories().isEmpty())
            m_watcher->removePaths(m_watcher->directories());
        m_folder = clean;
    }
    // A folder that a build made anew is another folder to the watcher.
    if (!m_folder.isEmpty() && !m_watcher->directories().contains(m_folder)
        && QDir(m_folder).exists())
        m_watcher->addPath(m_folder);
    clearSelection();
    setCurrentIndex(QModelIndex());
    m_reselect.clear();
    ListFolder();
}

void CPreviewFilesCtrl::ListFolder()
{
    m_relist->stop();
    const quint64 listing = ++m_listing;
    const QString folder = m_folder;
    // A listing asked for earlier and not yet started is no longer wanted.
    m_lister.clear();
    m_lister.start([this, folder, listing] {
        CPreviewFileNames::Listing found = CPreviewFileNames::ListFolder(folder);
        QMetaObject::invokeMethod(
            this,
            [this, listing, found = std::move(found)]() mutable {
                if (listing != m_listing)
                    return;
                // A folder of thousands of pages is first laid out a batch at a time, between
                // the user's clicks; a change to a listed folder at once, which keeps the
                // scroll position (a batched layout starts again from the top).
                setLayoutMode(m_names->rowCount() == 0 ? Batched : SinglePass);
                {
                    // When the chosen file goes, the list moves to a neighbour: not the
                    // user's choice, so not told.
                    QSignalBlocker blocker(selectionModel());
                    m_names->Show(std::move(found));
                }
                if (const QString name = std::exchange(m_reselect, {}); !name.isEmpty())
                    Reselect(m_folder, name);
            },
            Qt::QueuedConnection);
    });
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
        // no-preview notice over the file chosen again; when the file is not listed yet, once
        // the listing is in.
        const QString name = m_selectedName;
        if (!name.isEmpty()) {
            m_reselect = name;
            QTimer::singleShot(0, this, [this, path, name] {
                if (m_reselect == name)
                    Reselect(path, name);
            });
        }
    } else {
        m_lastFolder = path;
        m_selectedName.clear();
    }
}

void CPreviewFilesCtrl::Reselect(const QString& folder, const QString& name)
{
    if (GetFolder() != QDir::cleanPath(folder))
        return;
    const QModelIndex index = IndexOfFile(QDir(GetFolder()).filePath(name));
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
    // The user's choice, or the one made again: nothing is left to choose later.
    m_reselect.clear();
    m_selectedName = m_names->NameAt(current.row());
    const std::string path = JoinPath(GetFolder().toStdString(), m_selectedName.toStdString());
    PreviewFileRecord record(m_selectedName.toStdString(), path, current.row());
    Notify(&record);
}
