/*
 * Checks the help pages in the program folder and the window that shows them. The HelpPagesTest
 * cases read the pages straight from disk and compare them with the topic table, with one another
 * and with the dialogs they describe. The HelpWindowTest cases drive a real help window through
 * HelpStage, which turns the engine's asynchronous loads into calls that return once a load has
 * ended. Window placement passes through the settings of the process, so what one window stores on
 * closing is there for the next one.
 */
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineHistory>
#include <gtest/gtest.h>

#include "App/Windows/AuthorizationDialog.h"
#include "App/Windows/HelpWindow.h"
#include "App/Upload/ResourcePropertiesDialog.h"
#include "App/Settings/SettingsDialog.h"
#include "Components/Browser/WebBrowserEx.h"
#include "Components/Controls/ControlImages.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"

namespace {

// The engine works in another process: waits are long so that a slow machine does not fail.
constexpr int kWait = 20000;

// Both the file checks and the addresses expected from the browser are built here, so the two
// always name the same folder.
QString ProgramPath(const char* relative)
{
    return QString::fromStdString(JoinPath(GetProgramFolder(), relative));
}

// Every page the application shows for a help request: the page topics, the menu topics and
// the dialog topics.
const char* const kTopics[] = {
    "content_page.htm", "layout_page.htm", "preview_page.htm", "upload_page.htm",
    "menu_file.htm", "menu_edit.htm", "menu_build.htm", "menu_translation.htm", "menu_tools.htm",
    "menu_help.htm", "source.htm", "new_content_template.htm", "add_property.htm",
    "rename_property.htm", "replacer.htm", "replacer_properties.htm", "browse_content.htm",
    "resource.htm", "find_element.htm", "string_list_dialog.htm", "image_source.htm",
    "browse_content_ex.htm", "show_when.htm", "new_show_when_rule.htm", "translation.htm",
    "new_translation_language.htm", "rename_translation_language.htm", "html_font.htm",
    "edit_translation_filter.htm", "new_filter_pair.htm", "find_translation_string.htm",
    "import_string_conflict.htm", "text_value.htm", "source_wizard.htm", "link_href.htm",
    "xsl_wizard.htm", "xslpart.htm", "preferences.htm", "ask_login_pasword.htm",
    "find_layout_element.htm", "layout_add_tag_dialog.htm",
    "content_add_template_tag_dialog.htm", "browse_content_node_set_ex.htm",
};

// Missing names are collected and compared with an empty list at the end, so one failing run
// prints all of them instead of stopping at the first.
TEST(HelpPagesTest, EveryTopicAndThePreviewNoticesAreInTheProgramFolder)
{
    // Pins the size of the table: adding or removing a topic means changing this number, and the
    // page count in the next test with it.
    EXPECT_EQ(std::size(kTopics), 43u);
    std::vector<std::string> missing;
    for (const char* topic : kTopics) {
        if (!QFile::exists(ProgramPath("help/context") + "/" + topic))
            missing.push_back(topic);
    }
    for (const char* page : {"help/index.htm", "nopreview.htm", "cannotpreview.htm"}) {
        if (!QFile::exists(ProgramPath(page)))
            missing.push_back(page);
    }
    EXPECT_EQ(missing, std::vector<std::string>());
}

// The pages are read offline: every link and picture names a file of the help folder, and no
// page runs a script or loads anything from the network.
TEST(HelpPagesTest, PagesLinkOnlyToHelpFilesThatExist)
{
    // Case matters and double quotes are required, so the pages have to write href="..." in this
    // form for a reference to be checked. The first capture is the bare address.
    const QRegularExpression reference(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""));
    int pages = 0;
    int links = 0;
    QDirIterator it(ProgramPath("help"), {QStringLiteral("*.htm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        ++pages;
        EXPECT_FALSE(text.contains(QStringLiteral("<script"), Qt::CaseInsensitive))
            << path.toStdString();
        for (auto match = reference.globalMatch(text); match.hasNext();) {
            // Keeps what stands before the first '#': "source.htm#top" becomes "source.htm", while
            // "#top" becomes empty and is skipped below as a link within the same page.
            const QString target = match.next().captured(1).section('#', 0, 0);
            ++links;
            // A colon marks an address with a scheme, such as http: or mailto:. It is reported
            // here and then skipped, because it cannot be resolved as a relative file.
            EXPECT_FALSE(target.contains(':')) << path.toStdString() << " -> " << target.toStdString();
            if (target.isEmpty() || target.contains(':'))
                continue;
            // Links are relative to the page that holds them, so "../index.htm" in help/context
            // leads to help/index.htm.
            const QString resolved = QFileInfo(path).dir().filePath(target);
            EXPECT_TRUE(QFile::exists(resolved)) << path.toStdString() << " -> " << target.toStdString();
        }
    }
    // The 43 topics, index.htm, and the getting-started, database and Bitmap Text pages: 43 + 1 +
    // 3 = 47. The two preview notices lie outside the help folder and are not counted.
    EXPECT_EQ(pages, 47);
    // The contents page alone links every topic.
    EXPECT_GT(links, 43);
}

// A file that cannot be opened reads as an empty string, just like an empty file, so callers have
// to make sure that empty text fails their check.
QString ReadHelpFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The Contents lists every other page of the help folder once, each under the title the page
// itself shows, so that no two entries read alike ("Browse dialog" stood there four times);
// the getting-started, database and Bitmap Text pages are among them.
TEST(HelpPagesTest, ContentsListsEveryPageOnceUnderItsOwnTitle)
{
    const QString index = ReadHelpFile(ProgramPath("help/index.htm"));
    // Takes only links whose sole attribute is href, with no '#' in the address and no tags inside
    // the text. An entry written differently would turn up as unlisted below.
    const QRegularExpression link(QStringLiteral("<a href=\"([^\"#]+)\">([^<]*)</a>"));
    const QRegularExpression heading(QStringLiteral("<h1>([^<]*)</h1>"));
    QStringList targets;
    QStringList texts;
    for (auto match = link.globalMatch(index); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        targets.append(found.captured(1));
        texts.append(found.captured(2));
        const QString page = ReadHelpFile(ProgramPath("help") + "/" + found.captured(1));
        // The first h1 counts as the page's title. A page that is absent or has no plain h1
        // captures an empty string, which differs from any entry that has text.
        EXPECT_EQ(heading.match(page).captured(1), found.captured(2)) << found.captured(1).toStdString();
    }
    // A set drops duplicates, so a page listed twice makes it smaller than the list. The next line
    // does the same for the titles.
    EXPECT_EQ(QSet<QString>(targets.begin(), targets.end()).size(), targets.size());
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size());
    QDirIterator it(ProgramPath("help"), {QStringLiteral("*.htm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList unlisted;
    while (it.hasNext()) {
        // Gives paths such as "context/source.htm", the same form as the links in index.htm, which
        // lies at the top of the help folder.
        const QString page = QDir(ProgramPath("help")).relativeFilePath(it.next());
        if (page != QStringLiteral("index.htm") && !targets.contains(page))
            unlisted.append(page);
    }
    EXPECT_EQ(unlisted, QStringList());
    // The search above sees only files that exist, so a page removed together with its entry would
    // pass it. These three are therefore asked for by name.
    for (const char* page : {"getting_started.htm", "databases.htm", "bitmap_text.htm"})
        EXPECT_TRUE(targets.contains(QString::fromUtf8(page))) << page;
}

// A dialog's page speaks of a Help button exactly when the dialog has one.
TEST(HelpPagesTest, DialogPagesMentionAHelpButtonOnlyWhereTheDialogHasOne)
{
    // The dialog below receives the address of this object. Locals are destroyed in reverse order,
    // so the resource outlives the dialog.
    SiteResource resource;
    const SiteResourceList resources;
    CSettingsDialog settings(nullptr);
    CAuthorizationDialog authorization(nullptr);
    CResourcePropertiesDialog resourceDialog(&resource, resources, -1, nullptr);
    const struct {
        QDialog* dialog;
        const char* page;
    } cases[] = {
        {&settings, "preferences.htm"},
        {&authorization, "ask_login_pasword.htm"},
        {&resourceDialog, "resource.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        bool hasHelpButton = false;
        // The search covers nested children too. Dropping '&' removes the shortcut marker, so
        // "&Help" and "Help" both count; text() returns a copy, and the button keeps its label.
        for (const QPushButton* button : c.dialog->findChildren<QPushButton*>())
            hasHelpButton = hasHelpButton || button->text().remove('&') == QStringLiteral("Help");
        const QString page = ReadHelpFile(ProgramPath("help/context") + "/" + c.page);
        // Without this, an unreadable page would pass for a dialog that has no Help button, since
        // neither side would mention one.
        ASSERT_FALSE(page.isEmpty());
        EXPECT_EQ(page.contains(QStringLiteral("Help button"), Qt::CaseInsensitive), hasHelpButton);
    }
}

// One stage holds one window for its whole life: showing it again on the same stage keeps the
// browser history, whereas a new stage knows only what the settings hold.
struct HelpStage {
    CHelpWindow window;

    QUrl Url() const { return window.GetBrowser()->url(); }
    // The spy is set up before Navigate so that a quick load cannot be missed. The result is true
    // only if a load ended in time and reported success; the wait comes first in the condition
    // because the signal list is empty after a timeout.
    bool ShowAndLoad(const QString& path)
    {
        QSignalSpy loaded(window.GetBrowser(), &QWebEngineView::loadFinished);
        window.Navigate(path);
        window.ShowWindowAtSavedPlace();
        return loaded.wait(kWait) && loaded.first().first().toBool();
    }
    // Tells only that some load ended, not which page or whether it succeeded, so callers check
    // Url() afterwards. A button that starts no load costs the full wait and gives false.
    bool Click(QPushButton* button)
    {
        QSignalSpy loaded(window.GetBrowser(), &QWebEngineView::loadFinished);
        QTest::mouseClick(button, Qt::LeftButton);
        return loaded.wait(kWait);
    }
    static QString Topic(const char* name)
    {
        return ProgramPath("help/context") + "/" + name;
    }
};

// Expects the size of a window with no stored placement, so no help window may have stored one in
// these settings before.
TEST(HelpWindowTest, FirstRequestShowsFourHundredBySixHundredCentredOnTheScreen)
{
    HelpStage stage;
    ASSERT_TRUE(stage.ShowAndLoad(HelpStage::Topic("content_page.htm")));
    EXPECT_EQ(stage.window.size(), QSize(400, 600));
    const QPoint offset = stage.window.frameGeometry().center()
                          - stage.window.screen()->availableGeometry().center();
    // Centres are whole pixels, so halving odd sizes can shift them slightly; a shift of one pixel
    // on both axes adds up to 2 and still passes.
    EXPECT_LE(offset.manhattanLength(), 2);
    const QImage icon = LoadControlImage(220);
    ASSERT_FALSE(icon.isNull());
    // The icon is requested at the image's own size to avoid scaling, and converted to its format
    // because images in different formats compare unequal.
    EXPECT_EQ(stage.window.windowIcon().pixmap(icon.size()).toImage().convertToFormat(icon.format()),
              icon);
}

TEST(HelpWindowTest, ClosedMaximisedItKeepsItsRectangleAndReopensMaximised)
{
    const QRect normal(QPoint(60, 50), QSize(330, 420));
    {
        HelpStage stage;
        ASSERT_TRUE(stage.ShowAndLoad(HelpStage::Topic("menu_file.htm")));
        stage.window.move(normal.topLeft());
        stage.window.resize(normal.size());
        // The window system may apply the new size later, and closing stores the size the window
        // has at that moment.
        ASSERT_TRUE(QTest::qWaitFor([&] { return stage.window.size() == normal.size(); }, kWait));
        stage.window.close();
        EXPECT_EQ(GetConfigInt(kConfigLayoutHelpWindowWidth), 330);

        // Shows the same window again, so it is maximised from the 330 by 420 rectangle just
        // stored.
        ASSERT_TRUE(stage.ShowAndLoad(HelpStage::Topic("menu_file.htm")));
        stage.window.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return stage.window.isMaximized(); }, kWait));
        stage.window.close();
    }
    // Closing while maximised changes the state, but the width and height must still be those of
    // the normal rectangle, not of the screen.
    EXPECT_EQ(GetConfigInt(kConfigLayoutHelpWindowState), 3);
    EXPECT_EQ(GetConfigInt(kConfigLayoutHelpWindowWidth), 330);
    EXPECT_EQ(GetConfigInt(kConfigLayoutHelpWindowHeight), 420);

    // The first window is gone with its block, so this one can learn its placement only from the
    // settings.
    HelpStage again;
    ASSERT_TRUE(again.ShowAndLoad(HelpStage::Topic("menu_edit.htm")));
    EXPECT_TRUE(again.window.isMaximized());
    // normalGeometry is the rectangle a maximised window returns to. Only its size is compared,
    // not its position.
    EXPECT_EQ(again.window.normalGeometry().size(), normal.size());
}

TEST(HelpWindowTest, BackAndForwardWalkTheTopicsShown)
{
    HelpStage stage;
    ASSERT_TRUE(stage.ShowAndLoad(HelpStage::Topic("menu_file.htm")));
    ASSERT_TRUE(stage.ShowAndLoad(HelpStage::Topic("menu_edit.htm")));

    // The second topic was loaded last, so Back must reach the first one and Forward the second
    // again.
    ASSERT_TRUE(stage.Click(stage.window.GetBackButton()));
    EXPECT_EQ(stage.Url(), QUrl::fromLocalFile(HelpStage::Topic("menu_file.htm")));
    ASSERT_TRUE(stage.Click(stage.window.GetForwardButton()));
    EXPECT_EQ(stage.Url(), QUrl::fromLocalFile(HelpStage::Topic("menu_edit.htm")));
}

TEST(HelpWindowTest, BackOnTheFirstPageDoesNothingAndShowsNoMessage)
{
    HelpStage stage;
    ASSERT_TRUE(stage.ShowAndLoad(HelpStage::Topic("replacer.htm")));
    // Created after the first page has loaded, so any load it counts comes from the clicks below.
    QSignalSpy loads(stage.window.GetBrowser(), &QWebEngineView::loadStarted);
    QTest::mouseClick(stage.window.GetBackButton(), Qt::LeftButton);
    QTest::mouseClick(stage.window.GetForwardButton(), Qt::LeftButton);
    // No signal tells that a click did nothing, so events are left to run for a moment before the
    // count is read.
    QTest::qWait(200);
    EXPECT_EQ(loads.count(), 0);
    EXPECT_EQ(stage.Url(), QUrl::fromLocalFile(HelpStage::Topic("replacer.htm")));
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible() && qobject_cast<QMessageBox*>(widget));
}

TEST(HelpWindowTest, ContentsShowsTheProgramFoldersIndex)
{
    HelpStage stage;
    ASSERT_TRUE(stage.ShowAndLoad(HelpStage::Topic("resource.htm")));
    ASSERT_TRUE(stage.Click(stage.window.GetContentsButton()));
    EXPECT_EQ(stage.Url(), QUrl::fromLocalFile(ProgramPath("help/index.htm")));
}

TEST(HelpWindowTest, ClosingHidesTheWindowAndKeepsItsHistory)
{
    HelpStage stage;
    ASSERT_TRUE(stage.ShowAndLoad(HelpStage::Topic("menu_tools.htm")));
    // Closing must only hide the window: the Back click further down still finds the page shown
    // before it.
    stage.window.close();
    EXPECT_FALSE(stage.window.isVisible());

    ASSERT_TRUE(stage.ShowAndLoad(HelpStage::Topic("menu_help.htm")));
    EXPECT_TRUE(stage.window.isVisible());
    ASSERT_TRUE(stage.Click(stage.window.GetBackButton()));
    EXPECT_EQ(stage.Url(), QUrl::fromLocalFile(HelpStage::Topic("menu_tools.htm")));
}

// Escape closes the window as its close button does (the placement is kept), with the focus on
// a button or inside the page shown.
TEST(HelpWindowTest, EscapeClosesTheWindowFromTheButtonsAndFromThePage)
{
    HelpStage stage;
    for (const bool inPage : {false, true}) {
        SCOPED_TRACE(inPage ? "focus in the page" : "focus on a button");
        ASSERT_TRUE(stage.ShowAndLoad(HelpStage::Topic("menu_file.htm")));
        stage.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&stage.window));
        // Clears the stored width so that the check at the end of the round can only be met by
        // this closing, not by the value left from the round before.
        SetConfigInt(0, kConfigLayoutHelpWindowWidth);
        if (inPage) {
            // The web view passes its focus to an inner widget, so the click and the focus check
            // have to address that widget rather than the view.
            QWidget* page = stage.window.GetBrowser()->focusProxy();
            ASSERT_NE(page, nullptr);
            QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(20, 120));
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasFocus(); }, kWait));
        } else {
            stage.window.GetContentsButton()->setFocus();
        }
        // Sent to the native window rather than to a widget, so Qt delivers the key to whatever
        // holds the focus, as with a real key press.
        QTest::keyClick(stage.window.windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !stage.window.isVisible(); }, kWait));
        EXPECT_EQ(GetConfigInt(kConfigLayoutHelpWindowWidth), stage.window.width());
    }
}

TEST(HelpWindowTest, BrowserFillsTheWindowBelowTheButtons)
{
    HelpStage stage;
    ASSERT_TRUE(stage.ShowAndLoad(HelpStage::Topic("menu_build.htm")));
    stage.window.resize(520, 470);
    // Waits for the browser's width rather than the window's, because the children are laid out
    // after the window has its size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.window.GetBrowser()->width() == 520; }, kWait));
    const QRect browser = stage.window.GetBrowser()->geometry();
    const QRect back = stage.window.GetBackButton()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row below
    // the button, and 8 is the gap. For the same reason the browser's bottom in a window 470 high
    // is 469.
    EXPECT_EQ(browser.top(), back.bottom() + 1 + 8);
    EXPECT_EQ(browser.left(), 0);
    EXPECT_EQ(browser.width(), stage.window.width());
    EXPECT_EQ(browser.bottom(), stage.window.height() - 1);
}

} // namespace
