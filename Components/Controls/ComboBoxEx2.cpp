/*
 * Runs clipboard commands for an editable combo box through one event filter that watches both the
 * box and its edit field. Key events are looked up with GetEditKeyCommand; a recognised key acts
 * on the edit field whichever of the two received it, and other events go on to QComboBox. Each
 * key can arrive twice, first as a shortcut override and then as a key press.
 */
#include "Components/Controls/ComboBoxEx2.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "Components/Controls/EditKeysPriv.h"

CComboBoxEx2::CComboBoxEx2(QWidget* parent) : QComboBox(parent)
{
    // Must come first: lineEdit() is null until the box is editable.
    setEditable(true);
    // Keys reach the combo box or, sent to it directly, its edit field.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

bool CComboBoxEx2::CanCut() const { return lineEdit() != nullptr && lineEdit()->hasSelectedText(); }

bool CComboBoxEx2::CanCopy() const { return CanCut(); }

bool CComboBoxEx2::CanPaste() const { return ClipboardHasText(); }

bool CComboBoxEx2::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* edit = lineEdit();
    if (edit == nullptr || (watched != edit && watched != this) ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)) {
        return QComboBox::eventFilter(watched, event);
    }
    const EditKeyCommand command = GetEditKeyCommand(static_cast<QKeyEvent*>(event));
    if (command == EditKeyCommand::None) {
        return QComboBox::eventFilter(watched, event);
    }
    event->accept();
    // The override is only claimed here; running the command too would paste twice for one Ctrl+V.
    if (event->type() == QEvent::ShortcutOverride) {
        return true;
    }
    switch (command) {
    case EditKeyCommand::Copy:
        edit->copy();
        break;
    case EditKeyCommand::Paste:
        edit->paste();
        break;
    case EditKeyCommand::Cut:
        edit->cut();
        break;
    default:
        break; // undo and redo change nothing here
    }
    return true;
}
