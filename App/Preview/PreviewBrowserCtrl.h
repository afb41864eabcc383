// The preview's browser view: shows a chosen file, or a notice in its place. It follows the
// folder tree (a new folder shows the no-preview notice) and the file list (a chosen file is
// shown when a browser can show it, else the cannot-preview notice). A file that does not
// exist is named in a notice of its own.
//
// What it shows comes from projects, perhaps someone else's: a page loads its site's own files
// (the site folder and below; without one, the shown file's folder and below) but no other
// local file, and its scripts cannot send it away to the network. A link the user clicks
// still opens the system's browser.
#pragma once

#include <QString>

#include "Components/Browser/WebBrowserEx.h"
#include "Shared/Base/Observer.h"

class CLocalFileGuard;

class CPreviewBrowserCtrl : public CWebBrowserEx, public CObserver {
    Q_OBJECT
public:
    explicit CPreviewBrowserCtrl(QWidget* parent = nullptr);

    // An empty path, or one the preview does not show, shows the no-preview notice.
    void ShowFile(const QString& path = QString());
    // The folder whose files the shown pages may load; empty: the folder of each shown file.
    void SetSiteFolder(const QString& folder);
    CLocalFileGuard* GetFileGuard() const { return m_guard; }
    // The notice shown in place of a file; the Preview page's by default, which speaks of its
    // Files list.
    void SetNoPreviewUrl(const QString& url);
    QString GetNoPreviewNoticeUrl() const;

    void Update(NotificationRecord* record) override;

private:
    // Shows a previewable file, or the notice naming it when it does not exist.
    void LoadFile(const QString& path);
    // Lets the shown notices load wherever the program keeps them.
    void AllowNotices();

    CLocalFileGuard* m_guard;
    QString m_siteFolder;
    QString m_noPreviewUrl;
};
