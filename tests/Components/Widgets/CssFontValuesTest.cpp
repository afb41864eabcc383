/*
 * Feeds CSS font strings through CssFontValues and checks both directions of the conversion.
 * RoundTrip parses six strings with FromCss, can hand the parsed object to the caller, and then
 * writes it back with ToCss, so one test looks at the parsed values and the other at the strings
 * that come back. Writing is not a plain copy: some inputs return in a normalised form.
 */
#include <gtest/gtest.h>

#include "Components/CssFontValues.h"

namespace {

struct CssTexts {
    std::string families, size, colour, weight, style, decoration;
};

// The parsed object is copied to values before ToCss runs, so a caller sees the outcome of parsing
// alone; with the default null pointer just the strings come back.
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
    // The family list is split at semicolons, trimmed and rid of blank entries, so three parts
    // give two names. The style word oblique sets the italic flag.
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
    // Weight and style are compared as whole words: case counts and padding is not trimmed, unlike
    // in the family list.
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

TEST(CssFontValuesTest, WritesTheCssValuesBack)
{
    struct Case {
        const char* name;
        CssTexts in;
        CssTexts out;
    };
    // An empty weight or style comes back as none, while an empty size, colour or decoration stays
    // empty.
    const Case cases[] = {
        {"families joined, empty ones dropped",
         {"Arial ; ; Verdana", "", "", "", "", ""},
         {"Arial; Verdana", "", "", "none", "none", ""}},
        {"capital Italic starts off and writes none",
         {"", "1em", "#FF0000", "bold", "Italic", ""},
         {"", "1em", "#FF0000", "bold", "none", ""}},
        {"decorations in their fixed order",
         {"", "", "", "", "oblique", "line-through underline overline"},
         {"", "", "", "none", "italic", "overline; underline; line-through"}},
        {"two decorations", {"", "", "", "", "", "underline overline"},
         {"", "", "", "none", "none", "overline; underline"}},
        {"none stays empty", {"", "", "", "", "", "none"}, {"", "", "", "none", "none", ""}},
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
}
