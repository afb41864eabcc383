// Which help page answers a help request: the program's one table from a help context value
// to a page of the program folder.
//
// Commands arrive as kCommandHelpIdBase plus the command id, dialogs and windows as
// kDialogHelpIdBase plus their template id (the base the dialogs' Help buttons use).
#pragma once

#include <string>

#include "Components/Dialogs/HelpRequest.h"

inline constexpr unsigned kCommandHelpIdBase = 0x10000;
// The main window's own template id: F1 there asks for the current page's topic.
inline constexpr unsigned kMainFrameTemplateId = 128;

// The page's path relative to the program folder ("help/context/menu_build.htm"), or the
// empty text when the request shows nothing (the help window's own, for one).
// `currentPageHelpId` is the dialog id of the main view's page last activated.
std::string GetHelpTopicPath(unsigned contextValue, int currentPageHelpId);
