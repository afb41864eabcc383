/*
 * Runs the checker's dialog on a browser engine and records what it does. The constructor points
 * the program folder setting at the test's folder, replaces the process exit with a recorder and
 * collects finished loads; the wait methods then run the event loop until those records show what
 * the test expects or the time is up. The URL scheme is registered during static initialisation,
 * ahead of the application object.
 */
#include "Pelorin/PelorinTestSupport.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <filesystem>

#include "Pelorin/InternalSchemeHandler.h"
#include "Shared/Paths/ProgramFolder.h"

namespace {

// Before the application object exists, as the program does it.
const bool g_schemeRegistered = (CInternalSchemeHandler::RegisterScheme(), true);

}  // namespace

void CopyProgramFolder(const std::string& to)
{
    std::filesystem::copy(GetProgramFolder(), to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

// The folder setting is declared before the dialog, so it is in force when the dialog is built and
// outlives it.
CheckerUnderTest::CheckerUnderTest(const std::string& programFolder, const std::string& query)
    : m_programFolder("KESTRUNE_PROGRAM_FOLDER", programFolder)
    , m_dialog(std::make_unique<CComponentCheckerDialog>(query))
{
    // The recorder shares ownership of the exit code instead of pointing into this object.
    m_dialog->SetProcessExit([code = m_exitCode](int value) { *code = value; });
    // The success flag is ignored, so failed loads are recorded too; waits for unknown addresses
    // depend on that.
    QObject::connect(m_dialog->Browser()->page(), &QWebEnginePage::loadFinished, m_dialog.get(),
                     [this](bool) { m_loads.append(m_dialog->Browser()->url()); });
}

bool CheckerUnderTest::WaitForExit()
{
    return QTest::qWaitFor([this] { return m_exitCode->has_value(); }, kBrowserWaitMs);
}

bool CheckerUnderTest::WaitForLoad(const QString& pageName)
{
    // A plain name is compared with the last part of a local path, without the query:
    // "installxmlparser.htm" also matches when "?missing=libxslt" follows.
    const auto matches = [&pageName](const QUrl& url) {
        return pageName.contains(QLatin1String("://"))
                   ? url.toString() == pageName
                   : url.isLocalFile() && url.fileName() == pageName;
    };
    // Looks through the whole history, so a page that loaded before the call ends the wait at
    // once.
    return QTest::qWaitFor([&] { return std::any_of(m_loads.begin(), m_loads.end(), matches); },
                           kBrowserWaitMs);
}

std::string CheckerUnderTest::LoadsText() const
{
    std::string text = "loads:";
    for (const QUrl& url : m_loads)
        text += " " + url.toString().toStdString();
    text += m_exitCode->has_value() ? "; exit " + std::to_string(**m_exitCode) : "; no exit";
    return text;
}

QString CheckerUnderTest::RunScript(const QString& script)
{
    std::optional<QString> answer;
    m_dialog->Browser()->page()->runJavaScript(
        script, [&answer](const QVariant& value) { answer = value.toString(); });
    // The script answers through the event loop, which this wait keeps running.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, kBrowserWaitMs))
        return QStringLiteral("(no answer from the page)");
    return *answer;
}

QString CheckerUnderTest::PageText()
{
    return RunScript(QStringLiteral("document.body ? document.body.innerText : ''"));
}
