// The layout find dialog over the layout page's real finder, on a layout of three pages.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Layout/Dialogs/FindLayoutElementDialog.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/LayoutModel/VeskLayoutElementFinder.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"

namespace {

using SelectionPtr = CSharedPointer<CVeskSelection>;

// Pages one and three hold a paragraph tagged "needle".
class FindLayoutElementDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CXmlNode document;
        // The value 1 is what this call returns on success, so it is compared rather than tested
        // as a boolean.
        ASSERT_EQ(XmlCreateDocument(document), 1);
        ASSERT_TRUE(document.LoadXml(
            std::string("<kx:layout xmlns:kx=\"") + kProgramNamespaceUri + "\">" +
            "<kx:page id='one'><kx:body><p id='p1' tag='needle'/></kx:body></kx:page>"
            "<kx:page id='two'><kx:body><p id='p2' tag='hay'/></kx:body></kx:page>"
            "<kx:page id='three'><kx:body><p id='p3' tag='needle'/></kx:body></kx:page>"
            "</kx:layout>"));
        layout = CVeskElementPtr(new CVeskElement(document.GetDocumentElement()));
        // Both lists are filled in the same order, so one index means the same page in each. The
        // number from GetId is what the dialog receives, not the id attribute.
        for (const char* id : {"one", "two", "three"}) {
            pages.push_back(layout->FindElementByProperty("id", id));
            pageIds.push_back(pages.back()->GetId());
        }
        // Recorded and answered at once, so that a message box does not hold up the test.
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            messages.push_back(text);
            return IDOK;
        });
    }

    // The hook captures the fixture and must not outlive it.
    void TearDown() override { SetMessageBoxHook({}); }

    std::unique_ptr<CFindLayoutElementDialog> Open()
    {
        // The dialog gets pointers to the fixture's page ids and finder, so it must be destroyed
        // before the fixture; the unique_ptr local to each test sees to that. Since it also shares
        // the two selections, its finds can be read through Selected.
        auto dialog = std::make_unique<CFindLayoutElementDialog>(
            nullptr, layout, &pageIds, false, &finder, pageSelection, elementSelection);
        // Shown without a modal loop, so the call returns and the test can send keys and clicks
        // itself.
        dialog->show();
        return dialog;
    }

    // "<page id>/<element id>" of the selections.
    std::string Selected() const
    {
        // Several ids are joined by commas, and an empty selection gives nothing: with no page and
        // no element selected the whole text is a single slash.
        auto ids = [](const CVeskSelection& selection) {
            std::string text;
            for (auto it = selection.Begin(); it != selection.End(); ++it)
                text += (text.empty() ? "" : ",") + (*it)->GetProperty("id");
            return text;
        };
        return ids(*pageSelection) + "/" + ids(*elementSelection);
    }

    CVeskElementPtr layout;
    std::vector<CVeskElementPtr> pages;
    std::vector<int> pageIds;
    // One finder serves the dialogs a test opens in turn, so a search position left in it could
    // carry over from one to the next.
    CVeskLayoutElementFinder finder;
    SelectionPtr pageSelection{new CVeskSelection()};
    SelectionPtr elementSelection{new CVeskSelection()};
    std::vector<std::string> messages;
};

TEST_F(FindLayoutElementDialogTest, FindNextNeedsAText)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Find ");
    EXPECT_FALSE(dialog->GetFindNextButton()->isEnabled());
    // Two letters in, two backspaces out: the button has to follow the text in both directions.
    QTest::keyClicks(dialog->GetTextEdit(), "ne");
    EXPECT_TRUE(dialog->GetFindNextButton()->isEnabled());
    QTest::keyClick(dialog->GetTextEdit(), Qt::Key_Backspace);
    QTest::keyClick(dialog->GetTextEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(dialog->GetFindNextButton()->isEnabled());
}

TEST_F(FindLayoutElementDialogTest, CurrentPageOnlyNeedsExactlyOneSelectedPage)
{
    // No page and two pages both disable the box, while one page enables it whichever it is.
    const struct {
        std::vector<int> selected;  // indexes into the pages
        bool enabled;
    } cases[] = {{{}, false}, {{0}, true}, {{0, 2}, false}, {{1}, true}};
    for (const auto& c : cases) {
        // The selection outlives each dialog, so pages of the previous case would otherwise be
        // counted too.
        pageSelection->Clear();
        for (int index : c.selected)
            pageSelection->Select(pages[index], true, false);
        // A new dialog for each case, because the state checked is the one the box has on opening.
        // The temporary dialog lives until the end of the statement.
        EXPECT_EQ(Open()->GetCurrentPageOnlyBox()->isEnabled(), c.enabled) << c.selected.size();
    }

    // A search that selects a page enables it.
    pageSelection->Clear();
    auto dialog = Open();
    QTest::keyClicks(dialog->GetTextEdit(), "needle");
    QTest::mouseClick(dialog->GetFindNextButton(), Qt::LeftButton);
    // Nothing was selected before, so page one can only come from the search, and the box must
    // become enabled without reopening.
    EXPECT_EQ(Selected(), "one/p1");
    EXPECT_TRUE(dialog->GetCurrentPageOnlyBox()->isEnabled());
}

TEST_F(FindLayoutElementDialogTest, EveryOpeningSearchesFromTheFirstPage)
{
    auto dialog = Open();
    QTest::keyClicks(dialog->GetTextEdit(), "needle");
    // Return presses the default button.
    QTest::keyClick(dialog->GetTextEdit(), Qt::Key_Return);
    EXPECT_EQ(Selected(), "one/p1");
    QTest::mouseClick(dialog->GetFindNextButton(), Qt::LeftButton);
    // Page two is passed over because its paragraph is tagged "hay".
    EXPECT_EQ(Selected(), "three/p3");
    EXPECT_TRUE(messages.empty());
    QTest::mouseClick(dialog->GetFindNextButton(), Qt::LeftButton);
    // The whole list is compared, which also shows that the two successful searches gave no
    // message; the dialog then stays open.
    EXPECT_EQ(messages, std::vector<std::string>{"No more matches"});
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();

    // Reopened after the first match, the search starts over.
    dialog = Open();
    // The new dialog is built before the assignment destroys the old one. If the finder went on
    // from its last match, this search would reach three/p3 or nothing instead of one/p1.
    QTest::keyClicks(dialog->GetTextEdit(), "needle");
    QTest::mouseClick(dialog->GetFindNextButton(), Qt::LeftButton);
    EXPECT_EQ(Selected(), "one/p1");
    dialog = Open();
    QTest::keyClicks(dialog->GetTextEdit(), "needle");
    QTest::mouseClick(dialog->GetFindNextButton(), Qt::LeftButton);
    EXPECT_EQ(Selected(), "one/p1");

    // Only the selected page, with the options read from the boxes.
    pageSelection->Select(pages[2], true, true);
    dialog = Open();
    // The capital letter makes the case option count: with Match Case on, "Needle" finds nothing
    // and adds a second message; with it off again, the same text finds p3.
    QTest::keyClicks(dialog->GetTextEdit(), "Needle");
    QTest::keyClick(dialog->GetCurrentPageOnlyBox(), Qt::Key_Space);
    QTest::keyClick(dialog->GetMatchCaseBox(), Qt::Key_Space);
    QTest::mouseClick(dialog->GetFindNextButton(), Qt::LeftButton);
    EXPECT_EQ(messages.size(), 2U);
    QTest::keyClick(dialog->GetMatchCaseBox(), Qt::Key_Space);
    QTest::mouseClick(dialog->GetFindNextButton(), Qt::LeftButton);
    EXPECT_EQ(Selected(), "three/p3");
}

} // namespace
