/*
 * Clicks and types through the dialog that lists replace rules and the dialog that edits one rule.
 * Both work on objects owned by the test: the list dialog changes the passed rules straight away,
 * while the rule dialog writes its rule when OK is accepted. The helpers build rules from single
 * letters and read them back as a string, so an order such as BDACE can be compared directly.
 * Message boxes are answered by a hook, and the nested modal dialogs by callbacks.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "App/Settings/ReplacerDialog.h"
#include "App/Settings/ReplacerPropertiesDialog.h"
#include "Components/Controls/ListCtrlEx.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Content/Dialogs/BrowseContentDialog.h"
#include "Content/Dialogs/ContentTagsTreeCtrl.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

// Catches message boxes for as long as it lives, keeping their texts and giving back a preset
// answer. The hook captures this, so the object must stay where it is until the destructor removes
// the hook.
struct MessageLog {
    std::vector<std::string> shown;
    // Read at the time of each box, so a test can change it between clicks.
    int answer = IDYES;
    MessageLog()
    {
        SetMessageBoxHook([this](const std::string& text, unsigned type, unsigned) {
            // In a Yes/No box the second button is No; the suffix lets a test check the default
            // along with the text.
            shown.push_back(text + ((type & MB_DEFBUTTON2) != 0 ? " (No default)" : ""));
            return answer;
        });
    }
    ~MessageLog() { SetMessageBoxHook({}); }
};

// Makes one fixed rule per letter, with the letter as its find text and x as its new text.
// SelectedNames relies on that x when it compares captions.
ReplaceRules Rules(const std::string& names)
{
    ReplaceRules rules;
    for (char name : names)
        rules.push_back({std::string(1, name), "x", true, ""});
    return rules;
}

std::string Names(const ReplaceRules& rules)
{
    std::string names;
    for (const ReplaceRule& rule : rules)
        names += rule.matchText;
    return names;
}

// The find texts of the selected rows, read back from their captions and item data.
std::string SelectedNames(const CListCtrlEx& list, const ReplaceRules& rules)
{
    std::string names;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list.topLevelItem(row);
        // The item data holds the rule's index. It must equal the row even after a move or a
        // removal, so the dialog has to keep the numbers in step with the rows.
        const auto index = item->data(0, Qt::UserRole).value<quintptr>();
        EXPECT_EQ(index, static_cast<quintptr>(row));
        EXPECT_EQ(item->text(0).toStdString(), "Replace '" + rules[row].matchText + "' with 'x'");
        if (item->isSelected())
            names += rules[row].matchText;
    }
    return names;
}

// Selects the rows as a user does: a click on the first, Ctrl+click on the others.
void ClickRows(CListCtrlEx& list, const std::vector<int>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const QRect rect = list.visualItemRect(list.topLevelItem(rows[i]));
        QTest::mouseClick(list.viewport(), Qt::LeftButton,
                          i == 0 ? Qt::NoModifier : Qt::ControlModifier, rect.center());
    }
}

}  // namespace

TEST(ReplacerDialogTest, UpAndDownMoveTheSelectionAsABlockThatStaysSelected)
{
    struct Case {
        const char* name;
        std::string rules;
        std::vector<int> selected;
        bool up;
        std::string expected;
        std::string selectedAfter;
    };
    // B and D of ABCDE are brought together on the way: up puts them at rows 0 and 1, down at rows
    // 2 and 3.
    const Case cases[] = {
        {"B and D up", "ABCDE", {1, 3}, true, "BDACE", "BD"},
        {"B and D down", "ABCDE", {1, 3}, false, "ACBDE", "BD"},
        {"B and C up", "ABC", {1, 2}, true, "BCA", "BC"},
    };
    for (const Case& c : cases) {
        ReplaceRules rules = Rules(c.rules);
        CReplacerDialog dialog(&rules, {});
        dialog.show();
        ClickRows(*dialog.GetList(), c.selected);
        QTest::mouseClick(c.up ? dialog.GetUpButton() : dialog.GetDownButton(), Qt::LeftButton);
        EXPECT_EQ(Names(rules), c.expected) << c.name;
        EXPECT_EQ(SelectedNames(*dialog.GetList(), rules), c.selectedAfter) << c.name;
        EXPECT_TRUE(dialog.WasChanged()) << c.name;
    }
}

TEST(ReplacerDialogTest, EnablingFollowsTheSelection)
{
    struct Case {
        const char* name;
        std::vector<int> selected;
        bool edit, remove, up, down;
    };
    // Edit needs exactly one row and Remove at least one. Up is off when the first row is selected
    // and Down when the last one is, even if other selected rows could move: rows 0 and 2 of four
    // allow Down but not Up.
    const Case cases[] = {
        {"nothing", {}, false, false, false, false},
        {"the first with another", {0, 2}, false, true, false, true},
        {"the last with another", {1, 3}, false, true, true, false},
        {"one in the middle", {1}, true, true, true, true},
    };
    for (const Case& c : cases) {
        ReplaceRules rules = Rules("ABCD");
        CReplacerDialog dialog(&rules, {});
        dialog.show();
        ClickRows(*dialog.GetList(), c.selected);
        EXPECT_EQ(dialog.GetEditButton()->isEnabled(), c.edit) << c.name;
        EXPECT_EQ(dialog.GetRemoveButton()->isEnabled(), c.remove) << c.name;
        EXPECT_EQ(dialog.GetUpButton()->isEnabled(), c.up) << c.name;
        EXPECT_EQ(dialog.GetDownButton()->isEnabled(), c.down) << c.name;
    }
}

TEST(ReplacerDialogTest, RemoveAsksWithNoAsDefaultAndRenumbersTheRest)
{
    MessageLog messages;
    ReplaceRules rules = Rules("ABCDEF");
    CReplacerDialog dialog(&rules, {});
    dialog.show();
    ClickRows(*dialog.GetList(), {1, 3});
    // With No, the rules must stay as they are and the selection must survive, since the second
    // click on Remove uses it again.
    messages.answer = IDNO;
    QTest::mouseClick(dialog.GetRemoveButton(), Qt::LeftButton);
    EXPECT_EQ(Names(rules), "ABCDEF");
    EXPECT_FALSE(dialog.WasChanged());
    messages.answer = IDYES;
    QTest::mouseClick(dialog.GetRemoveButton(), Qt::LeftButton);
    EXPECT_EQ(messages.shown, std::vector<std::string>(
                                  2, "Are you sure you want to delete the item? (No default)"));
    EXPECT_EQ(Names(rules), "ACEF");
    EXPECT_EQ(SelectedNames(*dialog.GetList(), rules), "");
    // Once rows 1 and 3 of six are gone, E, the item behind the last deleted one, sits at row 2.
    // It becomes the current item although no row is selected.
    EXPECT_EQ(dialog.GetList()->currentItem(), dialog.GetList()->topLevelItem(2));
    EXPECT_TRUE(dialog.WasChanged());
}

TEST(ReplacerDialogTest, CancelAfterAddKeepsTheRuleAndReportsTheChange)
{
    ReplaceRules rules;
    CReplacerDialog dialog(&rules, {});
    // The exec call below doesn't return until the dialog closes, so the steps are registered
    // beforehand. The inner callback is likewise set before the click on Add that opens its
    // dialog.
    WhenModalDialogShown<CReplacerDialog>([](CReplacerDialog* shown) {
        WhenModalDialogShown<CReplacerPropertiesDialog>([shown](CReplacerPropertiesDialog* rule) {
            QTest::keyClicks(rule->GetFindField(), "(c)");
            QTest::mouseClick(rule->GetOkButton(), Qt::LeftButton);
            QTest::mouseClick(shown->GetCancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(shown->GetAddButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // Cancel doesn't undo the addition: the rule is already in the caller's list, and WasChanged
    // reports it.
    ASSERT_EQ(rules.size(), 1u);
    // A fixed rule with an empty new text is accepted: it deletes the match.
    EXPECT_EQ(rules[0], (ReplaceRule{"(c)", "", true, ""}));
    EXPECT_EQ(dialog.GetList()->topLevelItem(0)->text(0), "Replace '(c)' with ''");
    EXPECT_TRUE(dialog.WasChanged());
}

TEST(ReplacerPropertiesDialogTest, EmptyFindTextIsRefusedAndTheDialogStaysOpen)
{
    MessageLog messages;
    ReplaceRule rule{"", "old", true, ""};
    CReplacerPropertiesDialog dialog(&rule, {});
    dialog.show();
    QTest::mouseClick(dialog.GetOkButton(), Qt::LeftButton);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Please enter the text to be replaced."});
    // Rejected is also the result of a dialog that has not been closed yet, so it takes the
    // visibility to show that the dialog stayed open.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(rule, (ReplaceRule{"", "old", true, ""}));
}

TEST(ReplacerPropertiesDialogTest, TheKindEnablesItsFieldAndBothTextsAreKept)
{
    ReplaceRule rule{"%year%", "2026", true, ""};
    CReplacerPropertiesDialog dialog(&rule, {});
    dialog.show();
    EXPECT_TRUE(dialog.GetFixedField()->isEnabled());
    EXPECT_FALSE(dialog.GetElementField()->isEnabled());
    EXPECT_FALSE(dialog.GetBrowseButton()->isEnabled());
    QTest::mouseClick(dialog.GetElementRadio(), Qt::LeftButton);
    EXPECT_FALSE(dialog.GetFixedField()->isEnabled());
    // Typing into a disabled field would do nothing, so the test stops here if the field is not
    // enabled.
    ASSERT_TRUE(dialog.GetElementField()->isEnabled());
    EXPECT_TRUE(dialog.GetBrowseButton()->isEnabled());
    QTest::keyClicks(dialog.GetElementField(), "year");
    QTest::mouseClick(dialog.GetOkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The flag has switched to the element kind, but the fixed text 2026 is still stored beside
    // the id.
    EXPECT_EQ(rule, (ReplaceRule{"%year%", "2026", false, "year"}));
}

TEST(ReplacerPropertiesDialogTest, TheBrowseButtonPutsThePickedElementsId)
{
    CXmlNode xml;
    ASSERT_EQ(XmlCreateDocument(xml), 1);
    // An element's caption in the tree is made from its tag name and its text, and the callback
    // below finds the second child by that caption.
    ASSERT_TRUE(xml.LoadXml("<kx:content xmlns:kx='urn:x' id='content'>"
                            "<news id='n1'/><about id='a1'>About</about></kx:content>"));
    const CVeskElementPtr content(new CVeskElement(xml.GetDocumentElement()));
    // The rule starts as the element kind, so the Browse button can be used at once; its id n1 has
    // to give way to a1.
    ReplaceRule rule{"%about%", "", false, "n1"};
    CReplacerPropertiesDialog dialog(&rule, content);
    dialog.show();
    WhenModalDialogShown<CBrowseContentDialog>([](CBrowseContentDialog* browse) {
        CVeskElementsTreeCtrl* tree = browse->GetTree();
        const QList<QTreeWidgetItem*> items = tree->findItems("<about> About", Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->GetLabelRect(items.front()).center());
        QTest::mouseClick(browse->GetOkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(dialog.GetBrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.GetElementField()->text(), "a1");

    // Cancel leaves the field as it was, without a message.
    MessageLog messages;
    WhenModalDialogShown<CBrowseContentDialog>(
        [](CBrowseContentDialog* browse) { QTest::keyClick(browse, Qt::Key_Escape); });
    QTest::mouseClick(dialog.GetBrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.GetElementField()->text(), "a1");
    EXPECT_TRUE(messages.shown.empty());
    QTest::mouseClick(dialog.GetOkButton(), Qt::LeftButton);
    EXPECT_EQ(rule, (ReplaceRule{"%about%", "", false, "a1"}));
}
