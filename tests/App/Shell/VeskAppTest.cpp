#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>
#include <gtest/gtest.h>

#include "App/Pages/Accelerators.h"
#include "App/Windows/HelpWindow.h"
#include "App/Windows/OutputView.h"
#include "App/Preview/PreviewBrowserCtrl.h"
#include "App/Preview/PreviewFilesCtrl.h"
#include "App/Preview/PreviewFilesPaneCtrl.h"
#include "App/Preview/PreviewPage.h"
#include "App/Upload/UploadPage.h"
#include "App/Upload/UploadSettingsCtrl.h"
#include "App/Frame/VeskApp.h"
#include "App/Frame/VeskView.h"
#include "Components/Controls/EditEx.h"
#include "Components/Dialogs/SystemDialogs.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Components/Browser/WebBrowserEx.h"
#include "App/Frame/MainFrameTestSupport.h"
#include "Layout/Page/LayoutEditorCtrl.h"
#include "Layout/Page/LayoutPageEditorCtrl.h"
#include "Layout/Page/LayoutPagesCtrl.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Shared/Settings/ProfileFile.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"

namespace {

// The engine works in another process: waits are long so that a slow machine does not fail.
constexpr int kWait = 20000;

// The program's start-up with a fresh settings file (no update check), and its shut-down.
class VeskAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::remove(GetConfigFilePath().c_str());
        SetConfigInt(0, kConfigMiscCheckForUpdates);
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
    }
    void TearDown() override
    {
        if (m_frame != nullptr) {
            m_frame->SetModified(false);
            m_frame->close();
            EXPECT_TRUE(QTest::qWaitFor([this] { return m_app->GetMainFrame() == nullptr; }, kWait));
        }
        m_app->ExitInstance();
        std::remove(GetConfigFilePath().c_str());
    }

    QMenu* Menu(const QString& title) const
    {
        for (QAction* action : m_frame->menuBar()->actions()) {
            if (action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

    // Waits until the help window shows the topic (a path relative to the program folder).
    bool HelpShows(const std::string& topic) const
    {
        CHelpWindow* help = m_app->GetHelpWindow();
        const QUrl expected = QUrl::fromLocalFile(QString::fromStdString(JoinPath(GetProgramFolder(), topic)));
        return help != nullptr &&
               QTest::qWaitFor([&] { return help->GetBrowser()->url() == expected && help->isVisible(); }, kWait);
    }

    CVeskApp* m_app = GetVeskApp();
    CMainFrame* m_frame = nullptr;
    ScopedTempDir m_folder;
};

TEST_F(VeskAppTest, ContextHelpShowsTheCurrentPagesTopicAndTheHighlightedMenuItems)
{
    EXPECT_EQ(m_app->GetCurrentPageHelpId(), 107);
    EXPECT_EQ(m_app->GetHelpWindow(), nullptr);

    ASSERT_TRUE(m_frame->RunCommand(kCommandLayoutTab));
    EXPECT_EQ(m_app->GetCurrentPageHelpId(), 131);
    ASSERT_TRUE(m_frame->RunCommand(57670));  // Context Help, F1
    EXPECT_TRUE(HelpShows("help/context/layout_page.htm"));

    ASSERT_TRUE(m_frame->RunCommand(kCommandPreviewTab));
    ASSERT_TRUE(m_frame->RunCommand(57670));
    EXPECT_TRUE(HelpShows("help/context/preview_page.htm"));

    QMenu* build = Menu(QStringLiteral("&Build"));
    ASSERT_NE(build, nullptr);
    build->popup(m_frame->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(build));
    build->setActiveAction(m_frame->FindAction(kCommandRebuildAll));
    QTest::keyClick(build, Qt::Key_F1);
    EXPECT_TRUE(HelpShows("help/context/menu_build.htm"));
    EXPECT_FALSE(build->isVisible());
}

TEST_F(VeskAppTest, RecentFileThatNoLongerOpensIsReportedAndRemoved)
{
    const std::string kept = m_folder / "kept.ksp";
    const std::string gone = m_folder / "gone.ksp";
    WriteFileBytes(kept, ProjectText());
    m_app->GetRecentFileList().Add(kept);
    m_app->GetRecentFileList().Add(gone);

    // Through the File menu, as the user chooses the entry.
    QMenu* file = Menu(QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QAction* first = nullptr;
    for (QAction* action : file->actions()) {
        if (action->data().toInt() == 57616)
            first = action;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->text().endsWith(QStringLiteral("gone.ksp")));

    MessageBoxes boxes;
    first->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find("gone.ksp"), std::string::npos) << boxes.shown[0];
    ASSERT_EQ(m_app->GetRecentFileList().GetCount(), 1);
    EXPECT_EQ(m_app->GetRecentFileList().GetAt(0), kept);
    EXPECT_TRUE(m_frame->IsUntitled());

    m_app->OpenRecentFile(0);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(m_frame->GetDocumentPath(), kept);

    // Shut-down keeps the list for the next start.
    m_app->ExitInstance();
    EXPECT_EQ(GetProfileString("Recent File List", "File1"), kept);
    EXPECT_EQ(GetProfileString("Recent File List", "File2"), "");
}

// Saving the untitled project first puts its new name at the top of the list: the entry chosen
// must still be the file that opens.
TEST_F(VeskAppTest, ARecentFileChosenAfterSavingTheUntitledProjectOpensThatFile)
{
    for (const char* name : {"one.ksp", "two.ksp", "three.ksp"}) {
        WriteFileBytes(m_folder / name, ProjectText());
        m_app->GetRecentFileList().Add(m_folder / name);
    }
    ASSERT_EQ(m_app->GetRecentFileList().GetAt(1), m_folder / "two.ksp");
    m_frame->SetModified(true);
    MessageBoxes prompts;
    prompts.answers = {IDYES};
    SetSaveFileDialogHook([this](QWidget*, const std::string&, const std::string&,
                                 const std::string&, std::string& file) {
        file = m_folder / "new.ksp";
        return true;
    });
    m_app->OpenRecentFile(1);
    SetSaveFileDialogHook({});
    EXPECT_TRUE(PathExists(m_folder / "new.ksp"));
    EXPECT_EQ(m_frame->GetDocumentPath(), m_folder / "two.ksp");
}

// Keeps the text of the page the browser shows, read when it has loaded.
std::string PageText(QWebEngineView* browser)
{
    std::string text;
    bool read = false;
    browser->page()->toPlainText([&](const QString& plain) {
        text = plain.toStdString();
        read = true;
    });
    (void)QTest::qWaitFor([&] { return read; }, kWait);
    return text;
}

// The program as a user runs it: a preview build through its command, then Exit, which asks
// nothing and leaves the project file as it was; then a change on the Upload tab, Exit, Yes to
// the save question, and the project file holds the change.
TEST_F(VeskAppTest, PreviewBuildThenExitAndAnUploadChangeSavedAtExit)
{
    const std::string project = m_folder / "site.ksp";
    WriteFileBytes(project, ProjectText());
    ASSERT_TRUE(m_frame->OpenDocument(project));
    MessageBoxes boxes;

    const auto log = [this] { return m_frame->GetOutputView()->GetLog(kOutputTabBuild)->GetText(); };
    ASSERT_TRUE(m_frame->RunCommand(32797));  // Build Modified For Preview
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !m_frame->IsBuildRunning() && log().find("Success!") != std::string::npos;
    }, 120000)) << log();
    // The Preview tab, and the built index page chosen in its file list.
    ASSERT_TRUE(m_frame->RunCommand(kCommandPreviewTab));
    CPreviewPage& preview = m_frame->GetMainView()->GetPreviewPage();
    CPreviewFilesCtrl* files = preview.GetFilesPane()->GetFilesCtrl();
    const QString index = QDir(files->GetFolder()).filePath(QStringLiteral("index.htm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files->visualRect(files->IndexOfFile(index)).isEmpty(); }, kWait))
        << index.toStdString();
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(files->IndexOfFile(index)).center());
    QWebEngineView* browser = preview.GetBrowser();
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser->url() == QUrl::fromLocalFile(index); }, kWait))
        << browser->url().toString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return PageText(browser).find("one") != std::string::npos; }, kWait));

    ASSERT_TRUE(m_frame->RunCommand(57665));  // Exit
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_app->GetMainFrame() == nullptr; }, kWait));
    m_frame = nullptr;
    EXPECT_EQ(boxes.shown, std::vector<std::string>());
    EXPECT_EQ(ReadFileBytes(project), ProjectText());
    m_app->ExitInstance();

    ASSERT_TRUE(m_app->InitInstance());
    m_frame = m_app->GetMainFrame();
    ASSERT_TRUE(m_frame->OpenDocument(project));
    // Start-up installed the program's own message boxes: the test answers again.
    MessageBoxes prompts;
    m_frame->GetMainView()->GetUploadPage().GetSettingsEditor()->GetPathEdit()->setText(
        QString::fromStdString(m_folder / "published"));
    prompts.answers = {IDYES};
    ASSERT_TRUE(m_frame->RunCommand(57665));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_app->GetMainFrame() == nullptr; }, kWait));
    m_frame = nullptr;
    EXPECT_EQ(prompts.shown,
              std::vector<std::string>{"The document has been modified. Do you want to save changes?"});
    EXPECT_NE(ReadFileBytes(project).find(m_folder / "published"), std::string::npos);
}

// A big default preview does not hold the shut-down: it is moved aside at once and removed by
// a process of its own, which still removes all of it.
TEST_F(VeskAppTest, ExitLeavesTheRemovalOfABigPreviewToAProcessOfItsOwn)
{
    const std::string preview = GetPreviewOutputFolder();
    const std::string instance = GetFolderPart(preview);
    for (int i = 0; i < 5000; ++i)
        WriteFileBytes(JoinPath(preview, FormatString("items/item%d.htm", i)), "<p>item</p>");

    m_frame->close();
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_app->GetMainFrame() == nullptr; }, kWait));
    m_app->ExitInstance();
    EXPECT_FALSE(PathExists(preview));
    // Thousands of files are not gone the moment shut-down has ended: the removal goes on.
    EXPECT_TRUE(PathExists(preview + ".removing"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return FolderEntries(instance).empty(); }, kWait));

    ASSERT_TRUE(m_app->InitInstance());
    m_frame = m_app->GetMainFrame();
}

// An update work folder that an earlier run left is deleted when the program starts.
TEST_F(VeskAppTest, StartUpDeletesStaleUpdateWorkFolders)
{
    const std::string stale =
        JoinPath(GetTempFolder(), FormatString("kestrune-updates-%u/left-behind", static_cast<unsigned>(getuid())));
    ASSERT_TRUE(std::filesystem::create_directories(stale));
    chmod(GetFolderPart(stale).c_str(), 0700);
    WriteFileBytes(JoinPath(stale, "updater.ini"), "[Files]\n");

    m_frame->close();
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_app->GetMainFrame() == nullptr; }, kWait));
    m_app->ExitInstance();
    ASSERT_TRUE(m_app->InitInstance());
    m_frame = m_app->GetMainFrame();
    EXPECT_FALSE(PathExists(stale));
}

// The controls of a window that take keys: every visible one that takes the focus but buttons,
// and each browser view as a whole (not the engine's widgets inside it).
std::vector<QWidget*> KeyTakers(QWidget* window)
{
    std::vector<QWidget*> takers;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus ||
            qobject_cast<QAbstractButton*>(widget) != nullptr)
            continue;
        bool inBrowser = false;
        for (QWidget* up = widget->parentWidget(); up != nullptr && !inBrowser; up = up->parentWidget())
            inBrowser = qobject_cast<QWebEngineView*>(up) != nullptr;
        if (!inBrowser)
            takers.push_back(widget);
    }
    return takers;
}

// The keys a user presses while looking around: the arrows, letters, Alt+Left (back in a
// browser), Tab and F1, each sent to whatever has the focus then.
void PressKeys(QWidget* window)
{
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Key key : {Key{Qt::Key_Down, {}}, Key{Qt::Key_Up, {}}, Key{Qt::Key_Right, {}},
                          Key{Qt::Key_Left, {}}, Key{Qt::Key_K, {}}, Key{Qt::Key_S, {}},
                          Key{Qt::Key_Left, Qt::AltModifier}, Key{Qt::Key_Tab, {}},
                          Key{Qt::Key_F1, {}}}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window, key.key, key.modifiers);
        QTest::qWait(10);
    }
}

// Gives the control the focus as a user does: a click into a browser view's page, the focus
// for the others.
void Focus(QWidget* taker)
{
    if (auto* browser = qobject_cast<QWebEngineView*>(taker)) {
        QWidget* surface = browser->focusProxy() != nullptr ? browser->focusProxy() : browser;
        QTest::mouseClick(surface, Qt::LeftButton, {}, surface->rect().center());
    } else {
        taker->setFocus(Qt::TabFocusReason);
    }
    QTest::qWait(10);
}

bool Loaded(CWebBrowserEx* browser)
{
    return QTest::qWaitFor([browser] { return browser->GetDocument() != nullptr; }, kWait);
}

// Keys pressed in every pane of every tab, the three browser views (the preview of a built
// page, the layout page's Overview and the help window F1 opens) included, leave the program
// running with the project still open.
TEST_F(VeskAppTest, KeysInEveryPaneOfEveryTabAndInEveryBrowserViewLeaveTheProgramRunning)
{
    const std::string project = m_folder / "site.ksp";
    WriteFileBytes(project, ProjectText());
    ASSERT_TRUE(m_frame->OpenDocument(project));
    MessageBoxes boxes;
    // A key that opens a dialog of its own is answered by closing it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(100);

    const auto log = [this] { return m_frame->GetOutputView()->GetLog(kOutputTabBuild)->GetText(); };
    ASSERT_TRUE(m_frame->RunCommand(32798));  // Rebuild All For Preview
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !m_frame->IsBuildRunning() && log().find("Success!") != std::string::npos;
    }, 120000)) << log();
    m_frame->resize(1200, 800);
    m_frame->show();
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));

    // The built index page in the preview.
    ASSERT_TRUE(m_frame->RunCommand(kCommandPreviewTab));
    CPreviewPage& preview = m_frame->GetMainView()->GetPreviewPage();
    CPreviewFilesCtrl* files = preview.GetFilesPane()->GetFilesCtrl();
    const QString index = QDir(files->GetFolder()).filePath(QStringLiteral("index.htm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files->visualRect(files->IndexOfFile(index)).isEmpty(); }, kWait));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(files->IndexOfFile(index)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.GetBrowser()->url() == QUrl::fromLocalFile(index); }, kWait));
    ASSERT_TRUE(Loaded(preview.GetBrowser()));

    // The home page in the layout page, on its Overview.
    ASSERT_TRUE(m_frame->RunCommand(kCommandLayoutTab));
    CLayoutView& layout = m_frame->GetMainView()->GetLayoutView();
    CLayoutPagesListCtrl* pages = layout.GetPagesPane()->GetList();
    QTreeWidgetItem* home = pages->findItems(QStringLiteral("home"), Qt::MatchExactly).value(0);
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(home).center());
    QTabBar* editorTabs = layout.GetPageEditorPane()->GetTabBar();

    const int tabs[] = {kCommandContentTab, kCommandLayoutTab, kCommandPreviewTab, kCommandUploadTab};
    for (const int tab : tabs) {
        for (int editorTab = 0; editorTab < (tab == kCommandLayoutTab ? editorTabs->count() : 1); ++editorTab) {
            m_frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
            ASSERT_TRUE(m_frame->RunCommand(tab));
            if (tab == kCommandLayoutTab) {
                QTest::mouseClick(editorTabs, Qt::LeftButton, {}, editorTabs->tabRect(editorTab).center());
                if (editorTab == 1) {
                    ASSERT_TRUE(Loaded(layout.GetPageEditorPane()->GetOverview()->GetBrowser()));
                }
            }
            QWidget* page = m_frame->GetActivePage();
            ASSERT_NE(page, nullptr);
            const std::vector<QWidget*> takers = KeyTakers(page);
            EXPECT_GE(takers.size(), 2u) << tab;
            for (QWidget* taker : takers) {
                // A key before may have hidden it (another tab, another editor tab).
                if (!taker->isVisible())
                    continue;
                m_frame->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
                Focus(taker);
                PressKeys(m_frame);
            }
        }
    }

    // F1 opened the help window; the same keys in its browser view.
    CHelpWindow* help = m_app->GetHelpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    ASSERT_TRUE(Loaded(help->GetBrowser()));
    help->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    Focus(help->GetBrowser());
    PressKeys(help);

    EXPECT_EQ(m_app->GetMainFrame(), m_frame);
    EXPECT_EQ(m_frame->GetDocumentPath(), project);
}

// An object whose handler throws what it is given.
class Thrower : public QObject {
public:
    std::function<void()> toThrow;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            toThrow();
        return QObject::event(event);
    }
};

TEST(VeskAppNotify, ExceptionLeavingAHandlerIsShownAndTheProgramGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> toThrow;
        std::string shown;
    };
    const CVeskException withCode("Cannot read \"a.ksp\"", ENOENT);
    const Case cases[] = {
        {"program's exception with its code", [&] { throw withCode; }, withCode.GetFullText()},
        {"other exception", [] { throw std::runtime_error("out of range"); }, "out of range"},
    };
    for (const Case& c : cases) {
        MessageBoxes boxes;
        Thrower thrower;
        thrower.toThrow = c.toThrow;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.shown, std::vector<std::string>{c.shown}) << c.name;
    }
    EXPECT_NE(withCode.GetFullText(), withCode.GetMessage());
}

}  // namespace
