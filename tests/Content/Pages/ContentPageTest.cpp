/*
 * Checks how a CContentPage takes over a project document and gives it back for saving, without
 * showing the page. SetDocument makes the page edit the project's content in place and resets its
 * state; StoreToDocument writes content and templates into another document, from which the tests
 * read the XML again. Around this path the tests look at switching projects, missing content,
 * templates that cannot be read, null documents and the notifications sent before a store.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Content/Page/ContentPage.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Model/ContentDocument.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"
#include "Support/PageTestDoubles.h"
#include "Support/TestFiles.h"

namespace {

const std::string kNamespaces = kProgramNamespaceDeclarations;

// Holds an escaped ampersand, a CDATA section next to plain text, and an empty element, so a round
// trip that rewrites any of these shows up as a difference in the text.
const std::string kContent = "<kx:content id=\"content\"><news id=\"news\"><item id=\"i1\" "
                             "date=\"2024\">First &amp; best<![CDATA[<b>raw</b>]]></item>"
                             "<item id=\"i2\"/></news><about id=\"about\">Text</about>"
                             "</kx:content>";
const std::string kTemplates = "<kx:content-templates><kx:template title=\"Item\"><item "
                               "id=\"new\"/></kx:template></kx:content-templates>";

// A project file written as text, as a user's project would be on disk.
std::string WriteProject(const ScopedTempDir& dir, const std::string& name,
                         const std::string& content, const std::string& parts)
{
    const std::string path = dir / name;
    WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " + kNamespaces + ">\n  " +
                             content + "\n  <kx:layout/>\n  " + parts + "\n</kx:website>\n");
    return path;
}

// The XML text of the document's first element of that name.
std::string PartText(const CXmlNode& document, const char* name)
{
    return XmlGetXml(XmlFindDescendant(document, name));
}

// What a save writes: a fresh document the page stores its part into.
CXmlNode Assemble(CContentPage& page)
{
    CXmlNode assembled = NewProject();
    EXPECT_TRUE(page.StoreToDocument(assembled));
    return assembled;
}

class ContentPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_page->Create(CContentPage::kTemplateId, &m_parent)); }

    ScopedTempDir m_dir;
    QWidget m_parent;
    // Deleted by m_parent, its parent widget. SetUp creates the page without giving it a document,
    // so each test chooses what the first SetDocument sees.
    CContentPage* m_page = new CContentPage(&m_parent);
};

} // namespace

TEST_F(ContentPageTest, ContentAndTemplatesComeBackFromASaveAsTheyWereWithoutElementIds)
{
    const CXmlNode project = LoadProject(WriteProject(m_dir, "site.ksp", kContent, kTemplates));
    // Taken before SetDocument, because the page works on this very document and adds its "kxid"
    // attributes to it; read later, the text would no longer be what the file held.
    const std::string storedContent = PartText(project, "kx:content");
    m_page->SetDocument(project);
    // The page's elements carry ids while they are edited.
    EXPECT_NE(XmlGetXml(m_page->GetDocument()->GetXmlElement()).find("kxid="), std::string::npos);

    const CXmlNode first = Assemble(*m_page);
    // A second store must give the same text, which shows that leaving the ids out of the first
    // one did not disturb the page's own elements.
    const CXmlNode second = Assemble(*m_page);
    EXPECT_EQ(PartText(first, "kx:content"), storedContent);
    EXPECT_EQ(PartText(second, "kx:content"), storedContent);
    EXPECT_EQ(PartText(first, "kx:content").find("kxid"), std::string::npos);
    EXPECT_EQ(PartText(first, "kx:content-templates"), PartText(project, "kx:content-templates"));

    // The saved file opens again to the same content and templates.
    const std::string saved = m_dir / "saved.ksp";
    SaveProject(first, saved);
    // Create is never called on this page: taking over a document and storing it must work without
    // the page's controls having been built.
    CContentPage reopened;
    reopened.SetDocument(LoadProject(saved));
    EXPECT_EQ(PartText(Assemble(reopened), "kx:content"), storedContent);
    ASSERT_EQ(reopened.GetContentTemplates().GetCount(), 1);
    EXPECT_EQ(reopened.GetContentTemplates().GetAt(0)->title, "Item");
    EXPECT_EQ(reopened.GetContentTemplates().GetAt(0)->content, "<item id=\"new\"/>");
}

TEST_F(ContentPageTest, OpeningAnotherProjectReplacesContentTemplatesUndoAndModifiedState)
{
    m_page->SetDocument(LoadProject(WriteProject(m_dir, "a.ksp", kContent, kTemplates)));
    // Goes onto the stack directly, so there is something to undo without the content having been
    // changed.
    m_page->GetUndoStack().Add(std::make_unique<NoOpCommand>());
    m_page->SetModified(true);
    ASSERT_TRUE(m_page->GetUndoStack().CanUndo());
    // A pane's selection, registered as the element tree registers its own.
    CSubject pane;
    const CSharedPointer<CVeskSelection> selection(new CVeskSelection());
    m_page->GetSelectionInfo().AddSelection(&pane, selection, CSharedPointer<CVeskSelection>());
    // This element belongs to the document about to be replaced. The selection must be emptied by
    // the switch, or it would go on holding an element that is no longer edited.
    selection->Select(m_page->GetDocument()->FindElementByProperty("id", "news"), true, true);
    ASSERT_EQ(selection->GetCount(), 1);

    const CXmlNode other =
        LoadProject(WriteProject(m_dir, "b.ksp", "<kx:content id=\"content\"><b/></kx:content>", ""));
    m_page->SetDocument(other);
    // The page edits the new project's own content, in place.
    EXPECT_TRUE(m_page->GetDocument()->GetXmlElement() == XmlFindDescendant(other, "kx:content"));
    EXPECT_FALSE(m_page->IsModified());
    EXPECT_FALSE(m_page->GetUndoStack().CanUndo());
    EXPECT_TRUE(selection->IsEmpty());
    EXPECT_EQ(m_page->GetContentTemplates().GetCount(), 0);
    // The depth is -1 when no document update is open, so this shows that SetDocument ended the
    // updates it began.
    EXPECT_EQ(m_page->GetContentDocument()->GetUpdateDepth(), -1);
    const CXmlNode assembled = Assemble(*m_page);
    EXPECT_EQ(WithoutNamespaceDeclarations(PartText(assembled, "kx:content")),
              "<kx:content id=\"content\"><b/></kx:content>");
    // A project without templates is still stored with an empty templates element.
    EXPECT_EQ(WithoutNamespaceDeclarations(PartText(assembled, "kx:content-templates")),
              "<kx:content-templates/>");
}

TEST_F(ContentPageTest, ANewProjectWithoutContentGetsAnEmptyOne)
{
    CXmlNode document;
    ASSERT_EQ(XmlCreateDocument(document), 1);
    ASSERT_TRUE(document.LoadXml("<kx:website " + kNamespaces + "><kx:layout/></kx:website>"));
    // Set beforehand so that the false below has to come from SetDocument and is not just the
    // page's initial state.
    m_page->SetModified(true);
    m_page->SetDocument(document);
    EXPECT_FALSE(m_page->IsModified());
    EXPECT_EQ(WithoutNamespaceDeclarations(PartText(Assemble(*m_page), "kx:content")), "<kx:content/>");
}

TEST_F(ContentPageTest, BadTemplatesFailTheHandOverAndCloseTheDocumentUpdate)
{
    // The templates element holds bare text instead of templates, which makes SetDocument throw.
    // The update must be closed all the same, and the modified flag stays as it was set.
    const CXmlNode project = LoadProject(WriteProject(
        m_dir, "site.ksp", kContent, "<kx:content-templates>text</kx:content-templates>"));
    m_page->SetModified(true);
    EXPECT_THROW(m_page->SetDocument(project), CVeskException);
    EXPECT_EQ(m_page->GetContentDocument()->GetUpdateDepth(), -1);
    EXPECT_TRUE(m_page->IsModified());
}

TEST_F(ContentPageTest, NullDocumentsAreRefused)
{
    // The two directions report a null document differently: taking one over throws, while storing
    // into one returns false.
    EXPECT_THROW(m_page->SetDocument(CXmlNode()), CVeskException);
    EXPECT_FALSE(m_page->StoreToDocument(CXmlNode()));
}

TEST_F(ContentPageTest, StoringAndLeavingThePageCommitPaneEditsFirst)
{
    m_page->SetDocument(NewProject());
    CodeRecorder recorder;
    // Attached after SetDocument, so the codes recorded come from the store and the page change
    // alone.
    m_page->Attach(&recorder);
    Assemble(*m_page);
    m_page->OnPageDeactivate();
    m_page->OnPageActivate();
    // The first commit belongs to the store and the second to leaving the page. It has to come
    // before kPageDeactivated, so that a pane's unfinished edit is in the document by then.
    EXPECT_EQ(recorder.codes, (std::vector<int>{CVeskViewPage::kCommitPaneEdits,
                                                CVeskViewPage::kCommitPaneEdits,
                                                CVeskViewPage::kPageDeactivated,
                                                CVeskViewPage::kPageActivated}));
    // The recorder is a local variable and dies before the fixture's page, so it must not stay
    // attached.
    m_page->Detach(&recorder);
}
