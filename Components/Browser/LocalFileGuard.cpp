#include "Components/Browser/LocalFileGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The path with its links and "." and ".." resolved; empty when it does not exist.
QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

}  // namespace

CLocalFileGuard::CLocalFileGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

void CLocalFileGuard::SetFolder(const QString& folder)
{
    m_folder = folder.isEmpty() ? QString() : Canonical(folder);
}

void CLocalFileGuard::SetAllowedFiles(const QStringList& files)
{
    m_allowed.clear();
    for (const QString& file : files) {
        const QString canonical = Canonical(file);
        if (!canonical.isEmpty())
            m_allowed.append(canonical);
    }
}

bool CLocalFileGuard::IsAllowed(const QString& path) const
{
    // A file that does not exist cannot be read; refusing it keeps ".." tricks out.
    const QString canonical = Canonical(path);
    if (canonical.isEmpty())
        return false;
    if (m_allowed.contains(canonical))
        return true;
    if (m_folder.isEmpty())
        return false;
    return canonical == m_folder || canonical.startsWith(m_folder + QLatin1Char('/')) ||
           (m_folder == QDir::rootPath() && canonical.startsWith(m_folder));
}

void CLocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (url.isLocalFile() && !IsAllowed(url.toLocalFile()))
        info.block(true);
}
