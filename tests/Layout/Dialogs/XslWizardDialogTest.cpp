/*
 * Drives the expression builder dialog and its part dialog through their real widgets, with clicks
 * and keys, and checks what the user would see and what is stored. Most tests open the builder on
 * a string that holds an expression, act on the parts list, and compare the list rows, the joined
 * result line and, after OK, the string itself. The modal part dialog is answered by a callback
 * registered before the action that opens it, and message boxes by the scripted answers list, so
 * both must be prepared first. The last two tests open the part dialog directly on a part object.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "Components/Dialogs/ModalDialogDriver.h"
#include "Layout/Dialogs/LayoutDialogTestSupport.h"
#include "Layout/Dialogs/XslExpressionPartDialog.h"
#include "Layout/Dialogs/XslWizardDialog.h"
#include "Shared/Base/VeskException.h"

namespace {

// One part of each kind, in a fixed order: a quoted text, a path and a built-in function. The
// expected rows and button states below depend on this order.
const std::string kThreeParts = "=concat('a', b/@c, kx:getPagePos())";

// Joins the first column of the top-level rows with " | ", so order and content are compared in
// one string. An empty list gives an empty string.
std::string Rows(QTreeWidget* list)
{
    std::string rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows += (i > 0 ? " | " : "") + list->topLevelItem(i)->text(0).toStdString();
    return rows;
}

// "ERUD" for the enabled buttons Edit, Remove, Move Up and Move Down, "-" for a disabled one.
std::string ButtonStates(const CXslWizardDialog& dialog)
{
    std::string states;
    states += dialog.GetEditButton()->isEnabled() ? "E" : "-";
    states += dialog.GetRemoveButton()->isEnabled() ? "R" : "-";
    states += dialog.GetMoveUpButton()->isEnabled() ? "U" : "-";
    states += dialog.GetMoveDownButton()->isEnabled() ? "D" : "-";
    return states;
}

class XslWizardDialogTest : public LayoutDialogTest {};

}  // namespace

TEST_F(XslWizardDialogTest, OpensOnTheValueAndButtonsFollowTheSelection)
{
    // The dialog gets a pointer to this string: it reads the parts from it when constructed, and
    // the tests that press OK find the new expression in it afterwards.
    std::string value = kThreeParts;
    CXslWizardDialog dialog(Find("content"), Find("inlist"), &value);
    dialog.show();
    QTreeWidget* list = dialog.GetPartsList();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "XPath Expression Builder");
    EXPECT_EQ(Rows(list), "'a' | b/@c | kx:getPagePos()");
    EXPECT_EQ(dialog.GetResultEdit()->text().toStdString(), "concat('a', b/@c, kx:getPagePos())");
    EXPECT_TRUE(dialog.GetResultEdit()->isReadOnly());
    // The first row is current without being selected. The buttons follow the selection, so they
    // are still disabled at this point although there is a current item.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_EQ(ButtonStates(dialog), "----") << "no row selected";
    EXPECT_TRUE(dialog.GetAddButton()->isEnabled());
    // The first row cannot go up and the last cannot go down, so row 0 lacks "U" and row 2 lacks
    // "D". Only the middle row has all four.
    const struct {
        int row;
        const char* states;
    } cases[] = {{0, "ER-D"}, {1, "ERUD"}, {2, "ERU-"}};
    for (const auto& c : cases) {
        ClickRow(list, c.row);
        EXPECT_EQ(ButtonStates(dialog), c.states) << "row " << c.row;
    }
}

TEST_F(XslWizardDialogTest, MovesTheSelectedPartByButtonAndKey)
{
    enum class Act { UpButton, DownButton, AltUp, AltDown };
    // The first four cases push against an end of the list and must leave both order and selection
    // alone. The others swap neighbours, and the selection travels with the part: moving row 0
    // down turns 'a', b/@c into b/@c, 'a' with row 1 selected.
    const struct {
        const char* name;
        int row;
        Act act;
        const char* rows;
        int selectedAfter;
    } cases[] = {
        {"Move Up on the first row does nothing", 0, Act::UpButton, "'a' | b/@c | kx:getPagePos()", 0},
        {"Alt+Up on the first row does nothing", 0, Act::AltUp, "'a' | b/@c | kx:getPagePos()", 0},
        {"Move Down on the last row does nothing", 2, Act::DownButton, "'a' | b/@c | kx:getPagePos()", 2},
        {"Alt+Down on the last row does nothing", 2, Act::AltDown, "'a' | b/@c | kx:getPagePos()", 2},
        {"Move Down", 0, Act::DownButton, "b/@c | 'a' | kx:getPagePos()", 1},
        {"Alt+Down", 1, Act::AltDown, "'a' | kx:getPagePos() | b/@c", 2},
        {"Move Up", 2, Act::UpButton, "'a' | kx:getPagePos() | b/@c", 1},
        {"Alt+Up", 1, Act::AltUp, "b/@c | 'a' | kx:getPagePos()", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh string and dialog for each case, so no case starts from the order the previous
        // one left.
        std::string value = kThreeParts;
        CXslWizardDialog dialog(Find("content"), CVeskElementPtr(), &value);
        dialog.show();
        QTreeWidget* list = dialog.GetPartsList();
        ClickRow(list, c.row);
        switch (c.act) {
        case Act::UpButton:
            dialog.GetMoveUpButton()->click();
            break;
        case Act::DownButton:
            dialog.GetMoveDownButton()->click();
            break;
        case Act::AltUp:
            // The key goes to the list and not to a button, so the list's own key handling is what
            // is tested.
            QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
            break;
        case Act::AltDown:
            QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
            break;
        }
        EXPECT_EQ(Rows(list), c.rows);
        // Must stop the test on failure, because the next line takes the front of this list, which
        // has to hold an item.
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->indexOfTopLevelItem(list->selectedItems().front()), c.selectedAfter);
        // The expected expression is derived from the expected rows: "b/@c | 'a' |
        // kx:getPagePos()" becomes "b/@c, 'a', kx:getPagePos()". This works only while no part
        // contains " | " itself.
        QString joined = QString::fromLatin1(c.rows).replace(" | ", ", ");
        EXPECT_EQ(dialog.GetResultEdit()->text(), "concat(" + joined + ")");
        dialog.GetOkButton()->click();
        // The stored value carries the leading "=" that marks an expression; the result line shown
        // in the dialog does not.
        EXPECT_EQ(value, "=concat(" + joined.toStdString() + ")");
    }
}

TEST_F(XslWizardDialogTest, RemoveAsksAndMarksTheNextRow)
{
    std::string value = kThreeParts;
    CXslWizardDialog dialog(Find("content"), CVeskElementPtr(), &value);
    dialog.show();
    QTreeWidget* list = dialog.GetPartsList();

    ClickRow(list, 1);
    // Has to be set before the click, because the question is asked and answered while the click
    // is being handled.
    answers = {IDNO};
    dialog.GetRemoveButton()->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Are you sure you want to delete the selected item(s)?");
    // With MB_YESNO the second button is No, so pressing Enter by reflex keeps the part.
    EXPECT_EQ(types[0], MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(Rows(list), "'a' | b/@c | kx:getPagePos()") << "No keeps the part";

    answers = {IDYES};
    // Row 1 is still selected after the No, so the Delete key acts on the same part, b/@c, and
    // asks the same question as the button.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Rows(list), "'a' | kx:getPagePos()");
    // kx:getPagePos() moved from index 2 to index 1 and became current, which lets the next key
    // press remove it without another click.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1)) << "the row that followed";
    EXPECT_EQ(dialog.GetResultEdit()->text().toStdString(), "concat('a', kx:getPagePos())");

    answers = {IDYES};
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(Rows(list), "'a'");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0)) << "the last row removed: the one before";

    answers = {IDYES};
    dialog.GetRemoveButton()->click();
    EXPECT_EQ(Rows(list), "");
    // One question for the No and one for each of the three removals; neither keyboard path skips
    // it.
    EXPECT_EQ(messages.size(), 4u);
    dialog.GetOkButton()->click();
    EXPECT_EQ(value, "") << "no parts give the empty value";
}

TEST_F(XslWizardDialogTest, AddsAndEditsPartsInThePartDialog)
{
    // A lone function without concat is read as a single part.
    std::string value = "=kx:getLanguage()";
    CXslWizardDialog dialog(Find("content"), Find("inlist"), &value);
    dialog.show();
    QTreeWidget* list = dialog.GetPartsList();

    // Add: a fixed text holding both kinds of quote.
    WhenModalDialogShown<CXslExpressionPartDialog>([](CXslExpressionPartDialog* part) {
        EXPECT_EQ(part->windowTitle().toStdString(), "XPath Expression ");
        EXPECT_TRUE(part->GetFixedTextRadio()->isChecked()) << "a new part is an empty text";
        // Typing both quote kinds forces the hard case, since an XPath 1.0 literal cannot hold the
        // quote character that delimits it.
        QTest::keyClicks(part->GetFixedTextEdit(), "it's \"new\"");
        part->GetOkButton()->click();
    });
    dialog.GetAddButton()->click();
    // The text is cut at the apostrophe: 'it' and 's "new"' are apostrophe-quoted, and the
    // apostrophe between them stands in double quotes. The new part is added after the existing
    // one and becomes current.
    EXPECT_EQ(Rows(list), "kx:getLanguage() | concat('it',\"'\",'s \"new\"')");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));

    // Edit by double click: the function part becomes another function.
    WhenModalDialogShown<CXslExpressionPartDialog>([](CXslExpressionPartDialog* part) {
        QListWidget* functions = part->GetFunctionList();
        EXPECT_TRUE(part->GetFunctionRadio()->isChecked());
        ASSERT_NE(functions->currentItem(), nullptr);
        EXPECT_EQ(functions->currentItem()->text().toStdString(),
                  "kx:getLanguage() : Currently selected language name");
        // The list shows descriptions, not bare function names, so the whole line has to match.
        const auto found = functions->findItems(
            "kx:getGridColumn() : Current column number of the parent grid", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        ClickRow(functions, functions->row(found.front()));
        part->GetOkButton()->click();
    });
    DoubleClickRow(list, 0);

    // Edit by Space, cancelled: nothing changes.
    WhenModalDialogShown<CXslExpressionPartDialog>([](CXslExpressionPartDialog* part) {
        part->GetPathRadio()->click();
        QTest::keyClicks(part->GetPathEdit(), "x/y");
        // Rejecting after a path was chosen and typed shows that the part dialog's input reaches
        // the list only through OK.
        part->reject();
    });
    QTest::keyClick(list, Qt::Key_Space);

    EXPECT_EQ(Rows(list), "kx:getGridColumn() | concat('it',\"'\",'s \"new\"')");
    dialog.GetOkButton()->click();
    // The text part keeps its own concat inside the outer one. Joining does not flatten nested
    // calls.
    EXPECT_EQ(value, "=concat(kx:getGridColumn(), concat('it',\"'\",'s \"new\"'))");
}

TEST_F(XslWizardDialogTest, AnUnreadableValueDoesNotOpen)
{
    // An expression mark with nothing behind it. The constructor reads the value, so the exception
    // comes from there and no dialog object exists.
    std::string value = "=";
    try {
        CXslWizardDialog dialog(Find("content"), CVeskElementPtr(), &value);
        ADD_FAILURE() << "the builder opened";
    } catch (const CVeskException& e) {
        EXPECT_EQ(e.GetMessage(), "Syntax error.");
    }
}

TEST_F(XslWizardDialogTest, PartDialogControlsFollowTheRadio)
{
    // Enabled controls: fixed edit, function list, path edit, the two texts, Absolute,
    // Relative ("F", "L", "P", "a", "r", "A", "R").
    const struct {
        const char* name;
        const char* layoutElement;
        // Index into the radios array below: 0 fixed text, 1 function, 2 path.
        int radio;
        // The two path rows differ in the last letter alone: the Relative button needs a layout
        // element, while its text and the Absolute button do not.
        const char* enabled;
    } cases[] = {
        {"fixed text", "inlist", 0, "F------"},
        {"function", "inlist", 1, "-L-----"},
        {"path with a layout element", "inlist", 2, "--ParAR"},
        {"path without a layout element", nullptr, 2, "--ParA-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XslExpressionPart part;
        CXslExpressionPartDialog dialog(Find("content"),
                                        c.layoutElement ? Find(c.layoutElement) : CVeskElementPtr(),
                                        &part);
        dialog.show();
        QRadioButton* radios[] = {dialog.GetFixedTextRadio(), dialog.GetFunctionRadio(),
                                  dialog.GetPathRadio()};
        // From another radio, so that every case is a change.
        radios[(c.radio + 1) % 3]->click();
        // The click before this one chose a different radio: for case 2, (2 + 1) % 3 is 0, so
        // fixed text is chosen first and path second.
        radios[c.radio]->click();
        const std::pair<QWidget*, char> controls[] = {
            {dialog.GetFixedTextEdit(), 'F'}, {dialog.GetFunctionList(), 'L'},
            {dialog.GetPathEdit(), 'P'},      {dialog.GetAbsoluteText(), 'a'},
            {dialog.GetRelativeText(), 'r'},  {dialog.GetAbsoluteButton(), 'A'},
            {dialog.GetRelativeButton(), 'R'}};
        std::string enabled;
        for (const auto& [control, letter] : controls)
            enabled += control->isEnabled() ? letter : '-';
        EXPECT_EQ(enabled, c.enabled);
        // The function list is filled whichever radio is chosen; being disabled does not empty it.
        EXPECT_EQ(dialog.GetFunctionList()->count(), 6);
    }
}

TEST_F(XslWizardDialogTest, PartDialogStoresTheChoiceOnOk)
{
    XslExpressionPart part;
    SetPathPart("old/path", &part);
    {
        // Both blocks open a new dialog on the same part, and the scope destroys the first before
        // the part is examined. The second then starts from what the first left behind.
        CXslExpressionPartDialog dialog(Find("content"), CVeskElementPtr(), &part);
        dialog.show();
        EXPECT_EQ(dialog.GetPathEdit()->text().toStdString(), "old/path");
        dialog.GetFunctionRadio()->click();
        dialog.GetOkButton()->click();  // no function chosen
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Invalid arguments passed"), std::string::npos) << messages[0];
    EXPECT_EQ(part.type, kXslPartPath);
    EXPECT_EQ(part.value, "old/path") << "left as it was";
    {
        CXslExpressionPartDialog dialog(Find("content"), CVeskElementPtr(), &part);
        dialog.show();
        // Key clicks insert into the text already there, so "old/path" has to be cleared first.
        dialog.GetPathEdit()->clear();
        QTest::keyClicks(dialog.GetPathEdit(), "news[1]/title");
        dialog.GetOkButton()->click();
    }
    EXPECT_EQ(part.type, kXslPartPath);
    EXPECT_EQ(part.value, "news[1]/title");
}
