// The services the core asks of the user interface (message boxes, opening a file or an
// address), as the program installs them at start-up.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class QMessageBox;
class QWidget;

// Installs the two hooks below in the core.
void InstallUiHooks();

// A modal message box over the active window, captioned with the program's name; `type`
// combines the MB_ values of Shared/Base/UiServices.h. Returns the answer (IDOK, IDYES, ...).
// Off the user-interface thread, where no window may be made, the text goes to standard
// error and the answer is IDOK, as before the hooks are installed.
int ShowApplicationMessageBox(const std::string& text, unsigned type, unsigned helpId);

// The box ShowApplicationMessageBox runs, made but not shown.
std::unique_ptr<QMessageBox> MakeApplicationMessageBox(const std::string& text, unsigned type,
                                                       QWidget* parent = nullptr);

// Opens only what may safely be handed to the desktop: a "mailto:" address, or a local file
// (a path or a file URL) with an HTML extension, by its file URL. Anything else, a project
// page named "x.desktop" or a script for one, is refused. Returns 33 when the desktop took
// the request, 0 otherwise, as ShellOpen's callers expect.
int OpenWithDesktop(void* parent, const std::string& target, int showCommand);

// True for htm, html, shtm, shtml and xhtml, in any case.
bool HasHtmlExtension(std::string_view path);
