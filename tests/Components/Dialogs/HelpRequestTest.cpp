/*
 * Opens three dialogs without exec(), presses their Help button or F1, and checks which help
 * number reaches the handler. The fixture installs a handler that appends the numbers to a list,
 * and each table case compares that list with the single number it expects. The handler is state
 * shared by the tests, so it has to be removed again when a test ends.
 */
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "Components/Dialogs/AskUserYesNoDialog.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Components/Properties/HtmlFontDialog.h"
#include "Components/Dialogs/StringListDialog.h"

namespace {

class HelpRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler captures this fixture object. TearDown() has to replace it, or a later help
        // request would write into a destroyed vector.
        SetHelpRequestHandler([this](unsigned id) { m_requests.push_back(id); });
    }
    void TearDown() override { SetHelpRequestHandler({}); }

    std::vector<unsigned> m_requests;
};

// The dialog receives the address of this vector, so it lives at namespace scope and outlasts
// every dialog made from it.
const std::vector<std::string> kStrings = {"one"};

} // namespace

TEST_F(HelpRequestTest, HelpButtonAndF1AskForTheDialogsTemplate)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        bool helpButton; // else F1
        unsigned id;
    };
    const auto stringList = [] {
        return std::make_unique<CStringListDialog>(nullptr, &kStrings, "B", false, 0);
    };
    const Case cases[] = {
        {"string list, Help", stringList, true, 0x20000 + 170},
        {"string list, F1", stringList, false, 0x20000 + 170},
        {"font, Help", [] { return std::make_unique<CHtmlFontDialog>(nullptr, ""); }, true,
         0x20000 + 186},
        {"font, F1", [] { return std::make_unique<CHtmlFontDialog>(nullptr, ""); }, false,
         0x20000 + 186},
        {"yes/no, F1", [] { return std::make_unique<CAskUserYesNoDialog>(nullptr, "?", "", 0); },
         false, 0x20000 + 233},
    };
    for (const Case& c : cases) {
        // Without this, the numbers of earlier cases would still be in the list that is compared
        // below.
        m_requests.clear();
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        dialog->activateWindow();
        // F1 is sent to the application's focus widget, which is null until the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get())) << c.name;
        if (c.helpButton) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr) << c.name;
            QTest::mouseClick(buttons->button(QDialogButtonBox::Help), Qt::LeftButton);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        }
        // Comparing the whole list also catches a number that was sent twice, not just a wrong or
        // absent one.
        EXPECT_EQ(m_requests, std::vector<unsigned>{c.id}) << c.name;
    }
}

TEST(HelpRequestWithoutHandlerTest, DoesNothing)
{
    RequestHelp(0x20000 + 170); // must neither fail nor block
    unsigned seen = 0;
    SetHelpRequestHandler([&](unsigned id) { seen = id; });
    RequestHelp(7);
    SetHelpRequestHandler({});
    RequestHelp(8);
    // 7 arrives while the handler is set and 8 after it is removed, so a final 7 proves both
    // halves.
    EXPECT_EQ(seen, 7u);
}
