// CLocalFileGuard: confines what the pages of a browser view may load from the disk. A page
// shown from a folder loads its own files (pages, style sheets, scripts, images) from that
// folder and below; every other local file it asks for, by a link, an image or a script's
// request, is refused, so that a page received from someone else cannot read the user's
// files. Requests for other schemes pass.
#pragma once

#include <QString>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

class CLocalFileGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit CLocalFileGuard(QObject* parent = nullptr);

    // The folder whose files pages may load; empty: none.
    void SetFolder(const QString& folder);
    QString GetFolder() const { return m_folder; }
    // Single files that may be loaded wherever they lie (the program's own notices).
    void SetAllowedFiles(const QStringList& files);
    // Whether a local path may be loaded: inside the folder or one of the allowed files, with
    // links and ".." resolved first.
    bool IsAllowed(const QString& path) const;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QString m_folder;         // canonical
    QStringList m_allowed;    // canonical
};
