/*
 * Tests the layout page from the outside: loading a project, storing it back, selecting elements
 * by id, importing web pages and telling observers about commits. Most tests write a project file,
 * hand the loaded document to the page with SetDocument, act on the page and then read its parts
 * as XML text from a newly assembled project. The fixture's page is built with Create before a
 * test runs, while a few tests make their own page to see what it does unbuilt or with another
 * program folder.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Page/LayoutView.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Support/PageTestDoubles.h"
#include "Support/TestFiles.h"
#include "Support/WebPageImport.h"

namespace {

const std::string kNamespaces = kProgramNamespaceDeclarations;

// The layout has three children: two pages and one div outside them. The tests rely on this: "n"
// belongs to the second page, "loose" to none, and the kx:text has no "id" attribute.
const std::string kLayout =
    "<kx:layout><kx:page id=\"index\" output=\"index.htm\"><kx:head><title>Home</title>"
    "</kx:head><kx:body><div id=\"menu\"><kx:text><![CDATA[Hello]]></kx:text></div>"
    "</kx:body></kx:page><kx:page id=\"news\" output=\"news.htm\"><kx:body><p id=\"n\"/>"
    "</kx:body></kx:page><div id=\"loose\"/></kx:layout>";
const std::string kStylesheet = "<kx:stylesheet><![CDATA[body { margin: 0 }]]></kx:stylesheet>";

// The parts text may be empty, which gives a project without a style sheet element.
std::string WriteProject(const ScopedTempDir& dir, const std::string& name, const std::string& layout,
                         const std::string& parts)
{
    const std::string path = dir / name;
    WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " + kNamespaces +
                             ">\n  <kx:content id=\"content\"/>\n  " + layout + "\n  " + parts +
                             "\n</kx:website>\n");
    return path;
}

std::string PartText(const CXmlNode& document, const char* name)
{
    return XmlGetXml(XmlFindDescendant(document, name));
}

// With strip set the elements' kxid attributes are left out, as for a saved file; without it they
// stay, as a build needs them.
CXmlNode Assemble(CLayoutView& page, bool strip)
{
    CXmlNode assembled = NewProject();
    EXPECT_TRUE(page.StoreToDocument(assembled, strip));
    return assembled;
}

// The element of the page's layout whose "id" attribute has that value.
CVeskElementPtr ElementNamed(CLayoutView& page, const std::string& id)
{
    CVeskElementPtr element = page.GetDocument()->FindElementByProperty("id", id);
    EXPECT_NE(element.Get(), nullptr) << id;
    return element;
}

// The "id" attributes of the selected elements, in selection order.
std::string SelectedIds(const CSharedPointer<CVeskSelection>& selection)
{
    std::string ids;
    for (auto it = selection->Begin(); it != selection->End(); ++it)
        ids += (ids.empty() ? "" : ",") + (*it)->GetProperty("id");
    return ids;
}

// Fixture with a built page whose window is not shown. The parent widget owns the page, and
// message boxes are recorded instead of opened.
class LayoutViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_page->Create(CLayoutView::kTemplateId, &m_parent));
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            m_messages.push_back(text);
            return IDOK;
        });
    }
    // The hook holds a pointer to this fixture and must not outlive it.
    void TearDown() override { SetMessageBoxHook(nullptr); }

    void Open(const std::string& layout, const std::string& parts = kStylesheet)
    {
        m_page->SetDocument(LoadProject(WriteProject(m_dir, "site.ksp", layout, parts)));
    }

    ScopedTempDir m_dir;
    QWidget m_parent;
    CLayoutView* m_page = new CLayoutView(&m_parent);
    std::vector<std::string> m_messages;
};

} // namespace

TEST_F(LayoutViewTest, LayoutAndStylesheetComeBackFromASaveAndKeepTheirIdsForABuild)
{
    const CXmlNode project = LoadProject(WriteProject(m_dir, "site.ksp", kLayout, kStylesheet));
    // The texts are taken before SetDocument, because the page works on the project's own nodes
    // and could change them from then on.
    const std::string storedLayout = PartText(project, "kx:layout");
    const std::string storedStylesheet = PartText(project, "kx:stylesheet");
    m_page->SetDocument(project);

    const CXmlNode saved = Assemble(*m_page, true);
    EXPECT_EQ(PartText(saved, "kx:layout"), storedLayout);
    EXPECT_EQ(PartText(saved, "kx:stylesheet"), storedStylesheet);
    EXPECT_EQ(XmlGetXml(saved).find("kxid"), std::string::npos);

    // A build names elements by id, so its copy keeps them: the page's own ids.
    const CXmlNode built = Assemble(*m_page, false);
    // The number is read from the live page, so the check proves that the build copy carries the
    // page's ids and not newly given ones.
    const int menuId = ElementNamed(*m_page, "menu")->GetId();
    ASSERT_NE(menuId, 0);
    EXPECT_NE(PartText(built, "kx:layout").find("kxid=\"" + std::to_string(menuId) + "\""),
              std::string::npos);

    // The saved file opens again to the same layout and style sheet.
    const std::string path = m_dir / "saved.ksp";
    SaveProject(saved, path);
    // This page is not built with Create; loading and storing have to work without its windows.
    CLayoutView reopened;
    reopened.SetDocument(LoadProject(path));
    const CXmlNode again = Assemble(reopened, true);
    EXPECT_EQ(PartText(again, "kx:layout"), storedLayout);
    EXPECT_EQ(PartText(again, "kx:stylesheet"), storedStylesheet);
}

TEST_F(LayoutViewTest, OpeningAnotherProjectReplacesLayoutUndoSelectionsAndModifiedState)
{
    Open(kLayout);
    // Undo stack, selection and modified flag are all filled first, so that finding them empty
    // later shows a reset and not just a start value.
    m_page->GetUndoStack().Add(std::make_unique<NoOpCommand>());
    m_page->SelectElementById(ElementNamed(*m_page, "menu")->GetId());
    m_page->SetModified(true);

    // The second project has no style sheet. The page has to add an empty one to it, which the
    // checks below find both in the project and in the stored text.
    const CXmlNode other = LoadProject(
        WriteProject(m_dir, "other.ksp", "<kx:layout><kx:page id=\"other\"/></kx:layout>", ""));
    m_page->SetDocument(other);
    // The page edits the new project's own parts, in place.
    EXPECT_TRUE(m_page->GetDocument()->GetXmlElement() == XmlFindDescendant(other, "kx:layout"));
    EXPECT_TRUE(m_page->GetStylesheetElement()->GetXmlElement() ==
                XmlFindDescendant(other, "kx:stylesheet"));
    EXPECT_FALSE(m_page->IsModified());
    EXPECT_FALSE(m_page->GetUndoStack().CanUndo());
    EXPECT_TRUE(m_page->GetPagesSelection()->IsEmpty());
    EXPECT_TRUE(m_page->GetElementsSelection()->IsEmpty());
    // A depth of -1 means that no update is open, so opening the project has closed what it began.
    EXPECT_EQ(m_page->GetLayoutDocument()->GetUpdateDepth(), -1);
    const CXmlNode saved = Assemble(*m_page, true);
    EXPECT_EQ(WithoutNamespaceDeclarations(PartText(saved, "kx:layout")),
              "<kx:layout><kx:page id=\"other\"/></kx:layout>");
    EXPECT_EQ(WithoutNamespaceDeclarations(PartText(saved, "kx:stylesheet")), "<kx:stylesheet/>");
}

TEST_F(LayoutViewTest, SelectedPageIdsFollowTheSelectionOrder)
{
    Open(kLayout);
    std::vector<std::string> ids{"kept"};
    // With no page selected the call still succeeds and leaves the caller's list as it was.
    EXPECT_TRUE(m_page->GetSelectedPageIds(&ids));
    EXPECT_EQ(ids, std::vector<std::string>{"kept"});

    m_page->GetPagesSelection()->Select(ElementNamed(*m_page, "news"), true, false);
    m_page->GetPagesSelection()->Select(ElementNamed(*m_page, "index"), true, false);
    // The ids are appended to what the list holds, and "news" comes before "index" because it was
    // selected first, although it is second in the layout.
    EXPECT_TRUE(m_page->GetSelectedPageIds(&ids));
    EXPECT_EQ(ids, (std::vector<std::string>{"kept", "news", "index"}));
}

// Selecting by id changes both selections or neither. A page or an element inside a page replaces
// what was selected. An unknown id changes nothing and stays silent, whereas an element outside
// the pages changes nothing and brings up one message.
TEST_F(LayoutViewTest, SelectElementByIdSelectsTheElementWithItsPage)
{
    const struct {
        const char* name;
        const char* target;  // the "id" of the element asked for; empty: an id not in the layout
        const char* pages;
        const char* elements;
        size_t messages;
    } cases[] = {
        // The element tree follows the new page and empties the elements selection.
        {"a page alone", "news", "news", "", 0},
        {"an element and its page", "menu", "index", "menu", 0},
        {"an id not in the layout", "", "index", "n", 0},
        {"an element outside any page", "loose", "index", "n", 1},
    };
    Open(kLayout);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A selection made before: the page "index" with the element "n" of another page.
        m_page->GetPagesSelection()->Select(ElementNamed(*m_page, "index"), true, true);
        // The page has to be selected before the element, because selecting a page empties the
        // elements selection.
        m_page->GetElementsSelection()->Select(ElementNamed(*m_page, "n"), true, true);
        m_messages.clear();
        // An empty target stands for the number 999999, which is far above the ids of this small
        // layout. ElementNamed cannot serve here, as it would record a failure for a name it does
        // not find.
        m_page->SelectElementById(*c.target == '\0' ? 999999
                                                    : ElementNamed(*m_page, c.target)->GetId());
        EXPECT_EQ(SelectedIds(m_page->GetPagesSelection()), c.pages);
        EXPECT_EQ(SelectedIds(m_page->GetElementsSelection()), c.elements);
        EXPECT_EQ(m_messages.size(), c.messages);
    }
}

// A reference clicked in the build log shows its element: the tree opens its parents.
TEST_F(LayoutViewTest, AnElementSelectedByIdIsShownInTheTree)
{
    Open(kLayout);
    std::vector<CVeskElementPtr> texts;
    // The text element has no "id" attribute, so it is looked up by its tag name, and the
    // assertion makes sure there is just one.
    m_page->GetDocument()->FindElementsByName("kx:text", &texts);
    ASSERT_EQ(texts.size(), 1u);
    m_page->SelectElementById(texts[0]->GetId());
    CLayoutTagsTreeCtrl2* tree = m_page->GetElementTree();
    QTreeWidgetItem* item = tree->FindItemByData(static_cast<quint32>(texts[0]->GetId()));
    ASSERT_NE(item, nullptr);
    // The text sits inside the "menu" div, so its item is visible only if the tree has opened that
    // parent.
    EXPECT_TRUE(tree->IsItemVisible(item));
    EXPECT_TRUE(item->isSelected());
}

TEST_F(LayoutViewTest, AnImportedWebPageBecomesANewPageAndAChangeOfTheProject)
{
    const std::string html = m_dir / "web/index.htm";
    WriteFileBytes(html, "<html><head><title>Imported</title></head><body class=\"main\">"
                         "<p style=\"color: red; font-size : 12px\">Para</p><a href=\"b.htm\">Next</a>"
                         "</body></html>");
    Open(kLayout);
    // One command is put on the stack beforehand. The count is still 1 after both imports, so an
    // import neither adds an undo step nor clears the stack.
    m_page->GetUndoStack().Add(std::make_unique<NoOpCommand>());
    const CXmlNode imported = ImportWebPage(html);
    ASSERT_FALSE(imported.IsNull());

    // The same file name is imported twice. The layout already has a page "index", so the new
    // pages become "index-1" and "index-2".
    m_page->ImportWebPage(imported, "index.htm");
    m_page->ImportWebPage(ImportWebPage(html), "index.htm");
    EXPECT_TRUE(m_page->IsModified());
    EXPECT_EQ(m_page->GetUndoStack().GetCount(), 1);
    EXPECT_EQ(m_page->GetLayoutDocument()->GetUpdateDepth(), -1);
    // Importing leaves the pages selection alone; the new pages are not selected.
    EXPECT_TRUE(m_page->GetPagesSelection()->IsEmpty());

    std::vector<CVeskElementPtr> pages;
    m_page->GetDocument()->GetChildren(&pages);
    // The three children of the layout plus the two imports make five, and the new pages are
    // placed at the end, behind the "loose" div.
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(pages[3]->GetProperty("id"), "index-1");
    EXPECT_EQ(pages[4]->GetProperty("id"), "index-2");
    // Only the id is made unique; the output name stays the given file name even though another
    // page has the same one.
    EXPECT_EQ(pages[4]->GetProperty("output"), "index.htm");
    const std::string saved = WithoutNamespaceDeclarations(PartText(Assemble(*m_page, true), "kx:layout"));
    // Searches backwards from the id to the start of the tag that carries it, so the order of the
    // page's attributes does not matter.
    const size_t start = saved.rfind("<kx:page", saved.find("id=\"index-1\""));
    ASSERT_NE(start, std::string::npos) << saved;
    // The cut ends before the closing page tag, which is why the expected text ends with the body.
    const std::string page = saved.substr(start, saved.find("</kx:page>", start) - start);
    // The comparison starts at the head to skip the page's own attributes. The style "color: red;
    // font-size : 12px" is split into one style attribute per property with the blanks around the
    // colon removed, and plain text becomes a CDATA section.
    EXPECT_EQ(page.substr(page.find("<kx:head>")),
              "<kx:head><title>Imported</title></kx:head><kx:body class=\"main\"><p "
              "style-color=\"red\" style-font-size=\"12px\"><![CDATA[Para]]></p>"
              "<a href=\"b.htm\"><![CDATA[Next]]></a></kx:body>");
}

TEST_F(LayoutViewTest, ImportRefusesADocumentWithoutPageAndChangesNothing)
{
    Open(kLayout);
    CXmlNode empty;
    ASSERT_EQ(XmlCreateDocument(empty), 1);
    // Both a null node and a document without content are refused by an exception, before a page
    // is added or the project is marked as modified.
    EXPECT_THROW(m_page->ImportWebPage(CXmlNode(), "a.htm"), CVeskException);
    EXPECT_THROW(m_page->ImportWebPage(empty, "a.htm"), CVeskException);
    EXPECT_FALSE(m_page->IsModified());
    EXPECT_EQ(m_page->GetDocument()->GetChildCount(), 3);
}

TEST_F(LayoutViewTest, TheTemplateListIsLoadedWhenThePageIsBuilt)
{
    // The list is loaded a second time directly from the program folder, to have a size to compare
    // the page's own list with.
    LayoutObjectTemplateList shipped;
    ASSERT_TRUE(LoadLayoutObjectTemplates(shipped));
    ASSERT_EQ(m_page->GetObjectTemplates()->size(), shipped.size());
    EXPECT_GE(FindLayoutObjectTemplate(*m_page->GetObjectTemplates(), "kx:text"), 0);
    // The list is filled by Create and not by the constructor, so a page that was only constructed
    // has none.
    CLayoutView unbuilt;
    EXPECT_TRUE(unbuilt.GetObjectTemplates()->empty());
}

TEST_F(LayoutViewTest, NullDocumentsAreRefusedAndStoringAndLeavingCommitPaneEditsFirst)
{
    // The two calls refuse a null document differently: opening throws, while storing returns
    // false.
    EXPECT_THROW(m_page->SetDocument(CXmlNode()), CVeskException);
    EXPECT_FALSE(m_page->StoreToDocument(CXmlNode(), true));

    m_page->SetDocument(NewProject());
    CodeRecorder recorder;
    // The recorder is attached after the document is set, so it hears nothing from opening the
    // project.
    m_page->Attach(&recorder);
    Assemble(*m_page, false);
    m_page->OnPageDeactivate();
    // The first commit comes from storing. Leaving the page sends the second and only then the
    // deactivation, so edits still open in a pane reach the document before observers learn that
    // the page is left.
    EXPECT_EQ(recorder.codes, (std::vector<int>{CVeskViewPage::kCommitPaneEdits,
                                                CVeskViewPage::kCommitPaneEdits,
                                                CVeskViewPage::kPageDeactivated}));
    // The recorder is a local that dies before the page does, so the page must let go of it here.
    m_page->Detach(&recorder);
}

TEST(LayoutViewProgramFolderTest, WithoutTheTemplateFileThePageIsNotBuilt)
{
    ScopedTempDir folder;
    // The program folder is redirected to an empty folder before the page is created, so Create
    // finds no template file and returns false.
    const ScopedEnv programFolder("KESTRUNE_PROGRAM_FOLDER", folder.Path());
    QWidget parent;
    auto* page = new CLayoutView(&parent);
    EXPECT_FALSE(page->Create(CLayoutView::kTemplateId, &parent));
}

TEST(LayoutViewProgramFolderTest, AnImportThatFailsKeepsThePageAsFarAsItGotAndClosesTheUpdate)
{
    ScopedTempDir folder;
    // This template file knows only the link. Text has no template here, so an import that meets
    // text must fail partway through.
    WriteFileBytes(folder / "layoutobjects.xml",
                   "<objects><object display-name=\"Link\" element-name=\"a\"><a href=\"\"/>"
                   "</object></objects>");
    const ScopedEnv programFolder("KESTRUNE_PROGRAM_FOLDER", folder.Path());
    QWidget parent;
    auto* page = new CLayoutView(&parent);
    ASSERT_TRUE(page->Create(CLayoutView::kTemplateId, &parent));
    page->SetDocument(NewProject());
    CXmlNode imported;
    ASSERT_EQ(XmlCreateDocument(imported), 1);
    ASSERT_TRUE(imported.LoadXml("<html><body><p><![CDATA[Text]]></p></body></html>"));

    try {
        page->ImportWebPage(imported, "about.htm");
        // Reached only if the import did not throw, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const CVeskException& e) {
        EXPECT_STREQ(e.what(), "There's no <text> element in layout template objects");
    }
    // The import opens an update of the document; it has to be closed on the way out of the
    // exception too, or painting would stay off.
    EXPECT_EQ(page->GetLayoutDocument()->GetUpdateDepth(), -1);
    // The partly imported page stays in the layout, so the project counts as changed.
    EXPECT_TRUE(page->IsModified());
    CXmlNode saved = NewProject();
    ASSERT_TRUE(page->StoreToDocument(saved, true));
    const std::string layout = WithoutNamespaceDeclarations(PartText(saved, "kx:layout"));
    // No other page is called "about", so the id is the file name without its extension and needs
    // no number.
    EXPECT_NE(layout.find("id=\"about\""), std::string::npos) << layout;
    // The paragraph and its text are already in the page when the missing template is noticed, so
    // both are stored.
    EXPECT_NE(layout.find("<kx:body><p><![CDATA[Text]]></p></kx:body>"), std::string::npos) << layout;
}
