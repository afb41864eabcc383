/*
 * Drives the element visibility dialog, the rule dialog nested in it and their launcher with
 * clicks and key presses. The rule dialog turns a path and a condition into a piece of expression
 * that ends in a space, and the visibility dialog appends such pieces, so they join without any
 * further separator. Both write their result on OK, through the string pointer they were
 * constructed with. The nested dialog is modal, so its answer is armed before the button that
 * opens it is clicked. The last test also takes in two XSL wizard dialogs to compare the help
 * pages asked for.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "App/Pages/VeskUiUtils.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Layout/Dialogs/LayoutDialogTestSupport.h"
#include "Layout/Dialogs/NewShowWhenRuleDialog.h"
#include "Layout/Dialogs/ShowWhenDialog.h"
#include "Layout/Dialogs/XslExpressionPartDialog.h"
#include "Layout/Dialogs/XslWizard.h"
#include "Layout/Dialogs/XslWizardDialog.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/VeskException.h"

namespace {

class ShowWhenDialogTest : public LayoutDialogTest {};

enum Reference { kAbsolute, kRelative };

// The defaults let a case end early: a rule that only tests existence gives no operator or value,
// and FillRule looks at those two for condition 2 alone.
struct RuleInput {
    Reference reference = kAbsolute;
    const char* path = "";
    int condition = 0;  // 0 exists, 1 does not exist, 2 value comparison
    const char* op = "=";
    const char* value = "";
};

// Fills the rule dialog as a user would; the path stands where the content browser puts it.
void FillRule(CNewShowWhenRuleDialog* dialog, const RuleInput& input)
{
    QRadioButton* reference =
        input.reference == kRelative ? dialog->GetRelativeRadio() : dialog->GetAbsoluteRadio();
    // The radio comes first because the relative path edit is disabled until it is chosen, and
    // typing does not reach a disabled edit.
    ClickIndicator(reference);
    if (input.reference == kRelative)
        QTest::keyClicks(dialog->GetRelativePathEdit(), QString::fromUtf8(input.path));
    else
        dialog->GetAbsolutePathEdit()->setText(QString::fromUtf8(input.path));
    // The order follows the numbers of RuleInput::condition, which is used as the index.
    QRadioButton* conditions[] = {dialog->GetExistsRadio(), dialog->GetNotExistsRadio(),
                                  dialog->GetValueRadio()};
    // Chosen before the operator and the value, since both are disabled for the other two
    // conditions.
    ClickIndicator(conditions[input.condition]);
    if (input.condition == 2) {
        QComboBox* operators = dialog->GetOperatorList();
        // The operator has to match a list entry exactly. For any other text findText gives -1,
        // which leaves the list without a selection.
        operators->setCurrentIndex(operators->findText(QString::fromUtf8(input.op)));
        QTest::keyClicks(dialog->GetValueEdit(), QString::fromUtf8(input.value));
    }
}

}  // namespace

TEST_F(ShowWhenDialogTest, RuleTexts)
{
    // An element path gets /text() before the comparison and an attribute path does not; "not ="
    // becomes !=. Values stand in double quotes, or in single quotes if they hold a double one.
    // With both kinds, it's "x" is cut at the apostrophe into 'it', "'" and 's "x"' inside concat.
    // An empty value leaves just the path, and an empty path gives no rule.
    const struct {
        const char* name;
        RuleInput input;
        std::string rule;
    } cases[] = {
        {"attribute, not =", {kAbsolute, "kx:element ('n1')/@lang", 2, "not =", "en"},
         "kx:element ('n1')/@lang!=\"en\" "},
        {"element gets text()", {kAbsolute, "kx:element ('n1')/title", 2, "=", "First"},
         "kx:element ('n1')/title/text()=\"First\" "},
        {"relative, >=", {kRelative, "title", 2, ">=", "3"}, "title/text()>=\"3\" "},
        {"must exist", {kAbsolute, "/kx:content/news[2]", 0}, "/kx:content/news[2] "},
        {"must not exist", {kRelative, "@lang", 1}, "not (@lang) "},
        {"value empty", {kAbsolute, "a/b", 2, "<", ""}, "a/b "},
        {"no path", {kAbsolute, "", 2, "=", "x"}, ""},
        {"value holding a double quote", {kAbsolute, "a/@q", 2, "=", "say \"hi\""},
         "a/@q='say \"hi\"' "},
        {"value holding both quotes", {kAbsolute, "a/@q", 2, "=", "it's \"x\""},
         "a/@q=concat('it',\"'\",'s \"x\"') "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a text no case expects, so the case without a path proves that OK really
        // wrote an empty rule.
        std::string rule = "unchanged";
        CNewShowWhenRuleDialog dialog(nullptr, Find("content"), Find("inlist"), &rule);
        dialog.show();
        FillRule(&dialog, c.input);
        dialog.GetOkButton()->click();
        EXPECT_EQ(rule, c.rule);
    }
}

TEST_F(ShowWhenDialogTest, RuleDialogEnablesByTheRadiosAndTheContainer)
{
    // Enabled controls: relative radio, relative path, relative browse, absolute browse,
    // operator list, value edit ("r", "e", "R", "A", "o", "v").
    const struct {
        const char* name;
        const char* element;
        Reference reference;
        int condition;
        // One place per control in the order above, with a dash for a disabled one. For example
        // reR-ov means that all but the absolute browse button can be used.
        const char* enabled;
    } cases[] = {
        {"as opened, in a list", "inlist", kAbsolute, 0, "r--A--"},
        {"relative in a list", "inlist", kRelative, 0, "reR---"},
        {"value comparison", "inlist", kAbsolute, 2, "r--Aov"},
        {"in a split page", "insplit", kRelative, 2, "reR-ov"},
        {"outside any container", "plain", kAbsolute, 1, "---A--"},
        {"a container is not inside itself", "list", kAbsolute, 0, "---A--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string rule;
        CNewShowWhenRuleDialog dialog(nullptr, Find("content"), Find(c.element), &rule);
        dialog.show();
        // These hold for each case as opened, before any click: six operators with "=" chosen, and
        // the relative path closed because the absolute reference is the initial one.
        EXPECT_EQ(dialog.GetOperatorList()->count(), 6);
        EXPECT_EQ(dialog.GetOperatorList()->currentText().toStdString(), "=");
        EXPECT_FALSE(dialog.GetRelativePathEdit()->isEnabled());
        // The absolute radio needs no click, being chosen on opening. Outside a container the
        // relative one is disabled, so those cases keep to the absolute reference.
        if (c.reference == kRelative)
            ClickIndicator(dialog.GetRelativeRadio());
        QRadioButton* conditions[] = {dialog.GetExistsRadio(), dialog.GetNotExistsRadio(),
                                      dialog.GetValueRadio()};
        ClickIndicator(conditions[c.condition]);
        const std::pair<QWidget*, char> controls[] = {
            {dialog.GetRelativeRadio(), 'r'},       {dialog.GetRelativePathEdit(), 'e'},
            {dialog.GetRelativeBrowseButton(), 'R'},
            {dialog.GetAbsoluteBrowseButton(), 'A'}, {dialog.GetOperatorList(), 'o'},
            {dialog.GetValueEdit(), 'v'}};
        std::string enabled;
        for (const auto& [control, letter] : controls)
            enabled += control->isEnabled() ? letter : '-';
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST_F(ShowWhenDialogTest, ButtonsAppendOrReplaceTheText)
{
    // Words are added with a trailing space, so "start " and two clicks on and give "start and and
    // ". Hide, show and clear replace the whole text instead: after clear, or stands alone, and
    // show undoes an earlier hide by leaving nothing.
    const struct {
        const char* name;
        std::vector<const char*> buttons;
        std::string text;
    } cases[] = {
        {"and twice", {"and", "and"}, "start and and "},
        {"or, not", {"or", "not"}, "start or not (...) "},
        {"hide always", {"and", "hide"}, "=false()"},
        {"show always", {"hide", "show"}, ""},
        {"clear", {"clear", "or"}, "or "},
        {"an appended word is undone with Ctrl+Z", {"or", "not", "undo"}, "start or "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "start ";
        CShowWhenDialog dialog(nullptr, Find("content"), Find("inlist"), &text);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Element Visibility");
        EXPECT_EQ(dialog.GetEditor()->GetText(), "start ");
        for (const char* button : c.buttons) {
            const std::string name = button;
            if (name == "undo") {
                // One Ctrl+Z has to take back a whole appended word: from "start or not (...) " it
                // returns to "start or ".
                QTest::keyClick(dialog.GetEditor(), Qt::Key_Z, Qt::ControlModifier);
                continue;
            }
            // A name not listed here ends up at the clear button, so a new button in the table
            // needs its own branch.
            QPushButton* target = name == "and"    ? dialog.GetAndButton()
                                  : name == "or"   ? dialog.GetOrButton()
                                  : name == "not"  ? dialog.GetNotButton()
                                  : name == "hide" ? dialog.GetHideAlwaysButton()
                                  : name == "show" ? dialog.GetShowAlwaysButton()
                                                   : dialog.GetClearButton();
            QTest::mouseClick(target, Qt::LeftButton);
        }
        EXPECT_EQ(text, "start ") << "only OK writes";
        dialog.GetOkButton()->click();
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(ShowWhenDialogTest, AddRuleAppendsTheRuleDialogsText)
{
    std::string text = "not (a) ";
    CShowWhenDialog dialog(nullptr, Find("content"), Find("inlist"), &text);
    dialog.show();
    QTest::mouseClick(dialog.GetAndButton(), Qt::LeftButton);
    // The first pass accepts the rule and the second cancels the same one. The text must therefore
    // hold it once: "not (a) ", then "and ", then the rule with its trailing space.
    for (bool ok : {true, false}) {
        // Armed again in each pass, before the click that opens the rule dialog. Here ok is
        // copied, so each callback keeps the choice of its own pass.
        WhenModalDialogShown<CNewShowWhenRuleDialog>([ok](CNewShowWhenRuleDialog* rule) {
            EXPECT_EQ(rule->windowTitle().toStdString(), "Visibility Properties");
            FillRule(rule, {kRelative, "title", 2, "not =", "x"});
            if (ok)
                rule->GetOkButton()->click();
            else
                rule->reject();
        });
        QTest::mouseClick(dialog.GetAddRuleButton(), Qt::LeftButton);
    }
    dialog.GetOkButton()->click();
    EXPECT_EQ(text, "not (a) and title/text()!=\"x\" ");

    std::string rule;
    // The rule dialog refuses a null element by throwing from its constructor, whereas the
    // launcher in the next test checks first and reports an error text.
    EXPECT_THROW(CNewShowWhenRuleDialog(nullptr, Find("content"), CVeskElementPtr(), &rule),
                 CVeskException)
        << "no layout element";
}

TEST_F(ShowWhenDialogTest, LauncherContract)
{
    std::string text = "a ";
    // An earlier text is in place, so the checks below show that the failure replaced it.
    SetErrorText("earlier");
    EXPECT_FALSE(EditShowWhen(nullptr, Find("content"), CVeskElementPtr(), &text));
    EXPECT_NE(GetErrorText().find("VeskUiUtils"), std::string::npos) << GetErrorText();
    EXPECT_TRUE(GetErrorText().ends_with(" : Invalid arguments passed")) << GetErrorText();
    EXPECT_FALSE(EditShowWhen(nullptr, CVeskElementPtr(), Find("inlist"), &text));
    EXPECT_TRUE(GetErrorText().ends_with(" : Invalid arguments passed")) << GetErrorText();

    SetErrorText("earlier");
    // The text is changed before the cancel, so an unchanged "a " afterwards shows that the edit
    // was dropped and not that nothing was edited.
    WhenModalDialogShown<CShowWhenDialog>([](CShowWhenDialog* dialog) {
        QTest::mouseClick(dialog->GetOrButton(), Qt::LeftButton);
        dialog->reject();
    });
    EXPECT_FALSE(EditShowWhen(nullptr, Find("content"), Find("inlist"), &text));
    EXPECT_EQ(GetErrorText(), "") << "Cancel clears the error text";
    EXPECT_EQ(text, "a ");

    WhenModalDialogShown<CShowWhenDialog>([](CShowWhenDialog* dialog) {
        QTest::mouseClick(dialog->GetOrButton(), Qt::LeftButton);
        dialog->GetOkButton()->click();
    });
    EXPECT_TRUE(EditShowWhen(nullptr, Find("content"), Find("inlist"), &text));
    EXPECT_EQ(text, "a or ");
}

TEST_F(ShowWhenDialogTest, HelpButtonsAskForTheirDialogsPage)
{
    std::vector<unsigned> requested;
    // The handler collects the ids in a local vector and is reset below before that vector goes
    // away.
    SetHelpRequestHandler([&requested](unsigned id) { requested.push_back(id); });
    std::string text;
    XslExpressionPart part;
    // Declared after text and part, whose addresses the dialogs receive, so the dialogs are
    // destroyed first. The order in which they are added here is the order of the expected ids.
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<CXslWizardDialog>(Find("content"), Find("inlist"), &text));
    dialogs.push_back(
        std::make_unique<CXslExpressionPartDialog>(Find("content"), Find("inlist"), &part));
    dialogs.push_back(
        std::make_unique<CShowWhenDialog>(nullptr, Find("content"), Find("inlist"), &text));
    dialogs.push_back(
        std::make_unique<CNewShowWhenRuleDialog>(nullptr, Find("content"), Find("inlist"), &text));
    for (const auto& dialog : dialogs) {
        dialog->show();
        // The help buttons are found by their label, which includes the & of the keyboard
        // shortcut. A dialog without such a button adds no id, and the comparison at the end then
        // fails.
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "&Help")
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    SetHelpRequestHandler({});
    // Each id is the common base plus the dialog's own number, so two dialogs that ask for each
    // other's page are noticed.
    const std::vector<unsigned> expected = {kDialogHelpIdBase + 198, kDialogHelpIdBase + 199,
                                            kDialogHelpIdBase + 177, kDialogHelpIdBase + 178};
    EXPECT_EQ(requested, expected);
}
