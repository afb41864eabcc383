/*
 * Narrows an index range from both ends, then copies it.
 */
#include "Shared/TextTrimPriv.h"

#include <cctype>

std::string TrimWhiteSpace(std::string_view text)
{
    // isspace is undefined for negative char values, hence the cast.
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}
