// The page behind CWebBrowserEx: every navigation is offered to the owner first, who may
// cancel it; an http or https link the user clicks opens in the system's browser, never inside
// the program; scripts show no dialogs and, where the owner asks, send the view nowhere on the
// network.
#pragma once

#include <QElapsedTimer>
#include <QWebEnginePage>

class CWebBrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit CWebBrowserPage(QObject* parent = nullptr);

    // On: a navigation towards the network happens only when the program asks for it or the
    // user has just clicked or typed in the view (a web link then opens in the system's
    // browser); one that a page's script starts on its own is refused. Local pages, notices and
    // in-page addresses are not affected.
    void SetNetworkNavigationByUserOnly(bool on) { m_networkByUserOnly = on; }
    // The user pressed a mouse button or a key in the view (told by the view).
    void NoteUserInput() { m_lastUserInput.start(); }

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

private:
    bool m_networkByUserOnly = false;
    QElapsedTimer m_lastUserInput;
};
