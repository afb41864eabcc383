/*
 * Checks that an edit control and a combo box handle the clipboard, undo and redo keys themselves.
 * The fixture gives their window shortcuts on those same keys and logs the ones that fire; an
 * empty log at the end of a key test means no key got past the control. Prepare puts focus, text
 * and selection into a known state, and the tests then send keys to the control and compare text,
 * clipboard and command states.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "Components/Controls/ComboBoxEx2.h"
#include "Components/Controls/EditEx.h"

namespace {

// A window with shortcuts on every key the controls claim, to show that none of them reaches
// the window while an edit control has the focus.
class EditKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_edit = new CEditEx(&m_window);
        m_combo = new CComboBoxEx2(&m_window);
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(m_edit);
        layout->addWidget(m_combo);
        for (const char* key : {"Ctrl+C", "Ctrl+Insert", "Ctrl+V", "Shift+Insert", "Ctrl+X",
                                "Shift+Delete", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z"}) {
            auto* action = new QAction(&m_window);
            action->setShortcut(QKeySequence(QString::fromLatin1(key)));
            // key is captured by value; the pointer stays valid because it points to a string
            // literal.
            QObject::connect(action, &QAction::triggered, [this, key] { m_windowKeys += key; });
            m_window.addAction(action);
        }
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Gives the control the focus with "hello world" in it, "world" selected.
    QWidget* Prepare(bool combo)
    {
        QWidget* control = combo ? static_cast<QWidget*>(m_combo) : m_edit;
        QLineEdit* edit = combo ? m_combo->lineEdit() : m_edit;
        control->setFocus();
        // setText clears the line edit's undo history, so CanUndo is false until a key is typed.
        // The selection covers 5 characters from position 6, "world".
        edit->setText(QStringLiteral("hello world"));
        edit->setSelection(6, 5);
        // For the combo box the key events have to go to the widget that took the focus, which may
        // be its inner line edit, so the caller sends to this one and not to the combo box.
        return QApplication::focusWidget();
    }

    QLineEdit* Edit(bool combo) { return combo ? m_combo->lineEdit() : m_edit; }

    QWidget m_window;
    CEditEx* m_edit = nullptr;
    CComboBoxEx2* m_combo = nullptr;
    std::string m_windowKeys;
};

} // namespace

TEST_F(EditKeysTest, ClipboardKeysWorkInBothControls)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;      // the control's text after the key
        const char* clipboard; // the clipboard after the key
    };
    const Case cases[] = {
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "hello world", "world"},
        {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, "hello world", "world"},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "hello ", "world"},
        {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, "hello ", "world"},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "hello there", "there"},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, "hello there", "there"},
    };
    for (bool combo : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (combo ? " in the combo box" : "");
            // Put back before every case: a copy or cut must turn "there" into "world", and a
            // paste must put "there" in place of the selected "world".
            QGuiApplication::clipboard()->setText(QStringLiteral("there"));
            QWidget* focused = Prepare(combo);
            QTest::keyClick(focused, c.key, c.modifiers);
            EXPECT_EQ(Edit(combo)->text().toStdString(), c.text) << name;
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboard) << name;
        }
    }
    EXPECT_EQ(m_windowKeys, "");
}

TEST_F(EditKeysTest, UndoOnlyInTheEditAndRedoNowhere)
{
    struct Case {
        const char* name;
        bool combo;
        const char* afterUndo;
    };
    const Case cases[] = {
        {"edit", false, "hello world"},
        {"combo box", true, "hello world!"},
    };
    for (const Case& c : cases) {
        QWidget* focused = Prepare(c.combo);
        // End drops the selection, so the typed "!" is appended rather than replacing "world".
        // Ctrl+Z then takes it away in the edit but leaves it in the combo box, and the redo keys
        // must leave both texts as they are.
        QTest::keyClick(focused, Qt::Key_End);
        QTest::keyClick(focused, Qt::Key_Exclam);
        QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Edit(c.combo)->text().toStdString(), c.afterUndo) << c.name;
        QTest::keyClick(focused, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Edit(c.combo)->text().toStdString(), c.afterUndo) << c.name;
    }
    EXPECT_EQ(m_windowKeys, "");
}

TEST_F(EditKeysTest, CommandStatesFollowSelectionClipboardAndHistory)
{
    Prepare(false);
    EXPECT_TRUE(m_edit->CanCut());
    EXPECT_TRUE(m_edit->CanCopy());
    EXPECT_FALSE(m_edit->CanUndo());
    QTest::keyClick(m_edit, Qt::Key_End);
    EXPECT_FALSE(m_edit->CanCut());
    EXPECT_FALSE(m_edit->CanCopy());
    QTest::keyClick(m_edit, Qt::Key_A);
    EXPECT_TRUE(m_edit->CanUndo());

    Prepare(true);
    EXPECT_TRUE(m_combo->CanCut());
    EXPECT_TRUE(m_combo->CanCopy());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_FALSE(m_combo->CanCopy());

    // The focus was last given to the combo box, so the paste state of the edit does not depend on
    // its having the focus.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    EXPECT_TRUE(m_edit->CanPaste());
    EXPECT_TRUE(m_combo->CanPaste());
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(m_edit->CanPaste());
    EXPECT_FALSE(m_combo->CanPaste());
}
