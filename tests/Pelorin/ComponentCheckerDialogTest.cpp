// The protocol between the check pages and the window, in a real browser view: test pages
// navigate to each pseudo-URL and to near misses of them.
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include "Pelorin/ComponentCheckerApp.h"
#include "Pelorin/PelorinTestSupport.h"

namespace {

// A program folder whose first page navigates to `target` by script; the two other pages only
// say which they are.
void WriteTestPages(const std::string& folder, const std::string& target)
{
    WriteFileBytes(folder + "/checkxmlparser.htm",
                   "<!DOCTYPE html><html><body><p>first</p><script>window.location.href = \"" +
                       target + "\";</script></body></html>");
    WriteFileBytes(folder + "/noxmlparser.htm",
                   "<!DOCTYPE html><html><body>missing page</body></html>");
    WriteFileBytes(folder + "/installxmlparser.htm",
                   "<!DOCTYPE html><html><body>install page</body></html>");
    // The pages' script: without it the window shows a page of its own instead.
    WriteFileBytes(folder + "/componentpages.js", "");
}

enum class Outcome { Exit, ShowNoXmlParser, LoadInstall, Ordinary };

struct ProtocolCase {
    const char* target;
    Outcome outcome;
};

TEST(ComponentCheckerDialogTest, PseudoUrlsAreTakenByTheirWholeText)
{
    const ProtocolCase cases[] = {
        {"internal://close/", Outcome::Exit},
        {"internal://noxmlparser/", Outcome::ShowNoXmlParser},
        {"internal://download/", Outcome::LoadInstall},
        // Near misses are ordinary navigations (the unknown address fails to load).
        {"internal://close", Outcome::Ordinary},
        {"internal://noxmlparser", Outcome::Ordinary},
        {"internal://close//", Outcome::Ordinary},
        // Letter case cannot be told apart in the parts a URL parser normalises: the engine
        // lower-cases the scheme, and the URL class lower-cases the host before the page
        // hears of the navigation. The whole text is still compared exactly, so case in the
        // path counts.
        {"internal://Close/", Outcome::Exit},
        {"Internal://CLOSE/", Outcome::Exit},
        {"internal://download/X", Outcome::Ordinary},
    };
    for (const ProtocolCase& test : cases) {
        SCOPED_TRACE(test.target);
        ScopedTempDir folder;
        WriteTestPages(folder.Path(), test.target);
        CheckerUnderTest checker(folder.Path(), "");
        checker.Dialog().OnInitDialog();
        EXPECT_FALSE(checker.Dialog().isVisible());
        switch (test.outcome) {
        case Outcome::Exit:
            ASSERT_TRUE(checker.WaitForExit());
            EXPECT_EQ(checker.ExitCode(), 0);
            // Ended while the window was still hidden: nothing was shown.
            EXPECT_FALSE(checker.Dialog().isVisible());
            break;
        case Outcome::ShowNoXmlParser:
            ASSERT_TRUE(checker.WaitForLoad("noxmlparser.htm"));
            EXPECT_TRUE(checker.Dialog().isVisible());
            EXPECT_EQ(checker.PageText(), "missing page");
            break;
        case Outcome::LoadInstall:
            ASSERT_TRUE(checker.WaitForLoad("installxmlparser.htm"));
            EXPECT_FALSE(checker.Dialog().isVisible());
            EXPECT_EQ(checker.PageText(), "install page");
            break;
        case Outcome::Ordinary:
            ASSERT_TRUE(checker.WaitForLoad(test.target)) << checker.LoadsText();
            EXPECT_FALSE(checker.Dialog().isVisible());
            break;
        }
        if (test.outcome != Outcome::Exit) {
            EXPECT_EQ(checker.ExitCode(), std::nullopt);
        }
    }
}

TEST(ComponentCheckerDialogTest, FolderWithABackslashStillOpensItsPages)
{
    ScopedTempDir parent;
    const std::string folder = parent / "site\\checker";
    WriteTestPages(folder, "internal://download/");
    CheckerUnderTest checker(folder, "missing=libxslt");
    checker.Dialog().OnInitDialog();
    ASSERT_TRUE(checker.WaitForLoad("installxmlparser.htm"));
    const QUrl url = checker.Dialog().Browser()->url();
    EXPECT_EQ(url.toLocalFile().toStdString(), folder + "/installxmlparser.htm");
    EXPECT_EQ(url.query(), "missing=libxslt");
    EXPECT_EQ(checker.PageText(), "install page");
}

TEST(ComponentCheckerDialogTest, WindowShowsWhenTheEventLoopFirstGoesIdle)
{
    ScopedTempDir folder;
    WriteFileBytes(folder / "checkxmlparser.htm", "<!DOCTYPE html><html><body>stays</body></html>");
    CheckerUnderTest checker(folder.Path(), "");
    CComponentCheckerApp::StartDialog(checker.Dialog());
    EXPECT_FALSE(checker.Dialog().isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(checker.Dialog().isVisible());
    EXPECT_EQ(checker.Dialog().windowTitle(), "Dolvane Kestrune Component Checker");
    EXPECT_FALSE(checker.Dialog().windowIcon().isNull());
}

TEST(ComponentCheckerDialogTest, ClosingTheWindowEndsTheProgramNormally)
{
    ScopedTempDir folder;
    WriteFileBytes(folder / "checkxmlparser.htm", "<!DOCTYPE html><html><body>stays</body></html>");
    CheckerUnderTest checker(folder.Path(), "");
    // Closes the window once it shows; a guard ends a loop that would not end with it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &checker.Dialog(), [&checker] {
        if (checker.Dialog().isVisible())
            checker.Dialog().close();
    });
    closer.start(50);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(kBrowserWaitMs);
    EXPECT_EQ(CComponentCheckerApp::RunDialog(checker.Dialog()), 0);
    EXPECT_FALSE(checker.Dialog().isVisible());
    EXPECT_EQ(checker.ExitCode(), std::nullopt);
}

}  // namespace
