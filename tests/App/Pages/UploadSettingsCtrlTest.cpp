/*
 * Checks the upload settings pane: which controls are enabled, how typed text is read back into an
 * entry, the folder chooser, the switch between languages, the Tab order and the layout. Show
 * loads a set with a single entry and Read collects the controls into a fresh set and returns its
 * active entry, so a test can compare what went in with what comes out. The language test works
 * with a set of several versions instead, where the pane has to store the entry on show before it
 * displays another.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "App/Upload/UploadSettingsCtrl.h"
#include "Components/Controls/ComboBoxEx2.h"
#include "Components/Controls/EditEx.h"
#include "Components/Dialogs/SystemDialogs.h"
#include "Publishing/Translation/TranslationTable.h"

namespace {

struct UploadSettingsCtrlTest : ::testing::Test {
    QWidget window;
    CUploadSettingsCtrl pane;

    void SetUp() override
    {
        window.resize(520, 400);
        ASSERT_TRUE(pane.Create(&window, QRect(0, 0, 520, 400), 1));
        window.show();
    }

    void Show(const UploadSettings& entry)
    {
        UPLOAD_SETTINGS_SET set;
        set.versions = {entry};
        pane.SetSettings(set);
    }

    // Reading goes through a new set, so the values come from the pane and not from what Show was
    // given. at() throws if the active index lies outside the versions.
    UploadSettings Read()
    {
        UPLOAD_SETTINGS_SET set;
        pane.GetSettings(set);
        return set.versions.at(set.activeIndex);
    }
};

TEST_F(UploadSettingsCtrlTest, EnablingRulesFollowTheCheckBoxes)
{
    struct Case {
        const char* name;
        bool ftp, proxy, absolute;
        bool hostOn, proxyOn, browseOn, httpRootOn;
    };
    // The host fields and the proxy box follow FTP, while the browse button is its opposite. The
    // proxy fields need both FTP and proxy: a stored proxy flag with FTP off leaves them disabled.
    // The http root follows the absolute box.
    const Case cases[] = {
        {"local", false, false, false, false, false, true, false},
        {"proxy with FTP off", false, true, false, false, false, true, false},
        {"FTP", true, false, true, true, false, false, true},
        {"FTP and proxy", true, true, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        Show(UploadSettings{});
        // Clicked as a user would, in an order that leaves the proxy box last.
        if (c.ftp)
            QTest::mouseClick(pane.GetFtpCheck(), Qt::LeftButton);
        if (c.proxy) {
            // With FTP off the proxy box is disabled: the stored state is shown instead.
            UploadSettings entry = Read();
            // Starts from Read rather than a new entry, so that the FTP click made just before is
            // kept.
            entry.proxyEnabled = true;
            Show(entry);
        }
        if (c.absolute)
            QTest::mouseClick(pane.GetAbsoluteCheck(), Qt::LeftButton);
        EXPECT_EQ(pane.GetHostEdit()->isEnabled(), c.hostOn) << c.name;
        EXPECT_EQ(pane.GetPasswordEdit()->isEnabled(), c.hostOn) << c.name;
        EXPECT_EQ(pane.GetProxyCheck()->isEnabled(), c.hostOn) << c.name;
        EXPECT_EQ(pane.GetProxyHostEdit()->isEnabled(), c.proxyOn) << c.name;
        EXPECT_EQ(pane.GetProxyTypeList()->isEnabled(), c.proxyOn) << c.name;
        EXPECT_EQ(pane.GetProxyRememberCheck()->isEnabled(), c.proxyOn) << c.name;
        EXPECT_EQ(pane.GetBrowseButton()->isEnabled(), c.browseOn) << c.name;
        EXPECT_EQ(pane.GetHttpRootEdit()->isEnabled(), c.httpRootOn) << c.name;
        EXPECT_TRUE(pane.GetPathEdit()->isEnabled()) << c.name;
    }
}

TEST_F(UploadSettingsCtrlTest, ControlsReadBackIntoTheEntry)
{
    UploadSettings entry;
    entry.type = kUploadTypeFtp;
    entry.proxyEnabled = true;
    Show(entry);
    // Showing an entry sets the controls by code and must not count as an edit.
    EXPECT_FALSE(pane.IsModified());
    struct Port {
        const char* typed;
        int value;
    };
    // A port is read from its leading digits: "21abc" gives 21, and "abc", which has none, gives
    // 0.
    for (const Port& port : {Port{"21abc", 21}, Port{"abc", 0}, Port{"2121", 2121}}) {
        // Typed keys are added to the text that is there, so the earlier port has to go first.
        pane.GetPortEdit()->clear();
        QTest::keyClicks(pane.GetPortEdit(), port.typed);
        pane.GetProxyPortEdit()->clear();
        QTest::keyClicks(pane.GetProxyPortEdit(), port.typed);
        const UploadSettings read = Read();
        EXPECT_EQ(read.port, port.value) << port.typed;
        EXPECT_EQ(read.proxyPort, port.value) << port.typed;
    }
    EXPECT_TRUE(pane.IsModified());
    QTest::keyClicks(pane.GetPasswordEdit(), "secret");
    EXPECT_EQ(pane.GetPasswordEdit()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(pane.GetRememberCheck(), Qt::LeftButton);
    // The position in the list is itself the stored type, so index 3 reads back as 3.
    pane.GetProxyTypeList()->setCurrentIndex(3);
    const UploadSettings read = Read();
    EXPECT_EQ(read.type, kUploadTypeFtp);
    EXPECT_EQ(read.password, "secret");
    EXPECT_TRUE(read.passwordRemember);
    EXPECT_EQ(read.proxyType, 3);
}

TEST_F(UploadSettingsCtrlTest, BrowseReplacesTheOutputPath)
{
    std::string title;
    // Stands in for the folder dialog. Returning true means that a folder was chosen, and the last
    // parameter carries it back.
    SetFolderDialogHook([&](QWidget*, const std::string& caption, std::string& folder) {
        title = caption;
        folder = "/srv/site";
        return true;
    });
    // A default entry has FTP off, which is what enables the browse button.
    Show(UploadSettings{});
    QTest::mouseClick(pane.GetBrowseButton(), Qt::LeftButton);
    // The hook writes to the local title, so it is removed before the test ends.
    SetFolderDialogHook({});
    EXPECT_EQ(title, "Browse");
    EXPECT_EQ(Read().path, "/srv/site");
    EXPECT_TRUE(pane.IsModified());
}

TEST_F(UploadSettingsCtrlTest, ALanguageSwitchStoresTheShownEntryAndShowsTheNewOne)
{
    TRANSLATION_DATA data;
    ASSERT_EQ(TRANSLATION_TABLE::AddLanguage("de", data.table), 1);
    ASSERT_EQ(TRANSLATION_TABLE::AddLanguage("fr", data.table), 1);
    UPLOAD_SETTINGS_SET set;
    // Version 0 belongs to the original text and language n to version n + 1, so two languages
    // need three versions.
    set.versions.resize(3);
    set.versions[2].path = "/out/fr";
    pane.SetSettings(set);
    pane.SetTranslationData(data);
    // Typed into version 0 and not stored by any call here; the switch below has to save it before
    // it shows "/out/fr".
    QTest::keyClicks(pane.GetPathEdit(), "/out/original");

    ASSERT_EQ(SetCurrentLanguage(1, data), 1);  // "fr": version 2
    EXPECT_EQ(pane.GetPathEdit()->text(), "/out/fr");
    pane.GetPathEdit()->setText("/out/fr2");
    // Index -1 is the original text and leads back to version 0.
    ASSERT_EQ(SetCurrentLanguage(-1, data), 1);
    EXPECT_EQ(pane.GetPathEdit()->text(), "/out/original");

    UPLOAD_SETTINGS_SET read;
    pane.GetSettings(read);
    EXPECT_EQ(read.activeIndex, 0);
    EXPECT_EQ(read.versions.at(0).path, "/out/original");
    // The edit made in French survives the switch away from it, in its own version.
    EXPECT_EQ(read.versions.at(2).path, "/out/fr2");
}

TEST_F(UploadSettingsCtrlTest, TabSkipsDisabledControlsAndWraps)
{
    UploadSettings entry;
    // With FTP on and proxy off, the browse button and the proxy fields are disabled. The http
    // path is disabled too, as the absolute box is not ticked.
    entry.type = kUploadTypeFtp;
    Show(entry);
    window.activateWindow();
    // The application reports a focus widget only while one of its windows is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Step {
        QWidget* from;
        Qt::KeyboardModifiers modifiers;
        QWidget* to;
    };
    // Each step sets its own starting point, so one wrong target does not spoil the next step. The
    // last two steps are the same wrap in both directions.
    const Step steps[] = {
        {pane.GetPathEdit(), Qt::NoModifier, pane.GetAbsoluteCheck()},  // "..." is disabled
        {pane.GetAbsoluteCheck(), Qt::NoModifier, pane.GetFtpCheck()},  // so is the http path
        {pane.GetProxyCheck(), Qt::NoModifier, pane.GetPathEdit()},      // no proxy: wraps
        {pane.GetPathEdit(), Qt::ShiftModifier, pane.GetProxyCheck()},
    };
    for (const Step& step : steps) {
        step.from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(step.from, Qt::Key_Tab, step.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), step.to)
            << step.from->metaObject()->className() << " -> "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "none");
    }
}

TEST_F(UploadSettingsCtrlTest, RowsKeepTheirWidthLimits)
{
    // The label column is 100 pixels, or as wide as the longest label needs in this font; no
    // label's text touches the fields ("Http output path:", "Proxy host name:").
    int labelColumn = 100;
    for (const QLabel* label : pane.findChildren<QLabel*>()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        // Measured from the end of the text, not of the label, which may be wider than its text:
        // at least 6 pixels stay free before the fields.
        EXPECT_GE(pane.GetPathEdit()->x() - (label->x() + label->sizeHint().width()), 6)
            << label->text().toStdString();
        labelColumn = std::max(labelColumn, label->width());
    }
    EXPECT_EQ(pane.GetPathEdit()->height(), 20);
    // The 5 is the left margin. With short labels the fields start at 105; a label that needs 130
    // pixels moves them to 135.
    EXPECT_EQ(pane.GetPathEdit()->x(), 5 + labelColumn);
    // Room to spare: the path with its "..." stops at 400 pixels.
    window.resize(700, 400);
    pane.resize(700, 400);
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge.
    EXPECT_EQ(pane.GetBrowseButton()->geometry().right() + 1 - pane.GetPathEdit()->x(), 400);
    window.resize(300, 400);
    pane.resize(300, 400);
    // In a narrow pane the limit of 400 no longer matters: the button ends 5 pixels before the
    // right edge, at 295, and the path takes what is left.
    EXPECT_EQ(pane.GetBrowseButton()->geometry().right() + 1, 300 - 5);
}

}  // namespace
