/*
 * Turns notifications and direct calls into page loads, with one file guard set up to limit the
 * local files a page may request. Chosen files go through LoadFile, which puts a generated notice
 * in place of a missing one and otherwise readies the guard before loading. The notice files are
 * allowed separately from the folder, so that list is renewed whenever the no-preview address
 * changes.
 */
#include "App/Preview/PreviewBrowserCtrl.h"

#include <QFileInfo>
#include <QUrl>

#include "App/Preview/PreviewFiles.h"
#include "App/Preview/PreviewFilesCtrl.h"
#include "App/Preview/PreviewFoldersCtrl.h"
#include "Components/Browser/LocalFileGuard.h"
#include "Components/Browser/WebBrowserPage.h"

namespace {

// The notice shown in place of a file that does not exist, in the style of the program's
// own notices.
QString MissingFileNotice(const QString& path)
{
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>File not found</title>"
               "<style>body { font-family: system-ui, sans-serif; font-size: 13px; margin: 12px;"
               " color: #555; } h1 { font-size: 15px; margin: 0 0 8px; color: #222; }"
               " code { color: #222; word-break: break-all; }</style></head><body>"
               "<h1>File not found</h1><p>The file <code>%1</code> does not exist.</p>"
               "</body></html>")
        .arg(path.toHtmlEscaped());
}

}  // namespace

CPreviewBrowserCtrl::CPreviewBrowserCtrl(QWidget* parent)
    : CWebBrowserEx(parent), m_guard(new CLocalFileGuard(this))
{
    AllowNotices();
    page()->setUrlRequestInterceptor(m_guard);
    GetBrowserPage()->SetNetworkNavigationByUserOnly(true);
}

void CPreviewBrowserCtrl::SetSiteFolder(const QString& folder)
{
    m_siteFolder = folder;
    m_guard->SetFolder(folder);
}

void CPreviewBrowserCtrl::LoadFile(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        setHtml(MissingFileNotice(path));
        return;
    }
    // Without a site folder the guard follows each file: /a/b/c.html sets it to /a/b. This comes
    // before the load, so that the page's requests meet the new folder.
    if (m_siteFolder.isEmpty())
        m_guard->SetFolder(QFileInfo(path).absolutePath());
    load(QUrl::fromLocalFile(path));
}

void CPreviewBrowserCtrl::ShowFile(const QString& path)
{
    // A missing path goes to LoadFile whatever its type, so the user sees its name instead of the
    // general notice.
    if (!path.isEmpty() && (IsPreviewableFile(path.toStdString()) || !QFileInfo::exists(path)))
        LoadFile(path);
    else
        load(QUrl(GetNoPreviewNoticeUrl()));
}

void CPreviewBrowserCtrl::SetNoPreviewUrl(const QString& url)
{
    m_noPreviewUrl = url;
    AllowNotices();
}

void CPreviewBrowserCtrl::AllowNotices()
{
    m_guard->SetAllowedFiles({QUrl(GetNoPreviewNoticeUrl()).toLocalFile(),
                              QUrl(GetCannotPreviewUrl()).toLocalFile()});
}

QString CPreviewBrowserCtrl::GetNoPreviewNoticeUrl() const
{
    return m_noPreviewUrl.isEmpty() ? GetNoPreviewUrl() : m_noPreviewUrl;
}

void CPreviewBrowserCtrl::Update(NotificationRecord* record)
{
    if (record->code != 0)
        return;
    if (dynamic_cast<CPreviewFoldersCtrl*>(record->sender)) {
        load(QUrl(GetNoPreviewNoticeUrl()));
    } else if (dynamic_cast<CPreviewFilesCtrl*>(record->sender)) {
        // A record of another type is ignored, and the current page stays.
        const auto* file = dynamic_cast<PreviewFileRecord*>(record);
        if (!file)
            return;
        const QString path = QString::fromStdString(file->path);
        // Unlike in ShowFile, the type decides first: a missing file of an unsuitable type gets
        // the cannot-preview notice.
        if (IsPreviewableFile(file->path))
            LoadFile(path);
        else
            load(QUrl(GetCannotPreviewUrl()));
    }
}
