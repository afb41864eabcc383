/*
 * Checks a colour picker combo box through its real popup list, worked with key presses, while a
 * hook answers in place of the system colour dialog. The fixture shows the picker before a test
 * and drops the hook after it. A test that reaches the custom entry first installs an answer and
 * then chooses the last entry; the hook notes the colour the dialog was offered and either cancels
 * or hands back a colour. The checks then read the picker's text, index and entry colours and, for
 * the swatch, the painted pixels.
 */
#include <QAbstractItemView>
#include <functional>
#include <optional>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Components/Properties/ColourPickerCB.h"
#include "Components/Dialogs/SystemDialogs.h"

namespace {

class ColourPickerCBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_picker.resize(200, m_picker.sizeHint().height());
        m_picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_picker));
    }
    // The installed hook captures this fixture, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override { SetColourDialogHook({}); }

    // Opens the list, moves to the entry with the arrow keys and takes it with Enter, as a
    // user picks a colour.
    void ChooseEntry(int index)
    {
        m_picker.showPopup();
        QAbstractItemView* view = m_picker.view();
        // Home makes the start independent of the entry the list opened on: index 12 is then Home
        // and twelve presses of Down, which lands on red.
        QTest::keyClick(view, Qt::Key_Home);
        for (int i = 0; i < index; ++i) {
            QTest::keyClick(view, Qt::Key_Down);
        }
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_FALSE(view->isVisible());
    }

    // Answers the colour dialog with `chosen`, or cancels it when there is none.
    void AnswerColourDialog(std::optional<COLORREF> chosen)
    {
        SetColourDialogHook([this, chosen](QWidget*, COLORREF initial, COLORREF& result) {
            // Noted before the answer, so a cancelled dialog leaves its entry here too.
            m_initialColours.push_back(initial);
            if (!chosen) {
                return false;
            }
            result = *chosen;
            return true;
        });
    }

    CColourPickerCB m_picker;
    std::vector<COLORREF> m_initialColours;
};

} // namespace

TEST_F(ColourPickerCBTest, ListsDefaultTheSixteenNamesAndCustom)
{
    std::vector<std::string> texts;
    for (int i = 0; i < m_picker.count(); ++i) {
        texts.push_back(m_picker.itemText(i).toStdString());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Default", "aqua", "black", "blue", "fuchsia",
                                               "gray", "green", "lime", "maroon", "navy",
                                               "olive", "purple", "red", "silver", "teal",
                                               "yellow", "white", "Custom..."}));
    EXPECT_EQ(m_picker.GetCustomIndex(), 17);
    EXPECT_EQ(m_picker.currentIndex(), 0);
    EXPECT_EQ(m_picker.GetItemColour(9), MakeColorRef(0, 0, 0x80)); // navy
    EXPECT_EQ(m_picker.GetItemColour(0), MakeColorRef(0xFF, 0xFF, 0xFF));
}

TEST_F(ColourPickerCBTest, CancellingTheColourDialogRestoresThePreviousEntry)
{
    struct Case {
        const char* name;
        std::function<void(CColourPickerCB&)> show; // how the entry came to be shown
        int index;
        const char* text;
    };
    const Case cases[] = {
        {"chosen by the user", [this](CColourPickerCB&) { ChooseEntry(12); }, 12, "red"},
        {"selected by the program", [](CColourPickerCB& p) { p.setCurrentIndex(9); }, 9,
         "navy"},
        {"text set by the program",
         [](CColourPickerCB& p) {
             p.setCurrentIndex(-1);
             p.setEditText(QStringLiteral("#FF8000"));
         },
         -1, "#FF8000"},
    };
    AnswerColourDialog(std::nullopt);
    for (const Case& c : cases) {
        c.show(m_picker);
        ASSERT_EQ(m_picker.currentText().toStdString(), c.text) << c.name;
        // The hook appends to the same vector in each case; without this the second case would
        // find two colours.
        m_initialColours.clear();
        ChooseEntry(m_picker.GetCustomIndex());
        // A single black element shows two things: the dialog was asked once, and it started from
        // black even while red or navy was the shown entry.
        EXPECT_EQ(m_initialColours, std::vector<COLORREF>{MakeColorRef(0, 0, 0)}) << c.name;
        EXPECT_EQ(m_picker.currentIndex(), c.index) << c.name;
        EXPECT_EQ(m_picker.currentText().toStdString(), c.text) << c.name;
    }
}

TEST_F(ColourPickerCBTest, ACustomColourShowsItsTextSelectedAndItsSwatch)
{
    // Three different bytes, so a swap of red and blue would show in the text as #3CAB12.
    const COLORREF chosen = MakeColorRef(0x12, 0xAB, 0x3C);
    AnswerColourDialog(chosen);
    ChooseEntry(m_picker.GetCustomIndex());
    // Polls while events run, so the text may arrive after the key press has returned.
    QTRY_COMPARE(m_picker.lineEdit()->text(), QStringLiteral("#12AB3C"));
    EXPECT_EQ(m_picker.lineEdit()->selectedText(), QStringLiteral("#12AB3C"));
    EXPECT_EQ(m_picker.GetItemColour(m_picker.GetCustomIndex()), chosen);

    // The list, opened again, draws the custom entry's swatch in that colour, in the first
    // quarter of the row.
    m_picker.showPopup();
    QAbstractItemView* view = m_picker.view();
    const QRect row = view->visualRect(m_picker.model()->index(m_picker.GetCustomIndex(), 0));
    const QImage image = view->viewport()->grab().toImage();
    // An eighth of the width is the middle of the first quarter: in a row 200 wide the swatch is
    // probed at 25, and the point past it lies at 51.
    const QPoint inSwatch(row.left() + row.width() / 8, row.center().y());
    EXPECT_EQ(image.pixelColor(inSwatch), QColor(0x12, 0xAB, 0x3C));
    const QPoint pastSwatch(row.left() + row.width() / 4 + 1, row.center().y());
    EXPECT_NE(image.pixelColor(pastSwatch), QColor(0x12, 0xAB, 0x3C));
    m_picker.hidePopup();
}
