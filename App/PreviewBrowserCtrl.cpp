/*
 * Chooses what the browser view loads, either on a direct ShowFile call or when an observed
 * control sends a notification. Update tells the folder tree from the file list by the sender's
 * dynamic type, and ignores records with a code other than 0.
 */
#include "App/PreviewBrowserCtrl.h"

#include <QUrl>

#include "App/PreviewFiles.h"
#include "App/PreviewFilesCtrl.h"
#include "App/PreviewFoldersCtrl.h"

CPreviewBrowserCtrl::CPreviewBrowserCtrl(QWidget* parent) : CWebBrowserEx(parent) {}

void CPreviewBrowserCtrl::ShowFile(const QString& path)
{
    if (!path.isEmpty() && IsPreviewableFile(path.toStdString()))
        load(QUrl::fromLocalFile(path));
    else
        load(QUrl(GetNoPreviewNoticeUrl()));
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
        // A file-list notification with another kind of record leaves the page that is showing.
        const auto* file = dynamic_cast<PreviewFileRecord*>(record);
        if (!file)
            return;
        if (IsPreviewableFile(file->path))
            load(QUrl::fromLocalFile(QString::fromStdString(file->path)));
        else
            load(QUrl(GetCannotPreviewUrl()));
    }
}
