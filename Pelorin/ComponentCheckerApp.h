// The component checker program: runs the checks and shows their pages in its one window.
#pragma once

#include <string>

class CComponentCheckerDialog;

class CComponentCheckerApp {
public:
    // What `main` does: the application object, the dialog as the main window, and the
    // program's end with the dialog's. The arguments are Qt's own options only: `main` has
    // read the program's own.
    int InitInstance(int argc, char** argv);

    // The check report for the pages: every component checked in the program folder.
    static std::string CheckReportQuery();
    // Starts the dialog hidden on its first page and shows it when the event loop first goes
    // idle, unless a page has shown it or ended the program by then.
    static void StartDialog(CComponentCheckerDialog& dialog);
    // Starts the dialog and runs the event loop until the dialog ends (closed by the user);
    // answers the program's exit code.
    static int RunDialog(CComponentCheckerDialog& dialog);
    // Before the application object exists: the pseudo-URL scheme and the shared graphics
    // contexts the browser engine needs.
    static void PrepareApplication();
};
