/*
 * Reads a decimal int and trims text in single passes over the characters, with one shared
 * white-space test that does not depend on the locale.
 */
#include "Publishing/PublishingPriv.h"

#include <climits>

namespace {

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

int ReadDecimalInt(std::string_view text)
{
    size_t position = 0;
    while (position < text.size() && IsWhiteSpace(text[position]))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    long long value = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        value = value * 10 + (text[position] - '0');
        // Clamping after each digit keeps the next multiplication within long long. The limit is
        // INT_MAX + 1, 2147483648, so that "-2147483648" still comes out exactly, while the same
        // digits without a minus end as 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

std::string TrimWhiteSpace(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    // Text of white space alone stops at end == begin and gives an empty string.
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}
