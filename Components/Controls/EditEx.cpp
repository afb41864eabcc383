/*
 * Handles the edit keys of a line edit in two stages. event() claims a recognised key while Qt is
 * still offering it as a shortcut override, and Qt then delivers it as a normal key press, which
 * keyPressEvent() turns into the edit action. Both stages ask GetEditKeyCommand, so they agree on
 * which keys are meant.
 */
#include "Components/Controls/EditEx.h"

#include <QKeyEvent>

#include "Components/Controls/EditKeysPriv.h"

CEditEx::CEditEx(QWidget* parent) : QLineEdit(parent) {}

bool CEditEx::CanCut() const { return hasSelectedText(); }

bool CEditEx::CanCopy() const { return hasSelectedText(); }

bool CEditEx::CanPaste() const { return ClipboardHasText(); }

bool CEditEx::CanUndo() const { return isUndoAvailable(); }

bool CEditEx::event(QEvent* event)
{
    // Claims the keys before any shortcut of the window sees them.
    if (event->type() == QEvent::ShortcutOverride &&
        GetEditKeyCommand(static_cast<QKeyEvent*>(event)) != EditKeyCommand::None) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CEditEx::keyPressEvent(QKeyEvent* event)
{
    switch (GetEditKeyCommand(event)) {
    case EditKeyCommand::Copy:
        copy();
        break;
    case EditKeyCommand::Paste:
        paste();
        break;
    case EditKeyCommand::Cut:
        cut();
        break;
    case EditKeyCommand::Undo:
        undo();
        break;
    case EditKeyCommand::Redo:
        break;
    case EditKeyCommand::None:
        QLineEdit::keyPressEvent(event);
        // Returns before the accept below, so QLineEdit's own decision about the event stands.
        return;
    }
    event->accept();
}
