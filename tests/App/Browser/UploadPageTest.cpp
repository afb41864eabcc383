/*
 * Drives a CUploadPage inside a real window and checks what goes in against what comes out.
 * Project XML enters through LoadDocument, changes are made through the page's own widgets or
 * setters, and the results are read back with GetUploadSettings or by saving into a fresh
 * document. The fixture tests call Open before Load, because Load needs a page that exists.
 * Splitter ratios pass through the settings file, which is removed around each fixture test so
 * that none inherits another's layout. The preview tests depend on web engine loads that finish
 * later, so they wait for a condition instead of checking at once.
 */
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

#include "App/Preview/PreviewBrowserCtrl.h"
#include "App/Preview/PreviewFiles.h"
#include "App/Pages/ProjectPathSeam.h"
#include "App/Upload/ResourcesCtrl.h"
#include "App/Upload/UploadPage.h"
#include "App/Upload/UploadSettingsCtrl.h"
#include "Components/Controls/EditEx.h"
#include "Components/Controls/ListCtrlEx.h"
#include "Components/Windows/Splitter.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Publishing/Translation/TranslationTable.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Xml/XmlTestSupport.h"
#include "Support/TestFiles.h"

namespace {

// The engine works in another process: waits are long so that a slow machine does not fail.
constexpr int kWait = 20000;

// Both parts of a project in the form the project file stores them.
const char* const kOutputSettings =
    "<kx:output-settings active-version=\"0\">"
    "<kx:version type=\"ftp\" path=\"/www\" absolute-paths=\"yes\" "
    "http-root=\"http://example.test/\" host=\"ftp.example.test\" port=\"2121\" "
    "user=\"ann\" password-remember=\"no\" proxy-enabled=\"yes\" proxy-type=\"1\" "
    "proxy-host=\"proxy.test\" proxy-port=\"8021\" proxy-user=\"bob\" "
    "proxy-password-remember=\"no\">"
    "<uploaded-file target=\"a.html\" binary=\"no\" file-crc=\"12345\" settings-crc=\"-1\"/>"
    "</kx:version></kx:output-settings>";
// The XML holds logo before about, yet the list shows logo in its second row. The tests that click
// a row assert this first, so they cannot pick the wrong resource unnoticed.
const char* const kResources =
    "<kx:resources>"
    "<kx:resource id=\"logo\" source=\"img/logo.png\" target=\"images/logo.png\" type=\"binary\"/>"
    "<kx:resource id=\"about\" source=\"about.txt\" target=\"\" type=\"text\"/>"
    "</kx:resources>";

// Gives a part of a document as text that can be compared with the constants above, which carry no
// namespace declarations. A missing part becomes "(none)", which no XML text can equal.
std::string Part(const CXmlNode& document, const char* name)
{
    const CXmlNode part = XmlFindDescendant(document, name);
    return part.IsNull() ? std::string("(none)") : WithoutNamespaceDeclarations(part.GetXml());
}

// The page in a window of its own, over the real settings file of the process.
class UploadPageTest : public ::testing::Test {
protected:
    // Ratios left by an earlier run would replace the default splitter positions. The result is
    // ignored because the file need not exist.
    void SetUp() override { std::remove(GetConfigFilePath().c_str()); }
    void TearDown() override
    {
        // The page goes first because destroying it writes the splitter ratios to the settings
        // file. Removed any earlier, the file would come back and reach the next test.
        page.reset();
        // The preview tests install a provider that captures a local folder by reference, so it
        // must not stay in place for later tests.
        SetProjectPathProvider({});
        std::remove(GetConfigFilePath().c_str());
    }

    // Can be called again after page.reset() to reopen the page with the stored settings. The
    // height of 500 matters: the settings fit into it without a scroll bar.
    void Open()
    {
        page = std::make_unique<CUploadPage>();
        ASSERT_TRUE(page->Create(CUploadPage::kTemplateId, &window));
        page->resize(1000, 500);
        window.resize(1000, 500);
        page->show();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // An empty string gives a project with neither output settings nor resources.
    void Load(const std::string& parts)
    {
        document = ParseDocument(WebsiteText("", parts));
        page->LoadDocument(document);
    }

    // Reads the version the page has active now, not the loaded XML. An index outside the versions
    // makes at() throw and so fails the test.
    UploadSettings Active()
    {
        UPLOAD_SETTINGS_SET set;
        page->GetUploadSettings(set);
        return set.versions.at(set.activeIndex);
    }

    // Declared before the page so that it is destroyed after it, since members go in reverse order
    // and the page was created with this window.
    QWidget window;
    std::unique_ptr<CUploadPage> page;
    CXmlNode document;
};

TEST_F(UploadPageTest, AProjectWithoutEitherPartShowsNoResourcesAndTheDefaultVersion)
{
    Open();
    Load("");
    EXPECT_EQ(page->GetResources().GetCount(), 0);
    UPLOAD_SETTINGS_SET expected;
    AddDefaultUploadSettings(expected);
    UPLOAD_SETTINGS_SET shown;
    page->GetUploadSettings(shown);
    EXPECT_FALSE(UploadSettingsDiffer(shown, expected));
    EXPECT_FALSE(page->IsModified());
    // A null document is refused with an exception when loading, while saving into one must return
    // quietly: an exception there would fail the test.
    EXPECT_TRUE(Thrown([&] { page->LoadDocument(CXmlNode()); }).has_value());
    page->SaveDocument(CXmlNode());
}

TEST_F(UploadPageTest, SavingWritesTheShownSettingsThenTheResources)
{
    Open();
    Load(std::string(kOutputSettings) + kResources);
    EXPECT_EQ(page->GetResources().GetCount(), 2);
    EXPECT_EQ(page->GetSettingsEditor()->GetHostEdit()->text(), QStringLiteral("ftp.example.test"));

    // A value typed and not yet read back counts.
    page->GetSettingsEditor()->GetUserEdit()->setText(QStringLiteral("carl"));
    EXPECT_TRUE(page->IsModified());
    // Saving into a new document proves that both parts come from the page and are not left over
    // from the loaded XML.
    const CXmlNode saved = ParseDocument(WebsiteText("", ""));
    page->SaveDocument(saved);
    std::string expected = kOutputSettings;
    // The quotes belong to the search text, so only the whole attribute value matches. Everything
    // else, including the uploaded-file record, has to come back unchanged.
    expected.replace(expected.find("\"ann\""), 5, "\"carl\"");
    EXPECT_EQ(Part(saved, "kx:output-settings"), expected);
    EXPECT_EQ(Part(saved, "kx:resources"), kResources);
    std::string parts;
    // Collects the names of the root's children in order. The two saved parts must follow the
    // content and layout that were there already, settings before resources.
    for (CXmlNode part = saved.GetDocumentElement().GetFirstChild(); !part.IsNull();
         part = part.GetNextSibling())
        parts += part.GetNodeName() + " ";
    EXPECT_EQ(parts, "kx:content kx:layout kx:output-settings kx:resources ");

    // The user field still holds "carl" and not the loaded "ann", yet the page counts as
    // unmodified once the mark is cleared.
    page->SetModified(false);
    EXPECT_FALSE(page->IsModified());
}

TEST_F(UploadPageTest, SettingsGivenBackMarkThePageOnlyWhenTheyDiffer)
{
    struct Case {
        const char* name;
        bool modifiedBefore;
        bool newRecord;
        bool modifiedAfter;
    };
    // The second row shows that giving back an equal set does not clear a mark set earlier; the
    // third that one added upload record is enough to set it.
    const Case cases[] = {
        {"equal set, clean", false, false, false},
        {"equal set, already modified", true, false, true},
        {"new upload record", false, true, true},
    };
    Open();
    for (const Case& c : cases) {
        // Loading anew in each round gives every case the same starting set.
        Load(kOutputSettings);
        page->SetModified(c.modifiedBefore);
        UPLOAD_SETTINGS_SET returned;
        page->GetUploadSettings(returned);
        if (c.newRecord)
            returned.versions[0].uploadedFiles["b.png"] = UploadedFileRecord{"b.png", true, 7, 8};
        page->SetUploadSettings(returned);
        EXPECT_EQ(page->IsModified(), c.modifiedAfter) << c.name;
        UPLOAD_SETTINGS_SET shown;
        page->GetUploadSettings(shown);
        EXPECT_FALSE(UploadSettingsDiffer(shown, returned)) << c.name;
    }
}

TEST_F(UploadPageTest, SplittersStartAtTheirDefaultsAndStoreTheirRatiosOnClosing)
{
    Open();
    // The bar belongs to neither pane, so its width is taken off before the share is worked out.
    const double half = page->GetSettingsEditor()->width()
                        / static_cast<double>(page->GetMainSplitter()->width() - CSplitter::kBarSize);
    EXPECT_NEAR(half, 0.5, 0.01);
    const double resources = page->GetResourcesPane()->width()
                             / static_cast<double>(page->GetSubSplitter()->width() - CSplitter::kBarSize);
    EXPECT_NEAR(resources, 0.3, 0.01);

    // Both values differ from the defaults of 0.5 and 0.3, so finding them in the settings file
    // shows that they were really stored.
    page->GetMainSplitter()->SetRatio(0.6);
    page->GetSubSplitter()->SetRatio(0.45);
    // Destroying the page stores the ratios as whole numbers, 100000 times the fraction: 0.6
    // becomes 60000 and 0.45 becomes 45000.
    page.reset();
    EXPECT_EQ(GetConfigInt(kConfigLayoutUploadPageSplitter1Ratio), 60000);
    EXPECT_EQ(GetConfigInt(kConfigLayoutUploadPageSubSplitterRatio), 45000);

    // The main ratio is the share of the sub splitter, so 0.6 leaves the settings editor 0.4. At
    // the default of 0.5 both sides are equal, which is why the editor could be measured above.
    Open();
    EXPECT_NEAR(page->GetSubSplitter()->width()
                    / static_cast<double>(page->GetMainSplitter()->width() - CSplitter::kBarSize),
                0.6, 0.01);
}

TEST_F(UploadPageTest, AClickedResourceShowsInTheResourcePreview)
{
    ScopedTempDir folder;
    WriteFileBytes(folder / "x/img/logo.png", "not really an image");
    // A resource's source is relative to the folder of the project file: img/logo.png beside
    // x/p.ksp is x/img/logo.png. The project file itself is never written, as only its path
    // counts.
    SetProjectPathProvider([&] { return folder / "x/p.ksp"; });
    Open();
    Load(kResources);
    auto* preview = page->findChild<CPreviewBrowserCtrl*>(QStringLiteral("ResourcePreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview, page->GetPreviewBrowser());
    QUrl loaded;
    // The success flag is ignored because the file's bytes are no real image; the test asks only
    // which URL was loaded.
    QObject::connect(preview, &QWebEngineView::loadFinished, preview,
                     [&](bool) { loaded = preview->url(); });

    CListCtrlEx* list = page->GetResourcesPane()->GetList();
    ASSERT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("logo"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(folder / "x/img/logo.png"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded == file; }, kWait)) << loaded.toString().toStdString();

    // Ctrl adds the first row to the selection. With two resources selected there is no single
    // file to show, so the notice has to return.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded == QUrl(GetNoResourcePreviewUrl()); }, kWait))
        << loaded.toString().toStdString();
}

// The preview of a resource whose file is missing says which file, instead of the engine's
// own error page.
TEST_F(UploadPageTest, TheResourcePreviewNamesAMissingFile)
{
    ScopedTempDir folder;
    SetProjectPathProvider([&] { return folder / "x/p.ksp"; });
    Open();
    Load(kResources);
    CPreviewBrowserCtrl* preview = page->GetPreviewBrowser();
    // Stays true once any load has succeeded, which may be a notice loaded on the way. The check
    // of the text below decides whether the right page is showing.
    bool loaded = false;
    QObject::connect(preview, &QWebEngineView::loadFinished, preview,
                     [&](bool ok) { loaded = loaded || ok; });
    CListCtrlEx* list = page->GetResourcesPane()->GetList();
    ASSERT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("logo"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, kWait));
    std::string text;
    const std::string missing = folder / "x/img/logo.png";
    // toPlainText delivers its result later through the callback, so each attempt waits for done
    // before it looks at the text. The outer wait asks again because the page may still be showing
    // earlier content.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        bool done = false;
        preview->page()->toPlainText([&](const QString& plain) {
            text = plain.toStdString();
            done = true;
        });
        return QTest::qWaitFor([&] { return done; }, kWait) && text.find(missing) != std::string::npos;
    }, kWait)) << text;
    EXPECT_EQ(text.find("ERR_FILE_NOT_FOUND"), std::string::npos) << text;
}

// The resource preview speaks of the resources, not of the Preview page's Files list.
TEST_F(UploadPageTest, TheResourcePreviewStartsWithItsOwnNotice)
{
    Open();
    Load(kResources);
    CPreviewBrowserCtrl* preview = page->GetPreviewBrowser();
    ASSERT_NE(preview, nullptr);
    // The URL is polled because the first load may finish before a test could connect to
    // loadFinished.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->url() == QUrl(GetNoResourcePreviewUrl()); }, kWait))
        << preview->url().toString().toStdString();
    EXPECT_NE(GetNoResourcePreviewUrl(), GetNoPreviewUrl());
    // Reads the notice from disk, so its wording is checked without depending on the engine.
    QFile notice(QUrl(GetNoResourcePreviewUrl()).toLocalFile());
    ASSERT_TRUE(notice.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(notice.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Resources list")));
    EXPECT_FALSE(text.contains(QStringLiteral("Files list")));
}

// A pane too short for the settings scrolls, and the keyboard brings every field into view:
// the proxy's user and password at the bottom too.
TEST_F(UploadPageTest, TheSettingsScrollWhenThePaneIsTooShort)
{
    Open();
    Load(kOutputSettings);
    QScrollArea* pane = page->findChild<QScrollArea*>();
    ASSERT_NE(pane, nullptr);
    CUploadSettingsCtrl* editor = page->GetSettingsEditor();
    EXPECT_FALSE(pane->verticalScrollBar()->isVisible());

    window.resize(1000, 220);
    page->resize(1000, 220);
    // Qt sends focus events only within the active window, and the scrolling tested here is set
    // off by focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->verticalScrollBar()->isVisible(); }, kWait));
    const QRect visible = pane->viewport()->rect();
    // These fields are enabled only because the loaded version has its proxy switched on; a
    // disabled field could not take the focus.
    for (QWidget* field : {static_cast<QWidget*>(editor->GetProxyUserEdit()),
                           static_cast<QWidget*>(editor->GetProxyPasswordEdit())}) {
        EXPECT_TRUE(field->isEnabled());
        field->setFocus(Qt::TabFocusReason);
        // The field's rectangle is moved into viewport coordinates, and contains() demands that
        // the whole field is visible, not just an edge.
        const QRect shown(field->mapTo(pane->viewport(), QPoint()), field->size());
        EXPECT_TRUE(visible.contains(shown)) << field->metaObject()->className();
    }
}

TEST_F(UploadPageTest, ControlsAreOffDuringABuildAndFollowTheirRulesAfter)
{
    Open();
    Load("");
    CUploadSettingsCtrl* editor = page->GetSettingsEditor();
    page->EnableControls(false);
    EXPECT_FALSE(page->isEnabled());
    EXPECT_FALSE(page->GetResourcesPane()->isEnabled());
    EXPECT_FALSE(editor->GetPathEdit()->isEnabled());
    EXPECT_FALSE(editor->GetBrowseButton()->isEnabled());

    // Switching the controls back on does not enable everything: each field returns to the rule of
    // the version shown, so the host stays off for a local one.
    page->EnableControls(true);
    EXPECT_TRUE(page->GetResourcesPane()->isEnabled());
    EXPECT_TRUE(editor->GetPathEdit()->isEnabled());
    // A local version: "..." on, the FTP fields off.
    EXPECT_TRUE(editor->GetBrowseButton()->isEnabled());
    EXPECT_FALSE(editor->GetHostEdit()->isEnabled());
}

TEST_F(UploadPageTest, TheSettingsFollowTheSitesLanguages)
{
    Open();
    Load(kOutputSettings);
    TRANSLATION_DATA data;
    // The later calls change only data, so the page must follow the language through the link made
    // here.
    page->SetTranslationData(data);
    ASSERT_EQ(TRANSLATION_TABLE::AddLanguage("de", data.table), 1);
    ASSERT_EQ(SetCurrentLanguage(0, data), 1);
    // The new language's version is a default one, shown in place of the first.
    EXPECT_EQ(Active().host, "");
    ASSERT_EQ(SetCurrentLanguage(-1, data), 1);
    EXPECT_EQ(Active().host, "ftp.example.test");
    UPLOAD_SETTINGS_SET set;
    page->GetUploadSettings(set);
    // Going back to the first language keeps the version made for "de": one for each of the two
    // languages.
    EXPECT_EQ(set.versions.size(), 2u);
}

// A page one of whose panes cannot be made.
class PageWithoutPane : public CUploadPage {
public:
    // The number is also the row in the test's case table: 0 leaves out the preview, 1 the
    // resources, 2 the settings.
    explicit PageWithoutPane(int missing) : m_missing(missing) {}

protected:
    CPreviewBrowserCtrl* MakePreviewBrowser(QWidget* parent) override
    {
        return m_missing == 0 ? nullptr : CUploadPage::MakePreviewBrowser(parent);
    }
    CResourcesCtrl* MakeResourcesPane(QWidget* parent) override
    {
        return m_missing == 1 ? nullptr : CUploadPage::MakeResourcesPane(parent);
    }
    CUploadSettingsCtrl* MakeSettingsEditor(QWidget* parent) override
    {
        return m_missing == 2 ? nullptr : CUploadPage::MakeSettingsEditor(parent);
    }

private:
    int m_missing;
};

TEST_F(UploadPageTest, ThePageDoesWithoutThePreviewOrTheResourcesButNotWithoutTheSettings)
{
    struct Case {
        const char* missing;
        bool created;
    };
    const Case cases[] = {{"preview", true}, {"resources", true}, {"settings", false}};
    for (int i = 0; i < 3; ++i) {
        QWidget frame;
        PageWithoutPane made(i);
        EXPECT_EQ(made.Create(CUploadPage::kTemplateId, &frame), cases[i].created) << cases[i].missing;
        // Without the settings editor Create fails, and there is nothing to measure or save.
        if (!cases[i].created)
            continue;
        made.resize(800, 400);
        made.show();
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        // 794 is the page's 800 pixels less 6. The settings keep their half even when a pane on
        // the other side is absent.
        EXPECT_NEAR(made.GetSettingsEditor()->width() / 794.0, 0.5, 0.01) << cases[i].missing;
        made.LoadDocument(ParseDocument(WebsiteText("", kResources)));
        const CXmlNode saved = ParseDocument(WebsiteText("", ""));
        made.SaveDocument(saved);
        // The loaded project held resources only, so the settings found here are the default
        // version, written although a pane is missing.
        EXPECT_NE(Part(saved, "kx:output-settings"), "(none)") << cases[i].missing;
    }
}

} // namespace
