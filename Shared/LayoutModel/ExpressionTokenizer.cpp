/*
 * Recognises one token at a given index and keeps no state between calls, so a caller walks a text
 * by passing the end of one scan as the start of the next. The only shared data is the operator
 * table, built on first use and only read afterwards. A scanner that returns 0 leaves end alone,
 * except ScanQuotedString, which sets it for an unterminated string so that the caller can go on
 * behind it.
 */
#include "Shared/LayoutModel/ExpressionTokenizer.h"

#include <algorithm>
#include <climits>

namespace {

// The text's size itself counts as outside, so an empty text has no valid start, and a scanner
// that has passed this check may read the character at start.
bool Outside(const std::string& text, int start)
{
    return start < 0 || static_cast<size_t>(start) >= text.size();
}

}  // namespace

void TokenList::Add(const std::string& token)
{
    // Inserting at the lower bound keeps the list sorted after each call and puts a repeated token
    // next to its equal.
    auto position = std::lower_bound(m_tokens.begin(), m_tokens.end(), token);
    m_tokens.insert(position, token);
    m_longest = std::max(m_longest, static_cast<int>(token.size()));
}

// Compares whole tokens: "size" is not found although "sizeof" is in the operator table.
bool TokenList::Contains(const std::string& token) const
{
    return std::find(m_tokens.begin(), m_tokens.end(), token) != m_tokens.end();
}

TokenList BuildOperatorTokens()
{
    // The order here has no effect on matching, since ScanOperator tries lengths and not table
    // positions. Repeated entries only add equal tokens. "sizeof" makes the longest length 6.
    static const char* const kOperators[] = {
        "::", "[",  "]",  "(",  ")",  ".",  "->", "++",  "--",  "*",  "&",  "+",  "-",
        "!",  "~",  ".*", "sizeof", ".*", "->*", "*", "/",   "%",   "<<", ">>", "<",  ">",
        "<=", ">=", "==", "!=", "^",  "|",  "&&", "||",  "?",   ":",  "*=", "=",  "/=",
        "+=", "-=", "<<=", ">>=", "&=", "|=", "^=", ",", "%=",  ";",  "{",  "}",
    };
    TokenList list;
    for (const char* op : kOperators)
        list.Add(op);
    return list;
}

const TokenList& OperatorTokens()
{
    // A local static is initialised once even when several threads make the first call together.
    static const TokenList table = BuildOperatorTokens();
    return table;
}

bool IsTokenBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns 1 even when there is no blank to skip, with end equal to start. Text that is blank to
// its end gives end equal to its size, so check end before reading there.
int SkipWhitespace(const std::string& text, int start, int* end)
{
    if (Outside(text, start) || end == nullptr)
        return 0;
    size_t i = static_cast<size_t>(start);
    while (i < text.size() && IsTokenBlank(text[i]))
        ++i;
    *end = static_cast<int>(i);
    return 1;
}

int ScanIdentifier(const std::string& text, int start, int* end, std::string* identifier)
{
    if (Outside(text, start) || end == nullptr)
        return 0;
    size_t i = static_cast<size_t>(start);
    if (!IsAsciiLetter(text[i]) && text[i] != '_')
        return 0;
    ++i;
    while (i < text.size() && (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]) || text[i] == '_'))
        ++i;
    *end = static_cast<int>(i);
    if (identifier != nullptr)
        *identifier = text.substr(static_cast<size_t>(start), i - static_cast<size_t>(start));
    return 1;
}

int ScanOperator(const std::string& text, int start, int* end, std::string* token)
{
    if (Outside(text, start) || end == nullptr)
        return 0;
    const TokenList& table = OperatorTokens();
    // Caps the first try at the rest of the text and at the longest operator, so substr is never
    // asked for more than there is.
    const int n = std::min(static_cast<int>(text.size()) - start, table.GetLongestLength());
    // Going from long to short gives the longest match. For "<<=3" the lengths 4 and 3 are tried,
    // "<<=" is found and end is 3; counting upwards would stop at "<".
    for (int length = n; length >= 1; --length) {
        std::string candidate = text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
        if (table.Contains(candidate)) {
            *end = start + length;
            if (token != nullptr)
                *token = std::move(candidate);
            return 1;
        }
    }
    return 0;
}

int ScanQuotedString(const std::string& text, int start, int* end, std::string* content)
{
    if (Outside(text, start) || end == nullptr)
        return 0;
    const char quote = text[static_cast<size_t>(start)];
    if (quote != '"' && quote != '\'')
        return 0;
    for (size_t i = static_cast<size_t>(start) + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Steps over the backslash and the character after it, so an escaped quote does not
            // close the string. A backslash at the very end moves past the text and leaves the
            // string unterminated.
            ++i;
            continue;
        }
        if (text[i] == quote) {
            *end = static_cast<int>(i + 1);
            if (content != nullptr)
                *content = text.substr(static_cast<size_t>(start) + 1,
                                       i - static_cast<size_t>(start) - 1);
            return 1;
        }
    }
    // The search starts at the opening quote, so end is the first line feed after it. A string
    // that does find its closing quote may contain line feeds.
    const size_t lineFeed = text.find('\n', static_cast<size_t>(start));
    *end = static_cast<int>(lineFeed == std::string::npos ? text.size() : lineFeed);
    return 0;
}

int ScanDigits(const std::string& text, int start, int* end)
{
    if (Outside(text, start) || end == nullptr)
        return 0;
    size_t i = static_cast<size_t>(start);
    if (text[i] < '1' || text[i] > '9')
        return 0;
    ++i;
    while (i < text.size() && IsAsciiDigit(text[i]))
        ++i;
    *end = static_cast<int>(i);
    return 1;
}

int ScanNumber(const std::string& text, int start, int* end, int* value)
{
    if (Outside(text, start) || end == nullptr)
        return 0;
    int digitsEnd = 0;
    if (ScanDigits(text, start, &digitsEnd) == 0)
        return 0;
    // A number that does not fit is refused rather than wrapped into another one.
    long long number = 0;
    // The limit is checked after each digit, so the long long stays far from overflowing however
    // many digits follow. 2147483647 is accepted; 2147483648 gives 0 and leaves end and value
    // alone.
    for (int i = start; i < digitsEnd; ++i) {
        number = number * 10 + (text[static_cast<size_t>(i)] - '0');
        if (number > INT_MAX)
            return 0;
    }
    *end = digitsEnd;
    if (value != nullptr)
        *value = static_cast<int>(number);
    return 1;
}

int ScanDelimited(const std::string& open, const std::string& close, const std::string& text,
                  int start, int* end, std::string* content, int* unterminated)
{
    if (Outside(text, start))
        return 0;
    const size_t from = static_cast<size_t>(start);
    if (text.size() - from < open.size() || text.compare(from, open.size(), open) != 0)
        return 0;
    const size_t bodyStart = from + open.size();
    // The first close marker wins, without nesting. For "{{a}}b" with markers "{{" and "}}", the
    // close is at 3, the content is "a" and end is 5.
    size_t closeAt = text.find(close, bodyStart);
    size_t after = 0;
    if (closeAt != std::string::npos) {
        if (unterminated != nullptr)
            *unterminated = 0;
        after = closeAt + close.size();
    } else {
        // A missing close marker still gives 1, so a caller that cares has to pass unterminated
        // and look at it.
        if (unterminated != nullptr)
            *unterminated = 1;
        closeAt = text.size();
        after = text.size();
    }
    if (end != nullptr)
        *end = static_cast<int>(after);
    if (content != nullptr)
        *content = text.substr(bodyStart, closeAt - bodyStart);
    return 1;
}
