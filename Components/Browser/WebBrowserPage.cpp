#include "Components/Browser/WebBrowserPage.h"

#include <QDesktopServices>

namespace {

// How long after the user's click or key a navigation still counts as the user's, in ms.
constexpr qint64 kUserNavigationDelay = 1000;

// Schemes whose pages come from the program or the disk, not from the network.
bool IsLocalScheme(const QString& scheme)
{
    return scheme == QLatin1String("file") || scheme == QLatin1String("about") ||
           scheme == QLatin1String("data") || scheme == QLatin1String("blob") ||
           scheme == QLatin1String("qrc");
}

}  // namespace

CWebBrowserPage::CWebBrowserPage(QObject* parent) : QWebEnginePage(parent) {}

bool CWebBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    bool cancel = false;
    emit beforeNavigate(url, type, isMainFrame, &cancel);
    if (cancel) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    // A script's own navigation comes as a link click too: only one that follows the user's
    // own click or key at once counts as the user's.
    if (m_networkByUserOnly && type != NavigationTypeTyped && !IsLocalScheme(scheme) &&
        !(m_lastUserInput.isValid() && m_lastUserInput.elapsed() < kUserNavigationDelay))
        return false;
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
