// A CButtonSSL that tells its owner when it gains the keyboard focus (and from which window)
// and when it loses it: the property list's in-place buttons use it to keep their editor open.
#pragma once

#include "Components/Controls/ButtonSSL.h"

class CButtonEx : public CButtonSSL {
    Q_OBJECT
public:
    explicit CButtonEx(const QString& caption = {}, QWidget* parent = nullptr);

signals:
    // After the button's own focus handling; `previous` had the focus before, null when none.
    void focusGained(QWidget* previous);
    // Before the button's own handling of the loss.
    void focusLost();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
