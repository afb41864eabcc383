// The real program, started as a user starts it, on the virtual display the test runs on. Its
// windows are found and driven with xdotool, by real key presses; what it leaves behind is read
// from its own settings and temporary folders.
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <QRegularExpression>
#include <unistd.h>
#include <gtest/gtest.h>

#include "Shared/Xml.h"
#include "Support/TestFiles.h"

namespace {

// The program and its browser engine start slowly under the sanitizers.
constexpr int kStartWaitMs = 90000;
constexpr int kExitWaitMs = 10000;

const std::string kProject = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kx:website ") +
                             kProgramNamespaceDeclarations +
                             "><kx:content><item>one</item></kx:content><kx:layout>"
                             "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:head/><kx:body>"
                             "<kx:text kxid=\"2\">Home</kx:text></kx:body></kx:page></kx:layout>"
                             "<kx:stylesheet>p { color: red }</kx:stylesheet></kx:website>\n";

std::string XDoTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(kStartWaitMs))
        return {};
    return tool.readAllStandardOutput().trimmed().toStdString();
}

// One run of the program with its own settings and temporary folders (shared by the runs of
// one test, as one user's programs share them).
class Program {
public:
    Program(const ScopedTempDir& home, const QStringList& arguments)
    {
        std::filesystem::create_directories(home / "config");
        std::filesystem::create_directories(home / "tmp");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home / "config"));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(home / "tmp"));
        // As root the browser engine runs without its sandbox; its own libraries trip two
        // sanitizer checks that are not ours to mend.
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           QStringLiteral("abort_on_error=0:new_delete_type_mismatch=0:detect_leaks=0"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(KESTRUNE_PROGRAM), arguments);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The id of the program's shown main window once it carries the title; empty when it does
    // not appear.
    std::string WaitForWindow(const std::string& title)
    {
        const QString pattern = "^" + QRegularExpression::escape(QString::fromStdString(title)) + "$";
        std::string window;
        (void)QTest::qWaitFor([&] {
            window = XDoTool({"search", "--all", "--onlyvisible", "--pid", QString::number(m_process.processId()),
                              "--name", pattern});
            return !window.empty() || m_process.state() == QProcess::NotRunning;
        }, kStartWaitMs);
        return window.substr(0, window.find('\n'));
    }

    // File, E&xit by the keyboard, as a user chooses it: each key once the window is ready
    // for it (focused, then its menu shown).
    void ExitByKeys(const std::string& window)
    {
        const QString id = QString::fromStdString(window);
        (void)QTest::qWaitFor([&] {
            XDoTool({"windowfocus", id});
            return XDoTool({"getwindowfocus"}) == window;
        }, kStartWaitMs);
        XDoTool({"key", "--clearmodifiers", "alt+f"});
        (void)QTest::qWaitFor([&] { return VisibleWindows().size() > 1; }, kStartWaitMs);
        XDoTool({"key", "--clearmodifiers", "x"});
    }

    // The program's shown windows (a menu that opens is one).
    std::vector<std::string> VisibleWindows()
    {
        const QString found = QString::fromStdString(
            XDoTool({"search", "--all", "--onlyvisible", "--pid", QString::number(m_process.processId()), ""}));
        std::vector<std::string> windows;
        for (const QString& line : found.split('\n', Qt::SkipEmptyParts))
            windows.push_back(line.toStdString());
        return windows;
    }

    // Whether it ended by itself within the wait, with exit status 0.
    bool EndedWell()
    {
        return m_process.waitForFinished(kExitWaitMs) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
};

// The entries of the folder that are folders, sorted; none when it does not exist.
std::vector<std::string> SubFolders(const std::string& folder)
{
    std::vector<std::string> folders;
    if (!std::filesystem::is_directory(folder))
        return folders;
    for (const std::string& name : FolderEntries(folder)) {
        if (std::filesystem::is_directory(folder + "/" + name))
            folders.push_back(name);
    }
    return folders;
}

TEST(ProgramTest, OpensTheProjectOnItsCommandLineAndExitsByTheFileMenu)
{
    ScopedTempDir home;
    const std::string project = home / "my site/site.ksp";
    WriteFileBytes(project, kProject);

    Program program(home, {QString::fromStdString(project)});
    const std::string window = program.WaitForWindow("site.ksp - Kestrune");
    ASSERT_FALSE(window.empty());
    program.ExitByKeys(window);
    EXPECT_TRUE(program.EndedWell());
    EXPECT_EQ(ReadFileBytes(project), kProject);
}

TEST(ProgramTest, SharedTemporaryFolderIsKeptWhileAnotherProgramRunsAndCleanedAfter)
{
    ScopedTempDir home;
    const std::string shared = home / ("tmp/$kestrune-" + std::to_string(getuid()));
    {
        Program first(home, {});
        const std::string firstWindow = first.WaitForWindow("Untitled - Kestrune");
        ASSERT_FALSE(firstWindow.empty());
        WriteFileBytes(shared + "/left-over/file", "x");

        Program second(home, {});
        const std::string secondWindow = second.WaitForWindow("Untitled - Kestrune");
        ASSERT_FALSE(secondWindow.empty());
        EXPECT_TRUE(std::filesystem::exists(shared + "/left-over/file"));
        // Each program works in a folder of its own.
        EXPECT_TRUE(QTest::qWaitFor([&] { return SubFolders(shared).size() == 3; }, kStartWaitMs));

        first.ExitByKeys(firstWindow);
        EXPECT_TRUE(first.EndedWell());
        second.ExitByKeys(secondWindow);
        EXPECT_TRUE(second.EndedWell());
        EXPECT_TRUE(std::filesystem::exists(shared + "/left-over/file"));
    }
    Program third(home, {});
    const std::string window = third.WaitForWindow("Untitled - Kestrune");
    ASSERT_FALSE(window.empty());
    EXPECT_FALSE(std::filesystem::exists(shared + "/left-over"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return SubFolders(shared).size() == 1; }, kStartWaitMs));
    third.ExitByKeys(window);
    EXPECT_TRUE(third.EndedWell());
}

// Exit deletes the default preview folder (inside the program's own temporary folder), and
// leaves a preview folder the settings name.
TEST(ProgramTest, ExitDeletesOnlyTheDefaultPreviewFolder)
{
    ScopedTempDir home;
    const std::string shared = home / ("tmp/$kestrune-" + std::to_string(getuid()));
    {
        Program program(home, {});
        const std::string window = program.WaitForWindow("Untitled - Kestrune");
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return SubFolders(shared).size() == 1; }, kStartWaitMs));
        const std::vector<std::string> folders = SubFolders(shared);
        const std::string own = shared + "/" + folders[0];
        EXPECT_TRUE(QTest::qWaitFor([&] { return SubFolders(own).size() == 1; }, kStartWaitMs))
            << "no default preview folder";
        program.ExitByKeys(window);
        EXPECT_TRUE(program.EndedWell());
        EXPECT_TRUE(std::filesystem::exists(own));
        EXPECT_EQ(SubFolders(own).size(), 0u);
    }
    const std::string preview = home / "preview";
    WriteFileBytes(preview + "/index.htm", "<p>kept</p>");
    WriteFileBytes(home / "config/Dolvane/Kestrune/1.0/Kestrune.cfg",
                   "[Build]\nPreviewOutputFolder=" + preview + "\n");
    Program program(home, {});
    const std::string window = program.WaitForWindow("Untitled - Kestrune");
    ASSERT_FALSE(window.empty());
    program.ExitByKeys(window);
    EXPECT_TRUE(program.EndedWell());
    EXPECT_EQ(ReadFileBytes(preview + "/index.htm"), "<p>kept</p>");
}

}  // namespace
