// The browser page of the component checker: every navigation is offered to the dialog first,
// which takes the pseudo-URLs of the check pages.
#pragma once

#include <QWebEnginePage>
#include <functional>

class CComponentCheckerPage : public QWebEnginePage {
public:
    // `beforeNavigate` answers whether the navigation goes ahead.
    CComponentCheckerPage(QWebEngineProfile* profile,
                          std::function<bool(const QUrl&)> beforeNavigate, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    std::function<bool(const QUrl&)> m_beforeNavigate;
};
