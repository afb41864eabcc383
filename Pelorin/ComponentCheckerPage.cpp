/*
 * Passes the URL of a navigation request, whatever its type or frame, to the callback given at
 * construction and returns the callback's answer.
 */
#include "Pelorin/ComponentCheckerPage.h"

CComponentCheckerPage::CComponentCheckerPage(QWebEngineProfile* profile,
                                             std::function<bool(const QUrl&)> beforeNavigate,
                                             QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_beforeNavigate(std::move(beforeNavigate))
{
}

bool CComponentCheckerPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool)
{
    return m_beforeNavigate(url);
}
