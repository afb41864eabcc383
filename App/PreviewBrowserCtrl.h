// The preview's browser view: shows a chosen file, or a notice in its place. It follows the
// folder tree (a new folder shows the no-preview notice) and the file list (a chosen file is
// shown when a browser can show it, else the cannot-preview notice).
#pragma once

#include <QString>

#include "Components/Browser/WebBrowserEx.h"
#include "Shared/Observer.h"

class CPreviewBrowserCtrl : public CWebBrowserEx, public CObserver {
    Q_OBJECT
public:
    explicit CPreviewBrowserCtrl(QWidget* parent = nullptr);

    // An empty path, or one the preview does not show, shows the no-preview notice.
    void ShowFile(const QString& path = QString());
    // The notice shown in place of a file; the Preview page's by default, which speaks of its
    // Files list.
    void SetNoPreviewUrl(const QString& url) { m_noPreviewUrl = url; }
    QString GetNoPreviewNoticeUrl() const;

    void Update(NotificationRecord* record) override;

private:
    QString m_noPreviewUrl;
};
