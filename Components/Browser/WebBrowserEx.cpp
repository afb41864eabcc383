#include "Components/Browser/WebBrowserEx.h"

#include <QChildEvent>
#include <QDir>
#include <QMouseEvent>

#include "Components/Browser/WebBrowserPage.h"

CWebBrowserEx::CWebBrowserEx(QWidget* parent)
    : QWebEngineView(parent), m_page(new CWebBrowserPage(this))
{
    setPage(m_page);
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_loaded = m_loaded || ok;
    });
}

void CWebBrowserEx::Navigate(const QString& pathOrUrl)
{
    // A text that names an existing file, or looks like a path, is a file; anything else an address.
    load(QUrl::fromUserInput(pathOrUrl, QDir::currentPath(), QUrl::AssumeLocalFile));
}

bool CWebBrowserEx::event(QEvent* event)
{
    // The engine draws into a child widget made when a page first shows, and only that child
    // sees the mouse: watch it for presses as soon as it appears.
    if (event->type() == QEvent::ChildPolished || event->type() == QEvent::ChildAdded) {
        WatchFocusProxy();
    }
    return QWebEngineView::event(event);
}

void CWebBrowserEx::WatchFocusProxy()
{
    QWidget* proxy = focusProxy();
    if (proxy && proxy != m_watched) {
        proxy->installEventFilter(this);
        m_watched = proxy;
    }
}

bool CWebBrowserEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::KeyPress))
        m_page->NoteUserInput();
    if (watched == m_watched && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        emit focusTaken();
    }
    return QWebEngineView::eventFilter(watched, event);
}
