/*
 * Checks the scanners that cut an expression into blanks, identifiers, operators, quoted strings,
 * numbers and delimited blocks. They share one convention: text and a start index go in, 1 or 0
 * comes back, and the end index receives the position just after what was read. The tables preset
 * the outputs to marker values, so an output that a scanner left alone can be told from one it
 * wrote.
 */
#include <gtest/gtest.h>

#include "Shared/LayoutModel/ExpressionTokenizer.h"

TEST(ExpressionTokenizer, OperatorTable)
{
    const TokenList& table = OperatorTokens();
    EXPECT_EQ(table.GetTokens().size(), 51u);
    EXPECT_EQ(table.GetLongestLength(), 6);
    // Equal neighbours count as sorted, so the doubled ".*" is allowed here.
    EXPECT_TRUE(std::is_sorted(table.GetTokens().begin(), table.GetTokens().end()));
    EXPECT_EQ(std::count(table.GetTokens().begin(), table.GetTokens().end(), ".*"), 2);
    EXPECT_TRUE(table.Contains("sizeof"));
    // The start of a longer entry is no match; the whole token has to be listed.
    EXPECT_FALSE(table.Contains("size"));
}

TEST(ExpressionTokenizer, Scanners)
{
    enum Kind { Blank, Identifier, Operator, Quoted, Number };
    struct Case {
        const char* name;
        Kind kind;
        std::string text;
        int start;
        int result;
        int end;           // -1: end must stay untouched
        std::string token; // token, identifier, content or number as text
    };
    // In "a<<=b" from index 1 the scanner passes over the shorter "<<" and takes "<<=" at 1 to 3,
    // so end is 4. A carriage return is not skipped, yet the call succeeds with end 0, while a
    // start at or outside the text's bounds fails. An unterminated quote fails but still moves end
    // to where scanning stopped.
    const Case cases[] = {
        {"blanks stop at x", Blank, " \t\nx", 0, 1, 3, ""},
        {"carriage return is no blank", Blank, "\rx", 0, 1, 0, ""},
        {"only blanks", Blank, "a  ", 1, 1, 3, ""},
        {"start at end", Blank, "ab", 2, 0, -1, ""},
        {"negative start", Blank, "ab", -1, 0, -1, ""},
        {"identifier", Identifier, "_a1+", 0, 1, 3, "_a1"},
        {"digit first", Identifier, "1a", 0, 0, -1, ""},
        {"longest operator", Operator, "a<<=b", 1, 1, 4, "<<="},
        {"shift before letter", Operator, "<<b", 0, 1, 2, "<<"},
        {"arrow star", Operator, "->*x", 0, 1, 3, "->*"},
        {"sizeof", Operator, "sizeof(x)", 0, 1, 6, "sizeof"},
        {"no operator", Operator, "#", 0, 0, -1, ""},
        {"escaped quote kept", Quoted, "'a\\'b'", 0, 1, 6, "a\\'b"},
        {"double quotes", Quoted, "x\"it's\"y", 1, 1, 7, "it's"},
        {"escaped backslash closes", Quoted, "\"a\\\\\"z", 0, 1, 5, "a\\\\"},
        {"unterminated stops at line feed", Quoted, "\"abc\nmore", 0, 0, 4, "unset"},
        {"unterminated to the end", Quoted, "\"abc", 0, 0, 4, "unset"},
        {"no quote", Quoted, "abc", 0, 0, -1, "unset"},
        {"number", Number, "120x", 0, 1, 3, "120"},
        {"zero is no number", Number, "0", 0, 0, -1, ""},
        {"leading zero", Number, "012", 0, 0, -1, ""},
        {"largest int", Number, "2147483647)", 0, 1, 10, "2147483647"},
        {"one beyond int", Number, "2147483648", 0, 0, -1, ""},
        {"would wrap to 1", Number, "4294967297", 0, 0, -1, ""},
        {"far beyond", Number, "99999999999999999999999", 0, 0, -1, ""},
    };
    for (const Case& c : cases) {
        int end = -1;
        // An empty quoted string would be a valid result, so the preset has to be something else.
        std::string token = c.kind == Quoted ? "unset" : "";
        int number = 0;
        int result = 0;
        switch (c.kind) {
        case Blank: result = SkipWhitespace(c.text, c.start, &end); break;
        case Identifier: result = ScanIdentifier(c.text, c.start, &end, &token); break;
        case Operator: result = ScanOperator(c.text, c.start, &end, &token); break;
        case Quoted: result = ScanQuotedString(c.text, c.start, &end, &token); break;
        case Number:
            result = ScanNumber(c.text, c.start, &end, &number);
            // A failed scan leaves the token empty, so the table needs no number for the failing
            // rows.
            if (result == 1)
                token = std::to_string(number);
            break;
        }
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
        EXPECT_EQ(token, c.token) << c.name;
    }
    int end = 0;
    // Without a place for the end index the call fails, although the text itself could be scanned.
    EXPECT_EQ(SkipWhitespace("a", 0, nullptr), 0);
    EXPECT_EQ(ScanDigits("907", 0, &end), 1);
    EXPECT_EQ(end, 3);
}

TEST(ExpressionTokenizer, DelimitedBlocks)
{
    struct Case {
        std::string text;
        int start;
        int result;
        int end;
        std::string content;
        int unterminated;
    };
    // A missing closer is still a success: "{$ x" gives the rest of the text and sets the flag to
    // 1. In "{$$}" the content starts at index 2, behind the opener, so the closer is found there
    // and the content is empty.
    const Case cases[] = {
        {"a{$ x $}b", 1, 1, 8, " x ", 0},
        {"{$ x", 0, 1, 4, " x", 1},
        {"a{$ x $}b", 0, 0, -1, "unset", -1},
        {"{", 0, 0, -1, "unset", -1},
        {"{$$}", 0, 1, 4, "", 0},
    };
    for (const Case& c : cases) {
        int end = -1;
        std::string content = "unset";
        int unterminated = -1;
        EXPECT_EQ(ScanDelimited("{$", "$}", c.text, c.start, &end, &content, &unterminated),
                  c.result)
            << c.text;
        EXPECT_EQ(end, c.end) << c.text;
        EXPECT_EQ(content, c.content) << c.text;
        EXPECT_EQ(unterminated, c.unterminated) << c.text;
    }
    // All three outputs are optional here, unlike the end index of SkipWhitespace.
    EXPECT_EQ(ScanDelimited("<$", "$>", "<$x$>", 0, nullptr, nullptr, nullptr), 1);
}
