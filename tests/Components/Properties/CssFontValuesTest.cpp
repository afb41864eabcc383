/*
 * Checks how CSS font texts are parsed into a value object and written back as CSS. The tests pass
 * six texts through one helper, which parses them, hands out the parsed values on request and
 * returns the texts written from them. Tables of cases compare either the parsed fields, including
 * those of an older form with semicolons and the word none, or the written texts. The last check
 * feeds written output back in, so reading and writing have to agree on quoting.
 */
#include <gtest/gtest.h>

#include "Components/Properties/CssFontValues.h"

namespace {

// The members stand in the parameter order of FromCss and ToCss, and the brace lists in the cases
// rely on it: families, size, colour, weight, style, decoration.
struct CssTexts {
    std::string families, size, colour, weight, style, decoration;
};

// Parses the texts and writes them again at once. Pass `values` to look at the parsed state; the
// object there is overwritten whole, so one may serve several cases in a row.
CssTexts RoundTrip(const CssTexts& in, CssFontValues* values = nullptr)
{
    const CssFontValues read = CssFontValues::FromCss(in.families, in.size, in.colour, in.weight,
                                                      in.style, in.decoration);
    if (values != nullptr) {
        *values = read;
    }
    CssTexts out;
    read.ToCss(out.families, out.size, out.colour, out.weight, out.style, out.decoration);
    return out;
}

} // namespace

TEST(CssFontValuesTest, ReadsTheCssValues)
{
    CssFontValues values;
    RoundTrip({"Arial ; ; Verdana", "12px", "red", "bold", "oblique", "underline overline"},
              &values);
    EXPECT_EQ(values.families, (std::vector<std::string>{"Arial", "Verdana"}));
    EXPECT_EQ(values.size, "12px");
    EXPECT_EQ(values.colour, "red");
    EXPECT_TRUE(values.bold);
    EXPECT_TRUE(values.italic);
    EXPECT_TRUE(values.underline);
    EXPECT_TRUE(values.overline);
    EXPECT_FALSE(values.lineThrough);

    struct Case {
        const char* name;
        const char* weight;
        const char* style;
        bool bold;
        bool italic;
    };
    // The match is exact: neither a capital, a leading or trailing blank nor the number 700
    // switches a flag on.
    const Case cases[] = {
        {"exact words", "bold", "italic", true, true},
        {"capitals do not count", "Bold", "Italic", false, false},
        {"other values", "700", "normal", false, false},
        {"padded", " bold", "italic ", false, false},
    };
    for (const Case& c : cases) {
        RoundTrip({"", "", "", c.weight, c.style, ""}, &values);
        EXPECT_EQ(values.bold, c.bold) << c.name;
        EXPECT_EQ(values.italic, c.italic) << c.name;
    }
}

TEST(CssFontValuesTest, ReadsTheOldAndTheCssForms)
{
    struct Case {
        const char* name;
        CssTexts in;
        std::vector<std::string> families;
        bool bold, italic, underline, overline;
    };
    // Semicolons and commas both part families, but a semicolon inside quotes belongs to the name,
    // so 'A;B' stays one family. A backslash before a quote keeps the quote in the name.
    const Case cases[] = {
        {"older forms", {"Arial ; ; Verdana", "", "", "none", "none", "overline; underline"},
         {"Arial", "Verdana"}, false, false, true, true},
        {"CSS forms", {"\"Trebuchet MS\", 'A;B', sans-serif", "", "", "normal", "normal",
                       "underline overline"},
         {"Trebuchet MS", "A;B", "sans-serif"}, false, false, true, true},
        {"escapes in quotes", {"\"say \\\"hi\\\"\", x", "", "", "bold", "italic", ""},
         {"say \"hi\"", "x"}, true, true, false, false},
    };
    for (const Case& c : cases) {
        CssFontValues values;
        RoundTrip(c.in, &values);
        EXPECT_EQ(values.families, c.families) << c.name;
        EXPECT_EQ(values.bold, c.bold) << c.name;
        EXPECT_EQ(values.italic, c.italic) << c.name;
        EXPECT_EQ(values.underline, c.underline) << c.name;
        EXPECT_EQ(values.overline, c.overline) << c.name;
    }
}

TEST(CssFontValuesTest, WritesTheCssValuesBack)
{
    struct Case {
        const char* name;
        CssTexts in;
        CssTexts out;
    };
    // Weight and style come out as normal when off, whereas a decoration with nothing on is
    // written empty. Trebuchet MS needs no quotes; 3D Font gets them because a bare CSS identifier
    // cannot begin with a digit, while -x is a valid one.
    const Case cases[] = {
        {"families as a CSS list, empty ones dropped",
         {"Arial ; ; Verdana; Trebuchet MS; 3D Font; -x", "", "", "", "", ""},
         {"Arial, Verdana, Trebuchet MS, \"3D Font\", -x", "", "", "normal", "normal", ""}},
        {"capital Italic starts off and writes normal",
         {"", "1em", "#FF0000", "bold", "Italic", ""},
         {"", "1em", "#FF0000", "bold", "normal", ""}},
        {"decorations in their fixed order",
         {"", "", "", "", "oblique", "line-through underline overline"},
         {"", "", "", "normal", "italic", "overline underline line-through"}},
        {"a name with a quote", {"'a\"b', x", "", "", "", "", ""},
         {"\"a\\\"b\", x", "", "", "normal", "normal", ""}},
        {"none stays empty", {"", "", "", "", "", "none"}, {"", "", "", "normal", "normal", ""}},
    };
    for (const Case& c : cases) {
        const CssTexts out = RoundTrip(c.in);
        EXPECT_EQ(out.families, c.out.families) << c.name;
        EXPECT_EQ(out.size, c.out.size) << c.name;
        EXPECT_EQ(out.colour, c.out.colour) << c.name;
        EXPECT_EQ(out.weight, c.out.weight) << c.name;
        EXPECT_EQ(out.style, c.out.style) << c.name;
        EXPECT_EQ(out.decoration, c.out.decoration) << c.name;
    }
    // A written list reads back as the same families.
    CssFontValues values;
    // The three families are a"b, x y and 3D: one needs an escaped quote, one holds a blank and
    // one starts with a digit.
    RoundTrip({"'a\"b', x y, \"3D\"", "", "", "", "", ""}, &values);
    CssTexts written;
    values.ToCss(written.families, written.size, written.colour, written.weight, written.style,
                 written.decoration);
    CssFontValues again;
    RoundTrip(written, &again);
    EXPECT_EQ(again.families, values.families);
}
