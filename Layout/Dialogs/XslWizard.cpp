/*
 * Turns expression text into a list of parts and a list of parts back into text. Reading starts at
 * ReadPartsFromValue, which tells an expression from plain text and hands the former to
 * ParseExpression; that calls ParsePart for each part, trying a quoted string first, then a known
 * function call, then a path. Writing starts at MakeValueFromParts and goes through JoinParts to
 * PartToText. The scanners share no state: each takes a position and passes on the position after
 * what it read, so a caller continues from there.
 */
#include "Layout/Dialogs/XslWizard.h"

#include <string_view>

#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/LayoutModel/ExpressionTokenizer.h"
#include "Shared/Base/VeskException.h"

namespace {

struct BuiltinFunction {
    const char* name;
    const char* description;
};

// A row's position is the index that the lookups take and return. The row count must equal
// kBuiltinFunctionCount: with fewer rows the rest would hold null names, which the comparisons
// cannot take. Names stand without parentheses, because PartToText adds them.
const BuiltinFunction kBuiltinFunctions[kBuiltinFunctionCount] = {
    {"kx:getGridPos", "kx:getGridPos() : Position of the current item in the parent grid"},
    {"kx:getGridColumn", "kx:getGridColumn() : Current column number of the parent grid"},
    {"kx:getListPos", "kx:getListPos() : Position of the current item in a list"},
    {"kx:getPagePos", "kx:getPagePos() : Current page number when using a page splitter"},
    {"kx:getLanguage", "kx:getLanguage() : Currently selected language name"},
    {"kx:getIteratorPos", "kx:getIteratorPos() : Position of the current item in an iterator"},
};

[[noreturn]] void ThrowSyntaxError()
{
    ThrowVeskException("Syntax error.");
}

// Gives the position after any blanks at pos, or pos itself when there are none, so it can be
// called again without harm.
int Skip(const std::string& text, int pos)
{
    int end = pos;
    return SkipWhitespace(text, pos, &end) ? end : pos;
}

// The whole operator token must equal `expected`. `*end` is written only on success, and since pos
// is passed by value, callers may pass one variable as both pos and end.
bool ScanOperatorAt(const std::string& text, int pos, const char* expected, int* end)
{
    std::string token;
    int after = pos;
    if (!ScanOperator(text, pos, &after, &token) || token != expected)
        return false;
    *end = after;
    return true;
}

// "prefix:name ( )" at pos, blanks allowed before each parenthesis; the joined name and the
// position after ")".
bool ScanFunctionCall(const std::string& text, int pos, std::string* name, int* end)
{
    std::string prefix;
    std::string local;
    int at = pos;
    if (!ScanIdentifier(text, at, &at, &prefix) || !ScanOperatorAt(text, at, ":", &at) ||
        !ScanIdentifier(text, at, &at, &local))
        return false;
    at = Skip(text, at);
    if (!ScanOperatorAt(text, at, "(", &at))
        return false;
    at = Skip(text, at);
    if (!ScanOperatorAt(text, at, ")", &at))
        return false;
    *name = prefix + ":" + local;
    *end = at;
    return true;
}

// Includes "(", "[" and ",", after which an operand is still to come. The closing ")" and "]" are
// left out because they end an operand: in "f(x) b" the blank separates two operands.
bool IsOperatorChar(char c)
{
    return std::string_view("=!<>|+-*/,([").find(c) != std::string_view::npos;
}

// The XPath operators written as words.
bool IsOperatorWord(std::string_view word)
{
    return word == "and" || word == "or" || word == "div" || word == "mod";
}

// "-" and "." count as word characters, so "my-and" is one word and is not taken for the operator
// "and".
bool IsWordChar(char c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-' || c == '.';
}

// Whether the blanks at [blankStart, blankEnd) stand between two operands: then they end a
// path, so that two paths side by side are told apart; blanks next to an operator are part of
// the path ("a = 1", "count(x) > 1", "a and b").
bool BlanksSeparateOperands(const std::string& text, int pathStart, int blankStart, int blankEnd)
{
    // Blanks that run to the end of the text end the path. The second test also keeps the read of
    // text[blankStart - 1] from going before the path.
    if (blankEnd >= static_cast<int>(text.size()) || blankStart <= pathStart)
        return true;
    const char before = text[blankStart - 1];
    const char after = text[blankEnd];
    if (IsOperatorChar(before) || IsOperatorChar(after) || after == ')' || after == ']')
        return false;
    // Widen to the whole words on both sides of the blanks. In "a and b" the first gap has "and"
    // after it and the second has "and" before it, so neither ends the path; in "a b" neither word
    // is an operator, so the gap does.
    int wordStart = blankStart;
    while (wordStart > pathStart && IsWordChar(text[wordStart - 1]))
        --wordStart;
    int wordEnd = blankEnd;
    while (wordEnd < static_cast<int>(text.size()) && IsWordChar(text[wordEnd]))
        ++wordEnd;
    const std::string_view view(text);
    return !IsOperatorWord(view.substr(wordStart, blankStart - wordStart)) &&
           !IsOperatorWord(view.substr(blankEnd, wordEnd - blankEnd));
}

// A location path runs to the first "," or unopened ")" outside quotes, parentheses and
// brackets, to blanks between two operands there, or to the end.
int ScanPathEnd(const std::string& text, int pos)
{
    char quote = 0;
    // One counter serves both parentheses and brackets; it tracks nesting without checking that
    // the kinds match.
    int depth = 0;
    int i = pos;
    for (; i < static_cast<int>(text.size()); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            // A closer at depth 0 was not opened by this path, so it belongs to the surrounding
            // concat call and is left for the caller.
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0 && c == ',') {
            break;
        } else if (depth == 0 && IsTokenBlank(c)) {
            int blankEnd = i;
            while (blankEnd < static_cast<int>(text.size()) && IsTokenBlank(text[blankEnd]))
                ++blankEnd;
            if (BlanksSeparateOperands(text, pos, i, blankEnd))
                break;
            // The loop's ++i then lands on the first character after the blanks, so a run of
            // blanks is judged once.
            i = blankEnd - 1;
        }
    }
    return i;
}

// One part at pos; the position after it and its following blanks.
XslExpressionPart ParsePart(const std::string& text, int pos, int* end)
{
    if (pos < 0 || pos >= static_cast<int>(text.size()))
        ThrowSyntaxError();
    const int start = Skip(text, pos);
    XslExpressionPart part;
    std::string content;
    int after = start;
    // A part that starts with a string literal ends at its closing quote; what follows is left to
    // the caller.
    if (ScanQuotedString(text, start, &after, &content)) {
        SetFixedTextPart(content, &part);
        *end = Skip(text, after);
        return part;
    }
    std::string name;
    if (ScanFunctionCall(text, start, &name, &after)) {
        // An unknown name makes GetBuiltinFunctionIndex throw before the part or `*end` is
        // written, so a call such as "kx:other()" can still be read from `start` as a path.
        try {
            SetFunctionPart(GetBuiltinFunctionIndex(name), &part);
            *end = Skip(text, after);
            return part;
        } catch (const CVeskException&) {
            // Not one of ours: read as a path below.
        }
    }
    int pathEnd = ScanPathEnd(text, start);
    // Blanks before a "," or ")" do not stop ScanPathEnd, so they are cut off here. For "concat(a
    // )" the scan runs from 7 to 9 and the path is cut to [7, 8), which is "a".
    while (pathEnd > start && IsTokenBlank(text[pathEnd - 1]))
        --pathEnd;
    // Nothing stood before the delimiter, as in "concat()" or after a trailing comma. Throwing
    // here also keeps ParseExpression's loop from standing still on an empty path.
    if (pathEnd == start)
        ThrowSyntaxError();
    SetPathPart(text.substr(start, pathEnd - start), &part);
    *end = Skip(text, pathEnd);
    return part;
}

}  // namespace

void SetFixedTextPart(const std::string& text, XslExpressionPart* part)
{
    VESK_CHECK_ARGS(part != nullptr);
    part->type = kXslPartFixedText;
    part->value = text;
}

void SetFunctionPart(int index, XslExpressionPart* part)
{
    VESK_CHECK_ARGS(part != nullptr);
    // The name is looked up before the type is set, so an invalid index throws with the part
    // unchanged.
    part->value = GetBuiltinFunctionName(index);
    part->type = kXslPartFunction;
}

void SetPathPart(const std::string& path, XslExpressionPart* part)
{
    VESK_CHECK_ARGS(part != nullptr);
    part->type = kXslPartPath;
    part->value = path;
}

void ClearPart(XslExpressionPart* part)
{
    SetFixedTextPart(std::string(), part);
}

std::string GetBuiltinFunctionName(int index)
{
    VESK_CHECK_ARGS(index >= 0 && index < kBuiltinFunctionCount);
    return kBuiltinFunctions[index].name;
}

int GetBuiltinFunctionIndex(const std::string& name)
{
    for (int i = 0; i < kBuiltinFunctionCount; ++i) {
        if (name == kBuiltinFunctions[i].name)
            return i;
    }
    VESK_THROW_INVALID_ARGS();
}

std::string GetBuiltinFunctionDescription(int index)
{
    VESK_CHECK_ARGS(index >= 0 && index < kBuiltinFunctionCount);
    return kBuiltinFunctions[index].description;
}

int GetBuiltinFunctionIndexByDescription(const std::string& description)
{
    for (int i = 0; i < kBuiltinFunctionCount; ++i) {
        if (description == kBuiltinFunctions[i].description)
            return i;
    }
    VESK_THROW_INVALID_ARGS();
}

std::string PartToText(const XslExpressionPart& part)
{
    switch (part.type) {
    case kXslPartFixedText:
        return MakeXPathStringLiteral(part.value);
    case kXslPartFunction:
        // The stored name has no parentheses: "kx:getListPos" becomes "kx:getListPos()", the form
        // ScanFunctionCall reads back.
        return part.value + "()";
    case kXslPartPath:
        return part.value;
    default:
        VESK_THROW_INVALID_ARGS();
    }
}

std::string JoinParts(const std::vector<XslExpressionPart>& parts)
{
    if (parts.empty())
        return std::string();
    // XPath's concat needs at least two arguments, so a single part stands alone.
    if (parts.size() == 1)
        return PartToText(parts.front());
    std::string text = "concat(";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += PartToText(parts[i]);
    }
    return text + ")";
}

void ParseExpression(const std::string& text, std::vector<XslExpressionPart>* parts)
{
    VESK_CHECK_ARGS(parts != nullptr);
    // Cleared before reading, so old parts never mix with new ones. After a syntax error inside
    // concat the vector may hold the parts read up to that point.
    parts->clear();
    int pos = Skip(text, 0);
    std::string identifier;
    int after = pos;
    if (ScanIdentifier(text, pos, &after, &identifier) && identifier == "concat") {
        pos = Skip(text, after);
        if (!ScanOperatorAt(text, pos, "(", &pos))
            return;
        // For "concat('a', b)" the first part is read at 7 and ends at 10, the comma moves pos to
        // 11, the blank is skipped, b is read at 12, and ")" at 13 ends the call.
        for (;;) {
            pos = Skip(text, pos);
            parts->push_back(ParsePart(text, pos, &pos));
            pos = Skip(text, pos);
            std::string token;
            // Without an operator here the next part is read directly, so "concat(a b)" gives two
            // parts. At the end of the text ParsePart throws, which is how an unclosed call is
            // reported.
            if (!ScanOperator(text, pos, &after, &token))
                continue;
            if (token == ")")
                return;
            if (token != ",")
                ThrowSyntaxError();
            pos = after;
        }
    }
    // Outside concat the text must be exactly one part: "a b" leaves "b" unread and is a syntax
    // error.
    parts->push_back(ParsePart(text, pos, &pos));
    pos = Skip(text, pos);
    if (pos != static_cast<int>(text.size()))
        ThrowSyntaxError();
}

std::string MakeValueFromParts(const std::vector<XslExpressionPart>& parts)
{
    // Only a lone fixed text is stored as plain text. Paths a and b give "=concat(a, b)", and a
    // lone path a/b gives "=a/b".
    if (parts.size() == 1 && parts.front().type == kXslPartFixedText)
        return MakeFixedTextValue(parts.front().value);
    const std::string joined = JoinParts(parts);
    // No "=" is put before an empty result, so an empty list is stored as an empty value.
    return joined.empty() ? joined : "=" + joined;
}

std::vector<XslExpressionPart> ReadPartsFromValue(const std::string& value)
{
    std::vector<XslExpressionPart> parts;
    // Read as the build reads it: blanks may stand before the marker.
    if (IsExpressionValue(value)) {
        ParseExpression(StripExpressionMarker(value), &parts);
    } else if (!value.empty()) {
        // Plain text is kept whole as one part and not parsed; an empty value gives an empty list.
        XslExpressionPart part;
        SetFixedTextPart(value, &part);
        parts.push_back(part);
    }
    return parts;
}
