/*
 * Drives a content page through its templates window and compares button titles, stored content,
 * selection and undo steps after each action. Small projects are written to a temporary folder and
 * loaded, then buttons and tree rows are clicked. Message boxes are answered by a hook that logs
 * them, and modal dialogs by a callback that has to be registered before the click that opens the
 * dialog. The base fixture builds the page without showing it; the derived one shows it at a fixed
 * size and adds helpers that turn ids into clicks and page state into comparable text.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <string>

#include "Components/Controls/ButtonPanel.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Content/Page/ContentAddTemplateTagDlg.h"
#include "Content/Page/ContentObjectsCtrl.h"
#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentPropertyCtrl.h"
#include "Content/Page/ContentTagChildrenCtrl.h"
#include "Content/Page/ContentTagEditorCtrl.h"
#include "Content/Page/ContentTagPropertiesCtrl.h"
#include "Content/Page/ContentTagsCtrl.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Content/Templates/NewContentTemplateDialog.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

// A project holding the templates, loaded from a file as a user opens it.
CXmlNode Project(const ScopedTempDir& dir, const std::string& templates)
{
    // The file name is fixed, so a second call with the same folder replaces the first project
    // file.
    const std::string path = dir / "site.ksp";
    // The templates text is pasted in as raw XML, so it has to be well-formed and may use the kx
    // prefix, which the root declares. Content and layout stay empty.
    WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " +
                             std::string(kProgramNamespaceDeclarations) +
                             "><kx:content id=\"content\"/><kx:layout/><kx:content-templates>" +
                             templates + "</kx:content-templates></kx:website>\n");
    return LoadProject(path);
}

// Joins the button captions in panel order, so one comparison covers count, order and text:
// buttons A and B give "A|B", and a panel without buttons gives an empty string.
std::string Titles(CContentObjectsCtrl& panel)
{
    std::string titles;
    for (int i = 0; i < panel.GetButtonPanel()->GetButtonCount(); ++i)
        titles += (i == 0 ? "" : "|") + panel.GetButtonPanel()->GetButtonText(i).toStdString();
    return titles;
}

class ContentPageTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_page->Create(CContentPage::kTemplateId, &m_parent));
        // The hook reads m_answer when a box appears, not when it is installed, so a test can
        // change the answer between clicks. The type flags are logged after the text, which lets a
        // test check the buttons and icon too.
        SetMessageBoxHook([this](const std::string& text, unsigned type, unsigned) {
            m_messages += text + " (" + std::to_string(type) + ")";
            return m_answer;
        });
    }
    // The hook captures this fixture, so it has to be gone before the fixture is destroyed.
    void TearDown() override { SetMessageBoxHook({}); }

    ScopedTempDir m_dir;
    QWidget m_parent;
    // Owned by m_parent through Qt parenting, so nothing deletes it here. It has to be declared
    // after m_parent, whose address its initializer passes on.
    CContentPage* m_page = new CContentPage(&m_parent);
    std::string m_messages;
    // Questions are declined unless a test says otherwise, so an unexpected one does not go
    // through as a yes.
    int m_answer = IDNO;
};

} // namespace

TEST_F(ContentPageTemplatesTest, TheWindowShowsTheProjectsTemplatesAndDeletesOnlyWhenTheUserAgrees)
{
    m_page->SetDocument(Project(m_dir, "<kx:template title=\"A\"><a/></kx:template>"
                                      "<kx:template title=\"B\"><b/></kx:template>"));
    m_page->OpenTemplatesWindow();
    CContentAddTemplateTagDlg* window = m_page->GetTemplatesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    CContentObjectsCtrl& panel = *window->GetPanel();
    EXPECT_EQ(Titles(panel), "A|B");

    const std::string question = "Are you sure you want to delete the content template? (" +
                                 std::to_string(MB_YESNO | MB_ICONQUESTION) + ")";
    // IDNO comes first because it must leave both templates in place for the second round. IDYES
    // then removes row 0, turning "A|B" into "B".
    for (const int answer : {IDNO, IDYES}) {
        m_answer = answer;
        // The log accumulates, so without this the second round would compare two questions with
        // one.
        m_messages.clear();
        // Registered before the click, because the modal dialog runs inside the click and has to
        // be answered there.
        WhenModalDialogShown<CStringListDialog>([](CStringListDialog* picker) {
            picker->GetList()->setCurrentItem(picker->GetList()->topLevelItem(0));
            picker->GetOkButton()->click();
        });
        panel.GetDeleteTemplateButton()->click();
        EXPECT_EQ(m_messages, question);
        EXPECT_EQ(Titles(panel), answer == IDYES ? "B" : "A|B");
    }
    EXPECT_TRUE(m_page->IsModified());
    ASSERT_TRUE(m_page->CanUndo());
    // The test does not refresh the panel: the titles have to follow the undo by themselves, with
    // A back in its old place before B.
    m_page->Undo();
    EXPECT_EQ(Titles(panel), "A|B");

    // The window follows the page; opening another project shows that project's templates.
    m_page->OnPageDeactivate();
    EXPECT_FALSE(window->isVisible());
    m_page->OnPageActivate();
    EXPECT_TRUE(window->isVisible());
    // The panel reference taken from the first project is used again below, so the window has to
    // survive a change of document.
    m_page->SetDocument(Project(m_dir, "<kx:template title=\"Other\"/>"));
    EXPECT_EQ(Titles(panel), "Other");
    m_page->OpenTemplatesWindow();
    EXPECT_EQ(m_page->GetTemplatesWindow(), window);
}

namespace {

// The page in a shown window, driven through its element tree as a user would.
class TemplatesThroughTheTreeTest : public ContentPageTemplatesTest {
protected:
    void SetUp() override
    {
        ContentPageTemplatesTest::SetUp();
        m_parent.resize(900, 600);
        m_page->setGeometry(0, 0, 900, 600);
        m_page->show();
        m_parent.show();
        // Clicks are aimed at label rectangles, which need a window that is really on screen and
        // laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
    }

    CContentTagsTreeCtrl* Tree() { return m_page->GetTagsPane()->GetTree(); }

    // Goes from the id attribute to the document element, from its numeric id to the tree item
    // carrying that number as data, and then clicks the middle of the item's label. The item's row
    // must be reachable, so its parents have to be expanded first.
    void Click(const std::string& id, Qt::KeyboardModifiers modifiers = {})
    {
        const CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", id);
        ASSERT_NE(element.Get(), nullptr) << id;
        QTreeWidgetItem* item = Tree()->FindItemByData(static_cast<quint32>(element->GetId()));
        ASSERT_NE(item, nullptr) << id;
        // Scrolling comes before the rectangle is read, since it moves the row within the viewport
        // and an earlier rectangle would point at the wrong place.
        Tree()->scrollToItem(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, modifiers,
                          Tree()->GetLabelRect(item).center());
    }

    std::string SelectedIds()
    {
        std::string ids;
        const CSharedPointer<CVeskSelection> selection = m_page->GetTreeSelection();
        for (auto it = selection->Begin(); it != selection->End(); ++it)
            ids += (ids.empty() ? "" : " ") + (*it)->GetProperty("id");
        return ids;
    }

    // Stores the page into a fresh project and prints the content element from there, so the
    // result is what storing yields and not the live document. Namespace declarations are stripped
    // to keep the expected texts short.
    std::string Content()
    {
        CXmlNode assembled = NewProject();
        EXPECT_TRUE(m_page->StoreToDocument(assembled));
        return WithoutNamespaceDeclarations(XmlGetXml(XmlFindDescendant(assembled, "kx:content")));
    }

    // Reads the page's list in memory as title=content pairs joined by " | ", for example
    // "Item=<item/> | Teaser=<news/>".
    std::string Templates()
    {
        std::string text;
        CContentTemplates& templates = m_page->GetContentTemplates();
        for (int i = 0; i < templates.GetCount(); ++i)
            text += (i == 0 ? "" : " | ") + templates.GetAt(i)->title + "=" +
                    templates.GetAt(i)->content;
        return text;
    }

    // Creates a template through the panel's button and the dialog, typing the name.
    void CreateTemplate(CContentObjectsCtrl& panel, const std::string& name, bool copyValues)
    {
        // Every creation also checks the dialog's starting state: the default name is filled in
        // and copying values is off, whatever an earlier use of the dialog chose.
        WhenModalDialogShown<CNewContentTemplateDialog>([name, copyValues](auto* dialog) {
            EXPECT_EQ(dialog->windowTitle().toStdString(), "New Content Template");
            EXPECT_EQ(dialog->GetNameField()->text().toStdString(), "Untitled Template");
            EXPECT_FALSE(dialog->GetCopyValuesBox()->isChecked());
            dialog->GetNameField()->setText(QString::fromStdString(name));
            dialog->GetCopyValuesBox()->setChecked(copyValues);
            dialog->GetOkButton()->click();
        });
        panel.GetNewTemplateButton()->click();
    }
};

} // namespace

TEST_F(TemplatesThroughTheTreeTest, InsertIntoTheSelectedElementAndCreateFromTheSelection)
{
    const std::string path = m_dir / "content.ksp";
    WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " +
                             std::string(kProgramNamespaceDeclarations) +
                             "><kx:content id=\"content\"><news id=\"news\"><item id=\"item\" "
                             "kind=\"k\">Old</item></news><about id=\"about\">Text</about>"
                             "</kx:content><kx:layout/><kx:content-templates><kx:template "
                             "title=\"Item\"><item id=\"item\" kind=\"\">New</item></kx:template>"
                             "</kx:content-templates></kx:website>\n");
    m_page->SetDocument(LoadProject(path));
    // The items lie below news, and a row inside a collapsed parent has no label to click.
    Tree()->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand);

    Click("news");
    QTest::mouseClick(m_page->GetTagsPane()->GetButton(CContentTagsCtrl::kTemplateCommand),
                      Qt::LeftButton);
    CContentAddTemplateTagDlg* window = m_page->GetTemplatesWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    window->setGeometry(650, 420, 300, 200);
    CContentObjectsCtrl& panel = *window->GetPanel();
    QTest::mouseClick(panel.GetButtonPanel()->GetButtonWindow(0), Qt::LeftButton);
    // The copy is appended after the existing child of news. Its id "item" is already taken in the
    // document, so it becomes "item1", while the empty kind attribute stays as the template has
    // it.
    const std::string inserted =
        "<kx:content id=\"content\"><news id=\"news\"><item id=\"item\" kind=\"k\">Old</item>"
        "<item id=\"item1\" kind=\"\">New</item></news><about id=\"about\">Text</about>"
        "</kx:content>";
    EXPECT_EQ(Content(), inserted);
    EXPECT_EQ(SelectedIds(), "item1");

    // Pinned, the window stays while elements are picked in the tree.
    panel.SetPinned(true);
    Click("item1");
    // Selects news together with item1, which lies inside it. The Teaser template below holds
    // item1 once, within news, and not a second time beside it.
    Click("news", Qt::ControlModifier);
    EXPECT_TRUE(window->isVisible());
    CreateTemplate(panel, "  Teaser  ", false);
    Click("about");
    CreateTemplate(panel, "   ", true);
    // The name "  Teaser  " is trimmed, and without copied values the attributes remain but are
    // emptied and the text is dropped. The blank name falls back to the default title, and with
    // copied values id and text are kept.
    EXPECT_EQ(Templates(),
              "Item=<item id=\"item\" kind=\"\">New</item> | "
              "Teaser=<news id=\"\"><item id=\"\" kind=\"\"></item><item id=\"\" kind=\"\">"
              "</item></news> | Untitled Template=<about id=\"about\">Text</about>");
    EXPECT_EQ(Content(), inserted);

    EXPECT_EQ(m_messages, "");
    // Undo runs backwards through three steps: the untitled template, Teaser, and last the
    // insertion of item1.
    m_page->Undo();
    m_page->Undo();
    EXPECT_EQ(Templates(), "Item=<item id=\"item\" kind=\"\">New</item>");
    m_page->Undo();
    EXPECT_EQ(Content().find("item1"), std::string::npos);

    // Unpinned, a click into the tree hides it.
    panel.SetPinned(false);
    Click("about");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(TemplatesThroughTheTreeTest, ATemplateThatDoesNotParseIsReportedAndChangesNothing)
{
    const std::string path = m_dir / "broken.ksp";
    WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " +
                             std::string(kProgramNamespaceDeclarations) +
                             "><kx:content id=\"content\"><news id=\"news\"/></kx:content>"
                             "<kx:layout/></kx:website>\n");
    m_page->SetDocument(LoadProject(path));
    // A template text that does not parse, as a list written by another hand could hold.
    m_page->GetContentTemplates().Add({"Broken", "<item><title>News</item>"});
    // The content as it stands (a save would stop at the broken template too).
    const auto content = [this] { return XmlGetXml(m_page->GetDocument()->GetXmlElement()); };
    Click("news");
    const std::string before = content();
    m_page->OpenTemplatesWindow();
    CContentAddTemplateTagDlg* window = m_page->GetTemplatesWindow();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window->GetPanel()->GetButtonPanel()->GetButtonWindow(0), Qt::LeftButton);
    // Searching backwards from position 0 can match just at the start, so this tests that the
    // message begins with the text.
    EXPECT_EQ(m_messages.rfind("Error parsing XML source\n\n", 0), 0u) << m_messages;
    EXPECT_NE(m_messages.find("XML Error at line 1"), std::string::npos) << m_messages;
    EXPECT_EQ(content(), before);
    EXPECT_EQ(SelectedIds(), "news");
    // Adding to the list directly records no undo step either, so an undo available here could
    // come just from the failed insertion.
    EXPECT_FALSE(m_page->CanUndo());
}

// A template inserted from the templates window, that window in front, gives its element to
// the attribute, text and children panes at once, also before the tree ever had the focus.
TEST_F(ContentPageTemplatesTest, ThePanesShowTheElementsInsertedFromTheTemplatesWindow)
{
    m_parent.resize(900, 600);
    m_page->setGeometry(0, 0, 900, 600);
    m_parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
    m_page->SetDocument(Project(
        m_dir, "<kx:template title=\"Entry\"><entry title=\"t\">Hello<line>one</line></entry>"
               "</kx:template>"));
    m_page->OpenTemplatesWindow();
    CContentAddTemplateTagDlg* window = m_page->GetTemplatesWindow();
    ASSERT_NE(window, nullptr);
    // With the templates window active the page has no focus when the insertion happens, so the
    // panes cannot depend on a focus change in the tree.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::mouseClick(window->GetPanel()->GetButtonPanel()->GetButtonWindow(0), Qt::LeftButton);

    // Nothing was selected by the test beforehand. The count has to be exactly one before the
    // first element is read on the next line.
    ASSERT_EQ(m_page->GetTreeSelection()->GetCount(), 1);
    EXPECT_EQ((*m_page->GetTreeSelection()->Begin())->GetTagName(), "entry");
    const std::vector<std::string>& names = m_page->GetAttributesPane()->GetPropertyList()->GetNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "title"), names.end());
    EXPECT_TRUE(m_page->GetTextPane()->IsTextEnabled());
    // The text pane shows the text directly under entry; "one" belongs to the line element, which
    // counts as the single child below.
    EXPECT_EQ(m_page->GetTextPane()->GetEditorText(), "Hello");
    EXPECT_EQ(m_page->GetChildrenPane()->GetChildKeys().size(), 1u);
    EXPECT_EQ(m_messages, "");
}
