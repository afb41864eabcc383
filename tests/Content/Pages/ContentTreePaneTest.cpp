/*
 * Works the content page in a shown window and checks its elements tree: labels, buttons, keys,
 * the context menu, drag and drop, and which items are opened and scrolled into view. Open writes
 * a project to a temporary file, loads it into the page and expands the tree; a test then finds
 * items by element id, clicks or types, and reads the result from the page's selection and the
 * saved content. Loops call Open for each case, so a case starts from its own document and not
 * from the one before. A message box shown at any point in a test is logged and makes its TearDown
 * fail.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Windows/Splitter.h"
#include "Components/Controls/TitleCtrl.h"
#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentTagsCtrl.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Content/Pages/ContentPageTestSupport.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Model/ContentDocument.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

// Every message the program shows; a tree action shows none.
struct MessageLog {
    std::vector<std::string> shown;
    MessageLog()
    {
        // The hook keeps a pointer to this object, so the log must stay where it was created until
        // the destructor takes the hook out. Answering OK keeps a message from blocking the test.
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            shown.push_back(text);
            return IDOK;
        });
    }
    ~MessageLog() { SetMessageBoxHook({}); }
};

const std::string kNamespaces = kProgramNamespaceDeclarations;

// The page in a shown window over a project written as text.
class TreePaneTest : public ::testing::Test {
protected:
    void Open(const std::string& content)
    {
        const std::string path = m_dir / "site.ksp";
        WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " + kNamespaces + ">" +
                                 content + "<kx:layout/></kx:website>\n");
        // The project goes through a real file and the normal loader, so the tree is built the
        // same way as for a project opened from disk.
        m_page->SetDocument(LoadProject(path));
        // Items inside a collapsed parent have no place on screen, so all are opened to let Click
        // reach any of them.
        Tree()->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_page->Create(CContentPage::kTemplateId, &m_window));
        m_window.resize(900, 600);
        m_page->setGeometry(0, 0, 900, 600);
        m_page->show();
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        // A fatal failure in SetUp keeps the test body from running, so the tests use the pane
        // without checking it again.
        ASSERT_NE(m_page->GetTagsPane(), nullptr);
    }

    void TearDown() override { EXPECT_EQ(m_messages.shown, std::vector<std::string>{}); }

    CContentTagsCtrl* Pane() { return m_page->GetTagsPane(); }
    CContentTagsTreeCtrl* Tree() { return Pane()->GetTree(); }

    // The item of the element with the id.
    QTreeWidgetItem* ItemOf(const std::string& id)
    {
        // The path goes from the id attribute to the element, and from there by the element's own
        // number, which the item carries as its data. Items are looked up on each call instead of
        // being kept, as opening a project replaces them. An unknown id fails the test and gives
        // null, so callers check before they use the item.
        const CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element.Get() == nullptr
            ? nullptr
            : Tree()->FindItemByData(static_cast<quint32>(element->GetId()));
    }

    void Click(const std::string& id, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidgetItem* item = ItemOf(id);
        ASSERT_NE(item, nullptr);
        // The label's rectangle depends on the scroll position, so the item is brought into view
        // before its centre is taken.
        Tree()->scrollToItem(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, modifiers,
                          Tree()->GetLabelRect(item).center());
    }

    std::vector<std::string> SelectedIds()
    {
        std::vector<std::string> ids;
        // This reads the page's selection rather than the items highlighted in the tree, so a test
        // notices when a click did not get through to the page.
        const CSharedPointer<CVeskSelection> selection = m_page->GetTreeSelection();
        for (auto it = selection->Begin(); it != selection->End(); ++it)
            ids.push_back((*it)->GetProperty("id"));
        return ids;
    }

    // Tests compare this with literal XML, so the order of elements and the ids given to new ones
    // are checked along with their presence.
    std::string Content() { return SavedContent(*m_page); }

    // Declared first and therefore destroyed last, the log keeps its hook in place while the
    // window and the page are torn down.
    MessageLog m_messages;
    ScopedTempDir m_dir;
    QWidget m_window;
    CContentPage* m_page = new CContentPage(&m_window);
};

} // namespace

TEST_F(TreePaneTest, LabelsShowTheTagAndTheFirstLineOfTheTextCutAtThirtyCharacters)
{
    struct Case {
        const char* text;
        const char* label;
    };
    // Text is cut after 30 characters, and the dots appear as soon as that length is reached: 29
    // characters are shown whole, exactly 30 already get the dots, and 33 lose their last three. A
    // line feed, written here as a character reference, ends the label in the same way. Empty text
    // still leaves the blank after the tag.
    const Case cases[] = {
        {"Hello", "<item> Hello"},
        {"first line&#10;second line", "<item> first line..."},
        {"abcdefghijklmnopqrstuvwxyz012", "<item> abcdefghijklmnopqrstuvwxyz012"},
        {"abcdefghijklmnopqrstuvwxyz0123", "<item> abcdefghijklmnopqrstuvwxyz0123..."},
        {"abcdefghijklmnopqrstuvwxyz0123456", "<item> abcdefghijklmnopqrstuvwxyz0123..."},
        {"", "<item> "},
    };
    std::string content = "<kx:content id=\"content\">";
    for (size_t i = 0; i < std::size(cases); ++i)
        content += "<item id=\"e" + std::to_string(i) + "\">" + cases[i].text + "</item>";
    Open(content + "</kx:content>");
    for (size_t i = 0; i < std::size(cases); ++i) {
        QTreeWidgetItem* item = ItemOf("e" + std::to_string(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(0).toStdString(), cases[i].label) << i;
        EXPECT_FALSE(item->icon(0).isNull()) << i;
    }
}

TEST_F(TreePaneTest, OnlyTheTextAndTheTagRelabelAnItem)
{
    Open("<kx:content id=\"content\"><item id=\"a\" title=\"t\">old</item></kx:content>");
    const CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", "a");
    // The text changes behind the tree's back, so only a relabel would show it.
    XmlSetNodeValue(XmlGetTextChild(element->GetXmlElement(), false), "hidden");
    // Had the title caused a relabel, the item would have picked up the hidden text. Still reading
    // "old" proves that the label was left alone.
    element->SetProperty("title", "other");
    EXPECT_EQ(ItemOf("a")->text(0).toStdString(), "<item> old");
    // This property is the element's text, so the change goes through the element and the tree
    // follows.
    element->SetProperty("kxtext", "new");
    EXPECT_EQ(ItemOf("a")->text(0).toStdString(), "<item> new");
}

TEST_F(TreePaneTest, TheCaptionAndTheElevenButtonsWithTheirTips)
{
    Open("<kx:content id=\"content\"/>");
    EXPECT_EQ(Pane()->GetTitle()->GetCaption(), "Elements Tree");
    const std::pair<int, const char*> buttons[] = {
        {CContentTagsCtrl::kTemplateCommand, "Adds a template tag"},
        {CContentTagsCtrl::kAddCommand, "Adds a new content element"},
        {CContentTagsCtrl::kDeleteCommand, "Removes one or more selected content elements"},
        {CContentTagsCtrl::kMoveLeftCommand,
         "Moves one or more selected content elements to the left"},
        {CContentTagsCtrl::kMoveRightCommand,
         "Moves one or more selected content elements to the right"},
        {CContentTagsCtrl::kMoveUpCommand, "Moves up one or more selected content elements"},
        {CContentTagsCtrl::kMoveDownCommand, "Moves down one or more selected content elements"},
        {CContentTagsCtrl::kContentSourceCommand, "Edits content XML source"},
        {CContentTagsCtrl::kElementSourceCommand,
         "Edits source of a single selected content element"},
        {CContentTagsCtrl::kExpandAllCommand, "Expands all tree items"},
        {CContentTagsCtrl::kCollapseAllCommand, "Collapses all tree items"},
    };
    int previousLeft = -1;
    for (const auto& [command, tip] : buttons) {
        CButtonSSL* button = Pane()->GetButton(command);
        ASSERT_NE(button, nullptr) << tip;
        EXPECT_EQ(button->GetToolTipText().toStdString(), tip);
        // The project is empty and nothing is selected, so the buttons do not depend on there
        // being something to act on.
        EXPECT_TRUE(button->isEnabled()) << tip;
        EXPECT_TRUE(button->isVisible()) << tip;
        EXPECT_EQ(button->size(), QSize(16, 16));
        // The caption ends before the first (leftmost) button.
        EXPECT_LT(Pane()->GetTitle()->geometry().right(), button->x()) << tip;
        previousLeft = std::max(previousLeft, button->x());
    }
    // The positions are measured from the right edge, as the pane's width follows the layout. A
    // button 16 wide at width - 18 leaves 2 pixels free beside it.
    EXPECT_EQ(Pane()->GetButton(CContentTagsCtrl::kCollapseAllCommand)->x(), Pane()->width() - 18);
    EXPECT_EQ(Pane()->GetButton(CContentTagsCtrl::kAddCommand)->x(), Pane()->width() - 233);
}

TEST_F(TreePaneTest, TheAddButtonInsertsAChildElseAppends)
{
    struct Case {
        std::vector<const char*> clicks;  // Ctrl adds the second
        const char* content;
    };
    // With one element selected the new one becomes its child. With none or with two there is no
    // single parent to choose, so it goes to the end of the content. The id is "element" each time
    // because every case starts from a fresh document.
    const Case cases[] = {
        {{"a"}, "<kx:content id=\"content\"><a id=\"a\"><element id=\"element\"/></a><b id=\"b\"/>"
                "</kx:content>"},
        {{}, "<kx:content id=\"content\"><a id=\"a\"/><b id=\"b\"/><element id=\"element\"/>"
             "</kx:content>"},
        {{"a", "b"}, "<kx:content id=\"content\"><a id=\"a\"/><b id=\"b\"/>"
                     "<element id=\"element\"/></kx:content>"},
    };
    for (const Case& test : cases) {
        Open("<kx:content id=\"content\"><a id=\"a\"/><b id=\"b\"/></kx:content>");
        // The first click replaces any selection, and the second adds to it by holding Ctrl.
        for (size_t i = 0; i < test.clicks.size(); ++i)
            Click(test.clicks[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        QTest::mouseClick(Pane()->GetButton(CContentTagsCtrl::kAddCommand), Qt::LeftButton);
        EXPECT_EQ(Content(), test.content);
        // The new element is selected alone.
        EXPECT_EQ(SelectedIds(), std::vector<std::string>{"element"});
    }
}

// Items dropped into a collapsed element stay selected: the tree opens it to show them, and a
// plain click on another element then selects that one alone, so Remove takes only it.
TEST_F(TreePaneTest, AfterADropIntoACollapsedElementAClickSelectsOnlyTheClickedOne)
{
    // The moved item keeps its id. The copy needs a new one and gets item2, the lowest number not
    // taken by item1, item3, item4 and item6. In both results item6 is gone, as the last step of
    // each case deletes it.
    const struct {
        const char* name;
        Qt::KeyboardModifiers keys;
        const char* content;
    } cases[] = {
        {"moved", Qt::NoModifier,
         "<kx:content id=\"content\"><news id=\"news\"><item id=\"item1\"/></news>"
         "<contact id=\"contact\"><item id=\"item3\"/><item id=\"item4\"/></contact>"
         "</kx:content>"},
        {"copied", Qt::ControlModifier,
         "<kx:content id=\"content\"><news id=\"news\"><item id=\"item1\"/><item id=\"item3\"/>"
         "</news><contact id=\"contact\"><item id=\"item2\"/><item id=\"item4\"/></contact>"
         "</kx:content>"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Open("<kx:content id=\"content\"><news id=\"news\"><item id=\"item1\"/><item id=\"item3\"/>"
             "</news><contact id=\"contact\"><item id=\"item4\"/></contact><item id=\"item6\"/>"
             "</kx:content>");
        Tree()->Expand(ItemOf("contact"), CTreeCtrlEx::kCollapse);
        Click("item3");
        // Dropped on the lower part of the collapsed contact: before its first child.
        const QPoint start = Tree()->GetLabelRect(ItemOf("item3")).center();
        const QRect target = Tree()->GetLabelRect(ItemOf("contact"));
        // The height within the label decides where the item lands, so the point is set 2 pixels
        // above the lower edge.
        const QPoint drop(target.left() + 10, target.bottom() - 2);
        // The short first move of 10 pixels turns the press into a drag before the pointer travels
        // to the target. The keys are passed with the release only, so it is the state of Ctrl at
        // the drop that chooses between copying and moving.
        QTest::mousePress(Tree()->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(Tree()->viewport(), start + QPoint(10, 0));
        QTest::mouseMove(Tree()->viewport(), drop);
        QTest::mouseRelease(Tree()->viewport(), Qt::LeftButton, test.keys, drop);

        // What is selected is shown.
        const std::vector<std::string> dropped = SelectedIds();
        // The id is taken from the selection because it differs between the cases: item3 after the
        // move, item2 after the copy.
        ASSERT_EQ(dropped.size(), 1u);
        QTreeWidgetItem* item = ItemOf(dropped[0]);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(Tree()->IsItemVisible(item));
        EXPECT_TRUE(item->isSelected());

        // If the dropped item stayed selected beside item6, the delete below would remove both,
        // and the expected content, which still holds the dropped one, would not match.
        Click("item6");
        EXPECT_EQ(SelectedIds(), std::vector<std::string>{"item6"});
        QTest::mouseClick(Pane()->GetButton(CContentTagsCtrl::kDeleteCommand), Qt::LeftButton);
        EXPECT_EQ(Content(), test.content);
    }
}

// An element that a command or a search selects is shown: its parents open and the tree
// scrolls to it.
TEST_F(TreePaneTest, ANewOrFoundElementIsShown)
{
    // Sixty rows ahead of the interesting elements make the tree taller than its view, so an item
    // at the end is only seen if the tree scrolls.
    std::string many;
    for (int i = 0; i < 60; ++i)
        many += "<filler id=\"f" + std::to_string(i) + "\"/>";
    const std::string content = "<kx:content id=\"content\">" + many +
                                "<outer id=\"outer\"><inner id=\"inner\"><leaf id=\"leaf\">"
                                "needle</leaf></inner></outer><last id=\"last\">needle too</last>"
                                "</kx:content>";
    const struct {
        const char* name;
        std::function<void()> act;
        const char* shown;
    } cases[] = {
        {"Insert Child", [&] {
             // The parent has to be open to be clicked. It is collapsed again and the tree
             // scrolled up afterwards, so the insertion itself must bring the new child into view.
             Tree()->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand);
             Click("inner");
             Tree()->Expand(ItemOf("inner"), CTreeCtrlEx::kCollapse);
             Tree()->scrollToTop();
             QTest::mouseClick(Pane()->GetButton(CContentTagsCtrl::kAddCommand), Qt::LeftButton);
         }, "element"},
        {"Find", [&] { m_page->GetElementFinder().Find("needle", false, false); }, "leaf"},
        {"Find Next", [&] {
             // The first search stops at the leaf. Collapsing the tree in between undoes what that
             // search opened, and the next match is the last element.
             m_page->GetElementFinder().Find("needle", false, false);
             Tree()->ExpandAllItems(nullptr, CTreeCtrlEx::kCollapse);
             m_page->FindNext();
         }, "last"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Open(content);
        // Each case begins fully collapsed and at the top, so nothing is in view merely because
        // Open expanded the tree.
        Tree()->ExpandAllItems(nullptr, CTreeCtrlEx::kCollapse);
        Tree()->scrollToTop();
        test.act();
        EXPECT_EQ(SelectedIds(), std::vector<std::string>{test.shown});
        QTreeWidgetItem* item = ItemOf(test.shown);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(Tree()->IsItemVisible(item));
        // The whole row has to lie inside the viewport; a row cut off at the edge fails.
        EXPECT_TRUE(Tree()->viewport()->rect().contains(Tree()->visualItemRect(item)));
    }
}

TEST_F(TreePaneTest, KeysOfTheTree)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* content;
    };
    // Delete works only without Ctrl or Shift. The plus and asterisk keys count only from the
    // keypad, where plus inserts a child and asterisk a sibling right after the selected element;
    // a plus from the main keys leaves the content as it was.
    const Case cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, "<kx:content id=\"content\"><b id=\"b\"/></kx:content>"},
        {Qt::Key_Delete, Qt::ControlModifier,
         "<kx:content id=\"content\"><a id=\"a\"/><b id=\"b\"/></kx:content>"},
        {Qt::Key_Delete, Qt::ShiftModifier,
         "<kx:content id=\"content\"><a id=\"a\"/><b id=\"b\"/></kx:content>"},
        {Qt::Key_Plus, Qt::KeypadModifier,
         "<kx:content id=\"content\"><a id=\"a\"><element id=\"element\"/></a><b id=\"b\"/>"
         "</kx:content>"},
        {Qt::Key_Asterisk, Qt::KeypadModifier,
         "<kx:content id=\"content\"><a id=\"a\"/><element id=\"element\"/><b id=\"b\"/>"
         "</kx:content>"},
        {Qt::Key_Plus, Qt::NoModifier,
         "<kx:content id=\"content\"><a id=\"a\"/><b id=\"b\"/></kx:content>"},
    };
    for (const Case& test : cases) {
        Open("<kx:content id=\"content\"><a id=\"a\"/><b id=\"b\"/></kx:content>");
        Click("a");
        QTest::keyClick(Tree(), test.key, test.modifiers);
        EXPECT_EQ(Content(), test.content) << test.key << " " << test.modifiers;
    }
}

TEST_F(TreePaneTest, ContextMenuEntriesAreEnabledAsThePageAnswers)
{
    // Nothing to paste.
    QApplication::clipboard()->clear();
    Open("<kx:content id=\"content\"><a id=\"a\"/><b id=\"b\"/></kx:content>");
    Click("a");
    // The menu is built but never popped up, so no menu loop has to be ended, and its entries can
    // be read and triggered directly. The test owns it.
    const std::unique_ptr<QMenu> menu = Pane()->MakeContextMenu();
    std::vector<std::pair<std::string, bool>> entries;
    for (QAction* action : menu->actions())
        entries.emplace_back(action->text().toStdString(), action->isEnabled());
    // Element a is the first of two at the top level, so of the four moves only the one down is
    // open to it. Paste is off because the clipboard was cleared before.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"&Insert Child\t+", true},   {"Insert &Sibling\t*", true},
        {"&Append Element", true},    {"Cu&t\tCtrl+X", true},
        {"&Copy\tCtrl+C", true},      {"&Paste\tCtrl+V", false},
        {"D&elete\tDel", true},       {"Move &Left", false},
        {"Move &Right", false},       {"Move &Up", false},
        {"Move &Down", true},         {"Ed&it Source...\tSpace", true},
    };
    // The comparison fixes the order as well. Counting from 0, the entry at index 10 that is
    // triggered next is therefore Move Down, which puts a behind b.
    EXPECT_EQ(entries, expected);
    // An entry does what its button does.
    menu->actions()[10]->trigger();
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><b id=\"b\"/><a id=\"a\"/></kx:content>");
}

// Updates are counted: after two begins the first end leaves one still open, and only the second
// lets the tree paint again. Every BeginUpdate therefore needs its own EndUpdate, or the tree
// stays frozen.
TEST_F(TreePaneTest, NestedDocumentUpdatesRepaintTheTreeOnlyWhenTheOutermostCloses)
{
    Open("<kx:content id=\"content\"><a id=\"a\"/></kx:content>");
    CContentDocument* document = m_page->GetContentDocument();
    EXPECT_TRUE(Tree()->updatesEnabled());
    document->BeginUpdate();
    document->BeginUpdate();
    EXPECT_FALSE(Tree()->updatesEnabled());
    document->EndUpdate();
    EXPECT_FALSE(Tree()->updatesEnabled());
    document->EndUpdate();
    EXPECT_TRUE(Tree()->updatesEnabled());
}

TEST_F(TreePaneTest, OpeningAProjectShowsItsElementsAndForgetsThePrevious)
{
    Open("<kx:content id=\"content\"><a id=\"a\"><b id=\"b\"/></a></kx:content>");
    // The content element has no item of its own. Its children form the top level, so here there
    // is only a, with b beneath it.
    EXPECT_EQ(Tree()->topLevelItemCount(), 1);
    Open("<kx:content id=\"content\"><c id=\"c\"/><d id=\"d\">text</d></kx:content>");
    // The count is a fatal check because the next line uses the second item without testing it for
    // null.
    ASSERT_EQ(Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(Tree()->topLevelItem(1)->text(0).toStdString(), "<d> text");
    // A click that selects d shows that items and elements of the new project are matched, with
    // nothing left over from the first one.
    Click("d");
    EXPECT_EQ(SelectedIds(), std::vector<std::string>{"d"});
}
