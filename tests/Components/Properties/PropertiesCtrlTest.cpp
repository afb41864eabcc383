/*
 * Exercises a two-column property list with an in-place value editor, the combo box used in it,
 * and the stored lists of suggested values. A stage shows the list in an active window over a
 * small vector of rows; the list reaches that vector through callbacks, and a log records the
 * stores, button presses and double clicks. Many list tests open the editor by clicking a value
 * cell, type into the focused widget, end or disturb the edit, and then compare the log or the
 * rows. Suggested values live in a map shared by the process, so the stage empties it before
 * building a list.
 */
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Components/Properties/AutoCompleteLists.h"
#include "Components/Controls/ButtonEx.h"
#include "Components/Properties/PropertiesCtrl.h"
#include "Components/Properties/PropertyComboBox.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Components/Dialogs/ModalDialogDriver.h"
#include "Support/Qt/WindowMouse.h"

namespace {

using namespace WindowMouse;

struct Property {
    std::string name;
    std::string value;
};

// The owner of a property list: rows over a small vector, and a log of the callbacks.
struct Owner {
    std::vector<Property> rows;
    std::vector<std::string> log;

    // The callbacks are static and carry no object; the context pointer handed to the list with
    // them leads back to the owner.
    static Owner& Of(void* context) { return *static_cast<Owner*>(context); }
    static std::string Name(int row, void* context) { return Of(context).rows.at(row).name; }
    static std::string Value(int row, void* context) { return Of(context).rows.at(row).value; }
    static void Store(int row, const std::string& value, void* context)
    {
        Of(context).rows.at(row).value = value;
        // An empty value is logged with a trailing blank, as in "store 0 ", so storing nothing can
        // be told from not storing.
        Of(context).log.push_back("store " + std::to_string(row) + " " + value);
    }
    static void Browse(int row, QWidget*, void* context)
    {
        Of(context).log.push_back("browse " + std::to_string(row));
    }
    static void Wizard(int row, QWidget*, void* context)
    {
        Of(context).log.push_back("wizard " + std::to_string(row));
    }
    static void DoubleClick(int row, void* context)
    {
        Of(context).log.push_back("double click " + std::to_string(row));
    }
};

// The program's activation is the platform's; here the test sets it.
class TestPropertiesCtrl : public CPropertiesCtrl {
public:
    using CPropertiesCtrl::CPropertiesCtrl;
    bool programActive = true;

protected:
    bool IsProgramActive() const override { return programActive; }
};

// A shown, active window holding a property list over the owner's rows.
struct Stage {
    // Members are destroyed in reverse order, so the window and the list inside it go first and
    // can still reach the owner through the context pointer.
    Owner owner;
    QWidget window;
    TestPropertiesCtrl* list = nullptr;

    explicit Stage(std::vector<Property> rows)
    {
        // Emptied before the list exists, so suggestions left by an earlier stage do not show up.
        // A test that needs a set has to add it after building its stage.
        GetAutoCompleteLists().clear();
        owner.rows = std::move(rows);
        list = new TestPropertiesCtrl(&owner, &Owner::Name, &Owner::Value, &Owner::Store,
                                   &Owner::Browse, &Owner::Wizard, &Owner::DoubleClick, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        list->Initialize();
        list->SetPropertyCount(static_cast<int>(owner.rows.size()));
        window.resize(300, 200);
        window.show();
        // Typing depends on the keyboard focus, which needs an active window. The ASSERT macros
        // cannot be used in a constructor, so a failure here does not stop the test.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QPoint ValueCell(int row) const
    {
        return list->visualRect(list->model()->index(row, 1)).center();
    }
    void ClickRow(int row) { Click(list->viewport(), ValueCell(row)); }
    // Replaces the value: the text is selected first, so the first key overwrites it. The editor
    // has to be open with the focus inside it, as the keys go to the focused widget.
    void Type(const QString& text)
    {
        list->GetEditor()->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    QStringList Offered() const
    {
        QStringList items;
        for (int i = 0; i < list->GetEditor()->count(); ++i) {
            items.append(list->GetEditor()->itemText(i));
        }
        return items;
    }
};

} // namespace

TEST(PropertiesCtrlTest, EnterStoresTheTrimmedValueAndOffersItForTheSameNameNextTime)
{
    struct Case {
        const char* name;
        bool fixedSet;    // a set for "color" loaded as fixed, holding "red"
        const char* typed;
        std::vector<std::string> log;
        QStringList offeredOnRow1; // row 1 is another "color" row, value "green"
    };
    // Opening row 1 offers its own value green besides the set. That is why green appears even
    // with the fixed set, which holds red alone, and is the sole entry after blanks were entered.
    // In the first case blue was trimmed, stored and added under color, so row 1 offers it too.
    const Case cases[] = {
        {"a new name creates its set", false, "  blue ", {"store 0 blue"}, {"blue", "green"}},
        {"blanks store empty and add nothing", false, "   ", {"store 0 "}, {"green"}},
        {"an unchanged value is not stored but offered", false, "red", {}, {"red", "green"}},
        {"a fixed set never grows", true, "blue", {"store 0 blue"}, {"red", "green"}},
    };
    for (const Case& c : cases) {
        Stage stage({{"color", "red"}, {"color", "green"}, {"width", "10"}});
        if (c.fixedSet) {
            // Placed after the stage is built, because its constructor empties the map. The false
            // marks the set as one that takes no new strings.
            GetAutoCompleteLists()["color"] = AutoCompleteSet{{"red"}, false};
        }
        stage.ClickRow(0);
        ASSERT_EQ(stage.list->GetEditedRow(), 0) << c.name;
        stage.Type(c.typed);
        stage.Key(Qt::Key_Return);
        EXPECT_FALSE(stage.list->IsEditing()) << c.name;
        EXPECT_FALSE(stage.list->GetEditor()->isVisible()) << c.name;
        EXPECT_EQ(stage.owner.log, c.log) << c.name;
        stage.ClickRow(1);
        EXPECT_EQ(stage.Offered(), c.offeredOnRow1) << c.name;
        EXPECT_EQ(stage.list->GetEditor()->currentText(), "green") << c.name;
        stage.Key(Qt::Key_Escape);
        EXPECT_EQ(stage.owner.rows[1].value, "green") << c.name;
    }
}

TEST(PropertiesCtrlTest, CtrlUpAndDownMoveTheEditorAndCommitAndCloseAtTheEnds)
{
    struct Case {
        const char* name;
        int startRow;
        Qt::Key key;
        int editedAfter; // -1: closed
    };
    // With three rows, Ctrl+Down from row 0 stores there and opens row 1; from row 2 there is no
    // next row, so the value is stored and the editor closes.
    const Case cases[] = {
        {"down from the first", 0, Qt::Key_Down, 1},
        {"up from the last", 2, Qt::Key_Up, 1},
        {"down on the last row", 2, Qt::Key_Down, -1},
        {"up on the first row", 0, Qt::Key_Up, -1},
    };
    for (const Case& c : cases) {
        Stage stage({{"a", "1"}, {"b", "2"}, {"c", "3"}});
        stage.ClickRow(c.startRow);
        stage.Type("new");
        stage.Key(c.key, Qt::ControlModifier);
        EXPECT_EQ(stage.owner.rows[c.startRow].value, "new") << c.name;
        EXPECT_EQ(stage.list->GetEditedRow(), c.editedAfter) << c.name;
        EXPECT_EQ(stage.list->IsEditing(), c.editedAfter >= 0) << c.name;
        EXPECT_EQ(stage.list->GetEditor()->isVisible(), c.editedAfter >= 0) << c.name;
        if (c.editedAfter >= 0) {
            EXPECT_EQ(stage.list->GetSelectedIndex(), c.editedAfter) << c.name;
            // The moved editor shows the new row's own value, not the text just typed.
            EXPECT_EQ(stage.list->GetEditorText(), stage.owner.rows[c.editedAfter].value) << c.name;
            EXPECT_TRUE(stage.list->GetEditor()->hasFocus()) << c.name;
        }
    }
}

TEST(PropertiesCtrlTest, ValueColumnFillsTheWidthLeftByTheNameColumnAndAScrollBar)
{
    struct Case {
        const char* name;
        int client, scrollBar, nameWidth, expected;
    };
    // The width left is client minus scroll bar minus name column, held at 0: 300 - 16 - 80 is
    // 204, a client of 97 gives 1, and 50 would give -46.
    const Case cases[] = {
        {"the rest", 300, 16, 80, 204},
        {"one pixel left", 97, 16, 80, 1},
        {"nothing left", 96, 16, 80, 0},
        {"narrower than the name column", 50, 16, 80, 0},
        {"width 0", 0, 16, 80, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPropertiesCtrl::ValueColumnWidth(c.client, c.scrollBar, c.nameWidth), c.expected)
            << c.name;
    }

    Stage stage({Property{"a", "1"}});
    const int scrollBar = stage.list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    auto expected = [&] {
        return CPropertiesCtrl::ValueColumnWidth(stage.list->contentsRect().width(), scrollBar,
                                                 stage.list->header()->sectionSize(0));
    };
    EXPECT_EQ(stage.list->header()->sectionSize(0), CPropertiesCtrl::kNameColumnWidth);
    // One row needs no scroll bar, yet its width is left free.
    EXPECT_EQ(stage.list->header()->sectionSize(1), expected());
    stage.list->header()->resizeSection(0, 150);
    EXPECT_EQ(stage.list->header()->sectionSize(1), expected());
    // The window becomes narrower than the 150 pixel name column, so nothing is left for the
    // values.
    stage.window.resize(120, 200);
    QApplication::processEvents();
    EXPECT_EQ(stage.list->header()->sectionSize(1), 0);
}

TEST(PropertiesCtrlTest, APressOnAnotherRowCommitsTheFirstAndOpensTheSecond)
{
    Stage stage({{"a", "1"}, {"b", "2"}});
    stage.ClickRow(0);
    stage.Type("typed");
    stage.ClickRow(1);
    EXPECT_EQ(stage.owner.log, std::vector<std::string>{"store 0 typed"});
    EXPECT_EQ(stage.list->GetEditedRow(), 1);
    EXPECT_EQ(stage.list->GetSelectedIndex(), 1);
    EXPECT_EQ(stage.list->GetEditedPropertyName(), "b");
    EXPECT_TRUE(stage.list->GetEditor()->hasFocus());
    // Below the rows nothing opens; the edit is committed and the selection cleared.
    stage.Type("other");
    // Two rows do not fill a window 200 high, so a point near the bottom lies under them.
    Click(stage.list->viewport(), {10, stage.list->viewport()->height() - 5});
    EXPECT_FALSE(stage.list->IsEditing());
    EXPECT_EQ(stage.list->GetSelectedIndex(), -1);
    EXPECT_EQ(stage.owner.rows[1].value, "other");
}

TEST(PropertiesCtrlTest, TheMiddleButtonTheWheelAndTheScrollBarCommitAndClose)
{
    enum class Gesture { MiddleButton, Wheel, ScrollBar };
    const struct {
        const char* name;
        Gesture gesture;
    } cases[] = {
        {"middle button", Gesture::MiddleButton},
        {"wheel", Gesture::Wheel},
        {"scroll bar", Gesture::ScrollBar},
    };
    for (const auto& c : cases) {
        std::vector<Property> rows;
        // Forty rows do not fit into the window, which gives the wheel and the scroll bar
        // something to move.
        for (int i = 0; i < 40; ++i) {
            rows.push_back({"p" + std::to_string(i), std::to_string(i)});
        }
        Stage stage(rows);
        stage.ClickRow(1);
        stage.Type("typed");
        QWidget* viewport = stage.list->viewport();
        switch (c.gesture) {
        case Gesture::MiddleButton:
            Click(viewport, stage.ValueCell(3), Qt::MiddleButton);
            break;
        case Gesture::Wheel: {
            const QPointF at = stage.ValueCell(3);
            QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            break;
        }
        case Gesture::ScrollBar:
            stage.list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        }
        EXPECT_EQ(stage.owner.rows[1].value, "typed") << c.name;
        EXPECT_FALSE(stage.list->IsEditing()) << c.name;
        EXPECT_FALSE(stage.list->GetEditor()->isVisible()) << c.name;
    }
}

TEST(PropertiesCtrlTest, TheButtonsCallTheirCallbacksWithTheEditedRowAndKeepTheEditorOpen)
{
    Stage stage({{"a", "1"}, {"b", "2"}});
    stage.ClickRow(1);
    ASSERT_TRUE(stage.list->GetBrowseButton()->isVisible());
    ASSERT_TRUE(stage.list->GetWizardButton()->isVisible());
    const QRect editor = stage.list->GetEditor()->geometry();
    // QRect::right() is the last pixel inside the rectangle, so the next widget starts one further
    // on.
    EXPECT_EQ(stage.list->GetBrowseButton()->x(), editor.right() + 1);
    EXPECT_EQ(stage.list->GetWizardButton()->x(), editor.right() + 1 + CPropertiesCtrl::kButtonWidth);
    stage.Type("x");
    Click(stage.list->GetBrowseButton(), {5, 5});
    Click(stage.list->GetWizardButton(), {5, 5});
    // No store entry: pressing a button neither commits nor closes the edit, so the typed x is
    // still in the editor.
    EXPECT_EQ(stage.owner.log, (std::vector<std::string>{"browse 1", "wizard 1"}));
    EXPECT_TRUE(stage.list->IsEditing());
    EXPECT_EQ(stage.list->GetEditorText(), "x");

    // Without the buttons the editor reaches the cell's right edge.
    stage.list->CancelEdit();
    stage.list->EnableBrowseButton(false);
    stage.list->EnableWizardButton(false);
    stage.ClickRow(0);
    EXPECT_FALSE(stage.list->GetBrowseButton()->isVisible());
    EXPECT_FALSE(stage.list->GetWizardButton()->isVisible());
    const QRect cell = stage.list->visualRect(stage.list->model()->index(0, 1));
    EXPECT_EQ(stage.list->GetEditor()->geometry().right(), cell.right());
}

TEST(PropertiesCtrlTest, ADoubleClickCommitsAndReportsTheRow)
{
    Stage stage({{"a", "1"}, {"b", "2"}});
    stage.ClickRow(1);
    stage.Type("typed");
    // On the name cell: on the value cell the first click opens the editor under the pointer.
    DoubleClick(stage.list->viewport(),
                stage.list->visualRect(stage.list->model()->index(0, 0)).center());
    // The store comes first, so an owner handling the double click already sees the new value.
    EXPECT_EQ(stage.owner.log, (std::vector<std::string>{"store 1 typed", "double click 0"}));
    EXPECT_FALSE(stage.list->IsEditing());
}

TEST(PropertiesCtrlTest, AModalDialogTakingTheFocusCommitsTheTypedValue)
{
    Stage stage({Property{"a", "1"}});
    stage.ClickRow(0);
    stage.Type("typed");
    QDialog dialog(&stage.window);
    auto* ok = new QPushButton("OK", &dialog);
    std::vector<std::string> logAtOk;
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        // Copied at the moment of the click: a commit made as late as the closing of the dialog
        // would be missing here.
        logAtOk = stage.owner.log;
        dialog.accept();
    });
    WhenModalDialogShown<QDialog>([&](QDialog* shown) {
        shown->activateWindow();
        // The focus passes from the editor to the dialog with the activation, so the click has to
        // wait for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == shown; }));
        Click(ok, {5, 5});
    });
    dialog.exec();
    EXPECT_EQ(logAtOk, std::vector<std::string>{"store 0 typed"});
    EXPECT_FALSE(stage.list->IsEditing());
}

TEST(PropertiesCtrlTest, TheProgramTurningInactiveKeepsTheEditorOpenWithItsText)
{
    Stage stage({{"a", "1"}, {"b", "2"}});
    stage.ClickRow(0);
    stage.Type("typed");
    // Another program takes the activation: the focus leaves this window.
    stage.list->programActive = false;
    // The list already answers that the program is inactive when this window takes the activation.
    // Having no parent, it is a separate top-level window and draws the focus away from the stage.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(stage.list->GetEditor()->hasFocus());
    EXPECT_TRUE(stage.list->IsEditing());
    // Back in this program the edit goes on as typed.
    stage.list->programActive = true;
    stage.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stage.window));
    EXPECT_TRUE(stage.list->IsEditing());
    EXPECT_EQ(stage.list->GetEditorText(), "typed");
    EXPECT_TRUE(stage.owner.log.empty());
    // Sent directly instead of through Type, which would select the text and replace it; the mark
    // lands behind the typed text.
    QTest::keyClicks(QApplication::focusWidget(), "!");
    stage.Key(Qt::Key_Return);
    EXPECT_EQ(stage.owner.log, std::vector<std::string>{"store 0 typed!"});
}

TEST(PropertiesCtrlTest, ClosingTheWindowCommitsTheEditAndDestroyingTheListIsClean)
{
    auto stage = std::make_unique<Stage>(std::vector<Property>{{"a", "1"}});
    stage->ClickRow(0);
    stage->Type("typed");
    stage->window.close();
    EXPECT_EQ(stage->owner.log, std::vector<std::string>{"store 0 typed"});
    stage->ClickRow(0); // not shown: nothing opens
    stage->window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stage->window));
    stage->ClickRow(0);
    ASSERT_TRUE(stage->list->GetEditor()->hasFocus());
    // The editor's focus moves while the list goes; nothing may answer from a dead part.
    delete stage->list;
    // A QObject leaves its parent when destroyed, so the window will not delete the list again.
    // The log still holds the one earlier store, as the reopened edit was not changed.
    EXPECT_EQ(stage->owner.log, std::vector<std::string>{"store 0 typed"});
}

TEST(PropertiesCtrlTest, AHeaderDragHidesTheEditorAndRestoresItAtTheNewPlace)
{
    Stage stage({{"a", "1"}, {"b", "2"}});
    stage.ClickRow(1);
    stage.Type("typed");
    // Mouse events of a header view arrive at its viewport, not at the header itself.
    QWidget* header = stage.list->header()->viewport();
    // The x position is the border between the two columns, where a press starts a resize.
    const QPoint grip(stage.list->header()->sectionSize(0), header->height() / 2);
    Move(header, grip);
    Press(header, grip);
    EXPECT_FALSE(stage.list->GetEditor()->isVisible());
    EXPECT_FALSE(stage.list->GetBrowseButton()->isVisible());
    EXPECT_FALSE(stage.list->GetWizardButton()->isVisible());
    Move(header, grip + QPoint(30, 0));
    Release(header, grip + QPoint(30, 0));
    EXPECT_EQ(stage.list->header()->sectionSize(0), CPropertiesCtrl::kNameColumnWidth + 30);
    EXPECT_TRUE(stage.list->GetEditor()->isVisible());
    EXPECT_TRUE(stage.list->GetBrowseButton()->isVisible());
    EXPECT_TRUE(stage.list->GetWizardButton()->isVisible());
    // The value column now starts 30 pixels further right, and the editor stands 2 pixels inside
    // it.
    EXPECT_EQ(stage.list->GetEditor()->x(), CPropertiesCtrl::kNameColumnWidth + 30 + 2);
    EXPECT_EQ(stage.list->GetEditorText(), "typed");
    EXPECT_TRUE(stage.owner.log.empty());
}

TEST(PropertiesCtrlTest, AValueWithALineFeedShowsItsFirstLineAndAnEllipsis)
{
    // The second row holds the expected display of the first, so equal pixels prove that the text
    // was cut at the line feed and dots were added. The third row guards the comparison: without
    // the dots the first would look like it.
    Stage stage({{"a", "first\nsecond"}, {"a", "first..."}, {"a", "first"}});
    const QImage image = stage.list->viewport()->grab().toImage();
    auto cell = [&](int row) {
        return image.copy(stage.list->visualRect(stage.list->model()->index(row, 1)));
    };
    EXPECT_EQ(cell(0), cell(1));
    EXPECT_NE(cell(0), cell(2));
}

TEST(PropertyComboBoxTest, KeysReachTheHandlerAndEnterAndEscStayInTheBox)
{
    // The last key reported with its modifier state, and the number of reports so far. Declared
    // before the dialog, so it outlives the box that holds its address.
    struct Pressed {
        int key = 0;
        bool shift = false;
        bool ctrl = false;
        int count = 0;
    } pressed;
    QDialog dialog;
    auto* box = new CPropertyComboBox(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    // As the default button, OK would be clicked by an Enter that reached the dialog, and the
    // dialog would accept.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(box);
    layout->addWidget(ok);
    box->SetKeyHandler(
        [](int key, bool shift, bool ctrl, void* context) {
            // The modifier keys are reported too, as they go down.
            auto* p = static_cast<Pressed*>(context);
            // Ctrl+Down arrives as Ctrl and then Down; skipping the modifier leaves one count for
            // each case.
            if (key != Qt::Key_Control && key != Qt::Key_Shift) {
                *p = {key, shift, ctrl, p->count + 1};
            }
        },
        &pressed);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    box->setFocus();

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool shift, ctrl;
    };
    const Case cases[] = {
        {Qt::Key_Down, Qt::ControlModifier, false, true},
        {Qt::Key_Up, Qt::ShiftModifier, true, false},
        {Qt::Key_Return, {}, false, false},
        {Qt::Key_Escape, {}, false, false},
        {Qt::Key_Tab, {}, false, false},
    };
    int count = 0;
    for (const Case& c : cases) {
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(pressed.count, ++count) << c.key;
        EXPECT_EQ(pressed.key, c.key);
        EXPECT_EQ(pressed.shift, c.shift) << c.key;
        EXPECT_EQ(pressed.ctrl, c.ctrl) << c.key;
        // Esc reaching the dialog would hide it, though result() would still be 0; Enter reaching
        // it would accept it and set result() to 1.
        EXPECT_TRUE(dialog.isVisible()) << c.key;
        EXPECT_EQ(dialog.result(), 0) << c.key;
        // Tab must not move the focus on to OK. The focus may sit on the box or on its inner line
        // edit.
        EXPECT_TRUE(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget())) << c.key;
    }
}

TEST(PropertyComboBoxTest, SetListReplacesTheEntriesInOrderAndKeepsTheText)
{
    CPropertyComboBox box;
    box.setEditText("typed");
    box.SetList({"b", "a", "b2"});
    // The second list is out of alphabetical order, which shows that entries keep the order given;
    // the typed text is in neither list and has to stay.
    box.SetList({"z", "a"});
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), "z");
    EXPECT_EQ(box.itemText(1), "a");
    EXPECT_EQ(box.currentText(), "typed");
    box.ClearList();
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentText(), "typed");
}

TEST(AutoCompleteListsTest, LoadStopsAtTheFirstSetWithoutCountAndSaveKeepsFixedSetsFixed)
{
    // Sections left in the file by an earlier run would otherwise be read as sets.
    std::remove(GetConfigFilePath().c_str());
    // The index in this table becomes the section number. For color the count of 3 includes a
    // blank string that loading drops, and the flag 0 makes the set fixed; a null flag leaves the
    // key out, and such a set may grow. Section 3, gap, has no count, so loading ends there with
    // three sets and does not reach after-gap.
    const struct {
        const char* property;
        const char* count;  // null: no StringCount
        const char* addString;
        std::vector<const char*> strings;
    } stored[] = {
        {"width", "2", nullptr, {"10", "20"}},
        {"color", "3", "0", {"red", "", "blue"}},
        {"align", "1", nullptr, {"left"}},
        {"gap", nullptr, nullptr, {"x"}},
        {"after-gap", "1", nullptr, {"y"}},
    };
    for (std::size_t n = 0; n < std::size(stored); ++n) {
        const std::string section = std::to_string(n);
        SetConfigString(stored[n].property, kConfigAutoCompleteProperty, section);
        if (stored[n].count != nullptr) {
            SetConfigString(stored[n].count, kConfigAutoCompleteStringCount, section);
        }
        if (stored[n].addString != nullptr) {
            SetConfigString(stored[n].addString, kConfigAutoCompleteAddString, section);
        }
        for (std::size_t i = 0; i < stored[n].strings.size(); ++i) {
            SetConfigString(stored[n].strings[i], kConfigAutoCompleteString, section,
                            std::to_string(i));
        }
    }
    LoadAutoCompleteLists();
    // A reference to the shared map, so the checks after the second load see the new content.
    const AutoCompleteMap& lists = GetAutoCompleteLists();
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists.at("width").strings, (std::vector<std::string>{"10", "20"}));
    EXPECT_TRUE(lists.at("width").addStrings);
    EXPECT_EQ(lists.at("color").strings, (std::vector<std::string>{"red", "blue"}));
    EXPECT_FALSE(lists.at("color").addStrings);
    // False means nothing was added: color is fixed, and width already holds 10.
    EXPECT_FALSE(AddAutoCompleteString("color", "green"));
    EXPECT_FALSE(AddAutoCompleteString("width", "10"));
    EXPECT_TRUE(AddAutoCompleteString("width", "30"));

    // The set beyond the gap is gone; "border" sorts early: the sets from "color" on move one
    // number up, the fixed one included.
    SetConfigString("", kConfigAutoCompleteStringCount, "4");
    EXPECT_TRUE(AddAutoCompleteString("border", "1px"));
    SaveAutoCompleteLists();
    GetAutoCompleteLists().clear();
    LoadAutoCompleteLists();
    ASSERT_EQ(lists.size(), 4u);
    // Sets are numbered in key order: align 0, border 1, color 2, width 3. Before the save color
    // was 1.
    EXPECT_EQ(GetConfigString(kConfigAutoCompleteProperty, "2"), "color");
    EXPECT_FALSE(lists.at("color").addStrings);
    EXPECT_TRUE(lists.at("align").addStrings);
    // Section 1 held the 0 flag of color before, so the save must not leave that flag behind for
    // border.
    EXPECT_TRUE(lists.at("border").addStrings);
    EXPECT_EQ(lists.at("width").strings, (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(lists.at("border").strings, std::vector<std::string>{"1px"});
}
