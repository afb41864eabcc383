// Requery All and Requery Selected on the real content page, offscreen, with a project file
// on disk whose databases are the SQLite test source and a copy of fruit.mdb beside it.
#include <QTest>
#include <QTreeWidgetItem>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "App/Pages/ProjectPathSeam.h"
#include "Content/Page/ContentPage.h"
#include "Content/Page/ContentTagsCtrl.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "DbImport/DbTestSupport.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Xml/Xml.h"

namespace {

// Drives a real content page through its two requery commands and compares the XML it would save
// before and after. The string builders compose database elements whose ids derive from one
// argument, Open writes them into site.ksp and loads that file, and Content turns the page's state
// back into text. Message boxes are diverted into m_messages, so a test can tell a command that
// quietly did nothing from one that reported an error. The project path and message box hooks have
// to be in place before the page is created, and teardown takes them out again.
std::string Database(const std::string& id, const std::string& attributes,
                     const std::string& query)
{
    // The result starts with a stale child, so its presence tells an untouched database from a
    // refreshed one: for id "a", finding a-old means that no rows were put in.
    return "<kx:database id=\"" + id + "\"" + attributes + "><kx:result id=\"" + id +
           "-r\"><old id=\"" + id + "-old\"/></kx:result><kx:result-template id=\"" + id +
           "-t\">" + query + "</kx:result-template></kx:database>";
}

// Fruit from the copy of fruit.mdb in the project folder, named relatively.
std::string DriedFruit(const std::string& id)
{
    // The source is a bare file name, to be found through the project path that SetUp provides.
    // The quotes around Fig need no escaping because the attribute itself is delimited by double
    // quotes.
    return "<kx:query id=\"" + id + "-q\" source=\"fruit.mdb\" sql-query=\"select Fruit from "
           "Dried where Fruit = 'Fig'\" table-type=\"ADO\"><f id=\"" + id + "-f\">$[Fruit]</f>"
           "</kx:query>";
}

std::string Items(const std::string& id, const std::string& tableType)
{
    // The condition id = 3 makes the expected result one row with the text 3. The table type is a
    // parameter so that a test can also ask for one that is rejected.
    return "<kx:query id=\"" + id + "-q\" source=\"KestruneTest\" sql-query=\"select id from "
           "items where id = 3\" table-type=\"" + tableType + "\"><i id=\"" + id +
           "-i\">$[id]</i></kx:query>";
}

class DatabasePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called for its effect alone, since the returned value is dropped; the queries name the
        // source KestruneTest.
        TestDataSources::Get();
        std::filesystem::copy_file(FruitMdbPath(), m_dir / "fruit.mdb");
        SetProjectPathProvider([this] { return m_dir / "site.ksp"; });
        // Answering IDOK at once keeps a modal box from blocking the offscreen run.
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            m_messages.push_back(text);
            return IDOK;
        });
        ASSERT_TRUE(m_page->Create(CContentPage::kTemplateId, &m_parent));
        m_parent.resize(900, 600);
        m_page->setGeometry(0, 0, 900, 600);
        m_page->show();
        m_parent.show();
        // The window must be exposed before Click sends mouse events to the tree. A failed ASSERT
        // here skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
    }

    // Clicks the element's item in the page's element tree, as a user selects it.
    void Click(const std::string& id)
    {
        // The id attribute leads to the element, and the element's numeric GetId, kept as the
        // item's data, leads to the tree item. A failed ASSERT in this helper leaves only the
        // helper, and the calling test goes on.
        CContentTagsTreeCtrl* tree = m_page->GetTagsPane()->GetTree();
        const CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", id);
        ASSERT_NE(element.Get(), nullptr) << id;
        QTreeWidgetItem* item = tree->FindItemByData(static_cast<quint32>(element->GetId()));
        ASSERT_NE(item, nullptr) << id;
        // Without scrolling first, the centre of the label could lie outside the viewport and the
        // click would miss the item.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->GetLabelRect(item).center());
    }

    void TearDown() override
    {
        // Both hooks capture this fixture, which is destroyed after the test; left installed, they
        // would call into a dead object.
        SetMessageBoxHook({});
        SetProjectPathProvider({});
    }

    void Open(const std::string& content)
    {
        // The same path as the provider in SetUp returns, so relative sources are looked for
        // beside this file.
        const std::string path = m_dir / "site.ksp";
        WriteFileBytes(path, "<?xml version=\"1.0\"?>\n" + WebsiteText(content, ""));
        m_page->SetDocument(LoadProject(path));
    }

    // The content as a save writes it, without namespace declarations.
    std::string Content()
    {
        // The page is stored into a fresh project, so the text shows only what the page itself
        // writes. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        const CXmlNode assembled = NewProject();
        EXPECT_TRUE(m_page->StoreToDocument(assembled));
        std::string text;
        const CXmlNode content = XmlFindDescendant(assembled, "kx:content");
        for (CXmlNode child = content.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
            text += child.GetXml();
        return WithoutNamespaceDeclarations(text);
    }

    // Declared first and so destroyed last, after the window.
    ScopedTempDir m_dir;
    QWidget m_parent;
    // Must stay below m_parent, whose address its initializer passes on.
    CContentPage* m_page = new CContentPage(&m_parent);
    std::vector<std::string> m_messages;
};

TEST_F(DatabasePageTest, RequeryAllRefreshesFromTheProjectFolderAndUndoes)
{
    // Two spellings of "always" and one missing attribute: a and b are to be refreshed whatever
    // the letter case, c is to be left out.
    Open(Database("a", " refresh=\"always\"", DriedFruit("a")) +
         Database("b", " refresh=\"Always\"", Items("b", "ODBC")) + Database("c", "", Items("c", "ODBC")));
    const std::string before = Content();
    ASSERT_TRUE(m_page->CanRequeryAllDatabases());
    m_page->RequeryAllDatabases();
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    const std::string after = Content();
    // The template already holds a-f, so the row copy is expected with a number added, as a-f1.
    EXPECT_NE(after.find("<kx:result id=\"a-r\"><f id=\"a-f1\">Fig</f></kx:result>"), std::string::npos)
        << after;
    EXPECT_NE(after.find("<kx:result id=\"b-r\"><i id=\"b-i1\">3</i></kx:result>"), std::string::npos);
    EXPECT_NE(after.find("<kx:result id=\"c-r\"><old id=\"c-old\"/></kx:result>"), std::string::npos);
    EXPECT_TRUE(m_page->IsModified());

    m_page->Undo();
    const std::string undone = Content();
    EXPECT_NE(undone.find("<kx:result id=\"a-r\"><old id=\"a-old\"/></kx:result>"), std::string::npos)
        << undone;
    m_page->Redo();
    // Redo must give the identical text, including the ids made for the row copies.
    EXPECT_EQ(Content(), after);
    EXPECT_NE(before, after);
}

TEST_F(DatabasePageTest, RequeryAllWithoutAlwaysDatabasesDoesNothing)
{
    Open(Database("a", " refresh=\"never\"", Items("a", "ODBC")));
    const std::string before = Content();
    EXPECT_FALSE(m_page->CanRequeryAllDatabases());
    // Called although the command is reported as unavailable, to show that it then changes nothing
    // and shows no message.
    m_page->RequeryAllDatabases();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(Content(), before);
    EXPECT_FALSE(m_page->CanUndo());
}

// The first database is refreshed, the second fails: the message is shown, both stay as they
// were and nothing is recorded.
TEST_F(DatabasePageTest, AFailedRequeryLeavesEveryDatabaseAndRecordsNothing)
{
    Open(Database("a", " refresh=\"always\"", Items("a", "ODBC")) +
         Database("b", " refresh=\"always\"", Items("b", "Excel")));
    const std::string before = Content();
    m_page->RequeryAllDatabases();
    // ASSERT, because the next check reads the first message.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Query error. table-type attribute is incorrect.");
    EXPECT_EQ(Content(), before);
    EXPECT_FALSE(m_page->CanUndo());
}

TEST_F(DatabasePageTest, RequerySelectedIsOffBeforeTheTreeEverHadTheFocus)
{
    // No Click comes before the checks, so the tree has not been given a selection by the user.
    Open(Database("a", "", Items("a", "ODBC")));
    EXPECT_FALSE(m_page->CanRequerySelectedDatabases());
    m_page->RequerySelectedDatabases();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(m_page->CanUndo());
}

// A database without "refresh" is refreshed when it is selected in the tree; its result alone
// selected is no database.
TEST_F(DatabasePageTest, RequerySelectedRefreshesTheDatabaseClickedInTheTree)
{
    Open(Database("a", "", Items("a", "ODBC")) + Database("b", "", Items("b", "ODBC")));
    // The result lies inside database b, yet selecting it must not count as selecting b.
    Click("b-r");
    EXPECT_FALSE(m_page->CanRequerySelectedDatabases());
    Click("b");
    ASSERT_TRUE(m_page->CanRequerySelectedDatabases());
    m_page->RequerySelectedDatabases();
    EXPECT_TRUE(m_messages.empty());
    const std::string after = Content();
    EXPECT_NE(after.find("<kx:result id=\"b-r\"><i id=\"b-i1\">3</i></kx:result>"), std::string::npos)
        << after;
    // Database a has the same attributes as b, so only the selection can explain why it keeps its
    // old row.
    EXPECT_NE(after.find("<kx:result id=\"a-r\"><old id=\"a-old\"/></kx:result>"), std::string::npos);
    EXPECT_TRUE(m_page->CanUndo());
}

} // namespace
