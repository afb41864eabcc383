/*
 * Runs the project commands (new, open, save, save as, save copy, export and import) against real
 * files in the fixture's folder, and checks the files as well as the frame's title, path, recent
 * list and modified state. A typical test writes a project, opens it through MakeFrame, queues the
 * answers for file dialogs and message boxes, and then runs the command, which takes those answers
 * in order. Saved files are read back and compared by part, by selected paths or byte for byte.
 * The fixture below records recent files through a replaced service that lives only as long as the
 * test.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "App/Services/ApplicationServices.h"
#include "App/Upload/ResourcesCtrl.h"
#include "App/Upload/UploadPage.h"
#include "Components/Controls/ListCtrlEx.h"
#include "Shared/Base/StringFormat.h"
#include "App/Frame/MainFrameTestSupport.h"
#include "App/Frame/VeskView.h"
#include "Publishing/Pages/CrcInfo.h"
#include "Publishing/Common/ReplaceRule.h"
#include "Publishing/Pages/SiteGenerator.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Publishing/Translation/TranslationSerialization.h"
#include "Publishing/Upload/UploadResources.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

namespace {

// Adds to the frame fixture a recorder for recent files and helpers that write and read whole
// projects.
class ProjectTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ApplicationServices services;
        // The callback holds this object, so it must not stay installed after the test ends.
        services.addRecentFile = [this](const std::string& path) { recent.push_back(path); };
        SetApplicationServices(services);
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, so that nothing done there can still reach the
        // recorder.
        SetApplicationServices({});
        FrameFixture::TearDown();
    }

    // The fixture project with every part a save writes, each filled by the core's own
    // writer, an unknown part, and the translation table's stored language `language`.
    std::string WriteFullProject(const std::string& name, int language = 0)
    {
        CXmlNode document;
        // EXPECT is used throughout because gtest's ASSERT macros return without a value, which a
        // function returning a string does not allow.
        EXPECT_EQ(XmlCreateDocument(document), 1);
        EXPECT_TRUE(document.LoadXml(ProjectText(
            "<kx:content-templates><kx:template title=\"Note\"><note/></kx:template>"
            "</kx:content-templates><kx:unknown-part>lost</kx:unknown-part>")));
        // From here on each writer adds its part to the loaded document, so the project text has
        // to be loaded first.
        SaveReplaceRules({{"(c)", "&#169;", true, ""}}, document);
        TRANSLATION_TABLE table;
        table.languages = {"de"};
        TRANSLATION_FILTERS filters;
        // The table has one language, so index 0 is valid and names "de". A caller passing 5 gets
        // a file that can be written but is refused when opened.
        EXPECT_EQ(SaveTranslationTable(table, filters, language, document), 1);
        CrcInfo crc;
        crc.records["home"] = CrcRecord{7, "/out/index.htm", "index.htm", "12:00:00.00", 0};
        crc.contentCrc = 11;
        EXPECT_TRUE(SaveCrcInfo(document, &crc));
        SiteResourceList resources;
        resources.Add({"logo", "files/logo.png", "images/", 1, 0});
        SaveSiteResources(document, resources);
        UPLOAD_SETTINGS_SET settings;
        // Called twice to get two upload versions; the lines below give each of them a value of
        // its own.
        AddDefaultUploadSettings(settings);
        AddDefaultUploadSettings(settings);
        settings.versions[0].path = "/srv/site";
        settings.versions[1].host = "ftp.example.org";
        SaveUploadSettings(settings, document);
        const std::string path = m_folder / name;
        EXPECT_EQ(SaveProject(document, path), 1);
        return path;
    }

    // The parts of kx:website by name, as text.
    static std::vector<std::pair<std::string, std::string>> Parts(const std::string& path)
    {
        // A list of pairs keeps the order of the file and any part that occurs twice, both of
        // which a map would hide.
        std::vector<std::pair<std::string, std::string>> parts;
        const CXmlNode document = LoadProject(path);
        for (CXmlNode child = document.GetDocumentElement().GetFirstChild(); !child.IsNull();
             child = child.GetNextSibling())
            parts.emplace_back(child.GetNodeName(), child.GetXml());
        return parts;
    }

    // The paths reported as recent, in the order of the calls, with repeats kept.
    std::vector<std::string> recent;
};

// The texts of the content's items, in order.
std::string ItemTexts(CMainFrame& frame)
{
    std::string texts;
    // Looks only at direct children and skips those with other names. The fixture's project gives
    // "one,two", and content without items gives an empty string.
    for (CXmlNode item = frame.GetContentDocument()->GetXmlElement().GetFirstChild();
         !item.IsNull(); item = item.GetNextSibling()) {
        if (item.GetNodeName() == "item")
            texts += (texts.empty() ? "" : ",") + item.GetText();
    }
    return texts;
}

TEST_F(ProjectTest, OpenSaveAndReopenKeepEveryPartAndDropUnknownOnes)
{
    const std::string original = WriteFullProject("site.ksp");
    CMainFrame& frame = MakeFrame(original);
    FileDialogs dialogs;
    const std::string saved = m_folder / "saved.ksp";
    dialogs.answers = {saved};
    // Runs Save As, which takes its target from the queued dialog answer.
    EXPECT_TRUE(frame.RunCommand(57604));
    EXPECT_EQ(dialogs.captions, std::vector<std::string>{"Save As"});
    EXPECT_EQ(frame.windowTitle().toStdString(), "saved.ksp - Kestrune");
    // Opening recorded the first path and saving under a new name the second.
    EXPECT_EQ(recent, (std::vector<std::string>{original, saved}));

    auto expected = Parts(original);
    // What the saved file should hold is derived from the original: the same parts without the one
    // the program does not know.
    std::erase_if(expected, [](const auto& part) { return part.first == "kx:unknown-part"; });
    // The layout is saved without the program's element ids.
    for (auto& part : expected) {
        std::string& text = part.second;
        // The searched text is 7 characters long, so at + 7 is the first character of the value
        // and the next quote closes it. For an attribute with the value 12 that quote is 9
        // characters after the start, and 10 characters are erased, including the leading blank.
        for (std::size_t at; (at = text.find(" kxid=\"")) != std::string::npos;)
            text.erase(at, text.find('"', at + 7) + 1 - at);
    }
    // Both lists are sorted because the program may write the parts in another order than the
    // original had; only their names and contents have to match.
    auto sortedExpected = expected;
    auto actual = Parts(saved);
    std::sort(sortedExpected.begin(), sortedExpected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, sortedExpected);

    // Saved again unchanged, the file stays byte for byte the same.
    const std::string first = ReadFileBytes(saved);
    // Opening the file again makes the next save start from what was read back, not from what was
    // still in memory.
    ASSERT_TRUE(frame.OpenDocument(saved));
    EXPECT_TRUE(frame.RunCommand(57603));
    EXPECT_EQ(ReadFileBytes(saved), first);
}

TEST_F(ProjectTest, TheContentAndLayoutAreSavedAsTheyWereWrittenWithoutTheProgramsIds)
{
    // Declarations of their own, a redeclared and a shadowed prefix, the program's namespace
    // declared again inside the content, a default namespace, every kind of node, and texts
    // and values that need escaping.
    const std::string content =
        "<kx:content><items xmlns:p=\"urn:p\" p:lang=\"de\" kxold=\"x\">"
        "<item p:n=\"1\" q=\"say &quot;hi&quot;&#9;&#10;&lt;&amp;&gt;\"><name>Caf&#233; &amp; "
        "&lt;b&gt; ]]&gt;</name><p:note>x</p:note><!-- a comment --><?proc some data?>"
        "<![CDATA[raw <b> & text]]></item>"
        "<item xmlns=\"urn:default\"><deep xmlns:kx=\"" + std::string(kProgramNamespaceUri) +
        "\"><kx:mark kx:level=\"2\" level=\"3\">m</kx:mark></deep><plain/></item>"
        "<item xmlns:p=\"urn:other\"><p:x p:y=\"z\"/></item></items></kx:content>";
    // The kxid values are the program's own numbering and must be missing from the saved file,
    // while the plain id attributes stay.
    const std::string layout =
        "<kx:page kxid=\"6\" id=\"extra\" output=\"extra.htm\"><kx:head><title>T</title>"
        "</kx:head><kx:body><xsl:value-of select=\"'a'\"/><p class=\"c&amp;d\" kxid=\"7\">t"
        "<!--c--></p><kx:text kxid=\"8\"><![CDATA[x<y]]></kx:text></kx:body></kx:page>";
    std::string text = ProjectText({}, layout);
    const std::string defaultContent = "<kx:content><item>one</item><item>two</item></kx:content>";
    // ProjectText takes extra parts and layout but no content, so the default content is replaced
    // in its text. If that text ever changed, find would give npos and replace would throw, so the
    // test could not pass unnoticed with the wrong content.
    text.replace(text.find(defaultContent), defaultContent.size(), content);
    const std::string original = m_folder / "site.ksp";
    WriteFileBytes(original, text);

    CMainFrame& frame = MakeFrame(original);
    const std::string saved = m_folder / "saved.ksp";
    // Saves straight to the path, with no dialog involved.
    frame.SaveDocument(saved);
    const std::string bytes = ReadFileBytes(saved);
    // The slice from the content to the stylesheet also covers the empty templates part and the
    // whole layout.
    const std::size_t from = bytes.find("<kx:content");
    const std::size_t to = bytes.find("<kx:stylesheet");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // Character references in text come back as UTF-8, so &#233; becomes the bytes C3 A9. The tab
    // and line feed in the attribute stay references, because a parser would turn the bare
    // characters into blanks. The kxold, kx:level and kxid attributes are gone, as is the repeated
    // declaration of the program's namespace. Other declarations, comments, processing
    // instructions and CDATA sections are kept as written.
    EXPECT_EQ(bytes.substr(from, to - from),
              "<kx:content><items xmlns:p=\"urn:p\" p:lang=\"de\"><item p:n=\"1\" q=\"say "
              "&quot;hi&quot;&#9;&#10;&lt;&amp;&gt;\"><name>Caf\xC3\xA9 &amp; &lt;b&gt; ]]&gt;"
              "</name><p:note>x</p:note><!-- a comment --><?proc some data?><![CDATA[raw <b> & "
              "text]]></item><item xmlns=\"urn:default\"><deep><kx:mark level=\"3\">m</kx:mark>"
              "</deep><plain/></item><item xmlns:p=\"urn:other\"><p:x p:y=\"z\"/></item></items>"
              "</kx:content><kx:content-templates/><kx:layout><kx:page id=\"home\" "
              "output=\"index.htm\"><kx:head/><kx:body><kx:list src=\"/kx:website/kx:content/"
              "item\"><kx:text>=.</kx:text></kx:list></kx:body></kx:page><kx:page id=\"about\" "
              "output=\"about.htm\"><kx:head/><kx:body><kx:text>About us</kx:text></kx:body>"
              "</kx:page><kx:page id=\"extra\" output=\"extra.htm\"><kx:head><title>T</title>"
              "</kx:head><kx:body><xsl:value-of select=\"'a'\"/><p class=\"c&amp;d\">t<!--c-->"
              "</p><kx:text><![CDATA[x<y]]></kx:text></kx:body></kx:page></kx:layout>");
}

// The project's own file still lacks the changes, so closing must still ask to save them.
// The resources pane judges a relative source from the folder of the project being opened,
// not from the process's folder: only the resource whose file is gone is marked.
TEST_F(ProjectTest, AnOpenedProjectMarksOnlyTheResourcesWhoseFilesAreGone)
{
    CXmlNode document;
    ASSERT_EQ(XmlCreateDocument(document), 1);
    ASSERT_TRUE(document.LoadXml(ProjectText()));
    SiteResourceList resources;
    // Both sources are relative in the same way; they differ only in whether the file is created
    // below.
    resources.Add({"logo", "files/logo.png", "", 1, 0});
    resources.Add({"gone", "files/gone.png", "", 1, 0});
    SaveSiteResources(document, resources);
    const std::string project = m_folder / "site/site.ksp";
    CreateFolderTree(m_folder / "site/files", false);
    // Only the logo exists, and it lies under the project's folder, so a lookup from the process's
    // folder would mark both rows.
    WriteFileBytes(m_folder / "site/files/logo.png", "PNG");
    ASSERT_EQ(SaveProject(document, project), 1);

    CMainFrame& frame = MakeFrame(project);
    CListCtrlEx* list = frame.GetMainView()->GetUploadPage().GetResourcesPane()->GetList();
    const auto tip = [&](const char* id) {
        const QList<QTreeWidgetItem*> rows = list->findItems(QString::fromLatin1(id), Qt::MatchExactly);
        // A missing or repeated row gives a text of its own, which cannot be mistaken for the
        // empty tip of an unmarked resource.
        return rows.size() == 1 ? rows[0]->toolTip(0).toStdString() : std::string("no row");
    };
    EXPECT_EQ(tip("logo"), "");
    // The tip names the full path that was tried, built from the project's folder and the relative
    // source.
    EXPECT_EQ(tip("gone"), FormatString(kMissingSourceTip, (m_folder / "site/files/gone.png").c_str()));
}

TEST_F(ProjectTest, SaveCopyAsLeavesTheTitleTheRecentListAndTheUnsavedChangesAlone)
{
    const std::string original = WriteFullProject("site.ksp");
    CMainFrame& frame = MakeFrame(original);
    // Opening has already recorded the project; emptying the list leaves only what the copy might
    // add.
    recent.clear();
    FileDialogs dialogs;
    const std::string copy = m_folder / "copy.ksp";
    dialogs.answers = {copy};
    // Set by hand, because the question is whether the copy clears the mark, not what caused it.
    frame.SetModified(true);
    EXPECT_TRUE(frame.RunCommand(57611));
    EXPECT_EQ(dialogs.captions, std::vector<std::string>{"Save Copy As"});
    EXPECT_EQ(frame.GetDocumentPath(), original);
    EXPECT_EQ(frame.windowTitle().toStdString(), "site.ksp - Kestrune");
    EXPECT_TRUE(recent.empty());
    // Only the copy was written and the project's own file was not, so the changes still count as
    // unsaved.
    EXPECT_TRUE(frame.IsModified());
    EXPECT_TRUE(PathExists(copy));
}

// Saved into another folder, each path relative to the project's folder still names the same
// file; database names and expressions are no paths.
TEST_F(ProjectTest, SavingIntoAnotherFolderKeepsRelativePathsOnTheSameFiles)
{
    const std::string content =
        "<kx:content><kx:database refresh=\"\"><kx:result-template>"
        "<kx:query source=\"db/shop.mdb\" sql-query=\"SELECT 1\" table-type=\"ADO\"/>"
        "<kx:query source=\"ShopNames\" sql-query=\"SELECT 1\" table-type=\"ODBC\"/>"
        "</kx:result-template><kx:result/></kx:database></kx:content>";
    const std::string layout =
        "<kx:page kxid=\"6\" id=\"b\" output=\"b.htm\"><kx:body><kx:bitmap-text kxid=\"7\" "
        "text=\"Hi\" image-left=\"img/left.png\" image-right=\"=@side\"/></kx:body></kx:page>";
    SiteResourceList resources;
    resources.Add({"logo", "files/logo.png", "", 1, 0});
    // An absolute path names the same file from any folder, so it must come through every save
    // unchanged.
    resources.Add({"fixed", "/usr/share/common-licenses/GPL", "", 0, 0});
    CXmlNode document;
    ASSERT_EQ(XmlCreateDocument(document), 1);
    std::string text = ProjectText({}, layout);
    const std::string defaultContent = "<kx:content><item>one</item><item>two</item></kx:content>";
    text.replace(text.find(defaultContent), defaultContent.size(), content);
    ASSERT_TRUE(document.LoadXml(text));
    SaveSiteResources(document, resources);
    const std::string original = m_folder / "site/site.ksp";
    CreateFolderTree(m_folder / "site", false);
    ASSERT_EQ(SaveProject(document, original), 1);

    // "source" of each kx:query, image-left and image-right, and the resources' sources.
    const auto paths = [](const std::string& path) {
        const CXmlNode saved = LoadProject(path);
        std::string found;
        XmlNodeVector nodes;
        // The union returns the attributes in document order, which fixes the order in the strings
        // compared below: queries, images, then resources.
        XmlSelectNodes(saved, "//kx:query/@source | //kx:bitmap-text/@image-left | "
                              "//kx:bitmap-text/@image-right | //kx:resource/@source",
                       nodes);
        for (const CXmlNode& node : nodes)
            found += (found.empty() ? "" : " ") + XmlGetNodeValue(node);
        return found;
    };
    CMainFrame& frame = MakeFrame(original);
    FileDialogs dialogs;
    const std::string copy = m_folder / "copies/copy.ksp";
    CreateFolderTree(m_folder / "copies", false);
    const std::string moved = m_folder / "site/deeper/moved.ksp";
    CreateFolderTree(m_folder / "site/deeper", false);
    // The copy takes the first answer and Save As the second; the direct save between them asks
    // nothing.
    dialogs.answers = {copy, moved};
    EXPECT_TRUE(frame.RunCommand(57611));
    const std::string unchanged = "db/shop.mdb ShopNames img/left.png =@side files/logo.png "
                                  "/usr/share/common-licenses/GPL";
    // The copy lies in a folder beside site, so db/shop.mdb is reached by going up one level and
    // down again: ../site/db/shop.mdb.
    EXPECT_EQ(paths(copy), "../site/db/shop.mdb ShopNames ../site/img/left.png =@side "
                           "../site/files/logo.png /usr/share/common-licenses/GPL");
    // A copy leaves the open project as it was.
    EXPECT_EQ(frame.GetMainView()->GetResources().GetAt(0).source, "files/logo.png");
    // Saving into the project's own folder needs no rewriting. It also shows that the copy did not
    // leave its adjusted paths in the open project.
    frame.SaveDocument(m_folder / "site/again.ksp");
    EXPECT_EQ(paths(m_folder / "site/again.ksp"), unchanged);

    // Save As moves the open project: its next saves and builds read from the new folder.
    EXPECT_TRUE(frame.RunCommand(57604));
    const std::string fromDeeper = "../db/shop.mdb ShopNames ../img/left.png =@side "
                                   "../files/logo.png /usr/share/common-licenses/GPL";
    // The new folder is directly inside site, so one step up is enough and db/shop.mdb becomes
    // ../db/shop.mdb.
    EXPECT_EQ(paths(moved), fromDeeper);
    EXPECT_EQ(frame.GetMainView()->GetResources().GetAt(0).source, "../files/logo.png");
    // The paths already fit the new folder, so a further save must not adjust them again; doing so
    // would give ../../db/shop.mdb.
    EXPECT_TRUE(frame.RunCommand(57603));
    EXPECT_EQ(paths(moved), fromDeeper);
}

TEST_F(ProjectTest, ASaveThatIsCancelledOrFailsAfterYesKeepsTheProject)
{
    // A regular file used as if it were a folder makes the save fail whatever rights the user has.
    const std::string blocker = m_folder / "file";
    WriteFileBytes(blocker, "a regular file");
    struct Case {
        const char* name;
        std::string answer;  // empty: the Save As dialog is cancelled
        bool errorShown;
    };
    for (const Case& c : {Case{"cancelled", "", false},
                          Case{"below a file", blocker + "/site.ksp", true}}) {
        CMainFrame& frame = MakeFrame();
        // Without unsaved changes the command would not ask, and neither case would reach the
        // save.
        frame.SetModified(true);
        MessageBoxes boxes;
        boxes.answers = {IDYES};
        FileDialogs dialogs;
        dialogs.answers = {c.answer};
        // True means only that the command was handled; that nothing was replaced is shown by the
        // checks below.
        EXPECT_TRUE(frame.RunCommand(57600)) << c.name;  // New
        ASSERT_GE(boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown[0], "The document has been modified. Do you want to save changes?");
        // A cancelled dialog ends quietly after the question, while a failed save adds one error
        // message.
        EXPECT_EQ(boxes.shown.size(), c.errorShown ? 2u : 1u) << c.name;
        if (c.errorShown) {
            EXPECT_EQ(boxes.shown[1].rfind("Error saving Kestrune document", 0), 0u) << boxes.shown[1];
        }
        EXPECT_EQ(dialogs.captions, std::vector<std::string>{"Save As"}) << c.name;
        EXPECT_TRUE(frame.IsModified()) << c.name;
        EXPECT_TRUE(frame.IsUntitled()) << c.name;
        // The close is refused the same way.
        boxes.answers = {IDYES};
        dialogs.answers = {c.answer};
        // Qt's close returns false when the window refuses the close event.
        EXPECT_FALSE(frame.close()) << c.name;
        // Clears the mark so that destroying the frame for the next case raises no further
        // question.
        m_frame->SetModified(false);
        m_frame.reset();
    }
}

TEST_F(ProjectTest, AnOpenWithARefusedLanguageLeavesTheOpenProjectWhole)
{
    const std::string good = WriteFullProject("good.ksp");
    // Language 5 lies outside a table with a single language, so the file loads as XML but is
    // refused when its translation is read.
    const std::string bad = WriteFullProject("bad.ksp", 5);
    CMainFrame& frame = MakeFrame(good);
    const std::string contentBefore = frame.GetContentDocument()->GetXmlElement().GetXml();
    // The inner handler checks the message and throws again, because EXPECT_THROW sees only the
    // type and has to receive the exception itself.
    EXPECT_THROW(
        {
            try {
                frame.OpenDocument(bad);
            } catch (const CVeskException& error) {
                EXPECT_STREQ(error.what(), "Invalid language.");
                throw;
            }
        },
        CVeskException);
    // A refused open must change nothing, so path, title, content and language are compared with
    // the good project's values.
    EXPECT_EQ(frame.GetDocumentPath(), good);
    EXPECT_EQ(frame.windowTitle().toStdString(), "good.ksp - Kestrune");
    EXPECT_EQ(frame.GetContentDocument()->GetXmlElement().GetXml(), contentBefore);
    EXPECT_EQ(frame.GetTranslationData().currentLanguage, 0);
}

TEST_F(ProjectTest, ExportedContentImportsBackIntoANewProject)
{
    const std::string original = WriteFullProject("site.ksp");
    CMainFrame& frame = MakeFrame(original);
    const std::string content = ItemTexts(frame);
    FileDialogs dialogs;
    const std::string exported = m_folder / "content.xml";
    // The same path answers two dialogs: the export writes the file and the import reads it back.
    dialogs.answers = {exported, exported};
    EXPECT_TRUE(frame.RunCommand(32774));
    // Exporting leaves the project unmodified, so New below goes ahead without asking about
    // changes.
    EXPECT_FALSE(frame.IsModified());
    EXPECT_TRUE(frame.RunCommand(57600));
    // The new project has no items, so those found after the import can only come from the file.
    EXPECT_EQ(ItemTexts(frame), "");
    EXPECT_TRUE(frame.RunCommand(32773));
    EXPECT_EQ(dialogs.captions, (std::vector<std::string>{"Export Content", "Import Content"}));
    EXPECT_EQ(ItemTexts(frame), "one,two");
    EXPECT_EQ(content, "one,two");
    EXPECT_TRUE(frame.IsModified());
}

TEST_F(ProjectTest, ASetPreviewFolderIsLeftAloneByNewAndOpen)
{
    const std::string folder = m_folder / "preview";
    WriteFileBytes(folder + "/kept.htm", "kept");
    // A folder named in the settings belongs to the user, and neither opening nor New may empty
    // it. It is set before the frame is made, because making the frame already opens the project.
    SetConfigString(folder, kConfigBuildPreviewOutputFolder);
    const std::string project = WriteFullProject("site.ksp");
    CMainFrame& frame = MakeFrame(project);
    EXPECT_TRUE(frame.RunCommand(57600));
    EXPECT_TRUE(PathExists(folder + "/kept.htm"));
}

TEST_F(ProjectTest, TheDefaultPreviewFolderIsEmptiedByNew)
{
    CMainFrame& frame = MakeFrame();
    // Makes sure the default folder is in use, since a folder set by the user would be left alone
    // and the test would say nothing.
    ASSERT_TRUE(IsPreviewOutputFolderUnset());
    const std::string file = GetPreviewOutputFolder() + "/old.htm";
    WriteFileBytes(file, "old");
    EXPECT_TRUE(frame.RunCommand(57600));
    EXPECT_FALSE(PathExists(file));
    // Only the contents are removed; the folder itself is there for the next preview.
    EXPECT_TRUE(PathExists(GetPreviewOutputFolder()));
}

} // namespace
