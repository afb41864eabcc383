// The help request of every Help button and of F1 inside a dialog. The application connects
// the handler to its help window; until then a request does nothing.
#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

// A dialog's help context: this base plus the dialog's template id.
constexpr unsigned kDialogHelpIdBase = 0x20000;

using HelpRequestHandler = std::function<void(unsigned contextId)>;

// Installing an empty handler makes requests do nothing again.
void SetHelpRequestHandler(HelpRequestHandler handler);
void RequestHelp(unsigned contextId);

// Makes F1 inside `dialog`, and a click on `helpButton` when given, request the help of the
// dialog's template id.
void ConnectDialogHelp(QWidget* dialog, unsigned templateId, QAbstractButton* helpButton = nullptr);
