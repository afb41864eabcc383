/*
 * Holds one handler for the whole process and sends it the context id of each F1 press or Help
 * click that ConnectDialogHelp has wired up.
 */
#include "Components/Dialogs/HelpRequest.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QWidget>

namespace {

HelpRequestHandler& Handler()
{
    // Built on the first call, so a handler can be installed however early that happens.
    static HelpRequestHandler handler;
    return handler;
}

} // namespace

void SetHelpRequestHandler(HelpRequestHandler handler) { Handler() = std::move(handler); }

void RequestHelp(unsigned contextId)
{
    if (Handler()) {
        Handler()(contextId);
    }
}

void ConnectDialogHelp(QWidget* dialog, unsigned templateId, QAbstractButton* helpButton)
{
    const unsigned contextId = kDialogHelpIdBase + templateId;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    // The shortcut fires while the focus is on the dialog or on one of its child widgets.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, dialog,
                     [contextId] { RequestHelp(contextId); });
    if (helpButton != nullptr) {
        QObject::connect(helpButton, &QAbstractButton::clicked, dialog,
                         [contextId] { RequestHelp(contextId); });
    }
}
