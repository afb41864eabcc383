// The page behind CWebBrowserEx: every navigation is offered to the owner first, who may
// cancel it; an http or https link the user clicks opens in the system's browser, never inside
// the program; scripts show no dialogs.
#pragma once

#include <QWebEnginePage>

class CWebBrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit CWebBrowserPage(QObject* parent = nullptr);

signals:
    // Before a navigation; an owner that sets `*cancel` stops it.
    void beforeNavigate(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame,
                        bool* cancel);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                          const QString& defaultValue, QString* result) override;
};
