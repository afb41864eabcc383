#include "Components/Controls/ButtonEx.h"

#include <QApplication>

CButtonEx::CButtonEx(const QString& caption, QWidget* parent) : CButtonSSL(caption, parent)
{
    // The focus-in event does not say which window had the focus; the application's change does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == this && old != this) {
            emit focusGained(old);
        }
    });
}

void CButtonEx::focusOutEvent(QFocusEvent* event)
{
    emit focusLost();
    CButtonSSL::focusOutEvent(event);
}
