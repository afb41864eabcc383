/*
 * Picks icons by file name and gives a file-system model a provider that lives as long as it needs
 * one. Requests for files, from the model or from the file list, end in FileIcon, which keeps one
 * icon per suffix.
 */
#include "App/Preview/PreviewIconProvider.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeType>

namespace {

// A child of the model: deleted after the model's own end, when its gathering thread has
// stopped asking.
struct ProviderHolder : QObject {
    using QObject::QObject;
    CPreviewIconProvider provider;
};

}  // namespace

void CPreviewIconProvider::InstallOn(QFileSystemModel* model)
{
    auto* holder = new ProviderHolder(model);
    model->setIconProvider(&holder->provider);
}

QIcon CPreviewIconProvider::icon(const QFileInfo& info) const
{
    if (info.isDir())
        return QFileIconProvider::icon(Folder);
    return FileIcon(info.fileName());
}

QIcon CPreviewIconProvider::FileIcon(const QString& fileName) const
{
    // "A.PNG" and "b.png" share the entry "png", and names without a suffix share the empty one.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // Held through the look-up and the insertion, since a QHash must not be read while another
    // thread changes it.
    const QMutexLocker lock(&m_lock);
    const auto known = m_bySuffix.constFind(suffix);
    if (known != m_bySuffix.constEnd())
        return *known;
    const QMimeType type = m_types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const QIcon made = QIcon::fromTheme(type.iconName(), QFileIconProvider::icon(File));
    m_bySuffix.insert(suffix, made);
    return made;
}

QString CPreviewIconProvider::type(const QFileInfo& info) const
{
    return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
}
