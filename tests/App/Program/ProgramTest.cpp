// The real program, started as a user starts it, on the virtual display the test runs on. Its
// windows are found and driven with xdotool, by real key presses; what it leaves behind is read
// from its own settings and temporary folders.
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <QRegularExpression>
#include <cstdlib>
#include <unistd.h>
#include <gtest/gtest.h>

#include "Shared/Xml/Xml.h"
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

// The window class the desktop entry names, so that a desktop matches the window to it.
std::string DesktopEntryWindowClass()
{
    const std::string entry =
        ReadFileBytes(std::string(std::getenv("KESTRUNE_SOURCE_DIR")) + "/resources/desktop/kestrune.desktop");
    const std::string key = "\nStartupWMClass=";
    const size_t start = entry.find(key);
    if (start == std::string::npos)
        return {};
    const size_t end = entry.find('\n', start + key.size());
    return entry.substr(start + key.size(), end - start - key.size());
}

// Qt's own options go to the application object, and "--" lets a project's name begin with
// a dash. The window's class is the one the desktop entry names.
TEST(ProgramTest, OpensAProjectNamedAfterTheEndOfTheOptions)
{
    ScopedTempDir home;
    const std::string project = home / "-site.ksp";
    WriteFileBytes(project, kProject);

    Program program(home, {"-platform", "xcb", "--", QString::fromStdString(project)});
    const std::string window = program.WaitForWindow("-site.ksp - Kestrune");
    ASSERT_FALSE(window.empty());
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::fromStdString(window), "WM_CLASS"});
    ASSERT_TRUE(xprop.waitForFinished(kExitWaitMs));
    const std::string windowClass = xprop.readAllStandardOutput().trimmed().toStdString();
    EXPECT_FALSE(DesktopEntryWindowClass().empty());
    EXPECT_TRUE(windowClass.ends_with(", \"" + DesktopEntryWindowClass() + "\"")) << windowClass;
    program.ExitByKeys(window);
    EXPECT_TRUE(program.EndedWell());
}

// --help, --version and a usage error are answered before the application object is made,
// so without a display; both programs read their command line alike.
TEST(ProgramTest, CommandLineIsAnsweredWithoutADisplay)
{
    struct Case {
        const char* program;
        QStringList arguments;
        int status;
        const char* out;  // the start of standard output
        const char* err;  // the start of standard error
    };
    const Case cases[] = {
        {KESTRUNE_PROGRAM, {"--version"}, 0, "kestrune 1.0\n", ""},
        {KESTRUNE_PROGRAM, {"site.ksp", "--help"}, 0, "Usage: kestrune [OPTION]... [--] [PROJECT]\n", ""},
        {KESTRUNE_PROGRAM, {"-x"}, 2, "", "kestrune: unknown option '-x'\nUsage: kestrune "},
        {KESTRUNE_PROGRAM, {"a.ksp", "b.ksp"}, 2, "", "kestrune: more than one PROJECT given\n"},
        {PELORIN_PROGRAM, {"--version"}, 0, "pelorin 1.0\n", ""},
        {PELORIN_PROGRAM, {"--help"}, 0, "Usage: pelorin [OPTION]...\n", ""},
        {PELORIN_PROGRAM, {"--check"}, 2, "", "pelorin: unknown option '--check'\nUsage: pelorin "},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.program + (" " + test.arguments.join(' ').toStdString()));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(test.program), test.arguments);
        ASSERT_TRUE(process.waitForFinished(kExitWaitMs));
        const std::string out = process.readAllStandardOutput().toStdString();
        const std::string err = process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), test.status) << err;
        EXPECT_TRUE(out.starts_with(test.out)) << out;
        EXPECT_TRUE(err.starts_with(test.err)) << err;
        EXPECT_EQ(out.empty(), test.out[0] == '\0') << out;
        EXPECT_EQ(err.empty(), test.err[0] == '\0') << err;
    }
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
        // A process of its own removes the preview, which may outlive the program briefly.
        EXPECT_TRUE(QTest::qWaitFor([&] { return SubFolders(own).empty(); }, kExitWaitMs));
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
