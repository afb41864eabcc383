/*
 * Sends synthetic key presses to a CVeskViewPage in a live window and checks who handles each one:
 * the focused field, the page's operations, the window's actions or the Tab order. The fixture
 * gives the window one QAction per entry of the accelerator table, and a triggered action goes
 * through Run, which calls the page or logs the id. The tests then compare those logs, the field's
 * text, the clipboard or the focus widget. Separate tests cover the codes a page sends to its
 * observers and the table itself.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <set>

#include "App/Pages/Accelerators.h"
#include "App/Pages/VeskViewPage.h"
#include "Components/Editor/TextEditorCtrl.h"

namespace {

// A page that records which of its operations ran.
class RecordingPage : public CVeskViewPage {
public:
    // These overrides don't call the base class, so a command that reaches the page leaves the
    // field's text as it was.
    void Cut() override { calls += "Cut;"; }
    void Copy() override { calls += "Copy;"; }
    void Undo() override { calls += "Undo;"; }
    // Names are appended in call order, so one comparison shows which operations ran and how
    // often: Cut twice gives "Cut;Cut;".
    std::string calls;
};

class RecordingObserver : public CObserver {
public:
    void Update(NotificationRecord* record) override
    {
        codes.push_back(record->code);
    }
    std::vector<int> codes;
};

// A main window whose actions carry the shared shortcut table, as the main window's will,
// holding a page with two plain edit fields and a text editor.
class PageKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_page = new RecordingPage;
        ASSERT_TRUE(m_page->Create(1, &m_window));
        // The window takes ownership of the page, and the page of its child controls, so the raw
        // pointers need no delete.
        m_window.setCentralWidget(m_page);
        auto* layout = new QVBoxLayout(m_page);
        m_field = new QLineEdit(m_page);
        m_field->setObjectName("field");
        m_other = new QLineEdit(m_page);
        m_other->setObjectName("other");
        m_editor = new CTextEditorCtrl(m_page);
        m_editor->setObjectName("editor");
        layout->addWidget(m_field);
        layout->addWidget(m_other);
        layout->addWidget(m_editor);
        // The page's order differs from the layout's, so the test shows whose order Tab took.
        m_page->GetTabFocusCycle().AddControl(m_other);
        m_page->GetTabFocusCycle().AddControl(m_field);
        ASSERT_TRUE(m_page->LoadAccelerators());

        for (const AcceleratorEntry& entry : GetAcceleratorTable()) {
            auto* action = new QAction(&m_window);
            action->setShortcut(QKeySequence(entry.key));
            // Copied so that the lambda can capture it by value; entry is gone by the time a key
            // is pressed.
            const int id = entry.commandId;
            QObject::connect(action, &QAction::triggered, [this, id] { Run(id); });
            // Being the action's parent is not enough: its shortcut works only once the action is
            // added to a widget.
            m_window.addAction(action);
        }
        m_page->show();
        m_window.show();
        m_window.activateWindow();
        // Window shortcuts match only in the active window, so no key may be sent before this; a
        // failure here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Only the three commands that RecordingPage overrides reach the page; any other id is logged,
    // so an unexpected shortcut leaves a trace.
    void Run(int id)
    {
        switch (id) {
        case kCommandCut:
            m_page->Cut();
            break;
        case kCommandCopy:
            m_page->Copy();
            break;
        case kCommandUndo:
            m_page->Undo();
            break;
        default:
            m_windowCommands.push_back(id);
        }
    }

    // Selects the whole text, so that a single deleting key empties the field.
    void FocusField(const QString& text)
    {
        m_field->setText(text);
        m_field->setFocus();
        m_field->selectAll();
        QApplication::processEvents();
    }

    QMainWindow m_window;
    RecordingPage* m_page = nullptr;
    QLineEdit* m_field = nullptr;
    QLineEdit* m_other = nullptr;
    CTextEditorCtrl* m_editor = nullptr;
    std::vector<int> m_windowCommands;
};

TEST_F(PageKeysTest, EditingKeysStayInTheFieldWhileTheTableKeysRunThePagesCommands)
{
    struct Case {
        const char* name;
        QKeyCombination key;
        const char* pageCalls;
        bool fieldEdited;
    };
    // The table maps Ctrl+Insert to kCommandCopy, yet its row expects no page call, because the
    // field keeps that key.
    const Case cases[] = {
        {"Shift+Delete", QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete), "", true},
        {"Backspace", QKeyCombination(Qt::Key_Backspace), "", true},
        {"Ctrl+Insert", QKeyCombination(Qt::ControlModifier, Qt::Key_Insert), "", false},
        {"Ctrl+X", QKeyCombination(Qt::ControlModifier, Qt::Key_X), "Cut;", false},
        {"Ctrl+C", QKeyCombination(Qt::ControlModifier, Qt::Key_C), "Copy;", false},
        {"Alt+Backspace", QKeyCombination(Qt::AltModifier, Qt::Key_Backspace), "Undo;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusField("abc");
        m_page->calls.clear();
        QTest::keyClick(m_field, c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(m_page->calls, c.pageCalls);
        // Shift+Delete removes the selected "abc", so the text is empty as expected; Ctrl+X only
        // logs "Cut;" and "abc" stays.
        EXPECT_EQ(m_field->text().isEmpty(), c.fieldEdited);
    }
}

TEST_F(PageKeysTest, CtrlSInsideThePageRunsTheWindowsSave)
{
    FocusField("abc");
    QTest::keyClick(m_field, Qt::Key_S, Qt::ControlModifier);
    // Comparing the whole vector also fails if Save runs twice or another command runs with it.
    EXPECT_EQ(m_windowCommands, std::vector<int>{kCommandSave});
}

TEST_F(PageKeysTest, TheTextEditorKeepsItsOwnCopy)
{
    // Emptied first, so the text found later can only come from this copy.
    QApplication::clipboard()->clear();
    m_editor->SetText("editor text");
    m_editor->SelectAll();
    m_editor->setFocus();
    QApplication::processEvents();
    // The key goes to whichever widget holds the focus, which need not be m_editor itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_page->calls, "");
    EXPECT_EQ(QApplication::clipboard()->text(), "editor text");
}

TEST_F(PageKeysTest, TabFollowsThePagesOrder)
{
    m_other->setFocus();
    QApplication::processEvents();
    // The cycle is m_other, m_field. Tab goes from m_other to m_field, where the window's chain
    // would lead to m_editor; the next Tab wraps to m_other, and Backtab wraps back to m_field.
    QTest::keyClick(m_other, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m_field);
    QTest::keyClick(m_field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m_other);
    QTest::keyClick(m_other, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), m_field);
}

// A page that lists no controls of its own leaves Tab to the window's focus chain.
TEST(VeskViewPageTest, TabFollowsTheWindowsChainWhenThePageListsNoControls)
{
    QMainWindow window;
    auto* page = new RecordingPage;
    ASSERT_TRUE(page->Create(1, &window));
    window.setCentralWidget(page);
    auto* layout = new QVBoxLayout(page);
    // With nothing added to the page's cycle, the order is that of creation: first, then second.
    auto* first = new QLineEdit(page);
    auto* second = new QLineEdit(page);
    layout->addWidget(first);
    layout->addWidget(second);
    ASSERT_TRUE(page->LoadAccelerators());
    page->show();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QApplication::processEvents();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST(VeskViewPageTest, NotifiesItsPanesWithTheirCodes)
{
    RecordingPage page;
    RecordingObserver pane;
    page.Attach(&pane);
    page.OnPageActivate();
    page.CommitPaneEdits();
    page.OnPageDeactivate();
    // Activation sends 0, the commit 2 and deactivation 1, once each and in call order.
    EXPECT_EQ(pane.codes, (std::vector<int>{0, 2, 1}));
    // The pane is destroyed before the page, so it is detached while both still exist.
    page.Detach(&pane);
}

TEST(AcceleratorTableTest, EveryKeyNamesOneCommand)
{
    struct Case {
        QKeyCombination key;
        int command;
    };
    // A result of 0 means that the key has no command, as for plain Insert and Ctrl+A.
    const Case cases[] = {
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Insert), kCommandCopy},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert), kCommandPaste},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_F7), kCommandRebuildAll},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab),
         kCommandPreviousTab},
        {QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_1),
         kCommandContentTab},
        {QKeyCombination(Qt::Key_F6), kCommandNextPane},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), kCommandPreviousPane},
        {QKeyCombination(Qt::Key_Insert), 0},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_A), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindAcceleratorCommand(c.key), c.command)
            << QKeySequence(c.key).toString().toStdString();
    }
    std::set<int> keys;
    for (const AcceleratorEntry& entry : GetAcceleratorTable()) {
        // toCombined packs key and modifiers into one int, so Ctrl+Insert and Shift+Insert differ,
        // while a repeated combination makes insert report false.
        EXPECT_TRUE(keys.insert(entry.key.toCombined()).second);
    }
    // Pins the table's size: adding or removing an entry means changing this number too.
    EXPECT_EQ(keys.size(), 25u);
}

} // namespace
