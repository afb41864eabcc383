#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "Components/ButtonPanel.h"
#include "Components/ButtonSSL.h"
#include "Components/StringListDialog.h"
#include "Components/Widgets/ModalDialogDriver.h"
#include "Content/ContentAddTemplateTagDlg.h"
#include "Content/ContentObjectsCtrl.h"
#include "Content/ContentPage.h"
#include "Shared/UiServices.h"
#include "Shared/VeskDoc.h"
#include "Shared/Xml.h"
#include "Support/TestFiles.h"

namespace {

// A project holding the templates, loaded from a file as a user opens it.
CXmlNode Project(const ScopedTempDir& dir, const std::string& templates)
{
    const std::string path = dir / "site.ksp";
    WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " +
                             std::string(kProgramNamespaceDeclarations) +
                             "><kx:content id=\"content\"/><kx:layout/><kx:content-templates>" +
                             templates + "</kx:content-templates></kx:website>\n");
    return LoadProject(path);
}

std::string Titles(CContentObjectsCtrl& panel)
{
    std::string titles;
    for (int i = 0; i < panel.GetButtonPanel()->GetButtonCount(); ++i)
        titles += (i == 0 ? "" : "|") + panel.GetButtonPanel()->GetButtonText(i).toStdString();
    return titles;
}

class ContentPageTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_page->Create(CContentPage::kTemplateId, &m_parent));
        SetMessageBoxHook([this](const std::string& text, unsigned type, unsigned) {
            m_messages += text + " (" + std::to_string(type) + ")";
            return m_answer;
        });
    }
    void TearDown() override { SetMessageBoxHook({}); }

    ScopedTempDir m_dir;
    QWidget m_parent;
    CContentPage* m_page = new CContentPage(&m_parent);
    std::string m_messages;
    int m_answer = IDNO;
};

} // namespace

TEST_F(ContentPageTemplatesTest, TheWindowShowsTheProjectsTemplatesAndDeletesOnlyWhenTheUserAgrees)
{
    m_page->SetDocument(Project(m_dir, "<kx:template title=\"A\"><a/></kx:template>"
                                      "<kx:template title=\"B\"><b/></kx:template>"));
    m_page->OpenTemplatesWindow();
    CContentAddTemplateTagDlg* window = m_page->GetTemplatesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    CContentObjectsCtrl& panel = *window->GetPanel();
    EXPECT_EQ(Titles(panel), "A|B");

    const std::string question = "Are you sure you want to delete the content template? (" +
                                 std::to_string(MB_YESNO | MB_ICONQUESTION) + ")";
    for (const int answer : {IDNO, IDYES}) {
        m_answer = answer;
        m_messages.clear();
        WhenModalDialogShown<CStringListDialog>([](CStringListDialog* picker) {
            picker->GetList()->setCurrentItem(picker->GetList()->topLevelItem(0));
            picker->GetOkButton()->click();
        });
        panel.GetDeleteTemplateButton()->click();
        EXPECT_EQ(m_messages, question);
        EXPECT_EQ(Titles(panel), answer == IDYES ? "B" : "A|B");
    }
    EXPECT_TRUE(m_page->IsModified());
    ASSERT_TRUE(m_page->CanUndo());
    m_page->Undo();
    EXPECT_EQ(Titles(panel), "A|B");

    // The window follows the page; opening another project shows that project's templates.
    m_page->OnPageDeactivate();
    EXPECT_FALSE(window->isVisible());
    m_page->OnPageActivate();
    EXPECT_TRUE(window->isVisible());
    m_page->SetDocument(Project(m_dir, "<kx:template title=\"Other\"/>"));
    EXPECT_EQ(Titles(panel), "Other");
    m_page->OpenTemplatesWindow();
    EXPECT_EQ(m_page->GetTemplatesWindow(), window);
}
