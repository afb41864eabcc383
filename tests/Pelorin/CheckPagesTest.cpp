// The shipped check pages with the real checks, and the real program.
#include <QProcess>
#include <QRegularExpression>
#include <QWebEngineView>
#include <filesystem>
#include <gtest/gtest.h>

#include "Pelorin/ComponentCheckerApp.h"
#include "Pelorin/PelorinTestSupport.h"
#include "Shared/Paths/ProgramFolder.h"

namespace {

// Runs the checks against a complete copy of the program folder; the dialog then has to end by
// itself, without a click.
TEST(CheckPagesTest, EverythingPresentEndsWithExitCodeZero)
{
    ScopedTempDir folder;
    CopyProgramFolder(folder.Path());
    const ScopedEnv program("KESTRUNE_PROGRAM_FOLDER", folder.Path());
    // The report is made while this argument is evaluated, so the environment variable must
    // already point to the copied folder.
    CheckerUnderTest checker(folder.Path(), CComponentCheckerApp::CheckReportQuery());
    CComponentCheckerApp::StartDialog(checker.Dialog());
    ASSERT_TRUE(checker.WaitForExit());
    EXPECT_EQ(checker.ExitCode(), 0);
}

TEST(CheckPagesTest, MissingPlugInIsNamedAndItsRemedyShown)
{
    ScopedTempDir folder;
    CopyProgramFolder(folder.Path());
    // The plug-in is removed before the report is made; afterwards the checks would still have
    // found it.
    std::filesystem::remove(folder / "libtrevalin.so");
    const ScopedEnv program("KESTRUNE_PROGRAM_FOLDER", folder.Path());
    CheckerUnderTest checker(folder.Path(), CComponentCheckerApp::CheckReportQuery());
    CComponentCheckerApp::StartDialog(checker.Dialog());

    // With something missing the dialog does not exit but shows the page that lists the missing
    // components.
    ASSERT_TRUE(checker.WaitForLoad("noxmlparser.htm"));
    EXPECT_TRUE(checker.Dialog().isVisible());
    const QString missing = checker.PageText();
    EXPECT_TRUE(missing.contains("The plug-in libtrevalin.so (web page import)"))
        << missing.toStdString();
    // The other plug-in is still in the copy, so it must not be listed along with the missing one.
    EXPECT_FALSE(missing.contains("libmornick.so")) << missing.toStdString();
    EXPECT_TRUE(missing.contains(QRegularExpression(
        "Found: libxml2 [0-9]+\\.[0-9]+\\.[0-9]+, libxslt [0-9.]+, Qt WebEngine ")))
        << missing.toStdString();

    // The page's links, clicked as a user would.
    checker.RunScript("document.getElementById('download').click()");
    ASSERT_TRUE(checker.WaitForLoad("installxmlparser.htm"));
    const QString install = checker.PageText();
    // The page tells the user which folder the program was looked for in, here the temporary copy.
    EXPECT_TRUE(install.contains(QString::fromStdString(folder.Path()))) << install.toStdString();
    EXPECT_TRUE(
        install.contains(QRegularExpression("\\blibtrevalin\\.so\\s+Install Kestrune again")))
        << install.toStdString();
    // The plug-in comes with the program itself, so the remedy is a new installation and no
    // package command may appear.
    EXPECT_FALSE(install.contains("apt-get")) << install.toStdString();
    // Following the first link only changes the page; the dialog has not ended and has no exit
    // code yet.
    EXPECT_EQ(checker.ExitCode(), std::nullopt);

    checker.RunScript("document.getElementById('close').click()");
    ASSERT_TRUE(checker.WaitForExit());
    // Closing the page ends the program with 0 even though the plug-in is still missing.
    EXPECT_EQ(checker.ExitCode(), 0);
}

TEST(CheckPagesTest, PagesNameWhatIsMissingAndHowToInstallIt)
{
    // The texts for the first page and the absent ones are compared literally, but those for the
    // install page are regular expressions, so a dot in them has to be escaped.
    struct Case {
        const char* query;
        QStringList missingTexts;  // on noxmlparser.htm
        QStringList installTexts;  // patterns, on installxmlparser.htm
        QStringList absentTexts;   // on installxmlparser.htm
    };
    // System libraries and fonts are gathered into one apt-get command, while program files each
    // ask for a new installation; the second case mixes both. Its version 21004 is shown as
    // 2.10.4, which is 2 * 10000 + 10 * 100 + 4. The names in the queries are percent-encoded, so
    // %20 is a blank and %3A a colon.
    const Case cases[] = {
        {"missing=libxml2&missing=libxslt&missing=Liberation%20Sans&missing=DejaVu%20Sans",
         {"Some components are missing", "The XSLT library (libxslt)", "The font Liberation Sans",
          "The font DejaVu Sans"},
         {"sudo apt-get install libxml2 libxslt1\\.1 fonts-liberation2 fonts-dejavu-core\\n"},
         {"Install Kestrune again"}},
        {"missing=libxslt&missing=skin.xml&version=libxml2%3A21004",
         {"The XSLT library (libxslt)", "The program file skin.xml", "Found: libxml2 2.10.4."},
         {"sudo apt-get install libxslt1\\.1\\n", "skin\\.xml\\s+Install Kestrune again"},
         {}},
        // Markup in a name stays text.
        {"missing=%3Cb%3Ebold%3C%2Fb%3E",
         {"A component is missing", "The program file <b>bold</b>"},
         {"<b>bold</b>\\s+Install Kestrune again"},
         {"apt-get"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.query);
        // The query is given directly, so the pages can be tested for components that are in fact
        // present on the machine.
        CheckerUnderTest checker(GetProgramFolder(), test.query);
        checker.Dialog().NavigateToPage("noxmlparser.htm");
        // The text may be read only after the page has loaded; before that it could still belong
        // to the page shown earlier.
        ASSERT_TRUE(checker.WaitForLoad("noxmlparser.htm"));
        const QString missing = checker.PageText();
        for (const QString& text : test.missingTexts)
            EXPECT_TRUE(missing.contains(text))
                << text.toStdString() << " in " << missing.toStdString();
        checker.Dialog().NavigateToPage("installxmlparser.htm");
        ASSERT_TRUE(checker.WaitForLoad("installxmlparser.htm"));
        const QString install = checker.PageText();
        for (const QString& text : test.installTexts)
            EXPECT_TRUE(install.contains(QRegularExpression(text)))
                << text.toStdString() << " in " << install.toStdString();
        for (const QString& text : test.absentTexts)
            EXPECT_FALSE(install.contains(text))
                << text.toStdString() << " in " << install.toStdString();
    }
}

TEST(CheckPagesTest, RealProgramOnTheBuildTreeEndsWithExitCodeZero)
{
    QProcess program;
    // The program's path is fixed when the tests are built. It starts without arguments and with
    // the environment of the test process.
    program.start(PELORIN_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(kBrowserWaitMs));
    ASSERT_TRUE(program.waitForFinished(kBrowserWaitMs))
        << program.readAllStandardError().toStdString();
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

}  // namespace
