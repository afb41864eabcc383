/*
 * Tests the templates panel and its window without a real content page. Clicks in the panel become
 * notification records, which a recording observer logs and, for deletions, carries out on the
 * list the record names. The public list comes from a file in the program folder or from the
 * user's own copy, so the fixture redirects the program folder through an environment variable and
 * removes the user copy before and after a test. Checks on written files and saved sizes wait
 * until the panel or window that made the change has been destroyed.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "App/Pages/VeskViewPage.h"
#include "Components/Controls/ButtonPanel.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/PushPinButton.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Content/Templates/DeleteContentTemplateCmd.h"
#include "Content/Page/ContentAddTemplateTagDlg.h"
#include "Content/Page/ContentObjectsCtrl.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Xml/Xml.h"
#include "Support/Qt/WindowMouse.h"
#include "Support/TestFiles.h"

namespace {

// The kx prefix is bound in this opening text, so template elements placed between it and kFileEnd
// form a readable file.
const std::string kFileStart = "<?xml version=\"1.0\"?>\n<kx:content-templates xmlns:kx=\"" +
                               std::string(kProgramNamespaceUri) + "\">";
const std::string kFileEnd = "</kx:content-templates>\n";

// Stands in for the content page: records what the panel asks and deletes as the page does.
class PanelRequests : public CObserver {
public:
    void Update(NotificationRecord* record) override
    {
        const auto* request = dynamic_cast<TemplatesPanelRecord*>(record);
        ASSERT_NE(request, nullptr);
        // One entry per request, as code and content text: inserting <s2/> is logged as "0:<s2/>",
        // and entries are separated by a space.
        log += (log.empty() ? "" : " ") + std::to_string(request->code) + ":" + request->contentText;
        // The deletion happens within the notification, so the list is already shorter when the
        // click that asked for it returns.
        if (request->code == kTemplateDelete) {
            CDeleteContentTemplateCmd command(request->templates, request->index);
            ASSERT_TRUE(command.CanExecute());
            command.Execute();
        }
        // Points into a list owned elsewhere, so it may be compared just while that list's owner
        // lives.
        lastList = request->templates;
    }
    std::string log;
    CContentTemplates* lastList = nullptr;
};

// Each test reads the public templates from a program folder of its own, and starts without
// the user's copy.
class ContentTemplatesWindowTest : public ::testing::Test {
protected:
    ContentTemplatesWindowTest()
    {
        // A copy left behind by an interrupted run would be read in place of the program's file.
        std::remove(UserCopy().c_str());
        // The panel's own button images.
        for (const char* image : {"images/167.png", "images/175.png", "images/228.png"})
            WriteFileBytes(m_programDir / image, ReadFileBytes(m_realProgramFolder + "/" + image));
    }
    ~ContentTemplatesWindowTest() override { std::remove(UserCopy().c_str()); }

    static std::string UserCopy() { return CContentObjectsCtrl::GetPublicWritePath(); }
    std::string ProgramCopy() const { return m_programDir / "contentobjects.xml"; }
    // A missing user copy reads as "(none)".
    static std::string ReadUserCopy()
    {
        // Opened just to learn whether the file exists; the reading is done by the shared helper.
        std::FILE* file = std::fopen(UserCopy().c_str(), "rb");
        if (file == nullptr)
            return "(none)";
        std::fclose(file);
        return ReadFileBytes(UserCopy());
    }

    static std::string Titles(CContentObjectsCtrl& panel)
    {
        std::string titles;
        for (int i = 0; i < panel.GetButtonPanel()->GetButtonCount(); ++i)
            titles += (i == 0 ? "" : "|") + panel.GetButtonPanel()->GetButtonText(i).toStdString();
        return titles;
    }

    // Deletes the template of the row through the delete button and its picker.
    static void DeleteThroughPicker(CContentObjectsCtrl& panel, int row, std::string* caption)
    {
        // The caption is filled while the click below runs, so the caller's string is ready as
        // soon as this function returns. The row counts from 0 in the picker's list.
        WhenModalDialogShown<CStringListDialog>([row, caption](CStringListDialog* picker) {
            *caption = picker->windowTitle().toStdString();
            picker->GetList()->setCurrentItem(picker->GetList()->topLevelItem(row));
            picker->GetOkButton()->click();
        });
        panel.GetDeleteTemplateButton()->click();
    }

    // Has to be declared before m_programFolder, which redirects the same variable: in the other
    // order this would hold the temporary path. The variable must be set, since a string cannot be
    // built from a null pointer.
    const std::string m_realProgramFolder = std::getenv("KESTRUNE_PROGRAM_FOLDER");
    ScopedTempDir m_programDir;
    // Declared after m_programDir because it uses that folder's path, and so also undone before
    // the folder goes away.
    ScopedEnv m_programFolder{"KESTRUNE_PROGRAM_FOLDER", m_programDir.Path()};
    QWidget m_page;
};

} // namespace

TEST_F(ContentTemplatesWindowTest, EachTabShowsItsListAndAButtonInsertsItsTemplate)
{
    WriteFileBytes(ProgramCopy(), kFileStart +
                                      "<kx:template title=\"Public one\"><p1/></kx:template>"
                                      "<kx:template title=\"Public two\"><p2/><p3/></kx:template>" +
                                      kFileEnd);
    CContentTemplates project;
    // The declarations are passed along because the fragment uses the kx prefix without binding
    // it. Its first child is the element holding the templates.
    CXmlNode parts = XmlParseFragment(
        kProgramNamespaceDeclarations,
        "<kx:content-templates><kx:template title=\"Same\"><s1/></kx:template>"
        "<kx:template><u/></kx:template><kx:template title=\"Same\"><s2/></kx:template>"
        "</kx:content-templates>");
    project.ReadTemplates(parts.GetFirstChild());

    CContentObjectsCtrl panel(&m_page);
    ASSERT_TRUE(panel.Create(nullptr, QRect(0, 0, 400, 300), CContentAddTemplateTagDlg::kPanelId));
    panel.SetProjectTemplates(&project);
    PanelRequests requests;
    panel.Attach(&requests);
    panel.show();
    panel.Refresh();
    EXPECT_EQ(panel.GetTabs()->tabText(0).toStdString(), "Private");
    EXPECT_EQ(panel.GetTabs()->tabText(1).toStdString(), "Public");
    // An entry without a title is shown under the default name, and two entries may share a title.
    EXPECT_EQ(Titles(panel), "Same|Untitled Template|Same");

    // Button 2 is the second "Same". The log shows <s2/> and not <s1/>, so a button stands for a
    // position in the list and not for a title.
    QTest::mouseClick(panel.GetButtonPanel()->GetButtonWindow(2), Qt::LeftButton);
    // Added behind the panel's back, without a Refresh call; the panel has to notice the change to
    // the list itself.
    project.Add({"Added", "<x/>"});
    EXPECT_EQ(Titles(panel), "Same|Untitled Template|Same|Added");

    panel.GetTabs()->setCurrentIndex(1);
    EXPECT_EQ(Titles(panel), "Public one|Public two");
    // A project opened meanwhile leaves the public buttons shown.
    project.ReadTemplates(CXmlNode());
    EXPECT_EQ(Titles(panel), "Public one|Public two");
    QTest::mouseClick(panel.GetButtonPanel()->GetButtonWindow(1), Qt::LeftButton);
    panel.GetNewTemplateButton()->click();
    // Two insertions with code 0, then the new-template request with code 2 and no content.
    // "Public two" holds two elements side by side, and both are passed on.
    EXPECT_EQ(requests.log, "0:<s2/> 0:<p2/><p3/> 2:");
    // The request names the list of the tab in front, so a template created now would go to the
    // public list.
    EXPECT_EQ(requests.lastList, &panel.GetPublicTemplates());
    EXPECT_EQ(panel.GetNewTemplateButton()->GetToolTipText().toStdString(),
              "Creates a new template based on one or more selected content elements");
    EXPECT_EQ(panel.GetDeleteTemplateButton()->GetToolTipText().toStdString(),
              "Removes a template");
}

TEST_F(ContentTemplatesWindowTest, PublicFileIsWrittenOnlyWhenChangedAndReadWhole)
{
    const std::string two = kFileStart +
                            "<kx:template title=\"One\"><a/></kx:template>"
                            "<kx:template title=\"Two\"><b/></kx:template>" +
                            kFileEnd;
    struct Case {
        const char* name;
        std::string programCopy;  // empty: no file
        int deleteRow;            // -1: nothing deleted
        const char* titles;
        bool written;
        const char* userCopyHolds;
    };
    // A change is written just when the file was read to its end. In the third case the XML
    // comment stops reading after "One"; deleting that entry changes the list, but writing it
    // would lose "Two", which was never read. In the first case everything was read, so deleting
    // row 0 leaves a user copy with "Two" alone.
    const Case cases[] = {
        {"read whole, one deleted", two, 0, "One|Two", true, "title=\"Two\""},
        {"read whole, unchanged", two, -1, "One|Two", false, ""},
        {"stops reading part-way", kFileStart + "<kx:template title=\"One\"><a/></kx:template>"
                                   "<!-- a note --><kx:template title=\"Two\"/>" + kFileEnd,
         0, "One", false, ""},
        {"not well-formed", kFileStart + "<kx:template title=\"One\">", -1, "", false, ""},
        {"no file", "", -1, "", false, ""},
    };
    for (const Case& c : cases) {
        std::remove(ProgramCopy().c_str());
        // A case that wrote a user copy would otherwise feed it to the next one, since that copy
        // is read first.
        std::remove(UserCopy().c_str());
        if (!c.programCopy.empty())
            WriteFileBytes(ProgramCopy(), c.programCopy);
        {
            // The inner block destroys the panel before the files are examined, so a write made as
            // late as its destructor still counts.
            CContentObjectsCtrl panel(&m_page);
            ASSERT_TRUE(panel.Create(nullptr, QRect(0, 0, 400, 300), 146));
            PanelRequests requests;
            panel.Attach(&requests);
            // No project list is set here, so the public tab has to work without one.
            panel.GetTabs()->setCurrentIndex(1);
            panel.show();
            EXPECT_EQ(Titles(panel), c.titles) << c.name;
            if (c.deleteRow >= 0) {
                std::string caption;
                DeleteThroughPicker(panel, c.deleteRow, &caption);
                EXPECT_EQ(caption, "Pick Content Template To Delete") << c.name;
                // One entry is gone from what was read: "One" alone leaves 0, "One|Two" leaves 1.
                // This holds in memory even where nothing is written.
                EXPECT_EQ(panel.GetPublicTemplates().GetCount(),
                          std::string(c.titles) == "One" ? 0 : 1)
                    << c.name;
            }
        }
        const std::string user = ReadUserCopy();
        // Checks both directions: a case that should not write must leave no user copy at all.
        EXPECT_EQ(user != "(none)", c.written) << c.name << ": " << user;
        EXPECT_NE(user.find(c.userCopyHolds), std::string::npos) << c.name << ": " << user;
        if (c.written) {
            EXPECT_EQ(user.find("title=\"One\""), std::string::npos) << c.name << ": " << user;
        }
        if (!c.programCopy.empty()) {
            // Changes go to the user's copy; the program's file has to stay the same byte for
            // byte.
            EXPECT_EQ(ReadFileBytes(ProgramCopy()), c.programCopy) << c.name;
        }
    }
}

TEST_F(ContentTemplatesWindowTest, UserCopyIsReadBeforeTheProgramsAndAddingToNoFileWritesOne)
{
    std::remove(ProgramCopy().c_str());
    {
        // Create is not called: the public list can be read, changed and saved without the panel's
        // widgets.
        CContentObjectsCtrl panel(&m_page);
        // The title holds characters that XML must escape in an attribute, so the comparison below
        // also proves the round trip through the file.
        panel.GetPublicTemplates().Add({"A & <B> \"C\"", "<x/>"});
    }
    WriteFileBytes(ProgramCopy(), kFileStart + "<kx:template title=\"Program\"/>" + kFileEnd);
    CContentObjectsCtrl panel(&m_page);
    // A count of 1 shows that the user copy replaces the program's file and is not merged with it.
    ASSERT_EQ(panel.GetPublicTemplates().GetCount(), 1);
    EXPECT_EQ(panel.GetPublicTemplates().GetAt(0)->title, "A & <B> \"C\"");
    EXPECT_EQ(panel.GetPublicTemplates().GetAt(0)->content, "<x/>");
}

TEST_F(ContentTemplatesWindowTest, WindowHidesOnOutsideClicksUnlessPinnedAndFollowsThePage)
{
    CVeskViewPage page;
    CContentAddTemplateTagDlg window(&page, &page);
    window.Show(true);
    window.setGeometry(100, 100, 300, 200);
    QWidget tree;
    // The window covers x 100 to 399 and y 100 to 299, so a click on this separate widget at 600,
    // 500 is surely outside it.
    tree.setGeometry(600, 500, 200, 100);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    EXPECT_EQ(window.windowTitle().toStdString(), "Content Templates");

    // Inside the window nothing hides it; outside it the pin decides.
    WindowMouse::Click(window.GetPanel(), QPoint(50, 100));
    EXPECT_TRUE(window.isVisible());
    // The pin is a toggle: this click pins, and the same click further down unpins. Both results
    // are asserted because the outside clicks that follow mean nothing in the wrong state.
    WindowMouse::Click(window.GetPanel()->GetPushPin(), QPoint(5, 5));
    ASSERT_TRUE(window.GetPanel()->IsPinned());
    WindowMouse::Click(&tree, QPoint(20, 20));
    EXPECT_TRUE(window.isVisible());
    WindowMouse::Click(window.GetPanel()->GetPushPin(), QPoint(5, 5));
    ASSERT_FALSE(window.GetPanel()->IsPinned());
    WindowMouse::Click(&tree, QPoint(20, 20));
    EXPECT_FALSE(window.isVisible());

    // Leaving the page hides the window; coming back shows it only when it was shown.
    struct Case {
        bool shownBefore;
    };
    // The hidden case sits between two shown ones, so a remembered state that is not renewed on
    // leaving the page would fail in one of the later rounds.
    for (const Case& c : {Case{true}, Case{false}, Case{true}}) {
        window.Show(c.shownBefore);
        page.OnPageDeactivate();
        EXPECT_FALSE(window.isVisible()) << c.shownBefore;
        page.OnPageActivate();
        EXPECT_EQ(window.isVisible(), c.shownBefore) << c.shownBefore;
    }

    // The close box unpins and hides; the window lives on.
    window.GetPanel()->SetPinned(true);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.GetPanel()->IsPinned());
    window.Show(true);
    EXPECT_TRUE(window.isVisible());
}

TEST(ShippedContentTemplates, EveryPublicTemplateReadsAndInsertsAsElements)
{
    // Runs without the fixture, so the program folder is not redirected and the file read is the
    // one in the folder given to the test run.
    CContentTemplates templates;
    templates.LoadFromFile(std::string(std::getenv("KESTRUNE_PROGRAM_FOLDER")) +
                           "/contentobjects.xml");
    // Guards the loop below, which would pass without checking anything if the file gave no
    // entries.
    ASSERT_GE(templates.GetCount(), 2);
    for (int i = 0; i < templates.GetCount(); ++i) {
        const ContentTemplateEntry* entry = templates.GetAt(i);
        // An entry lacking a title would read under this default name.
        EXPECT_NE(entry->title, CContentTemplates::kUntitledTitle);
        const CXmlNode fragment = XmlParseFragment(kProgramNamespaceDeclarations, entry->content);
        // Walks the top level of the template's content: loose text or a comment beside the
        // elements would fail here.
        for (CXmlNode node = fragment.GetFirstChild(); !node.IsNull(); node = node.GetNextSibling())
            EXPECT_EQ(node.GetNodeType(), kXmlNodeElement) << entry->title;
    }
}

TEST_F(ContentTemplatesWindowTest, WindowComesBackWithTheSizeItWasLeftWith)
{
    CVeskViewPage page;
    {
        // This window is destroyed at the end of the block, so the second one can learn the size
        // just from the stored settings. Width and height differ, which would expose the two being
        // swapped.
        CContentAddTemplateTagDlg window(&page, &page);
        window.Show(true);
        window.resize(510, 270);
        window.Show(false);
    }
    EXPECT_EQ(GetConfigInt(kConfigLayoutTemplateDlgWidth), 510);
    EXPECT_EQ(GetConfigInt(kConfigLayoutTemplateDlgHeight), 270);
    CContentAddTemplateTagDlg window(&page, &page);
    window.Show(true);
    EXPECT_EQ(window.size(), QSize(510, 270));
}
