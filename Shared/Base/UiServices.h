// Services the core asks of the user interface: message boxes, string resources and
// opening a file or address. The interface installs its hooks at start-up; until then
// message boxes go to standard error and nothing is opened.
#pragma once

#include <functional>
#include <string>

// Message-box styles and answers, with the values the program's dialogs are written for.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON2 = 0x100;  // the second button (No of Yes/No) is the default
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a message box; `type` combines the MB_ values above. Returns the answer (IDOK, ...).
int ShowMessageBox(const std::string& text, unsigned type = MB_OK, unsigned helpId = 0);

// The text of a string resource; the empty text when there is none.
std::string LoadResourceString(unsigned id);

using MessageBoxHook = std::function<int(const std::string& text, unsigned type, unsigned helpId)>;
using ResourceStringHook = std::function<std::string(unsigned id)>;
using ShellOpenHook = std::function<int(void* parent, const std::string& target, int showCommand)>;

// Installing an empty hook restores the default.
void SetMessageBoxHook(MessageBoxHook hook);
void SetResourceStringHook(ResourceStringHook hook);
void SetShellOpenHook(ShellOpenHook hook);

// Calls the shell-open hook; the default opens nothing and answers 0 (failure).
int CallShellOpenHook(void* parent, const std::string& target, int showCommand);
