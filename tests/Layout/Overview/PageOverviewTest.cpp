/*
 * Tests the overview pane, which draws the selected layout page as nested boxes in an embedded
 * browser. A document change rewrites a page file and requests a navigation to it; an element
 * selection only moves the highlight by a query of box ids. In the other direction, a click in the
 * page arrives as a navigation to a special address, which the pane cancels and turns into a
 * selection change. Some tests check these steps without the browser, by calling the presenter or
 * the navigation hook directly. Those that show the browser have to poll, because its answers
 * arrive later through the event loop.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Components/Browser/WebBrowserEx.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/TitleCtrl.h"
#include "Layout/Commands/AddElementLayoutCmd.h"
#include "Layout/Page/HtmlPresenter.h"
#include "Layout/Page/LayoutAddTagDlg.h"
#include "Layout/Page/LayoutEditorCtrl.h"
#include "Layout/Page/LayoutPageEditorCtrl.h"
#include "Layout/Page/LayoutPagesCtrl.h"
#include "Layout/Panes/LayoutPagesListCtrl.h"
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/Model/DocumentUpdateScope.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/LayoutModel/PageParts.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"
#include "Shared/Xml/XmlNodeList.h"
#include "Support/Qt/WindowMouse.h"
#include "Support/TestFiles.h"

namespace {

// The engine works in another process: waits are long so that a slow machine does not fail.
constexpr int kWait = 20000;

// Page "home" has two cells that each hold a text element, plus "loose", which lies outside the
// table and so has no box around it. Page "other" exists for selecting two pages at once.
const std::string kLayout =
    "<kx:layout><kx:page id=\"home\"><kx:body>"
    "<table id=\"grid\"><tr id=\"row\"><td id=\"left\">Left text<kx:text id=\"words\"/></td>"
    "<td id=\"right\"><kx:text id=\"more\"/></td></tr></table>"
    "<kx:text id=\"loose\"/></kx:body></kx:page>"
    "<kx:page id=\"other\"><kx:body><p id=\"para\"/></kx:body></kx:page></kx:layout>";

// The element with that kxid in the drawn document.
CXmlNode FindById(const CXmlNode& node, int id)
{
    for (const CXmlNode& child : node.GetChildNodes().GetNodes()) {
        // Text and CDATA nodes carry no id and are not descended into.
        if (child.GetNodeType() != kXmlNodeElement)
            continue;
        if (ReadXmlElementId(child) == id)
            return child;
        // Depth first: the subtree of a child is searched before its next sibling, and the first
        // match ends the search. A null node converts to false here, so a miss moves on to the
        // next child.
        if (CXmlNode found = FindById(child, id))
            return found;
    }
    return CXmlNode();
}

// The preset "(none)" survives when the attribute is absent, which lets the tables tell a missing
// attribute from an empty one.
std::string Attribute(const CXmlNode& element, const char* name)
{
    std::string value = "(none)";
    element.GetAttribute(name, value);
    return value;
}

// Records what a source pane tells its selection.
struct SourceLog : CObserver {
    std::vector<int> codes;
    void Update(NotificationRecord* record) override { codes.push_back(record->code); }
};

// The layout page in a shown window over a project written as text.
class PageOverviewTest : public ::testing::Test {
protected:
    // The message hook comes first so that no box can block the run. The window is shown and
    // active before the project is loaded, because the focus tests depend on an active window.
    void SetUp() override
    {
        SetMessageBoxHook([](const std::string&, unsigned, unsigned) { return IDOK; });
        m_page = new CLayoutView(&m_window);
        ASSERT_TRUE(m_page->Create(CLayoutView::kTemplateId, &m_window));
        m_window.resize(1000, 600);
        m_page->setGeometry(0, 0, 1000, 600);
        m_page->show();
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        const std::string path = m_dir / "site.ksp";
        // The project is written as a file and loaded like a real one, with the program's
        // namespace declarations on the root so that the kx prefix resolves.
        WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " +
                                 std::string(kProgramNamespaceDeclarations) +
                                 "><kx:content id=\"content\"/>" + kLayout + "</kx:website>\n");
        m_page->SetDocument(LoadProject(path));
    }
    // The hook is shared by the whole program, so it is taken out again before another test runs.
    void TearDown() override { SetMessageBoxHook(nullptr); }

    // Finds an element by its "id" property. A wrong name is reported as a failure, and null is
    // still returned.
    CVeskElementPtr Named(const std::string& id)
    {
        CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element;
    }
    // The element's number in the document, which the drawing carries as kxid. It is what links a
    // box in the browser to a model element.
    int Id(const std::string& name) { return Named(name)->GetId(); }
    CLayoutEditorCtrl* Overview() { return m_page->GetOverview(); }

    // Replaces the page selection by clearing it and adding the named pages one at a time.
    void SelectPages(const std::vector<std::string>& pages)
    {
        m_page->GetPagesSelection()->Clear();
        for (const std::string& page : pages)
            m_page->GetPagesSelection()->Select(Named(page), true, false);
    }
    void SelectElements(const std::vector<std::string>& elements)
    {
        m_page->GetElementsSelection()->Clear();
        for (const std::string& element : elements)
            m_page->GetElementsSelection()->Select(Named(element), true, false);
    }
    // The ids in selection order, separated by commas. "right,left" therefore also says that
    // "left" was added last.
    std::string Selected()
    {
        std::string ids;
        const auto selection = m_page->GetElementsSelection();
        for (auto it = selection->Begin(); it != selection->End(); ++it)
            ids += (ids.empty() ? "" : ",") + (*it)->GetProperty("id");
        return ids;
    }

    // Shows the "Overview" tab and waits for the page's load report.
    void ShowOverview()
    {
        // The tab has to be switched first; the browser is looked at only after that.
        m_page->GetPageEditorPane()->GetTabBar()->setCurrentIndex(CLayoutPageEditorCtrl::kOverviewTab);
        ASSERT_NE(Overview()->GetBrowser(), nullptr);
        Activate();
    }
    // The browser's native window may take the activation from the test's window.
    void Activate()
    {
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    // The load report's own navigation is cancelled and reported as a failed load: wait for
    // the page's.
    bool WaitLoaded(CWebBrowserEx* browser)
    {
        QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
        // 20000 / 50 gives 400 rounds, each ending early when a report arrives.
        for (int i = 0; i < kWait / 50; ++i) {
            // The reports so far are all looked through again in every round, since a failed one
            // may arrive before or after the successful one.
            for (const QList<QVariant>& arguments : loaded) {
                if (arguments.first().toBool())
                    return true;
            }
            loaded.wait(50);
        }
        return false;
    }
    // Runs a script in the page and returns its value. The browser answers later through the
    // callback, so the loop keeps events flowing until done is set, for at most 400 rounds of 50
    // ms.
    QVariant Run(const QString& script)
    {
        QVariant result;
        bool done = false;
        Overview()->GetBrowser()->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        for (int i = 0; i < kWait / 50 && !done; ++i)
            QTest::qWait(50);
        return result;
    }
    // The kxids of the highlighted boxes once they equal `expected`, else the last answer.
    QString Highlighted(const QString& expected)
    {
        QString answer;
        // The highlight is applied by the page's own script after the selection has changed, so an
        // early answer may still show the old state. Asking up to 100 times gives it time to
        // settle.
        for (int i = 0; i < 100; ++i) {
            answer = Run("Array.from(document.querySelectorAll('.overview-selected'))"
                         ".map(function (e) { return e.getAttribute('kxid'); }).join(',')")
                         .toString();
            if (answer == expected)
                break;
            QTest::qWait(50);
        }
        return answer;
    }
    // Waits for a selection that starts with a click in the browser and reaches the model through
    // the event loop. The final comparison decides, so a change in the last round still counts.
    bool WaitSelected(const std::string& expected)
    {
        for (int i = 0; i < kWait / 50 && Selected() != expected; ++i)
            QTest::qWait(50);
        return Selected() == expected;
    }

    // Declared before the window, so it is destroyed after it and the project folder outlives the
    // page that uses it.
    ScopedTempDir m_dir;
    QWidget m_window;
    CLayoutView* m_page = nullptr;
};

// Works on the presenter's static drawing function, so it needs neither a window nor a project.
// The input mixes tables with texts, event handlers, a script and CDATA; the drawing must keep the
// boxes and add nothing of the page's own content or code.
TEST(PageOverviewDrawing, TablesAndCellsBecomeBoxesAndNothingElseRuns)
{
    const CXmlNode body = XmlParseElement(
        kProgramNamespaceDeclarations,
        "<kx:body kxid=\"1\"><table kxid=\"2\" width=\"50%\" onload=\"steal()\">Text<tr kxid=\"3\">"
        "<td kxid=\"5\" onclick=\"steal()\">Hello<kx:text kxid=\"6\" class=\"c\">words</kx:text>"
        "</td></tr></table><table kxid=\"7\" height=\"\"><tr kxid=\"8\"><td kxid=\"9\"/></tr>"
        "</table><script>steal()</script><![CDATA[raw]]></kx:body>");
    const CXmlNode page = CHtmlPresenter::BuildOverviewDocument(body);
    ASSERT_FALSE(page.IsNull());
    const std::string xml = XmlGetXml(page);

    // A table keeps a width it has and gets 100% where the size is missing or empty: table 2 keeps
    // 50%, while table 7 gets 100% for both its absent width and its empty height. Tables and
    // cells get the click handler with their own id, rows do not, and the page's own handlers are
    // dropped.
    const struct {
        int id;
        const char* name;
        const char* value;
    } cases[] = {
        {2, "bgcolor", "black"}, {2, "border", "0"}, {2, "cellspacing", "5"},
        {2, "cellpadding", "1"}, {2, "width", "50%"}, {2, "height", "100%"},
        {2, "onmousedown", "onClicked ('2');"}, {2, "onload", "(none)"},
        {5, "onmousedown", "onClicked ('5');"}, {5, "bgcolor", "white"},
        {5, "onclick", "(none)"}, {7, "width", "100%"}, {7, "height", "100%"},
        {3, "onmousedown", "(none)"}, {9, "onmousedown", "onClicked ('9');"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Attribute(FindById(page, c.id), c.name), c.value) << c.id << " " << c.name;
    // The kx:text is an empty block without attributes; no text of the page is left.
    EXPECT_NE(xml.find("<td kxid=\"5\" onmousedown=\"onClicked ('5');\" bgcolor=\"white\">"
                       "<div></div></td>"),
              std::string::npos)
        << xml;
    // "/>" is in the list because an HTML parser ignores the slash on such elements and would
    // leave them open, nesting what follows. Even the empty cell 9 therefore needs a separate end
    // tag.
    for (const char* gone : {"Hello", "words", "Text", "raw", "steal", "<kx:", "/>"})
        EXPECT_EQ(xml.find(gone), std::string::npos) << gone << " in " << xml;
    // The template's own script stays.
    EXPECT_NE(xml.find("function selectTags"), std::string::npos);
}

TEST_F(PageOverviewTest, TheSelectionQueryNamesTheBoxes)
{
    // The query is built for the selected page, so a page has to be chosen before the elements.
    SelectPages({"home"});
    SelectElements({"left", "more"});
    // "left" is a box itself and is written with "n"; "more" is a text, so the cell around it,
    // "right", is written with "i". The number at the end counts the entries.
    EXPECT_EQ(m_page->GetPresenter()->BuildSelectionQuery(),
              "selidn0=" + std::to_string(Id("left")) + "&selidi1=" + std::to_string(Id("right")));
    SelectElements({"loose", "row", "words"});
    // "loose" has no box around it and is left out without using up a number, so "row" gets 0 and
    // "words", through its cell "left", gets 1.
    EXPECT_EQ(m_page->GetPresenter()->BuildSelectionQuery(),
              "selidn0=" + std::to_string(Id("row")) + "&selidi1=" + std::to_string(Id("left")));
    m_page->GetElementsSelection()->Clear();
    m_page->GetElementsSelection()->Select(
        GetOrCreatePageBody(Named("home")), true, false);
    // The page body is a selected element but not a box, so nothing is highlighted.
    EXPECT_EQ(m_page->GetPresenter()->BuildSelectionQuery(), "");
}

// Calls the navigation hook directly with the addresses a click would produce, so no browser is
// needed. It covers both the effect on the selection and the tolerance of the query parser.
TEST_F(PageOverviewTest, ClickReportsSelectAndToggle)
{
    SelectPages({"home"});
    const struct {
        const char* query;  // "{}" stands for the id of "left"; null: no "?" at all
        // With keys=0 the clicked element replaces the selection. The values 2, 4 and 6 toggle it:
        // 4 adds "left" behind "right", while 2 and 6 remove it where it was selected. Without a
        // usable id the selection is cleared. Names are percent-decoded ("i%64" is "id"), trimmed
        // and compared without regard to case.
        std::vector<std::string> before;
        const char* after;
    } cases[] = {
        {"id={}&keys=0", {"right", "grid"}, "left"},
        {"id={}&keys=2", {"right", "left"}, "right"},
        {"id={}&keys=4", {"right"}, "right,left"},
        {"id={}&keys=6", {"left"}, ""},
        {nullptr, {"right", "grid"}, ""},
        {"i%64={}&keys=0", {"right"}, "left"},
        {" id\t= {} &\nkeys = 0 ", {"right"}, "left"},
        {"x&id={}", {"right"}, ""},
        {"ID={}&keys=1&keys=0", {"right"}, "left"},
    };
    const std::string base = std::string(CLayoutEditorCtrl::kBaseUrl) + "/selectitem";
    for (const auto& c : cases) {
        SelectElements(c.before);
        std::string url = base;
        if (c.query != nullptr) {
            std::string query = c.query;
            // Puts the real number of "left" in place of the braces, as it is known only once the
            // project is loaded.
            query.replace(query.find("{}"), 2, std::to_string(Id("left")));
            url += "?" + query;
        }
        // True means that the pane has handled the address and the browser must not go there.
        EXPECT_TRUE(Overview()->OnBeforeNavigate(QString::fromStdString(url)));
        EXPECT_EQ(Selected(), c.after) << url;
    }
    // A name runs up to the first "=", so an "&" before it becomes part of the name. That is why
    // the "x&id" case above finds no id.
    EXPECT_EQ(ParseSelectItemQuery("x&id=12"),
              (std::vector<std::pair<std::string, std::string>>{{"x&id", "12"}}));
    // An ordinary file address is let through; otherwise the drawing itself could not load.
    EXPECT_FALSE(Overview()->OnBeforeNavigate("file:///tmp/page.htm"));
}

// Counts navigation requests, one for each drawing of the page, so no browser has to be shown.
TEST_F(PageOverviewTest, ChangesInOneUpdateDrawOnceAtItsEnd)
{
    SelectPages({"home"});
    QSignalSpy navigations(Overview(), &CLayoutEditorCtrl::navigationRequested);
    {
        // While this scope is open, changes are collected; its end at the closing brace triggers
        // the drawing. The ten changes therefore give one request.
        CDocumentUpdateScope update(m_page->GetLayoutDocument());
        for (int i = 0; i < 10; ++i)
            Named("left")->SetProperty("width", std::to_string(i));
        EXPECT_EQ(navigations.count(), 0);
    }
    EXPECT_EQ(navigations.count(), 1);
    // The file holds the last of the ten values, so the drawing was made after the changes and not
    // at the first of them.
    EXPECT_NE(ReadFileBytes(m_page->GetPresenter()->GetPageFile()).find("width=\"9\""),
              std::string::npos);
    // Outside a scope a single change is drawn at once.
    Named("right")->SetProperty("width", "5");
    EXPECT_EQ(navigations.count(), 2);
    // An element selection only moves the highlight.
    SelectElements({"left"});
    EXPECT_EQ(navigations.count(), 2);
}

TEST_F(PageOverviewTest, APageFileThatCannotBeWrittenShowsTheEmptyPage)
{
    SelectPages({"home"});
    const std::string file = m_page->GetPresenter()->GetPageFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(Overview()->GetRequestedUrl(), QUrl::fromLocalFile(QString::fromStdString(file)));
    // A folder in the file's place: the old drawing must not stand for the new state.
    ASSERT_TRUE(std::filesystem::remove(file));
    // A directory with the same name makes opening the file for writing fail, whatever rights the
    // test runs with.
    ASSERT_TRUE(std::filesystem::create_directory(file));
    Named("left")->SetProperty("width", "10");
    // The failed write is visible in the requested address alone; the pane raises no exception to
    // the code that changed the document.
    EXPECT_EQ(Overview()->GetRequestedUrl().toString(), "about:blank");
    std::filesystem::remove(file);
}

TEST_F(PageOverviewTest, TheBrowserShowsThePageHighlightsAndSelectsByClicks)
{
    SelectPages({"home"});
    // "words" is a text inside the cell "left", so it is the box of "left" that must light up
    // below. It is selected before the browser is shown, so the highlight has to be applied once
    // the page has loaded.
    SelectElements({"words"});
    ShowOverview();
    CWebBrowserEx* browser = Overview()->GetBrowser();
    ASSERT_TRUE(WaitLoaded(browser));
    // The page file itself was not cancelled; the highlight came with the load report.
    EXPECT_EQ(browser->url(),
              QUrl::fromLocalFile(QString::fromStdString(m_page->GetPresenter()->GetPageFile())));
    EXPECT_EQ(Highlighted(QString::number(Id("left"))), QString::number(Id("left")));
    EXPECT_EQ(Run("document.querySelectorAll('table').length").toInt(), 1);

    // A user's click in the right cell selects the cell, not its table, without a reload.
    QSignalSpy navigations(Overview(), &CLayoutEditorCtrl::navigationRequested);
    // The centre of the cell in the page's viewport. The script's last expression is an array,
    // which arrives as a list of two numbers and serves as the position for the click.
    const QVariantList box =
        Run(QString("var r = document.querySelector(\"[kxid='%1']\").getBoundingClientRect();"
                    "[r.left + r.width / 2, r.top + r.height / 2]")
                .arg(Id("right")))
            .toList();
    ASSERT_EQ(box.size(), 2);
    // Mouse input for the web view is received by an inner widget, its focus proxy, so a click
    // sent to the view itself would not reach the page.
    QWidget* surface = browser->focusProxy();
    ASSERT_NE(surface, nullptr);
    WindowMouse::Click(surface, QPoint(box[0].toInt(), box[1].toInt()));
    // "right" replaces "words". Had the event also counted for the table around the cell, "grid"
    // would be selected instead.
    ASSERT_TRUE(WaitSelected("right"));
    EXPECT_EQ(Highlighted(QString::number(Id("right"))), QString::number(Id("right")));
    // The click's own navigation was cancelled and the selection did not redraw the page, so no
    // request was made.
    EXPECT_EQ(navigations.count(), 0);

    // With Ctrl the click toggles the cell's element.
    Run(QString("document.querySelector(\"[kxid='%1']\").dispatchEvent(new MouseEvent("
                "'mousedown', {bubbles: true, ctrlKey: true}))")
            .arg(Id("left")));
    // The event made by the script carries ctrlKey, so "left" is added behind "right" and does not
    // replace it.
    ASSERT_TRUE(WaitSelected("right,left"));

    // Two pages: the empty page.
    SelectPages({"home", "other"});
    // The change to the empty page is asynchronous, so the address is polled until its scheme is
    // "about".
    for (int i = 0; i < kWait / 50 && browser->url().scheme() != "about"; ++i)
        QTest::qWait(50);
    EXPECT_EQ(browser->url().toString(), "about:blank");
}

// Follows the focus in both directions: the pane tells its observers when it gains or loses it,
// and tells the page, whose selColor is "blue" while the pane is focused. The title and the two
// buttons are checked afterwards.
TEST_F(PageOverviewTest, TheFocusAndTheButtons)
{
    SelectPages({"home"});
    ShowOverview();
    ASSERT_TRUE(WaitLoaded(Overview()->GetBrowser()));
    SourceLog log;
    Overview()->Attach(&log);
    // Puts the focus elsewhere first, so that taking it is a real change and is reported.
    m_page->GetElementTree()->setFocus();
    Overview()->TakeKeyboardFocus();
    EXPECT_TRUE(Overview()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(log.codes, std::vector<int>{kSourceFocusGained});
    // The page learns of the focus through a script that runs later, so the variable is polled.
    for (int i = 0; i < 100 && Run("selColor").toString() != "blue"; ++i)
        QTest::qWait(50);
    EXPECT_EQ(Run("selColor").toString(), "blue");
    // A change draws the page again while the pane keeps the focus: the new page is told too.
    Named("loose")->SetProperty("title", "changed");
    // A redraw loads a new document whose script variables start afresh, so the colour has to be
    // sent again after this load.
    ASSERT_TRUE(WaitLoaded(Overview()->GetBrowser()));
    for (int i = 0; i < 100 && Run("selColor").toString() != "blue"; ++i)
        QTest::qWait(50);
    EXPECT_EQ(Run("selColor").toString(), "blue");
    m_page->GetPagesPane()->GetList()->setFocus();
    // Still just one gain and one loss: the redraw in between must not look like a change of focus
    // to observers.
    EXPECT_EQ(log.codes, (std::vector<int>{kSourceFocusGained, kSourceFocusLost}));
    // The log is a local of this test while the pane belongs to the fixture's window and lives
    // longer, so it must be detached before the test ends.
    Overview()->Detach(&log);

    EXPECT_EQ(Overview()->GetTitle()->GetCaption(), "Overview");
    EXPECT_EQ(Overview()->GetButton(CLayoutEditorCtrl::kAddCommand)->GetToolTipText(),
              "Adds a new layout element");
    EXPECT_EQ(Overview()->GetButton(CLayoutEditorCtrl::kDeleteCommand)->GetToolTipText(),
              "Removes one or more selected layout elements");

    // The delete button deletes the selected elements through the page.
    SelectElements({"loose"});
    // The element is looked up in the document right after the click, so the deletion has to be
    // complete when the click returns.
    Overview()->GetButton(CLayoutEditorCtrl::kDeleteCommand)->click();
    EXPECT_EQ(m_page->GetDocument()->FindElementByProperty("id", "loose").Get(), nullptr);
    // The add button opens the palette.
    Overview()->GetButton(CLayoutEditorCtrl::kAddCommand)->click();
    // The palette is not modal: the click returns while it is open, so it can be examined here.
    ASSERT_NE(m_page->FindAddElementDialog(), nullptr);
    EXPECT_TRUE(m_page->FindAddElementDialog()->isVisible());
    m_page->FindAddElementDialog()->hide();
}

TEST_F(PageOverviewTest, AnAddedElementTakesTheFocusToTheShownPane)
{
    SelectPages({"home"});
    for (const int tab : {CLayoutPageEditorCtrl::kOverviewTab, CLayoutPageEditorCtrl::kEditorTab}) {
        m_page->GetPageEditorPane()->GetTabBar()->setCurrentIndex(tab);
        Activate();
        // The focus starts in the pages list, outside both candidate panes, so finding it in one
        // of them proves that the command moved it.
        m_page->GetPagesPane()->GetList()->setFocus();
        SelectElements({"loose"});
        ASSERT_TRUE(m_page->ExecuteCommand(std::make_unique<CAddElementLayoutCmd>(
            m_page->GetDocument(), &m_page->GetSelectionInfo(), 0,
            m_page->GetElementsSelection(), m_page->GetObjectTemplates())));
        QWidget* focus = QApplication::focusWidget();
        // In the overview the focus may sit on the pane or on a widget inside it, such as the
        // browser's. On the editor tab it has to be the element tree itself.
        if (tab == CLayoutPageEditorCtrl::kOverviewTab)
            EXPECT_TRUE(Overview()->isAncestorOf(focus) || focus == Overview());
        else
            EXPECT_EQ(focus, m_page->GetElementTree());
    }
}

} // namespace
