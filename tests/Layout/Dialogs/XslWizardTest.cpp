/*
 * Checks the functions that turn a stored value into a list of typed parts and back, without any
 * dialog. Most cases are tables run in a loop: read a value, describe its parts as text, build the
 * value again and compare both results. A value is either plain text or an expression marked by
 * "=", and the tests pin down where that line runs, how values are normalised on the way back and
 * which ones are refused. The last test covers the joining rules and the table of built-in
 * functions.
 */
#include <gtest/gtest.h>

#include "Layout/Dialogs/XslWizard.h"
#include "Shared/Base/VeskException.h"

namespace {

// One line per part: "<type>:<value>".
std::string Describe(const std::vector<XslExpressionPart>& parts)
{
    // The type is printed as its number; in the tables below 0 is fixed text, 1 a built-in
    // function and 2 a path. A function's value is its name without parentheses.
    std::string text;
    for (const XslExpressionPart& part : parts)
        text += std::to_string(part.type) + ":" + part.value + "\n";
    return text;
}

// Returns the message of the exception raised by reading, or "no error" when reading succeeds, so
// that a wrongly accepted value shows up as a plain string mismatch.
std::string SyntaxErrorOf(const std::string& value)
{
    try {
        (void)ReadPartsFromValue(value);
    } catch (const CVeskException& e) {
        return e.GetMessage();
    }
    return "no error";
}

}  // namespace

// Reading and storing need not give back the same string, since storing writes one canonical form.
// For example "=kx:getListPos ( )" loses its blanks, "='x'" becomes the literal x, and
// "=concat('a' b , c )" gains the missing comma. Opening a value and pressing OK may therefore
// change its spelling, but these are the permitted changes.
TEST(XslWizardTest, StoredValuesOpenAsPartsAndComeBackOnOk)
{
    struct Case {
        const char* name;
        std::string value;
        std::string parts;  // Describe() of the parts read
        std::string back;   // the value the builder stores for them unchanged
    };
    const Case cases[] = {
        {"concat of a text and a function", "=concat('Page ', kx:getPagePos())",
         "0:Page \n1:kx:getPagePos\n", "=concat('Page ', kx:getPagePos())"},
        {"literal", "Hello", "0:Hello\n", "Hello"},
        {"literal with quotes and apostrophes", "say \"hi\" it's", "0:say \"hi\" it's\n",
         "say \"hi\" it's"},
        {"unknown kx function is a path", "=kx:element('news')/title",
         "2:kx:element('news')/title\n", "=kx:element('news')/title"},
        {"built-in function", "=kx:getLanguage()", "1:kx:getLanguage\n", "=kx:getLanguage()"},
        {"blanks inside a function call", "=kx:getListPos ( )", "1:kx:getListPos\n",
         "=kx:getListPos()"},
        {"concat without a parenthesis", "=concat", "", ""},
        {"text after concat is ignored", "=concat('a', b) junk here", "0:a\n2:b\n",
         "=concat('a', b)"},
        {"comma inside parentheses or apostrophes stays in the path",
         "=concat(substring(a, 2), b[@c=','])", "2:substring(a, 2)\n2:b[@c=',']\n",
         "=concat(substring(a, 2), b[@c=','])"},
        {"double-quoted text is fixed text", "=concat(\"it's\", kx:getGridPos())",
         "0:it's\n1:kx:getGridPos\n", "=concat(concat('it',\"'\",'s'), kx:getGridPos())"},
        {"text holding quotes inside an expression",
         "=concat('say \"hi\"', kx:getIteratorPos())", "0:say \"hi\"\n1:kx:getIteratorPos\n",
         "=concat('say \"hi\"', kx:getIteratorPos())"},
        {"one quoted text is stored as its literal", "='x'", "0:x\n", "x"},
        {"blanks next to operators stay in the path", "=count(news) > 1 and a = 'b c'",
         "2:count(news) > 1 and a = 'b c'\n", "=count(news) > 1 and a = 'b c'"},
        {"a path with blanks inside concat", "=concat(a div 2, 'x')", "2:a div 2\n0:x\n",
         "=concat(a div 2, 'x')"},
        {"blanks between parts of concat", "=concat('a' b , c )", "0:a\n2:b\n2:c\n",
         "=concat('a', b, c)"},
        {"empty value", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<XslExpressionPart> parts = ReadPartsFromValue(c.value);
        EXPECT_EQ(Describe(parts), c.parts);
        EXPECT_EQ(MakeValueFromParts(parts), c.back);
    }
}

// Plain text is stored as it is unless it would later be taken for something else: a leading "=",
// even after blanks, or one of the markers "{{", "{$" and "<$". Such text is stored as a quoted
// expression instead. Single braces, or an "=" further in, need no quoting, as the last case
// shows.
TEST(XslWizardTest, AFixedTextThatTheBuildWouldReadStaysText)
{
    struct Case {
        const char* text;
        const char* value;  // what the builder stores for the one fixed-text part
    };
    const Case cases[] = {
        {"=x", "='=x'"},
        {" = 5 apples", "=' = 5 apples'"},
        {"=it's", "=concat('=it',\"'\",'s')"},
        {"{{price}}", "='{{price}}'"},
        {"a {$ b $}", "='a {$ b $}'"},
        {"a <$ b", "='a <$ b'"},
        {"a = b { c }", "a = b { c }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        XslExpressionPart part;
        SetFixedTextPart(c.text, &part);
        const std::string value = MakeValueFromParts({part});
        EXPECT_EQ(value, c.value);
        // Opened again and confirmed: the same text, the same value.
        const std::vector<XslExpressionPart> read = ReadPartsFromValue(value);
        std::string text;
        // One text may come back as several parts: "='it's" style values such as
        // concat('=it',"'",'s') read as "=it", an apostrophe and "s". Each must be fixed text, and
        // together they must spell the original.
        for (const XslExpressionPart& piece : read) {
            EXPECT_EQ(piece.type, kXslPartFixedText);
            text += piece.value;
        }
        EXPECT_EQ(text, c.text);
        // Compares parts and not strings, so another round of storing and reading must not split
        // or merge anything further.
        EXPECT_EQ(Describe(ReadPartsFromValue(MakeValueFromParts(read))), Describe(read));
    }
    // Blanks before the marker make an expression for the build, and so for the builder.
    EXPECT_EQ(Describe(ReadPartsFromValue(" =kx:getLanguage()")), "1:kx:getLanguage\n");
}

// An empty expression, two names or two literals side by side, an operator between literals inside
// concat, and an unclosed concat are all refused with the same message. Blanks do separate parts
// inside concat, so "='a' 'b'" fails only because it stands outside one.
TEST(XslWizardTest, UnreadableValuesAreSyntaxErrors)
{
    for (const char* value : {"=", "=a b", "=concat('a' + 'b')", "=concat(", "='a' 'b'"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(SyntaxErrorOf(value), "Syntax error.");
    }
}

TEST(XslWizardTest, PartTextsAndTheFunctionTable)
{
    XslExpressionPart text;
    SetFixedTextPart("it's", &text);
    XslExpressionPart function;
    // Functions are set by their index in the table; index 3 is kx:getPagePos.
    SetFunctionPart(3, &function);
    XslExpressionPart path;
    SetPathPart("a/@b", &path);
    EXPECT_EQ(PartToText(text), "concat('it',\"'\",'s')");
    EXPECT_EQ(PartToText(function), "kx:getPagePos()");
    // No parts give an empty string, one part stands alone, and only two or more are wrapped in
    // concat. The "=" is not added at this level.
    EXPECT_EQ(JoinParts({}), "");
    EXPECT_EQ(JoinParts({path}), "a/@b");
    EXPECT_EQ(JoinParts({path, function}), "concat(a/@b, kx:getPagePos())");
    XslExpressionPart cleared = path;
    ClearPart(&cleared);
    // A cleared part is an empty fixed text, not a part without a type.
    EXPECT_EQ(Describe({cleared}), "0:\n");

    // Name and description must each lead back to the same index, which also means that no two
    // entries share either of them.
    for (int i = 0; i < kBuiltinFunctionCount; ++i) {
        EXPECT_EQ(GetBuiltinFunctionIndex(GetBuiltinFunctionName(i)), i);
        EXPECT_EQ(GetBuiltinFunctionIndexByDescription(GetBuiltinFunctionDescription(i)), i);
    }
    EXPECT_EQ(GetBuiltinFunctionDescription(0),
              "kx:getGridPos() : Position of the current item in the parent grid");
    EXPECT_EQ(GetBuiltinFunctionDescription(5),
              "kx:getIteratorPos() : Position of the current item in an iterator");
    // The valid indexes are 0 to 5, so 6 is the first one past the end. The lookup by name is
    // case-sensitive and throws for an unknown name instead of returning a marker index.
    EXPECT_THROW(GetBuiltinFunctionName(6), CVeskException);
    EXPECT_THROW(GetBuiltinFunctionIndex("kx:getgridpos"), CVeskException);
    XslExpressionPart odd;
    // Types run from 0 to 2, so 3 is the first value with no text form.
    odd.type = 3;
    EXPECT_THROW(PartToText(odd), CVeskException);
}
