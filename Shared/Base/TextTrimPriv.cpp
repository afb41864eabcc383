/*
 * Moves two indexes inwards past white space and copies what lies between; for blanks only they
 * meet, which gives an empty string.
 */
#include "Shared/Base/TextTrimPriv.h"


std::string TrimWhiteSpace(std::string_view text)
{
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}
