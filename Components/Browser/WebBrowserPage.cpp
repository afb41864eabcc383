#include "Components/Browser/WebBrowserPage.h"

#include <QDesktopServices>

CWebBrowserPage::CWebBrowserPage(QObject* parent) : QWebEnginePage(parent) {}

bool CWebBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    bool cancel = false;
    emit beforeNavigate(url, type, isMainFrame, &cancel);
    if (cancel) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (type == NavigationTypeLinkClicked && (scheme == "http" || scheme == "https")) {
        QDesktopServices::openUrl(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void CWebBrowserPage::javaScriptAlert(const QUrl&, const QString&) {}

bool CWebBrowserPage::javaScriptConfirm(const QUrl&, const QString&)
{
    return false;
}

bool CWebBrowserPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*)
{
    return false;
}
