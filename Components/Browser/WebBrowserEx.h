// The program's browser view (help, preview, page overview): it takes the keyboard focus when
// clicked and then tells its owner, navigates to a path or an address, and offers every
// navigation to its owner through its page (CWebBrowserPage) before it happens.
#pragma once

#include <QPointer>
#include <QWebEngineView>

class CWebBrowserPage;

class CWebBrowserEx : public QWebEngineView {
    Q_OBJECT
public:
    explicit CWebBrowserEx(QWidget* parent = nullptr);

    // A local path or an address.
    void Navigate(const QString& pathOrUrl);
    CWebBrowserPage* GetBrowserPage() const { return m_page; }
    // The page once a document has loaded; null before.
    QWebEnginePage* GetDocument() const { return m_loaded ? page() : nullptr; }

signals:
    // A click gave the view the keyboard focus.
    void focusTaken();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchFocusProxy();

    CWebBrowserPage* m_page;
    QPointer<QObject> m_watched;
    bool m_loaded = false;
};
