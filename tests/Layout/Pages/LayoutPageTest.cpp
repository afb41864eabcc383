/*
 * Drives a real layout page, built in a shown window, through commands, mouse clicks and typed
 * text, and checks the saved XML, the selections, the panes and the changed flag. The fixture
 * builds the page first. Most tests then call Open, which writes a small project to a temporary
 * folder and loads it, and afterwards act through helpers that find elements by "id". Message
 * boxes go to a hook that stores their text in m_messages, so a test can tell a silent refusal
 * from a reported failure. The settings file is shared state: a page writes its split ratios there
 * when it is deleted, so it is removed around each test.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Windows/Splitter.h"
#include "Components/Controls/TitleCtrl.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Layout/Dialogs/FindLayoutElementDialog.h"
#include "Content/PropertyCommands/SetElementSourceCommand.h"
#include "Layout/Page/LayoutPageEditorCtrl.h"
#include "Layout/Page/LayoutPagesCtrl.h"
#include "Layout/Page/LayoutTagsCtrl.h"
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Layout/Panes/LayoutPropertyCtrl.h"
#include "Layout/Panes/LayoutTagPropertiesCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"
#include "Support/WebPageImport.h"

namespace {

const std::string kNamespaces = kProgramNamespaceDeclarations;

// "footer" stands on two pages, "news" and "about", so a search from "inc" has two matches to
// choose from. "lost" names an id that no element has. "n" occurs once and is the element the
// command tests replace.
const std::string kLayout =
    "<kx:layout><kx:page id=\"index\"><kx:body><div id=\"menu\"/>"
    "<kx:include-statement id=\"inc\" included-element-id=\"footer\"/>"
    "<kx:include-statement id=\"lost\" included-element-id=\"nowhere\"/></kx:body></kx:page>"
    "<kx:page id=\"news\"><kx:body><kx:included-element id=\"footer\"/>"
    "<p id=\"n\"/></kx:body></kx:page>"
    "<kx:page id=\"about\"><kx:body><kx:included-element id=\"footer\"/></kx:body></kx:page>"
    "</kx:layout>";

// The page built in a shown window over a project written as text.
class LayoutPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A page leaves its split ratios in the settings when it goes: each test starts from
        // fresh settings.
        std::remove(GetConfigFilePath().c_str());
        // The hook answers IDOK at once and keeps the text. It is set before the page is built, so
        // a message raised while building is recorded too.
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            m_messages.push_back(text);
            return IDOK;
        });
        Build();
    }
    // The hook captures this fixture, so it has to be taken out before the fixture goes.
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        // Deleting the page writes its split ratios, so this has to come before the settings file
        // is removed; the other way round the file would be back for the next test. A deleted
        // widget also leaves its parent's child list, so m_window does not delete it again.
        delete m_page;
        m_page = nullptr;
        std::remove(GetConfigFilePath().c_str());
    }

    // Overwrites m_page without deleting the old page, so a test that builds a second time has to
    // delete the first one itself.
    void Build()
    {
        m_page = new CLayoutView(&m_window);
        ASSERT_TRUE(m_page->Create(CLayoutView::kTemplateId, &m_window));
        m_window.resize(1000, 600);
        m_page->setGeometry(0, 0, 1000, 600);
        m_page->show();
        m_window.show();
        // The clicks and the geometry checks need a window that is really on screen, so the build
        // ends by waiting for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Wraps the layout text in a whole project with an empty content element. A second call in the
    // same test overwrites the same file and puts the new project into the page that is already
    // there.
    void Open(const std::string& layout)
    {
        const std::string path = m_dir / "site.ksp";
        WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " + kNamespaces +
                                 "><kx:content id=\"content\"/>" + layout + "</kx:website>\n");
        m_page->SetDocument(LoadProject(path));
    }

    // Searches the document as it is at the moment of the call. A missing id is reported as a
    // failure, but the null pointer is still returned.
    CVeskElementPtr Named(const std::string& id)
    {
        CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element;
    }

    // The layout as a save writes it, without the namespace declarations.
    std::string Layout()
    {
        // The page stores itself into a fresh empty project, and the text is taken from the layout
        // element found there. Comparing two results therefore compares what would be saved, not
        // what the panes show.
        CXmlNode assembled = NewProject();
        EXPECT_TRUE(m_page->StoreToDocument(assembled, true));
        return WithoutNamespaceDeclarations(XmlGetXml(XmlFindDescendant(assembled, "kx:layout")));
    }

    // Replaces the element by the XML text through the command the source editor runs.
    bool Replace(const std::string& id, const std::string& xml)
    {
        // The result is that of ExecuteCommand: true when the command ran. The new XML is parsed
        // with the program's namespaces declared, so it may use the kx prefix.
        return m_page->ExecuteCommand(std::make_unique<CSetElementSourceCommand>(
            &m_page->GetSelectionInfo(), m_page->GetElementsSelection(),
            XmlParseElement(kProgramNamespaceDeclarations, xml), Named(id)));
    }

    // Clicks the page's row in the pages list, as the user would.
    void ClickPage(const std::string& id, Qt::KeyboardModifiers modifiers = {})
    {
        // The row is found through the element's number, not its text. Item rectangles are in
        // viewport coordinates, so the click is sent to the viewport and not to the list itself. A
        // failed ASSERT leaves this helper but not the test that called it.
        CLayoutPagesListCtrl* list = m_page->GetPagesPane()->GetList();
        const int row = list->FindRow(Named(id)->GetId());
        ASSERT_GE(row, 0) << id;
        QTreeWidgetItem* item = list->topLevelItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(item).center());
    }

    CLayoutTagsTreeCtrl2* Tree() { return m_page->GetElementTree(); }

    // Clicks the element's item in the element tree.
    void ClickElement(const CVeskElementPtr& element)
    {
        // Tree items carry the element's number as their data, so an element without an "id" can
        // be clicked too, as the imported paragraph is.
        QTreeWidgetItem* item = Tree()->FindItemByData(static_cast<quint32>(element->GetId()));
        ASSERT_NE(item, nullptr);
        // Scrolling has to come before the rectangle is read: an item outside the visible part
        // could not be hit, and scrolling moves the rectangle.
        Tree()->scrollToItem(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                          Tree()->GetLabelRect(item).center());
    }

    // The labels of the tree's top-level items.
    std::vector<std::string> TreeLabels()
    {
        std::vector<std::string> labels;
        for (int index = 0; index < Tree()->topLevelItemCount(); ++index)
            labels.push_back(Tree()->topLevelItem(index)->text(0).toStdString());
        return labels;
    }

    // The "id"s of the layout's pages in document order.
    std::string PageIds()
    {
        // Reads the layout's direct children, so the result shows where a page was inserted; the
        // pages list sorts its rows and would hide that.
        std::vector<CVeskElementPtr> pages;
        m_page->GetDocument()->GetChildren(&pages);
        std::string ids;
        for (const CVeskElementPtr& page : pages)
            ids += (ids.empty() ? "" : ",") + page->GetProperty("id");
        return ids;
    }

    // Joins the "id"s with commas in the selection's own order, for example "inc,lost". An empty
    // selection gives an empty string.
    std::string Selected(const CSharedPointer<CVeskSelection>& selection)
    {
        std::string ids;
        for (auto it = selection->Begin(); it != selection->End(); ++it)
            ids += (ids.empty() ? "" : ",") + (*it)->GetProperty("id");
        return ids;
    }

    ScopedTempDir m_dir;
    QWidget m_window;
    // A child of m_window, but deleted by hand in TearDown so that its settings are written at a
    // known moment.
    CLayoutView* m_page = nullptr;
    std::vector<std::string> m_messages;
};

} // namespace

TEST_F(LayoutPageTest, UndoClearsTheModifiedFlagOnlyAtTheSavedState)
{
    Open(kLayout);
    // The saved text before any change is the yardstick for both undos below.
    const std::string opened = Layout();
    ASSERT_TRUE(Replace("n", "<p id=\"n\" class=\"x\"/>"));
    EXPECT_TRUE(m_page->IsModified());
    m_page->Undo();
    EXPECT_FALSE(m_page->IsModified());
    EXPECT_EQ(Layout(), opened);
    m_page->Redo();
    EXPECT_TRUE(m_page->IsModified());

    // Saved after the command: undoing it leaves the layout unlike the file.
    m_page->SetModified(false);
    // The flag compares with the saved state and not with an empty undo list: here the text equals
    // the opened one again, yet the page counts as changed because the save came after the
    // command.
    m_page->Undo();
    EXPECT_TRUE(m_page->IsModified());
    EXPECT_EQ(Layout(), opened);
    m_page->Redo();
    EXPECT_NE(Layout().find("<p id=\"n\" class=\"x\"/>"), std::string::npos);
    // The depth has to be back at -1 after command, undo and redo; another value would mean that
    // an update was left open.
    EXPECT_EQ(m_page->GetLayoutDocument()->GetUpdateDepth(), -1);
}

TEST_F(LayoutPageTest, ACommandThatCannotRunChangesNothingAndOneThatFailsStaysUnrecorded)
{
    Open(kLayout);
    // The layout itself has no parent to be replaced in: the command refuses.
    EXPECT_FALSE(m_page->ExecuteCommand(std::make_unique<CSetElementSourceCommand>(
        &m_page->GetSelectionInfo(), m_page->GetElementsSelection(),
        XmlParseElement(kProgramNamespaceDeclarations, "<kx:layout/>"), m_page->GetDocument())));
    // A refusal leaves no trace: no changed flag and no message, unlike the failure below.
    EXPECT_FALSE(m_page->IsModified());
    EXPECT_TRUE(m_messages.empty());
    // No element to put in: the command throws, its message is shown, nothing is recorded,
    // and the page counts as changed.
    EXPECT_FALSE(m_page->ExecuteCommand(std::make_unique<CSetElementSourceCommand>(
        &m_page->GetSelectionInfo(), m_page->GetElementsSelection(), CXmlNode(), Named("n"))));
    EXPECT_TRUE(m_page->IsModified());
    EXPECT_EQ(m_messages.size(), 1u);
    // The flag is set although there is no step to undo, so it cannot come from the undo list.
    // That is why undoing the later replacement must not clear it.
    EXPECT_FALSE(m_page->CanUndo());
    EXPECT_EQ(m_page->GetLayoutDocument()->GetUpdateDepth(), -1);
    // Nor does undoing a later step make it unchanged.
    ASSERT_TRUE(Replace("n", "<p id=\"n\" class=\"x\"/>"));
    m_page->Undo();
    EXPECT_TRUE(m_page->IsModified());
}

TEST_F(LayoutPageTest, FindIncludedElementSelectsTheFirstMatchWithItsPage)
{
    // In the first case "inc" asks for "footer", which "news" and "about" both hold; "news" comes
    // first in the document, so it is selected together with its "footer". The "lost" case shows
    // that the command is offered for any single include statement, even when its target does not
    // exist.
    const struct {
        const char* name;
        std::vector<std::string> selected;  // the "id"s of the selected elements
        bool can;
        const char* pages;  // the selections afterwards
        const char* elements;
    } cases[] = {
        {"the first of two matches", {"inc"}, true, "news", "footer"},
        {"no element with that id", {"lost"}, true, "index", "lost"},
        {"not an include statement", {"menu"}, false, "index", "menu"},
        {"two elements selected", {"inc", "lost"}, false, "index", "inc,lost"},
    };
    Open(kLayout);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument true replaces the old selection, so "news" from the first case does
        // not stay selected. The elements below are added with false, which keeps those already
        // chosen.
        m_page->GetPagesSelection()->Select(Named("index"), true, true);
        m_page->GetElementsSelection()->Clear();
        for (const std::string& id : c.selected)
            m_page->GetElementsSelection()->Select(Named(id), true, false);
        EXPECT_EQ(m_page->CanFindIncludedElement(), c.can);
        // Called even where the command is not offered; the selections must then stay as they
        // were.
        m_page->FindIncludedElement();
        EXPECT_EQ(Selected(m_page->GetPagesSelection()), c.pages);
        EXPECT_EQ(Selected(m_page->GetElementsSelection()), c.elements);
    }
    // A search without a match says nothing to the user.
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(LayoutPageTest, TheSplitRatiosComeFromTheSettingsAndGoBackTruncated)
{
    // Fresh settings give the pages pane 12 % and halve the rest twice.
    EXPECT_DOUBLE_EQ(m_page->GetPagesSplit()->GetRatio(), 0.12);
    EXPECT_DOUBLE_EQ(m_page->GetAttributesSplit()->GetRatio(), 0.5);
    EXPECT_DOUBLE_EQ(m_page->GetTextSplit()->GetRatio(), 0.5);
    // Ratios are kept as whole hundred-thousandths with the rest cut off: 0.123456 becomes 12345
    // and 0.259999 becomes 25999, where rounding would give 12346 and 26000. 0.6 fits exactly as
    // 60000.
    m_page->GetPagesSplit()->SetRatio(0.123456);
    m_page->GetAttributesSplit()->SetRatio(0.6);
    m_page->GetTextSplit()->SetRatio(0.259999);
    // The ratios are written when the page goes, so they can be read only after this. Build below
    // sets m_page anew, so TearDown deletes the second page and not this one again.
    delete m_page;
    EXPECT_EQ(GetConfigInt(kConfigLayoutLayoutPageSplitter2Ratio), 12345);
    EXPECT_EQ(GetConfigInt(kConfigLayoutLayoutPageSplitter3Ratio), 60000);
    EXPECT_EQ(GetConfigInt(kConfigLayoutLayoutPageSplitter5Ratio), 25999);

    Build();
    // The second page reads the stored numbers back, so 12345 gives 0.12345 and the sixth decimal
    // is lost.
    EXPECT_DOUBLE_EQ(m_page->GetPagesSplit()->GetRatio(), 0.12345);
    EXPECT_DOUBLE_EQ(m_page->GetAttributesSplit()->GetRatio(), 0.6);
    EXPECT_DOUBLE_EQ(m_page->GetTextSplit()->GetRatio(), 0.25999);
}

TEST_F(LayoutPageTest, APageNarrowerThanThePagesPaneNeedsStillShowsItsCaptionAndButtons)
{
    // At 12 % of 1,000 pixels the pane would be 120 wide, its first button pushed off its left
    // edge over the caption; it keeps the width it needs, and the ratio stays.
    CLayoutPagesCtrl* pane = m_page->GetPagesPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_GE(pane->width(), pane->GetMinimumWidth());
    // The minimum width acts on the pane alone. Were it written into the ratio, the widened value
    // would end up in the settings.
    EXPECT_DOUBLE_EQ(m_page->GetPagesSplit()->GetRatio(), 0.12);
    const QRect caption = pane->GetTitle()->geometry();
    EXPECT_GE(caption.width(), pane->GetTitle()->sizeHint().width());
    // The seven buttons have to lie between the right end of the caption and the right edge of the
    // pane.
    for (int index = 0; index < 7; ++index) {
        const QRect button = pane->GetButton(index)->geometry();
        EXPECT_GE(button.left(), caption.right()) << index;
        EXPECT_LE(button.right(), pane->width()) << index;
    }
}

TEST_F(LayoutPageTest, TheEditorColumnShowsTheTreeOnEditorAndTheOverviewOnItsTab)
{
    CLayoutPageEditorCtrl* editor = m_page->GetPageEditorPane();
    ASSERT_NE(editor, nullptr);
    QTabBar* tabs = editor->GetTabBar();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Editor");
    EXPECT_EQ(tabs->tabText(1), "Overview");
    EXPECT_TRUE(editor->GetElementsPane()->isVisible());
    EXPECT_FALSE(editor->GetOverviewPane()->isVisible());

    // A click on the middle of a tab goes through the tab bar's own handling, so the switch is
    // tested as the user causes it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_FALSE(editor->GetElementsPane()->isVisible());
    EXPECT_TRUE(editor->GetOverviewPane()->isVisible());
    // Both panes fill the same rectangle and take turns being visible, so the hidden one must be
    // laid out as well.
    EXPECT_EQ(editor->GetOverviewPane()->geometry(), editor->GetElementsPane()->geometry());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_TRUE(editor->GetElementsPane()->isVisible());
    // The pane fills the tab control's page area, under the tabs.
    const QRect pane = editor->GetElementsPane()->geometry();
    EXPECT_GE(pane.top(), tabs->geometry().bottom());
    // Loose bounds that leave room for tab height and frame: more than half the column's height,
    // and less than 30 pixels short of its width.
    EXPECT_GT(pane.height(), editor->height() / 2);
    EXPECT_GT(pane.width(), editor->width() - 30);
}

TEST_F(LayoutPageTest, CopyCutAndPasteWorkOnTheFocusedPages)
{
    Open(kLayout);
    // Nothing has the focus yet: nothing to copy or cut.
    EXPECT_FALSE(m_page->CanCopy());
    EXPECT_FALSE(m_page->CanCut());
    // The click gives the list the focus as well as selecting the page; copy and cut depend on
    // both.
    ClickPage("news");
    EXPECT_EQ(Selected(m_page->GetPagesSelection()), "news");
    ASSERT_TRUE(m_page->CanCopy());
    m_page->Copy();
    ASSERT_TRUE(m_page->CanPaste());
    m_page->Paste();
    // The copy gets an id of its own and becomes the selected page.
    EXPECT_EQ(PageIds(), "index,news,about,news-1");
    EXPECT_EQ(Selected(m_page->GetPagesSelection()), "news-1");
    EXPECT_TRUE(m_page->IsModified());

    ClickPage("about");
    ASSERT_TRUE(m_page->CanCut());
    // Cutting frees the id "about", so the paste below brings the page back under its old name,
    // while the copy of "news" had to become "news-1". Pasted pages go to the end, whatever is
    // selected.
    m_page->Cut();
    EXPECT_EQ(PageIds(), "index,news,news-1");
    m_page->Paste();
    EXPECT_EQ(PageIds(), "index,news,news-1,about");
    // Three steps were recorded: the first paste, the cut and the second paste. Copying is none.
    // Taking all three back reaches the opened state, so the changed flag clears as well.
    m_page->Undo();
    m_page->Undo();
    m_page->Undo();
    EXPECT_EQ(PageIds(), "index,news,about");
    EXPECT_FALSE(m_page->IsModified());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(LayoutPageTest, FindWalksThePagesInListOrderAndFindNextSaysWhenNothingFollows)
{
    // The list sorts by id: about, index, news; each page holds one element with "hit".
    Open("<kx:layout><kx:page id=\"news\"><kx:body><p id=\"hit-news\"/></kx:body></kx:page>"
         "<kx:page id=\"about\"><kx:body><p id=\"hit-about\"/></kx:body></kx:page>"
         "<kx:page id=\"index\"><kx:body><p id=\"hit-index\"/></kx:body></kx:page>"
         "</kx:layout>");
    EXPECT_TRUE(m_page->CanFind());
    // There is nothing to repeat until a search has been made.
    EXPECT_FALSE(m_page->CanFindNext());
    std::vector<std::string> found;
    // Has to be set up before Find, which does not return while its dialog is open. The callback
    // works in the open dialog and then rejects it, which lets Find return.
    WhenModalDialogShown<CFindLayoutElementDialog>([&](CFindLayoutElementDialog* dialog) {
        QTest::keyClicks(dialog->GetTextEdit(), "hit");
        QTest::mouseClick(dialog->GetFindNextButton(), Qt::LeftButton);
        found.push_back(Selected(m_page->GetElementsSelection()));
        dialog->reject();
    });
    m_page->Find();
    ASSERT_TRUE(m_page->CanFindNext());
    // The search goes on after the dialog has closed, with the remembered text and from the last
    // match.
    m_page->FindNext();
    found.push_back(Selected(m_page->GetElementsSelection()));
    m_page->FindNext();
    found.push_back(Selected(m_page->GetElementsSelection()));
    // The document order is news, about, index, so this order can only come from the sorted list.
    EXPECT_EQ(found, (std::vector<std::string>{"hit-about", "hit-index", "hit-news"}));
    EXPECT_EQ(Selected(m_page->GetPagesSelection()), "news");
    EXPECT_TRUE(m_messages.empty());
    // The fourth search is past the last match: it reports that and does not start again at the
    // top.
    m_page->FindNext();
    EXPECT_EQ(m_messages, std::vector<std::string>{"No more matches"});
}

TEST_F(LayoutPageTest, AnImportedWebPageIsListedAndShowsItsTextsAndStyles)
{
    const std::string html = m_dir / "web/index.htm";
    WriteFileBytes(html, "<html><head><title>Imported</title></head><body>Welcome"
                         "<p style=\"color: red; font-size: 12px\">Styled</p>"
                         "<a href=\"next.htm\">Next</a></body></html>");
    Open(kLayout);
    const CXmlNode imported = ImportWebPage(html);
    ASSERT_FALSE(imported.IsNull());
    // The file name suggests the id "index", which the project already uses, so the new page
    // becomes "index-1".
    m_page->ImportWebPage(imported, "index.htm");

    // The list is sorted by id: about, index, index-1, news.
    CLayoutPagesListCtrl* list = m_page->GetPagesPane()->GetList();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(2)->text(0).toStdString(), "index-1");
    ClickPage("index-1");
    EXPECT_EQ(Selected(m_page->GetPagesSelection()), "index-1");
    const std::vector<std::string> labels = TreeLabels();
    // The labels join the tag with a short hint: the text for a text element, the link target for
    // a link, nothing more for the paragraph.
    EXPECT_EQ(labels, (std::vector<std::string>{"<kx:text> Welcome", "<p>", "<a> next.htm"}));

    std::vector<CVeskElementPtr> styled;
    // The import splits the inline style into one attribute per property, so "color: red" is found
    // as style-color. The paragraph has no "id", so it is looked up by that attribute.
    m_page->GetDocument()->SelectElements("//p[@style-color]", &styled);
    ASSERT_EQ(styled.size(), 1u);
    ClickElement(styled.front());
    QTabBar* tabs = m_page->GetAttributesPane()->GetTabs();
    ASSERT_EQ(tabs->tabText(1), "Styles");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    const std::vector<std::string>& names =
        m_page->GetAttributesPane()->GetPropertyList()->GetShownNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "style-color"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "style-font-size"), names.end());
    EXPECT_TRUE(m_messages.empty());

    // The import is no step of its own: undoing the steps after it leaves the project changed.
    ASSERT_TRUE(m_page->IsModified());
    ASSERT_TRUE(Replace("n", "<p id=\"n\" class=\"x\"/>"));
    m_page->Undo();
    // The replacement was the one recorded step. With it undone nothing is left to undo, yet the
    // imported page is still there and unsaved.
    EXPECT_FALSE(m_page->CanUndo());
    EXPECT_TRUE(m_page->IsModified());
}

TEST_F(LayoutPageTest, DropsMoveOrCopyTheDraggedElementsAndRefuseOtherPositionsAndVanishedTargets)
{
    const std::string layout =
        "<kx:layout><kx:page id=\"index\"><kx:body><kx:conditional id=\"a\"/><img id=\"b\"/>"
        "<kx:conditional id=\"c\"/></kx:body></kx:page></kx:layout>";
    const char* const kUnchanged =
        "<kx:conditional id=\"a\"/><img id=\"b\"/><kx:conditional id=\"c\"/>";
    // Position 0 drops before the target, 1 after it and 2 into it; 3 is refused. With the
    // children a, b, c, moving b after c gives a, c, b, while copying b before a gives b, a, b, c,
    // with the original left in place.
    const struct {
        const char* name;
        const char* target;  // empty: an id no longer in the layout
        int position;
        bool move;
        const char* body;  // the body's children afterwards
    } cases[] = {
        {"moved after", "c", 1, true,
         "<kx:conditional id=\"a\"/><kx:conditional id=\"c\"/><img id=\"b\"/>"},
        {"moved into a container", "a", 2, true,
         "<kx:conditional id=\"a\"><img id=\"b\"/></kx:conditional><kx:conditional id=\"c\"/>"},
        {"copied before", "a", 0, false,
         "<img id=\"b\"/><kx:conditional id=\"a\"/><img id=\"b\"/><kx:conditional id=\"c\"/>"},
        {"another position", "c", 3, true, kUnchanged},
        {"a vanished target", "", 1, true, kUnchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads the layout again, which also empties the undo list; otherwise the steps
        // of earlier cases would make CanUndo true for the refused drops.
        Open(layout);
        ClickPage("index");
        ClickElement(Named("b"));
        // DropElements is told the target, the position and the mode but not what is dragged: that
        // is the selection, so it has to be "b" first.
        ASSERT_EQ(Selected(m_page->GetElementsSelection()), "b");
        // The number stands for an element that is gone; it must not belong to any element of the
        // small layout.
        m_page->DropElements(*c.target == '\0' ? 987654 : Named(c.target)->GetId(), c.position,
                             c.move);
        const std::string saved = Layout();
        // 9 is the length of "<kx:body>", so the comparison starts at the first child and ends
        // before the closing tag.
        const size_t body = saved.find("<kx:body>") + 9;
        EXPECT_EQ(saved.substr(body, saved.find("</kx:body>") - body), c.body);
        // An undo step must exist exactly when the body changed; a refused drop records nothing.
        EXPECT_EQ(m_page->CanUndo(), std::string(c.body) != kUnchanged);
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(LayoutPageTest, OpeningAnotherProjectRefillsThePanes)
{
    Open(kLayout);
    ClickPage("news");
    ClickElement(Named("n"));
    ASSERT_EQ(Selected(m_page->GetElementsSelection()), "n");
    // The panes must hold something first, or finding them empty after the second Open would prove
    // nothing.
    ASSERT_FALSE(m_page->GetAttributesPane()->GetPropertyList()->GetShownNames().empty());

    Open("<kx:layout><kx:page id=\"shop\"><kx:body><kx:text id=\"t\"/></kx:body></kx:page>"
         "<kx:page id=\"cart\"/></kx:layout>");
    CLayoutPagesListCtrl* list = m_page->GetPagesPane()->GetList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "cart");
    EXPECT_EQ(list->topLevelItem(1)->text(0).toStdString(), "shop");
    // No page is selected after loading, so the tree and the properties stay empty until one is
    // clicked.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(m_page->GetAttributesPane()->GetPropertyList()->GetShownNames().empty());

    // The new project's pages work as the old ones did.
    ClickPage("shop");
    // The text element is empty, so its label is the bare tag without a hint.
    EXPECT_EQ(TreeLabels(), std::vector<std::string>{"<kx:text>"});
    EXPECT_TRUE(m_messages.empty());
}
