// The program's application object: the start-up that brings up the main window, the
// shut-down, the recent-file list, and the one entry point of every help request, which it
// maps to a help page and shows in the help window.
//
// An exception that leaves an event handler ends in `notify`, which shows it in a message box
// and lets the program go on, as every command expects.
#pragma once

#include <QApplication>
#include <QPointer>
#include <memory>
#include <string>

#include "App/Frame/MainFrame.h"
#include "App/Core/RecentFileList.h"

class CHelpWindow;

class CVeskApp : public QApplication {
    Q_OBJECT
public:
    // Before the application object is made: what the browser engine needs of it.
    static void PrepareApplication();

    // `projectPath`: the project the command line names, opened at start-up; empty for none.
    CVeskApp(int& argc, char** argv, std::string projectPath = {});
    ~CVeskApp() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Start-up in order; false when the main window could not be made.
    bool InitInstance();
    // Shut-down in order, after the main window has gone.
    void ExitInstance();
    // InitInstance, the event loop until the main window has gone, ExitInstance; the exit
    // status of the program.
    int Run();

    // A help request: 65536 + command id, 131072 + dialog id.
    void WinHelp(unsigned contextValue);
    // Shows the help page of that path (relative to the program folder) in the help window,
    // which the first request creates.
    void ShowHelpTopic(const std::string& relativePath);
    // The page whose topic F1 in the main window shows (its dialog id).
    void SetCurrentPageHelpId(int helpId) { m_currentPageHelpId = helpId; }
    int GetCurrentPageHelpId() const { return m_currentPageHelpId; }

    CRecentFileList& GetRecentFileList() { return m_recentFiles; }
    // Opens entry `index` of the recent-file list in the main window; an entry that fails to
    // open is removed and its error shown.
    void OpenRecentFile(int index);

    // Null before the first help request.
    CHelpWindow* GetHelpWindow() const { return m_helpWindow.get(); }
    // Null before start-up and after the main window has gone.
    CMainFrame* GetMainFrame() const { return m_mainFrame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InstallServices();
    void ShowAbout();

    QPointer<CMainFrame> m_mainFrame;
    std::unique_ptr<CHelpWindow> m_helpWindow;
    int m_currentPageHelpId = 0;
    CRecentFileList m_recentFiles;
    std::string m_projectPath;
};

// The running application object; null when the program's QApplication is another one (tests).
CVeskApp* GetVeskApp();
