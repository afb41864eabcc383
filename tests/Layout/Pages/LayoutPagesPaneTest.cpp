/*
 * Tests the pages pane of the layout page: its sorted list, its buttons and menus, and its keys.
 * The fixture builds the page in a shown window, and Open loads a project from XML text that
 * LayoutOfPages usually makes. Input goes to the list as real clicks and key presses; the results
 * are read from the rows, the page selection and the document, which have to agree. Where the
 * order or absence of notifications matters, a CodeRecorder is attached to the list before the
 * action.
 */
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/TitleCtrl.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Components/Editor/XmlEditorCtrl.h"
#include "Layout/Page/LayoutPagesCtrl.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Layout/Panes/LayoutViewSourcePage.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Model/DocumentUpdateScope.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

namespace {

const std::string kNamespaces = kProgramNamespaceDeclarations;

// Each page gets one paragraph named after it, so "about" holds "p-about". Without ids the result
// is an empty but valid layout.
std::string LayoutOfPages(const std::vector<std::string>& ids)
{
    std::string layout = "<kx:layout>";
    for (const std::string& id : ids)
        layout += "<kx:page id=\"" + id + "\"><kx:body><p id=\"p-" + id + "\"/></kx:body></kx:page>";
    return layout + "</kx:layout>";
}

// Keeps the codes in the order they arrive and nothing else of the record, so tests can check both
// order and absence.
class CodeRecorder : public CObserver {
public:
    void Update(NotificationRecord* record) override { codes.push_back(record->code); }
    std::vector<int> codes;
};

// The built layout page in a shown window, with its pages pane.
class PagesPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is the parent and deletes the page with itself, so TearDown has no delete.
        m_page = new CLayoutView(&m_window);
        ASSERT_TRUE(m_page->Create(CLayoutView::kTemplateId, &m_window));
        m_window.resize(900, 600);
        m_page->setGeometry(0, 0, 900, 600);
        m_pane = m_page->GetPagesPane();
        if (m_pane == nullptr) {
            // A page that does not make the pane yet gets one of its own here.
            m_pane = new CLayoutPagesCtrl(m_page);
            ASSERT_TRUE(m_pane->Create(QRect(0, 0, 220, 500), m_page));
            // A pane made here is not wired up by the page, so its list has to be given the
            // document and the selection to follow.
            m_pane->GetList()->Init(m_page->GetDocument(), m_page->GetPagesSelection());
            m_pane->raise();
        }
        m_page->show();
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            m_messages.push_back(text);
            return IDOK;
        });
    }
    // The hook captures the fixture and must not outlive it.
    void TearDown() override { SetMessageBoxHook(nullptr); }

    void Open(const std::string& layout)
    {
        const std::string path = m_dir / "site.ksp";
        WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " + kNamespaces +
                                 "><kx:content id=\"content\"/>" + layout +
                                 "<kx:stylesheet/></kx:website>\n");
        m_page->SetDocument(LoadProject(path));
    }

    CLayoutPagesListCtrl* List() const { return m_pane->GetList(); }

    // The rows' texts, "*" marking the selected ones.
    std::string Rows() const
    {
        // Gives the rows in display order, for example "about*,contact,index" when "about" is
        // selected.
        std::string rows;
        for (int row = 0; row < List()->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = List()->topLevelItem(row);
            rows += (rows.empty() ? "" : ",") + item->text(0).toStdString() +
                    (item->isSelected() ? "*" : "");
        }
        return rows;
    }

    std::string SelectedPages() const
    {
        // Lists the ids in the order they were selected, which can differ from the order of the
        // rows.
        std::vector<std::string> ids;
        EXPECT_TRUE(m_page->GetSelectedPageIds(&ids));
        std::string text;
        for (const std::string& id : ids)
            text += (text.empty() ? "" : ",") + id;
        return text;
    }

    // Looks the page up by its current "id", so after a renaming the new name has to be asked for.
    CVeskElementPtr Page(const std::string& id) const
    {
        CVeskElementPtr page = m_page->GetDocument()->FindElementByProperty("id", id);
        EXPECT_NE(page.Get(), nullptr) << id;
        return page;
    }

    void ClickRow(const std::string& id, Qt::KeyboardModifiers modifiers = {})
    {
        // Goes from "id" to element number to row, so the click lands on the right page wherever
        // sorting has put it.
        const int row = List()->FindRow(Page(id)->GetId());
        ASSERT_GE(row, 0) << id;
        const QRect rect = List()->visualItemRect(List()->topLevelItem(row));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    ScopedTempDir m_dir;
    QWidget m_window;
    CLayoutView* m_page = nullptr;
    CLayoutPagesCtrl* m_pane = nullptr;
    std::vector<std::string> m_messages;
};

} // namespace

TEST_F(PagesPaneTest, ListsThePagesSortedByIdWithTheirElementIds)
{
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        std::string rows;
    };
    // Sorting ignores case, so "A" comes before "b", and compares digits as text, so "page-10"
    // comes before "page-2".
    const Case cases[] = {
        {"document order differs", {"index", "about", "contact"}, "about,contact,index"},
        {"case does not decide", {"b", "A", "c"}, "A,b,c"},
        {"numbers as text", {"page-10", "page-2", "page-1"}, "page-1,page-10,page-2"},
        {"no pages", {}, ""},
    };
    for (const Case& test : cases) {
        Open(LayoutOfPages(test.pages));
        EXPECT_EQ(Rows(), test.rows) << test.name;
        // The numbers are read in row order and turned back into "id"s through the document.
        // Matching the row texts proves that each row stands for the element it names.
        std::vector<int> ids;
        List()->GetPageIdsInOrder(&ids);
        std::string byElement;
        for (int id : ids) {
            byElement += (byElement.empty() ? "" : ",") +
                         m_page->GetDocument()->FindElementById(id)->GetProperty("id");
        }
        EXPECT_EQ(byElement, test.rows) << test.name;
    }
    // Only pages are listed.
    Open("<kx:layout><div id=\"loose\"/><kx:page id=\"one\"/></kx:layout>");
    // The loose div is a direct child of the layout as well, but gets no row.
    EXPECT_EQ(Rows(), "one");
    EXPECT_EQ(m_pane->GetTitle()->GetCaption(), "Pages");
}

TEST_F(PagesPaneTest, RowsAndThePageSelectionFollowEachOther)
{
    Open(LayoutOfPages({"index", "about", "contact"}));
    ClickRow("contact");
    EXPECT_EQ(SelectedPages(), "contact");
    EXPECT_EQ(Rows(), "about,contact*,index");
    ClickRow("about", Qt::ControlModifier);
    // The selection keeps the order of the clicks, contact before about, while the rows stay
    // sorted.
    EXPECT_EQ(SelectedPages(), "contact,about");
    EXPECT_EQ(Rows(), "about*,contact*,index");
    ClickRow("index");
    EXPECT_EQ(SelectedPages(), "index");

    // A change made elsewhere shows on the rows.
    m_page->GetPagesSelection()->Select(Page("about"), true, false);
    // The last argument false adds "about" to the selected "index" instead of replacing it.
    EXPECT_EQ(Rows(), "about*,contact,index*");
    m_page->GetPagesSelection()->Clear();
    EXPECT_EQ(Rows(), "about,contact,index");
}

TEST_F(PagesPaneTest, RenamingResortsTheRowAndDeletingSendsNoUnselect)
{
    Open(LayoutOfPages({"index", "about", "contact"}));
    ClickRow("index");
    // The new name moves the row from last place to first, and the selection mark has to move with
    // it.
    Page("index")->SetProperty("id", "aaa");
    EXPECT_EQ(Rows(), "aaa*,about,contact");
    EXPECT_EQ(SelectedPages(), "aaa");
    // Other attributes leave the row alone.
    Page("aaa")->SetProperty("output", "start.htm");
    EXPECT_EQ(Rows(), "aaa*,about,contact");

    CodeRecorder sent;
    List()->Attach(&sent);
    // Holding the pointer keeps the element alive after it is removed, so it can be put back below
    // and still be asked for its number.
    const CVeskElementPtr removed = Page("aaa");
    {
        // The update ends with this block, so the rows are read after it has closed.
        CDocumentUpdateScope update(m_page->GetLayoutDocument());
        m_page->GetDocument()->RemoveChild(removed->GetId());
    }
    EXPECT_EQ(Rows(), "about,contact");
    EXPECT_EQ(std::count(sent.codes.begin(), sent.codes.end(), kSourceItemUnselected), 0);
    // The deleted page stays in the selection. That is why no unselect may be sent, and why the
    // row is marked again when the page returns.
    EXPECT_TRUE(m_page->GetPagesSelection()->Contains(removed->GetId()));

    // A page put back is listed at its place, selected as the selection says.
    m_page->GetDocument()->InsertChild(removed, CVeskElementPtr(), true);
    EXPECT_EQ(Rows(), "aaa*,about,contact");
}

TEST_F(PagesPaneTest, FocusIsReportedAndAPressTakesIt)
{
    Open(LayoutOfPages({"index"}));
    QWidget other(&m_window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    // Another widget takes the focus first, so that the click on the list is a real change of
    // focus.
    other.setFocus();
    QApplication::processEvents();
    CodeRecorder sent;
    List()->Attach(&sent);
    ClickRow("index");
    EXPECT_TRUE(List()->hasFocus());
    other.setFocus();
    QApplication::processEvents();
    std::vector<int> focusCodes;
    // The click also changes the selection, and codes for that may arrive in between; only the
    // focus codes are compared.
    for (int code : sent.codes) {
        if (code == kSourceFocusGained || code == kSourceFocusLost)
            focusCodes.push_back(code);
    }
    // One gain from the click and one loss from the other widget, in that order and without
    // repeats.
    EXPECT_EQ(focusCodes, (std::vector<int>{kSourceFocusGained, kSourceFocusLost}));
    // The pane hands the focus to its list.
    m_pane->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(List()->hasFocus());
}

TEST_F(PagesPaneTest, LoadingManyPagesRepaintsTheListOnce)
{
    Open(LayoutOfPages({"one"}));
    // Paints still waiting from the first load are let through before the count is read, or they
    // would be added to the second load.
    QApplication::processEvents();
    std::vector<std::string> ids;
    for (int index = 0; index < 200; ++index)
        ids.push_back("page-" + std::to_string(index));
    const int before = List()->GetPaintCount();
    Open(LayoutOfPages(ids));
    QApplication::processEvents();
    // Filling 200 rows may cost one repaint in all, not one for each row.
    EXPECT_EQ(List()->GetPaintCount() - before, 1);
    EXPECT_EQ(List()->topLevelItemCount(), 200);
}

TEST_F(PagesPaneTest, ButtonsAndMenusCarryTheirTextsAndTheMenuGreysByThePage)
{
    // Indexed by button number. The button at index 4 has no tip, and the empty entry keeps the
    // later ones in step.
    const char* const tips[CLayoutPagesCtrl::kButtonCount] = {
        "Adds a new page",
        "Removes one or more selected pages",
        "Edits source of a single selected page",
        "Edits <head> of a single selected page",
        "",
        "Edits the CSS style sheet used on all pages",
        "Previews selected page",
    };
    for (int index = 0; index < CLayoutPagesCtrl::kButtonCount; ++index)
        EXPECT_EQ(m_pane->GetButton(index)->GetToolTipText().toStdString(), tips[index]);

    // The caller owns the menu, so it is held in a unique_ptr, as the context menu is below.
    const std::unique_ptr<QMenu> head(m_pane->CreateHeadMenu());
    std::vector<std::string> texts;
    for (QAction* action : head->actions())
        texts.push_back(action->text().toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"&Edit Page Head....", "Edit Page &Header...",
                                                "Edit Page &Footer..."}));

    Open(LayoutOfPages({"index", "about"}));
    struct Case {
        const char* selected;
        bool source;
        bool preview;
    };
    // The case without a selection has to come first: nothing clears the selection between the
    // cases, and the second one clicks a row.
    const Case cases[] = {{"", false, false}, {"index", true, true}};
    for (const Case& test : cases) {
        if (*test.selected != 0)
            ClickRow(test.selected);
        // Made anew after the selection is set, because the greying is checked on a fresh menu
        // each time.
        const std::unique_ptr<QMenu> menu(m_pane->MakeContextMenu());
        EXPECT_EQ(menu->title().toStdString(), "Page PopUp");
        texts.clear();
        for (QAction* action : menu->actions()) {
            texts.push_back(action->text().toStdString());
            // The whole text has to match, with the mnemonic mark and the shortcut after the tab.
            // Should the wording change, this check would be skipped, but the list of texts below
            // would fail.
            if (action->text() == "Ed&it Page Source...\tSpace") {
                EXPECT_EQ(action->isEnabled(), test.source) << test.selected;
            }
            if (action->text() == "P&review Page...") {
                EXPECT_EQ(action->isEnabled(), test.preview) << test.selected;
            }
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"&Add Page\t+", "D&elete\tDel",
                                                    "Ed&it Page Source...\tSpace", "Edit Head...",
                                                    "P&review Page...", "&Copy\tCtrl+C",
                                                    "Cu&t\tCtrl+X", "&Paste\tCtrl+V"}));
    }

    // The preview button asks the main window, which the page was given.
    int previews = 0;
    m_page->SetPreviewRequest([&previews] { ++previews; });
    // Index 6 is the preview button, as in the table of tips. "index" is still selected from the
    // last case, so there is a page to preview.
    QTest::mouseClick(m_pane->GetButton(6), Qt::LeftButton);
    EXPECT_EQ(previews, 1);
}

TEST_F(PagesPaneTest, SpaceInTheListOpensTheSelectedPagesSource)
{
    Open(LayoutOfPages({"index", "about"}));
    ClickRow("about");
    std::string shown;
    // Set up before the key press, because the dialog opens inside it. Rejecting the dialog lets
    // keyClick return with the text already copied.
    WhenModalDialogShown<CLayoutViewSourcePage>([&](CLayoutViewSourcePage* dialog) {
        shown = dialog->GetEditor()->GetText();
        dialog->reject();
    });
    QTest::keyClick(List(), Qt::Key_Space);
    // The editor shows the page as XML that stands by itself: the namespace is declared on the
    // page element, and each tag has its own line.
    EXPECT_EQ(shown, "<kx:page xmlns:kx=\"" + std::string(kProgramNamespaceUri) +
                         "\" id=\"about\">\n<kx:body>\n<p id=\"p-about\">\n</p>\n</kx:body>\n"
                         "</kx:page>\n");
}

TEST_F(PagesPaneTest, KeysInTheListAddAndDeletePages)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string rows;
    };
    // Of the five keys two act: plain Delete and the plus of the keypad. A new page is called
    // "page", so it sorts after "index", and it becomes the selected row. The other three must
    // leave rows and selection as the click made them.
    const Case cases[] = {
        // The page left after the delete is selected.
        {"Delete", Qt::Key_Delete, {}, "index*"},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, "about*,index"},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, "about*,index"},
        {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, "about,index,page*"},
        {"main keyboard +", Qt::Key_Plus, {}, "about*,index"},
    };
    for (const Case& test : cases) {
        // Loading again for each case brings back both pages, whatever the case before removed or
        // added.
        Open(LayoutOfPages({"index", "about"}));
        ClickRow("about");
        CodeRecorder sent;
        List()->Attach(&sent);
        QTest::keyClick(List(), test.key, test.modifiers);
        EXPECT_EQ(Rows(), test.rows) << test.name;
        // A deleted row is never reported as unselected.
        EXPECT_EQ(std::count(sent.codes.begin(), sent.codes.end(), kSourceItemUnselected), 0)
            << test.name;
        // The recorder ends with this pass of the loop while the list lives on, so it has to be
        // detached first.
        List()->Detach(&sent);
    }
}
