/*
 * Drives a CContentPage in a shown window through its editing operations: undo and redo, attribute
 * changes, the two source dialogs, the clipboard, searching and the saved splitter ratios. A
 * typical test loads a small project with Open, selects elements by clicking their labels in the
 * tree, calls the page, and compares the XML a save would write with the expected text. A refused
 * operation is checked from two sides: the content is unchanged and CanUndo is false. A modal
 * dialog's handler has to be registered before the call that opens the dialog, since that call
 * returns after the dialog has closed.
 */
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Windows/Splitter.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Components/Editor/XmlEditorCtrl.h"
#include "Content/Page/ContentPage.h"
#include "Content/Dialogs/ContentSourceDialog.h"
#include "Content/Dialogs/FindElementDialog.h"
#include "Content/Page/ContentPropertyCtrl.h"
#include "Content/Page/ContentTagPropertiesCtrl.h"
#include "Content/Page/ContentTagsCtrl.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Content/Pages/ContentPageTestSupport.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Model/ContentDocument.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

const std::string kNamespaces = kProgramNamespaceDeclarations;
// Element "a" carries both "id" and "ID", which differ in case alone, so tests can show that the
// two are treated as different attributes. "b" is written in the short form because SavedContent
// collapses empty elements; this lets the string be compared directly with Content() after a
// change has been undone or refused.
const char* const kTwoElements =
    "<kx:content id=\"content\"><a id=\"a\" ID=\"q\">A</a><b id=\"b\"/></kx:content>";

// Collects message box texts while it is alive and answers IDOK, so no real box blocks a test. The
// hook captures this object's address, which is why the destructor must take it out again: a later
// message would otherwise be written into a destroyed vector. Tests that loop over cases create
// one per pass to start with an empty list.
struct MessageLog {
    std::vector<std::string> shown;
    MessageLog()
    {
        SetMessageBoxHook([this](const std::string& text, unsigned type, unsigned) {
            // In the Windows API MB_ICONWARNING is 0x30 and shares its bits with the error icon
            // (0x10) and the question icon (0x20). Comparing the masked value with the whole
            // constant keeps those two from being marked "(!)", which a plain non-zero test would
            // do.
            shown.push_back(text + ((type & MB_ICONWARNING) == MB_ICONWARNING ? " (!)" : ""));
            return IDOK;
        });
    }
    ~MessageLog() { SetMessageBoxHook({}); }
};

// The built page in a shown window over a project written as text.
class PageEditTest : public ::testing::Test {
protected:
    void SetUp() override { Build(); }

    // Kept apart from SetUp so that a test can delete the page and build a second one in the same
    // window, as the splitter test does to make the page read its settings again.
    void Build()
    {
        m_page = new CContentPage(&m_window);
        ASSERT_TRUE(m_page->Create(CContentPage::kTemplateId, &m_window));
        m_window.resize(900, 600);
        m_page->setGeometry(0, 0, 900, 600);
        m_page->show();
        m_window.show();
        // Clicks are aimed at label rectangles in the tree, so the window has to be on screen and
        // laid out before a test starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Can be called repeatedly in one test: the file is overwritten and SetDocument replaces the
    // previous project along with its undo steps. That is what lets the case loops below check
    // CanUndo for one case at a time.
    void Open(const std::string& content)
    {
        const std::string path = m_dir / "site.ksp";
        WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " + kNamespaces + ">" +
                                 content + "<kx:layout/></kx:website>\n");
        m_page->SetDocument(LoadProject(path));
    }

    CContentTagsTreeCtrl* Tree() { return m_page->GetTagsPane()->GetTree(); }

    // Finds the element by its "id" attribute, then its tree item by the element's numeric id,
    // which the tree stores as item data. The item is scrolled into view first because the click
    // uses viewport coordinates. A failed ASSERT leaves this helper and not the calling test,
    // which then goes on with the old selection.
    void Click(const std::string& id, Qt::KeyboardModifiers modifiers = {})
    {
        const CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", id);
        ASSERT_NE(element.Get(), nullptr) << id;
        QTreeWidgetItem* item = Tree()->FindItemByData(static_cast<quint32>(element->GetId()));
        ASSERT_NE(item, nullptr);
        Tree()->scrollToItem(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, modifiers,
                          Tree()->GetLabelRect(item).center());
    }

    std::string Content() { return SavedContent(*m_page); }

    // Opens the source dialog (of the one selected element, or of the whole content), puts
    // the text in its editor as a paste would and presses OK; `after` sees the dialog then.
    void EditSource(bool wholeContent, const std::string& text,
                    const std::function<void(CContentSourceDialog*)>& after)
    {
        // Registered before the dialog is opened further down. Capturing by reference is fine
        // here, because the handler runs while EditContentSource or EditElementSource is still on
        // the stack and so are the arguments.
        WhenModalDialogShown<CContentSourceDialog>([&](CContentSourceDialog* dialog) {
            CXmlEditorCtrl* editor = dialog->GetEditor();
            // With the whole text selected, ReplaceSelection swaps the complete source instead of
            // inserting at the caret.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            editor->ReplaceSelection(QString::fromStdString(text).toStdU32String());
            QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
            // Runs before the clean-up below, so isVisible tells the caller whether OK closed the
            // dialog or was refused.
            after(dialog);
            // A refused source leaves the dialog open. It has to be rejected here, or the modal
            // call would not return and the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        });
        if (wholeContent)
            m_page->EditContentSource();
        else
            m_page->EditElementSource();
    }

    ScopedTempDir m_dir;
    QWidget m_window;
    // A plain pointer, as the page is built with m_window as its parent and Qt deletes child
    // widgets with their parent. m_window is declared after m_dir and so is destroyed first, which
    // means the page is gone before the temporary directory is.
    CContentPage* m_page = nullptr;
};

} // namespace

TEST_F(PageEditTest, UndoClearsTheModifiedFlagOnlyAtTheSavedState)
{
    Open(kTwoElements);
    m_page->AppendElement();
    EXPECT_TRUE(m_page->IsModified());
    m_page->Undo();
    EXPECT_FALSE(m_page->IsModified());
    m_page->Redo();
    EXPECT_TRUE(m_page->IsModified());

    // Saved after the command: undoing it leaves the document unlike the file.
    m_page->SetModified(false);
    // The saved state is now the one with the appended element. Undo steps back before it, so the
    // page counts as modified although the content equals the text first opened; an empty undo
    // stack alone does not mean "unchanged".
    m_page->Undo();
    EXPECT_TRUE(m_page->IsModified());
    EXPECT_EQ(Content(), kTwoElements);
}

TEST_F(PageEditTest, ARejectedCommandRecordsNothingAndAFailedOneShowsItsReason)
{
    MessageLog messages;
    Open(kTwoElements);
    // A drop onto an element that is no longer in the content.
    Click("a");
    // No element has the id 987654, so the drop is refused. Like the move below it, which fails
    // because "a" is already the first child, it must leave no undo step, no modified flag and no
    // message.
    m_page->DropElements(987654, 2, true);
    EXPECT_FALSE(m_page->CanUndo());
    EXPECT_FALSE(m_page->IsModified());
    // Moving the first element up cannot execute.
    m_page->MoveElementsUp();
    EXPECT_FALSE(m_page->CanUndo());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Content(), kTwoElements);

    // A command that fails half-way: its change stays, its reason is shown, and undoing a
    // later step does not make the page count as unchanged.
    struct HalfDone : CVeskCommand {
        // CanExecute returns true so that the failure comes from Execute itself and not from the
        // quiet refusal tested above. The property is set before the throw, which leaves a change
        // in the document that no undo step can take back.
        CVeskElementPtr element;
        void Execute() override
        {
            element->SetProperty("ID", "half");
            VESK_THROW_INTERNAL_ERROR();
        }
        void Undo() override {}
        void Redo() override {}
        bool CanExecute() override { return true; }
    };
    auto command = std::make_unique<HalfDone>();
    command->element = m_page->GetDocument()->FindElementByProperty("id", "a");
    // The exception does not reach the caller: ExecuteCommand returns false, shows one message and
    // leaves the command off the undo stack.
    EXPECT_FALSE(m_page->ExecuteCommand(std::move(command)));
    EXPECT_EQ(messages.shown.size(), 1u);
    m_page->AppendElement();
    // The appended element was the one recorded step, so the stack is now empty. The document
    // still holds ID="half" from the failed command, and the page must therefore go on reporting
    // itself as modified.
    m_page->Undo();
    EXPECT_FALSE(m_page->CanUndo());
    EXPECT_TRUE(m_page->IsModified());
}

TEST_F(PageEditTest, TheSplitRatiosComeFromTheSettingsAndGoBackThere)
{
    // The page writes its ratios to the settings when it is destroyed, so it has to go before the
    // values below are set; deleting it afterwards would overwrite them.
    delete m_page;
    SetConfigInt(30000, kConfigLayoutContentSplitter2Ratio);
    SetConfigInt(60000, kConfigLayoutContentSplitter3Ratio);
    SetConfigInt(25000, kConfigLayoutContentSplitter4Ratio);
    Build();
    // Ratios are stored as whole numbers in units of 1/100000: 30000 is read as 0.3, and the 0.4
    // set below goes back as 40000.
    EXPECT_DOUBLE_EQ(m_page->GetOuterSplit()->GetRatio(), 0.3);
    EXPECT_DOUBLE_EQ(m_page->GetAttributesSplit()->GetRatio(), 0.6);
    EXPECT_DOUBLE_EQ(m_page->GetTreeSplit()->GetRatio(), 0.25);
    m_page->GetOuterSplit()->SetRatio(0.4);
    // A value the page would not write itself. Finding 70000 under this key after the deletion
    // proves that the page stored it, and that it was not simply left over.
    SetConfigInt(1, kConfigLayoutContentSplitter1Ratio);
    delete m_page;
    // Deleting a child widget also takes it out of its parent's child list, so m_window will not
    // delete it a second time; clearing the pointer keeps it from being used by mistake.
    m_page = nullptr;
    EXPECT_EQ(GetConfigInt(kConfigLayoutContentSplitter1Ratio), 70000);
    EXPECT_EQ(GetConfigInt(kConfigLayoutContentSplitter2Ratio), 40000);
    EXPECT_EQ(GetConfigInt(kConfigLayoutContentSplitter3Ratio), 60000);
    EXPECT_EQ(GetConfigInt(kConfigLayoutContentSplitter4Ratio), 25000);
}

TEST_F(PageEditTest, AnEditedIdMustBeUniqueAndNotBlank)
{
    const char* const kDuplicate =
        "The id you have entered already exists within the content. Please enter a unique id. (!)";
    struct Case {
        const char* name;
        const char* value;
        const char* message;  // null: accepted
        const char* content;
    };
    // The second case enters the element's own present id and is refused as a duplicate like
    // another element's would be. The third shows that the root's id counts too. An empty value
    // and one of spaces get different messages. "ID" may take the value "b" although an element
    // has that id, since the uniqueness rule covers the lower-case "id".
    const Case cases[] = {
        {"id", "b", kDuplicate, kTwoElements},
        {"id", "a", kDuplicate, kTwoElements},
        {"id", "content", kDuplicate, kTwoElements},
        {"id", "", "Please enter an id. (!)", kTwoElements},
        {"id", "   ", "The id you have entered is not valid. (!)", kTwoElements},
        {"ID", "b", nullptr,
         "<kx:content id=\"content\"><a id=\"a\" ID=\"b\">A</a><b id=\"b\"/></kx:content>"},
        {"id", "z", nullptr,
         "<kx:content id=\"content\"><a id=\"z\" ID=\"q\">A</a><b id=\"b\"/></kx:content>"},
    };
    for (const Case& test : cases) {
        MessageLog messages;
        Open(kTwoElements);
        Click("a");
        AttributeValueRecord record;
        record.name = test.name;
        record.value = test.value;
        // Hands the record straight to the page instead of typing into the attribute list, so the
        // refusal comes from the page's own check.
        m_page->Update(&record);
        EXPECT_EQ(messages.shown, test.message == nullptr ? std::vector<std::string>{}
                                                          : std::vector<std::string>{test.message})
            << test.name << "=" << test.value;
        EXPECT_EQ(Content(), test.content) << test.name << "=" << test.value;
        EXPECT_EQ(m_page->CanUndo(), test.message == nullptr);
    }
}

TEST_F(PageEditTest, ElementSourceRefusesTwoElementsAndDuplicateIdsAndStaysOpen)
{
    struct Case {
        const char* source;
        const char* message;
    };
    // The three refusals differ in where the conflict lies: two top-level elements, an id used by
    // sibling "b" outside the edited element, and an id used twice inside the new source. The
    // texts have no "(!)", so these messages are expected without the warning icon.
    const Case cases[] = {
        {"<a id=\"a\"/><c id=\"c\"/>",
         "Error updating content source. Please make sure there is only one top-level element."},
        {"<a id=\"a\"><c id=\"b\"/></a>",
         "The id you have entered already exists within the content. Please enter a unique id."},
        {"<a id=\"a\"><c id=\"c\"/><d id=\"c\"/></a>",
         "The id you have entered already exists within the content. Please enter a unique id."},
    };
    for (const Case& test : cases) {
        MessageLog messages;
        Open(kTwoElements);
        Click("a");
        // Starts with the opposite of the expected result, so the check also fails if the handler
        // never ran. The accepted case below starts with true for the same reason.
        bool open = false;
        EditSource(false, test.source, [&](CContentSourceDialog* dialog) {
            open = dialog->isVisible();
        });
        EXPECT_TRUE(open) << test.source;
        EXPECT_EQ(messages.shown, std::vector<std::string>{test.message}) << test.source;
        EXPECT_EQ(Content(), kTwoElements);
        EXPECT_FALSE(m_page->CanUndo());
    }

    // Its own ids, and ids of its own subtree, stay the element's.
    Open("<kx:content id=\"content\"><a id=\"a\"><c id=\"c\"/></a><b id=\"b\"/></kx:content>");
    Click("a");
    bool open = true;
    EditSource(false, "<a id=\"a\"><c id=\"c\">new</c></a>",
               [&](CContentSourceDialog* dialog) { open = dialog->isVisible(); });
    EXPECT_FALSE(open);
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><a id=\"a\"><c id=\"c\">new</c></a>"
                         "<b id=\"b\"/></kx:content>");
}

TEST_F(PageEditTest, WholeContentSourceKeepsTheEditedTextOnFailureAndMakesIdsUnique)
{
    MessageLog messages;
    Open(kTwoElements);
    bool open = false;
    std::string kept;
    const std::string twoRoots = "<kx:content id=\"content\"/><b/>";
    EditSource(true, twoRoots, [&](CContentSourceDialog* dialog) {
        open = dialog->isVisible();
        kept = dialog->GetEditor()->GetText();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(kept, twoRoots);
    // The routine's own message, once.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(Content(), kTwoElements);
    EXPECT_FALSE(m_page->CanUndo());

    // Duplicate ids are refused in an element's source but repaired in the whole content's: the
    // first "a" keeps its id and the second becomes "a1". The variable is still true from the
    // refused attempt, so false proves that this dialog closed.
    EditSource(true, "<kx:content id=\"content\"><a id=\"a\"/><c id=\"a\"/></kx:content>",
               [&](CContentSourceDialog* dialog) { open = dialog->isVisible(); });
    EXPECT_FALSE(open);
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><a id=\"a\"/><c id=\"a1\"/></kx:content>");
    EXPECT_TRUE(messages.shown.size() == 1u);
    // Replacing the whole content is a single step, so one Undo brings back the complete earlier
    // text.
    m_page->Undo();
    EXPECT_EQ(Content(), kTwoElements);
}

TEST_F(PageEditTest, WholeContentSourceMustKeepItsRoot)
{
    // The first text loses the prefix and the second has another element name. Both are well
    // formed with a single root, so what gets them refused is the root itself.
    const char* const texts[] = {
        "<content id=\"content\"><a id=\"a\"/></content>",
        "<kx:layout><a id=\"a\"/></kx:layout>",
    };
    for (const char* text : texts) {
        MessageLog messages;
        Open(kTwoElements);
        bool open = false;
        EditSource(true, text, [&](CContentSourceDialog* dialog) { open = dialog->isVisible(); });
        EXPECT_TRUE(open) << text;
        ASSERT_EQ(messages.shown.size(), 1u) << text;
        EXPECT_NE(messages.shown[0].find(
                      "The source must keep <kx:content> as its top-level element."),
                  std::string::npos)
            << messages.shown[0];
        EXPECT_EQ(Content(), kTwoElements) << text;
        EXPECT_FALSE(m_page->CanUndo()) << text;
    }
}

TEST_F(PageEditTest, CancelInTheSourceDialogRecordsNothing)
{
    Open(kTwoElements);
    Click("b");
    // EditSource cannot be used here because it presses OK. The text is really changed before
    // Cancel, so the test shows an edit being dropped and not just an untouched dialog closing.
    WhenModalDialogShown<CContentSourceDialog>([](CContentSourceDialog* dialog) {
        CXmlEditorCtrl* editor = dialog->GetEditor();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        editor->ReplaceSelection(U"<b id=\"b\">changed</b>");
        QTest::mouseClick(dialog->GetCancelButton(), Qt::LeftButton);
    });
    m_page->EditElementSource();
    EXPECT_FALSE(m_page->CanUndo());
    EXPECT_EQ(Content(), kTwoElements);
}

TEST_F(PageEditTest, RemovingAnAttributeOfTwoElementsAndUndoGiveEachItsOwnValue)
{
    MessageLog messages;
    Open("<kx:content id=\"content\"><a id=\"a\" title=\"1\"/><b id=\"b\"/>"
         "<c id=\"c\" title=\"3\"/></kx:content>");
    Click("a");
    // Ctrl adds "c" to the selection. "b", which has no title, stays outside it, and the two
    // selected elements have different titles, so an undo that put one value back on both would be
    // noticed.
    Click("c", Qt::ControlModifier);
    CContentPropertyCtrl* list = m_page->GetAttributesPane()->GetPropertyList();
    int row = -1;
    for (int index = 0; index < list->GetPropertyCount(); ++index) {
        if (list->GetPropertyName(index) == "title")
            row = index;
    }
    ASSERT_GE(row, 0);
    // The Remove button acts on the selected row, so the title's row is clicked first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
    QTest::mouseClick(m_page->GetAttributesPane()->GetRemoveButton(), Qt::LeftButton);
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><a id=\"a\"/><b id=\"b\"/><c id=\"c\"/>"
                         "</kx:content>");
    // Both removals form one step: a single Undo returns "1" to "a" and "3" to "c". The page's
    // active properties must follow as well, which the HasProperty check covers.
    m_page->Undo();
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><a id=\"a\" title=\"1\"/><b id=\"b\"/>"
                         "<c id=\"c\" title=\"3\"/></kx:content>");
    EXPECT_TRUE(m_page->GetActiveProperties().HasProperty("title"));
    m_page->Redo();
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><a id=\"a\"/><b id=\"b\"/><c id=\"c\"/>"
                         "</kx:content>");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PageEditTest, CopyCutAndPasteGoThroughTheClipboardAsContentElements)
{
    MessageLog messages;
    Open("<kx:content id=\"content\"><a id=\"a\">A</a><b id=\"b\"/></kx:content>");
    EXPECT_FALSE(m_page->CanCopy());
    Click("a");
    ASSERT_TRUE(m_page->CanCopy());
    // Emptied first so that the text found afterwards can only come from this Copy; the same is
    // done before Cut.
    QApplication::clipboard()->clear();
    m_page->Copy();
    // Other programs get the elements' XML as text.
    EXPECT_NE(QApplication::clipboard()->text().indexOf("<a id=\"a\">A</a>"), -1);
    Click("b");
    ASSERT_TRUE(m_page->CanPaste());
    m_page->Paste();
    // Into the one selected element, with an id of its own.
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><a id=\"a\">A</a><b id=\"b\"><a id=\"a1\">A</a>"
                         "</b></kx:content>");
    // The pasted element is selected inside its collapsed parent; the user opens the parent.
    Tree()->ExpandAllItems(nullptr, CTreeCtrlEx::kExpand);
    Click("a");
    ASSERT_TRUE(m_page->CanCut());
    QApplication::clipboard()->clear();
    m_page->Cut();
    EXPECT_NE(QApplication::clipboard()->text().indexOf(">A</a>"), -1);
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><b id=\"b\"><a id=\"a1\">A</a></b></kx:content>");
    // The first Undo takes back the cut and the second the paste. That this restores the original
    // content also shows that Copy records no step.
    m_page->Undo();
    m_page->Undo();
    EXPECT_EQ(Content(), "<kx:content id=\"content\"><a id=\"a\">A</a><b id=\"b\"/></kx:content>");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PageEditTest, FindNextAfterTheFindDialogGoesOnUntilNoMoreMatches)
{
    MessageLog messages;
    Open("<kx:content id=\"content\"><a id=\"a\">cats and cat</a><b id=\"b\">a cat</b>"
         "<c id=\"c\">cat</c></kx:content>");
    EXPECT_FALSE(m_page->CanFindNext());
    // The dialog is closed after one search, but its text and whole-word setting must stay in
    // force, since FindNext continues with them below.
    WhenModalDialogShown<CFindElementDialog>([](CFindElementDialog* dialog) {
        QTest::keyClicks(dialog->GetTextField(), "cat");
        QTest::mouseClick(dialog->GetWholeWordBox(), Qt::LeftButton);
        QTest::mouseClick(dialog->GetFindNextButton(), Qt::LeftButton);
        dialog->reject();
    });
    ASSERT_TRUE(m_page->CanFind());
    m_page->Find();
    // Gives the id of the selected element, or an empty string unless exactly one is selected, so
    // a wrong number of matches also fails the comparison.
    auto selected = [this] {
        const CSharedPointer<CVeskSelection> selection = m_page->GetTreeSelection();
        return selection->GetCount() == 1 ? (*selection->Begin())->GetProperty("id") : "";
    };
    // As a whole word, "cat" is not in "cats and cat": its first occurrence is part of "cats".
    EXPECT_EQ(selected(), "b");
    ASSERT_TRUE(m_page->CanFindNext());
    m_page->FindNext();
    EXPECT_EQ(selected(), "c");
    EXPECT_TRUE(messages.shown.empty());
    // "c" is the last element. The search stops there with a message and does not start again from
    // the top.
    m_page->FindNext();
    EXPECT_EQ(messages.shown, std::vector<std::string>{"No more matches"});
}

TEST_F(PageEditTest, FindDoesNotMatchTheProgramsOwnAttributes)
{
    // Every element carries the program's numeric "kxid" while it is open; only "a" has an
    // "id" of its own.
    Open("<kx:content id=\"content\"><a id=\"a\">x</a><b>no</b><c title=\"t\"/></kx:content>");
    // Looked up by title because it has no "id" of its own. Its numeric id serves as a search text
    // below.
    const CVeskElementPtr b = m_page->GetDocument()->FindElementByProperty("title", "t");
    ASSERT_NE(b.Get(), nullptr);
    struct Case {
        std::string text;
        const char* found;  // the tags found one after the other until "No more matches"
    };
    // Searching "id" finds "a" through its attribute's name. As "kxid" contains "id", letting the
    // program's attribute take part would make the first case match the other elements too. The
    // third case does the same check for the attribute's value.
    const Case cases[] = {
        {"id", "a"},
        {"kxid", ""},
        {std::to_string(b->GetId()), ""},
        {"no", "b"},  // the element's text still takes part
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        MessageLog messages;
        WhenModalDialogShown<CFindElementDialog>([&](CFindElementDialog* dialog) {
            // keyClicks types at the caret, so any text the field opens with would become part of
            // the search text.
            dialog->GetTextField()->clear();
            QTest::keyClicks(dialog->GetTextField(), QString::fromStdString(test.text));
            QTest::mouseClick(dialog->GetFindNextButton(), Qt::LeftButton);
            dialog->reject();
        });
        m_page->Find();
        std::string found;
        // For "id", Find selects "a", its tag is noted, and FindNext shows the message that ends
        // the loop. For "kxid", Find itself shows the message and the body never runs, leaving the
        // result empty. The guard ends the loop after ten rounds if a search should keep finding
        // matches.
        for (int guard = 0; messages.shown.empty() && guard < 10; ++guard) {
            const CSharedPointer<CVeskSelection> selection = m_page->GetTreeSelection();
            ASSERT_EQ(selection->GetCount(), 1);
            found += (found.empty() ? "" : " ") + (*selection->Begin())->GetTagName();
            m_page->FindNext();
        }
        EXPECT_EQ(found, test.found);
        EXPECT_EQ(messages.shown, std::vector<std::string>{"No more matches"});
    }
}
