/*
 * Runs page and element operations on a CLayoutView in a shown window, over a project that Open
 * writes to a temporary file and loads. Tests select pages or elements, call the view's operations
 * or click its pages pane, and compare the layout as a save would write it, or the rows of the
 * list. SetUp must have shown the window before clicks and focus can be checked. Message texts are
 * collected in m_messages, which the tests that look at it expect to be empty.
 */
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Components/Editor/XmlEditorCtrl.h"
#include "Layout/Panes/LayoutEditHeadDialog.h"
#include "Layout/Page/LayoutPagesCtrl.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Shared/Selection/VeskSelection.h"
#include "Layout/Page/LayoutView.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

// The page built in a shown window over a project written as text; the page's operations
// are called as its panes' buttons and menus call them.
class LayoutPageOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Replaces message boxes by a record of their text and answers IDOK, so that none waits
        // for a user. Set before the view is created, so messages from its creation are caught as
        // well.
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            m_messages.push_back(text);
            return IDOK;
        });
        m_page = new CLayoutView(&m_window);
        ASSERT_TRUE(m_page->Create(CLayoutView::kTemplateId, &m_window));
        m_window.resize(1000, 600);
        m_page->setGeometry(0, 0, 1000, 600);
        m_window.show();
        // Focus and mouse clicks need a window that is really on screen, so the tests do not begin
        // before it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    // The hook captures this fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override { SetMessageBoxHook(nullptr); }

    // Takes the kx:layout element as text and puts the rest of a project around it. Calling it
    // again replaces the view's document, which gives a loop a fresh start for each case.
    void Open(const std::string& layout)
    {
        const std::string path = m_dir / "site.ksp";
        WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " +
                                 std::string(kProgramNamespaceDeclarations) +
                                 "><kx:content id=\"content\"/>" + layout + "</kx:website>\n");
        m_page->SetDocument(LoadProject(path));
    }

    // A missing id is recorded as a failure and returns a null handle; ASSERT_NE cannot be used in
    // a function that returns a value.
    CVeskElementPtr Named(const std::string& id)
    {
        CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element;
    }

    void SelectPages(const std::vector<std::string>& ids)
    {
        std::vector<CVeskElementPtr> pages;
        for (const std::string& id : ids)
            pages.push_back(Named(id));
        m_page->GetPagesSelection()->SetElements(pages);
    }

    // The layout as a save writes it, without the namespace declarations.
    std::string Layout()
    {
        // The view stores into a new project, so the text shows what a save would contain and the
        // loaded document is not the target.
        CXmlNode assembled = NewProject();
        EXPECT_TRUE(m_page->StoreToDocument(assembled, true));
        return WithoutNamespaceDeclarations(XmlGetXml(XmlFindDescendant(assembled, "kx:layout")));
    }

    ScopedTempDir m_dir;
    QWidget m_window;
    CLayoutView* m_page = nullptr;
    std::vector<std::string> m_messages;
};

} // namespace

TEST_F(LayoutPageOperationsTest, HeadHeaderAndFooterEditorsOpenOnTheirPartMadeBeforeTheBody)
{
    const struct {
        const char* name;
        const char* layout;
    } cases[] = {
        {"head",
         "<kx:layout><kx:page id=\"a\"><kx:head/><kx:body/></kx:page></kx:layout>"},
        {"header",
         "<kx:layout><kx:page id=\"a\"><kx:header/><kx:body/></kx:page></kx:layout>"},
        {"footer",
         "<kx:layout><kx:page id=\"a\"><kx:footer/><kx:body/></kx:page></kx:layout>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("<kx:layout><kx:page id=\"a\"><kx:body/></kx:page></kx:layout>");
        SelectPages({"a"});
        std::string shown;
        bool opened = false;
        // Registered before the edit call, because a modal dialog holds that call until it is
        // closed. The callback reads the editor's text first and then rejects the dialog, which
        // lets the call return.
        WhenModalDialogShown<CLayoutEditHeadDialog>([&](CLayoutEditHeadDialog* dialog) {
            opened = true;
            shown = WithoutNamespaceDeclarations(dialog->GetEditor()->GetText());
            dialog->reject();
        });
        // The case name chooses the operation and is also the tag: header calls EditPageHeader and
        // expects an empty kx:header element in the editor.
        const std::string part = c.name;
        if (part == "head")
            m_page->EditPageHead();
        else if (part == "header")
            m_page->EditPageHeader();
        else
            m_page->EditPageFooter();
        EXPECT_TRUE(opened);
        // The editor shows the part's source, formatted.
        EXPECT_EQ(shown, "<kx:" + part + ">\n</kx:" + part + ">\n");
        // The part stays, though the dialog was cancelled, and nothing went on the undo stack.
        EXPECT_EQ(Layout(), c.layout);
        EXPECT_FALSE(m_page->CanUndo());
    }
    EXPECT_EQ(m_messages, std::vector<std::string>{});
}

TEST_F(LayoutPageOperationsTest, WithoutOneSelectedPageTheHeadEditorsDoNothing)
{
    const std::string layout =
        "<kx:layout><kx:page id=\"a\"><kx:body/></kx:page><kx:page id=\"b\"><kx:body/>"
        "</kx:page></kx:layout>";
    Open(layout);
    // No page and two pages are the two ways of not having exactly one. Both must be refused
    // without the layout changing.
    for (const std::vector<std::string>& pages :
         {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
        SelectPages(pages);
        EXPECT_FALSE(m_page->CanEditPageHead());
        EXPECT_FALSE(m_page->CanAddElement());
        // No dialog opens: a modal one would hang the test.
        m_page->EditPageHead();
        m_page->EditPageHeader();
        m_page->EditPageFooter();
        EXPECT_EQ(Layout(), layout);
    }
    // Asking about one page gives it its head at once, outside the undo stack.
    SelectPages({"b"});
    EXPECT_TRUE(m_page->CanEditPageHead());
    EXPECT_TRUE(m_page->CanAddElement());
    // Page b, the selected one, gets the head, placed before its body; page a stays without.
    EXPECT_EQ(Layout(), "<kx:layout><kx:page id=\"a\"><kx:body/></kx:page><kx:page id=\"b\">"
                        "<kx:head/><kx:body/></kx:page></kx:layout>");
    EXPECT_FALSE(m_page->CanUndo());
}

TEST_F(LayoutPageOperationsTest, ElementOperationsRunAsUndoableCommandsOfThePage)
{
    const std::string layout =
        "<kx:layout><kx:page id=\"a\"><kx:body><div id=\"box\"><kx:text id=\"t1\"><![CDATA[one]]></kx:text></div>"
        "<kx:text id=\"t2\"><![CDATA[two]]></kx:text></kx:body></kx:page></kx:layout>";
    Open(layout);
    SelectPages({"a"});
    m_page->GetElementsSelection()->Select(Named("t2"), true, true);
    // The text t2 is the last child of the body, behind box. So it cannot go left or down, but it
    // can go up past box, or right into it.
    EXPECT_FALSE(m_page->CanMoveElementsLeft()) << "nothing leaves the page's body";
    EXPECT_FALSE(m_page->CanMoveElementsDown());
    EXPECT_TRUE(m_page->CanMoveElementsUp());
    ASSERT_TRUE(m_page->CanMoveElementsRight());
    m_page->MoveElementsRight();
    EXPECT_EQ(Layout(), "<kx:layout><kx:page id=\"a\"><kx:body><div id=\"box\">"
                        "<kx:text id=\"t1\"><![CDATA[one]]></kx:text><kx:text id=\"t2\"><![CDATA[two]]></kx:text></div></kx:body></kx:page>"
                        "</kx:layout>");
    // Now t2 lies in box, so left is possible and puts it back behind box. The text equals the
    // original again, yet two steps are on the undo stack.
    ASSERT_TRUE(m_page->CanMoveElementsLeft());
    m_page->MoveElementsLeft();
    EXPECT_EQ(Layout(), layout);

    ASSERT_TRUE(m_page->CanDeleteElements());
    m_page->DeleteElements();
    EXPECT_EQ(Layout(), "<kx:layout><kx:page id=\"a\"><kx:body><div id=\"box\">"
                        "<kx:text id=\"t1\"><![CDATA[one]]></kx:text></div></kx:body></kx:page></kx:layout>");
    // The element before the deleted last one is selected.
    ASSERT_EQ(m_page->GetElementsSelection()->GetCount(), 1);
    EXPECT_EQ(m_page->GetElementsSelection()->Begin()->Get(), Named("box").Get());
    EXPECT_TRUE(m_page->IsModified());

    // One undo each for the delete, the move left and the move right. The page counts as
    // unmodified once the last of them is taken back.
    m_page->Undo();
    m_page->Undo();
    m_page->Undo();
    EXPECT_EQ(Layout(), layout);
    EXPECT_FALSE(m_page->IsModified());
    m_page->GetElementsSelection()->Clear();
    EXPECT_FALSE(m_page->CanDeleteElements());
    EXPECT_EQ(m_messages, std::vector<std::string>{});
}

TEST_F(LayoutPageOperationsTest, PagesAddedWithTheButtonTakeTheFirstFreeIdAndKeepItThroughUndo)
{
    Open("<kx:layout/>");
    CLayoutPagesCtrl* pane = m_page->GetPagesPane();
    ASSERT_NE(pane, nullptr);
    CLayoutPagesListCtrl* list = pane->GetList();
    // Writes the rows as a comma-separated list with a star behind each selected one, so one
    // comparison covers order and selection.
    const auto Rows = [list] {
        std::string rows;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list->topLevelItem(row);
            rows += (rows.empty() ? "" : ",") + item->text(0).toStdString() +
                    (item->isSelected() ? "*" : "");
        }
        return rows;
    };
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(pane->GetButton(0), Qt::LeftButton);
    EXPECT_EQ(Rows(), "page,page-1,page-2*");
    EXPECT_TRUE(list->hasFocus());
    EXPECT_TRUE(m_page->IsModified());

    // Delete in the list deletes the selected page; the next add takes its id again.
    SelectPages({"page-1"});
    pane->setFocus();
    // Page-1 is the middle row, and after its deletion the next page, page-2, is selected.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Rows(), "page,page-2*");
    EXPECT_TRUE(list->hasFocus());
    QTest::mouseClick(pane->GetButton(0), Qt::LeftButton);
    // The new page-1 stands between page and page-2 in the list, not at its end, and is the one
    // selected.
    EXPECT_EQ(Rows(), "page,page-1*,page-2");
    // Kept so that the check after Redo can tell the same page object from a new one with the same
    // id.
    const CVeskElementPtr added = Named("page-1");

    m_page->Undo();
    EXPECT_EQ(Rows(), "page,page-2*");
    m_page->Redo();
    EXPECT_EQ(Rows(), "page,page-1*,page-2");
    EXPECT_EQ(Named("page-1").Get(), added.Get());
    EXPECT_EQ(m_messages, std::vector<std::string>{});
}
