// Shared by the component checker's tests: the dialog started on a program folder the test
// fills, with the process exit replaced by an observer.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>

#include "Pelorin/ComponentCheckerDialog.h"
#include "Support/TestFiles.h"

// A program folder holding copies of the build tree's data files and plug-ins.
void CopyProgramFolder(const std::string& to);

// Generous upper bounds for the browser engine: waits end as soon as their condition holds.
inline constexpr int kBrowserWaitMs = 20000;

class CheckerUnderTest {
public:
    // The dialog opens its pages from `programFolder` with the report `query`.
    CheckerUnderTest(const std::string& programFolder, const std::string& query);

    CComponentCheckerDialog& Dialog() { return *m_dialog; }
    std::optional<int> ExitCode() const { return *m_exitCode; }

    // Waits until the exit observer was called; false when it never was.
    bool WaitForExit();
    // Waits until the browser has finished loading the named page of the program folder (or,
    // for a name with "://", that URL); false when it never did.
    bool WaitForLoad(const QString& pageName);
    // The text the page shows, and the answer of a script run in it.
    QString PageText();
    QString RunScript(const QString& script);
    // Every URL whose load finished, in order.
    const QList<QUrl>& Loads() const { return m_loads; }
    // The same and the exit code as text, for failure messages.
    std::string LoadsText() const;

private:
    ScopedEnv m_programFolder;
    std::shared_ptr<std::optional<int>> m_exitCode = std::make_shared<std::optional<int>>();
    std::unique_ptr<CComponentCheckerDialog> m_dialog;
    QList<QUrl> m_loads;
};
