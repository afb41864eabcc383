// Scanners for the short expressions of the site: blanks, identifiers, C-like operators by
// longest match, quoted strings, decimal numbers and blocks between two markers.
//
// Each scanner looks at `text` from `start` (a 0-based byte index), returns 1 when it recognised
// its token there and 0 otherwise, and stores the position after the token through `end`. A
// start below 0 or at or beyond the end of the text always gives 0. Letters and digits are
// ASCII only. Safe on any thread.
#pragma once

#include <string>
#include <vector>

// A list of tokens kept in byte-wise order (a token added twice is there twice), with the
// length of its longest token.
class TokenList {
public:
    void Add(const std::string& token);
    bool Contains(const std::string& token) const;
    int GetLongestLength() const { return m_longest; }
    const std::vector<std::string>& GetTokens() const { return m_tokens; }

private:
    std::vector<std::string> m_tokens;
    int m_longest = 0;
};

// The operator table, built once.
const TokenList& OperatorTokens();
TokenList BuildOperatorTokens();

// Space, tab and line feed (a carriage return is no blank).
bool IsTokenBlank(char c);
bool IsAsciiLetter(char c);
bool IsAsciiDigit(char c);

int SkipWhitespace(const std::string& text, int start, int* end);
// A letter or "_" followed by letters, digits and "_".
int ScanIdentifier(const std::string& text, int start, int* end, std::string* identifier);
// The longest operator of the table that starts at `start`.
int ScanOperator(const std::string& text, int start, int* end, std::string* token);
// A string in double or single quotes; a backslash makes the next character ordinary. The
// content is stored as written. Unterminated: 0, with end at the next line feed (or the end).
int ScanQuotedString(const std::string& text, int start, int* end, std::string* content);
// A digit 1-9 followed by digits (so "0" and "012" are no numbers).
int ScanDigits(const std::string& text, int start, int* end);
// ScanDigits whose value fits an int; a longer number gives 0.
int ScanNumber(const std::string& text, int start, int* end, int* value);
// A block that begins with `open` at `start` and runs to the next `close` (or the end of the
// text, with *unterminated = 1). Content excludes both markers.
int ScanDelimited(const std::string& open, const std::string& close, const std::string& text,
                  int start, int* end, std::string* content, int* unterminated);
