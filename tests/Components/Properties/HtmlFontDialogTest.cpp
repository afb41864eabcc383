/*
 * Runs the font dialog modally, worked as a user would, and checks the texts it hands back. An
 * edit test arms a driver that acts on the shown dialog, then calls EditCssFont, which returns
 * once the driver has closed the dialog with OK or Escape. Typing and clicking go through small
 * helpers that send mouse and key events to the dialog's own controls. The checks cover untouched
 * texts coming back exactly, changed values being rewritten as CSS, and a cancelled edit leaving
 * the texts alone. The last test builds dialogs without running them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "Components/Properties/ColourPickerCB.h"
#include "Components/Properties/HtmlFontDialog.h"
#include "Components/Dialogs/ModalDialogDriver.h"

namespace {

struct CssTexts {
    std::string families, size, colour, weight, style, decoration;
};

// Runs EditCssFont on the texts; `act` works the shown dialog as a user would and closes it.
bool RunEditCssFont(CssTexts& texts, std::function<void(CHtmlFontDialog*)> act,
                    const std::string& title = "")
{
    // Armed first, because EditCssFont does not return while its dialog is open.
    WhenModalDialogShown<CHtmlFontDialog>(std::move(act));
    return EditCssFont(nullptr, title, texts.families, texts.size, texts.colour, texts.weight,
                       texts.style, texts.decoration);
}

void ClickOk(CHtmlFontDialog* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Replaces the text of a box's edit field by typing, as a user would.
void TypeInto(QComboBox* box, const char* text)
{
    // The double click puts the focus in the field; selecting and deleting then leave it empty, so
    // the new keys do not join the old text.
    QTest::mouseDClick(box->lineEdit(), Qt::LeftButton);
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(box->lineEdit(), QString::fromLatin1(text));
}

// Clicks the check box's indicator.
void ClickCheckBox(CHtmlFontDialog* dialog, const char* text)
{
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        // The label is compared with its mnemonic mark, so callers pass S&trikethrough, not
        // Strikethrough.
        if (box->text() == QLatin1String(text)) {
            // Eight pixels from the left edge meets the indicator; the centre of a box stretched
            // by its layout may lie beyond the label, where a click does nothing.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            return;
        }
    }
    // Not fatal: the caller goes on to its OK click, so the modal dialog still closes.
    ADD_FAILURE() << "no check box " << text;
}

void ExpectTexts(const CssTexts& actual, const CssTexts& expected, const char* name)
{
    EXPECT_EQ(actual.families, expected.families) << name;
    EXPECT_EQ(actual.size, expected.size) << name;
    EXPECT_EQ(actual.colour, expected.colour) << name;
    EXPECT_EQ(actual.weight, expected.weight) << name;
    EXPECT_EQ(actual.style, expected.style) << name;
    EXPECT_EQ(actual.decoration, expected.decoration) << name;
}

} // namespace

TEST(HtmlFontDialogTest, OkWithoutAChangeHandsBackWhatCameIn)
{
    // Several texts are not what the dialog itself would write, such as oblique, Italic, MEDIUM or
    // the semicolon form; an untouched field has to return them letter for letter.
    const CssTexts cases[] = {
        {"Qwv Serif ; ; Zyx Sans", "1.5em", "#FF8000", "bold", "italic", "underline overline"},
        {"", "14px", "navy", "", "oblique", "line-through"},
        {"", "", "", "", "", ""},
        {"", "", "", "none", "Italic", "overline; underline"},
        // Texts that only begin like an entry of the lists stay as written.
        {"DejaVu", "1", "b", "normal", "normal", ""},
        // Families beyond the five boxes stay after them.
        {"A, B, C, D, E, \"F G\"", "small", "Red", "", "", ""},
        {"\"Trebuchet MS\", sans-serif", "MEDIUM", "", "", "", ""},
    };
    for (const CssTexts& in : cases) {
        SCOPED_TRACE(in.families + "|" + in.size + "|" + in.colour + "|" + in.weight + "|" +
                     in.style + "|" + in.decoration);
        CssTexts texts = in;
        EXPECT_TRUE(RunEditCssFont(texts, ClickOk));
        ExpectTexts(texts, in, "unchanged");
    }
}

TEST(HtmlFontDialogTest, ChangedValuesAreWrittenAsCss)
{
    // Six families for five boxes: E has no box and has to survive the edit of A. The size 1 and
    // the colour b also begin entries such as 10px and black, and must be shown as they are.
    CssTexts texts{"DejaVu; A; B; C; D; E", "1", "b", "none", "none", "overline; underline"};
    EXPECT_TRUE(RunEditCssFont(texts, [](CHtmlFontDialog* dialog) {
        EXPECT_EQ(dialog->GetFamilyBox(0)->currentText().toStdString(), "DejaVu");
        EXPECT_EQ(dialog->GetSizeBox()->currentText().toStdString(), "1");
        EXPECT_EQ(dialog->GetColourBox()->currentText().toStdString(), "b");
        TypeInto(dialog->GetFamilyBox(1), "Qwv Serif 2");
        ClickCheckBox(dialog, "&Bold");
        ClickCheckBox(dialog, "&Italic");
        ClickCheckBox(dialog, "S&trikethrough");
        ClickOk(dialog);
    }));
    // Quotes appear around the new name because its last word starts with a digit. Ticking one
    // decoration rewrites the whole text, so the older semicolon form turns into the CSS one.
    ExpectTexts(texts,
                {"DejaVu, \"Qwv Serif 2\", B, C, D, E", "1", "b", "bold", "italic",
                 "overline underline line-through"},
                "changed");
}

TEST(HtmlFontDialogTest, FamiliesComeFromTheFilledBoxesInBoxOrder)
{
    CssTexts texts;
    EXPECT_TRUE(RunEditCssFont(texts, [](CHtmlFontDialog* dialog) {
        // Box 3 is filled before box 1, which tells box order from typing order; the empty boxes
        // leave no gaps in the result.
        TypeInto(dialog->GetFamilyBox(3), "Qwv Serif");
        TypeInto(dialog->GetFamilyBox(1), "Zyx Sans");
        ClickOk(dialog);
    }));
    EXPECT_EQ(texts.families, "Zyx Sans, Qwv Serif");
}

TEST(HtmlFontDialogTest, DefaultSizeAndColourComeBackEmpty)
{
    CssTexts texts{"", "12px", "red", "bold", "", "underline"};
    QString shownSize;
    QString shownColour;
    EXPECT_TRUE(RunEditCssFont(texts, [&](CHtmlFontDialog* dialog) {
        shownSize = dialog->GetSizeBox()->currentText();
        shownColour = dialog->GetColourBox()->currentText();
        TypeInto(dialog->GetSizeBox(), "Default");
        TypeInto(dialog->GetColourBox(), "Default");
        ClickCheckBox(dialog, "&Bold");
        ClickOk(dialog);
    }));
    EXPECT_EQ(shownSize.toStdString(), "12px");
    EXPECT_EQ(shownColour.toStdString(), "red");
    // Clearing bold writes normal, while the untouched style stays empty instead of becoming
    // normal.
    ExpectTexts(texts, {"", "", "", "normal", "", "underline"}, "Default chosen");
}

TEST(HtmlFontDialogTest, CancelChangesNothing)
{
    const CssTexts in{"Arial", "12px", "red", "bold", "italic", "underline"};
    CssTexts texts = in;
    EXPECT_FALSE(RunEditCssFont(texts, [](CHtmlFontDialog* dialog) {
        TypeInto(dialog->GetFamilyBox(0), "Qwv Serif");
        QTest::keyClick(dialog, Qt::Key_Escape);
    }));
    ExpectTexts(texts, in, "Cancel");
}

TEST(HtmlFontDialogTest, ShowsItsControls)
{
    CHtmlFontDialog dialog(nullptr, "");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Font Properties");
    EXPECT_EQ(CHtmlFontDialog(nullptr, "Heading font").windowTitle().toStdString(),
              "Heading font");
    std::vector<std::string> sizes;
    for (int i = 0; i < dialog.GetSizeBox()->count(); ++i) {
        sizes.push_back(dialog.GetSizeBox()->itemText(i).toStdString());
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"8px", "10px", "12px", "14px", "16px", "Default",
                                               "xx-small", "x-small", "small", "medium",
                                               "large", "x-large", "xx-large"}));
    std::vector<std::string> effects;
    for (const QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        effects.push_back(box->text().toStdString());
    }
    EXPECT_EQ(effects, (std::vector<std::string>{"&Bold", "&Italic", "&Overline",
                                                 "S&trikethrough", "&Underline"}));
    // Every family box offers the installed fonts.
    EXPECT_GT(dialog.GetFamilyBox(4)->count(), 0);
    EXPECT_EQ(dialog.GetFamilyBox(4)->count(), dialog.GetFamilyBox(0)->count());
}
