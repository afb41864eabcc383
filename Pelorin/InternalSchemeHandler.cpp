#include "Pelorin/InternalSchemeHandler.h"

#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

const QByteArray& CInternalSchemeHandler::SchemeName()
{
    static const QByteArray name("internal");
    return name;
}

void CInternalSchemeHandler::RegisterScheme()
{
    QWebEngineUrlScheme scheme(SchemeName());
    // A path syntax: the engine takes the text after the scheme as it stands, so the page is
    // asked about the URL as the check page wrote it.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void CInternalSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}
