/*
 * Checks the conversion between HTML colour texts and COLORREF values in both directions. The
 * parser reports success and writes a colour in either case: the parsed one, or a fallback that is
 * passed in or taken from the application palette. The last test feeds the known colour names
 * through both functions and back.
 */
#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include "Components/Dialogs/HtmlColor.h"

TEST(HtmlColorTest, ParsesNamesAndSevenCharacterTexts)
{
    // The three channels differ, so a fallback with red and blue exchanged would be noticed.
    constexpr COLORREF face = MakeColorRef(0x12, 0x34, 0x56);
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        COLORREF colour;
    };
    const Case cases[] = {
        {"name with spaces", " Navy ", true, MakeColorRef(0x00, 0x00, 0x80)},
        {"name in capitals", "WHITE", true, MakeColorRef(0xFF, 0xFF, 0xFF)},
        {"lower-case digits", "#ff8000", true, MakeColorRef(0xFF, 0x80, 0x00)},
        {"stops at the first non-digit", "#12G456", true, MakeColorRef(0x56, 0x00, 0x00)},
        {"first character not examined", "x0000A0", true, MakeColorRef(0x00, 0x00, 0xA0)},
        {"trimmed to seven", "\t#0A0B0C\n", true, MakeColorRef(0x0A, 0x0B, 0x0C)},
        {"function form", "rgb(1,2,3)", false, face},
        {"short form", "#FFF", false, face},
        {"empty", "", false, face},
        {"unknown name", "orange", false, face},
    };
    for (const Case& c : cases) {
        // This start value equals no expected colour, so a failed parse that leaves the output
        // untouched is caught as well.
        COLORREF colour = 0xABCDEF;
        EXPECT_EQ(ParseHtmlColor(c.text, colour, face), c.ok) << c.name;
        EXPECT_EQ(colour, c.colour) << c.name;
    }
}

TEST(HtmlColorTest, FailureGivesThePaletteButtonFace)
{
    // The palette belongs to the whole application. It is put back so that later tests do not see
    // the changed button colour.
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Button, QColor(0x21, 0x43, 0x65));
    QApplication::setPalette(palette);
    COLORREF colour = 0;
    const bool ok = ParseHtmlColor("#FFF", colour);
    QApplication::setPalette(saved);
    EXPECT_FALSE(ok);
    EXPECT_EQ(colour, MakeColorRef(0x21, 0x43, 0x65));
}

TEST(HtmlColorTest, ColorToHtmlRoundTrips)
{
    // Red comes first, digits are upper case, and 0x0A keeps its leading zero.
    EXPECT_EQ(ColorToHtml(MakeColorRef(0x0A, 0xB0, 0xFF)), "#0AB0FF");
    for (const char* name : GetHtmlColorNames()) {
        COLORREF colour = 0;
        ASSERT_TRUE(ParseHtmlColor(name, colour, 0)) << name;
        COLORREF back = 0;
        EXPECT_TRUE(ParseHtmlColor(ColorToHtml(colour), back, 0)) << name;
        // The colours are compared and not the texts, because the second parse starts from the
        // "#RRGGBB" form of the name.
        EXPECT_EQ(back, colour) << name;
    }
}
