/*
 * Turns a table of entries into menu actions that call one handler with their command ids.
 */
#include "Components/Windows/CommandMenu.h"

#include <QMenu>

std::unique_ptr<QMenu> MakeCommandMenu(QWidget* owner, const QString& title,
                                       std::span<const CommandMenuEntry> entries,
                                       std::function<void(int)> onCommand)
{
    auto menu = std::make_unique<QMenu>(title, owner);
    for (const CommandMenuEntry& entry : entries) {
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setData(entry.command);
        action->setEnabled(entry.enabled);
        // The lambda copies the handler and the id, so the table need not outlive this call.
        QObject::connect(action, &QAction::triggered, menu.get(),
                         [onCommand, command = entry.command] { onCommand(command); });
    }
    return menu;
}
