/*
 * Tests the panes of a CContentPage working together: tree, text editor, attribute list and child
 * list. Mouse and key events go to the widgets as a user's would, and the results are read from
 * the XML a save would write, from the panes themselves and from the messages shown. A recurring
 * subject is the edit still in progress: selecting another element, saving or pressing Undo has to
 * store it first, as an undo step of its own. The fixture loads the same project for each test.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/Properties/PropertiesCtrl.h"
#include "Components/Properties/PropertyComboBox.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Content/Page/AddPropertyDialog.h"
#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentPropertyCtrl.h"
#include "Content/Page/ContentTagChildrenCtrl.h"
#include "Content/Page/ContentTagEditorCtrl.h"
#include "Content/Page/ContentTagPropertiesCtrl.h"
#include "Content/Page/ContentTagsCtrl.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Components/Controls/ButtonSSL.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"
#include "Support/Qt/WindowMouse.h"
#include "Support/TestFiles.h"

namespace {

// "about" has "id" and "ID" side by side, one protected from removal and the other not. No element
// is empty, so the saved text can be compared without collapsing end tags.
const char* const kContent =
    "<kx:content id=\"content\"><list id=\"list\"><item id=\"i1\">One</item><item id=\"i2\">"
    "Two</item></list><about id=\"about\" ID=\"q\">Text</about></kx:content>";

// The built page in a shown window over a project written as text; the panes are driven
// through what the user sees.
class PanesInPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_page = new CContentPage(&m_window);
        ASSERT_TRUE(m_page->Create(CContentPage::kTemplateId, &m_window));
        m_window.resize(900, 600);
        m_page->setGeometry(0, 0, 900, 600);
        m_page->show();
        m_window.show();
        // Waits for the window to be active and not merely visible, because several tests send
        // keys to QApplication::focusWidget(), which depends on an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        const std::string path = m_dir / "site.ksp";
        WriteFileBytes(path, std::string("<?xml version=\"1.0\"?>\n<kx:website ") +
                                 kProgramNamespaceDeclarations + ">" + kContent +
                                 "<kx:layout/></kx:website>\n");
        m_page->SetDocument(LoadProject(path));
        // The hook captures the fixture, so TearDown has to remove it before the fixture and its
        // m_shown are destroyed.
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            m_shown.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxHook({}); }

    void ClickElement(const std::string& id)
    {
        CContentTagsTreeCtrl* tree = m_page->GetTagsPane()->GetTree();
        const CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", id);
        ASSERT_NE(element.Get(), nullptr) << id;
        QTreeWidgetItem* item = tree->FindItemByData(static_cast<quint32>(element->GetId()));
        ASSERT_NE(item, nullptr) << id;
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetLabelRect(item).center());
    }
    // Not a plain read: storing makes the panes commit what is being typed, so a call can add an
    // undo step and set the modified flag. The last test relies on this.
    std::string Content()
    {
        CXmlNode assembled = NewProject();
        EXPECT_TRUE(m_page->StoreToDocument(assembled));
        return WithoutNamespaceDeclarations(XmlGetXml(XmlFindDescendant(assembled, "kx:content")));
    }
    CContentPropertyCtrl* Attributes() { return m_page->GetAttributesPane()->GetPropertyList(); }
    // Column 0 is the attribute's name and selects the row; column 1 is its value, where a click
    // starts editing. An unknown name is recorded as a failure without ending the test.
    void ClickAttribute(const std::string& name, int column)
    {
        CContentPropertyCtrl* list = Attributes();
        for (int row = 0; row < list->GetPropertyCount(); ++row) {
            if (list->GetPropertyName(row) == name) {
                WindowMouse::Click(list->viewport(),
                                   list->visualRect(list->model()->index(row, column)).center());
                return;
            }
        }
        ADD_FAILURE() << "no attribute " << name;
    }

    ScopedTempDir m_dir;
    QWidget m_window;
    CContentPage* m_page = nullptr;
    std::vector<std::string> m_shown;
};

}  // namespace

TEST_F(PanesInPageTest, TextTypedThenAnotherElementClickedIsStoredOnTheFirstAndUndoneInOneStep)
{
    ClickElement("i1");
    CTextEditorCtrl* editor = m_page->GetTextPane()->GetEditor();
    // Puts the focus into the text editor; the keys below then replace the whole of "One".
    WindowMouse::Click(editor->viewport(), QPoint(30, 8));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "First");
    // The click both commits the typed text and changes the selection. The text has to reach "i1"
    // before the selection moves, or it would end up on "i2".
    ClickElement("i2");
    EXPECT_EQ(m_page->GetTextPane()->GetEditorText(), "Two");
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><list id=\"list\"><item id=\"i1\">First</item>"
                         "<item id=\"i2\">Two</item></list><about id=\"about\" ID=\"q\">Text</about>"
                         "</kx:content>");
    EXPECT_TRUE(m_page->IsModified());
    // The five typed letters are one step: a single Undo restores the original text and leaves
    // nothing more to undo.
    m_page->Undo();
    EXPECT_EQ(Content(), std::string(kContent));
    EXPECT_FALSE(m_page->CanUndo());
}

TEST_F(PanesInPageTest, AttributeButtonsAddRemoveAndGuardThroughThePage)
{
    ClickElement("about");
    CContentTagPropertiesCtrl* pane = m_page->GetAttributesPane();
    bool stayedOpen = false;
    // Enters two names in one dialog. "ID" already exists, so the first OK shows a message and
    // keeps the dialog open; "lang" is then typed over the selected name, and the second OK closes
    // it. The Add button's click returns after that, so stayedOpen is set by the time it is
    // checked.
    WhenModalDialogShown<CAddPropertyDialog>([&](CAddPropertyDialog* dialog) {
        QTest::keyClicks(dialog->GetNameField(), "ID");
        QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
        stayedOpen = dialog->isVisible();
        dialog->GetNameField()->selectAll();
        QTest::keyClicks(dialog->GetNameField(), "lang");
        QTest::keyClicks(dialog->GetValueField(), "en");
        QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(pane->GetAddButton(), Qt::LeftButton);
    EXPECT_TRUE(stayedOpen);
    // Removing "id" is refused with a message, while "ID", differing only in case, can be removed.
    // The message from the dialog comes first in m_shown, as Add was pressed before Remove.
    ClickAttribute("id", 0);
    QTest::mouseClick(pane->GetRemoveButton(), Qt::LeftButton);
    ClickAttribute("ID", 0);
    QTest::mouseClick(pane->GetRemoveButton(), Qt::LeftButton);
    EXPECT_EQ(m_shown, (std::vector<std::string>{
                           "Invalid attribute name or attribute with this name already exists.",
                           "This attribute cannot be removed."}));
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><list id=\"list\"><item id=\"i1\">One</item>"
                         "<item id=\"i2\">Two</item></list><about id=\"about\" lang=\"en\">Text"
                         "</about></kx:content>");
    std::vector<std::string> rows;
    for (int row = 0; row < Attributes()->GetPropertyCount(); ++row)
        rows.push_back(Attributes()->GetPropertyName(row));
    // The first row, "element-name", is not an attribute in the XML; it appears in the list next
    // to the real ones. Code walking the rows has to allow for it.
    EXPECT_EQ(rows, (std::vector<std::string>{"element-name", "id", "lang"}));
}

TEST_F(PanesInPageTest, ChildRowDoubleClickSelectsThatChildInTheTree)
{
    ClickElement("list");
    CPropertiesCtrl* children = m_page->GetChildrenPane()->GetChildList();
    ASSERT_EQ(children->GetPropertyCount(), 2);
    EXPECT_EQ(children->GetPropertyName(1), "<item> i2");
    // Row 1 is the second child, "i2". The double click changes the tree's selection, and the text
    // pane must follow it, which is why all three places are checked.
    WindowMouse::DoubleClick(children->viewport(),
                             children->visualRect(children->model()->index(1, 0)).center());
    CSharedPointer<CVeskSelection> selection = m_page->GetTreeSelection();
    ASSERT_EQ(selection->GetCount(), 1);
    EXPECT_EQ((*selection->Begin())->GetProperty("id"), "i2");
    EXPECT_EQ(m_page->GetTextPane()->GetEditorText(), "Two");
    // The tree labels the element with its text, "Two", whereas the child list above names it by
    // its id, "i2".
    EXPECT_EQ(m_page->GetTagsPane()->GetTree()->currentItem()->text(0).toStdString(),
              "<item> Two");
}

// The attribute whose value was just stored stays the selected one, so that the pane's buttons
// still act on it.
TEST_F(PanesInPageTest, AnAttributeJustGivenAValueCanBeRemovedAtOnce)
{
    ClickElement("about");
    ClickAttribute("ID", 1);
    ASSERT_TRUE(Attributes()->IsEditing());
    // Typed without selecting the old value first, so the letter is added to "q" and the stored
    // value is "qr".
    QTest::keyClicks(QApplication::focusWidget(), "r");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><list id=\"list\"><item id=\"i1\">One</item>"
                         "<item id=\"i2\">Two</item></list><about id=\"about\" ID=\"qr\">Text"
                         "</about></kx:content>");
    // No row is clicked again before this. Storing the value refreshes the list, and if that lost
    // the selected row, Remove would have nothing to act on.
    QTest::mouseClick(m_page->GetAttributesPane()->GetRemoveButton(), Qt::LeftButton);
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><list id=\"list\"><item id=\"i1\">One</item>"
                         "<item id=\"i2\">Two</item></list><about id=\"about\">Text</about>"
                         "</kx:content>");
    EXPECT_TRUE(m_shown.empty());
}

// A child's value still being typed becomes a step before a save reads the content and before
// Undo runs (the menu leaves the focus in the editor).
TEST_F(PanesInPageTest, AChildValueBeingTypedIsStoredBeforeASaveAndBeforeUndo)
{
    ClickElement("list");
    CPropertiesCtrl* children = m_page->GetChildrenPane()->GetChildList();
    // Types over the child's value in column 1 and deliberately leaves the editor open, with no
    // Return and no other click, so whatever follows meets an unfinished edit.
    const auto type = [&](int row, const QString& text) {
        WindowMouse::Click(children->viewport(),
                           children->visualRect(children->model()->index(row, 1)).center());
        ASSERT_TRUE(children->IsEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    type(0, "Changed");
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><list id=\"list\"><item id=\"i1\">Changed</item>"
                         "<item id=\"i2\">Two</item></list><about id=\"about\" ID=\"q\">Text</about>"
                         "</kx:content>");
    EXPECT_TRUE(m_page->IsModified());

    type(1, "Other");
    // "Other" is first stored as a step and then taken back, so "i1" keeps "Changed". Without that
    // commit, Undo would have reverted the earlier change to "i1" instead.
    m_page->Undo();
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><list id=\"list\"><item id=\"i1\">Changed</item>"
                         "<item id=\"i2\">Two</item></list><about id=\"about\" ID=\"q\">Text</about>"
                         "</kx:content>");
    // Being able to redo shows that the typed value was recorded as a real step and not just
    // thrown away.
    ASSERT_TRUE(m_page->CanRedo());
    m_page->Redo();
    EXPECT_NE(Content().find("<item id=\"i2\">Other</item>"), std::string::npos);
    EXPECT_TRUE(m_shown.empty());
}
