// A pane's popup menu made from a table of command entries: each action carries its command id
// as data and, when chosen, hands the id to the pane.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <span>

class QMenu;
class QWidget;

struct CommandMenuEntry {
    int command;
    const char* text;  // UTF-8, with its "&" mnemonic and "\t" key text
    bool enabled;
};

// The menu is a child of `owner`, whose lifetime bounds the actions' calls.
std::unique_ptr<QMenu> MakeCommandMenu(QWidget* owner, const QString& title,
                                       std::span<const CommandMenuEntry> entries,
                                       std::function<void(int)> onCommand);
