/*
 * Drives the layout page's attribute and text panes with real mouse and key events, then checks
 * the stored values, the undo steps and the dialogs. The fixture writes a small project to a
 * temporary folder, loads it and shows the page in an active window. Tests pick pages or elements
 * by clicking, switch tabs and type into a cell or the text editor. Typed input stays in its
 * editor until the focus or the selection moves, so values and undo counts depend on that order. A
 * modal dialog holds up the click that opens it, so the helper that answers it is armed before the
 * click.
 */
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Pages/LayoutValueSourcesSeam.h"
#include "Components/Controls/ButtonEx.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Properties/HtmlFontDialog.h"
#include "Components/Properties/PropertyComboBox.h"
#include "Components/Controls/TitleCtrl.h"
#include "Layout/Dialogs/ImageSourceDialog.h"
#include "Layout/Dialogs/IterTagSourceDialog.h"
#include "Layout/Page/LayoutPagesCtrl.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Layout/Panes/LayoutPropertyCtrl.h"
#include "Layout/Panes/LayoutTagPropertiesCtrl.h"
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Panes/LayoutTagTextCtrl.h"
#include "Layout/Panes/LayoutTextEditorCtrl.h"
#include "Layout/Page/LayoutView.h"
#include "Layout/Dialogs/XslWizardDialog.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"
#include "Support/Qt/WindowMouse.h"
#include "Support/TestFiles.h"

namespace {

using namespace WindowMouse;

// The attribute order matters, because one test compares the written element as text. d1 has names
// for all three groups, and its capital "Zeta" shows the sort by character code. d1 and d2 share
// title with different values, as t1 and t2 do with their text. On the page "other", o1 has
// nothing but an id, while "long" carries the widest name expected on each tab.
const char* const kLayout =
    "<kx:layout><kx:page id=\"index\" src=\"\"><kx:body>"
    "<div id=\"d1\" Zeta=\"z\" bgcolor=\"\" onclick=\"\" onload=\"\" style-font-size=\"12px\" title=\"One\" "
    "show-when=\"\"/>"
    "<div id=\"d2\" title=\"Two\" show-when=\"\" style-color=\"red\"/>"
    "<img id=\"i1\" src=\"a.png\"/><img id=\"i2\" src=\"b.png\"/>"
    "<kx:text id=\"t1\"><![CDATA[First]]></kx:text><kx:text id=\"t2\"><![CDATA[Second]]></kx:text>"
    "<a id=\"a1\" href=\"x.htm\"/>"
    "<kx:list id=\"l1\" src=\"\"/><kx:grid id=\"g1\" src=\"\"/><kx:iterator id=\"it1\" src=\"\"/>"
    "<kx:bulleted-list id=\"b1\" src=\"\"/>"
    "</kx:body></kx:page>"
    "<kx:page id=\"other\" src=\"\"><kx:body><div id=\"o1\"/>"
    "<kx:text id=\"long\" disable-escaping=\"no\" bgproperties=\"fixed\" style-margin-bottom=\"1px\" "
    "onmouseleave=\"\"/></kx:body></kx:page></kx:layout>";

// Acts on the modal dialog of that class once it is shown; mouse input that opens it may run
// the event loop before the dialog exists, so the check is repeated until it is there.
// The check stops with `owner`, so that it cannot outlive the test that armed it.
template <typename Dialog>
void WhenShown(QObject* owner, std::function<void(Dialog*)> act, int triesLeft = 500)
{
    // Everything is captured by value, as this call returns before the timer fires. With 500 tries
    // of 10 ms the wait ends after about five seconds with a test failure. Local variables that
    // `act` holds by reference must still exist then, which works when the dialog is opened within
    // the same scope.
    QTimer::singleShot(10, owner, [owner, act, triesLeft] {
        // No modal widget and a modal widget of another class both give null here, so either one
        // leads to another try.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr)
            act(dialog);
        else if (triesLeft > 0)
            WhenShown<Dialog>(owner, act, triesLeft - 1);
        else
            ADD_FAILURE() << "the dialog was not shown";
    });
}

// The layout page built in a shown window over a project written as text; its attribute and
// text panes are used as a user uses them, pages and elements picked in the pages list and the
// element tree.
class LayoutAttributesPaneTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves this function and keeps the test body from running, but TearDown
    // still follows, so it has to cope with a half-built fixture.
    void SetUp() override
    {
        // Installed before the page is created, so that a message from any later step is recorded
        // and answered with OK instead of waiting for a user.
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            m_messages.push_back(text);
            return IDOK;
        });
        ASSERT_TRUE(m_page->Create(CLayoutView::kTemplateId, &m_window));
        m_window.resize(1100, 700);
        m_page->setGeometry(0, 0, 1100, 700);
        const std::string path = m_dir / "site.ksp";
        WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " +
                                 std::string(kProgramNamespaceDeclarations) +
                                 "><kx:content id=\"content\"><news id=\"n\"/></kx:content>" +
                                 kLayout + "</kx:website>\n");
        m_project = LoadProject(path);
        m_page->SetDocument(m_project);
        // The sources are put together anew on each call, so the layout root is the document the
        // page has at that moment.
        SetLayoutValueSourcesProvider([this] {
            LayoutValueSources sources;
            sources.contentRoot = CVeskElementPtr(
                new CVeskElement(XmlFindDescendant(m_project, "kx:content")));
            sources.layoutRoot = m_page->GetDocument();
            return sources;
        });
        ASSERT_NE(m_page->GetAttributesPane(), nullptr);
        ASSERT_NE(m_page->GetTextPane(), nullptr);
        m_page->show();
        m_window.show();
        // Keyboard input and focus changes, which open and commit the editors, need an active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    void TearDown() override
    {
        // Both callbacks capture this fixture, so they are taken out before it is destroyed.
        SetMessageBoxHook(nullptr);
        SetLayoutValueSourcesProvider({});
    }

    CLayoutTagPropertiesCtrl* Attributes() const { return m_page->GetAttributesPane(); }
    CLayoutTagTextCtrl* TextPane() const { return m_page->GetTextPane(); }
    CLayoutPropertyCtrl* List() const { return Attributes()->GetPropertyList(); }
    CLayoutTextEditorCtrl* Editor() const { return TextPane()->GetEditor(); }

    // A missing id is reported, but the null pointer is still returned and several callers
    // dereference it, so ids must exist in the current document.
    CVeskElementPtr Named(const std::string& id) const
    {
        CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element;
    }

    // Clicks the pages or elements of the blank-separated ids, the first alone and the others
    // with Ctrl: pages in the pages list, elements in the element tree (after clicking their
    // page "index" unless it is the one page selected).
    void Select(const std::string& ids)
    {
        // A closed dialog may leave the window inactive; a click then moves no focus.
        if (!m_window.isActiveWindow()) {
            m_window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        }
        std::vector<std::string> names;
        // For "d1 d2" the first pass takes characters 0 to 2 and moves to 3; the second finds no
        // blank, ends at 5 and moves to 6, which stops the loop. Two blanks in a row would give an
        // empty name, and an empty list would leave names.front() below without an element.
        for (size_t start = 0; start < ids.size();) {
            size_t end = ids.find(' ', start);
            end = end == std::string::npos ? ids.size() : end;
            names.push_back(ids.substr(start, end - start));
            start = end + 1;
        }
        // The first id decides for the whole list, so pages and elements cannot be mixed in one
        // call.
        const bool pages = Named(names.front())->GetProperty("element-name") == "kx:page";
        const CSharedPointer<CVeskSelection> selected = m_page->GetPagesSelection();
        // The click on "index" is left out when that page alone is selected. Elements of another
        // page cannot be reached through this method; a test that needs them calls ClickPage and
        // ClickElement itself.
        if (!pages && !(selected->GetCount() == 1 && *selected->Begin() == Named("index")))
            ClickPage("index", {});
        for (size_t i = 0; i < names.size(); ++i) {
            const Qt::KeyboardModifiers modifiers = i == 0 ? Qt::NoModifier : Qt::ControlModifier;
            if (pages)
                ClickPage(names[i], modifiers);
            else
                ClickElement(names[i], modifiers);
        }
    }
    void ClickPage(const std::string& id, Qt::KeyboardModifiers modifiers)
    {
        // The row is looked up by the element's own id, so the click does not depend on the page's
        // position, also for pages added during a test.
        CLayoutPagesListCtrl* list = m_page->GetPagesPane()->GetList();
        const int row = list->FindRow(Named(id)->GetId());
        ASSERT_GE(row, 0) << id;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(list->topLevelItem(row)).center());
    }
    void ClickElement(const std::string& id, Qt::KeyboardModifiers modifiers)
    {
        CLayoutTagsTreeCtrl2* tree = m_page->GetElementTree();
        QTreeWidgetItem* item = tree->FindItemByData(static_cast<quint32>(Named(id)->GetId()));
        ASSERT_NE(item, nullptr) << id;
        // Scrolling comes before the rectangle is read, because the label's position in the
        // viewport changes with it.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers,
                          tree->GetLabelRect(item).center());
    }

    // The body of the page as a save writes it.
    std::string Body() const
    {
        // The page is stored into a new project, so that looking at the result leaves the loaded
        // one as it is.
        CXmlNode assembled = NewProject();
        EXPECT_TRUE(m_page->StoreToDocument(assembled, true));
        return WithoutNamespaceDeclarations(XmlGetXml(XmlFindDescendant(assembled, "kx:body")));
    }
    std::string Attribute(const std::string& id, const std::string& name) const
    {
        return Named(id)->GetProperty(name);
    }

    // Gives the names in row order for the tab that is selected now, so a test has to click the
    // tab first.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < List()->GetPropertyCount(); ++row)
            names.push_back(List()->GetPropertyName(row));
        return names;
    }
    // The name must be on the current tab. If it is not, the failure lists the rows there are, and
    // row 0 is returned so that the caller can go on.
    int RowOf(const std::string& name) const
    {
        for (int row = 0; row < List()->GetPropertyCount(); ++row)
            if (List()->GetPropertyName(row) == name)
                return row;
        ADD_FAILURE() << "no row " << name << " in " << testing::PrintToString(Names());
        return 0;
    }
    // Column 1 holds the value and column 0 the name. The row is scrolled into view first, since
    // the returned point is in viewport coordinates and must be visible to be clicked.
    QPoint ValueCell(int row) const
    {
        List()->scrollTo(List()->model()->index(row, 1));
        return List()->visualRect(List()->model()->index(row, 1)).center();
    }
    // A double click lands on the name: the first click opens the editor over the value.
    QPoint NameCell(int row) const
    {
        List()->scrollTo(List()->model()->index(row, 0));
        return List()->visualRect(List()->model()->index(row, 0)).center();
    }
    void ClickTab(const QString& text)
    {
        QTabBar* tabs = Attributes()->GetTabs();
        for (int index = 0; index < tabs->count(); ++index)
            if (tabs->tabText(index) == text) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
                return;
            }
        // Reached when no tab has that text, as a match returns from inside the loop.
        ADD_FAILURE() << "no tab " << text.toStdString();
    }
    // Clicks a row's value cell, which opens its editor with its buttons.
    void ClickValue(const std::string& name)
    {
        Click(List()->viewport(), ValueCell(RowOf(name)));
        ASSERT_TRUE(List()->IsEditing());
    }
    // Leaves the edit open: the new text reaches the elements when the focus or the selection
    // moves, or when a dialog button takes it over.
    void TypeValue(const std::string& name, const QString& text)
    {
        ClickValue(name);
        // With the old value selected, the first key replaces it instead of adding to it.
        List()->GetEditor()->lineEdit()->selectAll();
        // Keys go to whichever widget has the focus, as they would for a user, so this also relies
        // on the click having moved the focus into the editor.
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    void TypeText(const QString& text)
    {
        Click(Editor()->viewport(), QPoint(40, 8));
        // Ctrl+A makes the typed text replace what the editor shows. Like TypeValue, this does not
        // commit.
        QTest::keyClick(Editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Editor(), text);
    }

    ScopedTempDir m_dir;
    QWidget m_window;
    // There is no delete for it: m_window is passed as its parent, and a QWidget deletes its
    // children.
    CLayoutView* m_page = new CLayoutView(&m_window);
    CXmlNode m_project;
    std::vector<std::string> m_messages;
};

}  // namespace

TEST_F(LayoutAttributesPaneTest, TabsGroupTheNamesOfAPageMadeFromThePageTemplate)
{
    m_page->GetLayoutDocument()->AddPage();
    // The page just added carries the id "page", by which it is found in the list.
    Select("page");
    EXPECT_EQ(Attributes()->GetTitle()->GetCaption(), "Element Attributes");
    const std::vector<std::string> basic = {
        "background", "bgcolor",  "bgproperties", "bottommargin", "class",      "id",
        "key",        "lang",     "language",     "leftmargin",   "link",       "output",
        "rightmargin", "scroll",  "show-when",    "src",          "style",      "topmargin",
        "vlink"};
    EXPECT_EQ(Names(), basic);
    EXPECT_TRUE(List()->isEnabled());

    ClickTab("Events");
    EXPECT_EQ(Names().size(), 42u);
    EXPECT_EQ(Names().front(), "onactivate");
    EXPECT_EQ(Names().back(), "onunload");
    ClickTab("Styles");
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(List()->isEnabled()) << "a tab without names leaves the list disabled";
    ClickTab("All");
    // The "All" tab is the sum of the groups: 19 basic names, 42 events and no styles make 61.
    EXPECT_EQ(Names().size(), 61u);
    EXPECT_TRUE(List()->isEnabled());
}

TEST_F(LayoutAttributesPaneTest, EachNameLandsOnItsTabAndAllListsThemByCharacterCode)
{
    Select("d1");
    const struct {
        const char* tab;
        std::vector<std::string> names;
    } cases[] = {
        {"Basic", {"Zeta", "bgcolor", "id", "show-when", "title"}},
        {"Styles", {"style-font-size"}},
        {"Events", {"onclick", "onload"}},
        {"All",
         {"Zeta", "bgcolor", "id", "onclick", "onload", "show-when", "style-font-size", "title"}},
    };
    // The capital Z has code 90 and the small b has 98, so "Zeta" comes first where an order that
    // ignores case would put it last. The groups do not overlap: 5, 1 and 2 names give the 8 under
    // "All".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        ClickTab(c.tab);
        EXPECT_EQ(Names(), c.names);
    }
}

TEST_F(LayoutAttributesPaneTest, BrowseAndWizardButtonsFollowTheElementTheNameAndTheHolders)
{
    // text-type and href-type are not written in kLayout, yet the cases expect rows for them. The
    // pairs with one and with two elements show that browsing needs a single element, while the
    // wizard may stay available for several.
    const struct {
        const char* selection;
        const char* name;
        bool browse;
        bool wizard;
    } cases[] = {
        {"i1", "src", true, true},      // the image source dialog
        {"i1 i2", "src", false, true},  // several images: only the wizard, without element
        {"l1", "src", true, false},     {"g1", "src", true, false},
        {"it1", "src", true, false},    {"b1", "src", true, true},
        {"index", "src", true, false},  // a page's source
        {"d1", "show-when", true, false},
        {"d1 d2", "show-when", false, false},
        {"d1", "bgcolor", true, true},  // colour
        {"d1", "style-font-size", true, true},
        {"d2", "style-color", true, true},  // colour before font
        {"d1", "title", false, true},   {"t1", "text-type", true, true},
        {"t1 t2", "text-type", false, true},
        {"a1", "href", true, true},     {"a1", "href-type", true, true},
    };
    // On this tab every name in the table has a row, whatever its group, so the cases need no tab
    // of their own.
    ClickTab("All");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.selection) + " " + c.name);
        Select(c.selection);
        ClickValue(c.name);
        // The buttons belong to the open cell editor, so they are looked at between the click on
        // the value and CancelEdit.
        EXPECT_EQ(List()->GetBrowseButton()->isVisible(), c.browse);
        EXPECT_EQ(List()->GetWizardButton()->isVisible(), c.wizard);
        // Drops the edit, so that the next selection has nothing to commit.
        List()->CancelEdit();
    }
}

TEST_F(LayoutAttributesPaneTest, ColourChosenInTheColourDialogIsSetAsHexadecimalText)
{
    const struct {
        const char* selection;
        const char* name;
        bool doubleClick;
        const char* before;  // what the dialog starts with
    } cases[] = {
        {"d1", "bgcolor", false, "#ffffff"},  // empty value
        {"d2", "style-color", true, "#ff0000"},  // a colour name, and not the font dialog
    };
    ClickTab("All");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selection);
        // The browse button can be clicked once the cell is being edited. The double click opens
        // the dialog by itself and needs no editor beforehand.
        if (!c.doubleClick)
            ClickValue(c.name);
        std::string shown;
        // `shown` may be captured by reference, because the click below returns after the dialog
        // has closed.
        WhenShown<QColorDialog>(&m_window, [&](QColorDialog* dialog) {
            shown = dialog->currentColor().name().toStdString();
            dialog->setCurrentColor(QColor(255, 0, 128));
            dialog->accept();
        });
        if (c.doubleClick)
            DoubleClick(List()->viewport(), NameCell(RowOf(c.name)));
        else
            QTest::mouseClick(List()->GetBrowseButton(), Qt::LeftButton);
        EXPECT_EQ(shown, c.before);
        // 255, 0 and 128 are FF, 00 and 80 in hexadecimal. The stored text has capital letters,
        // unlike the lower-case form QColor gives for the starting colour above.
        EXPECT_EQ(Attribute(c.selection, c.name), "#FF0080");
    }
    // One step for each case; the undo that follows takes back the later one, on d2.
    EXPECT_EQ(m_page->GetUndoStack().GetCount(), 2);
    m_page->Undo();
    EXPECT_EQ(Attribute("d2", "style-color"), "red");
}

TEST_F(LayoutAttributesPaneTest, FontDialogSetsAllSixValuesAsOneStepAddingTheMissingOnes)
{
    Select("d1");
    ClickTab("Styles");
    // The dialog is accepted without touching a value, which shows that confirming alone adds the
    // five missing names.
    WhenShown<CHtmlFontDialog>(&m_window, [](CHtmlFontDialog* dialog) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "OK")
                button->click();
    });
    DoubleClick(List()->viewport(), NameCell(RowOf("style-font-size")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"style-color", "style-font-family",
                                                 "style-font-size", "style-font-style",
                                                 "style-font-weight", "style-text-decoration"}));
    // Unchanged values are sent as well; the missing ones are added in the dialog's order.
    EXPECT_NE(Body().find("<div id=\"d1\" Zeta=\"z\" bgcolor=\"\" onclick=\"\" onload=\"\" "
                          "style-font-size=\"12px\" title=\"One\" show-when=\"\" "
                          "style-font-family=\"\" style-color=\"\" style-font-weight=\"\" "
                          "style-font-style=\"\" style-text-decoration=\"\"/>"),
              std::string::npos)
        << Body();
    // Six values were sent but one step was recorded, so a single undo removes all five added
    // names together.
    EXPECT_EQ(m_page->GetUndoStack().GetCount(), 1);
    m_page->Undo();
    EXPECT_EQ(Names(), std::vector<std::string>{"style-font-size"});
}

// The user drags the name column's edge: the width is kept for that tab.
TEST_F(LayoutAttributesPaneTest, NameColumnKeepsItsWidthPerTab)
{
    Select("d1");
    QHeaderView* header = List()->header();
    const auto dragEdge = [&](int to) {
        // The grip is the last pixel inside the first column. To go from 80 to 130 the mouse is
        // pressed at x 79 and released at 129, which moves the edge by 50.
        const QPoint grip(header->sectionSize(0) - 1, header->height() / 2);
        Move(header->viewport(), grip);
        Drag(header->viewport(), grip, QPoint(to - 1, grip.y()));
    };
    EXPECT_EQ(header->sectionSize(0), 80);
    dragEdge(130);
    EXPECT_EQ(header->sectionSize(0), 130);
    ClickTab("Events");
    EXPECT_EQ(header->sectionSize(0), 80) << "first time on this tab";
    dragEdge(95);
    ClickTab("Basic");
    EXPECT_EQ(header->sectionSize(0), 130);
    ClickTab("Events");
    EXPECT_EQ(header->sectionSize(0), 95);
}

// Without a width from the user, the name column is 80 pixels or as wide as its longest name
// needs in the font used, on every tab, and follows the selection.
TEST_F(LayoutAttributesPaneTest, NameColumnShowsTheLongestNamesWhole)
{
    QHeaderView* header = List()->header();
    const QFontMetrics metrics(List()->font());
    const struct {
        const char* tab;
        const char* longest;
    } cases[] = {{"Basic", "disable-escaping"},
                 {"Styles", "style-margin-bottom"},
                 {"Events", "onmouseleave"},
                 {"All", "style-margin-bottom"}};
    // Clicked directly, as Select would go back to the page "index" before picking an element.
    ClickPage("other", {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        ClickElement("long", {});
        ClickTab(c.tab);
        // The text width plus 5 is the least that shows the name whole, and up to 12 more pixels
        // are accepted. If the name measures 100, the column must lie between 105 and 117; if it
        // measures 60, both limits become 80 and the width must be exactly that.
        const int needed = metrics.horizontalAdvance(QString::fromUtf8(c.longest)) + 5;
        EXPECT_GE(header->sectionSize(0), std::max(80, needed));
        EXPECT_LE(header->sectionSize(0), std::max(80, needed + 12));
        // o1 has no long names, so the width must shrink again and not keep that of the element
        // before.
        ClickElement("o1", {});
        EXPECT_EQ(header->sectionSize(0), 80) << "short names again";
    }
}

TEST_F(LayoutAttributesPaneTest, DifferentValuesShowEmptyAndATypedValueSetsEveryElement)
{
    Select("d1 d2");
    EXPECT_EQ(List()->GetPropertyValue(RowOf("title")), "");
    TypeValue("title", "Both");
    EXPECT_EQ(m_page->GetUndoStack().GetCount(), 0) << "still being edited";
    // Selecting another element commits the edit to the elements it was typed for.
    Select("i1");
    EXPECT_EQ(Attribute("d1", "title"), "Both");
    EXPECT_EQ(Attribute("d2", "title"), "Both");
    EXPECT_EQ(m_page->GetUndoStack().GetCount(), 1);
    // One step covers both elements, yet undoing it gives each its own former title, so the step
    // must remember the values separately.
    m_page->Undo();
    EXPECT_EQ(Attribute("d1", "title"), "One");
    EXPECT_EQ(Attribute("d2", "title"), "Two");
}

// Clicking another page moves the focus (which commits the edit) before the page changes, and a
// build log's link selects another element while the edit is still open; either way the step
// must undo and redo on the element the value was typed for, and leave the others alone.
TEST_F(LayoutAttributesPaneTest, AnEditCommittedByAnotherSelectionUndoesOnItsElement)
{
    // In the last case the element selected next is also the one that must stay untouched, so a
    // value sent to the new selection instead of the old one would be noticed.
    const struct {
        const char* element;
        const char* property;
        bool text;  // typed in the text pane rather than the attribute list
        const char* before;
        const char* then;  // a page clicked, or an element selected by the program
        const char* untouched;
    } cases[] = {
        {"d1", "title", false, "One", "other", "d2"},
        {"t1", kCDataPropertyName, true, "First", "other", "t2"},
        {"d1", "title", false, "One", "d2", "d2"},
    };
    // Each case starts from the elements as the file has them.
    const auto fresh = [this] {
        // Each case ends with a redo, so its step is still applied and has to be undone before the
        // next case starts.
        while (m_page->GetUndoStack().CanUndo())
            m_page->Undo();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " then " + c.then);
        fresh();
        Select(c.element);
        if (c.text)
            TypeText("Typed");
        else
            TypeValue(c.property, "Typed");
        // Read before the commit, to compare it with the value after undo and redo.
        const std::string other = Attribute(c.untouched, c.property);
        const int steps = m_page->GetUndoStack().GetPosition();
        // A page is clicked, which takes the focus out of the editor first. An element is selected
        // by a direct call without mouse input, so the edit is still open when the selection
        // changes.
        if (Named(c.then)->GetProperty("element-name") == "kx:page")
            ClickPage(c.then, {});
        else
            m_page->SelectElementById(Named(c.then)->GetId());
        // The commit must add exactly one step. The test stops here otherwise, since the undo
        // below would have nothing, or something else, to take back.
        ASSERT_EQ(m_page->GetUndoStack().GetPosition(), steps + 1);
        EXPECT_EQ(Attribute(c.element, c.property), "Typed");
        EXPECT_NO_THROW(m_page->Undo());
        EXPECT_EQ(Attribute(c.element, c.property), c.before);
        EXPECT_NO_THROW(m_page->Redo());
        EXPECT_EQ(Attribute(c.element, c.property), "Typed");
        EXPECT_EQ(Attribute(c.untouched, c.property), other);
        // front() is evaluated when the check fails, and then the list is not empty.
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    }
}

TEST_F(LayoutAttributesPaneTest, WizardBuildsAnExpressionFromTheTypedText)
{
    Select("d1");
    // The quotes make the text an XPath string literal, so the wizard gets a complete expression
    // and must hand it back unchanged.
    TypeValue("title", "'Hello'");
    ASSERT_TRUE(List()->GetWizardButton()->isVisible());
    std::string shown;
    WhenShown<CXslWizardDialog>(&m_window, [&](CXslWizardDialog* dialog) {
        shown = dialog->windowTitle().toStdString();
        dialog->GetOkButton()->click();
    });
    QTest::mouseClick(List()->GetWizardButton(), Qt::LeftButton);
    EXPECT_EQ(shown, "XPath Expression Builder");
    EXPECT_EQ(Attribute("d1", "title"), "'Hello'");
}

TEST_F(LayoutAttributesPaneTest, TextPaneFollowsTheSelectionsText)
{
    EXPECT_EQ(TextPane()->GetTitle()->GetCaption(), "Element Text");
    EXPECT_EQ(TextPane()->GetBrowseButton()->toolTip(), "Browses for element text");
    const struct {
        const char* selection;
        const char* text;
        bool enabled;
    } cases[] = {
        {"t1", "First", true},
        {"i1", "", false},  // an image has no text
        {"t1 t2", "", true},  // different texts
    };
    // Several elements with different texts show an empty editor that can still be typed in,
    // whereas an element without text disables it. The empty text alone does not tell the two
    // apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        Select(c.selection);
        EXPECT_EQ(Editor()->GetEditorText(), c.text);
        EXPECT_EQ(Editor()->isEnabled(), c.enabled);
        EXPECT_EQ(Editor()->IsEditing(), c.enabled);
    }
}

TEST_F(LayoutAttributesPaneTest, TypedTextIsStoredOnTheElementsItWasTypedFor)
{
    Select("t1");
    Click(Editor()->viewport(), QPoint(40, 8));
    // Moving the focus to the attribute list is what commits the text pane. Nothing was typed
    // here, so no step may be recorded.
    List()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(m_page->GetUndoStack().GetCount(), 0) << "left without a change";

    TypeText("New");
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClicks(Editor(), "lines");
    Select("t2");
    EXPECT_EQ(Named("t1")->GetProperty(kCDataPropertyName), "New\nlines");
    EXPECT_EQ(Editor()->GetEditorText(), "Second");

    Select("t1 t2");
    TypeText("Same");
    List()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(Named("t1")->GetProperty(kCDataPropertyName), "Same");
    EXPECT_EQ(Named("t2")->GetProperty(kCDataPropertyName), "Same");
    // The first step is the text typed for t1, the second is "Same" on both elements together.
    EXPECT_EQ(m_page->GetUndoStack().GetCount(), 2);
    m_page->CommitPaneEdits();
    EXPECT_EQ(m_page->GetUndoStack().GetCount(), 2) << "the committed text is not sent again";
    m_page->Undo();
    EXPECT_EQ(Named("t2")->GetProperty(kCDataPropertyName), "Second");
}

TEST_F(LayoutAttributesPaneTest, DoubleClickOpensTheEditorOfTheRowsFamilyAndCancelChangesNothing)
{
    const struct {
        const char* selection;
        const char* name;
        const char* title;  // empty: no editor
        bool relative;      // the source dialog's "Relative..." button
    } cases[] = {
        {"i1", "src", "Image Source", false},
        {"t1", "text-type", "Element Text Wizard", false},
        {"a1", "href", "Link", false},
        {"a1", "href-type", "Link", false},
        {"l1", "src", "Source", true},
        {"b1", "src", "Source", true},
        {"page", "src", "Source", false},
        {"d1", "show-when", "Element Visibility", false},
        {"d1", "onclick", "", false},
    };
    // The page is added through the document and not through a command, which is why the undo
    // stack can still be expected to be empty at the end.
    m_page->GetLayoutDocument()->AddPage();
    ClickTab("All");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.selection) + " " + c.name);
        Select(c.selection);
        std::string title;
        bool relative = false;
        // For a row without an editor nothing is armed: the check accepts any QDialog, so it would
        // keep waiting and then close the dialog of a later case, or fail the test.
        if (*c.title != '\0')
            WhenShown<QDialog>(&m_window, [&](QDialog* dialog) {
                title = dialog->windowTitle().toStdString();
                // The cast gives null for the other dialogs, so `relative` stays false for them.
                if (auto* source = qobject_cast<CIterTagSourceDialog*>(dialog))
                    relative = source->GetRelativeButton()->isEnabled();
                dialog->reject();
            });
        DoubleClick(List()->viewport(), NameCell(RowOf(c.name)));
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(relative, c.relative);
        // The double click has returned, so a dialog that was opened must be closed by now, and a
        // row without an editor must not have opened one.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_FALSE(m_page->GetUndoStack().CanUndo());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(LayoutAttributesPaneTest, ImageSourceDialogsValueIsSetOnTheImage)
{
    Select("i1");
    ClickValue("src");
    WhenShown<CImageSourceDialog>(&m_window, [](CImageSourceDialog* dialog) {
        dialog->GetLineEdit()->setText("photos/lake.jpg");
        dialog->GetOkButton()->click();
    });
    QTest::mouseClick(List()->GetBrowseButton(), Qt::LeftButton);
    EXPECT_EQ(Attribute("i1", "src"), "photos/lake.jpg");
    // The row shows the new value as well, so the list is refreshed after the dialog has changed
    // the element.
    EXPECT_EQ(List()->GetPropertyValue(RowOf("src")), "photos/lake.jpg");
}

TEST_F(LayoutAttributesPaneTest, TextBrowseButtonSetsTheWizardsTextAndDoesNothingWhenDisabled)
{
    Select("i1");
    QTest::mouseClick(TextPane()->GetBrowseButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no text to edit";

    Select("t1");
    // The same dialog class serves images and texts. For a text its multi-line editor is filled
    // in, for an image its single line.
    WhenShown<CImageSourceDialog>(&m_window, [](CImageSourceDialog* dialog) {
        dialog->GetTextEdit()->setPlainText("Hello\nthere");
        dialog->GetOkButton()->click();
    });
    QTest::mouseClick(TextPane()->GetBrowseButton(), Qt::LeftButton);
    EXPECT_EQ(Named("t1")->GetProperty(kCDataPropertyName), "Hello\nthere");
    // The pane's editor must show the wizard's text too; if it kept the old one, a later commit
    // could write that back.
    EXPECT_EQ(Editor()->GetEditorText(), "Hello\nthere");
    EXPECT_EQ(m_page->GetUndoStack().GetCount(), 1);
}
