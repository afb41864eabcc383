/*
 * Translates key events into edit commands and tells whether the clipboard offers text. Neither
 * function keeps state, so the same key event gives the same command at the override and at the
 * press.
 */
#include "Components/Controls/EditKeysPriv.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

EditKeyCommand GetEditKeyCommand(const QKeyEvent* event)
{
    // Drops other flags such as the keypad modifier, so Ctrl+Insert also counts from the numeric
    // keypad. The comparisons below are exact: Ctrl+Alt+C leaves two bits set and gives None.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                              Qt::MetaModifier);
    const int key = event->key();
    if (modifiers == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_C:
        case Qt::Key_Insert:
            return EditKeyCommand::Copy;
        case Qt::Key_V:
            return EditKeyCommand::Paste;
        case Qt::Key_X:
            return EditKeyCommand::Cut;
        case Qt::Key_Z:
            return EditKeyCommand::Undo;
        case Qt::Key_Y:
            return EditKeyCommand::Redo;
        default:
            return EditKeyCommand::None;
        }
    }
    if (modifiers == Qt::ShiftModifier) {
        if (key == Qt::Key_Insert) {
            return EditKeyCommand::Paste;
        }
        if (key == Qt::Key_Delete) {
            return EditKeyCommand::Cut;
        }
    }
    // Qt's own redo key on Linux.
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Z) {
        return EditKeyCommand::Redo;
    }
    return EditKeyCommand::None;
}

bool ClipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Mime data may be null, which counts as no text.
    return data != nullptr && data->hasText();
}
