// The handler of the "internal" pseudo-URL scheme. The browser engine drops a navigation to a
// scheme without a handler before the page sees it; the pseudo-URLs are taken (and cancelled)
// by the page, so whatever reaches this handler is no pseudo-URL and fails as an unknown
// address.
#pragma once

#include <QWebEngineUrlSchemeHandler>

class CInternalSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Registers the scheme with the engine; before the application object is created.
    static void RegisterScheme();
    static const QByteArray& SchemeName();

    void requestStarted(QWebEngineUrlRequestJob* job) override;
};
